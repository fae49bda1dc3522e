#include "platform/geometry/topology/t_TopologySteps.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/e_SpaceRect.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/port/ui/Host.h"

#include <cmath>

namespace pluvo {

namespace {

const QString kNodesName = QStringLiteral("NODES");

TNode *nodeNear(const TEntity *nodes, double x, double y)
{
    if (!nodes)
        return nullptr;
    for (TElement *e : nodes->Children()) {
        auto *node = e && e->Is<TNode>() ? static_cast<TNode *>(e) : nullptr;
        if (node && node->HasPosition() && std::abs(node->NodeX() - x) < kNodeTolerance &&
            std::abs(node->NodeY() - y) < kNodeTolerance)
            return node;
    }
    return nullptr;
}

// The node within the distance in another leaf of the same tree whose
// square the neighbourhood of the point reaches.
TNode *nodeNearInOtherLeaves(const TSpaceLineBegEndCell *leaf, double x, double y)
{
    const TSpaceLineBegEndCell *root = leaf;
    while (auto *up = ElementAs<TSpaceLineBegEndCell>(
               root->FindOwnerClass(TSpaceLineBegEndCell::staticClass())))
        root = up;
    const TDoubleRect reach{x - kNodeTolerance, y - kNodeTolerance, x + kNodeTolerance, y + kNodeTolerance};
    std::vector<const TSpaceRect *> stack{root};
    while (!stack.empty()) {
        const TSpaceRect *cell = stack.back();
        stack.pop_back();
        if (cell->Last()) {
            if (cell == leaf)
                continue;
            if (TNode *node = nodeNear(LeafNodes(static_cast<const TSpaceLineBegEndCell *>(cell)), x, y))
                return node;
            continue;
        }
        // The cells divide by their split point (left below X < split, down
        // below Y < split), also for ends beyond the tree's square.
        const bool left = reach.MinX < cell->SplitX(), right = reach.MaxX >= cell->SplitX();
        const bool down = reach.MinY < cell->SplitY(), up = reach.MaxY >= cell->SplitY();
        const bool takes[4] = {left && down, left && up, right && down, right && up};
        for (int k = 0; k < 4; ++k)
            if (const TSpaceRect *child = cell->Child(k); child && takes[k])
                stack.push_back(child);
    }
    return nullptr;
}

} // namespace

TOwnerEntity *LeafNodes(const TSpaceLineBegEndCell *leaf)
{
    if (!leaf)
        return nullptr;
    for (TElement *e : leaf->Children())
        if (e && e->Is<TOwnerEntity>() && !e->Is<TSpaceRect>() && !e->Is<TPolyLineString>() &&
            e->GetName() == kNodesName)
            return static_cast<TOwnerEntity *>(e);
    return nullptr;
}

void FreeNode(TNode *node)
{
    if (!node)
        return;
    if (auto *nodes = ElementAs<TEntity>(node->FindOwnerName(kNodesName)))
        nodes->FreeElement(node);
    else if (node->NoOwners())
        delete node;
}

// ------------------------------------------------------- TPutLinesIntoNodes

PLUVO_DEFINE_CLASS_NOPROPS(TPutLinesIntoNodes, TProchazecLinii, "t_TopologySteps")

void TPutLinesIntoNodes::DoIt()
{
    auto *leaf = ElementAs<TSpaceLineBegEndCell>(Input());
    if (!leaf)
        return;
    m_leaf = leaf;
    m_nodes = LeafNodes(leaf);
    m_begins = m_ends = true;
    walk();
    m_nodes = nullptr;
}

bool TPutLinesIntoNodes::QGoInside(TElement *element)
{
    // The leaf's nodes hold its lines too: they are not walked again.
    return TProchazecLinii::QGoInside(element) && !element->Is<TNode>() && element->GetName() != kNodesName;
}

void TPutLinesIntoNodes::GoInside(TElement *element)
{
    const bool begins = m_begins, ends = m_ends;
    const QString name = element->GetName();
    m_begins = name != QStringLiteral("ENDS");
    m_ends = name != QStringLiteral("BEGINS");
    TProchazecLinii::GoInside(element);
    m_begins = begins;
    m_ends = ends;
}

void TPutLinesIntoNodes::ProcessLine(TPolyLineElement *line)
{
    // The line is fetched again after the messages' turn; the leaf and its
    // nodes are held by reference.
    line = AfterMessageTurn(nullptr, 0, line);
    if (!line || !m_leaf.get())
        return;
    if (m_begins)
        putEnd(line, true);
    if (m_ends)
        putEnd(line, false);
    line->SetIsDone(true);
}

void TPutLinesIntoNodes::putEnd(TPolyLineElement *line, bool begin)
{
    TSpaceLineBegEndCell *leaf = m_leaf.get();
    double x = 0, y = 0;
    if (!line->GetOrientedCoord(0, begin, x, y))
        return;
    TOwnerEntity *nodes = m_nodes.get();
    if (!nodes) {
        nodes = new TOwnerEntity;
        nodes->SetName(kNodesName);
        leaf->AddElement(nodes);
        m_nodes = nodes;
    }
    TNode *node = nodeNear(nodes, x, y);
    // An end by the leaf's edge may belong with an end indexed in the
    // neighbouring leaf: the two are one node, wherever the cells divide.
    if (!node && (x - kNodeTolerance <= leaf->MinX() || x + kNodeTolerance >= leaf->MaxX() ||
                  y - kNodeTolerance <= leaf->MinY() || y + kNodeTolerance >= leaf->MaxY()))
        node = nodeNearInOtherLeaves(leaf, x, y);
    if (!node) {
        node = new TNode;
        nodes->AddElement(node);
    }
    node->AddLine(line, begin);
}

// ------------------------------------------------------ TPutNodesIntoQTree

PLUVO_DEFINE_CLASS_NOPROPS(TPutNodesIntoQTree, TProchazecListuQTreeGauge, "t_TopologySteps")

void TPutNodesIntoQTree::ProcessLeaf(TSpaceLineBegEndCell *leaf)
{
    TPutLinesIntoNodes put;
    put.SetInput(leaf);
    put.DoIt();
}

// ------------------------------------------------------------ TNodeConector

PLUVO_DEFINE_CLASS(TNodeConector, TTool, "t_TopologySteps")

void TNodeConector::declareProperties(PropertyTable<TNodeConector> &t)
{
    t.add("JoinDifferentLines", &Self::JoinDifferentLines, &Self::SetJoinDifferentLines);
    t.add("DeletePseudoNode", &Self::DeletePseudoNode, &Self::SetDeletePseudoNode);
    t.add("MaxCoordsCount", &Self::MaxCoordsCount, &Self::SetMaxCoordsCount);
}

void TNodeConector::DoIt()
{
    auto *node = ElementAs<TNode>(Input());
    if (!node)
        return;
    try {
        if (m_deletePseudoNode && node->BranchCount() == 2 && JoinInPseudoNode(node)) {
            FreeNode(node);
            return;
        }
        for (int i = 0; i < node->BranchCount(); ++i) {
            TNodeBranch *branch = node->Branch(i);
            if (!branch || branch->Node())
                continue;
            TNode *farNode = nullptr;
            TNodeBranch *far = nullptr;
            branch->GiveLineSecondNodeBranch(farNode, far);
            branch->SetNode(farNode);
            if (far)
                far->SetNode(node);
        }
    } catch (...) {
        port::showError(QStringLiteral("TNodeConector.Process: Chyba"));
    }
}

bool TNodeConector::JoinInPseudoNode(TNode *node)
{
    TNodeBranch *b1 = node->Branch(0);
    TNodeBranch *b2 = node->Branch(1);
    TPolyLineElement *l1 = b1 ? b1->Line() : nullptr;
    TPolyLineElement *l2 = b2 ? b2->Line() : nullptr;
    if (!l1 || !l2)
        return false;
    const int n1 = l1->GetCoordsCount();
    const int n2 = l2->GetCoordsCount();
    if (m_maxCoordsCount > 0 && n1 + n2 - 1 > m_maxCoordsCount)
        return false;
    TNode *far2Node = nullptr;
    TNodeBranch *far2 = nullptr;
    b2->GiveLineSecondNodeBranch(far2Node, far2);
    if (far2 == b1 || l1 == l2)
        return false;
    if (!m_joinDifferentLines &&
        l1->GetPropertyIntByName(QStringLiteral("Druh")) != l2->GetPropertyIntByName(QStringLiteral("Druh")))
        return false;
    TNode *far1Node = nullptr;
    TNodeBranch *far1 = nullptr;
    b1->GiveLineSecondNodeBranch(far1Node, far1);
    const bool begin1 = b1->LineBegin();
    const bool begin2 = b2->LineBegin();
    WeakRef<TPolyLineElement> second = l2;
    try {
        // L1 runs on through the node into L2.
        std::vector<T2DCoordinate *> moved;
        for (int k = 1; k < n2; ++k)
            moved.push_back(l2->GetOrientedCoordElement(k, begin2));
        for (T2DCoordinate *v : moved) {
            if (!v)
                continue;
            if (begin1)
                l1->InsertElement(0, v);
            else
                l1->AddElement(v);
        }
        // L2 lets go of its vertices: those L1 took are only detached, the
        // one at the node is freed unless L1 shares it.
        l2->FreeAll();
        if (far2Node && far2) {
            far2Node->FreeBranch(far2);
            if (TNodeBranch *joined = far2Node->AddLine(l1, begin1)) {
                joined->SetNode(far1Node);
                // The far end of L1 now faces L2's far node, never the
                // node that goes.
                if (far1)
                    far1->SetNode(far2Node);
            }
        }
        if (TPolyLineElement *rest = second.get())
            delete rest;
        l1->RecalculateRect();
        l1->CalculateLabelProps();
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Chyba při spojování v pseudouzlu linie č.") +
                        l1->GetPropertyStringByName(QStringLiteral("Cislo")) + QStringLiteral(": ") +
                        QString::fromUtf8(e.what()));
    }
    return true;
}

