/*
 * Paints two synthetic rasters for the sample from plain arithmetic on model coordinates, and
 * draws the sample map over them. The two halves meet only through the files in the sample folder,
 * so the rasters have to be written before they can show. The orthophoto asks the map's own stand
 * grid what covers a point, which keeps its colours in line with the drawn stands. Drawing hands
 * the map renderer a callback that lays the rasters on the device from the bottom up.
 */
#include "app/sample/SampleRasters.h"

#include "app/sample/SampleProject.h"
#include "platform/display/e_Device.h"
#include "platform/display/rasters/TilePyramid.h"
#include "platform/display/rasters/e_Raster.h"
#include "platform/display/rasters/e_TilesLayer.h"
#include "platform/display/rasters/e_WMSLayer.h"
#include "platform/display/rasters/t_RasterInterpret.h"
#include "platform/port/raster/TiffWriting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <tiffio.h>

#include <cmath>
#include <vector>

using namespace pluvo;

namespace vorem::sample {

namespace {

// The orthophoto covers the unit and a margin of 50 m, a metre a pixel;
// the tile pyramid a margin of 200 m.
constexpr double kOrthoMargin = 50;
constexpr double kTilesMargin = 200;

// A steady value in [0, 1) of a point, the grain of a photograph.
double grain(int x, int y)
{
    // Negative coordinates wrap to large unsigned values and the products overflow modulo 2^32,
    // both well defined, so a point has the same grain on every build.
    quint32 h = quint32(x) * 2654435761u ^ quint32(y) * 2246822519u;
    h ^= h >> 15;
    h *= 0x27d4eb2du;
    h ^= h >> 13;
    return double(h % 1000) / 1000.0;
}

// The orthophoto's colour of a model point: tree crowns in the forest
// (darker with age), bare soil in clearings, light rows in plantations,
// meadow outside the forest and beyond the unit.
QRgb orthoColour(double x, double y, double unitMinX, double unitMinY)
{
    // Floor rather than a plain cast, which rounds towards zero: 30 m west of the unit, -0.3
    // becomes column -1 and counts as outside, where a cast would give column 0 and colour the
    // margin as a stand.
    const int i = int(std::floor((x - unitMinX) / 100));
    const int j = int(std::floor((y - unitMinY) / 100));
    const double g = grain(int(x), int(y));
    if (i < 0 || j < 0 || i >= 12 || j >= 9)
        return qRgb(150 + int(g * 30), 175 + int(g * 25), 95);
    const SampleStandArea stand = SampleStandAt(i, j);
    switch (stand.cover) {
    case SampleStandArea::Cover::Clearing:
        return qRgb(150 + int(g * 40), 125 + int(g * 30), 90);
    case SampleStandArea::Cover::Plantation:
        return (int(y) % 6 < 2) ? qRgb(90, 150 + int(g * 30), 70) : qRgb(140, 120, 85);
    case SampleStandArea::Cover::NonForest:
        return qRgb(170 + int(g * 30), 185, 110);
    default: {
        // Crowns: round blobs four metres apart.
        const double cx = std::fmod(x + 400000, 4.0) - 2, cy = std::fmod(y + 400000, 4.0) - 2;
        const bool crown = cx * cx + cy * cy < 3.2;
        const int shade = 100 - stand.ageClass * 12;
        return crown ? qRgb(30 + int(g * 20), shade + int(g * 40), 35) : qRgb(20, 45, 25);
    }
    }
}

// The pale base map of the tiles: meadow with contour lines every 10 m of
// a gentle hill, darker in finer matrices' detail.
QColor baseColour(int level, double x, double y)
{
    const double hx = (x + 744400) / 400, hy = (y + 1045550) / 300;
    // The hill rises from 420 to 480 at its centre. A point is on a contour when its height is
    // less than 0.6 above a multiple of ten, 0.1 more for each level: 800 m east of the centre the
    // height is about 442.1, the remainder 2.1, so it is meadow.
    const double height = 420 + 60 * std::exp(-(hx * hx + hy * hy) / 4);
    const double band = std::fmod(height, 10.0);
    if (band < 0.6 + level * 0.1)
        return QColor(170, 120, 70);
    return QColor(236, 232, 214);
}

bool writeOrthophoto(const QString &path, QString *reason)
{
    double minX, minY, maxX, maxY;
    SampleUnitBox(minX, minY, maxX, maxY);
    const int width = int(maxX - minX + 2 * kOrthoMargin);
    const int height = int(maxY - minY + 2 * kOrthoMargin);
    const double left = minX - kOrthoMargin, top = maxY + kOrthoMargin;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The picture grows under a working name and takes its own only after the world file is
    // committed, so an interrupted run leaves no half-written image under the final name.
    const QString work = path + QStringLiteral(".part");
    constexpr int kTile = 256;
    TIFF *tif = raster::CreateRgbTiff(work, width, height, kTile, 0);
    if (!tif) {
        if (reason)
            *reason = QStringLiteral("Ortofoto %1 nelze zapsat").arg(path);
        return false;
    }
    // One buffer serves each tile in turn. TIFF tiles are stored whole even at the edge: with a
    // width of 1300 the last column starts at 1280, and 236 of its 256 pixels lie past the
    // picture.
    std::vector<uchar> tile(size_t(kTile) * kTile * 3);
    bool ok = true;
    for (int ty = 0; ty < height && ok; ty += kTile)
        for (int tx = 0; tx < width && ok; tx += kTile) {
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) {
                    // Rows run down from the north edge while y grows northwards, hence the minus;
                    // the half metre samples the pixel's centre, as the world file states it.
                    const QRgb c = orthoColour(left + tx + x + 0.5, top - ty - y - 0.5, minX, minY);
                    uchar *p = tile.data() + (size_t(y) * kTile + size_t(x)) * 3;
                    p[0] = uchar(qRed(c));
                    p[1] = uchar(qGreen(c));
                    p[2] = uchar(qBlue(c));
                }
            ok = TIFFWriteTile(tif, tile.data(), quint32(tx), quint32(ty), 0, 0) >= 0;
        }
    // Closing writes out what libtiff still holds, so it has to come before the rename.
    TIFFClose(tif);
    // The world file: the centre of the upper-left pixel.
    QSaveFile world(QFileInfo(path).absolutePath() + QLatin1Char('/') + QFileInfo(path).completeBaseName() +
                    QStringLiteral(".tfw"));
    ok = ok && world.open(QIODevice::WriteOnly);
    if (ok) {
        world.write(QStringLiteral("1\n0\n0\n-1\n%1\n%2\n").arg(left + 0.5, 0, 'f', 1).arg(top - 0.5, 0, 'f', 1).toLatin1());
        ok = world.commit();
    }
    // QFile::rename does not replace an existing file, so an earlier orthophoto has to go first.
    QFile::remove(path);
    if (!ok || !QFile::rename(work, path)) {
        QFile::remove(work);
        if (reason)
            *reason = QStringLiteral("Ortofoto %1 nelze zapsat").arg(path);
        return false;
    }
    return true;
}

// One renderer's drawing of one layer.
void drawLayerWith(TInterpret &renderer, TDevice *device, TElement *layer)
{
    renderer.Reset(device);
    renderer.SetInput(layer);
    renderer.DoIt();
    renderer.Close();
}

} // namespace

