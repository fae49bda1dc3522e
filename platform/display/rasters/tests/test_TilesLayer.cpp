// Tile layers: "MapTiles.xml" read with decimals and refused (naming the
// file) when a step is not positive or the document is damaged; a
// generated pyramid drawn with the matrix the scale asks for (switching
// when zooming), each tile at its place, a missing tile left empty, PNG
// transparency showing the map below, the layer's colour ORed in, and a
// tile changed on disk read again although decoded tiles are kept.

#include "RasterTestSupport.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/display/rasters/TilePyramid.h"
#include "platform/display/rasters/e_TilesLayer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

struct MapTilesCase {
    const char *name;
    const char *xml;
    bool ok;
    int matrices;
    double minX, tileWidth, overX;
    int matrixHeight;
    const char *errorPart;
};

const MapTilesCase kMapTilesCases[] = {
    {"whole_numbers",
     "<T><name>Mapa</name><ext>png</ext><TileMatrixSet><a><ID>L0</ID><MinX>-750000</MinX><MinY>5</MinY>"
     "<TileWidth>512</TileWidth><TileHeight>512</TileHeight><MatrixWidth>2</MatrixWidth><MatrixHeight>3</MatrixHeight>"
     "</a><b><ID>L1</ID><TileWidth>1</TileWidth><TileHeight>1</TileHeight></b></TileMatrixSet></T>",
     true, 2, -750000, 512, 0, 3, ""},
    {"decimals_with_comma_and_point",
     "<T><TileMatrixSet><m><ID>A</ID><MinX>-749123,75</MinX><TileWidth>250.5</TileWidth><TileHeight>9</TileHeight>"
     "<OverX>0,5</OverX><MatrixHeight>x</MatrixHeight></m></TileMatrixSet></T>",
     true, 1, -749123.75, 250.5, 0.5, 0, ""},
    {"unknown_elements_skipped",
     "<T><info><ID>no</ID></info><TileMatrixSet><m><ID>A</ID><Extra><TileWidth>1</TileWidth></Extra>"
     "<TileWidth>4</TileWidth><TileHeight>4</TileHeight></m></TileMatrixSet></T>",
     true, 1, 0, 4, 0, 0, ""},
    {"step_zero", "<T><TileMatrixSet><m><ID>Z</ID><TileWidth>100</TileWidth><TileHeight>100</TileHeight>"
                  "<OverX>100</OverX></m></TileMatrixSet></T>",
     false, 0, 0, 0, 0, 0, "matice Z má nekladnou velikost nebo krok"},
    {"overlap_beyond_the_tile", "<T><TileMatrixSet><m><ID>V</ID><TileWidth>100</TileWidth><TileHeight>100</TileHeight>"
                                "<OverY>150</OverY></m></TileMatrixSet></T>",
     false, 0, 0, 0, 0, 0, "matice V"},
    {"no_tile_size", "<T><TileMatrixSet><m><ID>N</ID></m></TileMatrixSet></T>", false, 0, 0, 0, 0, 0, "matice N"},
    {"damaged_document", "<T><name>a</name><TileMatrixSet><m>", false, 0, 0, 0, 0, 0, "je poškozen"},
};

class MapTilesCases : public ::testing::TestWithParam<MapTilesCase> {};

} // namespace

