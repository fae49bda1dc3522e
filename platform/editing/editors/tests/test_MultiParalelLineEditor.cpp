// The parallel-line editor through the map window's input: a new axis
// with its two side lines, a picked line given lines on the side of the
// mouse, the second level's rules, the arc-step clamp and a cancelled
// dialog.

#include "platform/editing/dialogs/t_MultiParalelLineDialog.h"
#include "platform/editing/editors/t_MultiParalelLineEditor.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

// A stand with one editor and two levels: DATA.Linie, the main one, and DATA.Okraje, created in
// SetUp. Central and side lines are given different groups, colours and symbols, so expectKind
// tells which kind of line was stored in which level.
class ParallelLineEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        RegisterElementClasses<TMultiParalelLineDialog>();
        // The first owner of the main level is the entity that the names address as DATA. A second
        // level has to be its child, or DATA.Okraje would not resolve.
        auto *data = ElementAs<TEntity>(layer->GetOwnerEntity(0));
        auto *edges = new TRectEntity;
        edges->SetName(QStringLiteral("Okraje"));
        data->AddElement(edges);
        level1 = edges;
        editor = new TMultiParalelLineEditor;
        editor->SetPixelTolerance(3);
        editor->SetLevelName(QStringLiteral("DATA.Linie"));
        editor->SetLevel1Name(QStringLiteral("DATA.Okraje"));
        editor->SetDistance(50);
        editor->SetCentralLineGroup(12);
        editor->SetCentralLineColor(3);
        editor->SetCentralLineSymbol(101);
        editor->SetSatelitLineGroup(18);
        editor->SetSatelitLineColor(2);
        editor->SetSatelitLineSymbol(180);
        // The value has a bit set above the low byte, so the Presnost check in expectKind also
        // shows that the rest is masked away: 0x105 & 0xFF = 5.
        editor->SetAtrPuv(0x105);
    }
    void TearDown() override
    {
        // The answerer is static and may hold a lambda with references to the locals of a finished
        // test, so it must not outlive that test.
        TPLUVOForm::SetModalAnswerer(nullptr);
        EditorWindowTest::TearDown();
    }
    // Collects the lines the editor has stored. A road from MakeLine is not counted, which is why
    // the storno test expects 0 here while the road is still in the layer. The result is a
    // separate vector, so a caller may delete the lines while looping over it.
    static std::vector<TTopolLineElement *> linesOf(TEntity *level)
    {
        std::vector<TTopolLineElement *> out;
        for (TElement *e : level->Children())
            if (auto *line = ElementAs<TTopolLineElement>(e))
                out.push_back(line);
        return out;
    }
    // The line's vertices as points.
    static std::vector<QPointF> pointsOf(const TTopolLineElement *line)
    {
        // A geometry that is missing or is no TPolyElement gives an empty vector.
        std::vector<QPointF> out;
        if (auto *poly = dynamic_cast<TPolyElement *>(line->Geometry()))
            for (int i = 0; i < poly->GetCoordsCount(); ++i)
                out.emplace_back(poly->GetX(i), poly->GetY(i));
        return out;
    }
    static void expectKind(const TTopolLineElement *line, int druh, int barva, int znacka)
    {
        EXPECT_EQ(line->Druh(), druh);
        EXPECT_EQ(line->Barva(), barva);
        EXPECT_EQ(line->Znacka(), znacka);
        EXPECT_EQ(line->Presnost(), 5) << "the low byte of AtrPuv";
    }
    // Draws a new axis through the model points and stores it.
    void drawAxis(std::initializer_list<QPointF> points)
    {
        editor->SetCanCreateNewObject(true);
        activate(editor.get());
        for (const QPointF &p : points) {
            input->move(px(p.x(), p.y()));
            input->click(px(p.x(), p.y()));
        }
        // Ctrl+Enter ends the axis, whatever the number of vertices so far; pump then handles what
        // is still queued, so callers can look at the levels at once.
        input->key(vkReturn, ssCtrl);
        input->pump();
    }
    // A line of the main level along y = 300 from x = 200 to 600, picked.
    TPolyLineElement *pickRoad()
    {
        // The direction matters: the road runs east, so its right side is below y = 300.
        auto *road = MakeLine({{200, 300}, {600, 300}});
        layer->AddAndUpdateRect(road);
        activate(editor.get());
        input->move(px(400, 300));
        input->click(px(400, 300));
        input->pump();
        return road;
    }

    WeakRef<TRectEntity> level1;
    WeakRef<TMultiParalelLineEditor> editor;
};

