// The terrain network from contour lines and spot heights: vertices of
// closed and open contours, the filter rectangle, heights with either
// decimal separator, bridged contour gaps, the greedy choice of crossing
// candidates, and a whole hill of three nested contours whose triangles
// are counted and measured.

#include "platform/geometry/terrain/tests/TerrainTestSupport.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/terrain/e_Edge3DElement.h"
#include "platform/geometry/terrain/e_Point3DElement.h"
#include "platform/geometry/terrain/e_TerrainGeometryElement.h"
#include "platform/geometry/terrain/t_Create_TIN.h"
#include "platform/geometry/terrain/t_SortEdges3D.h"

#include <cmath>
#include <map>
#include <numbers>
#include <set>

namespace pluvo::test {
namespace {

using Points = std::initializer_list<std::pair<double, double>>;

// Holds one tool wired to the contour layer. Both layers start empty, and DoIt ends with error 1
// until a test adds a line.
class CreateTIN : public TerrainTest {
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        lines = newLayer("LIN");
        points = newLayer("PNT");
        tin = new TCreate_TIN;
        tin->SetName(QStringLiteral("TIN"));
        keep(tin);
        // Only the lines are wired here. A test with spot heights must set both Points and Z_PNT,
        // because a filled point layer without its property name gives error 3.
        tin->SetLines(lines);
        tin->SetZ_LIN(QStringLiteral("VYSKA"));
    }

    // The hill: closed square contours of half sizes 30, 20 and 10 around
    // the origin at heights 10, 15 and 20.
    void addHill()
    {
        // The ring repeats its first corner to close itself. That corner becomes one vertex, so a
        // ring gives 4 vertices and 4 fixed edges, and the hill 12 of each.
        addContour(lines, "10", {{30, 30}, {30, -30}, {-30, -30}, {-30, 30}, {30, 30}});
        addContour(lines, "15", {{20, 20}, {20, -20}, {-20, -20}, {-20, 20}, {20, 20}});
        addContour(lines, "20", {{10, 10}, {10, -10}, {-10, -10}, {-10, 10}, {10, 10}});
    }

    // The edge of the entity joining the vertices at the two points.
    static TEdge3DElement *edgeBetween(TRectEntity *list, double x1, double y1, double x2, double y2)
    {
        // Returns null when no edge matches, which the tests use to show that a candidate was
        // rejected or filed in the other list.
        for (TElement *e : list->Children()) {
            auto *edge = dynamic_cast<TEdge3DElement *>(e);
            TPoint3DElement *a = edge ? edge->End(0) : nullptr;
            TPoint3DElement *b = edge ? edge->End(1) : nullptr;
            if (!a || !b)
                continue;
            // Exact comparison is enough because the tests use whole-number coordinates that reach
            // the vertices without arithmetic.
            auto at = [](const TPoint3DElement *v, double x, double y) {
                return v->PX() == x && v->PY() == y;
            };
            // Either direction matches, so a test need not know which vertex became End(0).
            if ((at(a, x1, y1) && at(b, x2, y2)) || (at(a, x2, y2) && at(b, x1, y1)))
                return edge;
        }
        return nullptr;
    }

