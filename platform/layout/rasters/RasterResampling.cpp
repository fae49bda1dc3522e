/*
 * Turns a picture into a map raster by working backwards from the result. PlanResampledRaster
 * sends the picture's corners through the forward key to fix the rectangle and the raster size;
 * ResamplePictureToGeoTiff then walks the new raster's pixels and asks the inverse key which
 * picture pixel each one shows. One output row is held at a time and written from the top down,
 * and the companion files follow once the raster is finished.
 */
#include "platform/layout/rasters/RasterResampling.h"

#include "platform/layout/rasters/e_Transformation.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pluvo {

// A 200 x 100 picture at 0.5 per pixel, turned by 45 degrees, has a bounding box of 106.07 x
// 106.07, which gives 212 x 212 pixels of about 0.5003.
bool PlanResampledRaster(const TTransformation &key, int pictureWidth, int pictureHeight, ResampledRaster &out)
{
    out = ResampledRaster();
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return false;
    const long double w = pictureWidth, h = pictureHeight;
    // The first two corners are the ends of the bottom edge, whose mapped length sets the pixel
    // size below, so their order matters.
    const long double corners[4][2] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
    long double mapped[4][2];
    for (int i = 0; i < 4; ++i)
        if (!key.TransformXY(corners[i][0], corners[i][1], mapped[i][0], mapped[i][1]))
            return false;
    long double minX = mapped[0][0], maxX = minX, minY = mapped[0][1], maxY = minY;
    for (const auto &m : mapped) {
        minX = std::min(minX, m[0]);
        maxX = std::max(maxX, m[0]);
        minY = std::min(minY, m[1]);
        maxY = std::max(maxY, m[1]);
    }
    const long double edge = std::hypot(mapped[1][0] - mapped[0][0], mapped[1][1] - mapped[0][1]);
    const long double pixel = edge / w;
    // Written as a negated test so that NaN fails too; pixel is the divisor just below.
    if (!(pixel > 0) || !std::isfinite(double(pixel)) || !std::isfinite(double(maxX - minX)) ||
        !std::isfinite(double(maxY - minY)))
        return false;
    out.width = std::max(1, int(std::nearbyint(double((maxX - minX) / pixel))));
    out.height = std::max(1, int(std::nearbyint(double((maxY - minY) / pixel))));
    out.placement.left = double(minX);
    out.placement.top = double(maxY);
    // The pixel size is taken again from the rounded counts, so that whole pixels fill the
    // rectangle; width and height may then differ slightly.
    out.placement.pixelWidth = double((maxX - minX) / out.width);
    out.placement.pixelHeight = double((maxY - minY) / out.height);
    return true;
}

bool ResamplePictureToGeoTiff(const QImage &picture, const TTransformation &key, const QString &target,
                              ResampledRaster &out, QString &error,
                              const std::function<void(int row, int rows)> &progress)
{
    if (!PlanResampledRaster(key, picture.width(), picture.height(), out)) {
        error = QStringLiteral("transformační klíč nezobrazí obrázek na mapu");
        return false;
    }
    const QImage source = picture.format() == QImage::Format_RGB888
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB888);
    auto writer = raster::RasterWriter::Create(target, out.width, out.height, 24, raster::rcLzw, out.placement,
                                               error);
    if (!writer)
        return false;
    const raster::RasterPlacement &p = out.placement;
    const int pw = source.width(), ph = source.height();
    // The affine inverse is linear: the picture position of a row's first
    // pixel centre, then a step a column, in extended precision per row.
    const bool affine = dynamic_cast<const TTransformation_Afinni2D *>(&key) != nullptr;
    long double ox = 0, oy = 0, ux = 0, uy = 0;
    if (affine) {
        long double x1 = 0, y1 = 0;
        // Two inverse points one map unit apart: their difference drops the shift and leaves the
        // picture step per map unit.
        key.InvTransformXY(p.left, p.top, ox, oy);
        key.InvTransformXY(p.left + 1.0L, p.top, x1, y1);
        ux = x1 - ox;
        uy = y1 - oy;
    }
    std::vector<quint8> row(size_t(writer->RowBytes()));
    for (int j = 0; j < out.height; ++j) {
        // The buffer is reused, so without this a pixel outside the picture would keep the colour
        // of the row above.
        std::fill(row.begin(), row.end(), quint8(0xff));
        const long double my = p.top - (j + 0.5L) * p.pixelHeight;
        long double sx = 0, sy = 0, dx = 0, dy = 0;
        if (affine) {
            const long double mx = p.left + 0.5L * p.pixelWidth;
            key.InvTransformXY(mx, my, sx, sy);
            dx = ux * p.pixelWidth;
            dy = uy * p.pixelWidth;
        }
        const double dxd = double(dx), dyd = double(dy);
        double x = double(sx), y = double(sy);
        for (int i = 0; i < out.width; ++i) {
            if (!affine) {
                long double lx = 0, ly = 0;
                // A pixel with no inverse stays white. Skipping the step at the loop's end does no
                // harm, as dxd and dyd are 0 for a key that is not affine.
                if (!key.InvTransformXY(p.left + (i + 0.5L) * p.pixelWidth, my, lx, ly))
                    continue;
                x = double(lx);
                y = double(ly);
            }
            const double rx = std::nearbyint(x), ry = std::nearbyint(y);
            // The bounds are tested as doubles, before the casts, so a NaN or huge position is
            // never converted to int.
            if (rx >= 0 && ry >= 0 && rx < pw && ry < ph) {
                const quint8 *from = source.constScanLine(int(ry)) + size_t(rx) * 3;
                quint8 *to = &row[size_t(i) * 3];
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
            }
            x += dxd;
            y += dyd;
        }
        if (!writer->WriteRow(row.data(), error))
            return false;
        if (progress)
            progress(j, out.height);
    }
    if (!writer->Finish(error))
        return false;
    // If the companions fail, the finished raster is removed as well.
    if (!raster::WriteRasterCompanions(target, out.placement, out.width, out.height, 0, error)) {
        QFile::remove(target);
        return false;
    }
    return true;
}

} // namespace pluvo