TEST_P(MapTilesCases, ReadOrRefusedNamingTheFile)
{
    const MapTilesCase &c = GetParam();
    MapTilesDefinition d;
    QString error;
    ASSERT_EQ(ParseMapTiles(QByteArray(c.xml), QStringLiteral("/data/ortofoto/MapTiles.xml"), d, error), c.ok)
        << error.toStdString();
    if (!c.ok) {
        EXPECT_TRUE(error.contains(QStringLiteral("/data/ortofoto/MapTiles.xml"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
        return;
    }
    ASSERT_EQ(int(d.matrices.size()), c.matrices);
    EXPECT_DOUBLE_EQ(d.matrices[0].minX, c.minX);
    EXPECT_DOUBLE_EQ(d.matrices[0].tileWidth, c.tileWidth);
    EXPECT_DOUBLE_EQ(d.matrices[0].overX, c.overX);
    EXPECT_EQ(d.matrices[0].matrixHeight, c.matrixHeight);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, MapTilesCases, ::testing::ValuesIn(kMapTilesCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// Three matrices over (0, 0)–(128, 128): tiles of 64, 32 and 16 metres,
// 32 pixels a side. Level 0 is red, 1 green, 2 blue; the other channels
// carry the model point, and the square (40, 40)–(48, 48) is transparent.
QColor pyramidColour(int level, double x, double y)
{
    if (x >= 40 && x < 48 && y >= 40 && y < 48)
        return Qt::transparent;
    const int mark = int(x) % 100;
    const int other = int(y) % 100;
    return level == 0 ? QColor(250, mark, other) : level == 1 ? QColor(mark, 250, other) : QColor(mark, other, 250);
}

class TileLayers : public RasterTest {
protected:
    void SetUp() override
    {
        RasterTest::SetUp();
        ClearDecodedTiles();
        TilePyramid p;
        p.name = QStringLiteral("Zkušební pyramida");
        p.levels = {{"L0", 64, 2, 2, 32}, {"L1", 32, 4, 4, 32}, {"L2", 16, 8, 8, 32}};
        p.colourAt = &pyramidColour;
        QString error;
        ASSERT_TRUE(WriteTilePyramid(dir.path(), p, error)) << error.toStdString();
        layer.SetMapDir(dir.path());
        layer.SetReadDefinition(true);
        ASSERT_EQ(layer.Error(), 0);
    }
    // The layer drawn on a 100 × 100 page around the point, `metres` a
    // page pixel, over a grey map.
    QImage draw(TDoubleCoord centre, double metres, TGis_PluvoTilesLayerInterpret &renderer)
    {
        auto device = metreDevice(100, 100, centre, kRasterMetrePerPixel * metres);
        device->Bitmap()->fill(qRgb(90, 90, 90));
        drawOnce(renderer, device.get(), &layer);
        return device->Bitmap()->copy();
    }
    QTemporaryDir dir;
    TGis_PluvoTilesLayer layer;
};

} // namespace

TEST_F(TileLayers, DescriptionGivesTheMatricesAndTheirExtent)
{
    EXPECT_EQ(layer.MapName(), QStringLiteral("Zkušební pyramida"));
    EXPECT_EQ(layer.Ext(), QStringLiteral("png"));
    EXPECT_TRUE(layer.Registered());
    EXPECT_TRUE(layer.MapDir().endsWith(QLatin1Char('\\')));
    ASSERT_EQ(layer.GetCount(), 3);
    auto *fine = ElementAs<TGis_PluvoTilesMatrix>(layer.Get(2));
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->GetName(), QStringLiteral("L2"));
    EXPECT_EQ(fine->MatrixWidth(), 8);
    EXPECT_EQ(layer.GetRect()->DoubleRect(), (TDoubleRect{0, 0, 128, 128}));

    TGis_PluvoTilesLayer missing;
    missing.SetMapDir(dir.filePath(QStringLiteral("nic")));
    missing.SetReadDefinition(true);
    EXPECT_EQ(missing.Error(), 1);
    EXPECT_EQ(missing.GetCount(), 0);

    QFile xml(dir.filePath(QStringLiteral("MapTiles.xml")));
    ASSERT_TRUE(xml.open(QIODevice::WriteOnly | QIODevice::Truncate));
    xml.write("<T><TileMatrixSet><m><ID>Z</ID><TileWidth>10</TileWidth><TileHeight>10</TileHeight>"
              "<OverX>10</OverX></m></TileMatrixSet></T>");
    xml.close();
    pluvo::testing::CapturedProtocol protocol;
    layer.SetReadDefinition(true);
    EXPECT_EQ(layer.Error(), 2);
    EXPECT_EQ(layer.GetCount(), 0);
    ASSERT_EQ(protocol.lines.size(), 1);
    EXPECT_TRUE(protocol.lines.first().contains(QStringLiteral("MapTiles.xml")));
}

TEST_F(TileLayers, ZoomingSwitchesToFinerMatrices)
{
    struct Zoom {
        double metresPerPixel;
        const char *matrix;
        int channel; // 0 red, 1 green, 2 blue carries 250
    };
    // A 64 m tile is 64 pixels at a metre a pixel; at 0.1 m a pixel it is
    // 640 (too wide) and the 32 m tile 320; at 0.01 m every tile is wider
    // than 500 and the last matrix is used.
    const Zoom zooms[] = {{1, "L0", 0}, {0.1, "L1", 1}, {0.05, "L2", 2}, {0.01, "L2", 2}};
    for (const Zoom &z : zooms) {
        TGis_PluvoTilesLayerInterpret renderer;
        auto device = metreDevice(100, 100, {20, 20}, kRasterMetrePerPixel * z.metresPerPixel);
        EXPECT_EQ(TGis_PluvoTilesLayerInterpret::ChooseMatrix(&layer, device.get())->GetName(),
                  QLatin1String(z.matrix));
        const QImage page = draw({20, 20}, z.metresPerPixel, renderer);
        const QRgb centre = page.pixel(50, 50);
        const int channels[] = {qRed(centre), qGreen(centre), qBlue(centre)};
        EXPECT_EQ(channels[z.channel], 250) << z.matrix << " at " << z.metresPerPixel;
    }
}

TEST_F(TileLayers, EachTileAtItsPlaceAndAMissingOneLeftEmpty)
{
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("L0_1-0.png"))));
    TGis_PluvoTilesLayerInterpret renderer;
    // A metre a pixel around (64, 64): the page spans (14, 14)–(114, 114).
    const QImage page = draw({64, 64}, 1, renderer);
    struct Probe {
        double x, y;
        QRgb colour;
    };
    auto pagePoint = [](double x, double y) { return QPoint(int(x - 14), int(114 - y)); };
    const Probe probes[] = {
        {20.5, 30.5, qRgb(250, 20, 30)},  // tile 0-0
        {30.5, 100.5, qRgb(250, 30, 0)},  // tile 0-1: y 100 % 100
        {100.5, 100.5, qRgb(250, 0, 0)},  // tile 1-1
        {100.5, 20.5, qRgb(90, 90, 90)},  // tile 1-0 is missing: the map below
        {44.5, 44.5, qRgb(90, 90, 90)},   // the transparent square
    };
    for (const Probe &p : probes) {
        const QPoint at = pagePoint(p.x, p.y);
        const QRgb got = page.pixel(at);
        // Tile pixels are 2 m: a channel carrying the coordinate may be off by one.
        EXPECT_NEAR(qRed(got), qRed(p.colour), 1) << p.x << ", " << p.y;
        EXPECT_NEAR(qGreen(got), qGreen(p.colour), 1) << p.x << ", " << p.y;
        EXPECT_NEAR(qBlue(got), qBlue(p.colour), 1) << p.x << ", " << p.y;
    }
}

