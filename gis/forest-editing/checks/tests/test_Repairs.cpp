// The automatic repairs: the short line removed by moving one end node
// onto the other (with the node choice, refusals and the preview), close
// vertices removed, lines of zero length deleted, and a line end close to
// another line joined onto it.

#include "gis/forest-editing/checks/LineEndJoin.h"
#include "gis/forest-editing/checks/t_CheckTool.h"
#include "gis/forest-editing/checks/t_LineApproachChecks.h"
#include "gis/forest-editing/checks/t_SolveErrors.h"
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/geometry/topology/e_Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pluvo::test {
namespace {

class Repairs : public CheckTest {
protected:
    // A short line S from P (0, 0) to Q (0.2, 0); P has two more lines,
    // Q one: P three branches, Q two.
    void SetUp() override
    {
        CheckTest::SetUp();
        left1 = addLine(lines, {{-10, 5}, {0, 0}}, QStringLiteral("left1"));
        left2 = addLine(lines, {{-10, -5}, {0, 0}}, QStringLiteral("left2"));
        shortLine = addLine(lines, {{0, 0}, {0.2, 0}}, QStringLiteral("short"));
        right = addLine(lines, {{0.2, 0}, {10, 0}}, QStringLiteral("right"));
    }
    TPolyLineElement *lineOf(TGeometryElement *object) const
    {
        return ElementAs<TPolyLineElement>(object->Geometry());
    }

    TPolyLineCollection lines;
    TGeometryElement *left1 = nullptr;
    TGeometryElement *left2 = nullptr;
    TGeometryElement *shortLine = nullptr;
    TGeometryElement *right = nullptr;
};

TEST_F(Repairs, ShortLineMovesTheNodeWithFewerBranchesOntoTheOther)
{
    WeakRef<TGeometryElement> shortObject(shortLine);
    TSolveShortLine solve;
    solve.SetLines(&lines);
    solve.SetInput(lineOf(shortLine));
    solve.DoIt();
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('|')).toStdString();
    // The map object of the short line went with its line.
    EXPECT_EQ(shortObject.get(), nullptr);
    EXPECT_EQ(lines.GetCount(), 3);
    // The line that met it at Q now begins at P.
    EXPECT_EQ(pointsOf(*lineOf(right)), (std::vector<TDoubleCoord>{{0, 0}, {10, 0}}));
    EXPECT_EQ(pointsOf(*lineOf(left1)), (std::vector<TDoubleCoord>{{-10, 5}, {0, 0}}));
}

TEST_F(Repairs, TestModeMarksTheChosenNodeAndMovesNothing)
{
    TSolveShortLine solve;
    solve.SetLines(&lines);
    solve.SetTest(true);
    solve.SetInput(lineOf(shortLine));
    solve.DoIt();
    ASSERT_NE(solve.Node1(), nullptr);
    ASSERT_NE(solve.Node2(), nullptr);
    EXPECT_EQ(solve.Node1()->BranchCount(), 3);
    EXPECT_EQ(solve.Node1()->GetName(), QStringLiteral("1"));
    EXPECT_EQ(solve.Node2()->GetName(), QStringLiteral("2"));
    EXPECT_EQ(solve.Nodes()->GetCount(), 2);
    EXPECT_EQ(solve.Lin()->GetCount(), 4);
    EXPECT_EQ(solve.GeomLines()->GetCount(), 4);
    EXPECT_EQ(pointsOf(*lineOf(right)), (std::vector<TDoubleCoord>{{0.2, 0}, {10, 0}}));
}

TEST_F(Repairs, BothNodesOnFixedLinesCannotBeSolved)
{
    // Lines of GIndex 1 may be changed; the lines at both ends may not.
    lineOf(shortLine)->SetGIndex(1);
    TIntegerPropertyFilter mayChange;
    mayChange.SetPropertyName(QStringLiteral("GIndex"));
    mayChange.SetValuesString(QStringLiteral("1"));
    TSolveShortLine solve;
    solve.SetLines(&lines);
    solve.SetTestAll(true);
    solve.SetLineTestTool(&mayChange);
    solve.SetInput(lineOf(shortLine));
    solve.DoIt();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Nelze řešit automaticky!")});
    EXPECT_EQ(solve.Node1()->GetName(), QStringLiteral("3"));
    EXPECT_EQ(solve.Node2()->GetName(), QStringLiteral("3"));
    EXPECT_EQ(lines.GetCount(), 4);
    EXPECT_EQ(pointsOf(*lineOf(right)), (std::vector<TDoubleCoord>{{0.2, 0}, {10, 0}}));
}

TEST_F(Repairs, RefusedSwapPreviewsOnlyThatRun)
{
    // A base line at P fixes it: Q is chosen, and the swap onto P is
    // refused.
    TPolyLineCollection base;
    addLine(base, {{0, 0}, {0, -10}}, QStringLiteral("base"));
    TSolveShortLine solve;
    solve.SetLines(&lines);
    solve.SetBaseLines(&base);
    solve.SetSwap(true);
    solve.SetInput(lineOf(shortLine));
    solve.DoIt();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Nelze změnit pohyblivý uzel!")});
    EXPECT_FALSE(solve.Swap());
    EXPECT_FALSE(solve.Test());
    EXPECT_EQ(lines.GetCount(), 4);
    // The next run is no preview: Q moves onto P.
    solve.DoIt();
    EXPECT_EQ(lines.GetCount(), 3);
    EXPECT_EQ(pointsOf(*lineOf(right)), (std::vector<TDoubleCoord>{{0, 0}, {10, 0}}));
}

TEST_F(Repairs, CloseVerticesGoAndTheEndsStay)
{
    struct Case {
        std::vector<TDoubleCoord> before, after;
    } cases[] = {
        {{{0, 0}, {5, 0}, {5.0004, 0}, {10, 0}}, {{0, 0}, {5.0004, 0}, {10, 0}}},
        {{{0, 0}, {0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {{{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
    };
    for (const Case &c : cases) {
        auto *line = new TPolyLineElement;
        for (const TDoubleCoord &p : c.before)
            line->AddXY(p.X, p.Y);
        line->RecalculateRect();
        TGeometryElementCollection layer;
        addObject(layer, line);
        TErrorElementCollection errors;
        auto *error = new TErrorGeometryElement;
        error->SetGeometry(line);
        errors.AddAndUpdateRect(error);
        TSolveCriticalLinePointDistances solve;
        solve.SetTolerance(0.001);
        solve.SetKillErrorElements(true);
        solve.SetShowMessages(true);
        solve.SetInput(line);
        solve.DoIt();
        EXPECT_EQ(pointsOf(*line), c.after);
        EXPECT_EQ(errors.GetCount(), c.before.size() > 2 ? 0 : 1);
    }
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Nelze opravit ... Krátká linie !")});
}

TEST_F(Repairs, ZeroLineIsDeletedWithItsObjectAndShortOneRefused)
{
    TGeometryElementCollection layer;
    TGeometryElement *single = addLine(layer, {{3, 3}});
    TGeometryElement *tiny = addLine(layer, {{0, 0}, {0.0001, 0}});
    TErrorElementCollection errors;
    auto *error = new TErrorGeometryElement;
    error->SetGeometry(single->Geometry());
    errors.AddAndUpdateRect(error);
    TSolveZeroLine solve;
    solve.SetShowMessages(true);
    solve.SetKillErrorElements(true);
    solve.SetInput(error);
    solve.DoIt();
    EXPECT_EQ(errors.GetCount(), 0);
    ASSERT_EQ(layer.GetCount(), 1);
    EXPECT_EQ(layer.Get(0), tiny);
    solve.SetInput(tiny->Geometry());
    solve.DoIt();
    EXPECT_EQ(layer.GetCount(), 1);
    EXPECT_EQ(host.messages(),
              QStringList{QStringLiteral("Rušit je možné jen linie s nulovou délkou a podobnými úchylkami!")});
}

// A line end close to another line of two cells bordered by shared lines
// (0..10 and 10..20, the border between them at x = 10): joined onto it,
// or left with the reason. After a join the end lies on the other line and
// both lines end there (the other divided there when the end met its
// body), the cells keep their areas and walk the divided border, and the
// check of close lines finds nothing there any more.
TEST_F(Repairs, ALineEndCloseToAnotherLineIsJoinedOntoItOrLeftWithTheReason)
{
    const struct Case {
        const char *what;
        std::vector<TDoubleCoord> line;
        // The vertex of `line` that comes close, the tolerance.
        int vertex;
        double tolerance;
        // Where the end goes (NaN: it stays); the layer's lines after.
        TDoubleCoord to;
        int linesAfter;
        const char *why;
        // The line is a part of the first cell's border too.
        bool bordersCell = false;
    } cases[] = {
        {"an end near the body of the border", {{4, 5}, {8.5, 5}}, 1, 2, {10, 5}, 10, ""},
        {"an end near the border's vertex", {{4, 1}, {9.2, 0.4}}, 1, 1, {10, 0}, 9, ""},
        {"an end whose foot lies at the border's end", {{4, 9.99995}, {9, 9.99995}}, 1, 1.5, {10, 10}, 9, ""},
        {"an end near another end and nearer its body", {{4, 5}, {4.5, 5}}, 1, 1.5, {5, 4}, 9, ""},
        {"an inner vertex", {{4, 5}, {9.5, 5}, {9, 8}}, 1, 1, {NAN, NAN}, 9,
         "Linie se k jiné blíží vrcholem uvnitř, ne koncem: opravte ji editorem linií."},
        {"an end that is a node of other lines", {{10, 10}, {9, 12}}, 0, 1, {NAN, NAN}, 9,
         "Konec linie je uzlem dalších linií: posuňte uzel editorem uzlů."},
        {"nothing near enough", {{4, 5}, {8.5, 5}}, 1, 1, {NAN, NAN}, 9, "Do 1.00 m od konce linie není jiná linie."},
        {"an end of a line that borders an area", {{4, 5}, {8.5, 5}}, 1, 2, {NAN, NAN}, 9,
         "Linie ohraničuje plochy, které by posun jejího konce změnil: opravte ji editorem linií.", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CellGrid grid = makeCellGrid(2, 1, 10);
        // A line of its own beside the one tested, for the case of two
        // close ends: from (5, 4) down into the cell.
        addLine(*grid.lines, {{5, 4}, {5, 1}}, QStringLiteral("další"));
        auto *line = new TPolyLineElement;
        for (const TDoubleCoord &p : c.line)
            line->AddXY(p.X, p.Y);
        line->RecalculateRect();
        addObject(*grid.lines, line, QStringLiteral("visící"));
        if (c.bordersCell)
            ElementAs<TPolyLineAreaElement>(grid.cells[0]->Geometry())->AddPolyLine(line, true);
        const LineEndJoin join = JoinLineEnd(*grid.lines, *line, c.vertex, c.tolerance);
        EXPECT_EQ(join.why, QString::fromUtf8(c.why));
        EXPECT_EQ(grid.lines->GetCount(), c.linesAfter);
        const TDoubleCoord end{line->GetX(c.vertex), line->GetY(c.vertex)};
        if (std::isnan(c.to.X)) {
            EXPECT_EQ(end, c.line[size_t(c.vertex)]) << "the line stays";
            continue;
        }
        ASSERT_FALSE(c.bordersCell);
        EXPECT_EQ(end, c.to);
        // Every line through the new node ends there.
        int ending = 0;
        for (TElement *e : grid.lines->Children()) {
            auto *l = ElementAs<TPolyLineElement>(ElementAs<TGeometryElement>(e)->Geometry());
            for (int i = 0; i < l->GetCoordsCount(); ++i)
                if (TDoubleCoord{l->GetX(i), l->GetY(i)} == c.to) {
                    EXPECT_TRUE(i == 0 || i == l->GetCoordsCount() - 1) << e->GetName().toStdString();
                    ++ending;
                }
        }
        EXPECT_GE(ending, 2);
        for (TGeometryElement *cell : grid.cells) {
            auto *area = ElementAs<TPolyLineAreaElement>(cell->Geometry());
            EXPECT_NEAR(std::abs(area->GetArea()), 100, 1e-9) << cell->GetName().toStdString();
        }
        TCheck_LIN_Approaching check;
        check.SetCreateErrorElements(true);
        check.SetFullCheck(true);
        check.SetTolerance(c.tolerance);
        check.SetLines(grid.lines.get());
        check.DoIt();
        for (const QString &position : errorPositions(check.ErrorsIfAny()))
            EXPECT_NE(position, FloatToText(c.to.X) + QLatin1Char(';') + FloatToText(c.to.Y)) << "still close there";
    }
}

// The border divided under the end: both cells walk both of its pieces, in
// their own directions, and the piece's map object is a copy of the
// border's in the layer.
TEST_F(Repairs, TheDividedBorderIsWalkedWholeByBothCells)
{
    CellGrid grid = makeCellGrid(2, 1, 10);
    auto *line = new TPolyLineElement;
    line->AddXY(4, 5);
    line->AddXY(8.5, 5);
    line->RecalculateRect();
    addObject(*grid.lines, line, QStringLiteral("visící"));
    std::vector<std::vector<TDoubleCoord>> before;
    for (TGeometryElement *cell : grid.cells)
        before.push_back(pointsOf(*ElementAs<TPolyLineAreaElement>(cell->Geometry())));
    ASSERT_TRUE(JoinLineEnd(*grid.lines, *line, 1, 2).why.isEmpty());
    for (size_t k = 0; k < grid.cells.size(); ++k) {
        auto *ring = ElementAs<TPolyLineAreaElement>(grid.cells[k]->Geometry());
        std::vector<TDoubleCoord> walked = pointsOf(*ring);
        // The same ring with (10, 5) added between the border's ends.
        const auto at = std::find(walked.begin(), walked.end(), TDoubleCoord{10, 5});
        ASSERT_NE(at, walked.end()) << grid.cells[k]->GetName().toStdString();
        walked.erase(at);
        EXPECT_EQ(walked, before[k]) << grid.cells[k]->GetName().toStdString();
        EXPECT_EQ(ring->GetCount(), 5);
    }
    QStringList borders;
    for (TElement *e : grid.lines->Children())
        if (e->GetName() == QStringLiteral("v1/0"))
            borders << QString::number(ElementAs<TPolyLineElement>(ElementAs<TGeometryElement>(e)->Geometry())->GetY(0));
    EXPECT_EQ(borders, (QStringList{QStringLiteral("5"), QStringLiteral("0")}));
}

} // namespace
} // namespace pluvo::test
