#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/topology/e_Singularity.h"
#include "platform/geometry/topology/t_TopologyChecks.h"
#include "platform/geometry/topology/tests/TopologyTestSupport.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class TopologyChecks : public TopologyTest {};

// Every node of the layer's lines, as the finder leaves them.
TEntity *findAllNodes(TFindBreakLineConnections &check, TEntity *layer)
{
    check.SetAllNodes(true);
    check.SetInput(layer);
    check.DoIt();
    return dynamic_cast<TEntity *>(check.Output());
}

// A T-junction and a free segment: free ends, degree-3 nodes, all nodes.
TEST_F(TopologyChecks, BreakLineConnectionsFindNodesByDegree)
{
    struct Case {
        bool allNodes;
        int connections;
        const char *title;
        int found;
    };
    const Case cases[] = {
        {false, 0, "Volné konce", 5},
        {false, 1, "Volné konce", 5},
        {false, 3, "Uzly s počtem 3", 1},
        {true, 3, "Uzly", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        LineLayer layer;
        layer.add({{0, 0}, {10, 0}});
        layer.add({{10, 0}, {20, 0}});
        layer.add({{10, 0}, {10, 10}});
        layer.add({{50, 50}, {60, 60}});
        TFindBreakLineConnections check;
        check.SetAllNodes(c.allNodes);
        check.SetConnectionsNumber(c.connections);
        check.SetInput(layer.get());
        check.DoIt();
        auto *out = dynamic_cast<TEntity *>(check.Output());
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(check.Title(), QString::fromUtf8(c.title));
        EXPECT_EQ(out->GetCount(), c.found);
        // The nodes outlive the tree and still know their lines.
        for (TElement *e : out->Children())
            EXPECT_GE(static_cast<TNode *>(e)->BranchCount(), 1);
    }
}

// The network the finder leaves: ends nearer than the node distance in X
// and Y share the node placed at the first of them, each branch knows the
// node at its line's far end (none where that node was not of the degree
// asked for), a line listed twice or held by a map object counts once, and
// a ring's two ends are two branches of one node facing that node.
TEST_F(TopologyChecks, BreakLineConnectionsLeaveConnectedNodes)
{
    struct Case {
        const char *what;
        int connections;
        int found;
        // Branches whose far node is known, over all found nodes.
        int connected;
    };
    const Case cases[] = {
        {"all nodes", 0, 7, 12},
        {"degree 2: the ring's node, facing itself", 2, 1, 2},
        {"degree 3: two junctions facing each other", 3, 2, 2},
        {"free ends", 1, 4, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LineLayer layer;
        // Junctions of three lines at (10, 0) and (20, 0): the second line
        // starts 0.00009 off in both axes (within the distance); the ring
        // closes 0.0002 off in X from the end at (30, 0) (not within it);
        // the third line at (20, 0) is a map object's.
        TPolyLineElement *a = layer.add({{0, 0}, {10, 0}});
        TPolyLineElement *b = layer.add({{10.00009, 0.00009}, {20, 0}});
        layer.add({{10, 0}, {10, 10}});
        layer.add({{20, 0}, {30, 0}});
        layer.add({{30.0002, 0}, {40, 5}, {40, -5}, {30.0002, 0}});
        // The first line listed again, and held by a map object too.
        layer.get()->AddElement(a);
        auto *object = new TGeometryElement;
        auto *held = new TPolyLineElement;
        held->AddXY(20, 0);
        held->AddXY(20, 5);
        held->RecalculateRect();
        object->SetGeometry(held);
        layer.get()->AddAndUpdateRect(object);
        TFindBreakLineConnections check;
        check.SetAllNodes(c.connections == 0);
        check.SetConnectionsNumber(c.connections);
        check.SetInput(layer.get());
        check.DoIt();
        auto *out = dynamic_cast<TEntity *>(check.Output());
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->GetCount(), c.found);
        int connected = 0;
        for (TElement *e : out->Children()) {
            auto *node = static_cast<TNode *>(e);
            for (int i = 0; i < node->BranchCount(); ++i)
                if (TNodeBranch *branch = node->Branch(i); branch->Node()) {
                    ++connected;
                    // The far node holds the line's other end.
                    EXPECT_NE(branch->Node()->GetBranchOfLine(branch->Line(), !branch->LineBegin()), nullptr);
                }
            if (node->GetBranchOfLine(b, true)) {
                EXPECT_EQ(node->NodeX(), 10.0) << "placed at the first end";
                EXPECT_EQ(node->BranchCount(), 3);
                EXPECT_NE(node->GetBranchOfLine(a, false), nullptr);
            }
        }
        EXPECT_EQ(connected, c.connected);
    }
}

// Two line ends share a node exactly when they lie nearer than the node
// distance in X and Y, wherever the finder's place grid divides them (its
// squares are 0.0016 wide) and far out where no grid reaches.
TEST_F(TopologyChecks, BreakLineConnectionsJoinEndsAcrossPlaceSquares)
{
    struct Case {
        const char *what;
        TDoubleCoord first, second;
        bool shared;
    };
    const Case cases[] = {
        {"across a square's edge in X", {0.00159, 0}, {0.00161, 0}, true},
        {"across zero", {-0.00004, 0.00004}, {0.00004, -0.00004}, true},
        {"across a square's edge in Y", {5, 0.00159}, {5, 0.00161}, true},
        {"one square, twice the distance apart", {0.0001, 0}, {0.0003, 0}, false},
        {"neighbouring squares, beyond the distance", {0.0015, 0}, {0.0017, 0}, false},
        {"beyond the grid, within the distance", {2e12, 0}, {2e12, 0.00005}, true},
        {"beyond the grid, beyond the distance", {2e12, 0}, {2e12, 0.0002}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LineLayer layer;
        TPolyLineElement *a = layer.add({c.first, {c.first.X + 1, c.first.Y + 7}});
        TPolyLineElement *b = layer.add({c.second, {c.second.X - 1, c.second.Y + 9}});
        TFindBreakLineConnections check;
        TEntity *out = findAllNodes(check, layer.get());
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->GetCount(), c.shared ? 3 : 4);
        for (TElement *e : out->Children()) {
            auto *node = static_cast<TNode *>(e);
            if (!node->GetBranchOfLine(a, true))
                continue;
            EXPECT_EQ(node->GetBranchOfLine(b, true) != nullptr, c.shared);
            EXPECT_EQ(node->NodeX(), c.first.X) << "placed at the first end";
            EXPECT_EQ(node->NodeY(), c.first.Y);
        }
    }
}

// Many nodes in few squares: 200 ends 0.0003 apart along a row (six or
// so to a square), each met by a second end 0.00005 off, make 200 nodes of
// two branches there, each with its own pair of lines, beside the 400 free
// far ends.
TEST_F(TopologyChecks, BreakLineConnectionsKeepCloseNodesApart)
{
    LineLayer layer;
    constexpr int kPairs = 200;
    std::vector<std::pair<TPolyLineElement *, TPolyLineElement *>> pairs;
    for (int i = 0; i < kPairs; ++i) {
        const double x = 0.0003 * i;
        TPolyLineElement *up = layer.add({{x, 0}, {x, 1}});
        TPolyLineElement *down = layer.add({{x + 0.00005, -0.00005}, {x, -1}});
        pairs.emplace_back(up, down);
    }
    TFindBreakLineConnections check;
    TEntity *out = findAllNodes(check, layer.get());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetCount(), 3 * kPairs);
    int joined = 0;
    for (TElement *e : out->Children()) {
        auto *node = static_cast<TNode *>(e);
        if (node->BranchCount() != 2)
            continue;
        ++joined;
        TPolyLineElement *up = node->Branch(0)->Line();
        const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto &p) {
            return p.first == up || p.second == up;
        });
        ASSERT_NE(pair, pairs.end());
        EXPECT_NE(node->GetBranchOfLine(pair->first, true), nullptr);
        EXPECT_NE(node->GetBranchOfLine(pair->second, true), nullptr);
        EXPECT_EQ(node->NodeX(), pair->first->GetX(0));
    }
    EXPECT_EQ(joined, kPairs);
}

