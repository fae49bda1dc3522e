/*
 * Opens and creates TIFF files through libtiff. OpenTiff ties an error handler and an allocation
 * cap to the one handle it opens, and a later error overwrites an earlier one in the caller's
 * TiffMessages. CreateRgbTiff goes through plain TIFFOpen, so its errors reach libtiff's global
 * handlers instead; it sets the tags and leaves the pixel data to the caller.
 */
#include "platform/port/raster/TiffWriting.h"

#include <QFile>

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>

namespace pluvo::raster {

namespace {

// libtiff refuses single allocations above this.
constexpr tmsize_t kLargestTiffAllocation = 512 * 1024 * 1024;

int keepTiffError(TIFF *, void *user, const char *module, const char *format, va_list args)
{
    // vsnprintf cuts a longer message to 511 bytes and the terminator.
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    auto *messages = static_cast<TiffMessages *>(user);
    messages->last = QString::fromLocal8Bit(text);
    if (module && *module)
        messages->last = QString::fromLocal8Bit(module) + QStringLiteral(": ") + messages->last;
    // Non-zero tells libtiff the message is dealt with, so its global handler does not report it
    // again.
    return 1;
}

int ignoreTiffWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

} // namespace

TIFF *OpenTiff(const QString &path, const char *mode, TiffMessages &messages)
{
    TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kLargestTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, &keepTiffError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &ignoreTiffWarning, nullptr);
    TIFF *tif = TIFFOpenExt(QFile::encodeName(path).constData(), mode, options);
    // The opened handle keeps its own copy of the settings, so the options are released whether or
    // not the open succeeded.
    TIFFOpenOptionsFree(options);
    return tif;
}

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
        // A count of 0 or less becomes one row a strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, quint32(rowsPerStrip > 0 ? rowsPerStrip : 1));
    }
    return tif;
}

} // namespace pluvo::raster
