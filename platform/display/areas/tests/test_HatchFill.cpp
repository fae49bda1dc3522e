// The scan-line hatch fill: horizontal, vertical and diagonal lines, the
// pattern anchored at each area's own reference point, spans stopping at
// holes, dashes and left-out dash periods, the background, sizes taken in
// pixels at the reference scale in force when the area is filled, and the
// lines kept within the picture's clip.

#include "AreasTestSupport.h"

#include "platform/display/areas/HatchFill.h"
#include "platform/display/e_Page.h"
#include "platform/display/t_Interpret.h"

#include "platform/geometry/shapes/e_AreaElement.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

QString oneLine(const QString &uhel, const QString &keys, const QString &head = QString())
{
    return QStringLiteral("[PLOSNAZNACKA]\nKOD = 1001\n%3\n[VRSTVASRAF]\nUHEL = %1\n[SRAFA]\n%2\n[END]\n[END]\n[END]\n")
        .arg(uhel, keys, head);
}

struct Fill {
    ServiceFolder folder;
    std::unique_ptr<TBitmapDevice> device;
    TPlosneZnacky library;

    Fill(const QString &srafy, int w, int h, double pixelsPerMm) : folder(srafy), device(makeAreaDevice(w, h, pixelsPerMm))
    {
        library.CreateAll(folder.srafy());
        library.SetDevice(device.get());
    }

    // Fills the area with the symbol, anchored at the upper left corner
    // of the area's rectangle (as the renderers anchor it).
    void area(TAreaElement *area, int code = 1001)
    {
        std::unique_ptr<TAreaElement> owned(area);
        TPlosnaZnacka *z = library.VratZnackuDleKodu(code);
        ASSERT_NE(z, nullptr);
        z->SetExternalColor(0x00FF00);
        PagePoints rings;
        std::vector<int> lengths;
        ASSERT_TRUE(device->PrepareForPolyPolygon(area, rings, lengths));
        const TDoubleRect box = area->GetRect()->DoubleRect();
        VyplnPlochu(*z, device.get(), rings, lengths, box.MinX, box.MaxY, area);
    }

    QImage picture() { return pictureOf(*device); }
};

// The drawn pixels of one row (or column) between two positions.
QString strip(const QImage &p, int fixed, int from, int to, bool column)
{
    QString s;
    for (int i = from; i <= to; ++i)
        s += isWhite(p, column ? fixed : i, column ? i : fixed) ? QLatin1Char('.') : QLatin1Char('#');
    return s;
}

} // namespace

TEST(HatchFill, VerticalLinesTwoPixelsWideEveryTenInPhaseWithTheReference)
{
    // UHEL 90, SIRKA 0.5 mm, VZDALENOST 2 mm at 4 pixels to the millimetre.
    Fill fill(oneLine(QStringLiteral("90"), QStringLiteral("SIRKA = 0.5\nVZDALENOST = 2\nBARVA = 13")), 120, 80, 4);
    fill.area(pixelArea(*fill.device, {{10, 10}, {90, 10}, {90, 60}, {10, 60}}));
    // A second area three pixels to the right of the first: its pattern is
    // its own, three pixels further.
    fill.area(pixelArea(*fill.device, {{13, 65}, {93, 65}, {93, 75}, {13, 75}}));
    const QImage p = fill.picture();
    const QString first = strip(p, 35, 10, 90, false);
    EXPECT_EQ(first, QStringLiteral("#........##........##........##........##........##........##........##........##"))
        << first.toStdString();
    EXPECT_EQ(strip(p, 70, 13, 93, false), first) << "anchored at the area's own corner";
    // Every row of the area shows the same columns.
    for (int y = 12; y < 60; ++y)
        ASSERT_EQ(strip(p, y, 10, 90, false), first) << "row " << y;
    EXPECT_EQ(inkIn(p, {0, 0, 120, 9}), 0) << "nothing outside the area";
}

