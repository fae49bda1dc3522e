// Replays the mensuration file seeds (a ULT grid, a ULT list of tables, a
// site-curve coefficient file) and fixed mutations of each through the fuzz
// entry point, so that every run drives the readers over damaged files
// under the sanitizers.

#include "fuzz_MensurationFiles.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

TEST(MensurationFuzzReplay, SeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_EQ(pluvo::test::ReplayFuzzCorpus(QStringLiteral(MENSURATION_FUZZ_CORPUS_DIR), LLVMFuzzerTestOneInput, &runs),
              3);
    EXPECT_GT(runs, 3 * 150);
    pluvo::test::RunFuzzInput(LLVMFuzzerTestOneInput, QByteArray());
    pluvo::test::RunFuzzInput(LLVMFuzzerTestOneInput, QByteArray("\t\t\n\t"));
}