bool WriteSampleRasters(const QString &folder, QString *reason)
{
    if (!writeOrthophoto(QDir(folder).filePath(QLatin1String(kOrthophotoFile)), reason))
        return false;
    double minX, minY, maxX, maxY;
    SampleUnitBox(minX, minY, maxX, maxY);
    TilePyramid pyramid;
    pyramid.name = QStringLiteral("Podkladová mapa vzoru");
    pyramid.minX = minX - kTilesMargin;
    pyramid.minY = minY - kTilesMargin;
    // 1600 m across: 2, 4 and 8 tiles of 800, 400 and 200 m.
    pyramid.levels = {{"Z0", 800, 2, 2, 256}, {"Z1", 400, 4, 4, 256}, {"Z2", 200, 8, 8, 256}};
    pyramid.colourAt = &baseColour;
    QString error;
    if (!WriteTilePyramid(QDir(folder).filePath(QLatin1String(kTilesFolder)), pyramid, error)) {
        if (reason)
            *reason = error;
        return false;
    }
    return true;
}

QImage RenderSampleMapWithRasters(const QString &folder, int width, int height, const QString &wmsUrl, double zoom,
                                  QString *reason)
{
    // The captures are references, valid only while this call runs. The order matters, since each
    // layer is drawn over the ones before it: tiles, orthophoto, then the map service.
    auto underlay = [&](TDevice *device) {
        TGis_PluvoTilesLayer tiles;
        tiles.SetMapDir(QDir(folder).filePath(QLatin1String(kTilesFolder)));
        tiles.SetReadDefinition(true);
        TGis_PluvoTilesLayerInterpret tileRenderer;
        drawLayerWith(tileRenderer, device, &tiles);

        TRaster ortho;
        ortho.SetName(QStringLiteral("Ortofoto"));
        ortho.SetFileName(QDir(folder).filePath(QLatin1String(kOrthophotoFile)));
        TRasterInterpret rasterRenderer;
        drawLayerWith(rasterRenderer, device, &ortho);

        if (!wmsUrl.isEmpty()) {
            Tgis_WMSLayer wms;
            wms.SetName(QStringLiteral("WMS_Ochrana"));
            wms.SetURL(wmsUrl);
            wms.SetVersion(QStringLiteral("1.3.0"));
            wms.SetLayers(QStringLiteral("ochranna_pasma"));
            // EPSG 5514 is S-JTSK / Krovak East North, in metres.
            wms.SetEPSG(5514);
            wms.SetTransparent(true);
            Tgis_WMSLayerInterpret wmsRenderer;
            drawLayerWith(wmsRenderer, device, &wms);
        }
    };
    return RenderSampleMapOver(folder, width, height, zoom, underlay, reason);
}

} // namespace vorem::sample