// The folded vertex angle against the limit (3/4 pi by default).
TEST_F(TopologyChecks, SingularitiesAreSharpVertices)
{
    struct Case {
        const char *what;
        double turnDegrees;
        double limit;
        bool reported;
    };
    const Case cases[] = {
        {"straight", 0, 0, false},
        {"turn of 44 degrees", 44, 0, false},
        {"turn of 46 degrees", 46, 0, true},
        {"turn back of 170 degrees", 170, 0, true},
        {"right angle against a 60 degree limit", 90, kPi / 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LineLayer layer;
        const double turn = c.turnDegrees * kPi / 180;
        layer.add({{0, 0}, {10, 0}, {10 + 10 * std::cos(turn), 10 * std::sin(turn)}});
        TFindSingularities check;
        check.SetAngle(c.limit);
        check.SetInput(layer.get());
        check.DoIt();
        auto *out = dynamic_cast<TEntity *>(check.Output());
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->GetCount(), c.reported ? 1 : 0);
        if (c.reported) {
            auto *s = static_cast<TSingularity *>(out->Get(0));
            EXPECT_EQ(s->CoordIndex(), 1);
            EXPECT_DOUBLE_EQ(s->VertexX(), 10);
            EXPECT_NEAR(s->Angle(), kPi - turn, 1e-9);
            EXPECT_EQ(s->Line(), layer.get()->Get(0));
        }
    }
    TFindSingularities none;
    none.SetInput(nullptr);
    none.DoIt();
    EXPECT_EQ(none.Error(), 1);
}

