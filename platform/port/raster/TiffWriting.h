#pragma once

// TIFF files through libtiff: opened with their messages kept (the last
// one names what went wrong) and a cap on single allocations, so that a
// damaged strip size cannot take the machine's memory; a new 8-bit RGB
// file, LZW-compressed, in tiles or strips, ready for its rows or tiles.

#include <QString>

typedef struct tiff TIFF;

namespace pluvo::raster {

// The messages libtiff reports for one file, the last one kept.
struct TiffMessages {
    QString last;
};

// Opens the file in the mode ("r", "w") with its errors going to the
// messages and its warnings ignored; nil when it cannot be opened. The
// messages must outlive the file.
TIFF *OpenTiff(const QString &path, const char *mode, TiffMessages &messages);

// Opens the file for writing with its size and layout set: square tiles
// of `tileSide` pixels when that is above 0, else strips of
// `rowsPerStrip` rows. Nil when the file cannot be made; the caller
// closes it with TIFFClose.
TIFF *CreateRgbTiff(const QString &path, int width, int height, int tileSide, int rowsPerStrip);

} // namespace pluvo::raster
