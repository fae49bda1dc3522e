#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/areas/t_ClearLines.h"
#include "platform/geometry/areas/t_SubAreas.h"
#include "platform/geometry/areas/tests/AreasTestSupport.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class AreasFromLines : public AreaTest {};

// A layer of the lines given and the areas built from it.
struct LinesAndAreas {
    explicit LinesAndAreas(const std::vector<std::vector<TDoubleCoord>> &lines)
        : layer(filled(lines)), run(layer.get())
    {
    }
    static LineLayer filled(const std::vector<std::vector<TDoubleCoord>> &lines)
    {
        LineLayer layer;
        for (const auto &points : lines)
            layer.add(points);
        return layer;
    }
    LineLayer layer;
    AreaRun run;
};

// Small layers and what the areas must be.
TEST_F(AreasFromLines, FacesOfSmallLayers)
{
    struct Case {
        const char *what;
        std::vector<std::vector<TDoubleCoord>> lines;
        int areas;
        int holes;
        double total;
    };
    const std::vector<Case> cases = {
        {"one closed line", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}, 1, 0, 100},
        {"square split by a line",
         {{{0, 0}, {0, 10}, {10, 10}}, {{10, 10}, {10, 0}, {0, 0}}, {{0, 0}, {10, 10}}},
         2,
         0,
         100},
        {"an island",
         {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{4, 4}, {4, 6}, {6, 6}, {6, 4}, {4, 4}}},
         2,
         1,
         100},
        {"a dangling line inside",
         {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{0, 0}, {5, 5}, {6, 7}}},
         1,
         0,
         100},
        {"a doubled line", {{{0, 0}, {5, 5}, {10, 0}}, {{0, 0}, {5, 5}, {10, 0}}}, 0, 0, 0},
        {"two separate squares",
         {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, {{5, 5}, {5, 7}, {7, 7}, {7, 5}, {5, 5}}},
         2,
         0,
         5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LinesAndAreas made(c.lines);
        const AreaRun &run = made.run;
        EXPECT_EQ(run.count(), c.areas);
        EXPECT_EQ(run.holeCount(), c.holes);
        EXPECT_NEAR(run.totalArea(), c.total, 1e-9);
        for (int i = 0; i < run.count(); ++i) {
            TAreaElement *area = run.area(i);
            EXPECT_FALSE(area->IsHole());
            EXPECT_TRUE(area->XYIsInside(area->GetX(), area->GetY())) << "label point outside";
        }
    }
}

// Each inner line is the border of both areas, once in each; the branches
// know the area on either side.
TEST_F(AreasFromLines, SharedLineBordersBothAreas)
{
    LineLayer layer;
    layer.add({{0, 0}, {0, 10}, {10, 10}});
    layer.add({{10, 10}, {10, 0}, {0, 0}});
    TPolyLineElement *diagonal = layer.add({{0, 0}, {10, 10}});
    AreaRun run(layer.get());
    ASSERT_EQ(run.count(), 2);
    for (int i = 0; i < 2; ++i) {
        auto *area = dynamic_cast<TPolyLineAreaElement *>(run.area(i));
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(std::count(area->Children().begin(), area->Children().end(), diagonal), 1);
        EXPECT_EQ(area->GetCount(), 2);
        EXPECT_NEAR(area->GetArea(), 50, 1e-9);
    }
    TNodeBranch *branch = nullptr;
    ASSERT_NE(FindNodeOfLineEnd(diagonal, true, &branch), nullptr);
    EXPECT_NE(branch->RightArea(), nullptr);
    EXPECT_NE(branch->LeftArea(), nullptr);
    EXPECT_NE(branch->RightArea(), branch->LeftArea());
}

// A grid of 10 horizontal and 10 vertical lines crossing inside: drawn
// already cut at the crossings, or as 20 whole lines that the cleaning
// cuts. Either way 220 pieces, 100 nodes of degree 4, 40 free ends and
// 81 cells.
TEST_F(AreasFromLines, GridGivesItsPiecesNodesAndCells)
{
    for (const bool drawnCut : {true, false}) {
        SCOPED_TRACE(drawnCut ? "drawn cut" : "cut by the cleaning");
        LineLayer layer;
        for (int i = 0; i < 10; ++i) {
            if (!drawnCut) {
                layer.add({{-5, 10.0 * i}, {95, 10.0 * i}});
                layer.add({{10.0 * i, -5}, {10.0 * i, 95}});
                continue;
            }
            for (int k = -1; k < 10; ++k) {
                const double a = k < 0 ? -5 : 10.0 * k, b = k == 9 ? 95 : 10.0 * (k + 1);
                layer.add({{a, 10.0 * i}, {b, 10.0 * i}});
                layer.add({{10.0 * i, a}, {10.0 * i, b}});
            }
        }
        TClearLines clear;
        clear.SetInput(layer.get());
        clear.DoIt();
        EXPECT_EQ(clear.Output(), layer.get());
        ASSERT_EQ(layer.get()->GetCount(), 220);
        {
            Network net(layer.get());
            std::map<int, int> degrees;
            for (TNode *n : net.nodes())
                ++degrees[n->BranchCount()];
            EXPECT_EQ(degrees, (std::map<int, int>{{1, 40}, {4, 100}}));
        }
        AreaRun run(layer.get());
        EXPECT_EQ(run.count(), 81);
        EXPECT_NEAR(run.totalArea(), 8100, 1e-6);
    }
}

