// The point editor through the map window's input: placing, moving,
// turning, deleting and cancelling points, the dialog's answers, and the
// NOT-XOR drawing of the held symbol.

#include "app/shell/core/e_Project.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Page.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/editing/editors/t_PointEditor.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace pluvo::test {

// Direct red: a colour code that does not depend on the palette.
const qint16 kRed = RGBToColor15(0x0000FF);

// A point dialog that answers without a window: a plain point becomes a
// TopoL point of kind 7 in red, a point object is taken
// as it is; shown runs answer through `answer`, hidden ones 1.
class PointAnsweringDialog : public TPluvoDialog {
    PLUVO_CLASS(PointAnsweringDialog, TPluvoDialog)
public:
    // The output is set before the result on both paths, so an `answer` callback can already look
    // at the point the dialog hands back. The input itself is left unchanged: a plain point is
    // wrapped as the geometry of a new TopoL point.
    void DoIt() override
    {
        TElement *input = Input();
        if (auto *plain = ElementAs<TPointElement>(input)) {
            auto *point = new TTopolPointElement;
            point->SetGeometry(plain);
            point->SetDruh(7);
            point->SetBarva(kRed);
            // The dialog keeps the point it made as its own child; the next plain input replaces
            // the one held from the run before.
            m_made.replace(*this, point);
            SetOutput(point);
        } else {
            SetOutput(input);
        }
        // A hidden run returns before the counters below, so `runs` and `captions` describe shown
        // runs alone and `answer` is not asked.
        if (DontShowForm()) {
            ++hiddenRuns;
            SetResult(1);
            return;
        }
        ++runs;
        captions.push_back(GetPropertyStringByName(QStringLiteral("Caption")));
        // Without an `answer` a shown run ends with 2, which the tests below use as cancel; a test
        // that wants a point stored by a shown dialog must set `answer` to return 1.
        SetResult(answer ? answer(*this) : 2);
    }
    bool AngleChange() const { return angleChange; }
    void SetAngleChange(bool on) { angleChange = on; }

    std::function<int(PointAnsweringDialog &)> answer;
    int runs = 0;
    int hiddenRuns = 0;
    bool angleChange = false;
    std::vector<QString> captions;

private:
    ChildField<TTopolPointElement> m_made;
};

PLUVO_DEFINE_CLASS(PointAnsweringDialog, TPluvoDialog, "test_PointEditor")

void PointAnsweringDialog::declareProperties(PropertyTable<PointAnsweringDialog> &t)
{
    // DoIt does not read this flag. Publishing it as a property lets code that knows only a
    // TPluvoDialog find it by name.
    t.add("AngleChange", &Self::AngleChange, &Self::SetAngleChange);
}

namespace {

// Two red TopoL points at (300, 300) and (700, 400) in the layer; the
// editor draws with the TopoL point renderer (a cross of 11 pixels).
class PointEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        // Has to run first: the lines below use `layer` and `mainTool`, which this class does not
        // create itself.
        EditorWindowTest::SetUp();
        RegisterDisplayTopoLClasses();
        // Both points are in the layer before any test calls start(), so activation has something
        // to index.
        first = addPoint(300, 300);
        second = addPoint(700, 400);
        // A project is given to the main tool so that the tests can see through Modified() whether
        // an edit was reported.
        auto *mark = new TVOZIRUVEProject;
        mainTool->SetProject(mark);
        project = mark;

