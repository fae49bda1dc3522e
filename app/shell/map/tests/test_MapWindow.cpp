// The map window on the offscreen platform: the envelope around its input,
// view changes by wheel, keys and published texts, and the redraw
// protocol (a review while a drawing runs breaks it and causes exactly one
// more drawing, also when the broken pass was the last one).

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/Desktop.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/t_GraphicForm.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/world/e_World.h"
#include "platform/display/drawing/e_Timers.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/renderers/t_NodeAreaInterprets.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <QApplication>
#include <QBrush>
#include <QImage>
#include <QMouseEvent>
#include <QPen>
#include <QWheelEvent>

#include <optional>

namespace pluvo::test {
namespace {

// Counts the elements it is given; on the drawing and pass chosen it asks
// the window for `reviews` redraws and lets them arrive, as the universal
// renderer's 200 ms pump lets a person's requests arrive.
class PokingInterpret : public TRectInterpret {
public:
    bool IsItsClass(TElement *element) override { return dynamic_cast<TAreaElement *>(element) != nullptr; }
    bool QGoInside(TElement *) override { return false; }
    void Process(TElement *) override
    {
        ++processed;
        ++(*total);
        if (window && *drawingsSeen() == pokeDrawing && !poked) {
            poked = true;
            for (int i = 0; i < reviews; ++i)
                window->PostMsg(tm_Review, window, nullptr, false);
            World()->ProcessMessages();
        }
    }
    int *drawingsSeen() const { return &const_cast<PokingInterpret *>(this)->drawingNow; }
    TGraphicForm *window = nullptr;
    int *total = nullptr;
    int processed = 0;
    int drawingNow = 1;
    int pokeDrawing = 0;
    int reviews = 0;
    bool poked = false;
};

// The picture the window's image paints.
QImage mapWindowShownPicture(TGraphicForm *window)
{
    const QImage *picture = window->GraphicForm()->Image()->Picture();
    return picture ? picture->copy() : QImage();
}

class MapWindowTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitShellMapModule();
        window = new TGraphicForm;
        model = new TRectEntity;
        // Four areas of a 1000 × 1000 m model (a layer: a rect entity).
        for (int i = 0; i < 4; ++i) {
            auto *a = new TAreaElement;
            const double x = (i % 2) * 500.0, y = (i / 2) * 500.0;
            a->AddXY(x + 10, y + 10);
            a->AddXY(x + 490, y + 10);
            a->AddXY(x + 490, y + 490);
            a->AddXY(x + 10, y + 490);
            a->RecalculateRect();
            model->AddAndUpdateRect(a);
        }
    }
    void TearDown() override
    {
        delete window.get();
        delete model.get();
        ControlsTest::TearDown();
    }
    TPageProjection *projection() { return window->Projection(); }
    void showModel()
    {
        window->ImageDevice()->ResizeBitmap(400, 300);
        window->SetInput(model);
    }
    void showWindow()
    {
        window->SetVisible(true);
        pump();
    }
    void post(int code, int key, int shift = 0)
    {
        TPluvoKeyEvent::Create(code, window, window, key, shift)->Post();
        pump();
    }
    void wheel(int code, int x, int y)
    {
        TPluvoMouseEvent::Create(code, window, window, mbMiddle, 0, x, y, true)->Post();
        pump();
    }
    // A script of `passes` passes, each drawing the areas by its own
    // poking renderer.
    std::vector<PokingInterpret *> script(int passes)
    {
        auto *s = new TInterpretScript;
        s->SetPassesCount(passes);
        std::vector<PokingInterpret *> renderers;
        for (int p = 0; p < passes; ++p) {
            s->SetPass(p);
            auto *r = new PokingInterpret;
            r->total = &total;
            s->CreateAndAddClass(&TAreaElement::staticClass(), r);
            renderers.push_back(r);
        }
        window->SetInterpretScript(s);
        return renderers;
    }

    WeakRef<TGraphicForm> window;
    WeakRef<TRectEntity> model;
    int total = 0;
};