TEST_F(TileLayers, TheLayerColourIsOredIntoPngTiles)
{
    TGis_PluvoTilesLayerInterpret renderer;
    renderer.SetUseColor(true);
    renderer.SetColor(0xFF0000); // blue in the program's colour values
    const QImage page = draw({64, 64}, 1, renderer);
    const QRgb got = page.pixel(int(20.5 - 14), int(114 - 30.5));
    EXPECT_EQ(qBlue(got), 255);
    EXPECT_EQ(qRed(got), 250);
    // Transparent pixels stay transparent.
    EXPECT_EQ(page.pixel(int(44.5 - 14), int(114 - 44.5)), qRgb(90, 90, 90));
    renderer.SetUseColor(false);
    EXPECT_NEAR(qBlue(draw({64, 64}, 1, renderer).pixel(int(20.5 - 14), int(114 - 30.5))), 30, 1);
}

TEST_F(TileLayers, ATileChangedOnDiskIsReadAgain)
{
    TGis_PluvoTilesLayerInterpret renderer;
    const QPoint probe(int(20.5 - 14), int(114 - 30.5));
    EXPECT_EQ(qRed(draw({64, 64}, 1, renderer).pixel(probe)), 250);
    const QString tile = dir.filePath(QStringLiteral("L0_0-0.png"));
    QImage yellow(32, 32, QImage::Format_RGB32);
    yellow.fill(qRgb(255, 255, 0));
    ASSERT_TRUE(yellow.save(tile));
    QFile f(tile);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(draw({64, 64}, 1, renderer).pixel(probe), qRgb(255, 255, 0));
}
