#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/topology/e_Singularity.h"
#include "platform/geometry/topology/tests/TopologyTestSupport.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

class Nodes : public TopologyTest {};

// Three lines leave one point: one node, its branches in ascending
// direction, the line along +X last (2 pi); each branch's far node is the
// node at the line's other end.
TEST_F(Nodes, BranchesSortByDirectionAndKnowTheirFarNode)
{
    LineLayer layer;
    TPolyLineElement *east = layer.add({{0, 0}, {10, 0}});
    TPolyLineElement *north = layer.add({{0, 10}, {0, 0}});
    TPolyLineElement *southWest = layer.add({{0, 0}, {-5, -5}, {-6, -9}});
    Network net(layer.get());
    TNode *centre = net.nodeAt(0, 0);
    ASSERT_NE(centre, nullptr);
    ASSERT_EQ(centre->BranchCount(), 3);
    EXPECT_EQ(centre->Branch(0)->Line(), north);
    EXPECT_EQ(centre->Branch(1)->Line(), southWest);
    EXPECT_EQ(centre->Branch(2)->Line(), east);
    EXPECT_DOUBLE_EQ(centre->Branch(2)->Angle(), kTwoPi);
    EXPECT_FALSE(centre->Branch(0)->LineBegin());
    EXPECT_EQ(centre->Branch(2)->Node(), net.nodeAt(10, 0));
    EXPECT_EQ(centre->GetNextBranchLeft(centre->Branch(2)), centre->Branch(0));
    EXPECT_EQ(centre->GetNextBranchRight(centre->Branch(0)), centre->Branch(2));
    EXPECT_EQ(centre->GetPropertyIntByName(QStringLiteral("BranchCount")), 3);
    EXPECT_DOUBLE_EQ(centre->GetPropertyStringByName(QStringLiteral("X")).toDouble(), 0.0);
    TNode *far = net.nodeAt(10, 0);
    ASSERT_NE(far, nullptr);
    EXPECT_DOUBLE_EQ(far->GetPropertyStringByName(QStringLiteral("X")).toDouble(), 10.0);
    // Each line is held once by the node, after the branches.
    EXPECT_EQ(centre->GetCount(), 6);
    EXPECT_EQ(FindNodeOfLineEnd(east, true), centre);
    EXPECT_EQ(FindNodeOfLineEnd(east, false), net.nodeAt(10, 0));
}

