// Replays the text-table reader's fuzz entry point over its seeds and the
// harness's fixed mutations of them on every run.

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

TEST(TextTableFuzzReplay, SeedsAndTheirMutationsAreRead)
{
    int runs = 0;
    EXPECT_EQ(pluvo::test::ReplayFuzzCorpus(QStringLiteral(FUZZ_CORPUS_DIR), &LLVMFuzzerTestOneInput, &runs),
              FUZZ_SEED_COUNT);
    EXPECT_GT(runs, 50);
}