TEST_F(ParallelLineEditorTest, ANewAxisLeavesItselfInTheMainLevelAndTwoSideLinesInTheSecond)
{
    // With the distance of 50 the axis at y = 400 must give side lines at 400 - 50 = 350 and 400 +
    // 50 = 450.
    drawAxis({{200, 400}, {600, 400}});
    const auto axes = linesOf(layer.get());
    ASSERT_EQ(axes.size(), 1u);
    expectKind(axes[0], 12, 3, 101);
    const auto sides = linesOf(level1.get());
    ASSERT_EQ(sides.size(), 2u);
    double ys[2] = {};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        expectKind(sides[size_t(i)], 18, 2, 180);
        const auto points = pointsOf(sides[size_t(i)]);
        ASSERT_EQ(points.size(), 2u);
        // Equal y at both ends means the side line is parallel to the axis, so one y is enough to
        // compare below.
        EXPECT_NEAR(points[0].y(), points[1].y(), 1e-9);
        ys[i] = points[0].y();
    }
    EXPECT_DOUBLE_EQ(ys[0], 350) << "the right side line first: right of an axis running east is south";
    EXPECT_DOUBLE_EQ(ys[1], 450);
    EXPECT_EQ(editor->EditorStatus(), gesEdit) << "ready for the next axis";
    EXPECT_EQ(editor->PolyElement()->GetCoordsCount(), 0);
}

TEST_F(ParallelLineEditorTest, ASecondLevelThatIsNoRectEntityTakesTheSideLinesItself)
{
    auto *data = ElementAs<TEntity>(layer->GetOwnerEntity(0));
    auto *second = new TOwnerEntity;
    second->SetName(QStringLiteral("Hrany"));
    data->AddElement(second);
    editor->SetLevel1Name(QStringLiteral("DATA.Hrany"));
    // Checked before drawing: if the name led nowhere, the counts below would fail for a different
    // reason.
    ASSERT_EQ(editor->Level1(), second);
    drawAxis({{200, 400}, {600, 400}, {600, 600}});
    EXPECT_EQ(linesOf(layer.get()).size(), 1u) << "not into the main level";
    EXPECT_EQ(linesOf(second).size(), 2u);
}

TEST_F(ParallelLineEditorTest, WithoutASecondLevelOnlyTheAxisIsStored)
{
    // A name that resolves to nothing leaves Level1() null. The side lines are then dropped,
    // neither put into the main level nor into the level set before, while the axis is still
    // stored.
    editor->SetLevel1Name(QStringLiteral("DATA.Neni"));
    ASSERT_EQ(editor->Level1(), nullptr);
    drawAxis({{200, 400}, {600, 400}, {600, 600}});
    EXPECT_EQ(linesOf(layer.get()).size(), 1u);
    EXPECT_TRUE(linesOf(level1.get()).empty());
}

TEST_F(ParallelLineEditorTest, AOneVertexAxisStoresNothing)
{
    // One vertex makes no segment to offset. Ctrl+Enter stores nothing and the editor stays in
    // drawing mode.
    drawAxis({{200, 400}});
    EXPECT_TRUE(linesOf(layer.get()).empty());
    EXPECT_TRUE(linesOf(level1.get()).empty());
    EXPECT_EQ(editor->EditorStatus(), gesEdit);
}

