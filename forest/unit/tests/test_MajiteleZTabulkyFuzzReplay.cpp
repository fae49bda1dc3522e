// Replays the owner tables' fuzz entry point over its seeds (the source's
// owner table, a table mapped by an INI file) and the harness's fixed
// mutations of them.

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

TEST(OwnerTableFuzzReplay, SeedsAndTheirMutationsAreRead)
{
    int runs = 0;
    EXPECT_EQ(pluvo::test::ReplayFuzzCorpus(QStringLiteral(OWNERS_FUZZ_CORPUS_DIR), &LLVMFuzzerTestOneInput, &runs),
              2);
    EXPECT_GT(runs, 100);
}

} // namespace
