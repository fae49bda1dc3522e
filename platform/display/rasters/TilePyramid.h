#pragma once

// Writes a tile pyramid: the pictures of each matrix cut from one drawing
// function and the "MapTiles.xml" that describes them. The sample project
// and the tests make their pyramids with it.

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace pluvo {

struct TilePyramidLevel {
    QString id;             // Matrix_ID
    double tileSize = 0;    // model units a tile side
    int columns = 0, rows = 0;
    int pixels = 256;       // picture side
};

struct TilePyramid {
    QString name;
    double minX = 0, minY = 0;
    std::vector<TilePyramidLevel> levels; // coarse first
    // The colour of a model point in a level (its index); transparent
    // leaves the pixel clear.
    std::function<QColor(int level, double x, double y)> colourAt;
};

// Writes the tiles as PNG and the description into the folder; false with
// a Czech reason when a file cannot be written.
bool WriteTilePyramid(const QString &folder, const TilePyramid &pyramid, QString &error);

} // namespace pluvo
