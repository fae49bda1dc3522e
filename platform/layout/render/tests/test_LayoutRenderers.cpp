// The renderers of page layouts and of the map's furniture: crosses and
// grid lines on multiples of their spacing (an unsuitable spacing one
// protocol line per element and drawing), the XOR highlight that a second
// drawing removes, views drawn through their own projection and clipped to
// their visible part with the device given back as it was, texts, sheet
// frames, pictures and selection handles.

#include "platform/display/tests/DisplayTestSupport.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/layout/render/LayoutRenderRegistration.h"
#include "platform/layout/render/t_BaseMapInterpret.h"
#include "platform/layout/render/t_CadastralSheetInterpret.h"
#include "platform/layout/render/t_GridInterprets.h"
#include "platform/layout/render/t_LayoutInterprets.h"
#include "platform/layout/render/t_SelectedGeometryInterpret.h"
#include "platform/layout/sheets/e_BaseMapSheets.h"
#include "platform/layout/sheets/e_CadastralSheets.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"
#include "platform/layout/views/e_PictureFiles.h"
#include "platform/layout/views/e_View.h"

#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Fills the areas it is given in one colour; fails on request.
class FillsAreas : public TInterpret {
public:
    explicit FillsAreas(QColor colour) : m_colour(colour) {}
    bool fail = false;
    void DoIt() override
    {
        if (fail)
            throw std::runtime_error("porucha vnitřního kreslení");
        auto *area = dynamic_cast<TAreaElement *>(Input());
        if (!area || !Device())
            return;
        Device()->SetBrush(QBrush(area->GetName() == QLatin1String("modra") ? QColor(Qt::blue) : m_colour));
        Device()->SetPen(QPen(Qt::NoPen));
        Device()->PolyPolygon(area);
    }
    bool CanUniGoInside(TElement *) override { return true; }

private:
    QColor m_colour;
};

TAreaElement *square(const char *name, double minX, double minY, double maxX, double maxY)
{
    auto *area = makeArea({{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}});
    area->SetName(QLatin1String(name));
    return area;
}

TRectangle *box(double minX, double minY, double maxX, double maxY)
{
    return new TRectangle(TDoubleRect{minX, minY, maxX, maxY});
}

class LayoutRenderers : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        static bool registered = false;
        if (!registered)
            InitLayoutRenderModule();
        registered = true;
    }
    // A white picture where one model unit is one pixel, the model's
    // rectangle (0, 0) .. (width, height).
    static std::unique_ptr<TBitmapDevice> device(int width, int height)
    {
        auto d = makeBitmapDevice(width, height, {width / 2.0, height / 2.0}, 1);
        d->Page()->SetResolution(1, 1);
        d->Projection()->ChangeProjection({width / 2.0, height / 2.0}, d->Page(), 1);
        d->Clear();
        return d;
    }
    static QImage picture(TBitmapDevice &d)
    {
        d.Canvas()->Finish();
        return d.Bitmap()->convertToFormat(QImage::Format_RGB32);
    }
    static QRgb at(TBitmapDevice &d, int x, int y) { return picture(d).pixel(x, y) & 0xFFFFFF; }
    static int inkedPixels(TBitmapDevice &d)
    {
        const QImage p = picture(d);
        int n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                n += (p.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return n;
    }
    // The renderer lets go of the device afterwards, which the test owns.
    static void draw(TInterpret &renderer, TDevice *device, TElement *element, int times = 1)
    {
        renderer.Reset(device);
        renderer.SetInput(element);
        for (int i = 0; i < times; ++i)
            renderer.DoIt();
        renderer.Close();
    }
};

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kBlue = 0x0000FF;

// ---------------------------------------------------------------- crosses

TEST_F(LayoutRenderers, CrossesStandOnMultiplesOfTheSpacing)
{
    auto d = device(120, 80);
    TCross cross;
    cross.SetName(QStringLiteral("krizky"));
    cross.SetStep(30);
    cross.SetSize(10);
    cross.SetColor(255);
    TInterpretKrizku renderer;
    draw(renderer, d.get(), &cross);
    // Model (30, 30) is the pixel (30, 50); the arms reach 5 units.
    EXPECT_EQ(at(*d, 30, 50), kRed);
    EXPECT_EQ(at(*d, 34, 50), kRed);
    EXPECT_EQ(at(*d, 30, 46), kRed);
    EXPECT_EQ(at(*d, 37, 50), kWhite);
    EXPECT_EQ(at(*d, 45, 35), kWhite);
    EXPECT_EQ(at(*d, 90, 20), kRed);
    EXPECT_TRUE(matchesGolden(picture(*d), QStringLiteral("crosses"), 0));
}

