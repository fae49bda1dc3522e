// Replays a fuzz entry point of this folder over its seeds and the
// harness's fixed mutations of them; the test executable names the entry
// point's source, its seed folder and how many seeds it holds.

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

TEST(FuzzCorpusReplay, SeedsAndTheirMutationsAreRead)
{
    int runs = 0;
    EXPECT_EQ(pluvo::test::ReplayFuzzCorpus(QStringLiteral(FUZZ_CORPUS_DIR), &LLVMFuzzerTestOneInput, &runs),
              FUZZ_SEED_COUNT);
    EXPECT_GT(runs, 50);
}

} // namespace