TEST(HatchFill, HorizontalLinesStopAtAHoleAndTheBackgroundLeavesItEmpty)
{
    // Yellow background, blue lines one pixel wide every four.
    Fill fill(oneLine(QStringLiteral("0"), QStringLiteral("SIRKA = 0.25\nVZDALENOST = 0.75\nBARVA = 8"),
                      QStringLiteral("PODKLAD = 14")),
              100, 100, 4);
    fill.area(pixelArea(*fill.device, {{10, 10}, {90, 10}, {90, 90}, {10, 90}}, {{{40, 40}, {60, 40}, {60, 60}, {40, 60}}}));
    const QImage p = fill.picture();
    EXPECT_EQ(inkIn(p, {42, 42, 16, 16}), 0) << "the hole stays empty";
    int lines = 0;
    for (int y = 12; y < 88; ++y) {
        const bool line = p.pixel(20, y) == qRgb(0, 0, 255);
        lines += line;
        if (line && (y < 40 || y > 60)) {
            EXPECT_EQ(p.pixel(50, y), qRgb(0, 0, 255)) << "a line outside the hole crosses the whole area, row " << y;
        } else if (line) {
            EXPECT_EQ(p.pixel(80, y), qRgb(0, 0, 255)) << "the line resumes beyond the hole, row " << y;
            EXPECT_TRUE(isWhite(p, 50, y));
        } else {
            EXPECT_EQ(p.pixel(20, y), qRgb(255, 255, 0)) << "background between the lines, row " << y;
        }
    }
    EXPECT_EQ(lines, 19) << "one row in four";
}

TEST(HatchFill, DiagonalLinesRiseOrFallToTheRight)
{
    const struct {
        const char *uhel;
        int dy; // the next pixel of a line to the right
    } cases[] = {{"45", -1}, {"225", -1}, {"-45", -1}, {"135", 1}};
    for (const auto &c : cases) {
        Fill fill(oneLine(QLatin1String(c.uhel), QStringLiteral("SIRKA = 0.5\nVZDALENOST = 2\nBARVA = 13")), 80, 80, 2);
        fill.area(pixelArea(*fill.device, {{5, 5}, {75, 5}, {75, 75}, {5, 75}}));
        const QImage p = fill.picture();
        int ink = 0, along = 0;
        for (int y = 10; y < 70; ++y)
            for (int x = 10; x < 70; ++x)
                if (!isWhite(p, x, y)) {
                    ++ink;
                    along += !isWhite(p, x + 1, y + c.dy);
                }
        EXPECT_GT(ink, 450) << c.uhel;
        EXPECT_EQ(along, ink) << "UHEL " << c.uhel;
        // Run width √2 × 1 px rounded, space √2 × 4 px rounded: one pixel
        // in 7 along a row.
        EXPECT_EQ(strip(p, 40, 20, 33, false).count(QLatin1Char('#')), 2 * 1) << c.uhel;
    }
}

TEST(HatchFill, DashesAndLeftOutDashPeriods)
{
    const struct {
        const char *what;
        const char *keys;
        const char *row; // 18 pixels of a drawn row from the reference corner
    } cases[] = {
        {"dash 2, space 1 before", "SIRKA = 1\nVZDALENOST = 4\nDELKAVZORU = 2\nD1 = 1\nD2 = 0", ".##.##.##.##.##.##"},
        {"no spaces: solid", "SIRKA = 1\nVZDALENOST = 4\nDELKAVZORU = 2\nD1 = 0\nD2 = 0", "##################"},
        {"space after", "SIRKA = 1\nVZDALENOST = 4\nDELKAVZORU = 3\nD1 = 0\nD2 = 3", "###...###...###..."},
        {"every second period left out", "SIRKA = 1\nVZDALENOST = 4\nDELKAVZORU = 2\nD1 = 1\nD2 = 0\nX = 2",
         "....##....##....##"},
    };
    for (const auto &c : cases) {
        Fill fill(oneLine(QStringLiteral("0"), QLatin1String(c.keys) + QStringLiteral("\nBARVA = 13")), 60, 40, 1);
        fill.area(pixelArea(*fill.device, {{10, 10}, {50, 10}, {50, 35}, {10, 35}}));
        const QImage p = fill.picture();
        int row = -1;
        for (int y = 12; y < 35 && row < 0; ++y)
            if (inkIn(p, {10, y, 40, 1}) > 0)
                row = y;
        ASSERT_GE(row, 0) << c.what;
        EXPECT_EQ(strip(p, row, 10, 27, false), QLatin1String(c.row)) << c.what;
    }
}

