// The universal renderer: passes in order with tm_Done after each, breaks
// that end one pass and the redraw that follows, layers by scale and their
// reference scale, layers of fills and of labels in the first and the last
// pass, reviews during drawing, partial reviews, tiles.

#include "../../tests/DisplayTestSupport.h"

#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/output/OutputRegistration.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <set>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Writes "tag:element" for each element it draws and lets its hook act.
class PassRecorder : public TInterpret {
public:
    PassRecorder(QStringList *log, QString tag) : m_log(log), m_tag(std::move(tag)) {}
    std::function<void(TElement *)> onDraw;
    void DoIt() override
    {
        *m_log << m_tag + QLatin1Char(':') + Input()->GetName();
        if (onDraw)
            onDraw(Input());
    }
    bool CanUniGoInside(TElement *) override { return true; }
    Layering layering = Layering::Any;
    Layering DrawnLayering() const override { return layering; }

private:
    QStringList *m_log;
    QString m_tag;
};

// Counts the messages it gets by code.
class Window : public TOwnerEntity {
public:
    std::map<int, int> got;
    std::function<void()> onRepaint;
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        if (message)
            ++got[message->Message()];
        if (message && message->Message() == tm_RePaint && onRepaint)
            onRepaint();
        TOwnerEntity::HandleMessage(message, handled);
    }
};

TOwnerEntity *node(const char *name, std::initializer_list<TElement *> children = {})
{
    auto *e = new TOwnerEntity;
    e->SetName(QString::fromUtf8(name));
    for (TElement *c : children)
        e->AddElement(c);
    return e;
}

class Universal : public DisplayWorldTest {
protected:
    void SetUp() override
    {
        DisplayWorldTest::SetUp();
        RegisterDisplayOutputClasses();
        RegisterDisplayDrawingClasses();
        window = new Window;
        window->SetName(QStringLiteral("okno"));
        universal = new TUniversalInterpret;
        window->AddElement(universal);
        device = makeBitmapDevice(200, 100, {100, 50}, 1000).release();
        device->Page()->SetResolution(1, 1);
        device->Projection()->ChangeProjection({100, 50}, device->Page(), 1);
        universal->SetDevice(device);
        window->AddElement(device); // keeps it when the renderer takes another
        input.reset(node("mapa", {node("a", {node("a1")}), node("b")}));
        universal->SetInput(input.get());
    }
    void TearDown() override
    {
        delete window;
        input.reset();
        DisplayWorldTest::TearDown();
    }
    // A script of n passes, each drawing every entity with a recorder
    // tagged by its pass.
    std::vector<PassRecorder *> script(int passes)
    {
        auto *s = new TInterpretScript;
        s->SetPassesCount(passes);
        std::vector<PassRecorder *> recorders;
        for (int p = 0; p < passes; ++p) {
            s->SetPass(p);
            auto *r = new PassRecorder(&log, QString::number(p));
            s->CreateAndAddClass(&TOwnerEntity::staticClass(), r);
            recorders.push_back(r);
        }
        if (passes > 0)
            s->SetPass(0);
        universal->SetScript(s);
        return recorders;
    }
    QStringList pass(int p) const
    {
        QStringList names;
        for (const QString &l : log)
            if (l.startsWith(QString::number(p) + QLatin1Char(':')))
                names << l.mid(2);
        return names;
    }

    Window *window = nullptr;
    TUniversalInterpret *universal = nullptr;
    TBitmapDevice *device = nullptr;
    std::unique_ptr<TOwnerEntity> input;
    QStringList log;
};

const QStringList kAll{"mapa", "a", "a1", "b"};

} // namespace

TEST_F(Universal, PassesDrawTheTreeInOrderAndEachReportsDone)
{
    script(3);
    universal->DoIt();
    pump();
    EXPECT_EQ(log.size(), 12);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(pass(p), kAll) << p;
    EXPECT_EQ(log.first(), QStringLiteral("0:mapa"));
    EXPECT_EQ(log.last(), QStringLiteral("2:b"));
    EXPECT_EQ(window->got[tm_Done], 3);

    log.clear();
    script(0);
    pump(); // the freed script's owners hear of it
    window->got.clear();
    universal->DoIt();
    pump();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(window->got[tm_Done], 0);
}

