// The sample's rasters: the orthophoto lies under the stands at its place
// (seen in the margin around the unit), the tile pyramid beyond it with
// the matrix switching as the view zooms in, and a map service's picture
// from a loopback server drawn over them.

#include "app/sample/SampleProject.h"
#include "app/sample/SampleRasters.h"
#include "app/sample/tests/SampleTestSupport.h"
#include "platform/display/e_Device.h"
#include "platform/display/rasters/RastersRegistration.h"
#include "platform/display/rasters/e_Raster.h"
#include "platform/display/rasters/e_TilesLayer.h"
#include "platform/script/testing/LoopbackServer.h"

#include <QBuffer>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;
using namespace vorem::sample;

namespace {

class SampleRasters : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vorem::sample::test::StartSampleTests();
        InitDisplayRastersModule();
        QStandardPaths::setTestModeEnabled(true);
        dir = new QTemporaryDir;
        QString reason;
        ASSERT_TRUE(WriteSampleProject(dir->path(), &reason)) << reason.toStdString();
        ASSERT_TRUE(WriteSampleRasters(dir->path(), &reason)) << reason.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static QTemporaryDir *dir;
};

QTemporaryDir *SampleRasters::dir = nullptr;

bool greenish(QRgb c)
{
    return qGreen(c) > qRed(c) && qGreen(c) > qBlue(c);
}

} // namespace

TEST_F(SampleRasters, OrthophotoIsPlacedAroundTheUnit)
{
    TRaster ortho;
    ortho.SetFileName(QDir(dir->path()).filePath(QLatin1String(kOrthophotoFile)));
    ortho.SetActive(true);
    ASSERT_TRUE(ortho.Active()) << ortho.ErrorText().toStdString();
    EXPECT_TRUE(ortho.GeoRaster());
    EXPECT_TRUE(ortho.Tiled());
    double minX, minY, maxX, maxY;
    SampleUnitBox(minX, minY, maxX, maxY);
    EXPECT_EQ(ortho.GetRect()->DoubleRect(), (TDoubleRect{minX - 50, minY - 50, maxX + 50, maxY + 50}));
}

TEST_F(SampleRasters, DrawnUnderTheMapWithTheServiceOnTop)
{
    // The service answers a transparent picture with a blue band across.
    QImage band(1300, 1000, QImage::Format_ARGB32);
    band.fill(Qt::transparent);
    for (int y = 480; y < 520; ++y)
        for (int x = 0; x < band.width(); ++x)
            band.setPixel(x, y, qRgb(0, 0, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    band.save(&buffer, "png");
    pluvo::test::LoopbackServer server;
    server.serve(QStringLiteral("/wms"), png);

    QString reason;
    const QImage plain = RenderSampleMap(dir->path(), 650, 500, &reason);
    const QImage map = RenderSampleMapWithRasters(dir->path(), 650, 500, server.url(QStringLiteral("/wms")), 1, &reason);
    ASSERT_FALSE(map.isNull()) << reason.toStdString();
    // The corner lies beyond the orthophoto: the pale base map of the tiles.
    EXPECT_EQ(plain.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_NE(map.pixel(2, 2), qRgb(255, 255, 255));
    // The margin around the unit shows the orthophoto's meadow.
    int meadow = 0;
    for (int x = 40; x < 600; x += 7)
        meadow += greenish(map.pixel(x, 12)) ? 1 : 0;
    EXPECT_GT(meadow, 40);
    // The service's band, one picture a piece of 650 × 500: rows 480 to 519
    // of the page.
    EXPECT_EQ(map.pixel(300, 490), qRgb(0, 0, 255));
    EXPECT_EQ(server.requests().size(), 1);
    // The stands are drawn over the rasters: the map inside the unit is
    // the map without them.
    EXPECT_EQ(map.pixel(325, 250), plain.pixel(325, 250));
}

TEST_F(SampleRasters, TheTileMatrixSwitchesWhenZooming)
{
    TGis_PluvoTilesLayer tiles;
    tiles.SetMapDir(QDir(dir->path()).filePath(QLatin1String(kTilesFolder)));
    tiles.SetReadDefinition(true);
    ASSERT_EQ(tiles.Error(), 0);
    double minX, minY, maxX, maxY;
    SampleUnitBox(minX, minY, maxX, maxY);
    QStringList chosen;
    for (double zoom : {1.0, 2.0, 16.0}) {
        TBitmapDevice device;
        device.SetBitmapWidth(650);
        device.SetBitmapHeight(500);
        const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
        const double half = 650 / zoom;
        device.Projection()->ChangeProjectionByRect({cx - half, cy - half, cx + half, cy + half}, device.Page());
        chosen << TGis_PluvoTilesLayerInterpret::ChooseMatrix(&tiles, &device)->GetName();
    }
    EXPECT_EQ(chosen, (QStringList{"Z0", "Z1", "Z2"}));
}

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees once the labels' fonts are measured; they are its own, not ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}
