#include "platform/geometry/topology/t_TopologySteps.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/e_SpaceRect.h"
#include "platform/geometry/topology/NodePlaceIndex.h"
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
    m_begins = m_ends = true;
    m_gathered.clear();
    gatherEndRefs();
    walk();
    // The last turn of the messages came before the last line: the nodes
    // are made without one.
    if (TSpaceLineBegEndCell *held = m_leaf.get())
        buildNodes(held);
    m_gathered.clear();
    m_leaf = nullptr;
}

bool TPutLinesIntoNodes::QGoInside(TElement *element)
{
    // The leaf's nodes hold its lines too: they are not walked again.
    return TProchazecLinii::QGoInside(element) && !element->Is<TNode>() && element->GetName() != kNodesName;
}

void TPutLinesIntoNodes::GoInside(TElement *element)
{
    auto *entity = ElementAs<TEntity>(element);
    if (!entity)
        return;
    const bool begins = m_begins, ends = m_ends;
    const QString name = entity->GetName();
    m_begins = name != QStringLiteral("ENDS");
    m_ends = name != QStringLiteral("BEGINS");
    // The children by position, the count taken once, as the recursor
    // walks them; the messages get their turn before each line, and the
    // list is fetched again after it. The leaf's own lists are fetched
    // through the leaf: a reference would give them numbers, and their
    // going before the face walk would then make every remembered address
    // of the network be looked up again.
    TSpaceLineBegEndCell *leaf = m_leaf.get();
    const int own = !leaf ? 0 : entity == leaf->Begins() ? 1 : entity == leaf->Ends() ? 2 : 0;
    const RememberedRef<TEntity> held(own ? nullptr : entity);
    auto fetch = [&]() -> TEntity * {
        if (!own)
            return held.get();
        TSpaceLineBegEndCell *at = m_leaf.get();
        return !at ? nullptr : own == 1 ? static_cast<TEntity *>(at->Begins()) : at->Ends();
    };
    const int n = entity->GetCount();
    for (int i = 0; i < n; ++i) {
        TEntity *current = fetch();
        if (!current || i >= current->GetCount() || !m_leaf.get())
            break;
        TElement *child = current->Children()[size_t(i)];
        if (child && child->Is<TPolyLineElement>()) {
            SetLinesCount(LinesCount() + 1);
            gatherLine(static_cast<TPolyLineElement *>(child));
        } else if (child && QGoInside(child)) {
            GoInside(child);
        }
    }
    m_begins = begins;
    m_ends = ends;
}

void TPutLinesIntoNodes::gatherEndRefs()
{
    // As the lists are walked: a turn of the messages before each end, the
    // leaf and the line fetched again after it.
    if (TSpaceLineBegEndCell *leaf = m_leaf.get())
        m_gathered.reserve(m_gathered.size() + leaf->EndRefs().size());
    for (size_t i = 0;; ++i) {
        if (TSpaceLineBegEndCell *leaf = m_leaf.get(); !leaf || i >= leaf->EndRefs().size())
            return;
        MessageTurn(nullptr, 0);
        TSpaceLineBegEndCell *leaf = m_leaf.get();
        if (!leaf || i >= leaf->EndRefs().size())
            return;
        const TSpaceLineBegEndCell::EndRef &end = leaf->EndRefs()[i];
        SetLinesCount(LinesCount() + 1);
        if (TPolyLineElement *line = end.line.get()) {
            m_gathered.push_back({end.line, end.begin});
            line->SetIsDone(true);
        }
    }
}

void TPutLinesIntoNodes::gatherLine(TPolyLineElement *line)
{
    // The line is fetched again after the messages' turn; the leaf and the
    // gathered lines are held by reference.
    line = AfterMessageTurn(nullptr, 0, line);
    if (!line || !m_leaf.get())
        return;
    if (m_begins)
        m_gathered.push_back({line, true});
    if (m_ends)
        m_gathered.push_back({line, false});
    line->SetIsDone(true);
}

namespace {

// Some owner of the element, at any level, is a line.
bool topologyLineAbove(const TElement *element)
{
    for (int k = 0; k < element->GetOwnersCount(); ++k)
        if (const TElement *owner = element->GetOwnerEntity(k);
            owner && (owner->Is<TPolyLineElement>() || topologyLineAbove(owner)))
            return true;
    return false;
}

// One gathered end with its point and its node: a place of the leaf's
// place index (an old node of the list or a new one), else a node of
// another leaf.
struct TPutEnd {
    TPolyLineElement *line;
    bool begin;
    int place;
    TNode *other;
    // The new node's first branch of the line: the node holds the line
    // from this end on.
    bool holds = false;
};

} // namespace

