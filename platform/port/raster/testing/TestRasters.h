#pragma once

// Rasters the tests and benchmarks write through libtiff and Qt: TIFFs of
// any layout (strips or tiles, LZW, CCITT Group 4, one-bit or RGB) from a
// picture, and world files beside them.

#include "platform/port/raster/WorldFile.h"

#include <QImage>
#include <QString>

namespace pluvo::raster::test {

struct TiffLayout {
    int compression = 5;    // libtiff's code: 1 none, 4 CCITT G4, 5 LZW, 32773 PackBits
    bool oneBit = false;    // one bit a pixel: a pixel darker than mid grey is black
    bool minIsWhite = true; // with oneBit: the photometric of scans
    int rowsPerStrip = 16;  // strips
    int tileSize = 0;       // > 0: square tiles of this side instead of strips
};

// Writes the picture; false when libtiff refuses.
bool WriteTestTiff(const QString &path, const QImage &picture, const TiffLayout &layout);

// Writes the six lines of a world file.
bool WriteTestWorldFile(const QString &path, const WorldFile &world);

} // namespace pluvo::raster::test
