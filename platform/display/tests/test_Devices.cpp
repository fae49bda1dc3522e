// Output devices drawing on pictures: polygons with holes, clipped and
// rotated, the alternate fill rule, texts (compared with golden pictures),
// open clipping of lines, the buffers' edge cases, commands and the
// forwarding device.

#include "DisplayTestSupport.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/display/PageClipping.h"
#include "platform/port/ui/ScriptedHost.h"

#include <cmath>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A page of 1 m per pixel: 100 × 80 pixels showing model x 0 … 100 and
// y 0 … 80 (pixel = (x, 80 - y)).
std::unique_ptr<TBitmapDevice> unitDevice(int w = 100, int h = 80)
{
    auto device = makeBitmapDevice(w, h, {w / 2.0, h / 2.0}, 1);
    device->Page()->SetResolution(1, 1);
    device->Projection()->ChangeProjection({w / 2.0, h / 2.0}, device->Page(), 1);
    device->Clear();
    return device;
}

bool isWhite(const QImage &img, int x, int y)
{
    return img.pixel(x, y) == qRgb(255, 255, 255);
}

int nonWhiteCount(const QImage &img, QRect r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += !isWhite(img, x, y);
    return n;
}

QImage pictureOf(TBitmapDevice &device)
{
    device.Close();
    return *device.Bitmap();
}

void setColours(TDevice &device, QColor pen, QColor brush)
{
    device.GetPen()->setColor(pen);
    device.GetBrush()->setColor(brush);
    device.GetBrush()->setStyle(Qt::SolidPattern);
}

} // namespace

class Devices : public DisplayTest {};

TEST_F(Devices, PolygonWithHoleClippedAndRotated)
{
    auto device = makeBitmapDevice(160, 120, {15, 15}, 1000);
    device->Page()->SetClipRegion({10, 10, 150, 110});
    device->Page()->SetClipping(true);
    device->Projection()->SetAngle(M_PI / 6);
    device->Clear();
    // A square of 30 m (113 px) with a square hole, turned by 30° about the
    // view's centre so that its corners leave the clip rectangle, and a
    // second area partly beyond the view's lower right corner.
    std::unique_ptr<TAreaElement> area(makeArea({{0, 0}, {0, 30}, {30, 30}, {30, 0}}));
    area->AddHole(makeArea({{10, 10}, {10, 20}, {20, 20}, {20, 10}}));
    std::unique_ptr<TAreaElement> far(makeArea({{33, 7}, {33, 17}, {43, 17}, {43, 7}}));
    setColours(*device, Qt::black, QColor(0, 128, 0));
    device->PolyPolygon(area.get());
    setColours(*device, Qt::blue, QColor(255, 200, 0));
    device->PolyPolygon(far.get());
    const QImage picture = pictureOf(*device);
    // Nothing outside the clip region.
    EXPECT_EQ(nonWhiteCount(picture, {0, 0, 160, 10}), 0);
    EXPECT_EQ(nonWhiteCount(picture, {0, 0, 10, 120}), 0);
    EXPECT_EQ(nonWhiteCount(picture, {151, 0, 9, 120}), 0);
    EXPECT_TRUE(matchesGolden(picture, QStringLiteral("polygon_hole_rotated"), 12));
}

TEST_F(Devices, AlternateRuleLeavesTheStarsMiddleEmpty)
{
    auto device = unitDevice();
    // A pentagram: its middle is covered twice and stays unfilled.
    std::unique_ptr<TAreaElement> star(new TAreaElement);
    for (int i = 0; i < 5; ++i) {
        const double a = M_PI / 2 + i * 4 * M_PI / 5;
        star->AddXY(50 + 35 * std::cos(a), 40 + 35 * std::sin(a));
    }
    setColours(*device, Qt::black, Qt::red);
    device->Polygon(star.get());
    const QImage picture = pictureOf(*device);
    EXPECT_TRUE(isWhite(picture, 50, 40));
    EXPECT_EQ(picture.pixel(50, 14), qRgb(255, 0, 0)); // an arm
    EXPECT_TRUE(matchesGolden(picture, QStringLiteral("alternate_fill"), 8));
}

