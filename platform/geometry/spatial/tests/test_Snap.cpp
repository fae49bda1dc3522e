// Snapping a point onto the lines of a quadtree: vertices before segments,
// the nearest of several, the bounds, lines never snapped to, and the
// angle mode that only looks ahead along a direction.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/t_SnapTool.h"

#include <cmath>
#include <optional>

using namespace pluvo;
using namespace pluvo::test;

namespace {

using Points = std::vector<TDoubleCoord>;

// Where to snap and how.
struct Query {
    // Only the place and the reach are required. The setters below return the query itself, so a
    // case can chain them in one expression; with none called, vertices and segments both count,
    // ends included, without a direction or an excluded line.
    Query(double x, double y, double distance) : x(x), y(y), distance(distance) {}
    Query &noVertices()
    {
        vertices = false;
        return *this;
    }
    Query &noBody()
    {
        body = false;
        return *this;
    }
    Query &withNotEnds()
    {
        notEnds = true;
        return *this;
    }
    // Giving a direction is what turns angle mode on. It is in radians: 0 looks along growing X,
    // kPi / 2 along growing Y.
    Query &along(double direction, double tolerance)
    {
        angle = direction;
        angleTolerance = tolerance;
        return *this;
    }
    Query &never(int line)
    {
        tabu = line;
        return *this;
    }

    double x, y, distance;
    bool vertices = true;
    bool body = true;
    bool notEnds = false;
    // Has to be optional because 0 is a real direction: along(0, 0.2) must differ from no angle
    // mode at all.
    std::optional<double> angle; // angle mode along this direction
    double angleTolerance = 0.2;
    int tabu = -1; // index of a line never snapped to
};

// What the snap found: nothing (0), or a vertex (1) or segment (2) point of
// a line, the index, and whether the vertex was an end of its line.
struct Expected {
    // Implicit on purpose of use: a bare {0} in the table or in a call of expect reads as "nothing
    // found".
    Expected(int status) : status(status) {}
    Expected(int status, double x, double y, int line, int index, bool wasEnd = false)
        : status(status), x(x), y(y), line(line), index(index), wasEnd(wasEnd)
    {}
    int status;
    double x = 0, y = 0;
    // Left at -1, expect skips the comparison of the output line, for a hit on a line that is not
    // in the fixture's list.
    int line = -1;
    int index = -1;
    bool wasEnd = false;
};

struct Case {
    const char *what;
    std::vector<Points> lines;
    Query setup;
    Expected expected;
};

// A test calls prepare, then run, then expect. Lines are named by their position in the list given
// to prepare, both in Query::tabu and in Expected::line.
class Snap : public SpatialTest {
protected:
    // The lines in a layer and a quadtree, and a snap tool over it.
    void prepare(const std::vector<Points> &lineList)
    {
        layer = makeLayer();
        tree = std::make_unique<TRectEntityQTree>();
        lines.clear();
        for (const Points &points : lineList) {
            auto *line = new TPolyLineElement;
            for (const TDoubleCoord &p : points)
                line->AddXY(p.X, p.Y);
            // The box is brought up to date after the last point and before the line goes into the
            // tree.
            line->RecalculateRect();
            layer->AddElement(line);
            tree->Extend(line);
            lines.push_back(line);
        }
        tool = std::make_unique<TPointLineSnapTool>();
        tool->SetFrameQT(tree.get());
        // The master switch is set here and not in run, so a test can turn it off and still use
        // run.
        tool->SetSnapToLine(true);
    }

    void run(const Query &s)
    {
        // Each option of the query is written on every run, defaults too, so nothing carries over
        // from an earlier query. The trees and the master switch stay as the test left them.
        tool->SetX(s.x);
        tool->SetY(s.y);
        tool->SetSnapDistance(s.distance);
        tool->SetSnapToLinePoint(s.vertices);
        tool->SetSnapToLineBody(s.body);
        tool->SetNotEnds(s.notEnds);
        tool->SetSnapInAngle(s.angle.has_value());
        // Without a direction the angle goes back to 0 along with the mode being switched off.
        tool->SetAngle(s.angle.value_or(0));
        tool->SetAngleTolerance(s.angleTolerance);
        tool->SetTabuElement(s.tabu >= 0 ? lines[size_t(s.tabu)] : nullptr);
        tool->DoIt();
    }

