// Replays the script language's fuzz corpus, and fixed mutations of each
// seed, through the highlighter's scanner, in every test run.

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

TEST(QexScannerFuzzReplay, ScriptCorpusAndMutations)
{
    int runs = 0;
    const int seeds = pluvo::test::ReplayFuzzCorpus(QStringLiteral(SCRIPT_CORPUS_DIR), &LLVMFuzzerTestOneInput, &runs);
    EXPECT_GE(seeds, 4);
    EXPECT_GT(runs, seeds);
}
