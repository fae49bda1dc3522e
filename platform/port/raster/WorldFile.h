#pragma once

// World files: the six lines that place a raster's pixels in model
// coordinates beside the picture (".tfw", ".jgw", ".pgw", ".bpw", the
// extension with "w" appended, or ".wld"). The lines are the pixel width,
// two rotation terms, the (negative) pixel height and the model point of
// the centre of the upper-left pixel.

#include <QByteArray>
#include <QString>

namespace pluvo::raster {

struct WorldFile {
    double pixelWidth = 0;  // model units per column, > 0
    double rotationY = 0;   // must be 0: turned rasters are not drawn
    double rotationX = 0;   // must be 0
    double pixelHeight = 0; // model units per row, negative when rows run south
    double centreX = 0;     // centre of the upper-left pixel
    double centreY = 0;
};

// Reads the six numbers (either decimal separator, blank lines and spaces
// around them allowed); false with a Czech reason when the text is not a
// usable world file.
bool ParseWorldFile(const QByteArray &text, WorldFile &out, QString &error);

// The world file beside a raster, whatever the letter case of its name;
// empty when there is none.
QString FindWorldFile(const QString &rasterPath);

// ParseWorldFile on the file's contents; a file of more than 4 kB or one
// that cannot be read is refused.
bool ReadWorldFile(const QString &path, WorldFile &out, QString &error);

} // namespace pluvo::raster