    void expect(const Expected &e)
    {
        EXPECT_EQ(tool->SnapStatus(), e.status);
        EXPECT_EQ(tool->Snapped(), e.status != 0);
        // With no snap the coordinates and WasEnd are not compared; a test that cares about them
        // has to check them itself.
        if (e.status == 0) {
            EXPECT_EQ(tool->Output(), nullptr);
            EXPECT_EQ(tool->SnapIndex(), -1);
            return;
        }
        EXPECT_NEAR(tool->SnapX(), e.x, 1e-9);
        EXPECT_NEAR(tool->SnapY(), e.y, 1e-9);
        if (e.line >= 0) {
            EXPECT_EQ(tool->Output(), lines[size_t(e.line)]);
        }
        EXPECT_EQ(tool->SnapIndex(), e.index);
        EXPECT_EQ(tool->WasEnd(), e.wasEnd);
    }

    void TearDown() override
    {
        // The tool goes first because it holds a plain pointer to the tree, then the tree, then
        // the layer with the lines.
        tool.reset();
        tree.reset();
        layer.reset();
        SpatialTest::TearDown();
    }

    Layer layer;
    std::unique_ptr<TRectEntityQTree> tree;
    std::unique_ptr<TPointLineSnapTool> tool;
    std::vector<TPolyLineElement *> lines;
};

} // namespace

