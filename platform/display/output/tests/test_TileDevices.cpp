// Tile devices: a page drawn in tiles equals the page drawn directly, the
// plans of strips and tiles within the memory budget, transparency
// blending, and the budget itself.

#include "../../tests/DisplayTestSupport.h"

#include "platform/display/output/MemoryStatus.h"
#include "platform/display/output/OutputRegistration.h"
#include "platform/display/output/e_TileDevices.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Plenty of memory, so that only the registered budget limits the tiles.
class TileTest : public DisplayTest {
protected:
    // The base fixture is set up before the display output classes are registered. The fake source
    // reports 4,000,000,000 bytes, which still fits the 32-bit fields and lies far above the
    // 20,000,000 default, so plans don't depend on the machine running the tests.
    void SetUp() override
    {
        DisplayTest::SetUp();
        RegisterDisplayOutputClasses();
        SetMemoryFiguresSourceForTests([] {
            MemoryFigures f;
            f.AvailVirtual = f.TotalVirtual = 4'000'000'000u;
            f.AvailPageFile = f.TotalPageFile = 4'000'000'000u;
            return f;
        });
    }
    // The source is kept outside the fixture, so it has to be put back or later tests would see
    // the fake figures.
    void TearDown() override { SetMemoryFiguresSourceForTests(nullptr); }
};

// One metre per pixel, model (0, 0) at the page's lower left corner.
std::unique_ptr<TBitmapDevice> pageDevice(int w, int h)
{
    auto device = makeBitmapDevice(w, h, {w / 2.0, h / 2.0}, 1);
    device->Page()->SetResolution(1, 1);
    // The projection is set again once the page has its resolution of 1, with the page's middle at
    // (w / 2, h / 2). Model y runs upwards and picture rows downwards, so on a page 400 high row
    // 330 shows model y of about 70.
    device->Projection()->ChangeProjection({w / 2.0, h / 2.0}, device->Page(), 1);
    device->Clear();
    return device;
}

// Lines, boxes and texts that cross the tiles' borders and, when asked, a
// layer drawn half transparent over them.
void drawScene(TDevice &d, int w, int h, bool layer)
{
    QPen pen(Qt::darkBlue);
    pen.setWidth(3);
    d.SetPen(pen);
    // Each line spans 1100 pixels but starts 700 after the one before, so neighbours overlap and
    // every inner column border is crossed: the line from 2100 to 3200 passes 3000.
    for (int x = 0; x < w; x += 700) {
        d.MoveTo(x, 5);
        d.LineTo(x + 1100, h - 5);
    }
    d.SetBrush(QBrush(QColor(200, 40, 40)));
    // The boxes reach from 0.2 to 0.55 of the height, so a border at half height cuts them: with h
    // = 800 they cover 160 to 440 around 400.
    for (int x = 150; x < w; x += 1500)
        d.Rectangle(x, h * 0.2, x + 520, h * 0.55);
    d.SetTextColor(0x006000);
    // Each text starts 50 pixels before a multiple of 3000, so its letters are split between two
    // tiles 3000 wide.
    for (int x = 2950; x < w; x += 3000)
        d.TextOut(QStringLiteral("Porost 12A"), x, h * 0.8);
    if (!layer)
        return;
    d.TransparencyBegin(50);
    d.SetBrush(QBrush(QColor(0, 160, 0)));
    d.Rectangle(w * 0.1, h * 0.1, w * 0.9, h * 0.4);
    d.TransparencyEnd();
}

// The whole scene is drawn again for every piece; the piece's own projection decides which part
// lands in its picture. The target is closed once, after the last piece has been copied.
void drawTiled(TTileDevice &tiles, TDevice &target, int w, int h, bool layer)
{
    tiles.SetDevice(&target);
    while (!tiles.LastTile()) {
        tiles.Reset();
        drawScene(tiles, w, h, layer);
        tiles.Close();
        tiles.NextTile();
    }
    target.Close();
}
// Both pictures are brought to one format first, so only colours count and not how they are
// stored. The loops follow the size of the first, so the second must not be smaller.
int differingPixels(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c)
            n += x.pixel(c, r) != y.pixel(c, r);
    return n;
}

} // namespace