TEST_F(MapWindowTest, InputIsWrappedInTheEnvelopeAndTheViewFitted)
{
    showModel();
    ASSERT_TRUE(window->Envelope());
    EXPECT_EQ(window->Envelope()->GetName(), QStringLiteral("Obálka"));
    EXPECT_EQ(window->Input(), window->Envelope());
    EXPECT_EQ(window->Envelope()->IndexOf(model), 0);
    const TDoubleRect view = projection()->GetModelView();
    EXPECT_LE(view.MinX, 10.0 + 1e-6);
    EXPECT_GE(view.MaxX, 990.0 - 1e-6);
    EXPECT_LE(view.MinY, 10.0 + 1e-6);
    EXPECT_GE(view.MaxY, 990.0 - 1e-6);

    // Nil frees the envelope, keeps the model and leaves no input; ShowAll
    // then changes nothing.
    window->SetScale(1234);
    window->SetInput(nullptr);
    EXPECT_FALSE(window->Envelope());
    EXPECT_FALSE(window->Input());
    EXPECT_TRUE(model);
    EXPECT_EQ(model->GetCount(), 4);
    window->ShowAll();
    EXPECT_DOUBLE_EQ(window->Scale(), 1234);
}

TEST_F(MapWindowTest, APointIsFittedAndTheMinimumScaleFloorsIt)
{
    showModel();
    T2DCoordinate point;
    point.SetX(300);
    point.SetY(400);
    window->SetMinScale(5000);
    window->SetElementForProjection(&point);
    EXPECT_DOUBLE_EQ(window->Scale(), 5000);
    EXPECT_NEAR(projection()->Center_X(), 300, 1e-6);
    EXPECT_NEAR(projection()->Center_Y(), 400, 1e-6);
}

TEST_F(MapWindowTest, AWheelStepKeepsThePointUnderTheCursorWithinOnePixel)
{
    showModel();
    struct Case {
        int code;
        int x, y;
    };
    const Case cases[] = {{tm_MouseWheelUp, 200, 150}, {tm_MouseWheelUp, 3, 5},      {tm_MouseWheelDown, 399, 0},
                          {tm_MouseWheelDown, 123, 277}, {tm_MouseWheelUp, 350, 290}, {tm_MouseWheelDown, 0, 299}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.x << "," << c.y);
        const double before = window->Scale();
        const double mx = projection()->GetModelX(c.x), my = projection()->GetModelY(c.y);
        wheel(c.code, c.x, c.y);
        EXPECT_DOUBLE_EQ(window->Scale(), c.code == tm_MouseWheelUp ? before / 1.5 : before * 1.5);
        const double pixel = projection()->GetModelLength(1);
        EXPECT_LE(std::abs(projection()->GetModelX(c.x) - mx), pixel);
        EXPECT_LE(std::abs(projection()->GetModelY(c.y) - my), pixel);
    }
    // One step out and one in, or in and out, return to the scale.
    const double start = window->Scale();
    wheel(tm_MouseWheelDown, 100, 100);
    wheel(tm_MouseWheelUp, 100, 100);
    EXPECT_NEAR(window->Scale(), start, 1e-9 * start);
    wheel(tm_MouseWheelUp, 17, 230);
    wheel(tm_MouseWheelDown, 17, 230);
    EXPECT_NEAR(window->Scale(), start, 1e-9 * start);
}