TEST(HatchFill, BackgroundOnlyAndTheBackgroundCodes)
{
    const QRgb green = qRgb(0, 255, 0), black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    const struct {
        const char *what;
        const char *head;
        const char *barva;
        QRgb background;
        bool lines;
    } cases[] = {
        {"the only line has the background colour", "PODKLAD = 9", "BARVA = 9", green, false},
        {"the area's own colour", "PODKLAD = -2", "BARVA = 13", green, true},
        {"no background", "PODKLAD = -1", "BARVA = 13", white, true},
        {"palette index 0 only with FillBackground", "PODKLAD = 65536", "BARVA = 13", white, true},
    };
    for (const auto &c : cases) {
        Fill fill(oneLine(QStringLiteral("0"), QStringLiteral("SIRKA = 0.25\nVZDALENOST = 2\n") + QLatin1String(c.barva),
                          QLatin1String(c.head)),
                  40, 40, 4);
        fill.area(pixelArea(*fill.device, {{5, 5}, {35, 5}, {35, 35}, {5, 35}}));
        const QImage p = fill.picture();
        int background = 0, lines = 0;
        for (int y = 8; y < 32; ++y) {
            background += p.pixel(20, y) == c.background;
            lines += p.pixel(20, y) == black;
        }
        EXPECT_EQ(background + lines, 24) << c.what;
        EXPECT_EQ(lines > 0, c.lines) << c.what;
    }
}

TEST(HatchFill, SizesFollowTheReferenceScaleWhenFilledNotWhenRead)
{
    Fill fill(oneLine(QStringLiteral("90"), QStringLiteral("SIRKA = 0.5\nVZDALENOST = 2\nBARVA = 13")), 120, 40, 4);
    // Read at 4 pixels to the millimetre ...
    ASSERT_NE(fill.library.VratZnackuDleKodu(1001), nullptr);
    // ... drawn by a layer with a reference scale of its own: 2 pixels.
    {
        LayerDrawScope scope(fill.device.get(), fill.device->Projection()->VirtualScale() / 2, 0);
        fill.area(pixelArea(*fill.device, {{10, 5}, {110, 5}, {110, 15}, {10, 15}}));
    }
    fill.area(pixelArea(*fill.device, {{10, 25}, {110, 25}, {110, 35}, {10, 35}}));
    const QImage p = fill.picture();
    EXPECT_EQ(strip(p, 10, 10, 29, false), QStringLiteral("#....#....#....#....")) << "1 px lines every 5";
    EXPECT_EQ(strip(p, 30, 10, 29, false), QStringLiteral("#........##........#")) << "2 px lines every 10";
}

TEST(HatchFill, AnAreaWithAHoleAtTwoScales)
{
    const QString srafy = QStringLiteral(
        "[PLOSNAZNACKA]\nKOD = 1001\nNAZEV = Dvě vrstvy\nPODKLAD = 14\n"
        "[VRSTVASRAF]\nUHEL = 45\n[SRAFA]\nSIRKA = 0.3\nVZDALENOST = 1.5\nBARVA = 2\n[END]\n[END]\n"
        "[VRSTVASRAF]\nUHEL = 0\n[SRAFA]\nSIRKA = 0.3\nVZDALENOST = 2\nBARVA = 11\nDELKAVZORU = 1\nD1 = 0.5\nD2 = 0.5\n[END]\n[END]\n"
        "[END]\n");
    for (const auto &[scale, name] : {std::pair{3.0, "hatch_hole_scale_a"}, std::pair{6.0, "hatch_hole_scale_b"}}) {
        Fill fill(srafy, 120, 100, scale);
        fill.area(pixelArea(*fill.device, {{10, 10}, {110, 20}, {100, 90}, {15, 80}},
                            {{{40, 35}, {75, 40}, {60, 65}}}));
        EXPECT_TRUE(matchesGolden(fill.picture(), QLatin1String(name), 10)) << name;
    }
}