TEST_F(LayoutRenderers, GridLinesRunAcrossTheWholeView)
{
    auto d = device(120, 80);
    TLines lines;
    lines.SetWidth(40);
    lines.SetHeight(25);
    lines.SetColor(16711680); // blue
    lines.SetPenWidth(1);
    TLinesInterpret renderer;
    draw(renderer, d.get(), &lines);
    EXPECT_EQ(at(*d, 40, 3), kBlue);   // x = 40 from top to bottom
    EXPECT_EQ(at(*d, 40, 77), kBlue);
    EXPECT_EQ(at(*d, 3, 80 - 25), kBlue); // y = 25 from left to right
    EXPECT_EQ(at(*d, 117, 80 - 50), kBlue);
    EXPECT_EQ(at(*d, 20, 80 - 10), kWhite);
}

TEST_F(LayoutRenderers, UnsuitableSpacingIsOneProtocolLinePerElementAndDrawing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *what;
        double width, height;
        bool drawn;
    };
    // The view is 125 units wide and 80 high.
    const std::vector<Case> cases{
        {"regular spacing", 30, 30, true},
        {"exactly 1000 spacings across", 0.125, 40, true},
        {"more than 1000 spacings across", 0.124, 40, false},
        {"more than 1000 spacings up", 40, 0.0799, false},
        {"no width", 0, 30, false},
        {"negative height", 30, -1, false},
        {"spacing that is no number", nan, 30, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (bool grid : {false, true}) {
            SCOPED_TRACE(grid ? "grid lines" : "crosses");
            auto d = device(125, 80);
            std::unique_ptr<TElement> element;
            std::unique_ptr<TInterpret> renderer;
            if (grid) {
                auto *lines = new TLines;
                lines->SetWidth(c.width);
                lines->SetHeight(c.height);
                element.reset(lines);
                renderer = std::make_unique<TLinesInterpret>();
            } else {
                auto *cross = new TCross;
                cross->SetWidth(c.width);
                cross->SetHeight(c.height);
                cross->SetSize(4);
                element.reset(cross);
                renderer = std::make_unique<TInterpretKrizku>();
            }
            pluvo::testing::CapturedProtocol protocol;
            draw(*renderer, d.get(), element.get(), 2); // one drawing meets the element twice
            EXPECT_EQ(protocol.lines.size(), c.drawn ? 0 : 1);
            EXPECT_EQ(inkedPixels(*d) > 0, c.drawn);
            draw(*renderer, d.get(), element.get()); // the next drawing
            EXPECT_EQ(protocol.lines.size(), c.drawn ? 0 : 2);
            if (!c.drawn) {
                // A plain element answers its class name as its name.
                EXPECT_EQ(protocol.lines.value(0), QStringLiteral("Objekt %1:%1 má vzhledem k zobrazované ploše "
                                                                  "nevhodně nastavenou šířku či výšku")
                                                       .arg(grid ? QStringLiteral("TLines") : QStringLiteral("TCross")));
            }
        }
    }
}

// --------------------------------------------------------------- highlight

