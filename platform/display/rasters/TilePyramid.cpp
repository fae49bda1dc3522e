/*
 * Cuts a tile pyramid out of one colour function: each level adds a matrix entry to the XML text
 * and has its tiles sampled pixel by pixel and saved as PNG. The XML goes to disk last, so a run
 * that fails on a tile returns false without touching MapTiles.xml, while tiles saved before it
 * stay in the folder. Names and row order are those the tile layer's renderer looks for.
 */
#include "platform/display/rasters/TilePyramid.h"

#include <QDir>
#include <QImage>
#include <QSaveFile>

namespace pluvo {

bool WriteTilePyramid(const QString &folder, const TilePyramid &pyramid, QString &error)
{
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("složku %1 nelze vytvořit").arg(folder);
        return false;
    }
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MapTiles>\n  <name>%1</name>\n"
                                 "  <ext>png</ext>\n  <TileMatrixSet>\n")
                      .arg(pyramid.name.toHtmlEscaped());
    for (size_t index = 0; index < pyramid.levels.size(); ++index) {
        const TilePyramidLevel &level = pyramid.levels[index];
        // %4 stands twice, so one size fills both sides and the tiles are square; with zero
        // overlap the step equals the tile size.
        xml += QStringLiteral("    <TileMatrix>\n      <ID>%1</ID>\n      <MinX>%2</MinX>\n      <MinY>%3</MinY>\n"
                              "      <TileWidth>%4</TileWidth>\n      <TileHeight>%4</TileHeight>\n"
                              "      <OverX>0</OverX>\n      <OverY>0</OverY>\n"
                              "      <MatrixWidth>%5</MatrixWidth>\n      <MatrixHeight>%6</MatrixHeight>\n"
                              "    </TileMatrix>\n")
                   .arg(level.id.toHtmlEscaped())
                   .arg(pyramid.minX, 0, 'f', 3)
                   .arg(pyramid.minY, 0, 'f', 3)
                   .arg(level.tileSize, 0, 'f', 3)
                   .arg(level.columns)
                   .arg(level.rows);
        const double pixel = level.tileSize / level.pixels;
        for (int col = 0; col < level.columns; ++col)
            for (int row = 0; row < level.rows; ++row) {
                QImage tile(level.pixels, level.pixels, QImage::Format_ARGB32);
                const double left = pyramid.minX + col * level.tileSize;
                // Rows count upwards from minY while picture lines run downwards, so sampling
                // starts at the tile's upper edge: with minY 0 and tileSize 512, row 0 starts at
                // 512.
                const double top = pyramid.minY + (row + 1) * level.tileSize;
                bool opaque = true;
                for (int y = 0; y < level.pixels; ++y) {
                    auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
                    for (int x = 0; x < level.pixels; ++x) {
                        // Colours are taken at pixel centres: with 2 units a pixel, x = 0 samples
                        // left + 1.
                        line[x] = pyramid.colourAt(int(index), left + (x + 0.5) * pixel, top - (y + 0.5) * pixel).rgba();
                        opaque = opaque && qAlpha(line[x]) == 255;
                    }
                }
                // An opaque tile is written without an alpha channel, as
                // photographs are.
                if (opaque)
                    tile = tile.convertToFormat(QImage::Format_RGB32);
                const QString file =
                    QDir(folder).filePath(QStringLiteral("%1_%2-%3.png").arg(level.id).arg(col).arg(row));
                if (!tile.save(file, "png")) {
                    error = QStringLiteral("dlaždici %1 nelze zapsat").arg(file);
                    return false;
                }
            }
    }
    xml += QStringLiteral("  </TileMatrixSet>\n</MapTiles>\n");
    // QSaveFile replaces an older description only at commit(), so a failed write leaves that one
    // whole.
    QSaveFile description(QDir(folder).filePath(QStringLiteral("MapTiles.xml")));
    if (!description.open(QIODevice::WriteOnly) || description.write(xml.toUtf8()) < 0 || !description.commit()) {
        error = QStringLiteral("popis dlaždic ve složce %1 nelze zapsat").arg(folder);
        return false;
    }
    return true;
}

} // namespace pluvo
