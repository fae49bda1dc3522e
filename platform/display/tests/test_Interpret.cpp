// The renderer framework: passes, sub-renderers, the busy and break flags,
// reviews, the view rectangle of rotated views, and the scope that puts a
// layer's reference scale and transparency back.

#include "DisplayTestSupport.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/t_Interpret.h"

#include <cmath>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Records the names of the elements it processes; can fail or break on a
// name, and can start a nested walk of itself.
class Recorder : public TInterpret {
public:
    QStringList seen;
    QString failOn;
    // Chooses what is thrown at failOn: EBreakInterpret when true, EPluvoError otherwise. In the
    // break case failOn is cleared as well, so the same recorder gets past that element on its
    // next walk.
    bool breakOnce = false;
    bool nested = false;
    void Process(TElement *e) override
    {
        // The name goes into the list before anything can throw, so the element that fails or
        // breaks is still the last entry in seen.
        seen << e->GetName();
        if (nested)
            DoIt(); // returns at once: the renderer is busy
        if (e->GetName() == failOn) {
            if (breakOnce) {
                // Must come before the throw. Otherwise the redraw posted after the break would
                // stop at the same element again and never reach the end of the tree.
                failOn.clear();
                throw EBreakInterpret();
            }
            throw EPluvoError(QStringLiteral("chyba kreslení"));
        }
        TInterpret::Process(e);
    }
};

// Takes only texts' elements named with a leading "t".
class Picker : public TInterpret {
public:
    QStringList drawn;
    // The null check comes first because the name is read through the pointer.
    bool IsItsClass(TElement *e) override { return e && e->GetName().startsWith(u't'); }
    // Does not call the base Process, so the picker just notes what it is given. The elements
    // reach it from the walk of the renderer that holds it.
    void Process(TElement *e) override { drawn << e->GetName(); }
};

// Builds root with the children a, t1 and b, and t2 under a. A walk that goes into children before
// siblings therefore gives root, a, t2, t1, b, which is the order the tests expect. The caller
// owns the returned root.
TOwnerEntity *tree()
{
    auto *root = new TOwnerEntity;
    root->SetName(QStringLiteral("root"));
    for (const char *name : {"a", "t1", "b"}) {
        auto *child = new TOwnerEntity;
        child->SetName(QString::fromLatin1(name));
        root->AddElement(child);
    }
    auto *leaf = new TOwnerElement;
    leaf->SetName(QStringLiteral("t2"));
    // The leaf is created last but hangs under the first child, so it is met before t1. This tells
    // a depth-first walk from one that goes level by level.
    static_cast<TEntity *>(root->Get(0))->AddElement(leaf);
    return root;
}

} // namespace

class Interpret : public DisplayWorldTest {};

TEST_F(Interpret, WalkOffersEveryElementToTheSubRenderersThatTakeIt)
{
    std::unique_ptr<TOwnerEntity> input(tree());
    Recorder recorder;
    // The recorder takes this renderer into its chain and the test does not delete it. The plain
    // pointer stays usable for as long as the recorder lives.
    auto *picker = new Picker;
    recorder.SetNextInterpret(picker);
    recorder.SetNextInterpret(nullptr); // adds nothing
    EXPECT_EQ(recorder.SubInterprets().size(), 1u);
    recorder.SetInput(input.get());
    recorder.DoIt();
    EXPECT_EQ(recorder.seen, (QStringList{"root", "a", "t2", "t1", "b"}));
    EXPECT_EQ(picker->drawn, (QStringList{"t2", "t1"}));
}

