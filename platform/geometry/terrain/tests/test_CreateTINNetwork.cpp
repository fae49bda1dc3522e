// The edge network of whole sheets, pinned edge by edge: a regular grid of
// contours with equal-length diagonals crossing each other and collinear
// runs of vertices, rings of contours at a local tolerance, and integer
// scattered spot heights under a filter. The one-call run must give the
// very edges of the step-by-step run (same ends in the same order, same
// same-origin marks, same list order), and both must give the network
// pinned here by its count, its fingerprint and its triangle count.

#include "platform/geometry/terrain/tests/TerrainTestSupport.h"

#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/terrain/e_Edge3DElement.h"
#include "platform/geometry/terrain/e_Point3DElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/terrain/t_Create_TIN.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace pluvo::test {
namespace {

using Path = std::vector<std::pair<double, double>>;

class CreateTINNetwork : public TerrainTest {
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        lines = newLayer("LIN");
        points = newLayer("PNT");
    }

    void contour(double height, const Path &path)
    {
        auto *element = addContour(lines, QString::number(height), {});
        auto *line = static_cast<TPolyLineElement *>(element->Geometry());
        for (const auto &[x, y] : path)
            line->AddXY(x, y);
        line->RecalculateRect();
    }

    TCreate_TIN *newTool(double tolerance, bool filter)
    {
        auto *tin = new TCreate_TIN;
        keep(tin);
        tin->SetLines(lines);
        tin->SetZ_LIN(QStringLiteral("VYSKA"));
        if (!points->NoElements()) {
            tin->SetPoints(points);
            tin->SetZ_PNT(QStringLiteral("VYSKA"));
        }
        tin->SetTolerance(tolerance);
        tin->SetUseRectFilter(filter);
        tin->SetFilterMinX(20);
        tin->SetFilterMinY(20);
        tin->SetFilterMaxX(180);
        tin->SetFilterMaxY(180);
        return tin;
    }

    TRectEntity *lines = nullptr;
    TRectEntity *points = nullptr;
};

// The cells of a quadtree depth first, each as its square and the places
// (in the list given) of the elements it holds, in its order; then each
// listed element's holding cells, as numbers of that walk, in the order of
// its owners.
std::vector<std::string> treeTexts(TQTree &tree, const std::vector<TElement *> &listed)
{
    std::vector<std::string> out;
    std::map<const TElement *, size_t> place;
    for (size_t i = 0; i < listed.size(); ++i)
        place.emplace(listed[i], i);
    std::map<const TElement *, size_t> cellNumber;
    const std::function<void(TQTree &)> visit = [&](TQTree &cell) {
        cellNumber.emplace(&cell, cellNumber.size());
        std::string text = std::to_string(cell.QXMin()) + " " + std::to_string(cell.QYMin()) + " " +
                           std::to_string(cell.Width64()) + ":";
        for (TElement *e : cell.Children()) {
            const auto it = place.find(e);
            text += " " + (it == place.end() ? std::string("?") : std::to_string(it->second));
        }
        out.push_back(text);
        if (cell.HasQuarters())
            for (int k = 0; k < 4; ++k)
                visit(*cell.Quarter(k));
    };
    visit(tree);
    for (TElement *e : listed) {
        std::string text = "held by";
        for (int k = 0; k < e->GetOwnersCount(); ++k) {
            const auto it = cellNumber.find(e->GetOwnerEntity(k));
            if (it != cellNumber.end())
                text += " " + std::to_string(it->second);
        }
        out.push_back(text);
    }
    return out;
}

// The accepted edges in list order, each as its two ends (x, y, z) in
// their order and its same-origin mark.
std::vector<std::string> edgeTexts(TRectEntity *edges)
{
    std::vector<std::string> out;
    for (TElement *e : edges->Children()) {
        auto *edge = static_cast<TEdge3DElement *>(e);
        const TPoint3DElement *a = edge->End(0);
        const TPoint3DElement *b = edge->End(1);
        char text[256];
        std::snprintf(text, sizeof text, "%.17g %.17g %.17g | %.17g %.17g %.17g | %d", a->PX(), a->PY(), a->Z(),
                      b->PX(), b->PY(), b->Z(), int(edge->SO()));
        out.emplace_back(text);
    }
    return out;
}

std::uint64_t fingerprint(const std::vector<std::string> &texts)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const std::string &t : texts)
        for (char c : t + '\n')
            h = (h ^ std::uint8_t(c)) * 1099511628211ull;
    return h;
}

// Three vertices joined each to each.
int triangleCount(TRectEntity *edges)
{
    std::map<const TElement *, std::set<const TElement *>> next;
    for (TElement *e : edges->Children()) {
        auto *edge = static_cast<TEdge3DElement *>(e);
        next[edge->End(0)].insert(edge->End(1));
        next[edge->End(1)].insert(edge->End(0));
    }
    int count = 0;
    for (const auto &[a, na] : next)
        for (const TElement *b : na)
            if (a < b)
                for (const TElement *c : next[b])
                    if (b < c && na.contains(c))
                        ++count;
    return count;
}