TEST_F(Universal, BreakInPassZeroEndsOnlyThatPass)
{
    for (bool redo : {false, true}) {
        SCOPED_TRACE(redo ? "break and redraw" : "break");
        log.clear();
        window->got.clear();
        auto recorders = script(3);
        recorders[0]->onDraw = [&](TElement *e) {
            if (e->GetName() == QLatin1String("a")) {
                universal->SetBreakWork(true);
                if (redo)
                    universal->Status().set(st_BREAK_AND_DOIT);
            }
        };
        universal->DoIt();
        EXPECT_EQ(pass(0), (QStringList{"mapa", "a"}));
        EXPECT_EQ(pass(1), kAll);
        EXPECT_EQ(pass(2), kAll);
        EXPECT_FALSE(universal->BreakWork());
        recorders[0]->onDraw = nullptr;
        log.clear();
        pump();
        // The broken pass reports only when a redraw is wanted; the redraw
        // then follows with all three passes.
        EXPECT_EQ(window->got[tm_Done], redo ? 3 + 3 : 2);
        EXPECT_EQ(log.size(), redo ? 12 : 0);
    }
}

TEST_F(Universal, ReviewDuringDrawingLeavesThePicture)
{
    auto recorders = script(1);
    device->SetBrush(QBrush(Qt::black));
    recorders[0]->onDraw = [&](TElement *e) {
        if (e->GetName() == QLatin1String("a")) {
            device->FillRect({0, 0, 200, 100});
            // A window asks for a review while the drawing runs.
            universal->PostMsg(tm_Review, universal, nullptr, false);
            ProcessPendingMessages();
        }
    };
    universal->DoIt();
    device->Close();
    EXPECT_EQ(device->Bitmap()->pixel(100, 50), qRgb(0, 0, 0));
    EXPECT_EQ(log.size(), 4); // nothing drawn twice
}

TEST_F(Universal, RepaintEveryTickAndBreakAnsweredAtOnce)
{
    qint64 now = 0;
    SetTickSourceForTests([&] { return now; });
    auto recorders = script(1);
    recorders[0]->onDraw = [&](TElement *) { now += 150; }; // each element takes 150 ms
    universal->Timer()->Reset();
    universal->DoIt();
    pump();
    // 150, 300 (a tick), 450, 600 (a tick).
    EXPECT_EQ(window->got[tm_RePaint], 2);

    // A window that breaks the drawing when it is given its turn: the
    // element during which the tick came is the last drawn.
    log.clear();
    window->onRepaint = [&] { universal->SetBreakWork(true); };
    universal->DoIt();
    SetTickSourceForTests(nullptr);
    EXPECT_EQ(pass(0), (QStringList{"mapa", "a"}));
}

TEST_F(Universal, HiddenLayersAreSkippedAndLayerScaleIsPutBack)
{
    script(1);
    device->Projection()->SetVirtualScale(5000);
    auto makeLayer = [&](const char *name) {
        auto *layer = new TInterpretLayer;
        layer->SetName(QString::fromUtf8(name));
        layer->AddElement(node((std::string(name) + "-x").c_str()));
        input->AddElement(layer);
        return layer;
    };
    makeLayer("vypnuta")->SetSwitchedOff(true);
    makeLayer("pruhledna")->SetTransparency(100);
    makeLayer("mimo")->SetMinScaleNumber(2000); // the device shows 1 : 1
    TInterpretLayer *shown = makeLayer("vrstva");
    shown->SetVirtualScale(2000);
    double scaleInside = 0;
    auto *s = universal->Script();
    s->SetPass(0);
    dynamic_cast<PassRecorder *>(s->InterpretForElement(input.get()))->onDraw = [&](TElement *e) {
        if (e->GetName() == QLatin1String("vrstva-x"))
            scaleInside = device->Projection()->VirtualScale();
    };
    universal->DoIt();
    // The visible layer is drawn and walked like any other entity.
    EXPECT_EQ(pass(0), (QStringList{"mapa", "a", "a1", "b", "vrstva", "vrstva-x"}));
    EXPECT_EQ(scaleInside, 2000);
    EXPECT_EQ(device->Projection()->VirtualScale(), 5000);
}