    TRectEntity *lines = nullptr;
    TRectEntity *points = nullptr;
    TCreate_TIN *tin = nullptr;
};

// The triangles of an edge network: every three mutually joined vertices
// with no other vertex inside, each as a terrain element with its slope
// computed.
std::vector<TTerrainGeometryElement *> trianglesOf(TRectEntity *edges)
{
    // Neighbours are entered in both directions, so a triangle can be walked from whichever corner
    // has the lowest address.
    std::map<TPoint3DElement *, std::set<TPoint3DElement *>> next;
    for (TElement *e : edges->Children()) {
        auto *edge = static_cast<TEdge3DElement *>(e);
        next[edge->End(0)].insert(edge->End(1));
        next[edge->End(1)].insert(edge->End(0));
    }
    auto inside = [&](TPoint3DElement *a, TPoint3DElement *b, TPoint3DElement *c, TPoint3DElement *p) {
        auto side = [](TPoint3DElement *u, TPoint3DElement *v, TPoint3DElement *w) {
            // Twice the signed area of u, v, w: positive when w lies left of the line from u to v.
            // For (0,0), (10,0), (0,5) it is 10 * 5 - 0 * 0 = 50.
            return (v->PX() - u->PX()) * (w->PY() - u->PY()) - (v->PY() - u->PY()) * (w->PX() - u->PX());
        };
        const double s1 = side(a, b, p), s2 = side(b, c, p), s3 = side(c, a, p);
        // Both windings are accepted. The signs are strict, so a point on a side or at a corner
        // gives a zero and is not inside; this keeps a, b and c from ruling out their own triangle
        // when the loop below reaches them.
        return (s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0);
    };
    std::vector<TTerrainGeometryElement *> triangles;
    for (auto &[a, na] : next)
        for (TPoint3DElement *b : na)
            for (TPoint3DElement *c : next[b]) {
                // The address order lets one of the six orderings of a triangle through, so it is
                // counted once, and na.contains(c) checks that the third side exists. The same
                // order decides the winding, so triangles may come out turned either way.
                if (!(a < b && b < c) || !na.contains(c))
                    continue;
                bool empty = true;
                // Three joined vertices can surround a smaller part of the network. Such a ring of
                // edges is not a face and would spoil the count, so it is dropped when a vertex
                // lies inside it.
                for (auto &[p, np] : next)
                    empty = empty && !inside(a, b, c, p);
                if (!empty)
                    continue;
                auto *area = new TAreaElement;
                for (TPoint3DElement *v : {a, b, c})
                    area->AddElement(new T3DCoordinate(v->PX(), v->PY(), v->Z()));
                area->RecalculateRect();
                // Handed to the caller as a raw pointer; the hill test deletes the triangles after
                // checking them.
                auto *triangle = new TTerrainGeometryElement;
                triangle->SetGeometry(area);
                triangle->Calculate();
                triangles.push_back(triangle);
            }
    return triangles;
}

// Runs the whole tool with Tolerance left at 0, which the tool raises to 1000, so the distance
// limit excludes no pair of vertices on this 60 m hill.
TEST_F(CreateTIN, HillOfThreeNestedContoursIsTriangulatedWithTheSlopesOfItsBands)
{
    addHill();
    tin->DoIt();
    ASSERT_EQ(tin->Error(), 0);

    // 12 vertices, 4 of them on the hull: a triangulation has
    // 3 * 12 - 3 - 4 = 29 edges and 2 * 12 - 2 - 4 = 18 triangles.
    EXPECT_EQ(tin->NVertexes(), 12);
    // 12 of the 29 are the fixed contour segments; the other 17 are accepted candidates.
    EXPECT_EQ(tin->NRealEdges(), 29);
    ASSERT_EQ(tin->RealEdges()->GetCount(), 29);
    // DoIt goes through ProcessNetwork, which leaves both candidate lists empty but present. The
    // vertex list and its tree are gone by the end, and the vertices are reached through the edges
    // that hold them.
    EXPECT_EQ(tin->Edges()->GetCount(), 0);
    EXPECT_EQ(tin->SameOriginEdges()->GetCount(), 0);
    EXPECT_EQ(tin->Vertexes(), nullptr);
    EXPECT_EQ(tin->VertexesQTree(), nullptr);

    std::vector<TTerrainGeometryElement *> triangles = trianglesOf(tin->RealEdges());
    ASSERT_EQ(triangles.size(), 18u);
    // Each band between two contours rises 5 m over 10 m: slope atan(1/2),
    // facing away from the top; the top square is flat.
    int flat = 0;
    std::map<int, int> facing; // quarter turns of the orientation
    for (TTerrainGeometryElement *t : triangles) {
        // Only the square inside the top contour has all its corners at 20, and one diagonal cuts
        // it into 2 triangles.
        if (t->MaxZ() == 20 && t->MinZ() == 20) {
            ++flat;
            EXPECT_EQ(t->Slope(), 0.0);
            EXPECT_EQ(t->Orientation(), 0.0);
        } else {
            // The other 16 come from 2 bands with 4 sides of 2 triangles each. The slope is in
            // radians: atan(5 / 10) is about 0.464.
            EXPECT_NEAR(t->Slope(), std::atan(0.5), 1e-12);
            EXPECT_NEAR(t->MaxZ() - t->MinZ(), 5.0, 1e-12);
            // The sides of the squares run along the axes, so each band faces a whole number of
            // quarter turns; four triangles share each direction, two from each band.
            const double quarters = t->Orientation() / (std::numbers::pi / 2);
            EXPECT_NEAR(quarters, std::round(quarters), 1e-9);
            ++facing[int(std::lround(quarters))];
        }
        delete t;
    }
    EXPECT_EQ(flat, 2);
    EXPECT_EQ(facing, (std::map<int, int>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
}

// Runs only the first two steps, so RealEdges holds just the fixed segments and no accepted
// candidates.
TEST_F(CreateTIN, VerticesOfContoursAndSpotHeights)
{
    struct Case {
        const char *what;
        QString height;
        std::vector<std::pair<double, double>> line;
        bool filter;
        int vertices;
        int segments;
        double z;
    } cases[] = {
        {"closed contour: first vertex reused, edge back to it",
         "12",
         {{0, 0}, {10, 0}, {10, 10}, {0, 0}},
         false,
         3,
         3,
         12},
        {"open line", "12", {{0, 0}, {10, 0}, {10, 10}}, false, 3, 2, 12},
        {"decimal comma", "12,5", {{0, 0}, {10, 0}}, false, 2, 1, 12.5},
        {"decimal point", "12.5", {{0, 0}, {10, 0}}, false, 2, 1, 12.5},
        {"not a number counts as 0, below MinZ", "vysoko", {{0, 0}, {10, 0}}, false, 0, 0, 0},
        // Filter 0..10: (10, 5) on its edge is taken, (11, 5) breaks the
        // chain, (10, 10) starts a new one.
        {"filter rectangle", "12", {{0, 0}, {10, 5}, {11, 5}, {10, 10}}, true, 3, 1, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Walks a copy of the children, because freeing an element changes the list being walked.
        for (TElement *e : std::vector<TElement *>(lines->Children()))
            lines->FreeElement(e);
        // addContour takes an initializer list while the case holds a vector, so the line is
        // created empty and filled here, with its box recalculated afterwards.
        auto *element = addContour(lines, c.height, {});
        auto *line = static_cast<TPolyLineElement *>(element->Geometry());
        for (const auto &[x, y] : c.line)
            line->AddXY(x, y);
        line->RecalculateRect();
        tin->SetUseRectFilter(c.filter);
        tin->SetFilterMinX(0);
        tin->SetFilterMinY(0);
        tin->SetFilterMaxX(10);
        tin->SetFilterMaxY(10);
        // The same tool serves all the cases; CreateEntities starts each one with fresh working
        // entities, so the counts do not add up across cases.
        tin->CreateEntities();
        tin->CreateVertexes();
        EXPECT_EQ(tin->NVertexes(), c.vertices);
        EXPECT_EQ(tin->RealEdges()->GetCount(), c.segments);
        // Checks nothing in the case without vertices, so that row's z has no effect.
        for (TElement *v : tin->Vertexes()->Children()) {
            auto *vertex = static_cast<TPoint3DElement *>(v);
            EXPECT_EQ(vertex->Z(), c.z);
            // The origin is the map object that carries the height property, not the polyline
            // inside it.
            EXPECT_EQ(vertex->Origin(), element);
        }
    }
    // The ends of an open line are marked, the inner vertices not.
    for (TElement *e : std::vector<TElement *>(lines->Children()))
        lines->FreeElement(e);
    addContour(lines, "12", {{0, 0}, {10, 0}, {20, 0}});
    // The last case left the filter on, and its upper bound of 10 would drop the vertex at x = 20.
    tin->SetUseRectFilter(false);
    tin->CreateEntities();
    tin->CreateVertexes();
    std::vector<bool> ends;
    for (TElement *v : tin->Vertexes()->Children())
        ends.push_back(static_cast<TPoint3DElement *>(v)->IsLineEnd());
    EXPECT_EQ(ends, (std::vector<bool>{true, false, true}));
}

// With MinZ 5 the spot of height 4 is dropped, while the line at 10 and the spot at 12.5 stay: 2 +
// 1 = 3 vertices.
TEST_F(CreateTIN, SpotHeightsBelowMinZOrWithoutHeightAreLeftOut)
{
    addContour(lines, "10", {{0, 0}, {100, 0}});
    addSpot(points, "12,5", 50, 50);
    addSpot(points, "4", 50, -50);
    tin->SetPoints(points);
    tin->SetZ_PNT(QStringLiteral("VYSKA"));
    tin->SetMinZ(5);
    tin->CreateEntities();
    tin->CreateVertexes();
    ASSERT_EQ(tin->NVertexes(), 3);
    // Line vertices are filed before point vertices, so the spot follows the two line ends at
    // place 2.
    auto *spot = static_cast<TPoint3DElement *>(tin->Vertexes()->Children()[2]);
    EXPECT_EQ(spot->Z(), 12.5);
    EXPECT_EQ(spot->PX(), 50);
    EXPECT_EQ(spot->PY(), 50);
    EXPECT_FALSE(spot->IsLineEnd());
}

// Runs the steps one by one and stops after ProcessVertexes, because a DoIt run leaves the two
// candidate lists empty.
TEST_F(CreateTIN, LineEndsOfOneLevelAreBridgedOnlyWhenNear)
{
    // Two open contours of one level with a gap of 10 m between their ends.
    struct Case {
        // The 10 m gap lies under 20 but over 2. Both values are at least 1, so the tool does not
        // replace them with its default of 100.
        double edgeTolerance;
        bool ordinary;
    } cases[] = {{20, true}, {2, false}};
    addContour(lines, "10", {{0, 0}, {50, 0}});
    addContour(lines, "10", {{60, 0}, {60, 50}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edgeTolerance);
        tin->SetEdgeTolerance(c.edgeTolerance);
        tin->CreateEntities();
        tin->CreateVertexes();
        tin->CreateQTree();
        tin->ProcessVertexes();
        EXPECT_EQ(edgeBetween(tin->Edges(), 50, 0, 60, 0) != nullptr, c.ordinary);
        TEdge3DElement *so = edgeBetween(tin->SameOriginEdges(), 50, 0, 60, 0);
        // The pair must be in exactly one of the two lists: with 20 among the ordinary candidates,
        // with 2 among the same-origin ones.
        EXPECT_EQ(so != nullptr, !c.ordinary);
        if (so) {
            EXPECT_TRUE(so->SO());
        }
    }
}

TEST_F(CreateTIN, OfCrossingCandidatesTheShorterOrTheOrdinaryOneIsKept)
{
    // A far line the points never reach (Tolerance 100).
    addContour(lines, "2", {{10000, 10000}, {10010, 10000}});
    // The contour above is needed even though these cases are about spots, since an empty line
    // layer would end DoIt with error 1.
    tin->SetPoints(points);
    tin->SetZ_PNT(QStringLiteral("VYSKA"));
    tin->SetTolerance(100);
    struct Case {
        const char *what;
        std::vector<std::tuple<double, double, const char *>> spots;
        std::pair<double, double> keptFrom, keptTo, freedFrom, freedTo;
    } cases[] = {
        // Diagonals of a quadrangle, all heights apart: 7 m beats 10 m.
        {"shorter wins",
         {{0, 0, "2"}, {10, 0, "3"}, {5, -3, "4"}, {5, 4, "5"}},
         {5, -3},
         {5, 4},
         {0, 0},
         {10, 0}},
        // A same-level diagonal of 6 m loses to an ordinary one of 10 m.
        {"ordinary before same level",
         {{0, 0, "2"}, {6, 0, "2"}, {3, -5, "3"}, {3, 5, "4"}},
         {3, -5},
         {3, 5},
         {0, 0},
         {6, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (TElement *e : std::vector<TElement *>(points->Children()))
            points->FreeElement(e);
        for (const auto &[x, y, z] : c.spots)
            addSpot(points, QString::fromUtf8(z), x, y);
        tin->DoIt();
        ASSERT_EQ(tin->Error(), 0);
        // The two diagonals cross, so accepting one shuts out the other. In the second case the
        // ordinary candidates are taken first, so the 10 m diagonal is already in place when the 6
        // m one is tested.
        EXPECT_NE(edgeBetween(tin->RealEdges(), c.keptFrom.first, c.keptFrom.second, c.keptTo.first,
                              c.keptTo.second),
                  nullptr);
        EXPECT_EQ(edgeBetween(tin->RealEdges(), c.freedFrom.first, c.freedFrom.second, c.freedTo.first,
                              c.freedTo.second),
                  nullptr);
        // The far segment and the four sides and one diagonal of the
        // quadrangle.
        EXPECT_EQ(tin->NRealEdges(), 6);
    }
}

// The inputs are checked in order, lines, then Z_LIN, then Z_PNT, and each failing case breaks one
// of them.
TEST_F(CreateTIN, MissingInputsGiveErrorsAndNoWork)
{
    struct Case {
        const char *what;
        bool withLine;
        const char *zLin;
        bool withSpot;
        const char *zPnt;
        int error;
    } cases[] = {
        {"no lines", false, "VYSKA", false, "", 1},
        {"no line height", true, "", false, "", 2},
        {"points without their height", true, "VYSKA", true, "", 3},
        {"points are optional", true, "VYSKA", false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (TElement *e : std::vector<TElement *>(lines->Children()))
            lines->FreeElement(e);
        for (TElement *e : std::vector<TElement *>(points->Children()))
            points->FreeElement(e);
        if (c.withLine)
            addContour(lines, "10", {{0, 0}, {10, 0}});
        if (c.withSpot)
            addSpot(points, "12", 5, 5);
        // The point layer is set even when it is empty. The last case shows that an empty layer
        // needs no Z_PNT.
        tin->SetPoints(points);
        tin->SetZ_LIN(QString::fromUtf8(c.zLin));
        tin->SetZ_PNT(QString::fromUtf8(c.zPnt));
        tin->DoIt();
        EXPECT_EQ(tin->Error(), c.error);
        // The one successful case stands last, so RealEdges is still null from construction in the
        // failing ones. Add further failing cases above it.
        EXPECT_EQ(tin->RealEdges() != nullptr, c.error == 0);
    }
}

TEST_F(CreateTIN, RunsFromAToolModel)
{
    addHill();
    // Parameters arrive as text, the layer as a reference. Points and both tolerances are left
    // out, so the result must match the hill test's 29 edges. The fixture's own tool is not run
    // here.
    TTool *tool = runFromModel("TCreate_TIN", {{"Lines", refText(lines)}, {"Z_LIN", "VYSKA"}});
    auto *built = dynamic_cast<TCreate_TIN *>(tool);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->Error(), 0);
    EXPECT_EQ(built->NRealEdges(), 29);
    // Comment is not among the parameters given, yet it must hold the tool's name after the run.
    EXPECT_EQ(built->Comment(), built->GetName());
}

} // namespace
} // namespace pluvo::test

namespace pluvo::test {
namespace {

// Edges 1 and 3 share length 1, so their order shows how ties are treated.
TEST_F(CreateTIN, EdgesSortByLengthKeepingTheOrderOfEqualOnes)
{
    TRectEntity *list = newLayer("Edges");
    const double lengths[] = {3, 1, 2, 1};
    for (int i = 0; i < 4; ++i) {
        auto *edge = new TEdge3DElement;
        // The length is set directly, so these edges need no vertices.
        edge->SetLength(lengths[i]);
        edge->SetName(QString::number(i));
        list->AddElement(edge);
    }
    struct Case {
        bool down;
        // Ascending, the lengths read 1, 1, 2, 3 with edge 1 before edge 3. Down reverses the
        // whole result, ties included, so edge 3 then comes before edge 1.
        QStringList order;
    } cases[] = {{false, {"1", "3", "2", "0"}}, {true, {"0", "2", "3", "1"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.down);
        TSortEdges3D sort;
        sort.SetDown(c.down);
        sort.SetInput(list);
        // Rearranges the list itself, so the second case starts from the ascending order left by
        // the first. Edges 1 and 3 are still in their original order there, so the expected result
        // is the same as from the initial list.
        sort.DoIt();
        QStringList names;
        for (const TElement *e : list->Children())
            names.append(e->GetName());
        EXPECT_EQ(names, c.order);
    }
}

} // namespace
} // namespace pluvo::test
