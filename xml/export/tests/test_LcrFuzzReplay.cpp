// Replays the seeds of the state-enterprise line readers' fuzz target with
// fixed mutations in every run: a descriptive document, an enterprise
// document to repair and lines cut short or misplaced.

#include "fuzz_LcrLines.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

TEST(LcrFuzzReplay, LineReaderSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/lcr"), &FuzzLcrLineReaders, &runs), 3);
    EXPECT_GT(runs, 3 * 100);
}