        editor = new TPointEditor;
        // A test that needs another level or no dialog changes it after this set-up and before
        // start().
        editor->SetLevelName(QStringLiteral("DATA.Linie"));
        editor->SetPixelTolerance(4);
        editor->SetInterpretName(QStringLiteral("TInterpretTopBodu"));
        auto *d = new PointAnsweringDialog;
        editor->SetDialog(d);
        dialog = d;
        recorder = std::make_unique<TRecorder>();
        recorder->AddElement(editor.get());
    }
    void TearDown() override
    {
        // The editor is held weakly and may be gone by now. The recorder lets go of it before the
        // recorder is destroyed, and both steps come before the base class takes its own objects
        // down.
        if (editor)
            recorder->RemoveElement(editor.get());
        recorder.reset();
        EditorWindowTest::TearDown();
    }
    TTopolPointElement *addPoint(double x, double y)
    {
        auto *geometry = new TPointElement;
        // A point's box has no width or height. The reference point is set separately, and it is
        // what xOf and yOf read.
        geometry->SetByDoubleRect(TDoubleRect{x, y, x, y});
        geometry->SetAbsRefX(x);
        geometry->SetAbsRefY(y);
        auto *point = new TTopolPointElement;
        point->SetGeometry(geometry);
        point->SetBarva(kRed);
        layer->AddAndUpdateRect(point);
        return point;
    }
    void start() { activate(editor.get()); }
    void clickAt(double x, double y, int shift = 0, int button = mbLeft)
    {
        input->move(px(x, y), shift);
        input->click(px(x, y), button, shift);
    }
    // Counts from the last time `seen` was cleared; a test clears it just before the action it
    // wants to measure.
    int count(int code) const
    {
        return int(std::count_if(recorder->seen.begin(), recorder->seen.end(),
                                 [code](const TRecorder::Seen &s) { return s.code == code; }));
    }
    // Keeps the layer's child order, so back() is the point added last.
    std::vector<TTopolPointElement *> points() const
    {
        std::vector<TTopolPointElement *> out;
        for (TElement *e : layer->Children())
            if (auto *p = dynamic_cast<TTopolPointElement *>(e))
                out.push_back(p);
        return out;
    }
    // What the editor's quadtree finds at the model point.
    TElement *indexedAt(double x, double y)
    {
        return editor->FindInQTree(editor->LevelQT(), x, y, 3);
    }
    static double xOf(const TTopolPointElement *p) { return p->Geometry()->AbsRefX(); }
    static double yOf(const TTopolPointElement *p) { return p->Geometry()->AbsRefY(); }

    WeakRef<TPointEditor> editor;
    WeakRef<PointAnsweringDialog> dialog;
    // Weak references turn null when a point is freed; the deleting test relies on this to tell a
    // freed point from one merely taken out of the layer.
    WeakRef<TTopolPointElement> first, second;
    WeakRef<TVOZIRUVEProject> project;
    std::unique_ptr<TRecorder> recorder;
};

TEST_F(PointEditorTest, ActivationIndexesTheLayerAndTheCursorFollowsThePoints)
{
    start();
    ASSERT_NE(editor->LevelQT(), nullptr);
    EXPECT_EQ(editor->LevelQT()->GetName(), QStringLiteral("LEVEL QT"));
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    input->move(px(300, 300));
    EXPECT_EQ(editor->CursorIndex(), 1) << "POINTOLD over a point";
    input->move(px(500, 600));
    EXPECT_EQ(editor->CursorIndex(), 0) << "POINTNEW over empty map";
}

TEST_F(PointEditorTest, AClickOnEmptyMapPlacesANewPointWithTheDialogsAttributes)
{
    start();
    const QPoint at = px(500, 600);
    double mx = 0, my = 0;
    // The expected place is computed back from the pixel, because a model position rounded to a
    // whole pixel need not return exactly as 500 and 600, and the checks below compare for
    // equality.
    input->modelOf(at, mx, my);
    input->move(at);
    input->click(at);
    ASSERT_EQ(dialog->runs, 1);
    EXPECT_EQ(dialog->captions.back(), QStringLiteral("Nový"));
    // The answer was 2 (cancel): a new point is discarded.
    EXPECT_EQ(points().size(), 2u);
    EXPECT_EQ(editor->Point(), nullptr);

    dialog->answer = [](PointAnsweringDialog &) { return 1; };
    // Clears what the cancelled click left behind, so that the single tm_Review and the modified
    // mark below belong to the second click.
    recorder->seen.clear();
    project->SetModified(false);
    input->move(at);
    input->click(at);
    input->pump();
    ASSERT_EQ(points().size(), 3u);
    TTopolPointElement *made = points().back();
    EXPECT_DOUBLE_EQ(xOf(made), mx);
    EXPECT_DOUBLE_EQ(yOf(made), my);
    EXPECT_EQ(made->Druh(), 7);
    EXPECT_EQ(indexedAt(mx, my), made) << "the new point is in the quadtree";
    EXPECT_EQ(count(tm_Review), 1);
    EXPECT_TRUE(project->Modified()) << "29 reached the main tool";
    EXPECT_EQ(editor->Point(), nullptr);
    EXPECT_FALSE(made->IsMyOwner(editor.get())) << "the editor let go of it";
}