TEST_F(TileTest, TiledPageTwelveThousandPixelsWideEqualsDirectDrawing)
{
    const int w = 12000, h = 800;
    auto direct = pageDevice(w, h);
    drawScene(*direct, w, h, false);
    direct->Close();

    auto tiledTarget = pageDevice(w, h);
    TTransparentTileDevice tiles;
    drawTiled(tiles, *tiledTarget, w, h, false);
    // A width of 6000 would need 3 × 6000 × 800 = 14,400,000 bytes, more than the half of the
    // budget one picture may take; 3000 needs 7,200,000, hence four columns in one row.
    EXPECT_EQ(tiles.TilesCount(), 4);
    EXPECT_EQ(tiles.Tiles().front().TileX, 3000);
    // A line clipped at a tile's edge is rasterised from the clipped end
    // and may step one pixel aside there: a few dozen pixels of ten million.
    EXPECT_LE(differingPixels(*direct->Bitmap(), *tiledTarget->Bitmap()), 100);
    EXPECT_TRUE(matchesGolden(tiledTarget->Bitmap()->scaled(1200, 80, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                              QStringLiteral("tiles_12000"), 20));

    // The strip device cuts the same page the other way: 36,000 × 800 = 28,800,000 bytes exceed
    // the budget, so the borders run across the boxes instead of between columns.
    auto strips = pageDevice(w, h);
    TTileDevice stripDevice;
    drawTiled(stripDevice, *strips, w, h, false);
    EXPECT_LE(differingPixels(*direct->Bitmap(), *strips->Bitmap()), 100);
}

TEST_F(TileTest, TransparentLayerBlendsAcrossTiles)
{
    const int w = 12000, h = 400;
    auto target = pageDevice(w, h);
    TTransparentTileDevice tiles;
    drawTiled(tiles, *target, w, h, true);
    const QImage &img = *target->Bitmap();
    // White under the layer: half of 0, 160, 0 and half of white.
    EXPECT_EQ(img.pixel(6000, 330), qRgb(127, 207, 127));
    // The red boxes under it: the mean of red and green, each rounded down.
    EXPECT_EQ(img.pixel(1700, 300), qRgb(100, 100, 20));
    EXPECT_TRUE(matchesGolden(img.scaled(1200, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                              QStringLiteral("tiles_12000_layer"), 40));
}

TEST_F(TileTest, StripPlansFollowTheBudget)
{
    // The rows are halved until a strip fits: 3000 × 20,000 bytes is 60,000,000, then 30,000,000,
    // then 15,000,000, which gives 4 strips of 5000. The page of 101 rows fits whole, so its odd
    // height stays uncut.
    struct Case {
        int w, h, strips, rows;
    } cases[] = {
        {4000, 3000, 2, 1500}, // 12,000 × 3000 bytes do not fit in 20,000,000
        {3000, 2000, 1, 2000},
        {1000, 20000, 4, 5000},
        {100, 101, 1, 101},
    };
    for (const Case &c : cases) {
        auto target = pageDevice(c.w, c.h);
        TTileDevice strips;
        strips.SetDevice(target.get());
        EXPECT_EQ(strips.TilesCount(), c.strips) << c.w << "x" << c.h;
        ASSERT_NE(strips.Bitmap(), nullptr);
        EXPECT_EQ(strips.Bitmap()->height(), c.rows) << c.w << "x" << c.h;
        EXPECT_EQ(strips.Bitmap()->width(), c.w);
        int n = 0;
        // The picture is released when NextTile is called on the last piece, so its size is
        // checked before this loop. LastTile turns true only after that call, which makes the
        // calls equal the strips.
        while (!strips.LastTile()) {
            strips.NextTile();
            ++n;
        }
        EXPECT_EQ(n, c.strips);
    }
}

TEST_F(TileTest, TileGridShortensTheLastColumnAndRow)
{
    auto target = pageDevice(12000, 2500);
    TTransparentTileDevice tiles;
    tiles.SetDevice(target.get());
    // 36,000 bytes a row is too wide: 6000; then the two pictures must
    // share 20,000,000 bytes, the longer side halved each time: 3000,
    // 1500 wide, then 1250 rows.
    EXPECT_EQ(tiles.TileX(), 1500);
    EXPECT_EQ(tiles.TileY(), 1250);
    EXPECT_LE(3LL * tiles.TileX() * tiles.TileY(), kDefaultTileBudget / 2);
    // Eight columns of 1500 by two rows of 1250.
    ASSERT_EQ(tiles.TilesCount(), 16);
    const TileRecord &first = tiles.Tiles()[0];
    EXPECT_EQ(first.DeviceX, 0);
    EXPECT_EQ(first.DeviceY, 0);
    // Column by column, row by row within each.
    EXPECT_EQ(tiles.Tiles()[1].DeviceY, 1250);
    EXPECT_EQ(tiles.Tiles()[2].DeviceX, 1500);

    // Odd sizes don't halve evenly; the last tile must end exactly at the page's edge, not beyond
    // it.
    auto odd = pageDevice(10001, 1001);
    TTransparentTileDevice oddTiles;
    oddTiles.SetDevice(odd.get());
    const TileRecord &last = oddTiles.Tiles().back();
    EXPECT_EQ(last.DeviceX + last.TileX, 10001);
    EXPECT_EQ(last.DeviceY + last.TileY, 1001);
    EXPECT_LT(last.TileX, oddTiles.TileX());
}

TEST_F(TileTest, FramedTilesCoverOnlyTheFrameAndLeaveTheRest)
{
    auto target = pageDevice(400, 300);
    target->SetBrush(QBrush(Qt::yellow));
    target->FillRect({0, 0, 400, 300});
    TRectEntity frame;
    frame.SetByDoubleRect({100, 100, 200, 250});
    TTransparentTileDevice tiles;
    // The frame is given before SetDevice, because SetDevice plans the tiles. Nothing is drawn
    // between Reset and Close, so the cleared tile itself marks the area that was copied.
    tiles.SetFrameELement(&frame);
    tiles.SetDevice(target.get());
    while (!tiles.LastTile()) {
        tiles.Reset();
        tiles.Close();
        tiles.NextTile();
    }
    target->Close();
    const QImage &img = *target->Bitmap();
    EXPECT_EQ(img.pixel(150, 100), qRgb(255, 255, 255)); // inside: the tile's white
    EXPECT_EQ(img.pixel(50, 100), qRgb(255, 255, 0));    // outside: untouched
    // Row 20 is model y of about 280, above the frame's top at 250.
    EXPECT_EQ(img.pixel(150, 20), qRgb(255, 255, 0));
}

TEST(TileBlend, ChangedBytesAreMixedUnchangedStay)
{
    struct Case {
        int percent;
        uchar tile, layer, expected;
    } cases[] = {
        {50, 200, 100, 150}, {50, 201, 100, 150}, // each term rounded down: 50 + 100
        {50, 7, 7, 7},                             // the layer left it
        {30, 0, 255, 178},                         // 70 % of the layer
        {99, 255, 0, 252},
    };
    // For equal bytes of 7 the mixing would give 3 + 3 = 6, so the expected 7 shows that an
    // unchanged byte is skipped. With 30 %, 255 × 70 / 100 is 178.5, cut to 178.
    for (const Case &c : cases) {
        QImage tile(2, 1, QImage::Format_RGB888), layer(2, 1, QImage::Format_RGB888);
        tile.fill(QColor(c.tile, c.tile, c.tile));
        layer.fill(QColor(c.layer, c.layer, c.layer));
        BlendLayerIntoTile(tile, layer, c.percent);
        EXPECT_EQ(qRed(tile.pixel(1, 0)), c.expected) << c.percent << " " << int(c.tile) << " " << int(c.layer);
    }
}

TEST_F(TileTest, TransparencyZeroOrHundredDrawsStraightIntoTheTile)
{
    auto target = pageDevice(50, 50);
    TTransparentTileDevice tiles;
    tiles.SetDevice(target.get());
    tiles.Reset();
    // At both ends of the range no layer copy is made, and the matching TransparencyEnd must leave
    // the tile usable for the real layer below.
    for (int p : {0, 100}) {
        tiles.TransparencyBegin(p);
        EXPECT_FALSE(tiles.TransparencyMode());
        tiles.TransparencyEnd();
    }
    tiles.TransparencyBegin(50);
    EXPECT_TRUE(tiles.TransparencyMode());
    tiles.SetBrush(QBrush(QColor(0, 0, 0)));
    tiles.FillRect({0, 0, 50, 50});
    tiles.TransparencyEnd();
    tiles.Close();
    target->Close();
    // Black at 50 % over white: 0 + 255 × 50 / 100, rounded down to 127.
    EXPECT_EQ(target->Bitmap()->pixel(25, 25), qRgb(127, 127, 127));
}

TEST_F(TileTest, BudgetHasAFloorWhenMemoryIsShort)
{
    struct Case {
        quint32 avail, pageFile;
        qint64 budget;
    } cases[] = {
        {4'000'000'000u, 4'000'000'000u, kDefaultTileBudget},
        {5'000'000u, 4'000'000'000u, 5'000'000},
        {1'000'000u, 4'000'000'000u, kTileBudgetFloor},
        {1'000'000u, 1'000'000u, kTileBudgetFloor}, // critical: still a floor, never no limit
    };
    for (const Case &c : cases) {
        // The lambda holds its own copy of the case, since the source stays installed after the
        // loop step ends.
        SetMemoryFiguresSourceForTests([c] {
            MemoryFigures f;
            f.AvailVirtual = c.avail;
            f.AvailPageFile = c.pageFile;
            return f;
        });
        EXPECT_EQ(TileMemoryBudget(nullptr), c.budget) << c.avail;
    }
    // On critical memory the strips still fit the floor.
    auto target = pageDevice(1000, 1000);
    // The last case's figures still apply here: 3,000,000 bytes exceed the floor of 2,000,000, so
    // the page has to be cut.
    TTileDevice strips;
    strips.SetDevice(target.get());
    EXPECT_LE(3LL * 1000 * strips.Bitmap()->height(), kTileBudgetFloor);
}

// Adds a world to the setting, because the registered budget is looked up in the world's system
// register.
class TileWorldTest : public DisplayWorldTest {
protected:
    void SetUp() override
    {
        DisplayWorldTest::SetUp();
        RegisterDisplayOutputClasses();
        SetMemoryFiguresSourceForTests([] {
            MemoryFigures f;
            f.AvailVirtual = f.AvailPageFile = 4'000'000'000u;
            return f;
        });
    }
    void TearDown() override
    {
        SetMemoryFiguresSourceForTests(nullptr);
        DisplayWorldTest::TearDown();
    }
};

// Goes through three states in turn: no list, a list without the key, and a list with a value. The
// first two must give the default.
TEST_F(TileWorldTest, RegisteredBudgetComesFromTheRasterList)
{
    EXPECT_EQ(RegisteredTileBudget(), kDefaultTileBudget);
    auto *raster = new TStringListElement;
    raster->SetName(QStringLiteral("RASTER"));
    World()->SystemRegister()->AddElement(raster);
    EXPECT_EQ(RegisteredTileBudget(), kDefaultTileBudget); // no value yet
    raster->AddNameString(QStringLiteral("MEMORY_TILE"), QStringLiteral("6000000"));
    EXPECT_EQ(RegisteredTileBudget(), 6'000'000);
    auto target = pageDevice(1000, 3000);
    TTileDevice strips;
    strips.SetDevice(target.get());
    // 3000 × 3000 = 9,000,000 bytes would fit the default in one strip; the registered 6,000,000
    // forces two of 1500 rows, so the plan really uses the register.
    EXPECT_EQ(strips.TilesCount(), 2);
}

TEST_F(TileTest, MemoryStatusElementReadsTheSystem)
{
    // The fixture's fake leaves TotalPhys at 0, so a figure above 0 can only come from the system.
    // Refresh isn't called, so the element must have read the figures when it was constructed.
    SetMemoryFiguresSourceForTests(nullptr);
    TMemoryElement status;
    EXPECT_EQ(status.GetName(), QStringLiteral("Memory status"));
    EXPECT_GT(status.TotalPhys(), 0u);
    EXPECT_LE(status.AvailPhys(), status.TotalPhys());
    EXPECT_EQ(status.AlocatedMemory(), status.TotalVirtual() - status.AvailVirtual());
}
