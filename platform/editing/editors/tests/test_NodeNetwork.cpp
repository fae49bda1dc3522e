// The node editor's network as plain records: the packed box index against
// a scan of every box, the grouping of line ends into nodes at the node
// distance, and the look-ups the editor's hit tests and selections use.

#include "platform/core/testing/WorldFixture.h"
#include "platform/editing/editors/NodeNetwork.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/topology/t_TopologySteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

namespace pluvo::test {
namespace {

// Sorts what the visit reports, since the callback may get items in another order than the scan.
// Repeats are kept, so an item reported twice makes the comparison fail.
std::vector<quint32> nnVisited(const TPackedBoxIndex &index, const TDoubleRect &r)
{
    std::vector<quint32> out;
    index.visit(r, [&out](quint32 item) { out.push_back(item); });
    std::sort(out.begin(), out.end());
    return out;
}

// The reference answer: closed boxes, so touching edges count and a box of no size can still be
// hit. Running up the indices leaves the result sorted, as nnVisited's is.
std::vector<quint32> nnScanned(const std::vector<TDoubleRect> &boxes, const TDoubleRect &r)
{
    std::vector<quint32> out;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].MinX <= r.MaxX && r.MinX <= boxes[i].MaxX && boxes[i].MinY <= r.MaxY &&
            r.MinY <= boxes[i].MaxY)
            out.push_back(quint32(i));
    return out;
}

TEST(PackedBoxIndex, FindsWhatAScanFindsForEverySizeAroundTheFanAndAfterBoxesMove)
{
    // The fixed seed gives the same boxes on every run with the same standard library, so a
    // failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0, 1000), size(0, 30);
    auto box = [&] {
        const double x = at(random), y = at(random);
        return TDoubleRect{x, y, x + size(random), y + size(random)};
    };
    // The sizes cover an empty index, a single box, both sides of 16 and of 16 * 16 = 256, and one
    // far larger.
    for (size_t n :
         {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(256), size_t(257), size_t(5000)}) {
        SCOPED_TRACE(n);
        std::vector<TDoubleRect> boxes(n);
        for (TDoubleRect &b : boxes)
            b = box();
        TPackedBoxIndex index;
        index.build(boxes);
        EXPECT_EQ(index.empty(), n == 0);
        for (int q = 0; q < 200; ++q) {
            const TDoubleRect r = box();
            ASSERT_EQ(nnVisited(index, r), nnScanned(boxes, r));
        }
        // Boxes moved anywhere, points among them, are found at their new
        // places and no more at the old.
        auto point = [&] {
            const double x = at(random), y = at(random);
            return TDoubleRect{x, y, x, y};
        };
        // Every third box moves: items 0, 6, 12 become points and 3, 9, 15 new boxes. The same
        // value goes into boxes, so the scan remains the reference for the second round of
        // queries.
        for (size_t i = 0; i < n; i += 3) {
            boxes[i] = i % 2 ? box() : point();
            index.setBox(quint32(i), boxes[i]);
            EXPECT_EQ(index.boxOf(quint32(i)), boxes[i]);
        }
        for (int q = 0; q < 200; ++q) {
            const TDoubleRect r = box();
            ASSERT_EQ(nnVisited(index, r), nnScanned(boxes, r));
        }
        index.clear();
        EXPECT_TRUE(index.empty());
        // Every box has its lower corner within 0 to 1000 in X and Y, so this query would touch
        // any box left behind.
        EXPECT_TRUE(nnVisited(index, {0, 0, 1000, 1000}).empty());
    }
}

// The holder keeps the line elements while lines and the network refer to them. A line's position
// in lines is its number in the network once build(lines) has run, so the order of the line()
// calls fixes the numbers the tests expect.
class NodeNetworkTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        holder = std::make_unique<TOwnerEntity>();
    }
    void TearDown() override
    {
        // SetUp in reverse: the network lets go of the lines before their holder goes, and the
        // holder goes before the base fixture is taken down.
        net.clear();
        holder.reset();
        WorldTest::TearDown();
    }
    TPolyLineElement *line(std::initializer_list<QPointF> points)
    {
        TPolyLineElement *made = MakeLine(points);
        holder->AddElement(made);
        lines.push_back(made);
        return made;
    }
    std::vector<int> nodesOfEnds() const
    {
        std::vector<int> out(2 * lines.size(), -1);
        for (int node = 0; node < net.nodeCount(); ++node)
            for (const TNodeNetwork::LineEnd &end : net.endsOf(node))
                out[2 * end.line + (end.begin ? 0 : 1)] = node;
        return out;
    }

    std::unique_ptr<TOwnerEntity> holder;
    std::vector<TPolyLineElement *> lines;
    TNodeNetwork net;
};