TEST_F(LayoutRenderers, HighlightDrawnTwiceLeavesThePictureAsItWas)
{
    auto background = [](TBitmapDevice &d) {
        d.SetBrush(QBrush(QColor(40, 160, 60)));
        d.SetPen(QPen(Qt::NoPen));
        std::unique_ptr<TAreaElement> half(square("pozadi", 0, 0, 60, 80));
        d.PolyPolygon(half.get());
    };
    auto line = [] { return makeLine({{10, 10}, {50, 60}, {110, 40}}); };
    auto areaWithHole = [] {
        TAreaElement *outer = square("plocha", 20, 10, 100, 70);
        outer->AddHole(square("dira", 40, 30, 60, 50));
        return outer;
    };
    auto point = [] {
        auto *p = new TPointElement;
        p->SetRect(box(60, 40, 60, 40));
        return p;
    };
    auto text = [] {
        auto *t = new TTextElement;
        t->SetRect(box(30, 20, 90, 35));
        return t;
    };
    auto object = [&line] {
        auto *o = new TGeometryElement;
        o->SetGeometry(line());
        return o;
    };
    auto multi = [] {
        auto *m = new TMultiAreaElement;
        m->AddElement(square("a", 5, 5, 30, 30));
        m->AddElement(square("b", 70, 45, 110, 75));
        return m;
    };
    struct Case {
        const char *what;
        std::function<TElement *()> make;
    };
    const std::vector<Case> cases{
        {"polyline", line},       {"area with a hole", areaWithHole}, {"point", point},
        {"text", text},           {"map object's line", object},      {"multi-area", multi},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = device(120, 80);
        background(*d);
        const QImage before = picture(*d);
        std::unique_ptr<TElement> element(c.make());
        TSelectedGeometryInterpret renderer;
        ASSERT_TRUE(renderer.IsItsClass(element.get()));
        draw(renderer, d.get(), element.get());
        EXPECT_NE(picture(*d), before);
        draw(renderer, d.get(), element.get());
        EXPECT_EQ(picture(*d), before);
    }
    // How the highlight looks: a line with its vertex markers and a hatched
    // area over a two-coloured background.
    auto d = device(120, 80);
    background(*d);
    TSelectedGeometryInterpret renderer;
    std::unique_ptr<TElement> l(line()), a(areaWithHole());
    draw(renderer, d.get(), l.get());
    draw(renderer, d.get(), a.get());
    EXPECT_EQ(renderer.Color(), 12632256); // 0 became silver
    EXPECT_TRUE(matchesGolden(picture(*d), QStringLiteral("xor_highlight"), 0));
}

// ------------------------------------------------------------------- views

class ViewRendering : public LayoutRenderers {
protected:
    void SetUp() override
    {
        LayoutRenderers::SetUp();
        // A layout unit is a pixel: the page's scale is 1.
        d = device(100, 80);
        layout = std::make_unique<TDesktop>();
        layout->SetRect(box(0, 0, 100, 80));
        // Partly beyond the right edge of the page: layout x 60 .. 140.
        v = new TView;
        v->SetName(QStringLiteral("HLAVNI"));
        v->SetRect(box(60, 20, 140, 60));
        v->Projection()->SetView(v);
        v->SetScale(2);
        v->SetModelCenterX(1000);
        v->SetModelCenterY(1000);
        layout->AddElement(v);
        auto *model = new TRectEntity;
        model->AddElement(square("plocha", 900, 950, 1100, 1050));
        // At layout (80, 40), the pixel (80, 40): inside the visible part,
        // away from its centre.
        model->AddElement(square("modra", 956, 996, 964, 1004));
        v->SetModel(model);
        fill = new FillsAreas(Qt::red);
        auto *script = new TInterpretScript;
        script->CreateAndAddClass(&TAreaElement::staticClass(), fill);
        renderer.SetInterpretScript(script);
    }
    struct DeviceState {
        TDoubleCoord centre;
        double scale, angle, virtualScale;
        TPageRect clip;
        bool clipping, centreToClip;
        bool operator==(const DeviceState &) const = default;
    };
    DeviceState state() const
    {
        TPageProjection *p = d->Projection();
        return {p->CenterPoint(),     p->Scale(),
                p->Angle(),           p->VirtualScaleValue(),
                d->Page()->ClipRegion(), d->Page()->Clipping(),
                d->Page()->CenterToClipRegion()};
    }
    // The renderer first: the device, gone before it, leaves its children.
    TViewInterpret renderer;
    std::unique_ptr<TBitmapDevice> d;
    std::unique_ptr<TDesktop> layout;
    TView *v = nullptr;
    FillsAreas *fill = nullptr;
};

