#pragma once

// The steps that turn a line-end cell tree into a node network, leaf by
// leaf: putting the line ends into nodes, connecting the nodes (joining
// lines through pseudo-nodes on request), removing dangling ends, letting
// go of the leaves' line lists and collecting nodes of a given degree.

#include "platform/core/elements/RememberedRef.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/geometry/topology/t_ObjectWalkers.h"

#include <vector>

namespace pluvo {

class TNode;
class TOwnerEntity;

// The distance in X and in Y below which two line ends share a node.
inline constexpr double kNodeTolerance = 1e-4;

// The "NODES" container of a leaf; none until the first node.
TOwnerEntity *LeafNodes(const TSpaceLineBegEndCell *leaf);

// Builds the nodes of one leaf (the Input) from the ends it keeps by
// reference and its "BEGINS" and "ENDS" lists. The walk gathers the line
// ends (the messages get their turn before each one); then each end joins the first node of the leaf's list
// within the distance of the node's place, or, lying by the leaf's edge, a
// node of a neighbouring leaf within the distance, or else makes a new
// node. A new node takes all its ends at once; the lines come to their
// nodes in the order of the ends, so each line lists its nodes as the
// ends were met.
class TPutLinesIntoNodes : public TProchazecLinii {
    PLUVO_CLASS(TPutLinesIntoNodes, TProchazecLinii)
public:
    void DoIt() override;
    bool QGoInside(TElement *element) override;
    // Walks the entity's children itself: a message handler may free the
    // line whose turn it is.
    void GoInside(TElement *element) override;

private:
    void gatherLine(TPolyLineElement *line);
    // The leaf's ends kept by reference, in their order.
    void gatherEndRefs();
    struct GatheredEnd {
        RememberedRef<TPolyLineElement> line;
        bool begin = true;
    };
    // Puts the gathered ends into nodes; no messages run meanwhile.
    void buildNodes(TSpaceLineBegEndCell *leaf);

    RememberedRef<TSpaceLineBegEndCell> m_leaf;
    bool m_begins = true;
    bool m_ends = true;
    // The line ends of one run in the order the walk met them.
    std::vector<GatheredEnd> m_gathered;
};

class TPutNodesIntoQTree : public TProchazecListuQTreeGauge {
    PLUVO_CLASS(TPutNodesIntoQTree, TProchazecListuQTreeGauge)
public:
    void ProcessLeaf(TSpaceLineBegEndCell *leaf) override;
};

// Connects one node (the Input): each branch learns the node at the far
// end of its line; a node of two branches is first offered to the
// pseudo-node join when DeletePseudoNode is set.
class TNodeConector : public TTool {
    PLUVO_CLASS(TNodeConector, TTool)
public:
    void DoIt() override;

    bool JoinDifferentLines() const { return m_joinDifferentLines; }
    void SetJoinDifferentLines(bool on) { m_joinDifferentLines = on; }
    bool DeletePseudoNode() const { return m_deletePseudoNode; }
    void SetDeletePseudoNode(bool on) { m_deletePseudoNode = on; }
    int MaxCoordsCount() const { return m_maxCoordsCount; }
    void SetMaxCoordsCount(int n) { m_maxCoordsCount = n; }

    // Joins the two lines through the node into the first; false when the
    // join is refused. The node is then left with no branch of its own.
    bool JoinInPseudoNode(TNode *node);

private:
    bool m_joinDifferentLines = false;
    bool m_deletePseudoNode = false;
    int m_maxCoordsCount = 0;
};

class TNodesConector : public TProchazecListuQTreeGauge {
    PLUVO_CLASS(TNodesConector, TProchazecListuQTreeGauge)
public:
    void ProcessLeaf(TSpaceLineBegEndCell *leaf) override;

    bool JoinDifferentLines() const { return m_joinDifferentLines; }
    void SetJoinDifferentLines(bool on) { m_joinDifferentLines = on; }
    bool DeletePseudoNodes() const { return m_deletePseudoNodes; }
    void SetDeletePseudoNodes(bool on) { m_deletePseudoNodes = on; }
    int MaxCoordsCount() const { return m_maxCoordsCount; }
    void SetMaxCoordsCount(int n) { m_maxCoordsCount = n; }

private:
    bool m_joinDifferentLines = false;
    bool m_deletePseudoNodes = false;
    int m_maxCoordsCount = 0;
};

// Removes dangling line ends: a node of one branch goes with the branch at
// its line's far end; a far node left with one branch goes the same way,
// so a dangling chain goes whole.
class TRemoveSingleLinesInQTree : public TProchazecListuQTreeGauge {
    PLUVO_CLASS(TRemoveSingleLinesInQTree, TProchazecListuQTreeGauge)
public:
    void ProcessLeaf(TSpaceLineBegEndCell *leaf) override;
};

// Frees the leaves' "BEGINS" and "ENDS" lists and lets go of the ends they
// keep by reference; only "NODES" stays.
class TDeleteDirectRelationsToLinesInQTree : public TProchazecListuQTreeGauge {
    PLUVO_CLASS(TDeleteDirectRelationsToLinesInQTree, TProchazecListuQTreeGauge)
public:
    void ProcessLeaf(TSpaceLineBegEndCell *leaf) override;
};

// Adds to the Output every node with ConnectionsNumber branches (every
// node for 0).
class TFindSingleNodesInQTree : public TProchazecListuQTreeGauge {
    PLUVO_CLASS(TFindSingleNodesInQTree, TProchazecListuQTreeGauge)
public:
    void ProcessLeaf(TSpaceLineBegEndCell *leaf) override;
    int ConnectionsNumber() const { return m_connections; }
    void SetConnectionsNumber(int n) { m_connections = n; }

private:
    int m_connections = 0;
};

// Frees the node from its "NODES" container (the node goes unless another
// container also holds it).
void FreeNode(TNode *node);

} // namespace pluvo