TEST_F(Interpret, ResetAttachesTheDeviceToTheChainAndCloseDetachesIt)
{
    auto device = makeBitmapDevice(10, 10, {1, 1}, 100);
    auto *holder = new TOwnerEntity; // keeps the device when renderers let go
    holder->AddElement(device.get());
    Recorder recorder;
    auto *picker = new Picker;
    recorder.SetNextInterpret(picker);
    recorder.Reset(device.get());
    EXPECT_EQ(recorder.Device(), device.get());
    EXPECT_EQ(picker->Device(), device.get());
    recorder.Close();
    EXPECT_EQ(recorder.Device(), nullptr);
    EXPECT_EQ(picker->Device(), nullptr);
    EXPECT_EQ(device->GetOwnersCount(), 1); // only the holder
    // The local device pointer still manages the bitmap device, so it is taken out of the holder
    // before the holder is deleted.
    holder->RemoveElement(device.get());
    delete holder;
}

TEST_F(Interpret, NestedWalkAndReviewWhileBusyDoNothing)
{
    std::unique_ptr<TOwnerEntity> input(tree());
    Recorder recorder;
    recorder.nested = true;
    recorder.SetInput(input.get());
    recorder.DoIt();
    // Five elements, each seen once. Every Process call tried to start the walk again, and had one
    // of those calls got through, the list would be longer than the tree.
    EXPECT_EQ(recorder.seen.size(), 5);
    EXPECT_FALSE(recorder.Busy());
}

TEST_F(Interpret, ReviewWithDataDrawsOnlyThatSubtree)
{
    std::unique_ptr<TOwnerEntity> input(tree());
    Recorder recorder;
    recorder.SetInput(input.get());
    // The data element is child a of the root. The message is handled in pump(), so nothing has
    // been drawn before that call.
    recorder.PostMsg(tm_Review, &recorder, input->Get(0), false);
    pump();
    EXPECT_EQ(recorder.seen, (QStringList{"a", "t2"}));
    // Drawing a subtree must not leave that subtree behind as the input, or the next full walk
    // would cover just a and t2.
    EXPECT_EQ(recorder.Input(), input.get());
}

TEST_F(Interpret, BrokenWalkRedrawsOnceOnlyWhenAskedTo)
{
    for (bool redraw : {false, true}) {
        SCOPED_TRACE(redraw);
        std::unique_ptr<TOwnerEntity> input(tree());
        Recorder recorder;
        recorder.SetInput(input.get());
        recorder.failOn = QStringLiteral("t1");
        recorder.breakOnce = true;
        // Raised by hand before the walk. The recorder itself throws at t1, and BreakWork() has to
        // be false again once DoIt has returned.
        recorder.Status().set(st_BREAK);
        if (redraw)
            recorder.Status().set(st_BREAK_AND_DOIT);
        recorder.DoIt();
        // The element b is missing because the break at t1 ends the walk. In the redraw case the
        // second walk adds all five names to these four, giving nine.
        EXPECT_EQ(recorder.seen, (QStringList{"root", "a", "t2", "t1"}));
        EXPECT_EQ(recorder.LastWalkError(), QStringLiteral("Konec interpretace"));
        EXPECT_FALSE(recorder.BreakWork());
        pump();
        // The posted review walks once more, from the start, to the end.
        EXPECT_EQ(recorder.seen.size(), redraw ? 4 + 5 : 4);
    }
}

TEST_F(Interpret, FailedWalkIsWrittenToTheProtocol)
{
    auto *mainTool = dynamic_cast<TOldMainTool *>(world->MainToolIfAny());
    ASSERT_TRUE(mainTool);
    // Emptied first, so that the text found below can come from this walk alone.
    mainTool->ClearProtocol();
    std::unique_ptr<TOwnerEntity> input(tree());
    Recorder recorder;
    recorder.SetInput(input.get());
    recorder.failOn = QStringLiteral("a");
    // The exception does not leave DoIt. Its text is kept in LastWalkError, and the protocol is
    // looked at after the messages have been pumped.
    recorder.DoIt();
    pump();
    EXPECT_EQ(recorder.LastWalkError(), QStringLiteral("chyba kreslení"));
    EXPECT_TRUE(mainTool->Protocol().join('\n').contains(QStringLiteral("chyba kreslení")));
    // A renderer left busy after a failure would return at once from every later DoIt.
    EXPECT_FALSE(recorder.Busy());
}