TEST_F(ViewRendering, ViewPartlyOutsideDrawsOnlyItsVisiblePartAndGivesTheDeviceBack)
{
    const DeviceState before = state();
    draw(renderer, d.get(), v);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(at(*d, 70, 30), kRed);  // inside the view
    EXPECT_EQ(at(*d, 99, 59), kRed);  // its last visible pixel
    EXPECT_EQ(at(*d, 55, 40), kWhite); // left of it
    EXPECT_EQ(at(*d, 70, 15), kWhite); // above it
    EXPECT_EQ(at(*d, 70, 65), kWhite); // below it
    EXPECT_EQ(at(*d, 80, 40), kBlue);  // model (960, 1000) where the view puts it
    EXPECT_EQ(at(*d, 75, 40), kRed);
    EXPECT_TRUE(matchesGolden(picture(*d), QStringLiteral("view_clipped"), 0));
    // Drawing again neither moves the view nor changes the picture.
    const QImage first = picture(*d);
    draw(renderer, d.get(), v);
    EXPECT_EQ(picture(*d), first);
    EXPECT_DOUBLE_EQ(v->ModelCenterX(), 1000);
}

TEST_F(ViewRendering, FailingDrawingInsideStillGivesTheDeviceBack)
{
    fill->fail = true;
    const DeviceState before = state();
    pluvo::testing::CapturedProtocol protocol;
    draw(renderer, d.get(), v);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(protocol.lines.size(), 1);
    EXPECT_TRUE(protocol.lines.value(0).contains(QStringLiteral("porucha vnitřního kreslení")));
    // The device draws unclipped again afterwards.
    d->SetBrush(QBrush(Qt::blue));
    std::unique_ptr<TAreaElement> corner(square("roh", 0, 0, 10, 10));
    d->PolyPolygon(corner.get());
    EXPECT_EQ(at(*d, 5, 75), kBlue);
}

TEST_F(ViewRendering, ViewOutsideThePageDrawsNothing)
{
    v->SetRect(box(200, 20, 260, 60));
    v->Projection()->SetView(v);
    draw(renderer, d.get(), v);
    EXPECT_EQ(inkedPixels(*d), 0);
}

TEST_F(ViewRendering, ControlledViewFollowsItsControllerAndNeitherMoves)
{
    // A second view left of the first, following it 40 model units west.
    auto *follower = new TView;
    follower->SetName(QStringLiteral("VEDLEJSI"));
    follower->SetRect(box(0, 20, 50, 60));
    follower->Projection()->SetView(follower);
    follower->SetScale(2);
    follower->SetControlViewName(QStringLiteral("hlavni"));
    follower->SetModelDeltaX(-40);
    follower->SetModel(v->Model());
    layout->AddElement(follower);
    for (int i = 0; i < 2; ++i) {
        draw(renderer, d.get(), follower);
        EXPECT_DOUBLE_EQ(follower->Projection()->Center_X(), 960);
        EXPECT_DOUBLE_EQ(v->Projection()->Center_X(), 1000);
    }
    // Its centre (layout 25, 40) shows model (960, 1000): the blue square.
    EXPECT_EQ(at(*d, 25, 40), kBlue);
    EXPECT_EQ(at(*d, 15, 40), kRed);
}

TEST_F(ViewRendering, RotatedViewTurnsItsMapAboutTheRotationCentre)
{
    // A bar 40 long east-west and 4 wide: turned by a right angle (in
    // radians, as the projection keeps it) it stands north-south.
    auto *model = new TRectEntity;
    model->AddElement(square("modra", 980, 998, 1020, 1002));
    v->SetModel(model);
    v->SetRect(box(10, 10, 90, 70));
    v->Projection()->SetView(v);
    v->SetScale(1);
    v->SetAngle(M_PI / 2);
    EXPECT_DOUBLE_EQ(v->RotateCenterX(), 1000);
    draw(renderer, d.get(), v);
    // The view's centre is the page's centre (50, 40).
    EXPECT_EQ(at(*d, 50, 40), kBlue);
    EXPECT_EQ(at(*d, 50, 25), kBlue);
    EXPECT_EQ(at(*d, 65, 40), kWhite);
    EXPECT_EQ(state().angle, 0);
}

// -------------------------------------------------------------- the layout