TEST_F(MapWindowTest, KeysAndTextsChangeTheViewAndPostTheChange)
{
    showModel();
    window->SetScale(1000);
    post(tm_Keydown, vkF5);
    EXPECT_DOUBLE_EQ(window->Scale(), 500);
    post(tm_Keydown, vkF6);
    EXPECT_DOUBLE_EQ(window->Scale(), 1000);
    // The whole map again: Ctrl+F5 and Home.
    const std::pair<int, int> wholeMapKeys[] = {{vkF5, ssCtrl}, {36, 0}};
    for (const auto &[key, shift] : wholeMapKeys) {
        SCOPED_TRACE(testing::Message() << "key " << key << "/" << shift);
        window->SetScale(100);
        post(tm_Keydown, key, shift);
        const TDoubleRect all = projection()->GetModelView();
        EXPECT_LE(all.MinX, 10.0 + 1e-6);
        EXPECT_GE(all.MaxX, 990.0 - 1e-6);
    }

    window->SetScale(1000);
    window->SetZoom(QStringLiteral("in"));
    EXPECT_DOUBLE_EQ(window->Scale(), 1000 / 1.5);
    window->SetZoom(QStringLiteral("OUT"));
    EXPECT_DOUBLE_EQ(window->Scale(), 1000);
    pump();
    const int pending = World()->Queue().PendingCount();
    window->SetZoom(QStringLiteral("ZOOM"));
    window->SetShiftView(QStringLiteral("sideways"));
    EXPECT_DOUBLE_EQ(window->Scale(), 1000);
    EXPECT_EQ(World()->Queue().PendingCount(), pending);

    struct Shift {
        const char *text;
        double dx, dy;
    };
    for (const Shift &s : {Shift{"RIGHT", 0.75, 0}, Shift{"left", -0.75, 0}, Shift{"up", 0, 0.75}, Shift{"Down", 0, -0.75}}) {
        SCOPED_TRACE(s.text);
        const TDoubleRect v = projection()->GetModelView();
        const double cx = projection()->Center_X(), cy = projection()->Center_Y();
        window->SetShiftView(QString::fromLatin1(s.text));
        EXPECT_NEAR(projection()->Center_X(), cx + s.dx * (v.MaxX - v.MinX), 1e-6);
        EXPECT_NEAR(projection()->Center_Y(), cy + s.dy * (v.MaxY - v.MinY), 1e-6);
    }

    // While idle, ViewAll fits but posts nothing; false does nothing.
    pump();
    window->SetScale(777);
    window->SetIdle(true);
    window->SetViewAll(false);
    EXPECT_DOUBLE_EQ(window->Scale(), 777);
    window->SetViewAll(true);
    EXPECT_NE(window->Scale(), 777);
    EXPECT_EQ(World()->Queue().PendingCount(), 0);
    window->SetIdle(false);
}

TEST_F(MapWindowTest, AReviewDuringDrawingLeadsToExactlyOneMoreDrawing)
{
    struct Case {
        int passes;
        int pokedPass; // the pass the reviews arrive in (the last: its break reports no end itself)
        int reviews;
    };
    const Case cases[] = {{1, 0, 1}, {1, 0, 3}, {2, 1, 1}, {2, 1, 2}, {2, 0, 1}, {3, 2, 4}};
    // Shown first: showing the window resizes its picture, which redraws.
    showWindow();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.passes << " passes, reviews in pass " << c.pokedPass << " x"
                                        << c.reviews);
        showModel();
        total = 0;
        std::vector<PokingInterpret *> renderers = script(c.passes);
        PokingInterpret *poker = renderers[size_t(c.pokedPass)];
        poker->window = window;
        poker->reviews = c.reviews;
        poker->pokeDrawing = 1;
        const int before = window->Drawings();
        window->DoIt();
        pump();
        EXPECT_EQ(window->Drawings() - before, 2);
        EXPECT_FALSE(window->Status().has(st_BREAK_AND_DOIT));
        EXPECT_FALSE(window->Drawing());
        // The second drawing ran every pass to its end: four areas each.
        for (PokingInterpret *r : renderers)
            EXPECT_GE(r->processed, 4) << "a pass was not drawn again";
    }
}

