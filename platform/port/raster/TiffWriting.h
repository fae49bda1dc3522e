#pragma once

// Writing TIFF rasters: a new 8-bit RGB file, LZW-compressed, in tiles or
// strips, ready for its rows or tiles.

#include <QString>

typedef struct tiff TIFF;

namespace pluvo::raster {

// Opens the file for writing with its size and layout set: square tiles
// of `tileSide` pixels when that is above 0, else strips of
// `rowsPerStrip` rows. Nil when the file cannot be made; the caller
// closes it with TIFFClose.
TIFF *CreateRgbTiff(const QString &path, int width, int height, int tileSide, int rowsPerStrip);

} // namespace pluvo::raster
