// The TopoL area renderer: an area object's colour and symbol codes drawn
// plain, outlined or hatched; a collection's overrides; collections and
// objects outside the view; tiny areas.

#include "../../tests/DisplayTestSupport.h"

#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/display/topol/t_TopoLInterprets.h"

#include "platform/core/elements/MessagePump.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <iterator>
#include <map>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class TopoLAreas : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        RegisterDisplaySymbologyClasses();
        RegisterDisplayTopoLClasses();
        SetServiceDirectory(dir.path());
        QFile file(dir.filePath(QStringLiteral("Srafy.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[PLOSNAZNACKA]\nKOD = 1001\nPODKLAD = -1\n[VRSTVASRAF]\nUHEL = 0\n"
                   "[SRAFA]\nSIRKA = 1\nVZDALENOST = 3\nBARVA = -1\n[END]\n[END]\n[END]\n");
        file.close();
        // One model metre to a pixel; a symbol millimetre is a pixel.
        device = makeBitmapDevice(60, 40, {30, 20}, 3779.527559055);
        device->Projection()->SetVirtualScale(1000 * device->Projection()->GetModelLengthHoriz(1.0));
        device->Clear();
        layer = std::make_unique<TAreaCollection>();
    }
    void TearDown() override { SetServiceDirectory(QString()); }

    // An area object with its page-pixel corners.
    TTopolAreaElement *object(int x, int y, int w, int h, int barva, int znacka)
    {
        TPageProjection *p = device->Projection();
        auto *area = new TAreaElement;
        for (QPoint c : {QPoint(x, y), QPoint(x + w, y), QPoint(x + w, y + h), QPoint(x, y + h)})
            area->AddXY(p->GetModelX(c.x()), p->GetModelY(c.y()));
        area->RecalculateRect();
        auto *o = new TTopolAreaElement;
        o->SetGeometry(area);
        o->SetBarva(qint16(barva));
        o->SetZnacka(qint16(znacka));
        layer->AddElement(o);
        return o;
    }

    QImage draw()
    {
        TInterpretTopPloch renderer;
        renderer.Reset(device.get());
        EXPECT_NE(renderer.PlosneZnacky(), nullptr);
        renderer.SetInput(layer.get());
        renderer.DoIt();
        renderer.Close();
        EXPECT_EQ(renderer.PlosneZnacky(), nullptr);
        device->Close();
        return device->Bitmap()->copy();
    }

    // The universal renderer set to walk the layer on the device, with a
    // script that binds the collection and its objects to the renderer.
    void walkWith(TUniversalInterpret &universal, TInterpretTopPloch *renderer)
    {
        auto *script = new TInterpretScript;
        script->SetNewClassAndInterpret(&TAreaCollection::staticClass(), renderer);
        script->SetNewClassAndInterpret(&TTopolAreaElement::staticClass(), renderer);
        universal.SetScript(script);
        universal.SetDevice(device.get());
        universal.SetInput(layer.get());
    }

    QTemporaryDir dir;
    std::unique_ptr<TBitmapDevice> device;
    std::unique_ptr<TAreaCollection> layer;
};

// The area renderer counting what it is handed and what it draws.
class CountedAreas : public TInterpretTopPloch {
public:
    CountedAreas(std::map<const TElement *, int> &handed, std::map<const TElement *, int> &drawn)
        : m_handed(handed), m_drawn(drawn)
    {
    }
    void DoIt() override
    {
        ++m_handed[Input()];
        TInterpretTopPloch::DoIt();
    }
    void Process(TElement *element) override
    {
        ++m_drawn[element];
        TInterpretTopPloch::Process(element);
    }

private:
    std::map<const TElement *, int> &m_handed;
    std::map<const TElement *, int> &m_drawn;
};

} // namespace

TEST_F(TopoLAreas, CodesOfTheObjectsAndOverridesOfTheCollection)
{
    object(5, 5, 20, 20, 11, 5); // red, outlined
    object(35, 5, 20, 20, 8, 1001); // blue lines one in four rows
    object(5, 30, 2, 2, 11, 5); // under three pixels: not drawn
    QImage p = draw();
    EXPECT_EQ(p.pixel(15, 15), qRgb(255, 0, 0));
    EXPECT_EQ(p.pixel(5, 15), qRgb(0, 0, 0));
    int blue = 0;
    for (int y = 7; y < 23; ++y)
        blue += p.pixel(45, y) == qRgb(0, 0, 255);
    EXPECT_EQ(blue, 4);
    EXPECT_EQ(p.pixel(6, 31), qRgb(255, 255, 255));

    device->Clear();
    layer->SetUseColor(true);
    layer->SetColor(0x00FF00);
    p = draw();
    EXPECT_EQ(p.pixel(15, 15), qRgb(0, 255, 0));
    EXPECT_EQ(p.pixel(45, 15), qRgb(0, 255, 0));
    EXPECT_NE(p.pixel(5, 15), qRgb(0, 0, 0)) << "a forced colour has no outline";

    TInterpretTopPloch renderer;
    EXPECT_TRUE(renderer.IsItsClass(layer.get()));
    EXPECT_TRUE(renderer.IsItsClass(layer->Get(0)));
    EXPECT_FALSE(renderer.QGoInside(layer.get()));
}