TEST_F(CreateTINNetwork, OneCallRunGivesThePinnedNetworkOfTheStepByStepRun)
{
    struct Case {
        const char *what;
        std::function<void()> build;
        double tolerance;
        bool filter;
        int vertices;
        int edges;
        int triangles;
        std::uint64_t print;
    };
    const std::vector<Case> cases = {
        {"grid of contours 10 m apart, equal heights side by side, a bridged gap, a column of spot "
         "heights and a spot on a contour vertex; default tolerance",
         [this] {
             const double heights[] = {100, 105, 110, 110, 115, 120, 120};
             for (int row = 0; row < 7; ++row) {
                 Path path;
                 for (int x = 0; x <= 100; x += 10)
                     if (row != 4 || x != 60)
                         path.emplace_back(x, 10.0 * row);
                 if (row == 4) { // broken at x = 60: two lines of one height
                     contour(heights[row], Path(path.begin(), path.begin() + 6));
                     contour(heights[row], Path(path.begin() + 6, path.end()));
                 } else {
                     contour(heights[row], path);
                 }
             }
             for (int y = 5; y <= 55; y += 10)
                 addSpot(points, QString::number(102 + y / 10), 55, y);
             addSpot(points, QStringLiteral("111"), 30, 30);
         },
         0, false, 83, 213, 132, 0xd0312148617631ceull},
        {"rings of contours turned against each other around a spot height; tolerance 12",
         [this] {
             for (int k = 1; k <= 4; ++k) {
                 const double r = 10.0 * k;
                 const int n = int(std::ceil(2 * std::numbers::pi * r / 5.0));
                 Path ring;
                 for (int i = 0; i < n; ++i) {
                     const double a = 2 * std::numbers::pi * i / n + 0.1 * k;
                     ring.emplace_back(r * std::cos(a), r * std::sin(a));
                 }
                 ring.push_back(ring.front());
                 contour(1000.0 - 5.0 * k, ring);
             }
             addSpot(points, QStringLiteral("1000"), 0, 0);
         },
         12, false, 129, 333, 205, 0xd3afface003c4477ull},
        {"spot heights on whole metres with three heights, short open lines, a repeated spot; "
         "default tolerance inside a filter rectangle",
         [this] {
             std::mt19937 random(7);
             for (int i = 0; i < 70; ++i) {
                 const double x = double(random() % 201), y = double(random() % 201);
                 addSpot(points, QString::number(200 + 5 * int(random() % 3)), x, y);
             }
             addSpot(points, QStringLiteral("205"), 100, 100);
             addSpot(points, QStringLiteral("210"), 100, 100);
             for (int l = 0; l < 5; ++l) {
                 Path path;
                 double x = double(30 + random() % 140), y = double(30 + random() % 140);
                 for (int k = 0; k < 4; ++k) {
                     path.emplace_back(x, y);
                     x += double(random() % 21) - 10;
                     y += double(random() % 21) - 10;
                 }
                 contour(200 + 5 * l, path);
             }
         },
         0, true, 70, 192, 128, 0x46f3d5c1c76689b1ull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (TRectEntity *layer : {lines, points})
            for (TElement *e : std::vector<TElement *>(layer->Children()))
                layer->FreeElement(e);
        c.build();

        TCreate_TIN *steps = newTool(c.tolerance, c.filter);
        steps->CreateEntities();
        steps->CreateVertexes();
        steps->CreateQTree();
        steps->ProcessVertexes();
        steps->FreeVertexes();
        steps->ProcessEdges();
        const std::vector<std::string> expected = edgeTexts(steps->RealEdges());

        TCreate_TIN *tin = newTool(c.tolerance, c.filter);
        tin->DoIt();
        ASSERT_EQ(tin->Error(), 0);
        const std::vector<std::string> got = edgeTexts(tin->RealEdges());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(tin->NVertexes(), steps->NVertexes());
        EXPECT_EQ(tin->NRealEdges(), steps->NRealEdges());
        EXPECT_EQ(tin->Edges()->GetCount(), 0);
        EXPECT_EQ(tin->SameOriginEdges()->GetCount(), 0);
        EXPECT_EQ(tin->Vertexes(), nullptr);
        ASSERT_NE(tin->RealEdgesQTree(), nullptr);
        // The edges' tree and boxes are those of adding the listed edges
        // one by one: every edge's box covers its ends, the list's box
        // covers the edges, and a tree extended by each edge in list order
        // has the same cells holding the same edges in the same order.
        TRectEntity *real = tin->RealEdges();
        TDoubleRect all{1e30, 1e30, -1e30, -1e30};
        for (TElement *e : real->Children()) {
            auto *edge = static_cast<TEdge3DElement *>(e);
            const TPoint3DElement *a = edge->End(0), *b = edge->End(1);
            const TDoubleRect box{std::min(a->MinX(), b->MinX()), std::min(a->MinY(), b->MinY()),
                                  std::max(a->MaxX(), b->MaxX()), std::max(a->MaxY(), b->MaxY())};
            ASSERT_EQ(edge->GetRect()->DoubleRect(), box);
            all = {std::min(all.MinX, box.MinX), std::min(all.MinY, box.MinY), std::max(all.MaxX, box.MaxX),
                   std::max(all.MaxY, box.MaxY)};
        }
        EXPECT_EQ(real->GetRect()->DoubleRect(), all);
        EXPECT_EQ(real->GetRect()->DoubleRect(), steps->RealEdges()->GetRect()->DoubleRect());
        const std::vector<TElement *> listed = real->Children();
        const std::vector<std::string> built = treeTexts(*tin->RealEdgesQTree(), listed);
        {
            TRectEntityQTree oneByOne;
            for (TElement *e : listed)
                oneByOne.Extend(e);
            EXPECT_EQ(treeTexts(oneByOne, listed), built);
        }

        EXPECT_EQ(tin->NVertexes(), c.vertices);
        EXPECT_EQ(tin->NRealEdges(), c.edges);
        EXPECT_EQ(triangleCount(tin->RealEdges()), c.triangles);
        EXPECT_EQ(fingerprint(got), c.print);
    }
}

} // namespace
} // namespace pluvo::test