// A long drawing gives the desktop's windows their turns: what is drawn
// so far is painted while the drawing runs, and a wheel turned meanwhile
// is answered at once (the drawing breaks and the new view is drawn once).
TEST_F(MapWindowTest, ALongDrawingShowsItsPictureAndAnswersInput)
{
    std::optional<vorem::shell::Desktop> shell(std::in_place, false); // the window event pump
    struct Restore {
        RecordingDesktop *recording;
        ~Restore()
        {
            SetTickSourceForTests({});
            TMainTool::SetDesktop(recording);
        }
    } restore{&desktop};
    showWindow();
    showModel();
    script(1);
    pump();
    // Every reading of the clock is 300 ms on: each element is a turn.
    qint64 now = 0;
    SetTickSourceForTests([&now] { return now += 300; });
    QWidget *image = window->GraphicForm()->Image();
    struct PaintCounter : QObject {
        WeakRef<TGraphicForm> window;
        int whileDrawing = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && window && window->Drawing())
                ++whileDrawing;
            return false;
        }
    } paints;
    paints.window = window.get();
    image->installEventFilter(&paints);
    const double scale = projection()->Scale();
    // The wheel waits in the window system's queue as the drawing starts.
    const QPointF at(200, 150);
    QCoreApplication::postEvent(image, new QWheelEvent(at, image->mapToGlobal(at), QPoint(), QPoint(0, 120),
                                                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    const int before = window->Drawings();
    window->DoIt();
    pump();
    image->removeEventFilter(&paints);
    EXPECT_GE(paints.whileDrawing, 1) << "nothing was shown during the drawing";
    EXPECT_NEAR(projection()->Scale(), scale / 1.5, 1e-9 * scale) << "the wheel waited for the drawing's end";
    EXPECT_EQ(window->Drawings() - before, 2) << "the drawing was not broken and drawn again";
    EXPECT_FALSE(window->Drawing());
}

// A redraw clears the picture it draws into; the window keeps showing the
// last picture until the new drawing has drawn something, and from then
// on shows the new one as it grows.
TEST_F(MapWindowTest, ARedrawKeepsThePreviousPictureUntilItHasDrawnSomething)
{
    // Fills each area in its colour; before the element chosen it gives the
    // window a turn as the universal renderer's pump does, and keeps what
    // the image shows then.
    class FillingInterpret : public TRectInterpret {
    public:
        bool IsItsClass(TElement *element) override { return dynamic_cast<TAreaElement *>(element) != nullptr; }
        bool QGoInside(TElement *) override { return false; }
        void Process(TElement *element) override
        {
            if (++processed == lookBefore) {
                window->PostMsg(tm_RePaint, window, nullptr, false);
                World()->ProcessMessages();
                shown = mapWindowShownPicture(window);
            }
            Device()->SetPen(QPen(colour));
            Device()->SetBrush(QBrush(colour));
            Device()->Polygon(static_cast<TAreaElement *>(element));
        }
        TGraphicForm *window = nullptr;
        QColor colour;
        int processed = 0;
        int lookBefore = 0;
        QImage shown;
    };
    window->SetPageColor(0xFFFFFF);
    showWindow();
    showModel();
    auto *s = new TInterpretScript;
    s->SetPassesCount(1);
    s->SetPass(0);
    auto *renderer = new FillingInterpret;
    renderer->window = window;
    s->CreateAndAddClass(&TAreaElement::staticClass(), renderer);
    window->SetInterpretScript(s);
    const auto colourAt = [&](const QImage &picture, double x, double y) {
        return picture.pixelColor(projection()->GetPageX(x), projection()->GetPageY(y));
    };
    // The first drawing: every area red, over the whole picture the image
    // shows.
    renderer->colour = Qt::red;
    window->DoIt();
    pump();
    window->ShowAll();
    window->PostMsg(tm_BreakAndReview, window, nullptr, false);
    pump();
    ASSERT_FALSE(window->Drawing());
    ASSERT_EQ(colourAt(mapWindowShownPicture(window), 250, 250), QColor(Qt::red));
    // The areas (in the model's order) are the lower left, lower right,
    // upper left and upper right quarters.
    const QColor white(Qt::white);
    struct Look {
        int before;         // the element before which the image is looked at
        QColor lowerLeft;   // drawn first
        QColor upperRight;  // drawn last
    };
    const Look looks[] = {{1, Qt::red, Qt::red}, {2, Qt::blue, white}, {4, Qt::blue, white}};
    for (const Look &look : looks) {
        SCOPED_TRACE(testing::Message() << "before element " << look.before);
        // The redraw in blue, looked at during its drawing.
        renderer->colour = Qt::blue;
        renderer->processed = 0;
        renderer->lookBefore = look.before;
        renderer->shown = QImage();
        window->PostMsg(tm_BreakAndReview, window, nullptr, false);
        pump();
        ASSERT_FALSE(renderer->shown.isNull());
        EXPECT_EQ(colourAt(renderer->shown, 250, 250), look.lowerLeft);
        EXPECT_EQ(colourAt(renderer->shown, 750, 750), look.upperRight);
        // Once drawn, the new picture is the one shown.
        const QImage after = mapWindowShownPicture(window);
        EXPECT_EQ(colourAt(after, 250, 250), QColor(Qt::blue));
        EXPECT_EQ(colourAt(after, 750, 750), QColor(Qt::blue));
        // The next redraw starts from red again.
        renderer->colour = Qt::red;
        renderer->lookBefore = 0;
        window->PostMsg(tm_BreakAndReview, window, nullptr, false);
        pump();
    }
}

TEST_F(MapWindowTest, QuittingDuringDrawingEndsWhenThePassEnds)
{
    showWindow();
    showModel();
    // The quit arrives while the pass runs.
    class Quitter : public PokingInterpret {
    public:
        void Process(TElement *e) override
        {
            if (window && !poked) {
                poked = true;
                window->PostMsg(tm_QuitTask, window, nullptr, false);
                World()->ProcessMessages();
                formDuringDrawing = window->Form() != nullptr;
            }
            PokingInterpret::Process(e);
        }
        bool formDuringDrawing = false;
    };
    auto *s = new TInterpretScript;
    s->SetPassesCount(1);
    s->SetPass(0);
    auto *quitter = new Quitter;
    quitter->total = &total;
    quitter->window = window;
    s->CreateAndAddClass(&TAreaElement::staticClass(), quitter);
    window->SetInterpretScript(s);
    window->DoIt();
    World()->ProcessMessages();
    EXPECT_TRUE(quitter->formDuringDrawing);
    EXPECT_TRUE(window->Status().has(st_DIE) || !window->Form());
    pump();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->Form());
    EXPECT_FALSE(window->Drawing());
}