// Islands inside islands: each hole goes to the smallest area around it,
// through the area quadtree as well as the sorted scan.
TEST_F(AreasFromLines, NestedIslandsGoToTheSmallestEnclosingArea)
{
    LineLayer layer;
    layer.add({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}});
    layer.add({{10, 10}, {10, 50}, {50, 50}, {50, 10}, {10, 10}});
    layer.add({{20, 20}, {20, 30}, {30, 30}, {30, 20}, {20, 20}});
    layer.add({{60, 60}, {60, 70}, {70, 70}, {70, 60}, {60, 60}});
    AreaRun run(layer.get());
    ASSERT_EQ(run.count(), 4);
    std::map<int, int> holesBySize;
    for (int i = 0; i < run.count(); ++i) {
        int holes = 0;
        run.area(i)->ForEachHole([&](TAreaElement *) { ++holes; });
        holesBySize[int(std::lround(std::abs(run.area(i)->RealWholeArea())))] = holes;
    }
    EXPECT_EQ(holesBySize, (std::map<int, int>{{10000, 2}, {1600, 1}, {100, 0}}));
    EXPECT_NEAR(run.totalArea(), 10000, 1e-9);
}

// Islands, holes and dangling lines: each area's border lines, walked
// with their origins, close into a ring of the area's size (a line's end
// is where the next begins); each hole goes to the area that encloses it,
// not to the island's own area whose box and lines it shares; both sides
// of every border line know their areas; the label point is inside.
TEST_F(AreasFromLines, IslandsHolesAndDanglingLines)
{
    using Lines = std::vector<std::vector<TDoubleCoord>>;
    const auto square = [](double x0, double y0, double x1, double y1) {
        return Lines{{{x0, y0}, {x0, y1}, {x1, y1}}, {{x1, y1}, {x1, y0}, {x0, y0}}};
    };
    const auto join = [](std::initializer_list<Lines> parts) {
        Lines all;
        for (const Lines &p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char *what;
        Lines lines;
        // The holes of each area by its whole size (rounded).
        std::map<int, int> holesBySize;
        double total;
    };
    const std::vector<Case> cases = {
        {"a hole in a hole",
         join({square(0, 0, 100, 100), square(10, 10, 90, 90), square(30, 30, 70, 70)}),
         {{10000, 1}, {6400, 1}, {1600, 0}},
         10000},
        {"an island touching the outer border at a node",
         join({square(0, 0, 100, 100), {{{0, 0}, {20, 10}, {10, 20}, {0, 0}}}}),
         {{9850, 0}, {150, 0}},
         10000},
        {"a face with a dangling line",
         join({square(0, 0, 10, 10), {{{0, 0}, {4, 6}}, {{4, 6}, {5, 5}}}}),
         {{100, 0}},
         100},
        {"two holes in one area, each island one closed line",
         join({square(0, 0, 100, 100), {{{10, 10}, {10, 20}, {20, 20}, {20, 10}, {10, 10}}},
               {{{60, 60}, {60, 90}, {90, 90}, {90, 60}, {60, 60}}}}),
         {{10000, 2}, {100, 0}, {900, 0}},
         10000},
        {"an island with a dangling line, the same box as its hole",
         join({square(0, 0, 100, 100), square(40, 40, 60, 60), {{{60, 60}, {55, 50}}}}),
         {{10000, 1}, {400, 0}},
         10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LinesAndAreas made(c.lines);
        const AreaRun &run = made.run;
        std::map<int, int> holesBySize;
        std::map<const TElement *, int> sides;
        for (int i = 0; i < run.count(); ++i) {
            auto *area = dynamic_cast<TPolyLineAreaElement *>(run.area(i));
            ASSERT_NE(area, nullptr);
            EXPECT_FALSE(area->IsHole());
            EXPECT_TRUE(area->XYIsInside(area->GetX(), area->GetY())) << "label point outside";
            int holes = 0;
            area->ForEachHole([&](TAreaElement *hole) {
                ++holes;
                EXPECT_TRUE(hole->IsHole());
                EXPECT_TRUE(hole->IsIsolatedFrom(area));
            });
            holesBySize[int(std::lround(std::abs(area->RealWholeArea())))] = holes;
            // The border closes: each line ends where the next begins.
            const int n = area->GetCount();
            for (int k = 0; k < n; ++k) {
                auto *line = static_cast<TPolyLineElement *>(area->Get(k));
                auto *next = static_cast<TPolyLineElement *>(area->Get((k + 1) % n));
                ++sides[line];
                double ex = 0, ey = 0, bx = 0, by = 0;
                ASSERT_TRUE(line->GetOrientedCoord(line->GetCoordsCount() - 1, area->GetOrigin(k), ex, ey));
                ASSERT_TRUE(next->GetOrientedCoord(0, area->GetOrigin((k + 1) % n), bx, by));
                EXPECT_EQ(ex, bx) << "line " << k;
                EXPECT_EQ(ey, by) << "line " << k;
                // The area lies on the right of the branch that leaves
                // the line's start in walk orientation.
                TNodeBranch *branch = nullptr;
                ASSERT_NE(FindNodeOfLineEnd(line, area->GetOrigin(k), &branch), nullptr);
                EXPECT_EQ(branch->RightArea(), area) << "line " << k;
            }
        }
        EXPECT_EQ(holesBySize, c.holesBySize);
        EXPECT_NEAR(run.totalArea(), c.total, 1e-9);
        // A border line between two areas is listed by both; an outer one
        // (around an island or the map) by one.
        for (const auto &[line, count] : sides)
            EXPECT_LE(count, 2);
    }
}

TEST_F(AreasFromLines, HoleMakerInTheQuadtreeTakesTheSmallestLargerArea)
{
    LineLayer layer;
    layer.add({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}});
    layer.add({{10, 10}, {10, 50}, {50, 50}, {50, 10}, {10, 10}});
    layer.add({{20, 20}, {20, 30}, {30, 30}, {30, 20}, {20, 20}});
    Network net(layer.get(), true);
    TCreateAreasForQTree faces;
    faces.SetInput(net.tree());
    faces.DoIt();
    ASSERT_NE(faces.Store(), nullptr);
    EXPECT_EQ(faces.AreasCount(), 6);
    TSubAreaMakerInQTree maker;
    maker.SetInput(faces.Store());
    maker.DoIt();
    int given = 0;
    THledacPloch all;
    all.SetIncludeHoles(false);
    all.SetInput(faces.Store());
    all.DoIt();
    auto *areas = dynamic_cast<TEntity *>(all.Output());
    ASSERT_NE(areas, nullptr);
    for (TElement *e : areas->Children()) {
        auto *area = static_cast<TAreaElement *>(e);
        int holes = 0;
        area->ForEachHole([&](TAreaElement *hole) {
            ++holes;
            EXPECT_LT(hole->GetFixedArea(), area->GetFixedArea());
        });
        given += holes;
        if (std::abs(area->GetFixedArea() - 10000) < 1e-6 || std::abs(area->GetFixedArea() - 1600) < 1e-6) {
            EXPECT_EQ(holes, 1);
        }
    }
    EXPECT_EQ(given, 2);
}

TEST_F(AreasFromLines, SortComparesAbsoluteFixedAreas)
{
    struct Case {
        double a, b;
        int expected;
    };
    TAreaElement x, y;
    TSortAreasByAbsWholeArea sort;
    for (const Case c : {Case{5, 3, 1}, Case{-5, 3, 1}, Case{3, -3, 0}, Case{1, 2, -1}}) {
        x.SetFixedArea(c.a);
        y.SetFixedArea(c.b);
        EXPECT_EQ(sort.CompareElements(&x, &y), c.expected) << c.a << " " << c.b;
    }
}

TEST_F(AreasFromLines, WholeRunCleansWithTheDefaultSnapDistance)
{
    TCreateAreasFromLinesTool tool;
    ASSERT_EQ(tool.ToolCount(), 2);
    auto *clear = dynamic_cast<TClearLines *>(tool.GetTool(0));
    ASSERT_NE(clear, nullptr);
    EXPECT_NE(dynamic_cast<TAreasFromClearLines *>(tool.GetTool(1)), nullptr);
    EXPECT_TRUE(clear->SelfTest());
    clear->SetSnapDistance(0);
    EXPECT_DOUBLE_EQ(clear->SnapDistance(), 0.01);
    LineLayer layer;
    layer.add({{0, 0}, {0, 10}, {10, 10}});
    layer.add({{10, 10}, {10, 0}, {0, 0}});
    tool.SetInput(layer.get());
    tool.DoIt();
    auto *areas = dynamic_cast<TEntity *>(tool.Output());
    ASSERT_NE(areas, nullptr);
    EXPECT_EQ(areas->GetCount(), 1);
}

} // namespace

