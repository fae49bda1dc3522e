// Point in ring and the crossing counts, with the exact rules for vertices
// and edges lying on the ray's line.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/geometry/shapes/RingRoutines.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

using Ring = std::vector<TDoubleCoord>;

// Rings are listed without repeating the first vertex at the end; the edge from the last vertex
// back to the first is implied.
const Ring kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Ring kDiamond{{1, 0}, {2, 1}, {1, 2}, {0, 1}};
// The same diamond as kDiamond, but its first vertex (0, 1) lies on the line y = 1 that the rays
// follow. A walk then starts without knowing from which side it reached the line.
const Ring kDiamondFromLeft{{0, 1}, {1, 0}, {2, 1}, {1, 2}};
// A ring whose top has a notch with a horizontal floor at y = 2 and a
// horizontal step at y = 1 on the right.
const Ring kNotched{{0, 0}, {6, 0}, {6, 1}, {8, 1}, {8, 4}, {5, 4}, {5, 2}, {3, 2}, {3, 4}, {0, 4}};

// Every rotation of the ring's start vertex must give the same answer.
Ring rotated(const Ring &ring, size_t by)
{
    Ring out;
    // With by = 1 the vertices a, b, c, d become b, c, d, a. An empty ring never enters the loop,
    // so there is no division by zero.
    for (size_t i = 0; i < ring.size(); ++i)
        out.push_back(ring[(i + by) % ring.size()]);
    return out;
}

// Same outline walked the other way round, so that clockwise and anticlockwise rings can be
// compared.
Ring reversed(const Ring &ring)
{
    return Ring(ring.rbegin(), ring.rend());
}

} // namespace

// Border points listed here count as outside. Elsewhere the answer depends on whether the ring
// really changes sides at the ray's line, not on how many vertices touch it.
TEST(PointInRing, BorderVertexAndHorizontalEdgeRules)
{
    struct Case {
        const char *what;
        const Ring *ring;
        TDoubleCoord p;
        bool inside;
    };
    // On y = 1 the notched ring comes up at x = 6, runs along the step and goes on up at x = 8:
    // one change of side, so (2, 1) is inside. On y = 2 it comes down to the floor and goes up
    // again, which changes nothing, and only the wall at x = 8 makes (1, 2) inside.
    const Case cases[] = {
        {"square centre", &kSquare, {0.5, 0.5}, true},
        {"square right edge", &kSquare, {1, 0.5}, false},
        {"square bottom edge", &kSquare, {0.5, 0}, false},
        {"square corner", &kSquare, {1, 1}, false},
        {"square outside right", &kSquare, {2, 0.5}, false},
        {"square, ray along the bottom edge", &kSquare, {-1, 0}, false},
        {"square, ray along the top edge", &kSquare, {-1, 1}, false},
        {"diamond, ray through the right vertex", &kDiamond, {0.5, 1}, true},
        {"diamond, ray through both side vertices", &kDiamond, {-0.5, 1}, false},
        {"diamond from the left vertex", &kDiamondFromLeft, {-0.5, 1}, false},
        {"diamond from the left vertex, inside", &kDiamondFromLeft, {0.5, 1}, true},
        {"diamond top vertex", &kDiamond, {1, 2}, false},
        {"diamond, just inside the top", &kDiamond, {1, 1.999}, true},
        {"notch floor line, inside left", &kNotched, {1, 2}, true},
        {"notch floor line, in the notch", &kNotched, {4, 2}, false},
        {"notch floor line, right of the notch", &kNotched, {5.5, 2}, true},
        {"notch floor line, left of the ring", &kNotched, {-1, 2}, false},
        {"step line, inside", &kNotched, {2, 1}, true},
        {"step line, on the step", &kNotched, {7, 1}, false},
        {"step line, left of the ring", &kNotched, {-3, 1}, false},
        {"top line through the notch", &kNotched, {-1, 4}, false},
        {"notch, above its floor", &kNotched, {4, 3}, false},
    };
    for (const Case &c : cases) {
        // All start vertices are tried in both directions, because vertices on the line are the
        // ones whose handling could depend on where the walk begins. A case on kNotched makes 20
        // checks.
        for (size_t r = 0; r < c.ring->size(); ++r) {
            const Ring ring = rotated(*c.ring, r);
            EXPECT_EQ(IsPointInRing(ring, c.p.X, c.p.Y), c.inside) << c.what << ", start " << r;
            EXPECT_EQ(IsPointInRing(reversed(ring), c.p.X, c.p.Y), c.inside) << c.what << ", reversed " << r;
        }
    }
}

