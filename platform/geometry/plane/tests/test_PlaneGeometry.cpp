// Plane geometry: angles, points and segments, device clipping, cells.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/geometry/plane/PlaneGeometry.h"

#include <cmath>
#include <limits>
#include <random>

using namespace pluvo;
using namespace pluvo::test;

namespace {
// Expected angles are built from the same constant the project supplies, because several checks
// below compare with EXPECT_EQ and would fail on a last-digit difference in π.
constexpr double pi = kPi;
} // namespace

// NormalizeAngle lets both ends of 0 to 2π stand: 2π stays 2π, while -2π becomes 0.
// ConvertDegreesToRadians differs at the full turn, where 360 degrees gives 0.
TEST(Angles, NormalisingConvertingAndDirections)
{
    struct Case {
        const char *what;
        double got, expected;
    };
    // The functions run while this table is being built, so each row holds a finished result. For
    // instance 765 degrees is two full turns plus 45, which leaves π/4, and -90 degrees wraps to
    // 270, which is 3π/2. ComputeArcCos clamps arguments outside -1 to 1, so 1.5 counts as 1 and
    // gives 0. A vertex angle with one leg of no length, or one as short as 5e-11, reads 0.
    const Case cases[] = {
        {"normalise 2π", NormalizeAngle(2 * pi), 2 * pi},
        {"normalise -2π", NormalizeAngle(-2 * pi), 0},
        {"normalise -0.5", NormalizeAngle(-0.5), 2 * pi - 0.5},
        {"normalise 5π", NormalizeAngle(5 * pi), pi},
        {"360 degrees", ConvertDegreesToRadians(360), 0},
        {"-90 degrees", ConvertDegreesToRadians(-90), 3 * pi / 2},
        {"720+45 degrees", ConvertDegreesToRadians(765), pi / 4},
        {"vector +X", GetVectorAngle(1, 0), 2 * pi},
        {"zero vector", GetVectorAngle(0, 0), 2 * pi},
        {"vector up", GetVectorAngle(0, 1), pi / 2},
        {"vector left", GetVectorAngle(-1, 0), pi},
        {"vector down", GetVectorAngle(0, -1), 3 * pi / 2},
        {"vector 1st quadrant", GetVectorAngle(1, 1), pi / 4},
        {"vector 4th quadrant", GetVectorAngle(1, -1), 7 * pi / 4},
        {"arccos above 1", ComputeArcCos(1.5), 0},
        {"arccos below -1", ComputeArcCos(-2), pi},
        {"arccos 0.5", ComputeArcCos(0.5), pi / 3},
        {"vertex angle, P1 on V", ComputeVertexAngle({0, 0}, {0, 0}, {1, 1}), 0},
        {"vertex angle, within 1e-10", ComputeVertexAngle({1, 1}, {0, 0}, {5e-11, 0}), 0},
        {"vertex angle, straight", ComputeVertexAngle({-1, 0}, {0, 0}, {3, 0}), pi},
        {"vertex angle, right", ComputeVertexAngle({0, 2}, {0, 0}, {3, 0}), pi / 2},
    };
    // The tolerance absorbs the rounding left by subtracting turns and by the trigonometric
    // functions.
    for (const Case &c : cases)
        EXPECT_NEAR(c.got, c.expected, 1e-12) << c.what;
    // The +X direction is exactly 2π, never 0: sorted directions put it last.
    EXPECT_EQ(GetVectorAngle(5, 0), 2 * pi);
}

// Level vectors (the strokes of texts, grid lines) are answered without an
// arc tangent: exactly what it gives, signed zeros and a lost direction
// included.
TEST(Angles, LevelVectorsExactly)
{
    // NaN compares unequal to everything, itself included, so the two rows without a direction
    // cannot sit in the table and are checked with isnan instead.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        double dx, dy;
        double expected;
    };
    const Case cases[] = {
        {"right, +0", 3, 0.0, 2 * pi},
        {"right, -0", 3, -0.0, 2 * pi},
        {"left, +0", -3, 0.0, pi},
        {"left, -0", -3, -0.0, pi},
        {"tiny step right", 1e-300, 0.0, 2 * pi},
        {"infinite right", inf, 0.0, 2 * pi},
        {"infinite left", -inf, 0.0, pi},
    };
    // The comparison is exact on purpose: a shortcut for level vectors that differs from the arc
    // tangent in the last bit must fail here. The sign of a zero dy must not matter either,
    // although a bare atan2 gives π for (-3, +0) and -π for (-3, -0).
    for (const Case &c : cases)
        EXPECT_EQ(GetVectorAngle(c.dx, c.dy), c.expected) << c.what;
    // No direction at all stays no number, as the arc tangent leaves it.
    EXPECT_TRUE(std::isnan(GetVectorAngle(nan, 0.0)));
    // A test such as dy == 0 is false for NaN, so this vector must not be answered as a level one;
    // the NaN has to come through.
    EXPECT_TRUE(std::isnan(GetVectorAngle(2, nan)));
}