void TPutLinesIntoNodes::buildNodes(TSpaceLineBegEndCell *leaf)
{
    std::vector<TPutEnd> ends;
    ends.reserve(m_gathered.size());
    std::vector<std::pair<double, double>> points;
    points.reserve(m_gathered.size());
    for (const GatheredEnd &gathered : m_gathered) {
        double x = 0, y = 0;
        if (TPolyLineElement *line = gathered.line.get(); line && line->GetOrientedCoord(0, gathered.begin, x, y)) {
            ends.push_back({line, gathered.begin, -1, nullptr});
            points.emplace_back(x, y);
        }
    }
    if (ends.empty())
        return;
    TOwnerEntity *nodes = LeafNodes(leaf);
    if (!nodes) {
        nodes = new TOwnerEntity;
        nodes->SetName(kNodesName);
        leaf->AddElement(nodes);
    }
    // The places of the list's nodes in its order, then those of the new
    // nodes as they are made: the lowest place found is the first node of
    // the list.
    const auto &list = nodes->Children();
    TNodePlaceIndex places(list.size() + ends.size());
    std::vector<TNode *> placeNode;
    for (TElement *e : list)
        if (auto *node = ElementAs<TNode>(e); node && node->HasPosition()) {
            places.add(node->NodeX(), node->NodeY());
            placeNode.push_back(node);
        }
    const int oldPlaces = int(placeNode.size());
    const TDoubleRect box{leaf->MinX(), leaf->MinY(), leaf->MaxX(), leaf->MaxY()};
    for (size_t i = 0; i < ends.size(); ++i) {
        TPutEnd &end = ends[i];
        const auto [x, y] = points[i];
        end.place = places.find(x, y);
        // An end by the leaf's edge may belong with an end indexed in the
        // neighbouring leaf: the two are one node, wherever the cells
        // divide.
        if (end.place < 0 && (x - kNodeTolerance <= box.MinX || x + kNodeTolerance >= box.MaxX ||
                              y - kNodeTolerance <= box.MinY || y + kNodeTolerance >= box.MaxY))
            end.other = nodeNearInOtherLeaves(leaf, x, y);
        if (end.place < 0 && !end.other)
            end.place = places.add(x, y);
    }
    // The ends of each new node in their order: the node is made with all
    // of them at once, the new nodes entering the list in the order of
    // their first end.
    const size_t made = places.count() - size_t(oldPlaces);
    std::vector<int> firstEnd(made + 1, 0);
    for (const TPutEnd &end : ends)
        if (end.place >= oldPlaces)
            ++firstEnd[size_t(end.place - oldPlaces) + 1];
    for (size_t k = 0; k < made; ++k)
        firstEnd[k + 1] += firstEnd[k];
    const size_t newEnds = static_cast<size_t>(firstEnd[made]);
    std::vector<TNodeLineEnd> byNode(newEnds);
    std::vector<size_t> endOf(newEnds);
    {
        std::vector<int> next(firstEnd.begin(), firstEnd.end() - 1);
        for (size_t i = 0; i < ends.size(); ++i)
            if (const TPutEnd &end = ends[i]; end.place >= oldPlaces) {
                const size_t at = size_t(next[size_t(end.place - oldPlaces)]++);
                // The point was read after the last turn of the messages.
                byNode[at] = {end.line, end.begin, true, points[i].first, points[i].second};
                endOf[at] = i;
            }
    }
    std::vector<TNodeBranch *> branches;
    placeNode.resize(places.count(), nullptr);
    for (size_t k = 0; k < made; ++k) {
        auto *node = new TNode;
        {
            const KnownNotOwnerScope vouch(node, nodes);
            nodes->AddElement(node);
        }
        placeNode[size_t(oldPlaces) + k] = node;
        const int from = firstEnd[k], count = firstEnd[k + 1] - from;
        branches.resize(size_t(count));
        node->MakeBranches(byNode.data() + from, count, branches.data());
        // A line is held from its first end with a branch, as AddLine
        // holds it.
        for (int j = 0; j < count; ++j) {
            bool held = false;
            for (int i = 0; i < j && !held; ++i)
                held = branches[size_t(i)] && byNode[size_t(from + i)].line == byNode[size_t(from + j)].line;
            ends[endOf[size_t(from + j)]].holds = branches[size_t(j)] && !held;
        }
    }
    // The lines come to their nodes in the order of the ends, each line
    // held once by a node. The line is listed below the leaf; a node the
    // leaf alone holds through its node list has the leaf above it, so the
    // line cannot be among the node's owners (the tree has no cycles). An
    // end kept by reference lists its line nowhere: the leaf then must
    // have no line above it.
    const bool listBelowLeaf =
        HasOnlyOwner(nodes, leaf) && (leaf->EndRefs().empty() || !topologyLineAbove(leaf));
    for (const TPutEnd &end : ends) {
        TNode *node = end.other ? end.other : placeNode[size_t(end.place)];
        // A new node's only owner is the list.
        if (end.place >= oldPlaces) {
            if (end.holds)
                node->HoldBranchLine(end.line, listBelowLeaf);
            continue;
        }
        const bool below = listBelowLeaf && HasOnlyOwner(node, nodes);
        const KnownNotOwnerScope vouch(below ? end.line : nullptr, node);
        node->AddLine(end.line, end.begin);
    }
    for (size_t k = 0; k < made; ++k)
        placeNode[size_t(oldPlaces) + k]->KeepReferenceAtPosition();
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
        // Setting the far nodes leaves the node's branches as they are.
        for (int i = 0, n = node->BranchCount(); i < n; ++i) {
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
    leaf->ReleaseEndRefs();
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
