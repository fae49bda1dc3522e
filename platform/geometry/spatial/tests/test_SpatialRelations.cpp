// Relations between lines and areas: crossing, touching within a
// tolerance, running along a border, lying inside; and where the label
// point of an area or the rings of its holes decide.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/geometry/spatial/t_SpatialAnalysis.h"

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

using Points = std::vector<TDoubleCoord>;

class Relations : public SpatialTest {
protected:
    // Geometries made for one case, freed with the test.
    template <typename G> G *keep(G *geometry)
    {
        kept.emplace_back(geometry);
        return geometry;
    }
    TPolyLineElement *line(std::initializer_list<TDoubleCoord> p) { return keep(makeLine(p)); }
    TAreaElement *area(std::initializer_list<TDoubleCoord> p) { return keep(makeArea(p)); }
    // The same from a list of a table's case.
    template <typename G> G *made(const Points &points)
    {
        auto *g = keep(new G);
        for (const TDoubleCoord &p : points)
            g->AddXY(p.X, p.Y);
        g->RecalculateRect();
        return g;
    }

    void TearDown() override
    {
        kept.clear();
        SpatialTest::TearDown();
    }

    TSpatialAnalysisTool tool;
    std::vector<std::unique_ptr<TGeometry>> kept;
};

} // namespace