TEST(Angles, DistanceAndDirectionBetweenPoints)
{
    // Both results come back through these variables, which are reused from call to call, so each
    // call has to overwrite both.
    double d = 0, a = 0;
    ComputeDistanceAndAngle({0, 0}, {0, -2}, d, a);
    EXPECT_EQ(d, 2);
    EXPECT_EQ(a, 3 * pi / 2);
    ComputeDistanceAndAngle({0, 0}, {-1, 1}, d, a);
    EXPECT_DOUBLE_EQ(a, 3 * pi / 4);
    EXPECT_DOUBLE_EQ(d, std::sqrt(2.0));
    // Two equal points have no direction, yet the angle comes back as π/2. A caller that cares has
    // to look at the distance, which is 0.
    ComputeDistanceAndAngle({1, 1}, {1, 1}, d, a);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(a, pi / 2);
    // The same step down and right gives 7π/4 from GetVectorAngle but -π/4 here, so angles from
    // the two functions cannot be compared without normalising them.
    ComputeDistanceAndAngle({0, 0}, {1, -1}, d, a); // range (-π/2, 3π/2)
    EXPECT_DOUBLE_EQ(a, -pi / 4);

    // A negative distance leaves the point where it is; it does not move it backwards along the
    // angle.
    EXPECT_EQ(OffsetPointPolar({1, 2}, 0.3, -5), (TDoubleCoord{1, 2}));
    EXPECT_EQ(OffsetPointPolar({1, 2}, 0.3, 1e-21), (TDoubleCoord{1, 2}));
    // The cosine of the double nearest π/2 is about 6e-17, not 0, so X may differ from 1 in its
    // last bit.
    const TDoubleCoord moved = OffsetPointPolar({1, 2}, pi / 2, 3);
    EXPECT_NEAR(moved.X, 1, 1e-15);
    EXPECT_NEAR(moved.Y, 5, 1e-15);
}

TEST(Segments, PointsNearAndOnSegments)
{
    // From (0, 0) to (3, 4) the distance is exactly 5, so this call sits right on the bound.
    EXPECT_TRUE(IsNearPoint(0, 0, 3, 4, 5)); // the bound is included
    EXPECT_FALSE(IsNearPoint(0, 0, 3, 4, 4.99));
    EXPECT_FALSE(IsNearPoint(0, 0, 0, 6, 5));
    EXPECT_TRUE(IsSamePoint(1, 2, 1, 2));
    EXPECT_FALSE(IsSamePoint(1, 2, 1, 2.0000001));

    // The two expected flags separate a coarse test from a fine one: box says the point lies in
    // the segment's box widened by 1e-4, on also asks that it lies close to the line. Across the
    // line the limit is far tighter: an offset of 5e-10 passes and 2e-9 fails. Past an end the
    // wider margin applies, so (1.00005, 1.00005) still counts as on the segment ending at (1, 1).
    struct Case {
        double px, py, ax, ay, bx, by;
        bool box, on;
    };
    const Case cases[] = {
        {0.5, 0.5, 0, 0, 1, 1, true, true},
        {1.00005, 1.00005, 0, 0, 1, 1, true, true}, // inside the 1e-4 widening
        {1.0002, 1.0002, 0, 0, 1, 1, false, false},
        {1e-4, 1e-4, -1, -1, 0, 0, false, false}, // exactly 1e-4 outside is outside
        {0.5, 0.5 + 2e-9, 0, 0, 1, 1, true, false},
        {0.5, 0.5 + 5e-10, 0, 0, 1, 1, true, true},
        {2, 5, 2, 0, 2, 10, true, true}, // vertical
        {2 + 2e-9, 5, 2, 0, 2, 10, true, false},
        {5, 0, 0, 0, 10, 0, true, true}, // horizontal
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsPointInSegmentBox(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.box) << c.px << ' ' << c.py;
        EXPECT_EQ(IsPointOnSegment(c.px, c.py, c.ax, c.ay, c.bx, c.by), c.on) << c.px << ' ' << c.py;
    }
}

