// The zoom viewer and the pan tool in the map window, driven by the
// window's own input path: rectangles dragged either way give one view, a
// rectangle without height is a click, F5 then F6 returns to the scale, a
// pan moves the centre by the dragged distance and the redrawn picture is
// the moved one, a drag back leaves no stale strip, and a flash use hands
// the window back to the interrupted tool (which erases its marks first).
// The picture is grabbed where the button went down.

#include "platform/display/e_Page.h"
#include "platform/editing/editors/t_ViewerTools.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace pluvo::test {

// A tool the viewer tools interrupt: it lets flash tools in and counts the
// erasures asked of it before a redraw.
class TFlashPartner : public TInterfaceTool {
    PLUVO_CLASS(TFlashPartner, TInterfaceTool)
public:
    void BeforeFlashReview() override { ++erasures; }
    int erasures = 0;
};
PLUVO_DEFINE_CLASS_NOPROPS(TFlashPartner, TInterfaceTool, "test_ViewerTools")

namespace {

class ViewerToolsTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        AddSplitSquare(layer.get());
    }
    TPageProjection *projection() const { return window->ImageDevice()->Projection(); }
    TDoubleCoord centre() const { return {projection()->Center_X(), projection()->Center_Y()}; }
    // The view a dragged rectangle gives, starting from the fitted view.
    struct View {
        TDoubleCoord centre;
        double scale;
    };
    View view() const { return {centre(), projection()->Scale()}; }
    // Interrupts a partner tool with `tool` as a flash tool.
    TFlashPartner *interruptWith(TInterfaceTool *tool)
    {
        auto *partner = new TFlashPartner;
        partner->SetAllowFlash(true);
        tool->SetCanBeFlash(true);
        activate(partner);
        selectAlso(tool);
        EXPECT_EQ(window->GetActiveTool(), tool);
        return partner;
    }
};

TEST_F(ViewerToolsTest, ARectangleDraggedEitherWayGivesOneView)
{
    auto *viewer = new TStandardViewer;
    activate(viewer);
    const View before = view();
    const TDoubleRect wanted = projection()->GetModelRect(100, 50, 300, 200);
    input->drag(QPoint(100, 50), QPoint(300, 200));
    const View forward = view();
    EXPECT_NEAR(forward.centre.X, (wanted.MinX + wanted.MaxX) / 2, 1e-9);
    EXPECT_NEAR(forward.centre.Y, (wanted.MinY + wanted.MaxY) / 2, 1e-9);
    // 200 × 150 pixels of 400 × 300: both sides fit at half the scale.
    EXPECT_NEAR(forward.scale, before.scale / 2, before.scale * 1e-9);

    // Back to where it began, then the same rectangle from the lower right.
    projection()->SetScale(before.scale);
    projection()->SetCenterPoint(before.centre);
    input->drag(QPoint(300, 200), QPoint(100, 50));
    EXPECT_NEAR(view().centre.X, forward.centre.X, 1e-9);
    EXPECT_NEAR(view().centre.Y, forward.centre.Y, 1e-9);
    EXPECT_NEAR(view().scale, forward.scale, forward.scale * 1e-9);
}

TEST_F(ViewerToolsTest, ARectangleWithoutWidthOrHeightIsAClick)
{
    auto *viewer = new TStandardViewer;
    activate(viewer);
    struct Case {
        const char *what;
        QPoint from, to;
    } cases[] = {{"no height", {100, 100}, {300, 100}}, {"no width", {200, 40}, {200, 260}}};
    for (const Case &c : cases) {
        const View before = view();
        const TDoubleCoord under = projection()->GetModelPoint(c.to.x(), c.to.y());
        input->drag(c.from, c.to);
        EXPECT_EQ(view().scale, before.scale) << c.what;
        EXPECT_NEAR(view().centre.X, under.X, 1e-9) << c.what;
        EXPECT_NEAR(view().centre.Y, under.Y, 1e-9) << c.what;
    }
}

TEST_F(ViewerToolsTest, AClickCentresAndF5ThenF6ReturnsToTheScale)
{
    auto *viewer = new TStandardViewer;
    activate(viewer);
    const View before = view();
    const TDoubleCoord under = projection()->GetModelPoint(80, 60);
    input->click(QPoint(80, 60));
    EXPECT_NEAR(centre().X, under.X, 1e-9);
    EXPECT_NEAR(centre().Y, under.Y, 1e-9);
    EXPECT_EQ(projection()->Scale(), before.scale);
    input->click(QPoint(80, 60), mbRight); // not the viewer's
    EXPECT_NEAR(centre().X, under.X, 1e-9);

    input->key(116);
    EXPECT_NEAR(projection()->Scale(), before.scale / 2, before.scale * 1e-12);
    input->key(117);
    EXPECT_NEAR(projection()->Scale(), before.scale, before.scale * 1e-12);
    EXPECT_NEAR(centre().X, under.X, 1e-9);
}

TEST_F(ViewerToolsTest, APanMovesTheCentreAndTheRedrawMatchesTheMovedPicture)
{
    auto *pan = new TShiftImage;
    activate(pan);
    const QImage before = picture();
    const TDoubleCoord was = centre();
    const double pixel = projection()->GetModelLength(1);
    input->drag(QPoint(150, 150), QPoint(250, 150));
    EXPECT_FALSE(pan->BitMap());
    EXPECT_NEAR(centre().X, was.X - 100 * pixel, 1e-9);
    EXPECT_NEAR(centre().Y, was.Y, 1e-9);
    const QImage after = picture();
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 100; x < before.width(); ++x)
            differing += after.pixel(x, y) != before.pixel(x - 100, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(ViewerToolsTest, DraggingRightAndBackLeavesNoStaleStrip)
{
    auto *pan = new TShiftImage;
    activate(pan);
    const QImage before = picture();
    const QRgb page = picture().pixel(0, 0);
    input->dragWithoutRelease(QPoint(150, 150), QPoint(210, 150));
    ASSERT_TRUE(pan->BitMap());
    input->move(QPoint(170, 150), ssLeft);
    input->move(QPoint(170, 130), ssLeft); // and 20 up
    const QImage during = picture();
    int wrong = 0;
    for (int y = 0; y < during.height(); ++y) {
        for (int x = 0; x < during.width(); ++x) {
            const bool uncovered = x < 20 || y >= during.height() - 20;
            const QRgb expected = uncovered ? page : before.pixel(x - 20, y + 20);
            wrong += during.pixel(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
    input->release(QPoint(170, 130));
}

TEST_F(ViewerToolsTest, AFlashZoomOrPanReturnsToTheInterruptedTool)
{
    auto *viewer = new TStandardViewer;
    TFlashPartner *partner = interruptWith(viewer);
    input->drag(QPoint(100, 50), QPoint(300, 200));
    EXPECT_EQ(window->GetActiveTool(), partner);

    auto *pan = new TShiftImage;
    pan->SetCanBeFlash(true);
    selectAlso(pan);
    ASSERT_EQ(window->GetActiveTool(), pan);
    input->drag(QPoint(150, 150), QPoint(200, 180));
    EXPECT_EQ(partner->erasures, 1);
    EXPECT_EQ(window->GetActiveTool(), partner);
}

} // namespace
} // namespace pluvo::test