TEST_F(Relations, PointsRelateToNothing)
{
    auto *p = keep(makePoint(5, 5));
    auto *a = area({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto *l = line({{0, 5}, {10, 5}});
    EXPECT_FALSE(tool.Relate(p, a));
    EXPECT_FALSE(tool.Relate(a, p));
    EXPECT_FALSE(tool.Relate(p, l));
    EXPECT_FALSE(tool.Relate(p, p));
    EXPECT_FALSE(tool.Relate(nullptr, a));
}

TEST_F(Relations, LinesAndAreas)
{
    const Points square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    struct Case {
        const char *what;
        Points line;
        bool related;
        bool inside;
    } cases[] = {
        {"a vertex inside", {{5, 5}, {20, 5}}, true, true},
        {"a segment's midpoint inside, both vertices outside", {{-5, 5}, {15, 5}}, true, true},
        {"crossing a corner between vertices, midpoint outside", {{-1, 8}, {3, 12}, {30, 40}}, true, false},
        {"along the border", {{2, 0}, {8, 0}}, true, true},
        {"along the border and beyond it", {{-5, 10}, {5, 10}}, true, true},
        {"touching a corner from outside", {{10, 10}, {20, 20}}, false, false},
        {"touching an edge from outside", {{5, -5}, {5, 0}}, false, false},
        {"outside past a corner, the boxes overlapping", {{9, 11.5}, {11.5, 9}}, false, false},
        {"far away", {{50, 50}, {60, 60}}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *a = made<TAreaElement>(square);
        auto *l = made<TPolyLineElement>(c.line);
        tool.SetInside(!c.inside); // cleared by every relation
        EXPECT_EQ(tool.Relate(l, a), c.related);
        EXPECT_EQ(tool.Inside(), c.inside);
        EXPECT_EQ(tool.Relate(a, l), c.related) << "either order";
        EXPECT_EQ(tool.Relate_Line_Area(l, a), c.related);
        EXPECT_FALSE(tool.Over());
    }
}

TEST_F(Relations, LineAndAreaWithHolesAndParts)
{
    // A square with two holes and a bar of the area between them.
    auto *a = area({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    a->AddHole(makeArea({{1, 1}, {1, 9}, {4.9, 9}, {4.9, 1}}));
    a->AddHole(makeArea({{5.1, 1}, {5.1, 9}, {9, 9}, {9, 1}}));
    // Both vertices and the midpoint lie in holes; the line crosses the
    // bar, so it meets the area.
    EXPECT_TRUE(tool.Relate(line({{2, 5}, {8.5, 5}}), a));
    EXPECT_FALSE(tool.Relate(line({{2, 5}, {4, 5}}), a)) << "wholly in a hole";
    EXPECT_TRUE(tool.Relate(line({{1, 3}, {1, 6}}), a)) << "along a hole's border";
    EXPECT_TRUE(tool.Inside());

    // A multi-area answers by its parts.
    auto *multi = keep(new TMultiAreaElement);
    multi->AddAndUpdateRect(makeArea({{0, 0}, {0, 2}, {2, 2}, {2, 0}}));
    multi->AddAndUpdateRect(makeArea({{20, 0}, {20, 2}, {22, 2}, {22, 0}}));
    EXPECT_TRUE(tool.Relate(line({{21, 1}, {30, 1}}), multi));
    EXPECT_FALSE(tool.Relate(line({{10, 1}, {12, 1}}), multi)) << "between the parts";

    // An area bordered by lines relates as the ring it makes.
    TPolyLineAreaElement *bordered = keep(makeBorder(
        {{makeLine({{0, 0}, {0, 10}, {10, 10}}), true}, {makeLine({{0, 0}, {10, 0}, {10, 10}}), false}}));
    bordered->RecalculateRect();
    EXPECT_TRUE(tool.Relate(line({{5, 5}, {6, 6}}), bordered));
    EXPECT_FALSE(tool.Relate(line({{11, 5}, {16, 6}}), bordered));
}

TEST_F(Relations, AreasAndAreas)
{
    const Points outer{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    struct Case {
        const char *what;
        Points other;
        bool related;
    } cases[] = {
        {"one wholly inside the other", {{2, 2}, {2, 4}, {4, 4}, {4, 2}}, true},
        {"the other wholly inside the one", {{-5, -5}, {-5, 20}, {20, 20}, {20, -5}}, true},
        {"overlapping corners", {{5, 5}, {5, 15}, {15, 15}, {15, 5}}, true},
        {"sharing an edge", {{10, 0}, {10, 10}, {20, 10}, {20, 0}}, false},
        {"sharing a corner", {{10, 10}, {10, 20}, {20, 20}, {20, 10}}, false},
        {"apart", {{30, 30}, {30, 40}, {40, 40}, {40, 30}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *a = made<TAreaElement>(outer);
        auto *b = made<TAreaElement>(c.other);
        EXPECT_EQ(tool.Relate(a, b), c.related);
        EXPECT_EQ(tool.Relate(b, a), c.related);
        EXPECT_FALSE(tool.Inside()) << "area relations do not set it";
    }
}

TEST_F(Relations, CrossingBordersRelateAreasWithNoVertexInside)
{
    // A bar across a bar: no vertex, and no midpoint of the edges tested,
    // lies inside the other; the borders cross.
    auto *across = area({{3, 4}, {20, 4}, {20, 6}, {3, 6}});
    auto *upright = area({{4, -10}, {6, -10}, {6, 30}, {4, 30}});
    EXPECT_TRUE(tool.Relate_Area_Area(across, upright));
    EXPECT_TRUE(tool.Relate_Area_Area(upright, across));
}

TEST_F(Relations, LabelPointOutsideItsOwnAreaRelatesNothing)
{
    // A triangle whose reference point (the lower-left corner of its box,
    // the default) lies outside it, in a small square that never meets the
    // triangle.
    auto *triangle = area({{0, 10}, {10, 10}, {10, 0}});
    ASSERT_EQ(triangle->GetX(), 0);
    ASSERT_EQ(triangle->GetY(), 0);
    auto *square = area({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
    EXPECT_FALSE(tool.Relate(square, triangle));
    EXPECT_FALSE(tool.Relate(triangle, square));
}

TEST_F(Relations, LabelPointInsideItsOwnAreaRelatesEqualAreas)
{
    // Two equal squares: no vertex or midpoint lies inside the other and
    // the borders only run along each other; the label point in the middle
    // tells that the two cover each other.
    auto *a = area({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto *b = area({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_FALSE(tool.Relate(a, b)) << "label points on the corners";
    b->SetAbsRefX(5); // the reference point moves, the box stays
    b->SetAbsRefY(5);
    EXPECT_TRUE(tool.Relate(a, b));
    EXPECT_TRUE(tool.Relate(b, a));
}

TEST_F(Relations, LinesAndLines)
{
    struct Case {
        const char *what;
        Points a, b;
        double tolerance;
        bool notEnds;
        bool related;
    } cases[] = {
        {"crossing between vertices", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, 0, false, true},
        {"crossing, far from every vertex", {{0, 0}, {100, 100}}, {{0, 100}, {100, 0}}, 1, true, true},
        {"end to end", {{0, 0}, {10, 0}}, {{10, 0}, {20, 5}}, 0, false, true},
        {"end to end with NotEnds: the end lies on the other's first segment",
         {{0, 0}, {10, 0}},
         {{10, 0}, {20, 5}},
         0,
         true,
         true},
        {"ends near each other within the tolerance",
         {{0, 0}, {10, 0}},
         {{10.05, 0}, {20, 0}},
         0.1,
         false,
         true},
        {"the same with NotEnds: only the vertex pair would tell",
         {{0, 0}, {10, 0}},
         {{10.05, 0}, {20, 0}},
         0.1,
         true,
         false},
        {"an inner vertex near an end counts with NotEnds",
         {{0, 0}, {10, 0}, {20, 0}},
         {{10.05, 0.05}, {10.05, 9}},
         0.1,
         true,
         true},
        {"parallel within the tolerance", {{0, 0}, {10, 0}}, {{2, 0.5}, {8, 0.5}}, 0.5, false, true},
        {"parallel beyond it", {{0, 0}, {10, 0}}, {{2, 0.5}, {8, 0.5}}, 0.4, false, false},
        {"a vertex beyond the other line's end",
         {{0, 0}, {10, 0}},
         {{10.3, 0.1}, {10.3, 5}},
         0.2,
         false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *a = made<TPolyLineElement>(c.a);
        auto *b = made<TPolyLineElement>(c.b);
        tool.SetTolerance(c.tolerance);
        tool.SetNotEnds(c.notEnds);
        tool.SetInside(true);
        EXPECT_EQ(tool.Relate(a, b), c.related);
        EXPECT_EQ(tool.Relate(b, a), c.related);
        EXPECT_FALSE(tool.Inside());
    }
}

TEST_F(Relations, SegmentsOfTwoRings)
{
    // Two squares sharing part of an edge: a stretch along each other.
    auto *a = area({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto *b = area({{10, 2}, {10, 8}, {20, 8}, {20, 2}});
    tool.SetInside(false);
    EXPECT_TRUE(tool.Relate_2PolyElements(a, b, true, true, true));
    EXPECT_TRUE(tool.Inside());
    tool.SetInside(false);
    EXPECT_FALSE(tool.Relate_2PolyElements(a, b, true, true, false)) << "a stretch counts only when asked";
    EXPECT_FALSE(tool.Inside());
    // The closing segments: open, the two L shapes only meet there.
    auto *l1 = line({{0, 10}, {0, 0}, {10, 0}});
    auto *l2 = line({{5, -5}, {5, 3}, {-5, 3}});
    EXPECT_TRUE(tool.Relate_2PolyElements(l1, l2, false, false, false)) << "crossing at (5, 0)";
    auto *l3 = line({{2, 12}, {2, 4}, {12, 4}});
    EXPECT_FALSE(tool.Relate_2PolyElements(l1, l3, false, false, false));
    EXPECT_TRUE(tool.Relate_2PolyElements(l1, l3, true, false, false)) << "l1 closed from (10, 0) to (0, 10)";
    EXPECT_FALSE(tool.Relate_2PolyElements(line({{0, 0}}), l3, true, true, true)) << "a single vertex";
}

TEST_F(Relations, AreaAcrossTheBarBetweenTwoHoles)
{
    // Every vertex and edge midpoint of the thin area lies in one of the
    // holes; its edges cross the bar of the square between the holes.
    auto *square = area({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    square->AddHole(makeArea({{1, 1}, {1, 9}, {4.9, 9}, {4.9, 1}}));
    square->AddHole(makeArea({{5.1, 1}, {5.1, 9}, {9, 9}, {9, 1}}));
    auto *thin = area({{2, 4.5}, {8.5, 4.5}, {8.5, 5.5}, {2, 5.5}});
    EXPECT_TRUE(tool.Relate(thin, square));
    EXPECT_TRUE(tool.Relate(square, thin));
    auto *inHole = area({{2, 4.5}, {4, 4.5}, {4, 5.5}, {2, 5.5}});
    EXPECT_FALSE(tool.Relate(inHole, square)) << "wholly in a hole";
}