TEST(Segments, IntersectionsIncludeEndsButNeverParallelLines)
{
    // IntersectLines treats its input as endless lines, SegmentsIntersect as segments, so a row
    // can have a meeting point and still not intersect. In "apart", y = x meets y = -5(x - 2) at x
    // = 10/6 = 5/3, beyond the first segment's end at 1.
    struct Case {
        const char *what;
        double x1, y1, x2, y2, x3, y3, x4, y4;
        bool parallel, intersect;
        TDoubleCoord at;
    };
    const Case cases[] = {
        {"cross", 0, 0, 2, 2, 0, 2, 2, 0, false, true, {1, 1}},
        {"end on end", 0, 0, 1, 1, 1, 1, 2, 0, false, true, {1, 1}},
        {"end on middle", 0, 0, 4, 0, 2, 0, 2, 3, false, true, {2, 0}},
        {"apart", 0, 0, 1, 1, 2, 0, 3, -5, false, false, {5.0 / 3, 5.0 / 3}},
        {"horizontal meets vertical", 0, 5, 10, 5, 3, 0, 3, 10, false, true, {3, 5}},
        {"vertical meets horizontal", 3, 0, 3, 10, 0, 5, 10, 5, false, true, {3, 5}},
        {"horizontals overlapping", 0, 0, 5, 0, 2, 0, 8, 0, true, false, {}},
        {"collinear overlapping", 0, 0, 2, 2, 1, 1, 3, 3, true, false, {}},
        {"parallel apart", 0, 0, 2, 2, 0, 1, 2, 3, true, false, {}},
        {"lines meet beyond segment 2", 0, 0, 10, 10, 0, 10, 4, 6, false, false, {5, 5}},
    };
    for (const Case &c : cases) {
        const LineIntersection r = IntersectLines(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4);
        EXPECT_EQ(r.Parallel, c.parallel) << c.what;
        EXPECT_EQ(SegmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.intersect) << c.what;
        // Parallel lines have no single meeting point, so their rows leave it empty and X and Y
        // are not compared.
        if (!c.parallel) {
            EXPECT_NEAR(r.X, c.at.X, 1e-12) << c.what;
            EXPECT_NEAR(r.Y, c.at.Y, 1e-12) << c.what;
        }
    }
}