TEST_F(NodeNetworkTest, EndsJoinTheFirstNodeWithinTheNodeDistanceInXAndY)
{
    const double t = kNodeTolerance, cell = 16 * kNodeTolerance;
    struct Case {
        const char *what;
        std::vector<QPointF> starts; // each line from its start to (9, 9) + start
        std::vector<int> nodes;      // the node of each start
    };
    // Nodes are numbered as the ends are met, each line's start before its end. In "a chain" the
    // first line makes nodes 0 and 1, the second start joins 0 and its end makes 2, so the third
    // start becomes 3.
    const std::vector<Case> cases{
        {"the same place", {{1, 1}, {1, 1}, {1, 1}}, {0, 0, 0}},
        {"within the distance", {{1, 1}, {1 + 0.6 * t, 1 - 0.6 * t}}, {0, 0}},
        {"beyond the distance", {{1, 1}, {1 + 1.5 * t, 1}}, {0, 2}},
        {"near in X only", {{1, 1}, {1, 1 + 3 * t}}, {0, 2}},
        // The second end joins the first node; the third lies within the
        // distance of the second but not of the node's place.
        {"a chain", {{1, 1}, {1 + 0.9 * t, 1}, {1 + 1.8 * t, 1}}, {0, 0, 3}},
        {"across a square of the grid", {{cell - 0.3 * t, 5}, {cell + 0.3 * t, 5}}, {0, 0}},
        {"across zero", {{-0.3 * t, -0.3 * t}, {0.3 * t, 0.3 * t}}, {0, 0}},
        {"beyond the grid", {{3e12, 1}, {3e12, 1}, {-3e12, 1}}, {0, 0, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        net.clear();
        lines.clear();
        // The far ends shift by one more unit in X for each line, here 9, 10, 11, so that lines
        // with the same start do not share their far node as well.
        for (const QPointF &s : c.starts)
            line({s, s + QPointF(9 + double(lines.size()), 9)});
        net.build(lines);
        const std::vector<int> ends = nodesOfEnds();
        for (size_t i = 0; i < c.starts.size(); ++i) {
            EXPECT_EQ(ends[2 * i], c.nodes[i]) << "start " << i;
            EXPECT_GE(ends[2 * i + 1], 0) << "every end has a node";
        }
        // A node lies at the place of its first end.
        EXPECT_EQ(net.place(ends[0]).X, c.starts[0].x());
    }
}

TEST_F(NodeNetworkTest, ManyPlacesGrowThePlaceTableAndEveryEndFindsItsNode)
{
    // Columns of three places, the middle one shared by two lines: more
    // places than the table of squares starts with room for.
    constexpr int kColumns = 3000;
    for (int i = 0; i < kColumns; ++i)
        line({{i * 0.5, 0}, {i * 0.5, 1}});
    for (int i = 0; i < kColumns; ++i)
        line({{i * 0.5, 1}, {i * 0.5, 2}});
    net.build(lines);
    // 6000 lines have 12000 ends, and 3000 of them join an end already there, which leaves 9000
    // nodes.
    EXPECT_EQ(net.nodeCount(), 3 * kColumns);
    const std::vector<int> ends = nodesOfEnds();
    for (int i = 0; i < kColumns; ++i) {
        // The lower lines come first, so the upper line of column i is number kColumns + i. For
        // column 10 the end in slot 21 must share its node with the start in slot 6020.
        ASSERT_EQ(ends[size_t(2 * i + 1)], ends[size_t(2 * (kColumns + i))]) << "the middle of column " << i;
        ASSERT_EQ(net.endsOf(ends[size_t(2 * i + 1)]).size(), 2u);
        ASSERT_EQ(net.place(ends[size_t(2 * i)]).X, i * 0.5);
    }
}

TEST_F(NodeNetworkTest, AClosedLineHasBothEndsAtOneNodeAndALineWithoutVerticesNone)
{
    TPolyLineElement *ring = line({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    auto *empty = new TPolyLineElement;
    holder->AddElement(empty);
    lines.push_back(empty);
    net.build(lines);
    ASSERT_EQ(net.nodeCount(), 1);
    ASSERT_EQ(net.endsOf(0).size(), 2u);
    EXPECT_TRUE(net.endsOf(0)[0].begin);
    EXPECT_FALSE(net.endsOf(0)[1].begin);
    EXPECT_EQ(net.line(int(net.endsOf(0)[1].line)), ring);
    EXPECT_EQ(net.indexOf(empty), 1) << "the line is in the network all the same";

    // Building again replaces the earlier network without a clear() between. With no end at all
    // even the line is not counted, unlike above, where it kept its number beside the ring.
    net.build({empty});
    EXPECT_TRUE(net.empty()) << "no ends, no network";
    EXPECT_EQ(net.lineCount(), 0);
}

TEST_F(NodeNetworkTest, LookUpsAnswerTheNearestNodeAndTheFirstLineInOrder)
{
    TPolyLineElement *a = line({{0, 0}, {100, 0}});
    TPolyLineElement *b = line({{100, 0}, {100, 2}, {200, 2}});
    TPolyLineElement *c = line({{0, 50}, {50, 50}, {50, 150}});
    net.build(lines);
    // Three lines have six ends; a's end and b's start meet at (100, 0), which leaves five nodes.
    ASSERT_EQ(net.nodeCount(), 5);
    const int middle = net.nodeAt(100, 0, 0.01);
    ASSERT_GE(middle, 0);
    EXPECT_EQ(net.endsOf(middle).size(), 2u);
    struct Case {
        QPointF at;
        double tolerance;
        QPointF node; // (-1, -1) for none
        int line;
    };
    // The point (3, 54) is exactly 5 from the node (0, 50), by 3-4-5, but only 4 from line c, so
    // tolerance 5 finds the line and not the node. In the last case b runs through the point and a
    // is 1 away, yet a is the answer: order decides, not distance.
    const std::vector<Case> cases{
        {{99, 1}, 3, {100, 0}, 0},
        {{3, 54}, 5, {-1, -1}, 2}, // a node strictly nearer than the tolerance only
        {{3, 54}, 5.001, {0, 50}, 2},
        {{150, 1.5}, 1, {-1, -1}, 1},
        {{150, 0.5}, 1, {-1, -1}, -1}, // inside b's box, away from its segments
        {{60, 100}, 5, {-1, -1}, -1},
        {{50, 100}, 5, {-1, -1}, 2},
        {{100, 1}, 1.5, {100, 0}, 0}, // both a and b pass: a comes first
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::pair{k.at.x(), k.at.y()}));
        const int node = net.nodeAt(k.at.x(), k.at.y(), k.tolerance);
        // Only X is tested for the "none" mark, so a case's expected node must not have a negative
        // X.
        if (k.node.x() < 0) {
            EXPECT_EQ(node, -1);
        } else {
            ASSERT_GE(node, 0);
            EXPECT_EQ(net.place(node).X, k.node.x());
            EXPECT_EQ(net.place(node).Y, k.node.y());
        }
        EXPECT_EQ(net.lineAt(k.at.x(), k.at.y(), k.tolerance), k.line);
    }
    EXPECT_EQ(net.nodesIn({-1, -1, 101, 1}), (std::vector<int>{0, middle}));
    EXPECT_EQ(net.linesIn({40, 40, 60, 60}), std::vector<int>{2});
    EXPECT_EQ(net.indexOf(b), 1);
    EXPECT_EQ(net.indexOf(c), 2);
    // The stranger has the same holder as the others but was not given to build(), and that alone
    // decides whether it has a number.
    auto *stranger = MakeLine({{0, 0}, {1, 1}});
    holder->AddElement(stranger);
    EXPECT_EQ(net.indexOf(stranger), -1);
    EXPECT_EQ(net.indexOf(nullptr), -1);
    (void)a;
}

TEST_F(NodeNetworkTest, AMovedNodeAndAChangedLineAreFoundAtTheirNewPlaces)
{
    TPolyLineElement *a = line({{0, 0}, {10, 0}});
    line({{10, 0}, {20, 0}});
    net.build(lines);
    const int node = net.nodeAt(10, 0, 0.1);
    ASSERT_GE(node, 0);
    // Moving a node keeps its number and leaves the vertices of its lines alone; the test sets
    // those itself below.
    net.moveNode(node, 500, 700);
    EXPECT_EQ(net.nodeAt(10, 0, 0.1), -1);
    EXPECT_EQ(net.nodeAt(500, 700, 0.1), node);
    EXPECT_EQ(net.nodesIn({499, 699, 501, 701}), std::vector<int>{node});

    a->SetX(1, 500);
    a->SetY(1, 700);
    // The element's own box is brought up to date before the network is told of the change.
    a->RecalculateRect();
    EXPECT_EQ(net.lineAt(400, 560, 1), -1) << "not before it is told";
    net.lineChanged(0);
    // The line now runs from (0, 0) to (500, 700), and 400 * 700 / 500 = 560 puts the point on it.
    // Its old middle (5, 0) is about 4 away, beyond the tolerance of 1.
    EXPECT_EQ(net.lineAt(400, 560, 1), 0);
    EXPECT_EQ(net.lineAt(5, 0, 1), -1);
}

TEST_F(NodeNetworkTest, AFreedLineReadsAsNone)
{
    TPolyLineElement *a = line({{0, 0}, {10, 0}});
    line({{10, 0}, {20, 0}});
    net.build(lines);
    // Freeing a line does not renumber the rest: number 0 reads as null and the second line is
    // still 1.
    holder->FreeElement(a);
    EXPECT_EQ(net.line(0), nullptr);
    EXPECT_EQ(net.lineAt(5, 0, 1), -1);
    EXPECT_NE(net.line(1), nullptr);
    EXPECT_EQ(net.lineAt(15, 0, 1), 1);
}

} // namespace
} // namespace pluvo::test
