#pragma once

// Raster files read for drawing: JPEG, PNG and BMP through Qt's image
// readers, TIFF (uncompressed, PackBits, LZW, CCITT Group 3 and 4, Deflate;
// strips or tiles; one-bit, grey, palette and RGB) through libtiff. A
// drawing asks for a window of source pixels at the size it needs on the
// page: only the rows (and with TIFF tiles, the tiles) under the sampled
// pixels are decoded, and JPEG decodes at a reduced scale where the page
// needs less. RAS, RAK and CIT rasters have no public description and are
// refused with a Czech reason.

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

namespace pluvo::raster {

// Raster types and compressions by the codes the raster elements publish.
enum RasterType : int { rtBinary = 0, rtGrey8 = 1, rtColour8 = 2, rtRgb24 = 5 };
enum RasterCompression : int {
    rcNone = 0,
    rcPackBits = 1,
    rcCcittG3 = 2,
    rcCcittG4 = 3,
    rcLzw = 4,
    rcCcittRle = 5,
    rcOther = 6, // Deflate, JPEG in TIFF and what else libtiff reads
};

struct RasterInfo {
    int width = 0;
    int height = 0;
    int type = rtRgb24;
    int compression = rcNone;
    bool tiled = false;
    qint64 fileSize = 0;
    bool oneBit() const { return type == rtBinary; }
};

class RasterSource {
public:
    virtual ~RasterSource() = default;

    // Opens the file for reading; nil with a Czech reason when it is
    // missing, of a format not supported or damaged.
    static std::unique_ptr<RasterSource> Open(const QString &path, QString &error);

    const RasterInfo &Info() const { return m_info; }

    // The window of source pixels (columns and rows, fractions allowed;
    // it may reach beyond the raster) sampled into a picture of the size:
    // each picture pixel shows the source pixel under its centre. A
    // one-bit raster gives an 8-bit grey picture (0 black, 255 white;
    // white outside the raster); others a 32-bit picture with alpha,
    // transparent outside the raster. A null picture with a Czech reason
    // when the file cannot be decoded.
    QImage Read(const QRectF &window, QSize size, QString &error);

protected:
    // Source column (or row) of each output column (row); -1 outside.
    struct Sampling {
        std::vector<int> columns;
        std::vector<int> rows;
        int firstColumn = -1, lastColumn = -1;
        int firstRow = -1, lastRow = -1;
    };
    virtual bool decode(const Sampling &sampling, QImage &target, QString &error) = 0;
    RasterInfo m_info;
};

// The format a file is read as, from its first bytes and its extension.
enum class RasterFormat { Missing, Tiff, Jpeg, Png, Bmp, NoPublicDescription, Unknown };
RasterFormat DetectRasterFormat(const QString &path);

} // namespace pluvo::raster
