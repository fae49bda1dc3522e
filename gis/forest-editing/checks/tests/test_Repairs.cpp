// The automatic repairs: the short line removed by moving one end node
// onto the other (with the node choice, refusals and the preview), close
// vertices removed, and lines of zero length deleted.

#include "gis/forest-editing/checks/t_CheckTool.h"
#include "gis/forest-editing/checks/t_SolveErrors.h"
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"
#include "platform/geometry/topology/e_Node.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace pluvo::test
