// Replays the seeds of the cursor-rule reader's fuzz target and fixed
// mutations of them. Seeds: the sample's example rules, a tree with every
// rule class and a broken condition, a file of another class.

#include "fuzz_PohybKurzoru.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

TEST(PohybKurzoruFuzzReplay, RuleFileSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/pohyb_kurzoru"), &FuzzPohybKurzoru,
                                            &runs),
              3);
    EXPECT_GT(runs, 3 * 100);
}