TEST(HatchFill, MillimetresToWholePixels)
{
    ServiceFolder folder;
    auto device = makeAreaDevice(10, 10, 4);
    EXPECT_EQ(MillimetresToPixels(device.get(), 0.5, true), 2);
    EXPECT_EQ(MillimetresToPixels(device.get(), 0.01, false), 1) << "a positive size is at least a pixel";
    EXPECT_EQ(MillimetresToPixels(device.get(), 0, true), 0);
    EXPECT_EQ(MillimetresToPixels(device.get(), -3, true), 0);
    EXPECT_EQ(MillimetresToPixels(device.get(), 1e300, true), 536870911);
    EXPECT_EQ(MillimetresToPixels(device.get(), std::numeric_limits<double>::infinity(), true), 0);
}

namespace {

// A device without picture (as a printer's): records the runs it is given
// as pen moves and lines, in page pixels.
class RunRecorder : public TDevice {
public:
    QSet<QPair<int, int>> pixels;
    QPoint at;
    void MoveToDevice(int x, int y) override { at = {x, y}; }
    void LineToDevice(int x, int y) override
    {
        EXPECT_TRUE(at.x() == x || at.y() == y) << "runs are rows or columns";
        for (int yy = std::min(at.y(), y); yy <= std::max(at.y(), y); ++yy)
            for (int xx = std::min(at.x(), x); xx <= std::max(at.x(), x); ++xx)
                pixels.insert({xx, yy});
        at = {x, y};
    }
};

} // namespace

TEST(HatchFill, ADeviceWithoutPictureGetsTheSameRunsAsPenLines)
{
    const char *layers[] = {"90", "0", "45", "135"};
    for (const char *uhel : layers) {
        SCOPED_TRACE(uhel);
        Fill fill(oneLine(QLatin1String(uhel), QStringLiteral("SIRKA = 0.5\nVZDALENOST = 1.5\nBARVA = 13\nDELKAVZORU = 1\nD1 = 0.5")),
                  70, 50, 4);
        const auto ring = {QPoint{5, 5}, QPoint{65, 8}, QPoint{60, 45}, QPoint{8, 40}};
        fill.area(pixelArea(*fill.device, ring, {{{20, 15}, {40, 15}, {30, 30}}}));
        const QImage p = fill.picture();

        RunRecorder recorder;
        recorder.Page()->SetRect(0, 0, 70, 50);
        recorder.Page()->SetClipRegion({0, 0, 70, 50});
        recorder.Page()->SetResolution(96 / 0.0254, 96 / 0.0254);
        recorder.Projection()->ChangeProjection({35, 25}, recorder.Page(), 3779.527559055);
        setPixelsPerMm(recorder, 4);
        TPlosnaZnacka *z = fill.library.VratZnackuDleKodu(1001);
        std::unique_ptr<TAreaElement> area(pixelArea(recorder, ring, {{{20, 15}, {40, 15}, {30, 30}}}));
        PagePoints rings;
        std::vector<int> lengths;
        for (const QPoint &q : ring)
            rings.push_back(q);
        rings.insert(rings.end(), {{20, 15}, {40, 15}, {30, 30}});
        lengths = {4, 3};
        const TDoubleRect box = area->GetRect()->DoubleRect();
        VyplnPlochu(*z, &recorder, rings, lengths, box.MinX, box.MaxY);
        int same = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 70; ++x)
                same += !isWhite(p, x, y) == recorder.pixels.contains({x, y});
        EXPECT_EQ(same, 70 * 50);
        EXPECT_GT(recorder.pixels.size(), 100);
    }
}