TEST_F(ViewRendering, LayoutDrawsItsFrameThenOffersEachElementToItsChain)
{
    layout->SetBrushColor(0xC0FFFF); // light yellow
    layout->SetBrushStyle(TBrushStyle::bsSolid);
    layout->SetPenColor(0);
    auto *frame = new TDrawRectangle;
    frame->SetRect(box(5, 5, 40, 15));
    frame->SetPenColor(255);
    frame->SetBrushColor(255);
    layout->AddElement(frame);
    auto *text = new TText;
    text->SetRect(box(5, 70, 40, 78));
    text->SetText(QStringLiteral("Legenda"));
    layout->AddElement(text);
    TDesktopInterpret desktop;
    ASSERT_TRUE(desktop.IsItsClass(layout.get()));
    auto *views = dynamic_cast<TViewInterpret *>(desktop.SubInterprets().at(2));
    ASSERT_TRUE(views);
    views->SetInterpretScript(renderer.InterpretScript()); // the red fill
    draw(desktop, d.get(), layout.get());
    EXPECT_EQ(at(*d, 30, 50), 0xFFFFC0u); // the layout's own brush
    EXPECT_EQ(at(*d, 20, 70), kRed);      // the frame
    EXPECT_EQ(at(*d, 80, 40), kBlue);     // the view's map
    int textPixels = 0;
    for (int x = 5; x < 40; ++x)
        for (int y = 2; y < 10; ++y)
            textPixels += at(*d, x, y) != 0xFFFFC0u;
    EXPECT_GT(textPixels, 5);
}

// ------------------------------------------------------------------- texts

