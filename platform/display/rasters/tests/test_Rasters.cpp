// Raster elements and their renderer: activation places a raster by its
// world file (or one unit a pixel without one), a missing file, a damaged
// one and a format without a public description leave their error; the
// renderer draws a georeferenced TIFF at its place pixel for pixel, the
// same in many strips as in one, traces a one-bit G4 scan in its colour
// over the map, plans its strips within the memory limit and keeps a floor
// budget when memory is critically low.

#include "RasterTestSupport.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/display/output/MemoryStatus.h"
#include "platform/display/rasters/e_Raster.h"
#include "platform/display/rasters/t_RasterInterpret.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/port/raster/testing/TestRasters.h"

#include <QFile>
#include <QTemporaryDir>

#include <tiffio.h>

using namespace pluvo;
using namespace pluvo::test;
using raster::WorldFile;
using raster::test::TiffLayout;

namespace {

constexpr int kRasterW = 40;
constexpr int kRasterH = 24;

QRgb orthoColour(int x, int y)
{
    return qRgb(x * 6, y * 10, 200 - x - y);
}

QImage orthoPicture()
{
    QImage p(kRasterW, kRasterH, QImage::Format_RGB32);
    for (int y = 0; y < kRasterH; ++y)
        for (int x = 0; x < kRasterW; ++x)
            p.setPixel(x, y, orthoColour(x, y));
    return p;
}

// A scan with a frame and a cross, black on white.
bool scanInk(int x, int y)
{
    return x == 0 || y == 0 || x == kRasterW - 1 || y == kRasterH - 1 || x == y || x == 20;
}

QImage scanPicture()
{
    QImage p(kRasterW, kRasterH, QImage::Format_RGB32);
    for (int y = 0; y < kRasterH; ++y)
        for (int x = 0; x < kRasterW; ++x)
            p.setPixel(x, y, scanInk(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return p;
}

// The upper-left pixel's centre at (100.5, 223.5), a metre a pixel: the
// raster covers (100, 200)–(140, 224).
const WorldFile kPlacement{1, 0, 0, -1, 100.5, 223.5};

class Rasters : public RasterTest {
protected:
    void SetUp() override
    {
        RasterTest::SetUp();
        SetMemoryFiguresSourceForTests([] {
            MemoryFigures f;
            f.AvailVirtual = f.AvailPageFile = 4'000'000'000u;
            return f;
        });
    }
    void TearDown() override { SetMemoryFiguresSourceForTests(nullptr); }

    QString writeTiff(const QString &name, const QImage &picture, const TiffLayout &layout, bool placed = true)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(raster::test::WriteTestTiff(path, picture, layout));
        if (placed) {
            EXPECT_TRUE(raster::test::WriteTestWorldFile(dir.filePath(QFileInfo(name).completeBaseName() + ".tfw"),
                                                         kPlacement));
        }
        return path;
    }
    static std::unique_ptr<TRaster> rasterOf(const QString &path)
    {
        auto r = std::make_unique<TRaster>();
        r->SetName(QFileInfo(path).fileName());
        r->SetFileName(path);
        r->SetActive(true);
        return r;
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(Rasters, PlacedByTheWorldFileOrOneUnitAPixel)
{
    auto placed = rasterOf(writeTiff("orto.tif", orthoPicture(), {}));
    ASSERT_TRUE(placed->Active()) << placed->ErrorText().toStdString();
    EXPECT_TRUE(placed->GeoRaster());
    EXPECT_EQ(placed->GetRect()->DoubleRect(), (TDoubleRect{100, 200, 140, 224}));
    EXPECT_EQ(placed->PixelWidth(), kRasterW);
    EXPECT_EQ(placed->RasTyp(), raster::rtRgb24);
    EXPECT_EQ(placed->Compres(), raster::rcLzw);
    EXPECT_DOUBLE_EQ(placed->HorizRes(), 1);

    auto bare = rasterOf(writeTiff("sken.tif", scanPicture(), {COMPRESSION_CCITTFAX4, true, true, 8, 0}, false));
    ASSERT_TRUE(bare->Active());
    EXPECT_FALSE(bare->GeoRaster());
    EXPECT_EQ(bare->RasTyp(), raster::rtBinary);
    EXPECT_EQ(bare->Compres(), raster::rcCcittG4);
    EXPECT_EQ(bare->GetRect()->DoubleRect(), (TDoubleRect{0, 0, kRasterW, kRasterH}));
    // 40 pixels at 200 dots per inch are 0.00508 m.
    bare->SetHorizDPI(200);
    EXPECT_NEAR(bare->MaxX() - bare->MinX(), 0.00508, 1e-12);
    bare->SetHorizDPI(0);
    EXPECT_DOUBLE_EQ(bare->MaxX() - bare->MinX(), kRasterW);

    // A new name of an active raster opens the new file.
    placed->SetFileName(bare->FileName());
    EXPECT_TRUE(placed->Active());
    EXPECT_FALSE(placed->GeoRaster());
    placed->SetActive(false);
    EXPECT_EQ(placed->PixelWidth(), 0);
    EXPECT_FALSE(placed->WarmUp());
}

TEST_F(Rasters, ErrorsStayOnTheElement)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        int error;
        const char *text;
    };
    const Case cases[] = {
        {"mapa.ras", QByteArray(64, 'x'), 3, "formát rastru RAS není podporován"},
        {"mapa.cit", QByteArray(64, 'x'), 3, "formát rastru CIT není podporován"},
        {"rozbity.tif", QByteArray("II*\0", 4) + QByteArray(4, '\xff'), 3, "soubor TIFF nelze otevřít"},
    };
    for (const Case &c : cases) {
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        auto r = rasterOf(f.fileName());
        EXPECT_FALSE(r->Active()) << c.name;
        EXPECT_EQ(r->Error(), c.error) << c.name;
        EXPECT_TRUE(r->ErrorText().contains(QString::fromUtf8(c.text))) << r->ErrorText().toStdString();
    }
    auto missing = rasterOf(dir.filePath("chybi.tif"));
    EXPECT_EQ(missing->Error(), 2);
    EXPECT_EQ(missing->ErrorText(), QStringLiteral("File not exists"));
    // A turned world file leaves the raster unplaced rather than wrong.
    writeTiff("otoceny.tif", orthoPicture(), {});
    QFile turned(dir.filePath("otoceny.tfw"));
    ASSERT_TRUE(turned.open(QIODevice::WriteOnly));
    turned.write("1\n0.5\n0\n-1\n0\n0\n");
    turned.close();
    auto r = rasterOf(dir.filePath("otoceny.tif"));
    EXPECT_EQ(r->Error(), 3);
    EXPECT_TRUE(r->ErrorText().contains(QStringLiteral("otočen")));
}

TEST_F(Rasters, AGeoTiffWithoutWorldFileIsPlacedByItsKeysAndAnErrorIsRetried)
{
    // The national placement X1 1 100 000, Y1 700 000, dX 2000, dY 2500 with
    // pixels of 0.5 m: 5001 x 4001 pixels of a blank scan.
    const QString path = dir.filePath("klad.tif");
    auto missing = rasterOf(path);
    EXPECT_EQ(missing->Error(), 2);
    raster::RasterPlacement placement;
    placement.left = -702500.25, placement.top = -1099999.75, placement.pixelWidth = 0.5, placement.pixelHeight = 0.5;
    QString error;
    auto writer = raster::RasterWriter::Create(path, 5001, 4001, 1, raster::rcCcittG4, placement, error);
    ASSERT_TRUE(writer) << error.toStdString();
    std::vector<quint8> white(size_t(writer->RowBytes()), 0xff);
    for (int y = 0; y < 4001; ++y)
        ASSERT_TRUE(writer->WriteRow(white.data(), error));
    ASSERT_TRUE(writer->Finish(error)) << error.toStdString();
    // The same element activated again: the old error does not keep it shut.
    missing->SetActive(true);
    ASSERT_TRUE(missing->Active()) << missing->ErrorText().toStdString();
    EXPECT_EQ(missing->Error(), 0);
    EXPECT_TRUE(missing->GeoRaster());
    const TDoubleRect box = missing->GetRect()->DoubleRect();
    EXPECT_DOUBLE_EQ(box.MinX, -702500.25);
    EXPECT_DOUBLE_EQ(box.MaxX, -699999.75);
    EXPECT_DOUBLE_EQ(box.MinY, -1102000.25);
    EXPECT_DOUBLE_EQ(box.MaxY, -1099999.75);
    EXPECT_DOUBLE_EQ(missing->HorizRes(), 0.5);

    // A broken file, then a new name: the new file opens.
    QFile broken(dir.filePath("rozbity.tif"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("II*\0garbage");
    broken.close();
    auto r = rasterOf(broken.fileName());
    EXPECT_EQ(r->Error(), 3);
    r->SetFileName(path);
    r->SetActive(true);
    EXPECT_TRUE(r->Active());
    EXPECT_EQ(r->Error(), 0);
}

TEST(RasterStrips, PlannedWithinTheLimit)
{
    struct Case {
        qint64 bytesPerRow;
        int height;
        qint64 limit;
        int count, rows;
    };
    const Case cases[] = {
        {3 * 1000, 3000, 8'000'000, 2, 1500}, // 9,000,000 bytes do not fit
        {3 * 1000, 2000, 8'000'000, 1, 2000},
        {3 * 1000, 3000, 2'000'000, 8, 375},
        {1, 5, 2, 3, 2},                      // 4 strips of 2 rows, cut to the 3 that cover 5
        {1008, 1, 10, 1, 1},                  // one row never halves
        {100, 10, 0, 1, 10},                  // no limit
    };
    for (const Case &c : cases) {
        const RasterStripPlan plan = PlanRasterStrips(c.bytesPerRow, c.height, c.limit);
        EXPECT_GE(qint64(plan.count) * plan.rows, c.height);
        EXPECT_LT(qint64(plan.count - 1) * plan.rows, c.height);
        if (c.limit > 0 && plan.rows > 1) {
            EXPECT_LE(c.bytesPerRow * plan.rows, c.limit);
        }
        EXPECT_EQ(plan.count, c.count) << c.height;
        EXPECT_EQ(plan.rows, c.rows) << c.height;
    }
}

TEST_F(Rasters, CriticallyLowMemoryKeepsAFloorBudget)
{
    SetMemoryFiguresSourceForTests([] {
        MemoryFigures f;
        f.AvailVirtual = f.AvailPageFile = 1'500'000u;
        return f;
    });
    TRasterInterpret renderer;
    pluvo::testing::CapturedProtocol protocol;
    EXPECT_EQ(RasterMemoryLimit(false, &renderer), kTileBudgetFloor);
    ASSERT_EQ(protocol.lines.size(), 1);
    EXPECT_TRUE(protocol.lines.first().contains(QStringLiteral("Zoufale kritický stav paměti")));
    SetMemoryFiguresSourceForTests([] {
        MemoryFigures f;
        f.AvailVirtual = f.AvailPageFile = 5'000'000u;
        return f;
    });
    EXPECT_EQ(RasterMemoryLimit(true, &renderer), 5'000'000);
    EXPECT_EQ(protocol.lines.size(), 1);
}

TEST_F(Rasters, GeoreferencedTiffDrawnAtItsPlacePixelForPixel)
{
    for (const TiffLayout &layout : {TiffLayout{}, TiffLayout{COMPRESSION_LZW, false, true, 0, 16}}) {
        auto r = rasterOf(writeTiff("orto.tif", orthoPicture(), layout));
        auto device = metreDevice(60, 40, {120, 212});
        TRasterInterpret renderer;
        drawOnce(renderer, device.get(), r.get());
        const QImage &page = *device->Bitmap();
        const QPoint corner = device->Projection()->GetPagePoint(100, 224);
        EXPECT_EQ(corner, QPoint(10, 8));
        for (int y = 0; y < kRasterH; ++y)
            for (int x = 0; x < kRasterW; ++x)
                ASSERT_EQ(page.pixel(corner.x() + x, corner.y() + y), orthoColour(x, y)) << x << ", " << y;
        // Outside the raster the page is as it was.
        EXPECT_EQ(page.pixel(corner.x() - 1, corner.y() + 5), qRgb(255, 255, 255));
        EXPECT_EQ(page.pixel(corner.x() + 5, corner.y() + kRasterH), qRgb(255, 255, 255));
    }
}

TEST_F(Rasters, ManyStripsDrawWhatOneStripDraws)
{
    // A view that cuts the raster on every side, zoomed so that each
    // raster pixel covers 4 × 4 page pixels.
    auto r = rasterOf(writeTiff("orto.tif", orthoPicture(), {}));
    auto draw = [&] {
        auto device = metreDevice(120, 70, {118, 211}, kRasterMetrePerPixel / 4);
        TRasterInterpret renderer;
        drawOnce(renderer, device.get(), r.get());
        return device->Bitmap()->copy();
    };
    const QImage whole = draw();
    // 2,000,000 bytes a strip (the floor) against 12 × 4 bytes: tiny
    // budgets are raised to the floor, so shrink the memory instead.
    SetMemoryFiguresSourceForTests([] {
        MemoryFigures f;
        f.AvailVirtual = f.AvailPageFile = 1'000u;
        return f;
    });
    pluvo::testing::CapturedProtocol protocol;
    const QImage strips = draw();
    EXPECT_EQ(strips, whole);
    EXPECT_NE(whole.pixel(60, 35), qRgb(255, 255, 255));
}

TEST_F(Rasters, OneBitScanTracedInItsColourOverTheMap)
{
    for (bool invert : {false, true}) {
        auto r = rasterOf(writeTiff("sken.tif", scanPicture(), {COMPRESSION_CCITTFAX4, true, true, 24, 0}));
        ASSERT_EQ(r->RasTyp(), raster::rtBinary);
        r->SetColor(0x0000FF); // red
        r->SetInvert(invert);
        auto device = metreDevice(60, 40, {120, 212});
        device->Bitmap()->fill(qRgb(0, 128, 0)); // the map below
        TRasterInterpret renderer;
        drawOnce(renderer, device.get(), r.get());
        const QImage &page = *device->Bitmap();
        for (int y = 0; y < kRasterH; ++y)
            for (int x = 0; x < kRasterW; ++x) {
                const bool traced = scanInk(x, y) != invert;
                ASSERT_EQ(page.pixel(10 + x, 8 + y), traced ? qRgb(255, 0, 0) : qRgb(0, 128, 0))
                    << x << ", " << y << (invert ? " inverted" : "");
            }
    }
}

TEST_F(Rasters, AnErrorIsReportedAndARasterOutOfViewGoesInactive)
{
    QFile f(dir.filePath("mapa.rak"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    auto broken = rasterOf(f.fileName());
    broken->SetName(QStringLiteral("Sken"));
    auto device = metreDevice(60, 40, {120, 212});
    TRasterInterpret renderer;
    {
        pluvo::testing::CapturedProtocol protocol;
        drawOnce(renderer, device.get(), broken.get());
        ASSERT_EQ(protocol.lines.size(), 1);
        EXPECT_EQ(protocol.lines.first(), QStringLiteral("Raster Sken : formát rastru RAK není podporován (nemá veřejný popis)"));
    }
    auto far = rasterOf(writeTiff("orto.tif", orthoPicture(), {}));
    auto elsewhere = metreDevice(60, 40, {1000, 1000});
    pluvo::testing::CapturedProtocol protocol;
    drawOnce(renderer, elsewhere.get(), far.get());
    EXPECT_FALSE(far->Active());
    EXPECT_TRUE(protocol.shown.isEmpty());
    // Drawn again where it lies, it opens again.
    drawOnce(renderer, device.get(), far.get());
    EXPECT_TRUE(far->Active());
    EXPECT_TRUE(protocol.shown.contains(QStringLiteral("orto.tif Počet dlaždic 1")));
}

// The path-extent tool of the block catalogue takes a raster file's
// rectangle from a raster element it makes by class name; a missing file
// is only marked as a raster.
TEST_F(Rasters, PathExtentsOfARasterFileAreItsPlacement)
{
    TPathRectInfoElement pathEl;
    pathEl.SetPath(writeTiff("orto.tif", orthoPicture(), {}));
    TGetTopolPathExts tool;
    tool.SetInput(&pathEl);
    tool.DoIt();
    EXPECT_TRUE(pathEl.R());
    ASSERT_TRUE(pathEl.IsValid());
    EXPECT_EQ(pathEl.GetRect()->DoubleRect(), (TDoubleRect{100, 200, 140, 224}));

    pathEl.SetPath(dir.filePath(QStringLiteral("chybi.tif")));
    tool.DoIt();
    EXPECT_TRUE(pathEl.R());
    EXPECT_FALSE(pathEl.IsValid());
}
