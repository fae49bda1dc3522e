#include "platform/geometry/topology/t_TopologyChecks.h"

#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/topology/NodePlaceIndex.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/e_Singularity.h"
#include "platform/geometry/topology/t_TopologySteps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>
#include <vector>

namespace pluvo {

namespace {

// The polylines among the elements and below them, each once, in the order
// a walk down the elements meets them (an entity that is not a polyline is
// entered).
std::vector<TPolyLineElement *> tcLinesBelow(const std::vector<TRectEntity *> &top)
{
    std::vector<TPolyLineElement *> lines;
    std::unordered_set<const TElement *> seen;
    std::vector<std::pair<const TEntity *, size_t>> stack;
    auto meet = [&](TElement *element) {
        if (!element || !element->Is<TEntity>() || !seen.insert(element).second)
            return;
        if (element->Is<TPolyLineElement>())
            lines.push_back(static_cast<TPolyLineElement *>(element));
        else
            stack.emplace_back(static_cast<const TEntity *>(element), 0);
    };
    for (TRectEntity *element : top) {
        meet(element);
        while (!stack.empty()) {
            auto &[entity, next] = stack.back();
            const auto &children = entity->Children();
            if (next >= children.size())
                stack.pop_back();
            else
                meet(children[next++]);
        }
    }
    return lines;
}

// One line end of the run and the node it goes to.
struct TcEnd {
    TPolyLineElement *line;
    int node;
    bool begin;
    TNodeBranch *branch = nullptr;
};

// The entity and its owners at every level, sorted: a handful, asked
// about once for every line end.
std::vector<const TElement *> tcOwnersOf(const TElement *entity)
{
    std::unordered_set<const TElement *> owners{entity};
    std::vector<const TElement *> queue{entity};
    while (!queue.empty()) {
        const TElement *at = queue.back();
        queue.pop_back();
        for (int k = 0; k < at->GetOwnersCount(); ++k)
            if (const TElement *owner = at->GetOwnerEntity(k); owner && owners.insert(owner).second)
                queue.push_back(owner);
    }
    std::vector<const TElement *> sorted(owners.begin(), owners.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// The nodes where the lines among and below the elements end, those of
// `branches` branches (all for 0), into the output; each branch knows the
// node at its line's other end when that node is among them.
void tcBuildNodes(const std::vector<TRectEntity *> &top, TEntity &output, int branches)
{
    const std::vector<TPolyLineElement *> lines = tcLinesBelow(top);
    std::vector<TcEnd> ends;
    ends.reserve(2 * lines.size());
    // An end joins the first node made whose place (its first end) lies
    // within the node distance, else it makes a node of its own.
    TNodePlaceIndex places(2 * lines.size());
    for (TPolyLineElement *line : lines)
        for (const bool begin : {true, false}) {
            double x = 0, y = 0;
            if (line->GetOrientedCoord(0, begin, x, y))
                ends.push_back({line, places.findOrAdd(x, y), begin});
        }
    // The ends by node, each node's in the order of the list: a node
    // takes all its ends at once. Nodes are numbered in the order of their
    // first end, so the output lists them as that order meets them.
    const size_t nodeCount = places.count();
    std::vector<int> firstEnd(nodeCount + 1, 0);
    for (const TcEnd &end : ends)
        ++firstEnd[size_t(end.node) + 1];
    for (size_t k = 0; k < nodeCount; ++k)
        firstEnd[k + 1] += firstEnd[k];
    std::vector<int> byNode(ends.size());
    {
        std::vector<int> next(firstEnd.begin(), firstEnd.end() - 1);
        for (size_t i = 0; i < ends.size(); ++i)
            byNode[size_t(next[size_t(ends[i].node)]++)] = int(i);
    }
    // A new node is no owner of anything; a line that is no owner of the
    // output is none of a node the output alone holds.
    const std::vector<const TElement *> outputOwners = tcOwnersOf(&output);
    std::vector<TNode *> nodes(nodeCount, nullptr);
    std::vector<TNodeLineEnd> nodeEnds;
    std::vector<TNodeBranch *> made;
    for (size_t k = 0; k < nodeCount; ++k) {
        const int from = firstEnd[k], count = firstEnd[k + 1] - from;
        if (count == 0 || (branches != 0 && count != branches))
            continue;
        auto *node = new TNode;
        {
            const KnownNotOwnerScope vouch(node, &output);
            output.AddElement(node);
        }
        nodes[k] = node;
        nodeEnds.resize(size_t(count));
        made.resize(size_t(count));
        for (int j = 0; j < count; ++j) {
            const TcEnd &end = ends[size_t(byNode[size_t(from + j)])];
            nodeEnds[size_t(j)] = {end.line, end.begin};
        }
        node->MakeBranches(nodeEnds.data(), count, made.data());
        for (int j = 0; j < count; ++j)
            ends[size_t(byNode[size_t(from + j)])].branch = made[size_t(j)];
    }
    // The lines join their nodes in the order of the list, so that a line
    // lists its nodes as its ends come; both ends of one line at one node
    // follow each other, and the line is held there once.
    for (size_t i = 0; i < ends.size(); ++i) {
        const TcEnd &end = ends[i];
        TNode *node = nodes[size_t(end.node)];
        if (!node || !end.branch || (i > 0 && ends[i - 1].line == end.line && ends[i - 1].node == end.node))
            continue;
        const bool vouched = HasOnlyOwner(node, &output) &&
                             !std::binary_search(outputOwners.begin(), outputOwners.end(), end.line);
        node->HoldBranchLine(end.line, vouched);
    }
    for (TNode *node : nodes)
        if (node)
            node->KeepReferenceAtPosition();
    // The ends of one line follow each other in the list: each branch is
    // given the node of the other end.
    for (size_t i = 0; i + 1 < ends.size(); ++i) {
        const TcEnd &a = ends[i], &b = ends[i + 1];
        if (a.line != b.line)
            continue;
        if (a.branch)
            a.branch->SetNode(nodes[size_t(b.node)]);
        if (b.branch)
            b.branch->SetNode(nodes[size_t(a.node)]);
        ++i;
    }
}

} // namespace

// ------------------------------------------------ TFindBreakLineConnections

PLUVO_DEFINE_CLASS(TFindBreakLineConnections, TTool, "t_TopologyChecks")

void TFindBreakLineConnections::declareProperties(PropertyTable<TFindBreakLineConnections> &t)
{
    t.add("AllNodes", &Self::AllNodes, &Self::SetAllNodes);
    t.add("ConnectionsNumber", &Self::ConnectionsNumber, &Self::SetConnectionsNumber);
    t.add("ByProjection", &Self::ByProjection, &Self::SetByProjection);
    t.add("Projection", &Self::Projection, &Self::SetProjection);
}

void TFindBreakLineConnections::DoIt()
{
    auto *input = ElementAs<TRectEntity>(Input());
    if (!input)
        return;
    if (!Output()) {
        auto *result = new TOwnerEntity;
        m_made.exchange(*this, result);
        SetOutput(result);
    }
    if (m_allNodes) {
        m_connections = 0;
        m_title = QStringLiteral("Uzly");
    } else {
        if (m_connections < 1)
            m_connections = 1;
        m_title = m_connections == 1 ? QStringLiteral("Volné konce")
                                     : QStringLiteral("Uzly s počtem ") + QString::number(m_connections);
    }
    if (input->GetCount() > 100)
        StartProgress(m_title, 0, 5);
    TRectEntity *view = m_byProjection ? Projection() : nullptr;
    // The lines of the run; they stay with their layer.
    std::vector<TRectEntity *> lines;
    for (TElement *e : input->Children()) {
        auto *rect = ElementAs<TRectEntity>(e);
        if (!rect)
            continue;
        if (view && !rect->IsOverRegion(view->MinX(), view->MinY(), view->MaxX(), view->MaxY()))
            continue;
        lines.push_back(rect);
    }
    if (!view)
        input->ResetAndUpdate();
    // The network is built straight from the line ends: no cell tree, no
    // turn of the message loop while it is made.
    SetProgressText(QStringLiteral("Vytváření uzlů"));
    if (auto *output = ElementAs<TEntity>(Output()))
        tcBuildNodes(lines, *output, m_connections);
    SetProgress(5);
    SetProgressText(QStringLiteral("OK."));
    if (auto *output = ElementAs<TEntity>(Output()); output && view) {
        for (int i = output->GetCount() - 1; i >= 0; --i) {
            auto *node = ElementAs<TNode>(output->Get(i));
            if (node && !(view->MinX() < node->NodeX() && node->NodeX() < view->MaxX() &&
                          view->MinY() < node->NodeY() && node->NodeY() < view->MaxY()))
                output->FreeElementIndex(i);
        }
    }
}

// ----------------------------------------------- TFindLinesInNodesForEntity

PLUVO_DEFINE_CLASS(TFindLinesInNodesForEntity, TTool, "t_TopologyChecks")

void TFindLinesInNodesForEntity::declareProperties(PropertyTable<TFindLinesInNodesForEntity> &t)
{
    t.add("LinesEntity", &Self::LinesEntity, &Self::SetLinesEntity);
}

void TFindLinesInNodesForEntity::DoIt()
{
    auto *input = ElementAs<TEntity>(Input());
    TEntity *layer = LinesEntity();
    if (!input || !layer)
        return;
    auto *result = new TOwnerEntity;
    m_made.exchange(*this, result);
    SetOutput(result);
    StartProgress(QStringLiteral("Extrakce linií z uzlů ..."), 0, input->GetLastIndex());
    // The layer and the result are fetched again after every turn of the
    // messages.
    WalkChildren<TNode>(this, input, 1, [&] { return ElementAs<TEntity>(Input()) && LinesEntity() && m_made; },
                        [&](TNode &node, int) {
        TEntity *layer = LinesEntity();
        TOwnerEntity *result = m_made.get();
        TPolyLineElement *line = nullptr;
        for (TElement *child : node.Children())
            if (child && child->Is<TPolyLineElement>()) {
                line = static_cast<TPolyLineElement *>(child);
                break;
            }
        if (!line)
            return;
        TElement *geometry = line->FindClassWithOwnerInOwners(TGeometryElement::staticClass(), layer);
        if (geometry && result->IndexOf(geometry) < 0)
            result->AddElement(geometry);
    });
    EndProgress();
}

// ------------------------------------------------------- TFindSingularities

PLUVO_DEFINE_CLASS(TFindSingularities, TTool, "t_TopologyChecks")

void TFindSingularities::declareProperties(PropertyTable<TFindSingularities> &t)
{
    t.add("Angle", &Self::Angle, &Self::SetAngle);
    t.add("NoBorderPoints", &Self::NoBorderPoints, &Self::SetNoBorderPoints);
    t.add("BorderLength", &Self::BorderLength, &Self::SetBorderLength);
}

void TFindSingularities::DoIt()
{
    if (m_angle == 0)
        m_angle = 3 * kPi / 4;
    if (m_noBorderPoints && m_borderLength == 0)
        m_borderLength = 10;
    SetError(0);
    auto *input = ElementAs<TEntity>(Input());
    if (!input) {
        SetError(1);
        return;
    }
    if (!Output()) {
        auto *result = new TRectEntity;
        m_made.exchange(*this, result);
        SetOutput(result);
    }
    auto *output = ElementAs<TRectEntity>(Output());
    if (!output)
        return;
    const int last = input->GetLastIndex();
    const bool progress = last > 600;
    if (progress)
        StartProgress(QStringLiteral("Singularity"), 0, last);
    for (int i = 0; i <= last && i < input->GetCount(); ++i) {
        if (progress && i % 50 == 0)
            SetProgress(i);
        TElement *e = input->Get(i);
        if (auto *ge = ElementAs<TGeometryElement>(e))
            e = ge->Geometry();
        auto *line = ElementAs<TPolyLineElement>(e);
        if (!line)
            continue;
        const int n = line->GetCoordsCount();
        for (int k = 1; k + 1 < n; ++k) {
            const T2DCoordinate *p1 = line->GetCoord(k - 1);
            const T2DCoordinate *v = line->GetCoord(k);
            const T2DCoordinate *p2 = line->GetCoord(k + 1);
            if (!p1 || !v || !p2)
                continue;
            if (m_noBorderPoints) {
                const T2DCoordinate *first = line->GetCoord(0);
                const T2DCoordinate *lastV = line->GetCoord(n - 1);
                if (k == 1 && GetPointDistance(v->x(), v->y(), first->x(), first->y()) < m_borderLength)
                    continue;
                if (k == n - 2 && GetPointDistance(v->x(), v->y(), lastV->x(), lastV->y()) < m_borderLength)
                    continue;
            }
            double a = ComputeVertexAngleOfCoords(p1, v, p2);
            if (a > kPi)
                a = kTwoPi - a;
            if (m_angle >= a) {
                auto *s = new TSingularity;
                s->SetLine(line);
                s->SetCoordIndex(k);
                s->SetVertexX(v->x());
                s->SetVertexY(v->y());
                s->SetAngle(a);
                s->SetByDoubleRect({v->x() - 1, v->y() - 1, v->x() + 1, v->y() + 1});
                output->AddElement(s);
            }
        }
    }
    output->Update();
}

} // namespace pluvo