TEST_F(Universal, LayerRendererDrawsTheElementsOfItsClass)
{
    script(1);
    auto *layer = new TInterpretLayer;
    layer->SetName(QStringLiteral("vrstva"));
    layer->AddElement(node("v1"));
    auto *leaf = new TOwnerElement;
    leaf->SetName(QStringLiteral("list"));
    layer->AddElement(leaf);
    auto *own = new PassRecorder(&log, QStringLiteral("L"));
    layer->SetInterpret(own);
    layer->SetLayerClassName(QStringLiteral("TOwnerEntity"));
    layer->SetTransparency(50);
    input->AddElement(layer);
    universal->DoIt();
    // The layer's own renderer draws its class; the script is not asked
    // inside the layer.
    EXPECT_TRUE(log.contains(QStringLiteral("L:v1")));
    EXPECT_FALSE(log.contains(QStringLiteral("0:v1")));
    EXPECT_FALSE(log.contains(QStringLiteral("L:list")));
    EXPECT_FALSE(universal->InterpretByLayer());
}

// In a script of three passes a layer whose own renderer fills areas draws
// in the first pass only, one whose renderer writes labels in the last
// only, wherever it lies among the layers; any other layer's renderer in
// every pass. With one pass each draws in it.
TEST_F(Universal, LayerRenderersOfFillsAndLabelsDrawUnderAndOverTheRest)
{
    for (const int passes : {3, 1}) {
        SCOPED_TRACE(passes);
        log.clear();
        script(passes);
        // The passes in which each layer's renderer drew.
        std::map<QString, std::set<int>> drawnIn;
        const struct Kind {
            const char *name;
            TInterpret::Layering layering;
        } kinds[] = {{"popisy", TInterpret::Layering::Label},
                     {"plochy", TInterpret::Layering::Fill},
                     {"linie", TInterpret::Layering::Any}};
        std::vector<TInterpretLayer *> layers;
        for (const Kind &k : kinds) {
            auto *layer = new TInterpretLayer;
            layer->SetName(QString::fromLatin1(k.name));
            layer->AddElement(node((std::string(k.name) + "-x").c_str()));
            auto *own = new PassRecorder(&log, QString::fromLatin1(k.name));
            own->layering = k.layering;
            const QString name = QString::fromLatin1(k.name);
            own->onDraw = [&drawnIn, name, this](TElement *) { drawnIn[name].insert(universal->Script()->Pass()); };
            layer->SetInterpret(own);
            layer->SetLayerClassName(QStringLiteral("TOwnerEntity"));
            input->AddElement(layer);
            layers.push_back(layer);
        }
        universal->DoIt();
        if (passes == 3) {
            EXPECT_EQ(drawnIn["plochy"], (std::set<int>{0}));
            EXPECT_EQ(drawnIn["popisy"], (std::set<int>{2}));
            EXPECT_EQ(drawnIn["linie"], (std::set<int>{0, 1, 2}));
        } else {
            for (const Kind &k : kinds)
                EXPECT_EQ(drawnIn[QString::fromLatin1(k.name)], (std::set<int>{0})) << k.name;
        }
        // The script's own renderers are not asked inside a layer.
        EXPECT_FALSE(log.contains(QStringLiteral("0:plochy-x")));
        for (TInterpretLayer *layer : layers)
            input->FreeElement(layer);
    }
}

