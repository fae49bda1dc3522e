#include "platform/geometry/topology/tests/TopologyTestSupport.h"

#include "platform/core/elements/MessagePump.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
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

// The node of each line's first end, numbered as first met; the nodes go
// into `met` in that order. A first end without a node ends the list.
std::vector<int> beginNodeNumbers(const std::vector<TPolyLineElement *> &lines, std::vector<TNode *> &met)
{
    std::vector<int> nodeOf;
    for (TPolyLineElement *line : lines) {
        TNode *node = FindNodeOfLineEnd(line, true);
        if (!node)
            break;
        auto at = std::find(met.begin(), met.end(), node);
        if (at == met.end())
            at = met.insert(met.end(), node);
        nodeOf.push_back(int(at - met.begin()));
    }
    return nodeOf;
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
        const std::vector<int> nodeOf = beginNodeNumbers(lines, met);
        ASSERT_EQ(nodeOf.size(), lines.size()) << "every first end has a node";
        EXPECT_EQ(nodeOf, c.nodeOf);
        EXPECT_EQ(net.nodes().size(), met.size() + c.ends.size()) << "the far ends have a node each";
    }
}

// A layer over -1000 .. 1000 both ways whose root leaf divides at (0, 0):
// enough short lines far up on the left fill it first, so that the lines
// added after them keep their order in the leaves they go to.
class DividedLayer : public LineLayer {
public:
    DividedLayer()
    {
        add({{-1000, -1000}, {-999, -999}});
        add({{999, 999}, {1000, 1000}});
        for (int i = 0; i < 150; ++i)
            add({{-900.0 + i, 900}, {-899.5 + i, 901}});
    }
};

// The nodes among the line's owners, in their order.
std::vector<TNode *> nodesOwning(const TPolyLineElement *line)
{
    std::vector<TNode *> nodes;
    for (int k = 0; k < line->GetOwnersCount(); ++k)
        if (auto *node = dynamic_cast<TNode *>(line->GetOwnerEntity(k)))
            nodes.push_back(node);
    return nodes;
}

