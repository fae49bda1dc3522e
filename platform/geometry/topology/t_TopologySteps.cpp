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

// The node is placed within the distance of (x, y).
bool nodeIsNear(const TElement *e, double x, double y)
{
    auto *node = e && e->Is<TNode>() ? static_cast<const TNode *>(e) : nullptr;
    return node && node->HasPosition() && std::abs(node->NodeX() - x) < kNodeTolerance &&
           std::abs(node->NodeY() - y) < kNodeTolerance;
}

TNode *nodeNear(const TEntity *nodes, double x, double y)
{
    if (!nodes)
        return nullptr;
    for (TElement *e : nodes->Children())
        if (nodeIsNear(e, x, y))
            return static_cast<TNode *>(e);
    return nullptr;
}

// The grid of the place index: squares of 16 times the distance, so that
// the neighbourhood of a point reaches at most two squares each way.
constexpr double kPlaceSquare = 16 * kNodeTolerance;
// Places this far out are not indexed (the square numbers would not fit).
constexpr double kPlaceLimit = 1e12;

bool placeIsIndexable(double x, double y)
{
    return std::abs(x) < kPlaceLimit && std::abs(y) < kPlaceLimit;
}

qint64 placeSquareOf(double v)
{
    return qint64(std::floor(v / kPlaceSquare));
}

quint64 placeKey(qint64 sx, qint64 sy)
{
    return (quint64(sx) * 0x9E3779B97F4A7C15ull) ^ quint64(sy);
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
    m_indexed = nullptr;
    m_indexedList.clear();
    m_byPlace.clear();
    m_beyondGrid = false;
}

void TPutLinesIntoNodes::checkIndex(const TOwnerEntity *nodes)
{
    const std::vector<TElement *> &list = nodes->Children();
    if (m_indexed == nodes && list.size() == m_indexedList.size() &&
        (list.empty() || (list.front() == m_indexedList.front() && list.back() == m_indexedList.back())))
        return;
    m_indexed = nodes;
    m_indexedList.assign(list.begin(), list.end());
    m_byPlace.clear();
    m_beyondGrid = false;
    for (size_t i = 0; i < list.size(); ++i)
        if (auto *node = ElementAs<TNode>(list[i]); node && node->HasPosition())
            indexNode(node, int(i));
}

void TPutLinesIntoNodes::indexNode(TNode *node, int position)
{
    const double x = node->NodeX(), y = node->NodeY();
    if (placeIsIndexable(x, y))
        m_byPlace[placeKey(placeSquareOf(x), placeSquareOf(y))].push_back(position);
    else
        m_beyondGrid = true;
}

TNode *TPutLinesIntoNodes::nodeNearIndexed(TOwnerEntity *nodes, double x, double y)
{
    checkIndex(nodes);
    const std::vector<TElement *> &list = nodes->Children();
    // A place beyond the grid, or nodes placed there, are found by the scan.
    if (!placeIsIndexable(x, y) || m_beyondGrid)
        return nodeNear(nodes, x, y);
    int first = -1;
    const qint64 x0 = placeSquareOf(x - kNodeTolerance), x1 = placeSquareOf(x + kNodeTolerance);
    const qint64 y0 = placeSquareOf(y - kNodeTolerance), y1 = placeSquareOf(y + kNodeTolerance);
    for (qint64 sx = x0; sx <= x1; ++sx)
        for (qint64 sy = y0; sy <= y1; ++sy) {
            const auto found = m_byPlace.find(placeKey(sx, sy));
            if (found == m_byPlace.end())
                continue;
            for (int position : found->second) {
                if (first >= 0 && position >= first)
                    break;
                if (size_t(position) < list.size() && nodeIsNear(list[size_t(position)], x, y))
                    first = position;
            }
        }
    return first >= 0 ? static_cast<TNode *>(list[size_t(first)]) : nullptr;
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
    TSpaceLineBegEndCell *leaf = line ? m_leaf.get() : nullptr;
    if (!leaf)
        return;
    // Read once for both ends: no messages run between them.
    TOwnerEntity *nodes = m_nodes.get();
    if (m_begins)
        nodes = putEnd(line, true, leaf, nodes);
    if (m_ends)
        putEnd(line, false, leaf, nodes);
    line->SetIsDone(true);
}

TOwnerEntity *TPutLinesIntoNodes::putEnd(TPolyLineElement *line, bool begin, TSpaceLineBegEndCell *leaf,
                                         TOwnerEntity *nodes)
{
    double x = 0, y = 0;
    if (!line->GetOrientedCoord(0, begin, x, y))
        return nodes;
    if (!nodes) {
        nodes = new TOwnerEntity;
        nodes->SetName(kNodesName);
        leaf->AddElement(nodes);
        m_nodes = nodes;
    }
    TNode *node = nodeNearIndexed(nodes, x, y);
    // An end by the leaf's edge may belong with an end indexed in the
    // neighbouring leaf: the two are one node, wherever the cells divide.
    if (!node && (x - kNodeTolerance <= leaf->MinX() || x + kNodeTolerance >= leaf->MaxX() ||
                  y - kNodeTolerance <= leaf->MinY() || y + kNodeTolerance >= leaf->MaxY()))
        node = nodeNearInOtherLeaves(leaf, x, y);
    int added = -1;
    if (!node) {
        node = new TNode;
        const KnownNotOwnerScope vouch(node, nodes);
        added = nodes->GetCount();
        nodes->AddElement(node);
    }
    // The line is listed below the leaf; a node the leaf alone holds
    // through its node list has the leaf above it, so the line cannot be
    // among the node's owners (the tree has no cycles).
    const bool below = HasOnlyOwner(node, nodes) && HasOnlyOwner(nodes, leaf);
    const KnownNotOwnerScope vouch(below ? line : nullptr, node);
    node->AddLine(line, begin);
    // A new node is placed by its first line: it enters the index then.
    if (added >= 0 && m_indexed == nodes && size_t(added) == m_indexedList.size() &&
        nodes->GetCount() == added + 1 && nodes->Get(added) == node) {
        m_indexedList.push_back(node);
        if (node->HasPosition())
            indexNode(node, added);
    }
    return nodes;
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
