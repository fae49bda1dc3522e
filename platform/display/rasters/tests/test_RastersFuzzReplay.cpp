// Replays the seeds of the "MapTiles.xml" fuzz target (a pyramid of three
// matrices, one with decimal commas and overlaps, one with a step of 0 and
// a damaged document) with fixed mutations in every run.

#include "fuzz_MapTiles.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

TEST(RastersFuzzReplay, MapTilesSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/maptiles"), &FuzzMapTiles, &runs), 3);
    EXPECT_GT(runs, 3 * 100);
}