TEST_F(PointEditorTest, ShiftAtTheReleaseStoresWithoutShowingTheDialog)
{
    start();
    // No `answer` is set, so a shown dialog would give 2 and the point would be discarded. A third
    // point therefore proves that the hidden run, which gives 1, was taken.
    clickAt(500, 600, ssShift);
    input->pump();
    EXPECT_EQ(dialog->runs, 0);
    EXPECT_EQ(points().size(), 3u);
}

TEST_F(PointEditorTest, ADraggedPointIsStoredAtTheDropOrGoesBackWhenCancelled)
{
    struct Case {
        const char *what;
        int answer;
        QPointF expected;
    } cases[] = {{"cancelled", 2, {300, 300}}, {"stored", 1, {600, 200}}};
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        first->SetAngle(0.25);
        dialog->answer = [&c](PointAnsweringDialog &) { return c.answer; };
        recorder->seen.clear();
        project->SetModified(false);
        input->move(px(300, 300));
        const QPoint to = px(600, 200);
        input->drag(px(300, 300), to);
        input->pump();
        ASSERT_TRUE(first.get());
        EXPECT_EQ(dialog->captions.back(), QStringLiteral("Starý"));
        double ex = c.expected.x(), ey = c.expected.y();
        if (c.answer == 1)
            input->modelOf(to, ex, ey);
        EXPECT_DOUBLE_EQ(xOf(first.get()), ex);
        EXPECT_DOUBLE_EQ(yOf(first.get()), ey);
        EXPECT_DOUBLE_EQ(first->Angle(), 0.25) << "the old angle";
        EXPECT_GE(layer->IndexOf(first.get()), 0);
        EXPECT_EQ(indexedAt(ex, ey), first.get());
        EXPECT_EQ(count(tm_Review), 1);
        EXPECT_TRUE(project->Modified());
        // A third owner would mean that the editor still holds the point or that a leaf from its
        // old place was not cleared.
        EXPECT_EQ(first->GetOwnersCount(), 2) << "the layer and one quadtree leaf";
        EXPECT_EQ(editor->Point(), nullptr);
    }
}

TEST_F(PointEditorTest, DeletingAChosenPointRemovesItAndPostsOnly29)
{
    dialog->answer = [](PointAnsweringDialog &) { return 3; };
    start();
    recorder->seen.clear();
    clickAt(700, 400);
    input->pump();
    EXPECT_FALSE(second.get()) << "the point is freed";
    EXPECT_EQ(points().size(), 1u);
    EXPECT_EQ(indexedAt(700, 400), nullptr);
    // Storing a point sends one tm_Review; deleting sends none, yet the project is still marked
    // modified.
    EXPECT_EQ(count(tm_Review), 0);
    EXPECT_TRUE(project->Modified());
}

TEST_F(PointEditorTest, AnAngleChangeTurnsThePointTowardsThePointer)
{
    struct Case {
        const char *where;
        QPointF pointer;
        double angle;
    } cases[] = {{"above", {300, 500}, 0.0},
                 {"right", {500, 300}, -std::numbers::pi / 2},
                 {"left", {100, 300}, std::numbers::pi / 2},
                 {"below", {300, 100}, std::numbers::pi}};
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        // The dialog still answers 2 here, but with the flag on the editor keeps the point and
        // goes to gesSetup. The flag is cleared before the second click, which has to end the
        // turning.
        dialog->angleChange = true;
        input->move(px(300, 300));
        input->click(px(300, 300));
        ASSERT_EQ(editor->EditorStatus(), gesSetup);
        ASSERT_EQ(editor->Point(), first.get()) << "the point stays held";
        dialog->angleChange = false;
        input->move(px(c.pointer.x(), c.pointer.y()));
        EXPECT_NEAR(first->Angle(), c.angle, 1e-9);
        // Shift hides the dialog, which then gives 1, so the turned point is stored; a shown
        // dialog would give 2.
        input->click(px(c.pointer.x(), c.pointer.y()), mbLeft, ssShift);
        input->pump();
        EXPECT_EQ(editor->EditorStatus(), gesSelect);
        EXPECT_GE(layer->IndexOf(first.get()), 0);
        EXPECT_NEAR(first->Angle(), c.angle, 1e-9) << "stored with the angle";
    }
}

