// Replays the older plan records' fuzz entry point over its seeds (a record
// file, one with its description file, a dBASE table) and the harness's
// fixed mutations of them.

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

TEST(Lhp160FuzzReplay, SeedsAndTheirMutationsAreRead)
{
    int runs = 0;
    EXPECT_EQ(pluvo::test::ReplayFuzzCorpus(QStringLiteral(LHP160_FUZZ_CORPUS_DIR), &LLVMFuzzerTestOneInput, &runs),
              3);
    EXPECT_GT(runs, 200);
}

} // namespace