// ----------------------------------------------------------- TNodesConector

PLUVO_DEFINE_CLASS(TNodesConector, TProchazecListuQTreeGauge, "t_TopologySteps")

void TNodesConector::declareProperties(PropertyTable<TNodesConector> &t)
{
    t.add("JoinDifferentLines", &Self::JoinDifferentLines, &Self::SetJoinDifferentLines);
    t.add("DeletePseudoNodes", &Self::DeletePseudoNodes, &Self::SetDeletePseudoNodes);
    t.add("MaxCoordsCount", &Self::MaxCoordsCount, &Self::SetMaxCoordsCount);
}

void TNodesConector::ProcessLeaf(TSpaceLineBegEndCell *leaf)
{
    try {
        TOwnerEntity *nodes = LeafNodes(leaf);
        if (!nodes)
            return;
        TNodeConector connector;
        connector.SetJoinDifferentLines(m_joinDifferentLines);
        connector.SetDeletePseudoNode(m_deletePseudoNodes);
        connector.SetMaxCoordsCount(m_maxCoordsCount);
        // A freed node leaves the container: the same index then holds the
        // next node.
        for (int i = 0; i < nodes->GetCount();) {
            const int before = nodes->GetCount();
            connector.SetInput(nodes->Get(i));
            connector.DoIt();
            if (nodes->GetCount() == before)
                ++i;
        }
    } catch (...) {
        port::showError(QStringLiteral("TNodesConector.Process: Chyba"));
    }
}

