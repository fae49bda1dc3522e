/*
 * Writes rasters for tests: a picture as a TIFF in a chosen layout, and a world file's six lines.
 * WriteTestTiff brings the picture to 32-bit RGB, sets the tags, then has packRow turn each row
 * into stored bytes, which go out as scanlines or are cut into tiles. One row buffer serves the
 * whole picture, so packRow must fill it afresh each time.
 */
#include "platform/port/raster/testing/TestRasters.h"

#include <QFile>

#include <tiffio.h>

#include <vector>

namespace pluvo::raster::test {

namespace {

// The bytes of one row as the layout stores it.
void packRow(const QImage &rgb, int y, const TiffLayout &layout, std::vector<uchar> &out)
{
    const int width = rgb.width();
    const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
    if (layout.oneBit) {
        // The bits are only ever set below, so what the previous row left has to go first.
        std::fill(out.begin(), out.end(), 0);
        for (int x = 0; x < width; ++x) {
            const bool black = qGray(in[x]) < 128;
            // With minIsWhite a set bit means black, otherwise it means white. Column 10 is byte
            // 1, mask 0x20, as the leftmost pixel is the highest bit.
            if (black == layout.minIsWhite)
                out[size_t(x >> 3)] |= uchar(0x80 >> (x & 7));
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        out[size_t(x) * 3] = uchar(qRed(in[x]));
        out[size_t(x) * 3 + 1] = uchar(qGreen(in[x]));
        out[size_t(x) * 3 + 2] = uchar(qBlue(in[x]));
    }
}

} // namespace

bool WriteTestTiff(const QString &path, const QImage &picture, const TiffLayout &layout)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return false;
    const int width = rgb.width(), height = rgb.height();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(height));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, quint16(layout.compression));
    if (layout.oneBit) {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, quint16(1));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, quint16(1));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.minIsWhite ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
    } else {
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, quint16(8));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, quint16(3));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    // One-bit rows are rounded up to whole bytes: 40 pixels take 5 bytes, 61 take 8.
    const size_t rowBytes = layout.oneBit ? size_t((width + 7) / 8) : size_t(width) * 3;
    std::vector<uchar> row(rowBytes);
    bool ok = true;
    if (layout.tileSize > 0) {
        const int side = layout.tileSize;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, quint32(side));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, quint32(side));
        const size_t tileRow = layout.oneBit ? size_t((side + 7) / 8) : size_t(side) * 3;
        std::vector<uchar> tile(tileRow * size_t(side));
        // Tiles start at multiples of the side and may overhang the picture: 40 × 24 pixels with
        // side 16 make three columns and two rows of tiles, the last column holding 8 pixels of
        // the picture.
        for (int ty = 0; ty < height && ok; ty += side)
            for (int tx = 0; tx < width && ok; tx += side) {
                // The part of an edge tile outside the picture stays zero instead of showing the
                // previous tile, and the one-bit branch needs cleared bytes to set its bits in.
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = ty; y < std::min(height, ty + side); ++y) {
                    // The full picture row is packed again for every tile that crosses it; the
                    // tile then takes its own columns.
                    packRow(rgb, y, layout, row);
                    uchar *dst = tile.data() + size_t(y - ty) * tileRow;
                    if (layout.oneBit) {
                        // Bits move from picture column x to tile column x - tx: with tx 32,
                        // column 35 goes from byte 4 of the row to byte 0 of the tile row.
                        for (int x = tx; x < std::min(width, tx + side); ++x)
                            if (row[size_t(x >> 3)] & (0x80 >> (x & 7)))
                                dst[size_t((x - tx) >> 3)] |= uchar(0x80 >> ((x - tx) & 7));
                    } else {
                        const int n = std::min(width, tx + side) - tx;
                        std::copy_n(row.data() + size_t(tx) * 3, size_t(n) * 3, dst);
                    }
                }
                // libtiff returns -1 on failure, which ends both loops through `ok`.
                ok = TIFFWriteTile(tif, tile.data(), quint32(tx), quint32(ty), 0, 0) >= 0;
            }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, quint32(layout.rowsPerStrip));
        // Rows go out from the top down, because libtiff cannot go back within a compressed strip.
        for (int y = 0; y < height && ok; ++y) {
            packRow(rgb, y, layout, row);
            ok = TIFFWriteScanline(tif, row.data(), quint32(y), 0) >= 0;
        }
    }
    // Closing writes the buffered data and the directory, so it runs after a failed write too and
    // releases the handle.
    TIFFClose(tif);
    return ok;
}

bool WriteTestWorldFile(const QString &path, const WorldFile &world)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The order is that of the lines in a world file. 17 significant digits bring every double
    // back exactly when it is read again.
    for (double v : {world.pixelWidth, world.rotationY, world.rotationX, world.pixelHeight, world.centreX,
                     world.centreY})
        file.write(QByteArray::number(v, 'g', 17) + "\r\n");
    return true;
}

} // namespace pluvo::raster::test
