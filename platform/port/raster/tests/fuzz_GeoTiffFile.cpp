// Fuzz entry of the GeoTIFF placement: the input is put into a file whose
// GeoTIFF tags are read. Either there is no placement, or it is refused
// with a reason, or it has finite corners and positive pixel sizes.

#include "fuzz_RasterEntries.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/raster/RasterWriting.h"

#include <QTemporaryDir>

#include <cmath>

int FuzzGeoTiffFile(const std::uint8_t *data, std::size_t size)
{
    namespace raster = pluvo::raster;
    namespace test = pluvo::test;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz_geo.tif"));
    if (!test::WriteFuzzInput(path, data, size))
        return 0;
    raster::RasterPlacement placement;
    QString error;
    if (raster::ReadGeoTiffPlacement(path, placement, error)) {
        test::FuzzCheck(placement.valid() && std::isfinite(placement.left) && std::isfinite(placement.top),
                        "a placement with a non-finite corner or a pixel size not above 0");
        test::FuzzCheck(error.isEmpty(), "a placement read with a reason");
    } else {
        test::FuzzCheck(!placement.valid(), "a refused placement left behind");
    }
    return 0;
}