namespace {

// What the installed message pump does on its turns.
std::function<void()> g_onTurn;
void turnPump()
{
    if (g_onTurn)
        g_onTurn();
}

class AreaWalkWithTurns : public TopologyTest {
protected:
    void SetUp() override
    {
        TopologyTest::SetUp();
        registerAreaClasses();
        SetMessagePump(&turnPump);
    }
    void TearDown() override
    {
        g_onTurn = nullptr;
        SetMessagePump(nullptr);
    }
    // The square 0..10 split by its diagonal from (0, 0): two faces.
    static void addSplitSquare(LineLayer &layer)
    {
        layer.add({{0, 0}, {0, 10}, {10, 10}});
        layer.add({{10, 10}, {10, 0}, {0, 0}});
        layer.add({{0, 0}, {10, 10}});
    }
};

} // namespace

// A handler that frees the node the face walk has come back to, during the
// walk's turn of the messages: the walk ends without an area instead of
// reading the freed node's branches (the sanitizer run catches a read).
TEST_F(AreaWalkWithTurns, NodeFreedDuringTheWalkEndsItWithoutArea)
{
    LineLayer layer;
    layer.add({{0, 0}, {0, 10}, {10, 10}});
    layer.add({{10, 10}, {10, 0}, {0, 0}});
    layer.add({{0, 0}, {10, 10}});
    Network network(layer.get());
    TNode *start = network.nodeAt(0, 0);
    ASSERT_NE(network.nodeAt(10, 10), nullptr);
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->BranchCount(), 3);

    bool freed = false;
    g_onTurn = [&] {
        if (!freed) {
            freed = true;
            FreeNode(start);
        }
    };
    TCreateAreaForBranch walker;
    walker.SetInput(start->Branch(0));
    const WeakRef<TNode> heldStart(start);
    walker.DoIt();
    EXPECT_TRUE(freed);
    EXPECT_FALSE(heldStart);
    EXPECT_EQ(walker.Output(), nullptr);

    // Without the handler the same walk closes a face.
    g_onTurn = nullptr;
    LineLayer again;
    again.add({{0, 0}, {0, 10}, {10, 10}});
    again.add({{10, 10}, {10, 0}, {0, 0}});
    again.add({{0, 0}, {10, 10}});
    Network whole(again.get());
    TCreateAreaForBranch closing;
    closing.SetInput(whole.nodeAt(0, 0)->Branch(0));
    closing.DoIt();
    auto *area = dynamic_cast<TPolyLineAreaElement *>(closing.Output());
    ASSERT_NE(area, nullptr);
    EXPECT_NEAR(std::abs(area->GetFixedArea()), 50, 1e-9);
    if (area->NoOwners())
        delete area;
}

