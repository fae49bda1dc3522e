// Replays the exchange-standard readers' fuzz entry point over its seed
// files (a data file, a code list and one claiming 2,000,000,000 rows) and the harness's fixed mutations of
// them, so that every run drives the readers over damaged files.

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

TEST(FstReaderFuzzReplay, SeedsAndTheirMutationsAreRead)
{
    int runs = 0;
    EXPECT_EQ(
        pluvo::test::ReplayFuzzCorpus(QStringLiteral(FST_FUZZ_CORPUS_DIR), &LLVMFuzzerTestOneInput, &runs),
        4);
    EXPECT_GT(runs, 300);
}

} // namespace
