// The spatial checks: value states, vertex angles, segment lengths, lines
// on earlier lines, label points inside their areas, points close to
// points and to lines, and the position that keeps failures apart.

#include "gis/forest-editing/checks/t_SpatialChecks.h"
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pluvo::test {
namespace {

// The fixture adds nothing to CheckTest; it only groups these tests under one suite name.
class SpatialChecks : public CheckTest {};

TEST_F(SpatialChecks, ValueStateTable)
{
    // State 0 passes. Without outSide the value must lie in min..max, bounds included: in 1..2,
    // 0.5 gives 1, 2.5 gives 2, and both 1 and 2 give 0. With outSide the range is the forbidden
    // part, again with its bound, so 2 gives 3 and 0.5 gives 0. NaN fails in both modes, as state
    // 1 or 3.
    struct Case {
        bool outSide;
        double min, max, value;
        int state;
    } cases[] = {
        {false, 1, 2, 0.5, 1}, {false, 1, 2, 2.5, 2}, {false, 1, 2, 1.5, 0}, {false, 1, 2, 1, 0},
        {false, 1, 2, 2, 0},   {false, 1, 2, NAN, 1}, {true, 1, 2, 1.5, 3},  {true, 1, 2, 0.5, 0},
        {true, 1, 2, 2.5, 0},  {true, 1, 2, 2, 3},    {true, 1, 2, NAN, 3},
    };
    TCheckPolyDistance check;
    for (const Case &c : cases) {
        check.SetOutSide(c.outSide);
        check.SetMinValue(c.min);
        check.SetMaxValue(c.max);
        check.SetValue(c.value);
        EXPECT_EQ(check.GetValueState(), c.state) << c.outSide << " " << c.value;
    }
}

TEST_F(SpatialChecks, AngleRangeOnTriangleLineAndRingsWithAndWithoutFullCheck)
{
    TGeometryElementCollection layer;
    TGeometryElement *triangle = addArea(layer, {{0, 0}, {4, 0}, {2, 3}});
    TGeometryElement *line = addLine(layer, {{0, 0}, {1, 0}, {1, 1}});
    TCheckPolyAngle check;
    check.SetCreateErrorElements(true);
    // The triangle measures about 0.98 at both base corners and 1.18 at the top, the line pi/2 at
    // its one inner vertex. All lie in 0.5..3.2, and since 3.2 is just above pi a straight run
    // would pass too.
    check.SetMinValue(0.5);
    check.SetMaxValue(3.2);
    for (TGeometryElement *e : {triangle, line}) {
        check.SetInput(e);
        check.DoIt();
        EXPECT_EQ(check.Error(), 0);
    }
    // With the range left at 0..0 every positive angle is above it: the
    // first vertex of each ring fails, every vertex with FullCheck. The
    // ring's vertex 1 is tested first, vertex 0 last.
    TCheckPolyAngle zero;
    zero.SetCreateErrorElements(true);
    zero.SetInput(triangle);
    zero.DoIt();
    // The code is 5000 plus the value state, here 2 for a value above the maximum.
    EXPECT_EQ(zero.Error(), 5002);
    EXPECT_EQ(errorPositions(zero.Errors()), QStringList{QStringLiteral("4;0")});
    // The ends of an open line have no angle, so the corner at (1, 0) is the only one measured.
    zero.SetInput(line);
    zero.DoIt();
    EXPECT_EQ(zero.Error(), 5002);
    EXPECT_EQ(zero.X(), 1.0);
    EXPECT_EQ(zero.Y(), 0.0);
    EXPECT_DOUBLE_EQ(zero.Value(), std::numbers::pi / 2);

    TCheckPolyAngle full;
    full.SetCreateErrorElements(true);
    full.SetFullCheck(true);
    full.SetInput(triangle);
    full.DoIt();
    EXPECT_EQ(errorPositions(full.Errors()),
              (QStringList{QStringLiteral("4;0"), QStringLiteral("2;3"), QStringLiteral("0;0")}));
    // Two failures on one geometry stay apart; a second run adds none.
    full.DoIt();
    EXPECT_EQ(full.Errors()->GetCount(), 3);
    // Each element is named with its measured value, read as the error
    // lists show it: at most 15 significant digits.
    const QStringList names = errorNames(full.Errors());
    for (const QString &name : names) {
        EXPECT_GT(name.toDouble(), 0.5) << name.toStdString();
        EXPECT_EQ(name, QString::number(name.toDouble(), 'g', 15)) << name.toStdString();
    }
}

TEST_F(SpatialChecks, RepeatedVertexGivesAngleZeroAtEachOfThem)
{
    TGeometryElementCollection layer;
    TGeometryElement *line = addLine(layer, {{0, 0}, {1, 0}, {1, 0}, {2, 0}});
    TCheckPolyAngle check;
    check.SetCreateErrorElements(true);
    check.SetFullCheck(true);
    // A straight angle, pi, would pass in 0.1..4. What fails is the 0 that comes from the segment
    // without length between the two equal vertices.
    check.SetMinValue(0.1);
    check.SetMaxValue(4);
    check.SetInput(line);
    check.DoIt();
    EXPECT_EQ(check.Error(), 5001);
    // Both inner vertices lie at (1, 0): one error element for that place.
    EXPECT_EQ(check.Errors()->GetCount(), 1);
    EXPECT_EQ(check.Value(), 0.0);
    EXPECT_EQ(errorNames(check.Errors()), QStringList{QStringLiteral("0")});
}

TEST_F(SpatialChecks, AngleWalksHolesOfAreas)
{
    TGeometryElementCollection layer;
    auto *outer = makeArea({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // The hole's other corners measure about 1.47 and 1.19 and the outer square's pi/2, all in
    // range, so an error can come only from walking the hole.
    auto *hole = makeArea({{2, 2}, {2, 4}, {3, 2.1}});
    outer->AddHole(hole);
    addObject(layer, outer);
    TCheckPolyAngle check;
    check.SetCreateErrorElements(true);
    check.SetMinValue(0.5);
    check.SetMaxValue(3.2);
    check.SetInput(layer.Get(0));
    check.DoIt();
    // The hole's sharp corner at (2, 4), about 0.48 radians.
    EXPECT_EQ(check.Error(), 5001);
    EXPECT_EQ(check.X(), 2.0);
    EXPECT_EQ(check.Y(), 4.0);
}

TEST_F(SpatialChecks, SegmentLengthsFromTheFirstVertexWithoutTheClosingEdge)
{
    TGeometryElementCollection layer;
    TGeometryElement *line = addLine(layer, {{0, 0}, {0.2, 0}, {5, 0}, {5.1, 0}});
    TCheckPolyDistance check;
    check.SetCreateErrorElements(true);
    // The segments measure 0.2, 4.8 and 0.1, so the first and the last fall below 0.5. A failure
    // is placed at the start vertex of its segment, hence (0, 0) and (5, 0).
    check.SetMinValue(0.5);
    check.SetMaxValue(1e9);
    check.SetInput(line);
    check.DoIt();
    EXPECT_EQ(check.Error(), 5011);
    EXPECT_EQ(errorPositions(check.Errors()), QStringList{QStringLiteral("0;0")});
    EXPECT_EQ(check.ErrorMsg(), QStringLiteral("Hodnota: 0.2 sour:[0,0]"));
    // Without FullCheck the run stopped at the first failure. The second run on the same line
    // finds both, and (0, 0) is still listed once.
    check.SetFullCheck(true);
    check.DoIt();
    EXPECT_EQ(errorPositions(check.Errors()), (QStringList{QStringLiteral("0;0"), QStringLiteral("5;0")}));
    // A square's closing edge of 0.1 is not measured.
    TGeometryElement *area = addArea(layer, {{0, 0}, {0, 5}, {5, 5}, {5, 0}, {0.1, 0}});
    check.SetInput(area);
    check.DoIt();
    // The measured sides are 5, 5, 5 and 4.9. Measuring the closing edge as well would give 5011
    // here.
    EXPECT_EQ(check.Error(), 0);
}

TEST_F(SpatialChecks, LineOnAnEarlierLineFailsAndLeavesAnErrorElement)
{
    TGeometryElementCollection layer;
    TGeometryElement *first = addLine(layer, {{0, 0}, {10, 0}});
    TGeometryElement *copy = addLine(layer, {{0, 0}, {10, 0}});
    TGeometryElement *apart = addLine(layer, {{0, 50}, {10, 50}});
    TCheckPolyLineOverlay check;
    check.SetCreateErrorElements(true);
    check.SetTolerance(0.01);
    // The copy is already in the layer, yet the first line passes: a line is compared only with
    // those before it, so of two equal lines just the later one is reported.
    check.SetInput(first);
    check.DoIt();
    EXPECT_EQ(check.Error(), 0);
    check.SetInput(apart);
    check.DoIt();
    EXPECT_EQ(check.Error(), 0) << check.State();
    check.SetInput(copy);
    check.DoIt();
    // The test leaves open which overlay state is found, but the error code has to follow it as
    // 5020 plus the state.
    EXPECT_GE(check.State(), 1);
    EXPECT_EQ(check.Error(), 5020 + check.State());
    ASSERT_TRUE(check.HasErrors());
    auto *error = ElementAs<TErrorGeometryElement>(check.Errors()->Get(0));
    EXPECT_EQ(error->Geometry(), copy->Geometry());
    EXPECT_EQ(error->ErrX(), copy->Geometry()->GetX());
}

TEST_F(SpatialChecks, LabelPointInAHoleFails)
{
    TGeometryElementCollection layer;
    auto *outer = makeArea({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    outer->AddHole(makeArea({{4, 4}, {6, 4}, {6, 6}, {4, 6}}));
    // (5, 5) is the middle of the hole, which spans 4..6 both ways. It is inside the outer ring,
    // so a test of that ring alone would let it pass.
    outer->SetAbsRefX(5);
    outer->SetAbsRefY(5);
    TGeometryElement *object = addObject(layer, outer);
    TCheckAreaPointInside check;
    check.SetCreateErrorElements(true);
    check.SetInput(object);
    check.DoIt();
    EXPECT_EQ(check.Error(), 6001);
    EXPECT_EQ(check.ErrorMsg(), QStringLiteral(" X: 5 Y: 5"));
    EXPECT_EQ(errorNames(check.Errors()), QStringList{QStringLiteral(" X: 5 Y: 5")});
    // (2, 5) is in the outer ring and clear of the hole. The same check object runs again, so this
    // also shows that the error of the previous run is reset.
    outer->SetAbsRefX(2);
    check.DoIt();
    EXPECT_EQ(check.Error(), 0);
}

TEST_F(SpatialChecks, CloseTwoPointsFailOnlyOnTheLater)
{
    TGeometryElementCollection layer;
    auto point = [&](double x, double y) {
        auto *p = new TPointElement;
        p->SetMinX(x);
        p->SetMinY(y);
        return addObject(layer, p);
    };
    TGeometryElement *a = point(0, 0);
    TGeometryElement *b = point(0.3, 0.4);
    TGeometryElement *c = point(5, 5);
    TCheckPointPointDistance check;
    check.SetCreateErrorElements(true);
    check.SetTolerance(1);
    std::vector<int> errors;
    // The points are checked in layer order. The first has b within the tolerance but passes, as b
    // comes after it; b then fails against it.
    for (TGeometryElement *e : {a, b, c}) {
        check.SetInput(e);
        check.DoIt();
        errors.push_back(check.Error());
    }
    EXPECT_EQ(errors, (std::vector<int>{0, 6021, 0}));
    // The last run was for c, which is near nothing, and the value still stands from b: the root
    // of 0.09 + 0.16 is 0.5.
    EXPECT_DOUBLE_EQ(check.Value(), 0.5);
    EXPECT_EQ(errorPositions(check.Errors()), QStringList{QStringLiteral("0.3;0.4")});
}

TEST_F(SpatialChecks, PointAgainstGivenLines)
{
    // Lines and points are in separate collections, so the check knows the lines only through
    // SetLines.
    TPolyLineCollection lines;
    auto *line = new TTopolLineElement;
    line->SetGeometry(makeLine({{0, 0}, {10, 0}}));
    lines.AddAndUpdateRect(line);
    TPointCollection points;
    auto makePoint = [&](double x, double y) {
        auto *p = new TPointElement;
        p->SetMinX(x);
        p->SetMinY(y);
        auto *object = new TTopolPointElement;
        object->SetGeometry(p);
        points.AddAndUpdateRect(object);
        return object;
    };
    TTopolPointElement *onLine = makePoint(5, 0.1);
    TTopolPointElement *away = makePoint(5, 3);
    // The points are 0.1 and 3 away from the line, with a tolerance of 0.5. Without inTolerance a
    // point fails when it is too close; with it, a point fails when no line is close enough, so
    // the results swap.
    struct Case {
        bool inTolerance;
        TTopolPointElement *point;
        int error;
    } cases[] = {{false, onLine, 6021}, {false, away, 0}, {true, onLine, 0}, {true, away, 6021}};
    for (const Case &c : cases) {
        TCheckPointLineDistance check;
        check.SetLines(&lines);
        check.SetTolerance(0.5);
        check.SetInTolerance(c.inTolerance);
        check.SetInput(c.point);
        check.DoIt();
        EXPECT_EQ(check.Error(), c.error) << c.inTolerance;
    }
    // Without lines to compare with every point passes.
    TCheckPointLineDistance lonely;
    // In this mode the same point failed above for having no line within the tolerance, so it is
    // the mode in which an empty comparison could wrongly fail.
    lonely.SetInTolerance(true);
    lonely.SetInput(away);
    lonely.DoIt();
    EXPECT_EQ(lonely.Error(), 0);
}

} // namespace
} // namespace pluvo::test