TEST_F(TopologyChecks, BorderPointsAreSkippedNearTheEnds)
{
    LineLayer layer;
    layer.add({{0, 0}, {3, 0}, {3, 3}, {20, 3}, {20, 8}});
    TFindSingularities check;
    check.SetAngle(kPi / 2);
    check.SetNoBorderPoints(true);
    check.SetInput(layer.get());
    check.DoIt();
    auto *out = dynamic_cast<TEntity *>(check.Output());
    ASSERT_EQ(out->GetCount(), 1);
    EXPECT_EQ(static_cast<TSingularity *>(out->Get(0))->CoordIndex(), 2);
}

// The finders take each geometry once, only over the rectangle, and the
// area finder holes only on request.
TEST_F(TopologyChecks, FindersCollectEachGeometryOnceOverTheRectangle)
{
    LineLayer layer;
    TPolyLineElement *near = layer.add({{0, 0}, {10, 0}});
    layer.add({{100, 100}, {110, 100}});
    auto twice = std::make_unique<TPolyLineString>();
    twice->AddElement(near);
    layer.get()->AddElement(twice.release());
    THledacLinii lines;
    lines.SetRect(-1, -1, 20, 20);
    lines.SetInput(layer.get());
    lines.DoIt();
    auto *found = dynamic_cast<TEntity *>(lines.Output());
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->GetCount(), 1);
    EXPECT_EQ(found->Get(0), near);

    auto areas = std::make_unique<TAreaString>();
    auto *area = new TAreaElement;
    for (TDoubleCoord p : {TDoubleCoord{0, 0}, {0, 10}, {10, 10}, {10, 0}})
        area->AddXY(p.X, p.Y);
    area->RecalculateRect();
    auto *hole = new TAreaElement;
    for (TDoubleCoord p : {TDoubleCoord{2, 2}, {2, 4}, {4, 4}, {4, 2}})
        hole->AddXY(p.X, p.Y);
    hole->RecalculateRect();
    area->AddHole(hole);
    areas->AddAndUpdateRect(area);
    for (bool includeHoles : {false, true}) {
        THledacPloch finder;
        finder.SetIncludeHoles(includeHoles);
        finder.SetInput(areas.get());
        finder.DoIt();
        EXPECT_EQ(dynamic_cast<TEntity *>(finder.Output())->GetCount(), includeHoles ? 2 : 1);
    }
}

} // namespace