// Ends by the border of two leaves (or at the corner of four) join the node
// a neighbouring leaf made when they lie within the distance of its place,
// as ends in one leaf do: the neighbour's node takes them as further
// branches, in direction order among its own.
TEST_F(TopologySteps, EndsByALeafBorderJoinTheNeighbourLeafsNode)
{
    const double t = kNodeTolerance;
    struct Case {
        const char *what;
        std::vector<TDoubleCoord> ends; // in multiples of the distance from the meeting point
        std::vector<int> nodeOf;        // nodes numbered as first met
        bool closedLine;                // a closed line starts and ends at the first end too
        double placeX;                  // the first node's place, in multiples of the distance
    };
    // Half the distance either way of 0 is exactly the distance apart: no
    // node.
    const Case cases[] = {
        {"exactly the distance apart across the border", {{-0.5, 0}, {0.5, 0}}, {0, 1}, false, -0.5},
        {"just within across the border", {{-0.5, 0}, {0.49, 0}}, {0, 0}, false, -0.5},
        {"two ends in one leaf, the third in its neighbour", {{-0.3, 0}, {-0.1, 0}, {0.4, 0}}, {0, 0, 0}, false, -0.3},
        {"near the second end but not the node's place", {{-0.6, 0}, {-0.2, 0}, {0.5, 0}}, {0, 0, 1}, false, -0.6},
        {"the right end listed first, the left leaf walked first", {{0.3, 0}, {-0.3, 0}}, {0, 0}, false, -0.3},
        {"a closed line and an end across the border", {{-0.2, 0}, {0.2, 0}}, {0, 0}, true, -0.2},
        {"four leaves at a corner", {{-0.3, -0.3}, {0.3, -0.3}, {-0.3, 0.3}, {0.3, 0.3}}, {0, 0, 0, 0}, false, -0.3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const bool corner = c.ends.size() == 4;
        const double mx = 0, my = corner ? 0 : -500;
        DividedLayer layer;
        std::vector<TPolyLineElement *> lines;
        for (size_t i = 0; i < c.ends.size(); ++i) {
            // Far ends well apart, each in the meeting end's own quadrant.
            const double fx = c.ends[i].X < 0 ? -200.0 - 30.0 * double(i) : 200.0 + 30.0 * double(i);
            const double fy = my + (c.ends[i].Y < 0 ? -100.0 : 100.0) - 5.0 * double(i);
            lines.push_back(layer.add({{mx + c.ends[i].X * t, my + c.ends[i].Y * t}, {fx, fy}}));
        }
        TPolyLineElement *closed = nullptr;
        if (c.closedLine) {
            const TDoubleCoord at{mx + c.ends[0].X * t, my + c.ends[0].Y * t};
            closed = layer.add({at, {-50, my + 20}, {-40, my - 20}, at});
        }
        Network net(layer.get());
        ASSERT_FALSE(net.tree()->Last());
        std::vector<TNode *> met;
        const std::vector<int> nodeOf = beginNodeNumbers(lines, met);
        ASSERT_EQ(nodeOf.size(), lines.size()) << "every first end has a node";
        EXPECT_EQ(nodeOf, c.nodeOf);
        TNode *first = met.front();
        EXPECT_DOUBLE_EQ(first->NodeX(), mx + c.placeX * t);
        const int atFirst = int(std::count(c.nodeOf.begin(), c.nodeOf.end(), 0)) + (closed ? 2 : 0);
        ASSERT_EQ(first->BranchCount(), atFirst);
        for (int b = 1; b < atFirst; ++b)
            EXPECT_LE(first->Branch(b - 1)->SortAngle(), first->Branch(b)->SortAngle()) << b;
        if (closed) {
            EXPECT_NE(first->GetBranchOfLine(closed, true), nullptr);
            EXPECT_NE(first->GetBranchOfLine(closed, false), nullptr);
            EXPECT_EQ(nodesOwning(closed), std::vector<TNode *>{first}) << "a closed line is held once";
        }
    }
}

// A line lists its nodes in the order the leaves were walked (left lower,
// left upper, right lower, right upper) and, within one leaf, in the order
// of the leaf's lists: a leaf whose first line came by its last point lists
// "ENDS" before "BEGINS". The far end is found through that order.
TEST_F(TopologySteps, LinesListTheirNodesInTheOrderTheEndsAreMet)
{
    DividedLayer layer;
    struct Case {
        const char *what;
        TDoubleCoord from, to;
        bool beginNodeFirst;
    };
    // The first line reaches the right lower leaf by its last point and
    // the left lower one by its first.
    const Case cases[] = {
        {"left to right", {-500, -500}, {500, -500}, true},
        {"right to left", {600, -600}, {-600, -600}, false},
        {"within the right lower leaf, its ends listed first", {700, -300}, {300, -700}, false},
        {"within the left lower leaf, its begins listed first", {-700, -300}, {-300, -700}, true},
        {"left lower to left upper", {-400, -400}, {-100, 100}, true},
        {"right upper to left upper", {400, 400}, {-100, 200}, false},
    };
    std::vector<TPolyLineElement *> lines;
    for (const Case &c : cases)
        lines.push_back(layer.add({c.from, c.to}));
    Network net(layer.get());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        TNodeBranch *atBegin = nullptr, *atEnd = nullptr;
        TNode *begin = FindNodeOfLineEnd(lines[i], true, &atBegin);
        TNode *end = FindNodeOfLineEnd(lines[i], false, &atEnd);
        ASSERT_NE(begin, nullptr);
        ASSERT_NE(end, nullptr);
        ASSERT_NE(begin, end);
        const std::vector<TNode *> expected =
            cases[i].beginNodeFirst ? std::vector<TNode *>{begin, end} : std::vector<TNode *>{end, begin};
        EXPECT_EQ(nodesOwning(lines[i]), expected);
        EXPECT_EQ(atBegin->Node(), end);
        EXPECT_EQ(atEnd->Node(), begin);
    }
}

// What the installed message pump does on its turns.
std::function<void()> g_onNodeTurn;
void nodeTurnPump()
{
    if (g_onNodeTurn)
        g_onNodeTurn();
}