// The distances decide the plain cases. From (10, 2) to the vertex (10, 0) is exactly 2, so the
// limit is inclusive. From (9, 0.5) the segment is 0.5 away and the vertex (10, 0) about 1.12, yet
// the vertex wins because it is within 1.5. From (11, 0.5) the foot would fall at X 11, past the
// end at 10, so there is no segment snap.
TEST_F(Snap, Cases)
{
    // In angle mode the deviation from the direction decides. Seen from (0, 0) along 0, the vertex
    // (1.5, 0.25) is about 0.165 rad off and (4, 0.1) about 0.025; both pass the tolerance of 0.2
    // and the farther, better aligned one wins. (2, 2) is about 0.785 off and is refused. The
    // segment at X 3 is met at (3, 0), since its ends lie far outside 0.05.
    const Case cases[] = {
        {"a vertex at exactly the snap distance snaps",
         {{{0, 0}, {10, 0}}},
         Query(10, 2, 2),
         {1, 10, 0, 0, 1, true}},
        {"nothing within the snap distance", {{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}, Query(5, 2.5, 2), {0}},
        {"the nearest of several vertices",
         {{{0, 0}, {3.5, 1.5}, {9, 9}}, {{2, -0.7}, {20, -20}}, {{-1.2, 0}, {-9, 9}}},
         Query(2, 0, 2),
         {1, 2, -0.7, 1, 0, true}},
        {"of two vertices equally near, the one met first",
         {{{5, 1}, {9, 9}}, {{5, -1}, {9, -9}}},
         Query(5, 0, 2),
         {1, 5, 1, 0, 0, true}},
        {"a vertex within the distance beats a nearer segment",
         {{{0, 0}, {10, 0}, {10, 10}}},
         Query(9, 0.5, 1.5),
         {1, 10, 0, 0, 1, false}},
        {"a segment when no vertex is near enough", {{{0, 0}, {10, 0}}}, Query(5, 0.8, 1), {2, 5, 0, 0, 0}},
        {"the nearest of several segments",
         {{{0, 1}, {10, 1}}, {{0, -0.4}, {10, -0.4}}, {{0, 0.9}, {10, 0.9}}},
         Query(5, 0, 1),
         {2, 5, -0.4, 1, 0}},
        {"the foot beyond the line's end gives no segment snap",
         {{{0, 0}, {10, 0}}},
         Query(11, 0.5, 0.8).noVertices(),
         {0}},
        {"vertices switched off: the segment",
         {{{0, 0}, {10, 0}}},
         Query(9.9, 0.2, 1).noVertices(),
         {2, 9.9, 0, 0, 0}},
        {"segments switched off: nothing without a vertex",
         {{{0, 0}, {10, 0}}},
         Query(5, 0.2, 1).noBody(),
         {0}},
        {"NotEnds: no vertex of a two-vertex line, but its segment",
         {{{0, 0}, {10, 0}}},
         Query(0.2, 0.3, 1).withNotEnds(),
         {2, 0.2, 0, 0, 0}},
        {"NotEnds: an inner vertex, not an end",
         {{{0, 0}, {5, 0}, {10, 0}}},
         Query(5, 0.5, 1).withNotEnds(),
         {1, 5, 0, 0, 1, false}},
        {"the line never snapped to is passed over",
         {{{0, 0}, {10, 0}}, {{0, 3}, {10, 3}}},
         Query(5, 0.5, 3).never(0),
         {2, 5, 3, 1, 0}},
        {"the only line near is the one never snapped to",
         {{{0, 0}, {10, 0}}},
         Query(5, 0.5, 3).never(0),
         {0}},
        {"angle mode: the vertex best aligned, not the nearest",
         {{{1.5, 0.25}, {1.5, 9}}, {{4, 0.1}, {4, 9}}},
         Query(0, 0, 5).noBody().along(0, 0.2),
         {1, 4, 0.1, 1, 0, true}},
        {"angle mode: a vertex behind is refused however near",
         {{{-1, 0}, {-1, -9}}},
         Query(0, 0, 5).noBody().along(0, 0.2),
         {0}},
        {"angle mode: a vertex off the direction is refused",
         {{{2, 2}, {2, 9}}},
         Query(0, 0, 5).noBody().along(0, 0.2),
         {0}},
        {"angle mode: the segment ahead where the direction meets it",
         {{{3, -4}, {3, 4}}},
         Query(0, 0, 5).along(0, 0.05),
         {2, 3, 0, 0, 0}},
        {"angle mode: a segment behind is not reached",
         {{{-2, -4}, {-2, 4}}},
         Query(0, 0, 5).along(0, 0.05),
         {0}},
        {"angle mode: upward, the segment above",
         {{{-4, 2}, {4, 2}}, {{-4, -1}, {4, -1}}},
         Query(0, 0, 5).noVertices().along(kPi / 2, 0.05),
         {2, 0, 2, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Layer, tree and tool are made anew for each case, so the order of the table does not
        // matter.
        prepare(c.lines);
        run(c.setup);
        expect(c.expected);
    }
}

TEST_F(Snap, WithoutTreeOrMasterSwitchNothingIsSearched)
{
    prepare({{{0, 0}, {10, 0}}});
    tool->SetSnapToLine(false);
    run(Query(5, 0.1, 1));
    expect({0});
    // The candidate list is empty as well: the search did not happen, rather than finding nothing
    // to snap to.
    EXPECT_EQ(tool->SnapLines()->GetCount(), 0);

    tool->SetSnapToLine(true);
    tool->SetFrameQT(nullptr);
    run(Query(5, 0.1, 1));
    expect({0});
    // A second run with the tree again snaps; a run after it resets all.
    tool->SetFrameQT(tree.get());
    run(Query(5, 0.1, 1));
    expect({2, 5, 0, 0, 0});
    run(Query(50, 50, 1));
    expect({0});
    // Checked separately, since expect returns before WasEnd when the status is 0.
    EXPECT_FALSE(tool->WasEnd());
}

TEST_F(Snap, SecondTreeIsSearchedAfterTheFirstAndMapObjectsGiveTheirLines)
{
    prepare({{{0, 0}, {10, 0}}});
    // A map object whose geometry is a line, in a second tree.
    auto *object = new TGeometryElement;
    auto *inner = makeLine({{0, 1}, {10, 1}});
    // The line sits inside the object and is never added to the fixture's list, so the expectation
    // below gives -1 for the line and the output is compared by hand.
    object->SetGeometry(inner);
    layer->AddElement(object);
    TRectEntityQTree second;
    second.Extend(object);
    tool->SetSnapQT(&second);
    // From (5, 0.7) the first tree's line is 0.7 away and the object's 0.3, both within 1.
    run(Query(5, 0.7, 1));
    expect({2, 5, 1, -1, 0});
    EXPECT_EQ(tool->Output(), inner) << "the object's line, nearer than the first tree's";
    EXPECT_EQ(tool->SnapLines()->GetCount(), 2);
    EXPECT_EQ(tool->SnapLines()->Children()[0], lines[0]) << "the first tree's lines come first";
    // The second tree is a local that ends with this test, while the tool lives until TearDown, so
    // the pointer is taken back first.
    tool->SetSnapQT(nullptr);
}

TEST_F(Snap, CandidatesAreListedPerLeafAndForgottenOnceFreed)
{
    prepare({});
    // One entry per leaf forces a division. The limit is set on the still empty tree, which is why
    // the lines are added here and not by prepare.
    tree->SetMaxLeafCount(1);
    std::vector<Points> shapes = {{{0, 0}, {16, 0}}, {{1, 1}, {2, 1}}, {{14, 1}, {15, 2}}};
    for (const Points &p : shapes) {
        auto *line = new TPolyLineElement;
        for (const TDoubleCoord &q : p)
            line->AddXY(q.X, q.Y);
        line->RecalculateRect();
        layer->AddElement(line);
        tree->Extend(line);
        lines.push_back(line);
    }
    ASSERT_TRUE(tree->HasQuarters());
    // A square that covers the whole tree meets the long line in every
    // leaf that holds it.
    run(Query(8, 0, 20));
    // The expected number comes from walking the tree itself, so the test does not depend on how
    // exactly the tree divides.
    const int holders = int(countsOf(walkAll(tree.get(), {-21, -21, 37, 21}, 1)).at(lines[0]));
    EXPECT_GE(holders, 2);
    TQuickEntity *candidates = tool->SnapLines();
    EXPECT_EQ(std::count(candidates->Children().begin(), candidates->Children().end(), lines[0]), holders);
    EXPECT_EQ(tool->GetPropertyStringByName(QStringLiteral("SnapLines")),
              QString::number(ElementHandles::refOf(candidates)));
    // A candidate freed after the run is no longer listed.
    delete lines[1];
    // The list is asked for again after the deletion; the freed line serves only as an address to
    // look for.
    candidates = tool->SnapLines();
    EXPECT_EQ(std::count(candidates->Children().begin(), candidates->Children().end(), lines[1]), 0);
    // What remains is the long line once per leaf holding it, and the third line once.
    EXPECT_EQ(candidates->GetCount(), holders + 1);
}

TEST_F(Snap, StepsCanRunOnTheirOwnAndPropertiesAreSetByName)
{
    prepare({{{0, 0}, {10, 0}}});
    tool->SetPropertyStringByName(QStringLiteral("X"), QStringLiteral("4"));
    // A decimal comma is accepted: the 2 expected from Ya below is 0.5 + 1.5 * 1.
    tool->SetPropertyStringByName(QStringLiteral("Y"), QStringLiteral("0,5"));
    tool->SetPropertyStringByName(QStringLiteral("SnapDistance"), QStringLiteral("1"));
    tool->SetPropertyStringByName(QStringLiteral("Angle"), QStringLiteral("1.5707963267948966"));
    // Works out the point ahead even though this test never switches angle mode on.
    tool->PrepareSnapInAngle();
    EXPECT_NEAR(tool->Xa(), 4, 1e-12);
    EXPECT_NEAR(tool->Ya(), 2, 1e-12) << "1.5 snap distances along the direction";
    tool->FindLinesInFrame();
    EXPECT_EQ(tool->SnapLines()->GetCount(), 1);
    EXPECT_EQ(tool->SnapStatus(), 0) << "the status is set by DoIt only";
    tool->SetPropertyStringByName(QStringLiteral("SnapToLineBody"), QStringLiteral("True"));
    // The foot of (4, 0.5) is (4, 0), 0.5 away and within 1, while the nearer end is over 4 away;
    // hence a segment snap on segment 0.
    tool->DoIt();
    EXPECT_EQ(tool->GetPropertyStringByName(QStringLiteral("SnapX")), QStringLiteral("4"));
    EXPECT_EQ(tool->GetPropertyStringByName(QStringLiteral("SnapStatus")), QStringLiteral("2"));
    EXPECT_EQ(tool->GetPropertyStringByName(QStringLiteral("SnapIndex")), QStringLiteral("0"));
}
