// Replays the seeds of the condition-parser fuzz target and fixed mutations
// of them (truncations, bit flips, quotes, brackets and line breaks put in,
// copied runs), so every test run drives the parser and the evaluation over
// broken conditions under the sanitizers. The seeds are conditions of every
// form the language has: comparisons joined by AND and OR, word operators,
// functions and conversions, element tests, paths, variables, NIL and signs.

#include "fuzz_Condition.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

using namespace pluvo::test;

TEST(ConditionFuzzReplay, SeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz"), &FuzzCondition, &runs), 10);
    EXPECT_GT(runs, 10 * 100);
}