// A handler that frees a line during one of the turns the leaf's walk
// gives the messages (one before each line of each list, then one after
// the leaf), turn after turn: nodes made after the line went have no
// branch of it (the sanitizer run catches a read of it where its ends
// were gathered before it went). Freed at the turn before the last line,
// it has given both its ends already; the others make their nodes as they
// would without it.
// The same with the ends kept by reference: one turn before each end.
TEST_F(TopologySteps, LineFreedWhileTheLeafGathersItsEndsGetsNoNode)
{
    struct Run {
        LineLayer layer;
        TPolyLineElement *freed = nullptr;
        TReadLinesIntoQTree reader;
        explicit Run(bool byReference)
        {
            freed = layer.add({{0, 0}, {10, 0}});
            layer.add({{10, 0}, {10, 10}});
            layer.add({{10, 10}, {0, 0}});
            reader.SetEndsByReference(byReference);
            reader.SetInput(layer.get());
            reader.DoIt();
        }
        // The turns the walk gave; the line is freed at the turn `freeAt`.
        int put(int freeAt)
        {
            int turns = 0;
            SetMessagePump(&nodeTurnPump);
            g_onNodeTurn = [&] {
                if (++turns == freeAt)
                    delete freed;
            };
            TPutNodesIntoQTree put;
            put.SetInput(reader.Tree());
            put.DoIt();
            g_onNodeTurn = nullptr;
            SetMessagePump(nullptr);
            return turns;
        }
    };
    for (const bool byReference : {false, true}) {
    SCOPED_TRACE(byReference ? "by reference" : "in lists");
    const int turns = Run(byReference).put(0);
    ASSERT_EQ(turns, 7);
    for (int freeAt = 1; freeAt < turns; ++freeAt) {
        SCOPED_TRACE(freeAt);
        Run run(byReference);
        run.put(freeAt);
        ASSERT_EQ(run.layer.get()->GetCount(), 2);
        std::vector<int> branches;
        for (TNode *node : Network::nodesOf(run.reader.Tree())) {
            branches.push_back(node->BranchCount());
            for (int b = 0; b < node->BranchCount(); ++b)
                EXPECT_NE(node->Branch(b)->Line(), nullptr);
        }
        if (freeAt == turns - 1) {
            // (10, 0) and (0, 0) keep one branch each, (10, 10) two.
            EXPECT_EQ(branches, (std::vector<int>{1, 2, 1}));
        }
    }
    }
}

// The node network as text: each node's place and branches (line number
// and end) in the order of the leaves, then each line's nodes in the order
// of its owners.
std::string networkText(const TSpaceRect *tree, const std::vector<TPolyLineElement *> &lines)
{
    std::map<const TElement *, int> number, nodeNumber;
    for (size_t i = 0; i < lines.size(); ++i)
        number.emplace(lines[i], int(i));
    std::string out;
    for (TNode *node : Network::nodesOf(tree)) {
        nodeNumber.emplace(node, int(nodeNumber.size()));
        out += "node " + std::to_string(node->NodeX()) + " " + std::to_string(node->NodeY()) + ":";
        for (int b = 0; b < node->BranchCount(); ++b) {
            TNodeBranch *branch = node->Branch(b);
            out += " " + std::to_string(number.count(branch->Line()) ? number[branch->Line()] : -1) +
                   (branch->LineBegin() ? "b" : "e") + ">" +
                   std::to_string(nodeNumber.count(branch->Node()) ? nodeNumber[branch->Node()] : -1);
        }
        out += "\n";
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        out += "line " + std::to_string(i) + ":";
        for (int k = 0; k < lines[i]->GetOwnersCount(); ++k)
            if (const TElement *owner = lines[i]->GetOwnerEntity(k); nodeNumber.count(owner))
                out += " " + std::to_string(nodeNumber[owner]);
        out += "\n";
    }
    return out;
}

