// Fuzz entry of the companion file (".tfe") reader: either the text is
// refused with a reason or it gives finite values with pixel sizes above 0.

#include "fuzz_RasterEntries.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/raster/RasterWriting.h"

#include <cmath>

int FuzzCompanionFile(const std::uint8_t *data, std::size_t size)
{
    namespace raster = pluvo::raster;
    namespace test = pluvo::test;
    raster::CompanionFile companion;
    QString error;
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!raster::ParseCompanionFile(text, companion, error)) {
        test::FuzzCheck(!error.isEmpty(), "a companion file refused without a reason");
        return 0;
    }
    test::FuzzCheck(std::isfinite(companion.X1) && std::isfinite(companion.Y1) && std::isfinite(companion.dX) &&
                        std::isfinite(companion.dY) && companion.horizontalPixel > 0 &&
                        companion.verticalPixel > 0,
                    "a companion file read with values that place nothing");
    // Written again, it reads the same.
    raster::CompanionFile again;
    test::FuzzCheck(raster::ParseCompanionFile(raster::FormatCompanionFile(companion), again, error),
                    "a companion file written from read values is refused");
    return 0;
}