TEST_F(ParallelLineEditorTest, APickedLineGetsLinesOnTheSideOfTheMouse)
{
    // nearY is the line one distance from the road, stored in the second level as a central line;
    // farY is the line two distances away, stored in the main level as a side line. For a mouse
    // below: 300 - 50 = 250 and 300 - 100 = 200. With SimpleParalel there is no far line, so its 0
    // is not read.
    struct Case {
        const char *what;
        bool simple;
        QPointF mouse;
        double nearY, farY;
    } cases[] = {{"below: right of its direction", false, {400, 200}, 250, 200},
                 {"above", false, {400, 450}, 350, 400},
                 {"SimpleParalel: one line at the distance", true, {400, 450}, 350, 0}};
    auto *road = MakeLine({{200, 300}, {600, 300}});
    layer->AddAndUpdateRect(road);
    activate(editor.get());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        editor->SetSimpleParalel(c.simple);
        input->move(px(400, 300));
        input->click(px(400, 300));
        input->pump();
        ASSERT_EQ(editor->EditorStatus(), gesSetup);
        EXPECT_GE(layer->IndexOf(road), 0) << "the picked line stays in its level";
        input->move(px(c.mouse.x(), c.mouse.y()));
        EXPECT_EQ(editor->RSide(), c.mouse.y() < 300);
        // Beyond the line's ends the side stays.
        input->move(px(900, 600 - c.mouse.y()));
        EXPECT_EQ(editor->RSide(), c.mouse.y() < 300);
        input->move(px(c.mouse.x(), c.mouse.y()));
        input->click(px(c.mouse.x(), c.mouse.y()));
        input->pump();
        const auto second = linesOf(level1.get());
        // The near line alone goes here, in both modes.
        ASSERT_EQ(second.size(), 1u);
        expectKind(second[0], 12, 3, 101);
        EXPECT_DOUBLE_EQ(pointsOf(second[0]).front().y(), c.nearY);
        const auto main = linesOf(layer.get());
        ASSERT_EQ(main.size(), c.simple ? 0u : 1u);
        if (!c.simple) {
            expectKind(main[0], 18, 2, 180);
            EXPECT_DOUBLE_EQ(pointsOf(main[0]).front().y(), c.farY);
        }
        EXPECT_GE(layer->IndexOf(road), 0);
        EXPECT_EQ(editor->EditorStatus(), gesSelect);
        // The next case starts from the road alone.
        for (TEntity *level : {static_cast<TEntity *>(layer.get()), static_cast<TEntity *>(level1.get())})
            for (TTopolLineElement *line : linesOf(level)) {
                // Detached from its owners first, so that no level keeps a pointer to a deleted
                // line.
                TGraphicEditor::RemoveElementOwners(line);
                delete line;
            }
    }
}

TEST_F(ParallelLineEditorTest, TheArcStepIsClampedAndStornoDropsThePickedLine)
{
    // A step of zero or less becomes 5 and also switches the arc step off; one that is too large
    // is cut to 99 and stays in use; 20 passes unchanged.
    struct Case {
        double step;
        bool use;
        double clamped;
        bool usedAfter;
    } cases[] = {{0, true, 5, false}, {-3, true, 5, false}, {150, true, 99, true}, {20, true, 20, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        editor->SetArcStep(c.step);
        editor->SetUseArcStep(c.use);
        editor->ClampArcStep();
        EXPECT_DOUBLE_EQ(editor->ArcStep(), c.clamped);
        EXPECT_EQ(editor->UseArcStep(), c.usedAfter);
    }

    auto *dialog = new TMultiParalelLineDialog;
    editor->SetDialog(dialog);
    // An invalid step is set again so that the dialog path has something to clamp: -1 must arrive
    // in the form as 5.
    editor->SetArcStep(-1);
    editor->SetUseArcStep(true);
    TPolyLineElement *road = pickRoad();
    QString shownStep;
    // Stands in for the user: it reads the step from the form while the form exists, then returns
    // 2, the answer this test treats as Storno.
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        shownStep = dynamic_cast<TMultiParalelLineDialog_Form &>(form).ArcStepText();
        return 2;
    });
    input->move(px(400, 200));
    // The right button opens the dialog for the picked road, where a left click would store the
    // lines directly.
    input->click(px(400, 200), mbRight);
    input->pump();
    EXPECT_EQ(shownStep, QStringLiteral("5")) << "the dialog gets the clamped step";
    EXPECT_FALSE(editor->UseArcStep());
    EXPECT_TRUE(linesOf(level1.get()).empty()) << "Storno stores nothing";
    EXPECT_EQ(linesOf(layer.get()).size(), 0u);
    EXPECT_GE(layer->IndexOf(road), 0);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_EQ(editor->PolyElement(), nullptr);
}

} // namespace
} // namespace pluvo::test