// A handler that frees some other element during the walk's turn: the
// branches listed by the walk are not trusted then, the face is walked
// again for the build and comes out the same.
TEST_F(AreaWalkWithTurns, ElementFreedElsewhereDuringTheWalkStillGivesTheArea)
{
    LineLayer layer;
    addSplitSquare(layer);
    Network network(layer.get());
    auto *stranger = new TPolyLineElement;
    ASSERT_NE(ElementHandles::refOf(stranger), 0);
    const WeakRef<TPolyLineElement> heldStranger(stranger);
    g_onTurn = [&] {
        if (TPolyLineElement *s = heldStranger.get())
            delete s;
    };
    TNodeBranch *start = network.nodeAt(0, 0)->Branch(0);
    TCreateAreaForBranch walker;
    walker.SetInput(start);
    walker.DoIt();
    EXPECT_FALSE(heldStranger);
    auto *area = dynamic_cast<TPolyLineAreaElement *>(walker.Output());
    ASSERT_NE(area, nullptr);
    EXPECT_NEAR(area->GetFixedArea(), 50, 1e-9);
    ASSERT_EQ(area->GetCount(), 2);
    EXPECT_EQ(start->RightArea(), area);
    for (int k = 0; k < 2; ++k) {
        TNodeBranch *branch = nullptr;
        ASSERT_NE(FindNodeOfLineEnd(static_cast<TPolyLineElement *>(area->Get(k)), area->GetOrigin(k), &branch),
                  nullptr);
        EXPECT_EQ(branch->RightArea(), area);
        EXPECT_FALSE(branch->NotRegularArea());
    }
    if (area->NoOwners())
        delete area;
}