TEST(Segments, PointsAlongSidesFeetAndBoxes)
{
    // The last argument is a step to which the distance is rounded. Here 3 / 2 = 1.5 steps becomes
    // 2, giving 4; in the next call 5 / 2 = 2.5 also becomes 2, because halves go to the even
    // number. A step of 0 leaves the distance unrounded.
    EXPECT_EQ(GetPointAtDistance(0, 0, 10, 0, 3, 2), (TDoubleCoord{4, 0})); // 1.5 rounds to 2
    EXPECT_EQ(GetPointAtDistance(0, 0, 10, 0, 5, 2), (TDoubleCoord{4, 0})); // 2.5 rounds to 2
    // A distance beyond the far end stops at that end, but a negative one is not held at the
    // start: -2 gives a point before it. A segment of no length returns its start.
    EXPECT_EQ(GetPointAtDistance(0, 0, 10, 0, 20, 0), (TDoubleCoord{10, 0}));
    EXPECT_EQ(GetPointAtDistance(0, 0, 0, 0, 1, 0), (TDoubleCoord{0, 0}));
    EXPECT_EQ(GetPointAtDistance(0, 0, 0, 10, -2, 0), (TDoubleCoord{0, -2}));

    EXPECT_TRUE(IsRightOfLine({0, 0}, {10, 0}, {5, -1}));
    EXPECT_FALSE(IsRightOfLine({0, 0}, {10, 0}, {5, 1}));
    // A point on the line itself, even past the end, is not to the right: the test is strict.
    EXPECT_FALSE(IsRightOfLine({0, 0}, {10, 0}, {20, 0}));
    EXPECT_TRUE(IsRightOfLine({0, 0}, {0, 10}, {1, 5}));
    T2DCoordinate a(0, 0), b(0, 10), p(-1, 5);
    EXPECT_FALSE(IsRightOfLineOfCoords(&a, &b, &p));

    // The boxes are 0.5 apart on both axes, so a margin of 0.5 just makes them meet and 0.4 does
    // not.
    EXPECT_TRUE(SegmentBoxesOverlap(0, 0, 1, 1, 1.5, 1.5, 3, 3, 0.5));
    EXPECT_FALSE(SegmentBoxesOverlap(0, 0, 1, 1, 1.5, 1.5, 3, 3, 0.4));
    // The second segment runs downwards, from Y 12 to 11, so its ends must be put in order before
    // the gap of 1 to Y 10 is measured.
    EXPECT_TRUE(SegmentBoxesOverlapOfCoords(&a, &b, {0, 12}, {5, 11}, 1));

    EXPECT_EQ(GetPerpendicularFoot(2, 0, 2, 10, 7, 3), (TDoubleCoord{2, 3}));
    EXPECT_EQ(GetPerpendicularFoot(0, 1, 10, 1, 7, 3), (TDoubleCoord{7, 1}));
    // The foot lies at (0·10 + 10·10) / 200 = 0.5 of the way along, which is (5, 5). For (20, 22)
    // below, the same ratio is 420 / 200 = 2.1, past the end, hence not on the segment.
    const TDoubleCoord foot = GetPerpendicularFoot(0, 0, 10, 10, 0, 10);
    EXPECT_NEAR(foot.X, 5, 1e-12);
    EXPECT_NEAR(foot.Y, 5, 1e-12);
    const SegmentProjection off = ProjectPointOnSegment(0, 0, 10, 10, 20, 22);
    EXPECT_FALSE(off.OnSegment);
    const SegmentProjection on = ProjectPointOnSegment(0, 0, 10, 0, 4, -3);
    EXPECT_TRUE(on.OnSegment);
    // The point lies below the line, but the distance carries no sign.
    EXPECT_EQ(on.Distance, 3);
}

// The corners are passed in pairs, left side then right side, not in ring order. Passing them in
// ring order would describe a shape whose sides cross.
TEST(Segments, QuadrangleCountsItsEdgesAsInside)
{
    // Corners 1, 2, 4, 3 run clockwise.
    const TDoubleCoord c1{0, 0}, c2{0, 10}, c3{10, 0}, c4{10, 10};
    EXPECT_TRUE(IsPointInQuadrangle(c1, c2, c3, c4, 5, 5));
    EXPECT_TRUE(IsPointInQuadrangle(c1, c2, c3, c4, 0, 5));
    EXPECT_TRUE(IsPointInQuadrangle(c1, c2, c3, c4, 10, 10));
    EXPECT_FALSE(IsPointInQuadrangle(c1, c2, c3, c4, 10.001, 5));
    EXPECT_FALSE(IsPointInQuadrangle(c1, c2, c3, c4, 5, -0.001));
}

