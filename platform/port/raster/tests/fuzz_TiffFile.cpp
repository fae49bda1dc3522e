// Fuzz entry of the TIFF reader: the input is put into a file, opened and
// read in a window at its size and in one beyond its edges. Either the
// open fails with a reason or the pictures have the size asked for.

#include "fuzz_RasterEntries.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/raster/RasterSource.h"

#include <QTemporaryDir>

int FuzzTiffFile(const std::uint8_t *data, std::size_t size)
{
    namespace raster = pluvo::raster;
    namespace test = pluvo::test;
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.tif"));
    if (!test::WriteFuzzInput(path, data, size))
        return 0;
    QString error;
    std::unique_ptr<raster::RasterSource> source = raster::RasterSource::Open(path, error);
    if (!source) {
        test::FuzzCheck(!error.isEmpty(), "a raster refused without a reason");
        return 0;
    }
    const raster::RasterInfo &info = source->Info();
    test::FuzzCheck(info.width > 0 && info.height > 0, "a raster opened without a size");
    const QSize out(std::min(info.width, 64), std::min(info.height, 64));
    for (const QRectF &window : {QRectF(0, 0, info.width, info.height),
                                 QRectF(-info.width / 2.0, info.height / 2.0, info.width, info.height)}) {
        const QImage picture = source->Read(window, out, error);
        test::FuzzCheck(picture.isNull() ? !error.isEmpty() : picture.size() == out,
                        "a window read at another size, or failed without a reason");
    }
    return 0;
}