// ------------------------------------------------ TRemoveSingleLinesInQTree

PLUVO_DEFINE_CLASS_NOPROPS(TRemoveSingleLinesInQTree, TProchazecListuQTreeGauge, "t_TopologySteps")

namespace {

// Removes the node when it has at most one branch, and then the far node
// of that branch's line when it is left with at most one.
void removeDanglingFrom(TNode *node)
{
    while (node && node->BranchCount() <= 1) {
        TNode *next = nullptr;
        if (TNodeBranch *branch = node->Branch(0)) {
            TNode *farNode = nullptr;
            TNodeBranch *far = nullptr;
            branch->GiveLineSecondNodeBranch(farNode, far);
            if (far && farNode != node) {
                farNode->FreeBranch(far);
                next = farNode;
            }
        }
        FreeNode(node);
        node = next;
    }
}

} // namespace

void TRemoveSingleLinesInQTree::ProcessLeaf(TSpaceLineBegEndCell *leaf)
{
    try {
        TOwnerEntity *nodes = LeafNodes(leaf);
        if (!nodes)
            return;
        for (int i = nodes->GetCount() - 1; i >= 0; --i) {
            if (i >= nodes->GetCount()) {
                // Nodes further down went with a chain: go on from the end.
                i = nodes->GetCount();
                continue;
            }
            auto *node = ElementAs<TNode>(nodes->Get(i));
            if (node && node->BranchCount() <= 1)
                removeDanglingFrom(node);
        }
    } catch (...) {
        port::showError(QStringLiteral("Chyba v CreateAreaForQtree"));
    }
}

// -------------------------------------- TDeleteDirectRelationsToLinesInQTree

PLUVO_DEFINE_CLASS_NOPROPS(TDeleteDirectRelationsToLinesInQTree, TProchazecListuQTreeGauge, "t_TopologySteps")

void TDeleteDirectRelationsToLinesInQTree::ProcessLeaf(TSpaceLineBegEndCell *leaf)
{
    if (TPolyLineString *begins = leaf->Begins())
        leaf->FreeElement(begins);
    if (TPolyLineString *ends = leaf->Ends())
        leaf->FreeElement(ends);
}

// -------------------------------------------------- TFindSingleNodesInQTree

PLUVO_DEFINE_CLASS(TFindSingleNodesInQTree, TProchazecListuQTreeGauge, "t_TopologySteps")

void TFindSingleNodesInQTree::declareProperties(PropertyTable<TFindSingleNodesInQTree> &t)
{
    t.add("ConnectionsNumber", &Self::ConnectionsNumber, &Self::SetConnectionsNumber);
}

void TFindSingleNodesInQTree::ProcessLeaf(TSpaceLineBegEndCell *leaf)
{
    try {
        auto *output = ElementAs<TEntity>(Output());
        TOwnerEntity *nodes = LeafNodes(leaf);
        if (!output || !nodes)
            return;
        for (int i = nodes->GetCount() - 1; i >= 0; --i) {
            auto *node = ElementAs<TNode>(nodes->Get(i));
            if (node && (m_connections == 0 || node->BranchCount() == m_connections))
                output->AddElement(node);
        }
    } catch (...) {
        port::showError(QStringLiteral("Chyba v FindSingleNodesInQTree"));
    }
}

} // namespace pluvo
