// Replays the seeds of the world-file and TIFF fuzz targets with fixed
// mutations of them in every run. World-file seeds: a plain file, one with
// decimal commas and blank lines, one turned. TIFF seeds: small LZW strips,
// a CCITT Group 4 scan, LZW tiles, a palette raster.

#include "fuzz_RasterEntries.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

using namespace pluvo::test;

TEST(RasterFuzzReplay, WorldFileSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/world"), &FuzzWorldFile, &runs), 3);
    EXPECT_GT(runs, 3 * 50);
}

TEST(RasterFuzzReplay, TiffSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/tiff"), &FuzzTiffFile, &runs), 4);
    EXPECT_GT(runs, 4 * 50);
}

TEST(RasterFuzzReplay, GeoTiffSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/geotiff"), &FuzzGeoTiffFile, &runs), 3);
    EXPECT_GT(runs, 3 * 50);
}

TEST(RasterFuzzReplay, CompanionFileSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/tfe"), &FuzzCompanionFile, &runs), 2);
    EXPECT_GT(runs, 2 * 50);
}
