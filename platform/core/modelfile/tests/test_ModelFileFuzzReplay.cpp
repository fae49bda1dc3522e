// Replays the seeds of the model-file fuzz target and fixed mutations of
// them (truncations, bit flips, extreme bytes, copied runs), so every test
// run drives the reader, and the writer on what the reader accepts, over
// damaged files under the sanitizers. The seeds: a tree with every property
// kind, shared children and references in every direction; typed values
// and a string list; a file of the older "TPF0" form; the smallest tree.

#include "fuzz_ModelFile.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

using namespace pluvo::test;

TEST(ModelFileFuzzReplay, SeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz"), &FuzzModelFile, &runs), 4);
    EXPECT_GT(runs, 4 * 150);
}