TEST(Clipping, SegmentsAgainstADeviceRectangle)
{
    const TDeviceRect rect{0, 0, 10, 10};
    struct Case {
        const char *what;
        double x1, y1, x2, y2;
        bool visible;
        qint64 cx1, cy1, cx2, cy2;
    };
    // Results are whole device units, with halves going to the even number: 7.5 and 8.5 both
    // become 8. A segment that meets the rectangle at one point stays visible with both ends
    // equal, as (-5, 5) to (5, 15) does at (0, 10). "Just misses" reaches x = 0 at y = 10.6,
    // already below the rectangle.
    const Case cases[] = {
        {"through both sides", -10, 5, 20, 5, true, 0, 5, 10, 5},
        {"both ends left", -10, -5, -1, 20, false, 0, 0, 0, 0},
        {"left edge then bottom", -5, 5, 5, 15, true, 0, 10, 0, 10},
        {"inside", 2.4, 2.6, 7.5, 8.5, true, 2, 3, 8, 8},
        {"vertical through", 5, -5, 5, 15, true, 5, 0, 5, 10},
        {"diagonal corner to corner", -5, -5, 15, 15, true, 0, 0, 10, 10},
        {"through the corner", -1, 9, 2, 12, true, 0, 10, 0, 10},
        {"just misses the corner", -1, 9.6, 2, 12.6, false, 0, 0, 0, 0},
        {"touches the edge", 10, -5, 10, 15, true, 10, 0, 10, 10},
    };
    for (const Case &c : cases) {
        const ClippedSegment s = ClipSegmentToRect(rect, c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(s.Visible, c.visible) << c.what;
        // Rows that are not visible carry zeros as fillers, so their coordinates are not compared.
        if (c.visible) {
            // The outer parentheses are needed: without them the preprocessor would split the
            // macro's arguments at the commas inside the braces.
            EXPECT_EQ((std::array<qint64, 4>{s.X1, s.Y1, s.X2, s.Y2}),
                      (std::array<qint64, 4>{c.cx1, c.cy1, c.cx2, c.cy2}))
                << c.what;
        }
    }
    // The codes are flags, combined when a point is outside on two sides. Device Y grows
    // downwards, so -1 is above and 11 below. A point on the border has code 0.
    EXPECT_EQ(ComputeOutCode(rect, -1, -1), ocLeft | ocAbove);
    EXPECT_EQ(ComputeOutCode(rect, 11, 11), ocRight | ocBelow);
    EXPECT_EQ(ComputeOutCode(rect, 10, 0), 0);
    // The two flags give three answers: wholly inside, to be clipped, or, with both false,
    // outside.
    const SegmentRectTest inside = TestSegmentAgainstRect(rect, 1, 1, 9, 9);
    EXPECT_TRUE(inside.Inside);
    EXPECT_FALSE(inside.Clip);
    const SegmentRectTest partly = TestSegmentAgainstRect(rect, 5, 5, 50, 5);
    EXPECT_FALSE(partly.Inside);
    EXPECT_TRUE(partly.Clip);
    const SegmentRectTest out = TestSegmentAgainstRect(rect, 11, 0, 50, 5);
    EXPECT_FALSE(out.Inside);
    EXPECT_FALSE(out.Clip);
}

TEST(Clipping, EveryEdgeOfARingAgainstTheRectangle)
{
    // A diamond around the rectangle's corner (10, 10): each edge clipped as
    // the display clips an outline.
    const TDeviceRect rect{0, 0, 10, 10};
    // The second edge, (16, 10) to (10, 16), has one end right of the rectangle and the other
    // below it. The ends share no out code, so it cannot be dropped by comparing codes; the
    // clipping itself has to find that it misses.
    const TDoubleCoord ring[] = {{10, 4}, {16, 10}, {10, 16}, {4, 10}};
    int visible = 0;
    std::vector<std::array<qint64, 4>> kept;
    for (int i = 0; i < 4; ++i) {
        const TDoubleCoord &a = ring[i];
        const TDoubleCoord &b = ring[(i + 1) % 4];
        const ClippedSegment s = ClipSegmentToRect(rect, a.X, a.Y, b.X, b.Y);
        if (s.Visible) {
            ++visible;
            kept.push_back({s.X1, s.Y1, s.X2, s.Y2});
        }
    }
    // Two edges only touch the rectangle's border at one point, one lies
    // wholly outside, the last cuts across the corner inside.
    ASSERT_EQ(visible, 3);
    EXPECT_EQ(kept[0], (std::array<qint64, 4>{10, 4, 10, 4}));
    EXPECT_EQ(kept[1], (std::array<qint64, 4>{4, 10, 4, 10}));
    // Clipping keeps the direction of travel: the edge still runs from (4, 10) to (10, 4).
    EXPECT_EQ(kept[2], (std::array<qint64, 4>{4, 10, 10, 4}));
}

TEST(Cells, SquareCellsOfRectangles)
{
    struct Case {
        double minX, minY, maxX, maxY;
        TQuadCell cell;
    };
    // Both axes share one width, and the origin need not be a multiple of it: -6 with width 4
    // covers -6 to -2 and so holds -3.5 to -3. In the last row the cell spans 0 to 256 in X and 4
    // to 260 in Y. The upper bound belongs to the cell, which is why the point 0 fits in -1 to 0.
    const Case cases[] = {
        {3.5, 3.5, 3.9, 3.9, {2, 2, 2}}, {-3.5, -3.5, -3, -3, {-6, -6, 4}},
        {3.9, 3.9, 3.5, 3.5, {2, 2, 2}},                                // corners given the wrong way round
        {0, 0, 0, 0, {-1, -1, 1}},       {100, 7, 164, 8, {0, 4, 256}}, // origins aligned to their own axis
    };
    for (const Case &c : cases) {
        const TQuadCell q = GetQuadForRectangle(c.minX, c.minY, c.maxX, c.maxY);
        EXPECT_EQ((std::array<qint64, 3>{q.OriginX, q.OriginY, q.Width}),
                  (std::array<qint64, 3>{c.cell.OriginX, c.cell.OriginY, c.cell.Width}))
            << c.minX << ' ' << c.minY << ' ' << c.maxX << ' ' << c.maxY;
    }
}

TEST(Cells, CellsAlwaysHoldTheirRectangle)
{
    // The fixed seed makes a failing rectangle come up again on the next run.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> where(-1e6, 1e6);
    std::uniform_real_distribution<double> size(0, 3000);
    for (int i = 0; i < 20000; ++i) {
        // Every third X and every fifth width is a whole number, so some rectangles have both
        // sides exactly on possible cell borders, where an off-by-one would show.
        const double x = i % 3 == 0 ? std::round(where(rng)) : where(rng);
        const double y = where(rng);
        const double w = i % 5 == 0 ? std::round(size(rng)) : size(rng);
        const double h = size(rng) / (1 + i % 7);
        const TQuadCell q = GetQuadForRectangle(x, y, x + w, y + h);
        ASSERT_GT(q.Width, 0);
        // Clearing the lowest set bit leaves 0 for a power of two: 8 & 7 is 0, but 6 & 5 is 4.
        // Zero would pass as well, so the width is first checked to be positive.
        ASSERT_EQ(q.Width & (q.Width - 1), 0) << "a power of two";
        ASSERT_LE(double(q.OriginX), x);
        ASSERT_LE(double(q.OriginY), y);
        ASSERT_GE(double(q.OriginX + q.Width), x + w) << x << ' ' << w;
        ASSERT_GE(double(q.OriginY + q.Width), y + h) << y << ' ' << h;
    }
}

// The arguments are the old origin and width, then the range to take in, for a single axis. An old
// width of 0 marks an axis that is still empty, and its origin of 0 is then not kept.
TEST(Cells, ExtendingKeepsTheOldCellOnItsGrid)
{
    // The first rectangle of an empty axis.
    TQuadAxis a = ExtendQuadForRectangle(0, 0, 3.5, 7.2);
    EXPECT_EQ(a.Origin, 3);
    EXPECT_GE(double(a.Origin + a.Width), 7.2);
    // A point on an empty axis gets a cell of one unit, not zero.
    a = ExtendQuadForRectangle(0, 0, 5, 5);
    EXPECT_GE(a.Width, 1);
    // Inside the old cell: unchanged.
    a = ExtendQuadForRectangle(8, 8, 9, 15);
    EXPECT_EQ(a.Origin, 8);
    EXPECT_EQ(a.Width, 8);

    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> where(-1e5, 1e5);
    std::uniform_int_distribution<int> power(0, 12);
    for (int i = 0; i < 20000; ++i) {
        const qint64 width = qint64(1) << power(rng);
        // Rounding down before multiplying puts the origin on the grid of its width for negative
        // values too: -5 with width 4 gives -2 · 4 = -8.
        const qint64 origin = qint64(std::floor(where(rng) / double(width))) * width;
        const double min = where(rng);
        // The divisor runs from 1 to 50, so the ranges go from far longer than the old cell to
        // fairly short, and max is not below min.
        const double max = min + std::abs(where(rng)) / (1 + i % 50);
        const TQuadAxis e = ExtendQuadForRectangle(origin, width, min, max);
        // The new cell must hold the new range and the whole old cell, not just one of them.
        ASSERT_LE(double(e.Origin), std::min(min, double(origin)));
        ASSERT_GE(double(e.Origin + e.Width), std::max(max, double(origin + width)));
        // The origin may move only by whole old widths, so the old cell remains one of the equal
        // parts of the new one. The remainder can be negative in C++, which does not matter when
        // comparing with 0.
        ASSERT_EQ((e.Origin - origin) % width, 0) << "on the old grid";
        ASSERT_EQ(e.Width % width, 0);
        const qint64 factor = e.Width / width;
        // A factor of 0 would pass this test, but the bounds checked above already force the new
        // width to be at least the old one.
        ASSERT_EQ(factor & (factor - 1), 0) << "grown by a power of two";
    }
}
