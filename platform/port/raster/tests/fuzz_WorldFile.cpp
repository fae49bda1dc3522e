// Fuzz entry of the world-file reader: a file read is either refused with
// a reason or gives a usable placement (positive pixel width, a pixel
// height that is not 0, no rotation).

#include "fuzz_RasterEntries.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/raster/WorldFile.h"

int FuzzWorldFile(const std::uint8_t *data, std::size_t size)
{
    namespace raster = pluvo::raster;
    namespace test = pluvo::test;
    raster::WorldFile world;
    QString error;
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    if (raster::ParseWorldFile(text, world, error)) {
        test::FuzzCheck(error.isEmpty(), "a world file read with an error");
        test::FuzzCheck(world.pixelWidth > 0 && world.pixelHeight != 0, "a world file without a pixel size");
        test::FuzzCheck(world.rotationX == 0 && world.rotationY == 0, "a turned world file taken");
    } else {
        test::FuzzCheck(!error.isEmpty(), "a world file refused without a reason");
    }
    return 0;
}
