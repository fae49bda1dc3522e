#pragma once

// Resampling a picture onto the map through a transformation of identical
// points: the picture's corners mapped by the forward key give the map
// rectangle and the pixel size (the mapped length of the picture's bottom
// edge over its width); every pixel of the new raster takes the picture
// pixel its centre falls on by the inverse key (nearest neighbour), white
// where it falls outside the picture. The raster is written row by row as
// a 24-bit LZW GeoTIFF with its world and companion files.

#include "platform/port/raster/RasterWriting.h"

#include <QImage>
#include <QString>

#include <functional>

namespace pluvo {

class TTransformation;

struct ResampledRaster {
    raster::RasterPlacement placement;
    int width = 0;
    int height = 0;
};

// The map rectangle and raster size of the picture of width x height
// pixels under the key; false when the key maps it onto nothing.
bool PlanResampledRaster(const TTransformation &key, int pictureWidth, int pictureHeight, ResampledRaster &out);

// Writes the resampled picture; false with a Czech reason (the file is not
// left then). `progress` is told each row written, from 0.
bool ResamplePictureToGeoTiff(const QImage &picture, const TTransformation &key, const QString &target,
                              ResampledRaster &out, QString &error,
                              const std::function<void(int row, int rows)> &progress = {});

} // namespace pluvo
