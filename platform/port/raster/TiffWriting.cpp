#include "platform/port/raster/TiffWriting.h"

#include <QFile>

#include <tiffio.h>

namespace pluvo::raster {

TIFF *CreateRgbTiff(const QString &path, int width, int height, int tileSide, int rowsPerStrip)
{
    TIFF *tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tif)
        return nullptr;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, quint32(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, quint32(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, quint16(8));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, quint16(3));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (tileSide > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, quint32(tileSide));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, quint32(tileSide));
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, quint32(rowsPerStrip > 0 ? rowsPerStrip : 1));
    }
    return tif;
}

} // namespace pluvo::raster