// Under the universal renderer (the walk of a map window and of each
// printed sheet) the collection only gives its overrides and each object
// is drawn once; an object outside the page is passed by without being
// handed over. The picture is the renderer's own drawing of the collection,
// also where the collection's box was never set and the walker does not
// enter it.
TEST_F(TopoLAreas, UniversalWalkDrawsEachVisibleObjectOnceAndPassesTheOthersBy)
{
    const TTopolAreaElement *red = object(5, 5, 20, 20, 11, 5);
    const TTopolAreaElement *hatched = object(35, 5, 20, 20, 8, 1001);
    const TTopolAreaElement *overEdge = object(50, 30, 20, 20, 11, 5);
    const TTopolAreaElement *outside = object(70, 5, 20, 20, 11, 5);
    const QImage direct = draw();
    device->Clear();

    for (const bool boxed : {false, true}) {
        SCOPED_TRACE(boxed ? "the collection's box set" : "no box");
        if (boxed)
            for (TElement *e : layer->Children())
                layer->UpdateRect(e);
        std::map<const TElement *, int> handed, drawn;
        auto *renderer = new CountedAreas(handed, drawn);
        TUniversalInterpret universal;
        walkWith(universal, renderer);
        universal.DoIt();
        universal.SetDevice(nullptr);
        device->Close();
        EXPECT_EQ(device->Bitmap()->copy(), direct);
        device->Clear();
        EXPECT_EQ(handed[layer.get()], 1);
        for (const TTopolAreaElement *o : {red, hatched, overEdge})
            EXPECT_EQ(drawn[o], 1) << "drawn once";
        EXPECT_FALSE(renderer->HandedByWalker());
        EXPECT_EQ(drawn[outside], 0);
        if (!boxed)
            continue;
        for (const TTopolAreaElement *o : {red, hatched, overEdge})
            EXPECT_EQ(handed[o], 1);
        EXPECT_EQ(handed[outside], 0) << "passed by";
    }
}

// A printout walks the same collection sheet after sheet in a steady-walks
// scope, the walker asking the children on each sheet of its filed boxes
// instead of visiting every child: each sheet's picture is the one a walk
// of every child gives, drawn in the collection's order (a large area
// listed first stays under the others), also where the list changed
// between two sheets or a message had its turn after an area moved.
TEST_F(TopoLAreas, SheetsOfOneScopeDrawWhatAWalkOfEveryChildDraws)
{
    // Under everything, over three pages' width: filed apart as wide.
    object(-50, -30, 160, 100, 3, 1);
    // 12 × 8 areas of 9 pixels at a pitch of 15, colours and symbols mixed.
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 8; ++j)
            object(-58 + 15 * i, -38 + 15 * j, 9, 9, 8 + (i + j) % 7, (i * 7 + j) % 5 == 0 ? 1001 : 5);
    for (TElement *e : layer->Children())
        layer->UpdateRect(e);
    ASSERT_GE(layer->GetCount(), 64) << "a collection large enough to be filed";

    TPageProjection *projection = device->Projection();
    const double scale = projection->Scale();
    const TDoubleCoord home{projection->GetModelX(30), projection->GetModelY(20)};
    std::map<const TElement *, int> handed, drawn;
    auto *renderer = new CountedAreas(handed, drawn);
    TUniversalInterpret universal;
    walkWith(universal, renderer);
    // One sheet: the page moved by (dx, dy) pixels.
    auto sheet = [&](int dx, int dy) {
        projection->ChangeProjection({home.X + projection->GetModelLengthHoriz(dx),
                                      home.Y - projection->GetModelLengthHoriz(dy)},
                                     device->Page(), scale);
        device->Clear();
        universal.DoIt();
        device->Close();
        return device->Bitmap()->copy();
    };
    const struct {
        int dx, dy;
    } sheets[] = {{0, 0}, {-60, 0}, {60, 0}, {0, -40}, {60, 40}, {-30, -25}, {300, 300}, {0, 0}};
    std::vector<QImage> alone;
    for (const auto &s : sheets)
        alone.push_back(sheet(s.dx, s.dy));
    EXPECT_NE(alone[0], alone[1]);

    {
        const SteadyWalksScope printout;
        for (size_t i = 0; i < std::size(sheets); ++i) {
            SCOPED_TRACE(i);
            handed.clear();
            EXPECT_EQ(sheet(sheets[i].dx, sheets[i].dy), alone[i]);
            // Only what lies on the sheet (and the collection) is handed over.
            const TDoubleRect r = renderer->Rect();
            for (TElement *e : layer->Children()) {
                const TDoubleRect box = static_cast<TTopolAreaElement *>(e)->Geometry()->GetRect()->DoubleRect();
                const bool on = box.MinX <= r.MaxX && r.MinX <= box.MaxX && box.MinY <= r.MaxY && r.MinY <= box.MaxY;
                EXPECT_EQ(handed[e], on ? 1 : 0);
            }
        }

        // The list changes between two sheets: an area added on top, the
        // first small one freed. The picture is the renderer's own.
        object(20, 10, 20, 15, 11, 5);
        layer->FreeElementIndex(1);
        const QImage changed = sheet(0, 0);
        EXPECT_NE(changed, alone[0]);
        device->Clear();
        EXPECT_EQ(draw(), changed);

        // An area off the page moved onto it; the messages had a turn.
        auto *moved = static_cast<TAreaElement *>(static_cast<TTopolAreaElement *>(layer->Get(40))->Geometry());
        const TDoubleRect page = renderer->Rect();
        auto onPage = [&] {
            const TDoubleRect box = moved->GetRect()->DoubleRect();
            return box.MinX <= page.MaxX && page.MinX <= box.MaxX && box.MinY <= page.MaxY && page.MinY <= box.MaxY;
        };
        ASSERT_FALSE(onPage());
        // Into the gap between two rows, so that it shows.
        const double down = projection->GetModelY(50) - projection->GetModelY(0);
        for (int v = 0; v < moved->CoordsCount(); ++v)
            moved->SetY(v, moved->GetY(v) + down);
        moved->RecalculateRect();
        ASSERT_TRUE(onPage());
        ProcessPendingMessages();
        const QImage afterMove = sheet(0, 0);
        EXPECT_NE(afterMove, changed);
        device->Clear();
        EXPECT_EQ(draw(), afterMove);
    }
    universal.SetDevice(nullptr);
}