// The renderer of a class is looked up once per class, yet an element an
// instance node names keeps its own renderer, a class node below the
// element's class is still found, and a script changed while messages
// have their turn is followed from the next element on.
TEST_F(Universal, RendererChoicesFollowInstancesSubclassesAndScriptChanges)
{
    qint64 now = 0;
    SetTickSourceForTests([&] { return now; });
    auto recorders = script(1);
    TInterpretScript *s = universal->Script();
    s->SetPass(0);
    auto *own = new PassRecorder(&log, QStringLiteral("I"));
    s->CreateAndAddInstance(input->FindElementName(QStringLiteral("a")), own);
    auto *rect = new TRectEntity;
    rect->SetName(QStringLiteral("r"));
    input->AddElement(rect);
    auto *rects = new PassRecorder(&log, QStringLiteral("R"));
    s->CreateAndAddClass(&TRectEntity::staticClass(), rects);
    auto *element = new PassRecorder(&log, QStringLiteral("E"));
    s->CreateAndAddClass(&TElement::staticClass(), element);
    universal->DoIt();
    EXPECT_EQ(log, (QStringList{"0:mapa", "I:a", "0:a1", "0:b", "R:r"}));

    // The class node's renderer replaced by a window while the drawing
    // gives messages their turn (after "a1", at 300 ms): "b" on is drawn
    // by the new one.
    log.clear();
    TISClass *classNode = s->FindClassNode(&TOwnerEntity::staticClass());
    ASSERT_EQ(classNode->GetInterpret(), recorders[0]);
    recorders[0]->onDraw = [&](TElement *) { now += 150; };
    window->onRepaint = [&] {
        window->onRepaint = nullptr;
        classNode->SetInterpret(new PassRecorder(&log, QStringLiteral("N")));
    };
    universal->Timer()->Reset();
    universal->DoIt();
    SetTickSourceForTests(nullptr);
    EXPECT_EQ(log, (QStringList{"0:mapa", "I:a", "0:a1", "N:b", "R:r"}));
}

TEST_F(Universal, PartialReviewRedrawsOnlyTheVisiblePartAndEndsClipping)
{
    auto recorders = script(1);
    device->SetBrush(QBrush(Qt::red));
    device->FillRect({0, 0, 200, 100});
    recorders[0]->onDraw = [&](TElement *e) {
        if (e->GetName() == QLatin1String("mapa")) {
            device->SetBrush(QBrush(Qt::blue));
            device->FillRect({0, 0, 200, 100});
        }
    };
    device->Page()->SetColor(0xFFFFFF);
    auto *box = new TRectEntity;
    box->SetByDoubleRect({150, 20, 260, 40}); // half outside the view
    input->AddElement(box);
    universal->PostMsg(tm_ReviewByElement, universal, box, false);
    pump();
    device->Close();
    const QImage &img = *device->Bitmap();
    EXPECT_EQ(img.pixel(170, 70), qRgb(0, 0, 255)); // inside: redrawn
    EXPECT_EQ(img.pixel(100, 70), qRgb(255, 0, 0)); // outside: as it was
    EXPECT_FALSE(device->Page()->Clipping());
}

TEST_F(Universal, TiledDrawingGivesTheDirectPicture)
{
    auto *wide = makeBitmapDevice(12000, 600, {6000, 300}, 1).release();
    wide->Page()->SetResolution(1, 1);
    wide->Projection()->ChangeProjection({6000, 300}, wide->Page(), 1);
    universal->SetDevice(wide);
    window->AddElement(wide);
    auto recorders = script(2);
    auto draw = [&](int p) {
        return [&, p](TElement *e) {
            if (e->GetName() != QLatin1String("mapa"))
                return;
            TDevice *d = universal->Device();
            d->SetBrush(QBrush(p == 0 ? QColor(30, 120, 30) : QColor(200, 0, 0)));
            for (int x = 100; x < 12000; x += 900)
                d->Rectangle(x, 100 + 200 * p, x + 700, 250 + 200 * p);
        };
    };
    recorders[0]->onDraw = draw(0);
    recorders[1]->onDraw = draw(1);
    wide->Reset();
    universal->DoIt();
    wide->Close();
    const QImage direct = *wide->Bitmap();
    EXPECT_TRUE(universal->TileTexts().isEmpty());

    wide->Reset();
    universal->SetTile(true);
    universal->DoIt();
    wide->Close();
    EXPECT_EQ(universal->Device(), wide);
    EXPECT_EQ(universal->TileTexts(),
              (QStringList{"Interpretace 1. dlaždice z 4", "Interpretace 2. dlaždice z 4",
                           "Interpretace 3. dlaždice z 4", "Interpretace 4. dlaždice z 4"}));
    // Rectangles cut at a tile's edge are filled the same; an outline cut
    // there may end one pixel aside.
    const QImage tiled = wide->Bitmap()->convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < tiled.height(); ++y)
        for (int x = 0; x < tiled.width(); ++x)
            differing += tiled.pixel(x, y) != direct.pixel(x, y);
    EXPECT_LE(differing, 20);
}