TEST_F(Nodes, ClosedLineGivesTwoBranchesEachOthersFarEnd)
{
    LineLayer layer;
    layer.add({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    Network net(layer.get());
    ASSERT_EQ(net.nodes().size(), 1u);
    TNode *node = net.nodes()[0];
    ASSERT_EQ(node->BranchCount(), 2);
    TNode *far = nullptr;
    TNodeBranch *farBranch = nullptr;
    node->Branch(0)->GiveLineSecondNodeBranch(far, farBranch);
    EXPECT_EQ(far, node);
    EXPECT_EQ(farBranch, node->Branch(1));
    node->Branch(1)->GiveLineSecondNodeBranch(far, farBranch);
    EXPECT_EQ(farBranch, node->Branch(0));
}

// Ends closer than 1e-4 in X and in Y share a node, in one leaf or in
// two leaves on both sides of a dividing line.
TEST_F(Nodes, NearEndsShareANodeWhereverTheCellsDivide)
{
    struct Case {
        const char *what;
        double gap;
        bool acrossDivision;
        size_t nodesAtTheMeeting;
    };
    const Case cases[] = {
        {"same leaf, 0.00009 apart", 0.00009, false, 1},
        {"same leaf, 0.00011 apart", 0.00011, false, 2},
        {"two leaves, 0.00009 apart", 0.00009, true, 1},
        {"two leaves, 0.00011 apart", 0.00011, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LineLayer layer;
        // The region runs from 0 to 1000; enough short lines far away make
        // the root divide at 500.
        layer.add({{0, 0}, {1, 1}});
        layer.add({{999, 999}, {1000, 1000}});
        if (c.acrossDivision)
            for (int i = 0; i < 300; ++i)
                layer.add({{10.0 + i, 900}, {10.5 + i, 901}});
        const double x = c.acrossDivision ? 500 : 300;
        layer.add({{x - 20, 300}, {x - c.gap / 2, 300.0}});
        layer.add({{x + c.gap / 2, 300.0 + c.gap}, {x + 20, 310}});
        Network net(layer.get());
        ASSERT_EQ(net.tree()->Last(), !c.acrossDivision);
        size_t meeting = 0;
        for (TNode *n : net.nodes())
            if (std::abs(n->NodeX() - x) < 0.01 && std::abs(n->NodeY() - 300) < 0.01)
                ++meeting;
        EXPECT_EQ(meeting, c.nodesAtTheMeeting);
    }
}

TEST_F(Nodes, NodeHitIsStrictlyWithinTheTolerance)
{
    LineLayer layer;
    layer.add({{0, 0}, {10, 0}});
    Network net(layer.get());
    TNode *node = net.nodeAt(0, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsHitByXY(3, 3.99, -5));
    EXPECT_FALSE(node->IsHitByXY(3, 4, 5));
}

// A builder handing a new node all its ends at once gets the node AddLine
// gives the same ends in turn: branches in direction order (equal
// directions in the order given), one branch for an end given twice, none
// for an empty line, each line held once after the branches, the position
// from the first end and the reference point there.
TEST_F(Nodes, EndsGivenAtOnceMakeTheNodeAddLineMakes)
{
    LineLayer layer;
    TPolyLineElement *east = layer.add({{0, 0}, {10, 0}});
    TPolyLineElement *eastToo = layer.add({{0, 0}, {20, 0}});
    TPolyLineElement *north = layer.add({{0, 10}, {0, 0}});
    TPolyLineElement *loop = layer.add({{0, 0}, {-4, 3}, {-4, -3}, {0, 0}});
    TPolyLineElement *empty = layer.add(std::vector<TDoubleCoord>{});
    struct Case {
        const char *name;
        std::vector<TNodeLineEnd> ends;
    };
    const std::vector<Case> cases = {
        {"one end", {{east, true}}},
        {"equal directions keep their order", {{eastToo, true}, {east, true}, {north, false}}},
        {"equal directions the other way", {{east, true}, {eastToo, true}}},
        {"both ends of a closed line", {{north, false}, {loop, true}, {loop, false}, {east, true}}},
        {"an end given twice", {{east, true}, {north, false}, {east, true}}},
        {"an empty line first", {{empty, true}, {north, false}, {east, true}}},
        {"more ends than the stack holds",
         {{east, true}, {north, false}, {loop, true}, {loop, false}, {eastToo, true}, {east, true},
          {north, false}, {loop, true}, {eastToo, true}, {empty, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TNode inTurn;
        std::vector<TNodeBranch *> expected;
        for (const TNodeLineEnd &end : c.ends)
            expected.push_back(inTurn.AddLine(end.line, end.begin));
        TNode atOnce;
        std::vector<TNodeBranch *> made(c.ends.size(), nullptr);
        ASSERT_TRUE(atOnce.MakeBranches(c.ends.data(), int(c.ends.size()), made.data()));
        for (const TNodeLineEnd &end : c.ends)
            if (end.line && atOnce.IndexOf(end.line) < 0 && atOnce.GetBranchOfLineSimp(end.line))
                atOnce.HoldBranchLine(end.line, false);
        atOnce.KeepReferenceAtPosition();
        ASSERT_EQ(atOnce.GetCount(), inTurn.GetCount());
        for (int i = 0; i < inTurn.GetCount(); ++i) {
            auto *a = dynamic_cast<TNodeBranch *>(atOnce.Get(i));
            auto *b = dynamic_cast<TNodeBranch *>(inTurn.Get(i));
            ASSERT_EQ(a == nullptr, b == nullptr) << i;
            if (!a) {
                EXPECT_EQ(atOnce.Get(i), inTurn.Get(i)) << i;
                continue;
            }
            EXPECT_EQ(a->Line(), b->Line()) << i;
            EXPECT_EQ(a->LineBegin(), b->LineBegin()) << i;
            EXPECT_EQ(a->SortAngle(), b->SortAngle()) << i;
        }
        for (size_t i = 0; i < c.ends.size(); ++i) {
            EXPECT_EQ(made[i] == nullptr, expected[i] == nullptr) << i;
            if (made[i]) {
                EXPECT_EQ(atOnce.BranchIndex(made[i]), inTurn.BranchIndex(expected[i])) << i;
            }
        }
        EXPECT_EQ(atOnce.HasPosition(), inTurn.HasPosition());
        EXPECT_EQ(atOnce.NodeX(), inTurn.NodeX());
        EXPECT_EQ(atOnce.NodeY(), inTurn.NodeY());
        EXPECT_EQ(atOnce.AbsRefX(), inTurn.AbsRefX());
        EXPECT_EQ(atOnce.AbsRefY(), inTurn.AbsRefY());
        EXPECT_EQ(atOnce.MinX(), inTurn.MinX());
        EXPECT_EQ(atOnce.MaxY(), inTurn.MaxY());
        // A node that has children takes no second set.
        EXPECT_FALSE(atOnce.MakeBranches(c.ends.data(), int(c.ends.size()), made.data()));
    }
}

// The mean direction weighs the first half of the line by length.
TEST_F(Nodes, MeanDirectionWeighsSegmentsByLength)
{
    LineLayer layer;
    TPolyLineElement *line = layer.add({{0, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}});
    TNode node;
    TNodeBranch *b = node.AddLine(line, true);
    ASSERT_NE(b, nullptr);
    // Segments 1..3: +X (length 3), +Y (1), +Y (1).
    EXPECT_NEAR(b->MAngle(), (kTwoPi * 3 + kPi / 2 * 2) / 5, 1e-12);
    EXPECT_DOUBLE_EQ(b->X2(), 3);
    EXPECT_EQ(node.AddLine(line, true), b);
    EXPECT_EQ(node.BranchCount(), 1);
    node.FreeBranch(b);
    EXPECT_EQ(node.GetCount(), 0);
    EXPECT_EQ(line->GetOwnersCount(), 1);
}

TEST_F(Nodes, SingularityFollowsItsVertexWhenThePieceIsCut)
{
    struct Case {
        int index;
        bool movesToPiece;
        int indexAfter;
    };
    const Case cases[] = {{1, true, 1}, {2, false, 0}, {4, false, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        LineLayer layer;
        TPolyLineElement *line = layer.add({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
        TPolyLineElement *piece = layer.add({{0, 0}, {1, 0}, {2, 0}});
        TSingularity s;
        s.SetLine(line);
        s.SetCoordIndex(c.index);
        auto *message = new TPluvoMessage;
        message->InitAll(tm_DivideGeometry, line, &s, piece);
        bool handled = false;
        TPluvoMessage *m = message;
        s.HandleMessage(m, handled);
        delete m;
        EXPECT_EQ(s.Line(), c.movesToPiece ? piece : line);
        EXPECT_EQ(s.CoordIndex(), c.indexAfter);
    }
}

} // namespace