TEST_F(Interpret, RotatedViewRectangleCoversAllFourCorners)
{
    auto device = makeBitmapDevice(200, 100, {1000, 2000}, 1000);
    auto *holder = new TOwnerEntity;
    holder->AddElement(device.get());
    TRectInterpret renderer;
    renderer.Reset(device.get());
    const TDoubleRect plain = renderer.Rect();
    EXPECT_EQ(plain, device->Projection()->GetCLipModelView());

    device->Projection()->SetAngle(M_PI / 2); // about the centre
    // The angle was changed after the first Reset, so the renderer is reset again before its
    // rectangle is read.
    renderer.Reset(device.get());
    const TDoubleRect turned = renderer.Rect();
    // A quarter turn swaps the extents: the corners the diagonal misses
    // decide the other axis.
    EXPECT_NEAR(turned.MaxX - turned.MinX, plain.MaxY - plain.MinY, 1e-6);
    EXPECT_NEAR(turned.MaxY - turned.MinY, plain.MaxX - plain.MinX, 1e-6);
    // Every page corner's model point lies inside.
    for (QPoint px : {QPoint(0, 0), QPoint(200, 0), QPoint(0, 100), QPoint(200, 100)}) {
        // GetModelPoint leaves the rotation out, so TransformOut has to follow it to give the
        // model point that is really seen at this pixel.
        TDoubleCoord m = device->Projection()->GetModelPoint(px.x(), px.y());
        device->TransformOut(m.X, m.Y);
        EXPECT_TRUE(m.X >= turned.MinX - 1e-6 && m.X <= turned.MaxX + 1e-6 && m.Y >= turned.MinY - 1e-6 &&
                    m.Y <= turned.MaxY + 1e-6);
    }
    renderer.Close();
    holder->RemoveElement(device.get());
    delete holder;
}

TEST_F(Interpret, LayerScopePutsReferenceScaleAndTransparencyBack)
{
    auto device = makeBitmapDevice(20, 20, {0, 0}, 100);
    device->Projection()->SetVirtualScale(2000);
    try {
        LayerDrawScope scope(device.get(), 10000, 50);
        EXPECT_EQ(device->Projection()->VirtualScale(), 10000);
        // Leaves the block by an exception, so the scale and transparency can be put back by
        // nothing but the destructor of the scope.
        throw EBreakInterpret();
    } catch (const EBreakInterpret &) {
    }
    EXPECT_EQ(device->Projection()->VirtualScale(), 2000);
    // The transparency ended: a fill is opaque again.
    device->GetBrush()->setColor(Qt::black);
    // The rectangle lies around the model origin, which is the centre of the page and so pixel
    // (10, 10). Leftover transparency would show there as grey instead of black.
    device->FillRect({-1, -1, 1, 1});
    device->Close();
    EXPECT_EQ(device->Bitmap()->pixel(10, 10), qRgb(0, 0, 0));
}

TEST_F(Interpret, ChainIsBuiltOnceBeforeItsFirstUse)
{
    struct Composite : TInterpret {
        int built = 0;
        void CreateSubInterprets() override
        {
            ++built;
            SetNextInterpret(new Picker);
        }
    } composite;
    std::unique_ptr<TOwnerEntity> input(tree());
    composite.SetInput(input.get());
    composite.DoIt();
    // The second walk has to reuse the chain. Building it again would add another picker, and the
    // first one would no longer be alone in the list.
    composite.DoIt();
    EXPECT_EQ(composite.built, 1);
    ASSERT_EQ(composite.SubInterprets().size(), 1u);
    EXPECT_EQ(static_cast<Picker *>(composite.SubInterprets()[0])->drawn, (QStringList{"t2", "t1", "t2", "t1"}));
}