TEST_F(Devices, TextsAtPointsAndTurned)
{
    auto device = makeBitmapDevice(160, 80, {80, 40}, 1);
    device->Page()->SetResolution(1, 1);
    device->Projection()->ChangeProjection({80, 40}, device->Page(), 1);
    device->Clear();
    QFont *font = device->GetFont();
    ASSERT_TRUE(font);
    font->setFamily(QStringLiteral("DejaVu Sans"));
    font->setPixelSize(14);
    device->SetTextColor(0x0000C0); // dark red
    device->TextOut(QStringLiteral("Porost 1A"), 5, 75);
    device->SetTextOrientation(90);
    device->TextOutDevice(120, 75, QStringLiteral("Buk"));
    const QImage picture = pictureOf(*device);
    EXPECT_EQ(nonWhiteCount(picture, {0, 0, 4, 80}), 0); // the text starts at its point
    EXPECT_GT(nonWhiteCount(picture, {5, 5, 80, 16}), 20);
    EXPECT_GT(nonWhiteCount(picture, {119, 40, 18, 36}), 10); // upwards from its point
    EXPECT_EQ(device->TextModelWidth(QStringLiteral("Buk")), device->TextWidth(QStringLiteral("Buk")));
    EXPECT_TRUE(matchesGolden(picture, QStringLiteral("texts"), 60));
}

TEST_F(Devices, ClippedLineGainsNoEdgesAlongTheBorder)
{
    auto device = unitDevice();
    device->Page()->SetClipRegion({10, 10, 90, 70});
    device->Page()->SetClipping(true);
    // A line leaving the view on the right and coming back lower down.
    std::unique_ptr<TPolyLineElement> line(makeLine({{50, 50}, {150, 50}, {150, 20}, {50, 20}}));
    setColours(*device, Qt::black, Qt::white);
    device->Polyline(line.get());
    const QImage picture = pictureOf(*device);
    // The two visible pieces, and nothing along the right clip edge
    // between them.
    EXPECT_FALSE(isWhite(picture, 60, 30));
    EXPECT_FALSE(isWhite(picture, 60, 60));
    EXPECT_EQ(nonWhiteCount(picture, {85, 32, 10, 26}), 0);
    const auto pieces = ClipOpenPath({{50, 30}, {150, 30}, {150, 60}, {50, 60}}, {10, 10, 90, 70});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], (PagePoints{{50, 30}, {90, 30}}));
    EXPECT_EQ(pieces[1], (PagePoints{{90, 60}, {50, 60}}));
}

TEST_F(Devices, RingClippingPlacesCrossingsOnTheSidesAndTheBottomOneRowBelow)
{
    const TPageRect clip{0, 0, 10, 10};
    const PagePoints inside{{1, 1}, {5, 1}, {5, 5}};
    EXPECT_EQ(ClipRing(inside, clip), inside); // drawn from the unclipped points
    const PagePoints cut = ClipRing({{2, 2}, {8, 2}, {8, 20}, {2, 20}}, clip);
    EXPECT_EQ(cut, (PagePoints{{2, 11}, {2, 2}, {8, 2}, {8, 11}, {2, 11}}));
    EXPECT_TRUE(ClipRing({{20, 20}, {30, 20}, {30, 30}}, clip).empty());
    EXPECT_EQ(ClipRing({{-10, 0}, {10, 0}, {10, 10}}, clip), (PagePoints{{0, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 5}}));
}

TEST_F(Devices, DegenerateShapesAndZeroLengthLinesDrawNothing)
{
    auto device = unitDevice();
    setColours(*device, Qt::black, Qt::black);
    // Three vertices within one pixel, and a line of one distinct point.
    std::unique_ptr<TAreaElement> tiny(makeArea({{20.1, 20.1}, {20.2, 20.1}, {20.1, 20.2}}));
    std::unique_ptr<TPolyLineElement> dot(makeLine({{30, 30}, {30.1, 30.1}}));
    device->Polygon(tiny.get());
    device->Polyline(dot.get());
    device->MoveTo(60, 60);
    device->LineTo(60.2, 60.2);
    EXPECT_EQ(device->CurrentPoint(), QPoint(60, 20));
    EXPECT_EQ(nonWhiteCount(pictureOf(*device), {0, 0, 100, 80}), 0);
    PagePoints points;
    std::vector<int> counts;
    EXPECT_FALSE(device->PrepareForPolyPolygon(tiny.get(), points, counts));
}