// A picture clipped to a part of it (the place of one area redrawn): the
// lines written straight into the picture stop at the clip, at every
// angle, and within it are the lines of the whole fill.
TEST(HatchFill, LinesStayWithinTheCanvasClip)
{
    const QRect clip(30, 20, 25, 30);
    for (const char *uhel : {"0", "90", "45", "135"}) {
        SCOPED_TRACE(uhel);
        const QString keys = QStringLiteral("SIRKA = 0.5\nVZDALENOST = 1.5\nBARVA = 13");
        const auto ring = {QPoint{5, 5}, QPoint{95, 5}, QPoint{95, 75}, QPoint{5, 75}};
        Fill whole(oneLine(QLatin1String(uhel), keys), 100, 80, 4);
        whole.area(pixelArea(*whole.device, ring));
        Fill clipped(oneLine(QLatin1String(uhel), keys), 100, 80, 4);
        clipped.device->Canvas()->SetClipRect(clip);
        clipped.area(pixelArea(*clipped.device, ring));
        const QImage all = whole.picture(), part = clipped.picture();
        int inside = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                if (!clip.contains(x, y)) {
                    ASSERT_TRUE(isWhite(part, x, y)) << "outside the clip at " << x << "," << y;
                    continue;
                }
                ASSERT_EQ(part.pixel(x, y), all.pixel(x, y)) << x << "," << y;
                inside += !isWhite(part, x, y);
            }
        EXPECT_GT(inside, 50) << "the lines within the clip";
    }
}

// A space far beyond any page (sizes stop at 2^29 − 1 pixels) leaves at most
// one line of the pattern in a small area, at every angle, also with a
// shift of the dash phase as large; a size written with an exponent is
// read whole (1e15, not the 1 before the "e").
TEST(HatchFill, AHugeSpaceLeavesAtMostOneLine)
{
    struct Case {
        const char *uhel;
        const char *keys;
    };
    const Case cases[] = {
        {"0", "SIRKA = 0.25\nVZDALENOST = 1e15\nBARVA = 13"},
        {"90", "SIRKA = 0.25\nVZDALENOST = 1e15\nBARVA = 13"},
        {"45", "SIRKA = 0.25\nVZDALENOST = 1e15\nBARVA = 13"},
        {"135", "SIRKA = 0.25\nVZDALENOST = 1e15\nBARVA = 13"},
        {"0", "SIRKA = 0.25\nVZDALENOST = 1e300\nBARVA = 13"},
        {"0", "SIRKA = 0.25\nVZDALENOST = 1000000000000000\nBARVA = 13"},
        {"45", "SIRKA = 0.25\nVZDALENOST = 1.5E+15\nBARVA = 13"},
        {"0", "SIRKA = 0.25\nVZDALENOST = 1e15\nD1 = 1e15\nDELKAVZORU = 1e15\nD2 = 1e15\nDX = 1e15\nBARVA = 13"},
        {"90", "SIRKA = 0.25\nVZDALENOST = 1e15\nD1 = 1e15\nDELKAVZORU = 1\nD2 = 1e15\nDX = 1e15\nBARVA = 13"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.uhel) + ": " + c.keys);
        Fill fill(oneLine(QString::fromLatin1(c.uhel), QString::fromLatin1(c.keys)), 120, 120, 4);
        fill.area(pixelArea(*fill.device, {{10, 10}, {110, 10}, {110, 110}, {10, 110}}));
        const QImage p = fill.picture();
        int drawn = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                drawn += !isWhite(p, x, y);
        // One line of a pixel (two across a diagonal) through 100 pixels.
        EXPECT_LE(drawn, 2 * 142) << "more than one line";
    }
}