TEST(PointInRing, RingsOfFewerThanThreeVerticesHoldNothing)
{
    // The point lies exactly on the segment, yet two vertices enclose no area.
    EXPECT_FALSE(IsPointInRing(Ring{{0, 0}, {10, 10}}, 5, 5));
    EXPECT_FALSE(IsPointInRing(Ring{{0, 0}}, 0, 0));
    EXPECT_FALSE(IsPointInRing(Ring{}, 0, 0));
    // The line y = 5 would meet this segment at x = 5, but a ring this short is not counted at
    // all.
    EXPECT_EQ(GetRayCrossingsWalk(PointsWalk(Ring{{0, 0}, {10, 10}}), 0, 5).Count, 0);
    const HorizontalCrossings h = GetHorizontalCrossingsWalk(PointsWalk(Ring{{0, 0}, {0, 10}}), 5, 5);
    EXPECT_EQ(h.Count, 0);
    // 1e20 is the value for "no crossing on this side", so callers can test Count or compare
    // distances without a separate flag.
    EXPECT_EQ(h.Left, 1e20);
}

TEST(PointInRing, ElementRingsAnswerLikePointLists)
{
    // A line, a plain entity of coordinate children and the point list.
    std::unique_ptr<TPolyLineElement> line(makeLine({{1, 0}, {2, 1}, {1, 2}, {0, 1}}));
    TOwnerEntity plain;
    for (const TDoubleCoord &p : kDiamond)
        plain.AddElement(new T2DCoordinate(p.X, p.Y));
    plain.AddElement(new TOwnerEntity); // not a coordinate: passed over
    // In turn: inside, left of the ring, the centre, the bottom vertex, and a point on the upper
    // right edge.
    for (const TDoubleCoord p : {TDoubleCoord{0.5, 1}, {-0.5, 1}, {1, 1}, {1, 0}, {1.5, 1.5}}) {
        T2DCoordinate point(p.X, p.Y);
        // The point list gives the expected answer, so this test checks only that the three forms
        // agree; the rules themselves are pinned by the table test above.
        const bool expected = IsPointInRing(kDiamond, p.X, p.Y);
        EXPECT_EQ(IsPointInRing(line.get(), &point), expected);
        EXPECT_EQ(IsPointInRing(&plain, &point), expected);
    }
    EXPECT_FALSE(IsPointInRing(line.get(), nullptr));
    EXPECT_FALSE(IsPointInRing(nullptr, nullptr));
}

TEST(RayCrossings, CountsAndTheTwoNearest)
{
    // A comb: the ray from (-1, 1) crosses four teeth walls.
    const Ring comb{{0, 0}, {10, 0}, {10, 3}, {8, 3}, {8, 0.5}, {6, 0.5}, {6, 3}, {0, 3}};
    const RayCrossings r = GetRayCrossingsWalk(PointsWalk(comb), -1, 1);
    EXPECT_EQ(r.Count, 4);
    // Nearest1 and Nearest2 are X coordinates, not distances from the start. The walls stand at 0,
    // 6, 8 and 10, and the two nearest to -1 are 0 and 6.
    EXPECT_EQ(r.Nearest1, 0);
    EXPECT_EQ(r.Nearest2, 6);

    // A start vertex on the line, crossed: counted at the end with its X.
    const RayCrossings d = GetRayCrossingsWalk(PointsWalk(kDiamondFromLeft), -0.5, 1);
    // The vertices (0, 1) and (2, 1) each count once, where the ring passes from one side of the
    // line to the other.
    EXPECT_EQ(d.Count, 2);
    EXPECT_EQ(d.Nearest1, 0);
    EXPECT_EQ(d.Nearest2, 2);

    // Nothing to the right.
    const RayCrossings none = GetRayCrossingsWalk(PointsWalk(kSquare), 5, 0.5);
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(none.Nearest1, 1e20);

    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(GetRayCrossings(line.get(), -1, 0.5).Count, 2);
}

// Unlike the ray, this count covers the whole horizontal line: the square seen from x = 5 still
// has 2 crossings, both on the left, with 1 as the nearest and 1e20 on the right.
TEST(HorizontalCrossings, NearestOnEachSide)
{
    struct Case {
        const Ring *ring;
        TDoubleCoord p;
        int count;
        double left, right;
    };
    const Case cases[] = {
        {&kSquare, {0.5, 0.5}, 2, 0, 1},
        {&kSquare, {5, 0.5}, 2, 1, 1e20},
        {&kSquare, {-5, 0.5}, 2, 1e20, 0},
        // A vertex on the line is counted for both of its edges.
        {&kDiamond, {0.5, 1}, 4, 0, 2},
        {&kSquare, {0.5, 2}, 0, 1e20, 1e20},
    };
    for (const Case &c : cases) {
        // Only Left and Right depend on the point's X; Count is the same for the three points at y
        // = 0.5.
        const HorizontalCrossings h = GetHorizontalCrossingsWalk(PointsWalk(*c.ring), c.p.X, c.p.Y);
        EXPECT_EQ(h.Count, c.count) << c.p.X << ' ' << c.p.Y;
        EXPECT_EQ(h.Left, c.left) << c.p.X << ' ' << c.p.Y;
        EXPECT_EQ(h.Right, c.right) << c.p.X << ' ' << c.p.Y;
    }
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(GetHorizontalCrossings(line.get(), 0.5, 0.5).Count, 2);
}