namespace {
// The turns of the test below run this.
std::function<void()> g_areaTurn;
void areaTurnPump()
{
    if (g_areaTurn)
        g_areaTurn();
}

// A renderer whose reset makes a vertex of its own, as the text renderer's
// record is one: the vertices the walk's renderers make are no change of
// the model.
class AreasMakingAVertex : public TInterpretTopPloch {
public:
    void Reset(TDevice *device) override
    {
        TInterpretTopPloch::Reset(device);
        m_record = std::make_unique<T2DCoordinate>(1, 2);
    }

private:
    std::unique_ptr<T2DCoordinate> m_record;
};
} // namespace

// Sheets of one scope with changes between them that a walk of the
// filed boxes must see: an area moved onto the sheet by a message handler
// during a turn, moved back by the walking code itself before a turn, and
// a turn that changes nothing after a vertex came to be elsewhere. Each
// sheet is the picture a walk of every child gives.
TEST_F(TopoLAreas, SheetsOfOneScopeSeeWhatChangedAroundMessageTurns)
{
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 8; ++j)
            object(-40 + 14 * i, -30 + 14 * j, 8, 8, 8 + (i + j) % 7, 5);
    for (TElement *e : layer->Children())
        layer->UpdateRect(e);
    auto *moved = static_cast<TAreaElement *>(static_cast<TTopolAreaElement *>(layer->Get(0))->Geometry());
    const double down = device->Projection()->GetModelY(36) - device->Projection()->GetModelY(0);
    const double right = device->Projection()->GetModelX(45) - device->Projection()->GetModelX(0);
    auto shift = [&](double dx, double dy) {
        for (int v = 0; v < moved->CoordsCount(); ++v) {
            moved->SetX(v, moved->GetX(v) + dx);
            moved->SetY(v, moved->GetY(v) + dy);
        }
        moved->RecalculateRect();
    };
    SetMessagePump(&areaTurnPump);
    TUniversalInterpret universal;
    walkWith(universal, new AreasMakingAVertex);
    auto walked = [&] {
        device->Clear();
        universal.DoIt();
        device->Close();
        const QImage picture = device->Bitmap()->copy();
        device->Clear();
        EXPECT_EQ(draw(), picture);
        return picture;
    };
    {
        const SteadyWalksScope printout;
        const QImage before = walked();
        walked();

        // A message handler moves an area from off the sheet onto it.
        g_areaTurn = [&] { shift(right, down); };
        ProcessPendingMessages();
        g_areaTurn = nullptr;
        const QImage onSheet = walked();
        EXPECT_NE(onSheet, before);

        // The walking code moves it back, then messages have a turn.
        shift(-right, -down);
        ProcessPendingMessages();
        EXPECT_EQ(walked(), before);

        // A vertex comes to be outside the collection; a turn changes
        // nothing.
        const T2DCoordinate elsewhere(3, 4);
        ProcessPendingMessages();
        EXPECT_EQ(walked(), before);
    }
    universal.SetDevice(nullptr);
    SetMessagePump(nullptr);
}