// Records the input codes the window receives.
class RecordingWindow : public TGraphicForm {
public:
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        if (message && message->Message() >= tm_Keydown && message->Message() <= tm_DragEnd)
            if (auto *event = dynamic_cast<TPluvoMouseEvent *>(message)) {
                codes.push_back(event->Message());
                if (event->Message() == tm_MouseUp)
                    lastUp = QPoint(event->X(), event->Y());
            }
        TGraphicForm::HandleMessage(message, handled);
    }
    std::vector<int> codes;
    QPoint lastUp;
};

TEST_F(MapWindowTest, MouseInputOnTheImageReachesTheWindowAsClicksAndDrags)
{
    struct Step {
        QEvent::Type type;
        QPoint at;
    };
    using E = QEvent;
    struct Case {
        const char *what;
        std::vector<Step> steps;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"click", {{E::MouseButtonPress, {10, 10}}, {E::MouseButtonRelease, {10, 10}}}, {tm_MouseDown, tm_MouseUp}},
        {"drag asked for, never begun",
         {{E::MouseButtonPress, {10, 10}}, {E::MouseMove, {11, 10}}, {E::MouseButtonRelease, {11, 10}}},
         {tm_MouseDown, tm_MouseMove, tm_MouseUp}},
        {"drag without a move over the image",
         {{E::MouseButtonPress, {10, 10}}, {E::MouseMove, {11, 10}}, {E::MouseMove, {12, 10}},
          {E::MouseButtonRelease, {40, 30}}},
         {tm_MouseDown, tm_MouseMove, tm_StartDrag, tm_DragEnd, tm_MouseUp}},
        {"drag over the image",
         {{E::MouseButtonPress, {10, 10}}, {E::MouseMove, {11, 10}}, {E::MouseMove, {12, 10}},
          {E::MouseMove, {30, 20}}, {E::MouseMove, {40, 30}}, {E::MouseButtonRelease, {40, 30}}},
         {tm_MouseDown, tm_MouseMove, tm_StartDrag, tm_DragOver, tm_DragOver, tm_DragDrop, tm_DragEnd}},
    };
    auto *recording = new RecordingWindow;
    recording->GetForm();
    TGraphic_Form *form = recording->GraphicForm();
    ASSERT_TRUE(form && form->Image());
    recording->SetVisible(true);
    pump();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recording->codes.clear();
        for (const Step &step : c.steps) {
            const bool held = step.type != QEvent::MouseButtonRelease;
            QMouseEvent event(step.type, step.at, form->Image()->mapToGlobal(step.at),
                              step.type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(form->Image(), &event);
            pump();
        }
        EXPECT_EQ(recording->codes, c.codes);
        if (!c.codes.empty() && c.codes.back() == tm_MouseUp) {
            EXPECT_EQ(recording->lastUp, c.steps.back().at) << "the click lands where the mouse was let go";
        }
    }
    delete recording;
}

} // namespace
} // namespace pluvo::test