// Nodes built from the ends kept by reference are those built from the
// lists, in the same order, with the same branches, connected alike; a
// line's nodes come in the same order. Over a layer whose cells divide on
// several levels, with a leaf that gets a last point first, ends within
// the distance across the cells' edges, lines met twice and a closed line.
TEST_F(TopologySteps, NodesFromEndsKeptByReferenceAreThoseFromTheLists)
{
    LineLayer layer;
    std::vector<TPolyLineElement *> lines;
    unsigned state = 11;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % 24);
    };
    // The first 256 ends all lie lower left but the last point of the first
    // line: the upper right leaf (where the lines on the lattice do not
    // reach) gets that end before any first point, and makes its node
    // first.
    lines.push_back(layer.add({{10, 10}, {900, 900}}));
    for (int i = 0; i < 127; ++i)
        lines.push_back(layer.add({{20.0 + i, 30}, {20.0 + i, 60}}));
    lines.push_back(layer.add({{800, 800}, {810, 900}}));
    for (int i = 0; i < 900; ++i) {
        const double x = next() * 16, y = next() * 16;
        // Some ends just off the lattice, within the distance of a node.
        const double off = i % 7 == 0 ? 0.4 * kNodeTolerance : 0;
        lines.push_back(layer.add({{x + off, y - off}, {x + 16 * (next() % 3 - 1) + 8, y + 16 * (next() % 3 - 1)}}));
    }
    lines.push_back(layer.add({{512, 512}, {530, 540}, {540, 500}, {512, 512}}));
    // Lines 5 and 700 met a second time in another entity of the input.
    auto input = std::make_unique<TRectEntity>();
    input->AddAndUpdateRect(layer.get());
    auto *again = new TRectEntity;
    again->AddAndUpdateRect(lines[5]);
    again->AddAndUpdateRect(lines[700]);
    input->AddAndUpdateRect(again);
    std::string text[2];
    for (const bool byReference : {false, true}) {
        const Network network(input.get(), false, false, false, byReference);
        text[byReference] = networkText(network.tree(), lines);
        if (byReference) {
            for (TPolyLineElement *line : lines) {
                const int owners = line == lines.back() ? 2 : line == lines[5] || line == lines[700] ? 4 : 3;
                EXPECT_EQ(line->GetOwnersCount(), owners) << "the layer (the other entity) and the nodes: no list";
            }
        }
        EXPECT_GT(network.tree()->Count(), 1800);
        TDeleteDirectRelationsToLinesInQTree release;
        release.SetInput(network.tree());
        release.DoIt();
        EXPECT_EQ(network.tree()->Count(), 0) << "no end kept";
    }
    input->RemoveElement(layer.get());
    EXPECT_GT(std::count(text[0].begin(), text[0].end(), '\n'), 1000);
    EXPECT_EQ(text[1], text[0]);
}

} // namespace

// The reader meets the lines in the order of the line walk (the line
// finder's): depth first into every entity that is no line, a line met
// again taken once, and counts every meeting.
TEST_F(TopologySteps, ReaderMeetsTheLinesAsTheLineWalkDoes)
{
    LineLayer layer;
    std::vector<TPolyLineElement *> lines;
    for (int i = 0; i < 6; ++i)
        lines.push_back(layer.add({{double(i), 0}, {double(i), 10}}));
    // input: 0, {1, 0, {2, 5}}, 3, {4}
    auto input = std::make_unique<TRectEntity>();
    auto *outer = new TRectEntity, *inner = new TRectEntity, *last = new TRectEntity;
    input->AddAndUpdateRect(lines[0]);
    outer->AddAndUpdateRect(lines[1]);
    outer->AddAndUpdateRect(lines[0]);
    inner->AddAndUpdateRect(lines[2]);
    inner->AddAndUpdateRect(lines[5]);
    outer->AddAndUpdateRect(inner);
    input->AddAndUpdateRect(outer);
    input->AddAndUpdateRect(lines[3]);
    last->AddAndUpdateRect(lines[4]);
    input->AddAndUpdateRect(last);
    THledacLinii finder;
    finder.SetInput(input.get());
    finder.DoIt();
    auto *found = ElementAs<TEntity>(finder.Output());
    ASSERT_NE(found, nullptr);
    for (const bool byReference : {false, true}) {
        SCOPED_TRACE(byReference ? "by reference" : "in lists");
        TReadLinesIntoQTree reader;
        reader.SetEndsByReference(byReference);
        reader.SetInput(input.get());
        reader.DoIt();
        EXPECT_EQ(reader.LinesCount(), 7);
        std::vector<TElement *> met;
        if (byReference) {
            for (const TSpaceLineBegEndCell::EndRef &end : reader.Tree()->EndRefs())
                if (end.begin)
                    met.push_back(end.line.get());
        } else {
            ASSERT_NE(reader.Tree()->Begins(), nullptr);
            met = reader.Tree()->Begins()->Children();
        }
        EXPECT_EQ(met, found->Children());
        EXPECT_EQ(met, (std::vector<TElement *>{lines[0], lines[1], lines[2], lines[5], lines[3], lines[4]}));
        for (TPolyLineElement *line : lines)
            EXPECT_TRUE(line->IsDone());
    }
}
