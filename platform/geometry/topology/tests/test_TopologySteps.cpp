#include "platform/geometry/topology/tests/TopologyTestSupport.h"

#include <algorithm>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class TopologySteps : public TopologyTest {};

// Lines carrying a kind: "Druh" is read by name, as on map objects.
class KindLine : public TPolyLineElement {
public:
    int kind = 0;
    int GetPropertyIntByName(const QString &name) const override
    {
        return name == QStringLiteral("Druh") ? kind : TPolyLineElement::GetPropertyIntByName(name);
    }
};

KindLine *addKindLine(TPolyLineString *layer, int kind, std::initializer_list<TDoubleCoord> points)
{
    auto *line = new KindLine;
    line->kind = kind;
    for (const TDoubleCoord &p : points)
        line->AddXY(p.X, p.Y);
    line->RecalculateRect();
    layer->AddAndUpdateRect(line);
    return line;
}

// A - B - C with a pseudo-node at B and a third line at C: the join makes
// one line A..C through B, and the branches at A and C name each other.
TEST_F(TopologySteps, PseudoNodeJoinFollowsKindAndVertexLimit)
{
    struct Case {
        const char *what;
        int kind2;
        bool joinDifferent;
        int maxCoords;
        bool joined;
    };
    const Case cases[] = {
        {"same kind", 1, false, 0, true},
        {"different kind", 2, false, 0, false},
        {"different kind, joined anyway", 2, true, 0, true},
        {"within the vertex limit", 1, false, 5, true},
        {"over the vertex limit", 1, false, 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto layer = std::make_unique<TPolyLineString>();
        KindLine *first = addKindLine(layer.get(), 1, {{0, 0}, {5, 1}, {10, 0}});
        addKindLine(layer.get(), c.kind2, {{20, 0}, {15, -1}, {10, 0}});
        addKindLine(layer.get(), 1, {{20, 0}, {20, 10}});
        addKindLine(layer.get(), 1, {{20, 0}, {30, 0}});
        TReadLinesIntoQTree reader;
        reader.SetInput(layer.get());
        reader.DoIt();
        TPutNodesIntoQTree put;
        put.SetInput(reader.Output());
        put.DoIt();
        TNodesConector connect;
        connect.SetDeletePseudoNodes(true);
        connect.SetJoinDifferentLines(c.joinDifferent);
        connect.SetMaxCoordsCount(c.maxCoords);
        connect.SetInput(reader.Output());
        connect.DoIt();
        EXPECT_EQ(layer->GetCount(), c.joined ? 3 : 4);
        TNode *a = FindNodeOfLineEnd(first, true);
        ASSERT_NE(a, nullptr);
        TNodeBranch *atA = a->GetBranchOfLine(first, true);
        ASSERT_NE(atA, nullptr);
        if (!c.joined) {
            EXPECT_EQ(first->GetCoordsCount(), 3);
            continue;
        }
        EXPECT_EQ(first->GetCoordsCount(), 5);
        EXPECT_DOUBLE_EQ(first->GetX(4), 20);
        EXPECT_DOUBLE_EQ(first->GetY(3), -1);
        TNodeBranch *atC = nullptr;
        TNode *cNode = FindNodeOfLineEnd(first, false, &atC);
        ASSERT_NE(cNode, nullptr);
        EXPECT_EQ(cNode->BranchCount(), 3);
        // No branch refers to the node that went.
        EXPECT_EQ(atA->Node(), cNode);
        EXPECT_EQ(atC->Node(), a);
        EXPECT_EQ(a->BranchCount(), 1);
    }
}

// A dangling chain of two lines hangs off a triangle: the whole chain
// goes, the triangle stays.
TEST_F(TopologySteps, DanglingChainsGoWhole)
{
    LineLayer layer;
    layer.add({{0, 0}, {10, 0}});
    layer.add({{10, 0}, {5, 8}});
    layer.add({{5, 8}, {0, 0}});
    layer.add({{10, 0}, {20, 5}});
    layer.add({{20, 5}, {30, 5}});
    layer.add({{100, 100}, {110, 100}});
    Network net(layer.get(), true);
    std::vector<TNode *> nodes = net.nodes();
    ASSERT_EQ(nodes.size(), 3u);
    for (TNode *n : nodes)
        EXPECT_EQ(n->BranchCount(), 2);
    EXPECT_EQ(layer.get()->GetCount(), 6);
}

TEST_F(TopologySteps, NodesOfAGivenDegreeAreCollected)
{
    LineLayer layer;
    layer.add({{0, 0}, {10, 0}});
    layer.add({{10, 0}, {10, 10}});
    layer.add({{10, 0}, {20, 0}});
    Network net(layer.get());
    struct Case {
        int connections;
        int found;
    };
    for (const Case c : {Case{1, 3}, Case{3, 1}, Case{2, 0}, Case{0, 4}}) {
        SCOPED_TRACE(c.connections);
        TOwnerEntity out;
        TFindSingleNodesInQTree find;
        find.SetConnectionsNumber(c.connections);
        find.SetOutput(&out);
        find.SetInput(net.tree());
        find.DoIt();
        EXPECT_EQ(out.GetCount(), c.found);
    }
    TDeleteDirectRelationsToLinesInQTree release;
    release.SetInput(net.tree());
    release.DoIt();
    EXPECT_EQ(net.tree()->Begins(), nullptr);
    EXPECT_EQ(net.nodes().size(), 4u);
}

// Line ends meet in a node when each lies within the distance of the
// node's place (its first end) in X and in Y, wherever a fine grid over the
// plane would part them; an end within reach of two nodes joins the one
// made first.
TEST_F(TopologySteps, EndsJoinTheFirstNodeWithinTheDistanceOfItsPlace)
{
    const double t = kNodeTolerance;
    // Just before a line of any grid of 1, 2, 4 or 16 times the distance.
    const double x0 = 1000.0 + 16 * t * 37 - 0.3 * t, y0 = 2000.0 - 0.3 * t;
    struct Case {
        const char *what;
        std::vector<TDoubleCoord> ends; // in multiples of the distance from (x0, y0)
        std::vector<int> nodeOf;        // nodes numbered as first met
    };
    const Case cases[] = {
        {"one place", {{0, 0}, {0, 0}}, {0, 0}},
        {"just within in X", {{0, 0}, {0.99, 0}}, {0, 0}},
        {"just beyond in X", {{0, 0}, {1.01, 0}}, {0, 1}},
        {"just beyond in Y, below", {{0, 0}, {0, -1.01}}, {0, 1}},
        {"within both ways, across grid lines", {{0, 0}, {0.6, 0.6}, {-0.6, 0.6}}, {0, 0, 0}},
        {"near the last end but not the place", {{0, 0}, {0.9, 0}, {1.8, 0}}, {0, 0, 1}},
        {"within reach of two nodes", {{0, 0}, {1.5, 0}, {0.75, 0}}, {0, 1, 0}},
        {"within reach of two nodes, made the other way", {{1.5, 0}, {0, 0}, {0.75, 0}}, {0, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LineLayer layer;
        std::vector<TPolyLineElement *> lines;
        for (size_t i = 0; i < c.ends.size(); ++i)
            lines.push_back(layer.add({{x0 + c.ends[i].X * t, y0 + c.ends[i].Y * t},
                                       {x0 + 10.0 * double(i + 1), y0 + 50}}));
        Network net(layer.get());
        std::vector<TNode *> met;
        std::vector<int> nodeOf;
        for (TPolyLineElement *line : lines) {
            TNode *node = FindNodeOfLineEnd(line, true);
            ASSERT_NE(node, nullptr);
            auto at = std::find(met.begin(), met.end(), node);
            if (at == met.end())
                at = met.insert(met.end(), node);
            nodeOf.push_back(int(at - met.begin()));
        }
        EXPECT_EQ(nodeOf, c.nodeOf);
        EXPECT_EQ(net.nodes().size(), met.size() + c.ends.size()) << "the far ends have a node each";
    }
}

} // namespace
