#pragma once

// The rasters under the sample map: a georeferenced orthophoto of the unit
// ("RASTRY/Orto.tif", LZW tiles, with its world file) coloured by what
// covers each stand, and a tile pyramid of a pale base map around it
// ("DLAZDICE/", three matrices of 256-pixel tiles with "MapTiles.xml").
// A map service layer is not part of the sample: the drawing takes the
// address of one (the tests serve it from a loopback server).

#include <QImage>
#include <QString>

namespace vorem::sample {

inline constexpr const char *kOrthophotoFile = "RASTRY/Orto.tif";
inline constexpr const char *kTilesFolder = "DLAZDICE";

// Writes the orthophoto and the tile pyramid into the sample folder; false
// with the reason when a file cannot be written.
bool WriteSampleRasters(const QString &folder, QString *reason = nullptr);

// The sample map as RenderSampleMap draws it, over the tile pyramid, the
// orthophoto and (when `wmsUrl` is not empty) the map service's picture,
// the view `zoom` times closer around the unit's centre.
QImage RenderSampleMapWithRasters(const QString &folder, int width, int height, const QString &wmsUrl,
                                  double zoom = 1, QString *reason = nullptr);

} // namespace vorem::sample