TEST_F(Devices, EverythingTurnsInARotatedView)
{
    // A square of 40 px at the centre, turned by 45°: its corners stay
    // white and a point beyond its old side lies inside the diamond.
    for (int shape = 0; shape < 3; ++shape) {
        SCOPED_TRACE(shape);
        auto device = unitDevice();
        device->Projection()->SetRotateCenter_X(50);
        device->Projection()->SetRotateCenter_Y(40);
        device->Projection()->SetAngle(M_PI / 4);
        setColours(*device, Qt::black, Qt::black);
        std::unique_ptr<TPolyLineElement> outline(makeLine({{30, 20}, {70, 20}, {70, 60}, {30, 60}, {30, 20}}));
        if (shape == 0)
            device->FillRect({30, 20, 70, 60});
        else if (shape == 1)
            device->Rectangle(30, 20, 70, 60);
        else
            device->Polyline(outline.get());
        const QImage picture = pictureOf(*device);
        EXPECT_TRUE(isWhite(picture, 32, 22)) << "a corner of the unturned square";
        if (shape == 2)
            EXPECT_FALSE(isWhite(picture, 50, 40 - 28)) << "the diamond's top vertex";
        else
            EXPECT_FALSE(isWhite(picture, 50, 40 - 25)) << "inside the diamond";
    }
}

TEST_F(Devices, LargeObjectsAreDrawnNotDropped)
{
    auto device = unitDevice();
    setColours(*device, Qt::black, Qt::green);
    // 400,000 vertices: more than a buffer of 2,500,000 bytes held.
    std::unique_ptr<TAreaElement> circle(new TAreaElement);
    const int n = 400000;
    for (int i = 0; i < n; ++i)
        circle->AddXY(50 + 30 * std::cos(2 * M_PI * i / n), 40 + 30 * std::sin(2 * M_PI * i / n));
    device->Polygon(circle.get());
    EXPECT_EQ(pictureOf(*device).pixel(50, 40), qRgb(0, 255, 0));
}

TEST_F(Devices, CommandsInAnyCaseAndTheirErrorsInAMessageBox)
{
    port::ScriptedHost host;
    auto device = unitDevice();
    device->SetName(QStringLiteral("mapa"));
    setColours(*device, Qt::black, Qt::black);
    device->FillRect({0, 0, 100, 80});
    device->SetPropertyStringByName(QStringLiteral("Action"), QStringLiteral("Smaž"));
    EXPECT_FALSE(isWhite(pictureOf(*device), 5, 5));
    device->SetPropertyStringByName(QStringLiteral("Action"), QStringLiteral("cLeAr"));
    EXPECT_TRUE(isWhite(pictureOf(*device), 5, 5));

    struct Failing : TDevice {
        void Adjust() override { throw EPluvoError(QStringLiteral("nelze")); }
    } failing;
    failing.SetName(QStringLiteral("tiskárna"));
    failing.SetAction(QStringLiteral("adjust"));
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_EQ(host.messages()[0], QStringLiteral("Device \"tiskárna\"\r\nnelze"));
}

TEST_F(Devices, ForwardingDevicePassesEverythingOnOrAnswersNothing)
{
    TDevice_Device forward;
    std::unique_ptr<TPolyLineElement> line(makeLine({{10, 10}, {90, 10}}));
    EXPECT_EQ(forward.GetPen(), nullptr);
    EXPECT_EQ(forward.GetPixel(1, 1), 0u);
    EXPECT_EQ(forward.TextWidth(QStringLiteral("x")), 0);
    forward.Polyline(line.get()); // nothing, no failure

    auto device = unitDevice();
    device->SetANWCS(3);
    forward.SetDevice(device.get());
    EXPECT_EQ(forward.Page(), device->Page());
    EXPECT_EQ(forward.Projection(), device->Projection());
    EXPECT_EQ(forward.ANWCS(), 3);
    EXPECT_EQ(forward.GetPen(), device->GetPen());
    forward.GetPen()->setColor(Qt::red);
    forward.Polyline(line.get());
    EXPECT_EQ(forward.GetPixel(50, 10), 0x0000FFu);
    EXPECT_DOUBLE_EQ(forward.RealWidth(), 100);
}

TEST_F(Devices, PenWidthIsAModelLength)
{
    auto device = unitDevice();
    device->SetPenWidth(4.4);
    EXPECT_EQ(device->GetPen()->width(), 4);
    device->SetPenWidth(0.1);
    EXPECT_EQ(device->GetPen()->width(), 1);
}