TEST_F(LayoutRenderers, PlainTextTooSmallOnThePageIsLeftOut)
{
    struct Case {
        const char *what;
        double height; // below 0: no rectangle
        bool drawn;
    };
    const std::vector<Case> cases{
        {"height of one pixel", 1.2, false},
        {"no rectangle, no place", -1, false},
        {"height of two pixels", 2, true},
        {"height of 20 pixels", 20, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = device(120, 80);
        TText text;
        if (c.height >= 0)
            text.SetRect(box(10, 10, 100, 10 + c.height));
        text.SetText(QStringLiteral("Žluťoučký"));
        text.SetColor(255);
        TTextInterpret renderer;
        draw(renderer, d.get(), &text);
        EXPECT_EQ(inkedPixels(*d) > 0, c.drawn);
    }
}

// -------------------------------------------------------------- sheets

TEST_F(LayoutRenderers, SheetFramesTakeTheColourOfTheirCoarsestClass)
{
    struct Case {
        const char *what;
        std::function<TSMO_2 *()> make;
        QRgb colour;
    };
    const std::vector<Case> cases{
        {"1:50000, also a 1:10000 and a 1:5000 sheet", [] { return new TSMO_50; }, 0x000000},
        {"1:25000, also a 1:5000 sheet", [] { return new TSMO_25; }, 0x0000FF},
        {"1:10000", [] { return new TSMO_10; }, 0xFF0000},
        {"1:5000", [] { return new TSMO_5; }, 0x008000},
        {"1:2000", [] { return new TSMO_2; }, 0x800000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = device(120, 80);
        std::unique_ptr<TSMO_2> sheet(c.make());
        sheet->SetRect(box(10, 10, 110, 70));
        TSMO_Interpret renderer;
        draw(renderer, d.get(), sheet.get());
        EXPECT_EQ(at(*d, 10, 40), c.colour); // the left edge
        EXPECT_EQ(at(*d, 60, 40), kWhite);   // a clear brush
    }
}

// ---------------------------------------------------------------- pictures

TEST_F(LayoutRenderers, PictureIsStretchedIntoItsRectangleAndAMissingOneIsNamed)
{
    QTemporaryDir dir;
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = dir.filePath(QStringLiteral("obrazek.png"));
    ASSERT_TRUE(red.save(file));
    auto d = device(120, 80);
    TBMPFileInterpret renderer;
    TGraphicFileElement picture;
    picture.SetRect(box(10, 10, 50, 40));
    picture.SetFileName(file);
    EXPECT_TRUE(renderer.IsItsClass(&picture));
    draw(renderer, d.get(), &picture);
    EXPECT_EQ(at(*d, 30, 55), kRed);
    EXPECT_EQ(at(*d, 55, 55), kWhite);

    pluvo::testing::CapturedProtocol protocol;
    picture.SetFileName(dir.filePath(QStringLiteral("chybi.png")));
    draw(renderer, d.get(), &picture);
    EXPECT_EQ(protocol.lines, QStringList{QStringLiteral("Soubor nenalezen: ") + picture.FileName()});
}

TEST_F(LayoutRenderers, SelectionHandlesMarkCornersAndMiddles)
{
    auto d = device(120, 80);
    TSelectedElement mark;
    mark.SetRect(box(20, 20, 100, 60));
    TSelectedElementInterpret renderer;
    draw(renderer, d.get(), &mark);
    for (QPoint p : {QPoint(20, 20), QPoint(100, 60), QPoint(60, 20), QPoint(20, 40), QPoint(100, 40)}) {
        SCOPED_TRACE(p.x() * 1000 + p.y());
        EXPECT_EQ(at(*d, p.x(), p.y()), 0u);
    }
    EXPECT_EQ(at(*d, 40, 40), kWhite);
}

// ---------------------------------------------------------- cadastral grids

TEST_F(LayoutRenderers, CadastralGridWithItsCurrentSheetAndSections)
{
    // Two sheets side by side, 40 x 50 pixels each; the western one is the
    // current sheet.
    TMaps_SK grid;
    for (auto [column, left] : {std::pair{1, 20.0}, {2, 60.0}}) {
        auto *sheet = new TMap_SK;
        sheet->SetName(QStringLiteral("VS-%1-4").arg(column == 1 ? "I" : "II"));
        sheet->X1 = left, sheet->Y1 = 65, sheet->X2 = left + 40, sheet->Y2 = 65;
        sheet->X3 = left + 40, sheet->Y3 = 15, sheet->X4 = left, sheet->Y4 = 15;
        grid.SetNextMap(sheet);
    }
    grid.SortGrid();
    grid.UpdateAllSheets();
    ASSERT_TRUE(grid.GetMapByName(QStringLiteral("VS-I-4")));
    TInterpretMap_SK renderer;
    EXPECT_TRUE(renderer.IsItsClass(&grid));
    renderer.ShowSections = true;
    renderer.Color = 0xFF0000;         // blue outlines
    renderer.SectionsColor = 0x008000; // green section lines
    auto d = device(120, 80);
    draw(renderer, d.get(), &grid);
    // Model y runs up, pixels down: model (x, y) is pixel (x, 80 - y).
    EXPECT_EQ(at(*d, 35, 40), kRed);      // inside the current sheet, off its section lines
    EXPECT_EQ(at(*d, 85, 30), kWhite);    // inside the other sheet
    EXPECT_EQ(at(*d, 100, 40), kBlue);    // the shared and the eastern edges
    EXPECT_EQ(at(*d, 70, 25), 0x008000u); // the first section column line of the eastern sheet
    EXPECT_EQ(at(*d, 10, 40), kWhite);    // outside the grid
    // Without a current sheet, or with NoSelect, nothing is filled.
    renderer.NoSelect = true;
    auto plain = device(120, 80);
    draw(renderer, plain.get(), &grid);
    EXPECT_EQ(at(*plain, 35, 40), kWhite);
}

TEST_F(LayoutRenderers, BaseMapGridByTheDisplayScale)
{
    // The view centred on the middle of 1:200000 sheet 24, where its
    // 1:100000 quarters meet.
    TMapsZM zm;
    zm.SetMap200(24);
    const double cx = zm.ZMCenterX(), cy = zm.ZMCenterY();
    zm.SetScale(100000);
    zm.Color = 0xFF0000; // blue
    TInterpretZM renderer;
    EXPECT_TRUE(renderer.IsItsClass(&zm));
    struct Case {
        double display;
        bool quartersDrawn;
        bool anything;
    } cases[] = {{9000000, false, false}, {5000000, false, true}, {3000000, true, true}};
    for (const Case &c : cases) {
        auto d = makeBitmapDevice(120, 80, {cx, cy}, c.display);
        d->Clear();
        draw(renderer, d.get(), &zm);
        EXPECT_EQ(inkedPixels(*d) > 0, c.anything) << c.display;
        EXPECT_EQ(at(*d, 60, 40) == kBlue, c.quartersDrawn) << c.display;
    }
    // The drawing leaves the last sheet tried selected.
    EXPECT_EQ(zm.Map200(), 35);
    EXPECT_EQ(zm.Map100(), 0);
}

} // namespace