TEST_F(PointEditorTest, ARightClickShowsThePropertiesAndChangesNothing)
{
    start();
    input->move(px(500, 600));
    input->click(px(500, 600), mbRight);
    input->pump();
    ASSERT_EQ(dialog->runs, 1);
    EXPECT_EQ(dialog->captions.back(), QStringLiteral("Vlastnost bodu"));
    EXPECT_EQ(points().size(), 2u);
    EXPECT_EQ(editor->Point(), nullptr);
    EXPECT_FALSE(project->Modified());
}

TEST_F(PointEditorTest, WithoutADialogNothingIsPlacedAndAMovedPointIsStored)
{
    editor->SetDialog(nullptr);
    start();
    clickAt(500, 600);
    EXPECT_EQ(points().size(), 2u);
    input->move(px(700, 400));
    input->drag(px(700, 400), px(800, 500));
    input->pump();
    double ex = 0, ey = 0;
    input->modelOf(px(800, 500), ex, ey);
    ASSERT_TRUE(second.get());
    EXPECT_DOUBLE_EQ(xOf(second.get()), ex);
    EXPECT_GE(layer->IndexOf(second.get()), 0);
}

TEST_F(PointEditorTest, WithoutALevelActivationDoesNothing)
{
    // Set before start(), because the level is looked up on activation. A point does lie at (300,
    // 300), so the click below would open the dialog if the editor were working.
    editor->SetLevelName(QStringLiteral("DATA.Nic"));
    start();
    EXPECT_EQ(editor->LevelQT(), nullptr);
    clickAt(300, 300);
    EXPECT_EQ(points().size(), 2u);
    EXPECT_EQ(dialog->runs, 0);
}

// The held symbol is drawn in NOT-XOR: on the white page it keeps its own
// colour (exclusive or would show the complement), and drawn twice it
// leaves the picture as it was.
TEST_F(PointEditorTest, TheHeldSymbolIsDrawnInNotXorAndTwiceLeavesThePicture)
{
    window->ImageDevice()->Page()->SetColor(0xFFFFFF);
    start();
    ASSERT_EQ(picture().pixel(px(300, 300)), QColor(Qt::white).rgb()) << "a white page";
    dialog->angleChange = true;
    input->move(px(300, 300));
    input->click(px(300, 300));
    ASSERT_EQ(editor->Point(), first.get());
    const QImage held = picture();
    const QPoint c = px(300, 300);
    const QColor red = RGBToQColor(ColorCodeToColor(kRed));
    // The cross of 11 pixels reaches 5 from its centre, so 3 to the right is on its arm. On white,
    // FFFFFF xor red FF0000 is 00FFFF, and its complement is FF0000, red again.
    EXPECT_EQ(QColor(held.pixel(c.x() + 3, c.y())).rgb(), red.rgb()) << "the cross in its own colour";
    // Drawing again over the red gives FF0000 xor FF0000, which is 000000, and its complement
    // FFFFFF is the page colour. The calls must stay paired: an odd number would leave the symbol
    // erased.
    editor->XORDraw();
    const QImage without = picture();
    EXPECT_EQ(QColor(without.pixel(c.x() + 3, c.y())).rgb(), RGBToQColor(window->ImageDevice()->Page()->Color()).rgb())
        << "the point's map picture was painted over when it was chosen";
    editor->XORDraw();
    EXPECT_EQ(picture(), held);
}

} // namespace
} // namespace pluvo::test
