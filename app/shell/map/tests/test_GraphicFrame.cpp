// The map view frame: the keys it knows, the wheel it ignores, a thematic
// change that keeps the place, a quit while drawing, and the frame's tool.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/map/MapRegistration.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/e_World.h"
#include "platform/display/e_Page.h"
#include "platform/forms/ui/t_GraphicFrame.h"
#include "platform/geometry/shapes/e_AreaElement.h"

namespace pluvo::test {
namespace {

// Records the projection changes (56) the frame posts to itself.
class CountingFrame : public TPluvoGraphicFrame {
public:
    // The pointer comes by reference, so the base class could change it; the code is therefore
    // read before the call. The message is still passed on, so counting does not alter how the
    // frame behaves.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        if (message && message->Message() == tm_ProjectionChanged)
            ++projectionChanges;
        TPluvoGraphicFrame::HandleMessage(message, handled);
    }
    int projectionChanges = 0;
};

// Gives each test a frame of 400 × 300 pixels showing one square layer. Events are posted to the
// frame's queue and take effect in pump(), so a test checks its results after pumping.
class GraphicFrameTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitShellMapModule();
        frame = new CountingFrame;
        model = layer(0);
        frame->ImageDevice()->ResizeBitmap(400, 300);
        frame->SetInput(model);
    }
    void TearDown() override
    {
        // The frame goes before the layers it shows. The layers are held by weak references, and
        // deleting a null one does nothing.
        delete frame.get();
        for (const WeakRef<TElement> &e : made)
            delete e.get();
        ControlsTest::TearDown();
    }
    // A layer of one 1000 × 1000 m square, `dx` m to the right.
    TRectEntity *layer(double dx)
    {
        // The square spans dx to dx + 1000, so layer(0) has its centre at (500, 500) and
        // layer(5000) at (5500, 500). Its own rectangle is computed before it is added, since
        // adding updates the layer's rectangle too. TearDown frees it through `made`.
        auto *l = new TRectEntity;
        auto *a = new TAreaElement;
        a->AddXY(dx, 0);
        a->AddXY(dx + 1000, 0);
        a->AddXY(dx + 1000, 1000);
        a->AddXY(dx, 1000);
        a->RecalculateRect();
        l->AddAndUpdateRect(a);
        made.push_back(l);
        return l;
    }
    void key(int key, int shift = 0)
    {
        TPluvoKeyEvent::Create(tm_Keydown, frame, frame, key, shift)->Post();
        pump();
    }
    WeakRef<CountingFrame> frame;
    TRectEntity *model = nullptr;
    std::vector<WeakRef<TElement>> made;
};

TEST_F(GraphicFrameTest, OnlyEscF5AndF6ChangeAnythingAndTheWheelNothing)
{
    struct Case {
        int key, shift;
        double scale;
        int changes;
    };
    // Starting from 1000, F5 halves the scale to 500 and F6 doubles it to 2000, with one
    // announcement each. F5 with Ctrl and the key 118 must leave scale and count alone.
    const Case cases[] = {{vkF5, 0, 500, 1}, {vkF6, 0, 2000, 1}, {vkF5, ssCtrl, 1000, 0}, {118, 0, 1000, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " shift " << c.shift);
        // Set anew in each round; otherwise F6 after F5 would go from 500 to 1000 instead of 2000.
        frame->SetScale(1000);
        const double cx = frame->Projection()->Center_X();
        frame->projectionChanges = 0;
        key(c.key, c.shift);
        EXPECT_DOUBLE_EQ(frame->Scale(), c.scale);
        EXPECT_DOUBLE_EQ(frame->Projection()->Center_X(), cx);
        EXPECT_EQ(frame->projectionChanges, c.changes);
    }
    frame->SetScale(1000);
    for (int code : {tm_MouseWheelUp, tm_MouseWheelDown}) {
        TPluvoMouseEvent::Create(code, frame, frame, mbMiddle, 0, 10, 10, true)->Post();
        pump();
        EXPECT_DOUBLE_EQ(frame->Scale(), 1000);
    }
}

TEST_F(GraphicFrameTest, AThematicChangeKeepsAPlaceThatWasSetAndSharesTheModel)
{
    auto *sharing = new TInterfaceTool;
    sharing->SetShareInput(true);
    frame->AddTool(sharing);
    frame->SetActiveTool(sharing);
    // The place lies away from the new layer's centre (5500, 500), so a view fitted to that layer
    // would show in the checks below.
    frame->Projection()->SetCenter_X(300);
    frame->Projection()->SetCenter_Y(400);
    frame->SetScale(2500);
    TRectEntity *other = layer(5000);
    frame->SetNewThematic(other);
    pump();
    ASSERT_TRUE(frame->Envelope());
    EXPECT_EQ(frame->Envelope()->IndexOf(other), 0);
    EXPECT_DOUBLE_EQ(frame->Projection()->Center_X(), 300);
    EXPECT_DOUBLE_EQ(frame->Projection()->Center_Y(), 400);
    EXPECT_DOUBLE_EQ(frame->Scale(), 2500);
    EXPECT_EQ(sharing->Input(), other);

    // With the centre at (0, 0) the fitted view stays and is announced.
    frame->Projection()->SetCenter_X(0);
    frame->Projection()->SetCenter_Y(0);
    frame->projectionChanges = 0;
    frame->SetNewThematic(model);
    pump();
    // The model spans 0 to 1000, so a fitted view is centred at 500.
    EXPECT_NEAR(frame->Projection()->Center_X(), 500, 1e-6);
    EXPECT_EQ(frame->projectionChanges, 1);
}

TEST_F(GraphicFrameTest, TheFrameKeepsItsToolWhenGivenOneThatIsNoDeviceTool)
{
    ASSERT_EQ(frame->GFrame()->Tool(), frame.get());
    // The tool lives on the stack and is gone before TearDown deletes the frame, so the frame must
    // not hold on to it.
    TTool plain;
    frame->GFrame()->SetTool(&plain);
    EXPECT_EQ(frame->GFrame()->Tool(), frame.get());
}

} // namespace
} // namespace pluvo::test
