/*
 * DoIt works in two passes. It cuts both layers at their sharp vertices, collects the nodes, runs
 * a trial pass that only pairs nodes, and cuts each layer at the other's unpaired nodes. With the
 * nodes rebuilt, the second pass moves source nodes and records bridges in Komplementaries. A
 * bridge whose moving line reaches the same fixed line with both ends is solved at once by copying
 * that line whole; the rest are solved in part at the end. SolvedN and SolvedL carry finished
 * nodes and lines between steps. Cuts run message handlers, so shared collections are checked
 * again after them.
 */
#include "platform/geometry/layertools/t_SynchronizeLinesByGravity.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/layertools/LineNetwork.h"
#include "platform/geometry/spatial/t_SnapTool.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/e_Singularity.h"
#include "platform/geometry/topology/t_TopologyChecks.h"

#include <cmath>
#include <memory>

namespace pluvo {

namespace {

// The vertices of a plain line are its children; a multi-line's are its
// parts' and are never cut or rewritten here.
bool editable(const TPolyLineElement *line)
{
    // Null counts as not editable, so callers can pass the result of a failed cast straight in.
    return line && !line->Is<TMultiPolyLineElement>();
}

TDoubleCoord vertexAt(const TPolyLineElement *line, int index)
{
    return {line->GetX(index), line->GetY(index)};
}

// Frees the vertices from..to (inclusive, in either order) of the line.
void freeVertices(TPolyLineElement *line, int from, int to)
{
    // The range is ordered and clamped, and an empty line gives no loop turn. Vertices go from the
    // highest index down, because freeing one shifts those behind it while the lower indices still
    // to be freed stay valid. On five vertices, 3 and 1 free 3, 2 and 1 and leave the old 0 and 4.
    if (from > to)
        std::swap(from, to);
    from = std::max(from, 0);
    to = std::min(to, line->GetCoordsCount() - 1);
    for (int i = to; i >= from; --i)
        line->FreeElementIndex(i);
}

// Where a point lies on a line: at a vertex, on a segment (the index of its
// first vertex) or nowhere.
struct Located {
    bool found = false;
    bool onSegment = false;
    int index = -1;
};

// With the line starting at the node (fromBegin) the vertices are scanned
// from the first, else from the last, and the last one within reach wins:
// the matching vertex farthest from the node. Without one, the first
// segment whose perpendicular foot lies on it within reach.
Located locate(const TPolyLineElement *line, bool fromBegin, const TDoubleCoord &p, double reach)
{
    Located at;
    const int n = line->GetCoordsCount();
    for (int k = 0; k < n; ++k) {
        // A match does not end the loop, so a later one overwrites it. On a six-vertex line that
        // ends at the node, i runs from 5 to 0; with vertices 4 and 2 within reach the result is
        // 2.
        const int i = fromBegin ? k : n - 1 - k;
        if (IsNearPoint(line->GetX(i), line->GetY(i), p.X, p.Y, reach)) {
            at.found = true;
            at.index = i;
        }
    }
    if (at.found)
        return at;
    // Segments are tried only when no vertex matched, and from the line's first segment whatever
    // fromBegin says. The index is the segment's lower vertex in stored order.
    for (int i = 0; i + 1 < n; ++i) {
        const SegmentProjection s = ProjectPointOnSegment(line->GetX(i), line->GetY(i), line->GetX(i + 1),
                                                          line->GetY(i + 1), p.X, p.Y);
        if (s.OnSegment && s.Distance < reach) {
            at = {true, true, i};
            break;
        }
    }
    return at;
}

} // namespace

// ------------------------------------------------------------------ THBridge

PLUVO_DEFINE_CLASS(THBridge, TOwnerEntity, "t_SynchronizeLinesByGravity")

void THBridge::declareProperties(PropertyTable<THBridge> &t)
{
    t.add("A1", &Self::A1, &Self::SetA1);
    t.add("A2", &Self::A2, &Self::SetA2);
    t.add("A1b", &Self::A1b, &Self::SetA1b);
    t.add("A2b", &Self::A2b, &Self::SetA2b);
    t.add("SameDirection", &Self::SameDirection, &Self::SetSameDirection);
    t.add("Done", &Self::Done, &Self::SetDone);
    t.add("A1Index", &Self::A1Index, &Self::SetA1Index);
    t.add("A1Index1", &Self::A1Index1, &Self::SetA1Index1);
    t.add("A2Index", &Self::A2Index, &Self::SetA2Index);
    t.add("A2Index1", &Self::A2Index1, &Self::SetA2Index1);
}

bool THBridge::IsKomplementaryElement(const TElement *value) const
{
    // Null is ruled out first, because an unset A1 or A2 is null too and would match it.
    return value && (value == A1() || value == A2());
}

// ------------------------------------------------ TSynchronizeLinesByGravity

PLUVO_DEFINE_CLASS(TSynchronizeLinesByGravity, TTool, "t_SynchronizeLinesByGravity")

void TSynchronizeLinesByGravity::declareProperties(PropertyTable<TSynchronizeLinesByGravity> &t)
{
    t.add("Lines", &Self::Lines, &Self::SetLines);
    t.add("FixedLines", &Self::FixedLines, &Self::SetFixedLines);
    t.add("Gravity", &Self::Gravity, &Self::SetGravity);
    t.add("Test", &Self::Test, &Self::SetTest);
    t.add("GIndexSetting", &Self::GIndexSetting, &Self::SetGIndexSetting);
    t.add("DestNodes", &Self::DestNodes, &Self::SetDestNodes).stored(false);
    t.add("SrcNodes", &Self::SrcNodes, &Self::SetSrcNodes).stored(false);
    t.add("QTreeDest", &Self::QTreeDest, &Self::SetQTreeDest).stored(false);
    t.add("QTreeSrc", &Self::QTreeSrc, &Self::SetQTreeSrc).stored(false);
    t.add("Komplementaries", &Self::Komplementaries, &Self::SetKomplementaries).stored(false);
    t.add("SolvedN", &Self::SolvedN, &Self::SetSolvedN).stored(false);
    t.add("SolvedL", &Self::SolvedL, &Self::SetSolvedL).stored(false);
}

QString TSynchronizeLinesByGravity::NumberToPropertyName(int number)
{
    switch (number) {
    case 0:
        return QStringLiteral("FixedLines");
    case 1:
        return QStringLiteral("Gravity");
    case 2:
        return QStringLiteral("Test");
    default:
        return QString();
    }
}

bool TSynchronizeLinesByGravity::solved(const TElement *e, const TOwnerEntity *list) const
{
    // A listed element keeps the list among its owners: no scan of the list.
    return e && list && e->IsMyOwner(list);
}

void TSynchronizeLinesByGravity::markSolved(TElement *e, TOwnerEntity *list)
{
    if (e && list && !solved(e, list))
        list->AddElement(e);
}

void TSynchronizeLinesByGravity::addGIndex(TPolyLineElement *line, int delta) const
{
    // The added amounts leave a trace of what happened to a line. A line starting at 1 that gets a
    // first bridge (10) and is then replaced whole (200) shows 211; one bridged to a second fixed
    // line instead (30) shows 41.
    if (m_gIndexSetting && line)
        line->SetGIndex(line->GIndex() + delta);
}

void TSynchronizeLinesByGravity::DoIt()
{
    SetError(0);
    if (!Lines())
        if (auto *input = dynamic_cast<TEntity *>(Input()))
            SetLines(input);
    if (!Lines() || Lines()->NoElements()) {
        SetError(1);
        return;
    }
    if (!FixedLines() || FixedLines()->NoElements()) {
        SetError(2);
        return;
    }
    StartProgress(QStringLiteral("Gravitace T linií..."), 0, 9);
    if (m_gIndexSetting)
        for (TEntity *layer : {Lines(), FixedLines()})
            for (TElement *e : layer->Children())
                e->SetPropertyIntByName(QStringLiteral("GIndex"), 1);

    SetProgressText(QStringLiteral("Singularities 1"));
    divideAtSingularities(FixedLines());
    SetProgressText(QStringLiteral("Singularities 2"));
    if (Lines())
        divideAtSingularities(Lines());
    // Both layers are tested again because they are held by weak references and the cuts above run
    // message handlers, which may have freed one.
    if (!Lines() || !FixedLines())
        return EndProgress();

    buildNodes();
    SetKomplementaries(new TRectEntity);
    Komplementaries()->SetName(QStringLiteral("Komplement"));
    SetSolvedN(new TOwnerEntity);
    SolvedN()->SetName(QStringLiteral("Solved N"));

    // The trial pass moves nothing; it marks paired nodes in SolvedN. The two divisions that
    // follow skip those nodes and cut only where a node has no partner in the other layer, so this
    // order must stay.
    SimilarNodesMoving(true);
    DivideLinesByNodes(DestNodes(), Lines());
    DivideLinesByNodes(SrcNodes(), FixedLines());

    // The trial marks are dropped and the nodes built anew, since each cut gives the layers new
    // line ends that the old nodes do not know.
    SolvedN()->FreeAll();
    buildNodes();
    // This list must exist before the moving pass: the bridge solvers record finished lines in it,
    // and markSolved does nothing when there is no list.
    SetSolvedL(new TOwnerEntity);
    SolvedL()->SetName(QStringLiteral("Solved L"));

    SimilarNodesMoving(false);

    // Bridges left unresolved by the moves: a moving line meeting its fixed
    // line at one node only.
    for (int i = 0; Komplementaries() && i < Komplementaries()->GetCount(); ++i)
        if (auto *bridge = dynamic_cast<THBridge *>(Komplementaries()->Get(i)); bridge && !bridge->Done())
            SolveKomplementaryParts(bridge);
    EndProgress();
}

void TSynchronizeLinesByGravity::divideAtSingularities(TEntity *layer)
{
    std::unique_ptr<TFindSingularities> finder(new TFindSingularities);
    finder->SetInput(layer);
    finder->DoIt();
    auto *found = dynamic_cast<TEntity *>(finder->Output());
    if (!found)
        return;
    // From the last found to the first: a cut hands the earlier sharp
    // vertices of the same line over to the piece cut off.
    for (int i = found->GetLastIndex(); i >= 0; --i) {
        // Each cut pumps messages, and a handler may shrink this list, so an index now past its
        // end is skipped.
        if (i >= found->GetCount())
            continue;
        if (auto *s = dynamic_cast<TSingularity *>(found->Get(i)))
            DivideLineAtIndex(s->Line(), s->CoordIndex());
    }
}

TOwnerEntity *TSynchronizeLinesByGravity::nodesOf(TEntity *layer, const QString &name)
{
    // The collection is returned without an owner; the caller has to store it in one of the tool's
    // fields, as buildNodes does.
    auto *nodes = new TOwnerEntity;
    nodes->SetName(name);
    std::unique_ptr<TFindBreakLineConnections> finder(new TFindBreakLineConnections);
    finder->SetAllNodes(true);
    finder->SetInput(layer);
    // The nodes are collected straight into the tool's own collection, so
    // that they outlive the finder.
    finder->SetOutput(nodes);
    finder->DoIt();
    return nodes;
}

void TSynchronizeLinesByGravity::buildNodes()
{
    SetProgressText(QStringLiteral("Destination nodes"));
    // The new collections are made before the old ones go: a node kept in
    // SolvedN must not lose its last holder half-way.
    SetDestNodes(nodesOf(FixedLines(), QStringLiteral("DstNode")));
    SetProgressText(QStringLiteral("Source nodes"));
    SetSrcNodes(nodesOf(Lines(), QStringLiteral("SrcNode")));
    SetProgressText(QStringLiteral("Destination nodes QTree"));
    auto *tree = new TRectEntityQTree;
    tree->SetName(QStringLiteral("DestNode QT"));
    // The tree indexes the nodes just put in DestNodes, so the two have to be replaced together.
    // Source nodes are not in it, which is why moving one needs no update of the tree.
    SetQTreeDest(tree);
    FillQTree(tree, DestNodes());
}

void TSynchronizeLinesByGravity::SimilarNodesMoving(bool aTest)
{
    TOwnerEntity *sources = SrcNodes();
    TRectEntityQTree *tree = QTreeDest();
    if (!sources || !tree || !SolvedN())
        return;
    SetProgressText(aTest ? QStringLiteral("Nodes moving ... test") : QStringLiteral("Nodes moving ..."));
    const double g = m_gravity;
    const int count = sources->GetCount();
    for (int i = 0; i < count; ++i) {
        // Pumping messages every 50 nodes lets handlers run, and they may replace or free the
        // collections. That is why sources and tree are fetched again on each turn and the index
        // is checked against the present count.
        if (i % 50 == 0)
            ProcessPendingMessages();
        sources = SrcNodes();
        tree = QTreeDest();
        if (!sources || !tree || !SolvedN() || i >= sources->GetCount())
            break;
        auto *n = dynamic_cast<TNode *>(sources->Get(i));
        if (!n || !n->HasPosition())
            continue;
        const int branches = n->BranchCount();
        // A dead end whose line is shorter than the gravity stays put: both ends of such a line
        // can lie within reach of the same fixed node, and moving them there would collapse it.
        if (branches == 1)
            if (TPolyLineElement *line = n->Branch(0)->Line(); line && line->GetLength() < g)
                continue;

        // The candidates within the gravity; each kind keeps its nearest.
        // A kind starts empty rather than at twice the gravity, so that a
        // gravity of 0 still catches a node at the very same place.
        struct Best {
            TElement *element = nullptr;
            double distance = 0.0;
            int branches = 0;
            TDoubleCoord at;
        } nearest, same, most, sing;
        const double x = n->NodeX(), y = n->NodeY();
        TQTreeWalker walker;
        for (TElement *e = walker.GetFirstElementForRectangle(tree, x, y, x, y, g); e;
             e = walker.GetNextElement()) {
            if (auto *t = dynamic_cast<TNode *>(e)) {
                if (!t->HasPosition())
                    continue;
                const double d = std::hypot(t->NodeX() - x, t->NodeY() - y);
                // The tree is searched by rectangle, whose corners lie farther off than the
                // gravity. With a gravity of 10, a node 8 away in both x and y is found there, but
                // its distance of about 11.3 rules it out.
                if (d > g)
                    continue;
                const int tb = t->BranchCount();
                const Best candidate{t, d, tb, {t->NodeX(), t->NodeY()}};
                if (!nearest.element || d < nearest.distance)
                    nearest = candidate;
                if (tb == branches && (!same.element || d < same.distance))
                    same = candidate;
                if (!most.element || tb > most.branches || (tb == most.branches && d < most.distance))
                    most = candidate;
            } else if (auto *s = dynamic_cast<TSingularity *>(e)) {
                const double d = std::hypot(s->VertexX() - x, s->VertexY() - y);
                if (d <= g && (!sing.element || d < sing.distance))
                    sing = {s, d, 0, {s->VertexX(), s->VertexY()}};
            }
        }
        // A node with the source's own branch count wins if it is strictly nearer than the one
        // with most branches; otherwise the latter wins, unless it has fewer than two branches and
        // a sharp vertex is in reach. The nearest node overrides either when it is under half as
        // far. For a three-branch source, a three-branch node at 6 beats a four-branch one at 8,
        // and a two-branch node at 2 beats both, but at 3.5 it would not.
        const Best *target = nullptr;
        if (same.element && (!most.element || most.distance > same.distance))
            target = &same;
        else if (most.element && !(sing.element && most.branches < 2))
            target = &most;
        else if (sing.element)
            target = &sing;
        if (nearest.element && (!target || nearest.distance < target->distance / 2))
            target = &nearest;
        if (!target)
            continue;

        if (aTest) {
            // Only the first source to choose a target is marked along with it. Another source
            // choosing the same target stays unmarked, so DivideLinesByNodes still tries to cut a
            // fixed line at it.
            if (!solved(target->element, SolvedN())) {
                markSolved(target->element, SolvedN());
                markSolved(n, SolvedN());
            }
            continue;
        }
        // A sharp vertex has no branches to compare directions with, so the node is moved there
        // without making bridges.
        if (target == &sing)
            moveNode(n, sing.at.X, sing.at.Y);
        else
            bridgeAndMove(n, static_cast<TNode *>(target->element));
    }
}

void TSynchronizeLinesByGravity::bridgeAndMove(TNode *n, TNode *t)
{
    const qint32 nRef = ElementHandles::refOf(n);
    const qint32 tRef = ElementHandles::refOf(t);
    for (int b = 0; b < n->BranchCount(); ++b) {
        TNodeBranch *branch = n->Branch(b);
        TPolyLineElement *line = branch ? branch->Line() : nullptr;
        if (!line)
            continue;
        // A bridge found here was made earlier, usually when the other end of this line was
        // handled. Whether that end reached the same fixed line decides between solving that
        // bridge and making a second one.
        THBridge *held = FindBridgeforKomplementaryLine(line);
        TNodeBranch *kept = nullptr;
        // Only directions less than 30 degrees apart count as running along each other; among
        // those the closest is kept.
        double keptDifference = kPi / 6;
        for (int c = 0; c < t->BranchCount(); ++c) {
            TNodeBranch *other = t->Branch(c);
            if (!other)
                continue;
            if (held && held->IsKomplementaryElement(other->Line())) {
                // Both ends of the moving line reached the same fixed line.
                if (!held->Done())
                    SolveKomplementaryLines(held);
                kept = nullptr;
                break;
            }
            double difference = std::abs(branch->Angle() - other->Angle());
            // The difference is folded to the shorter way round. Directions of 350 and 10 degrees
            // differ by 340, which becomes 20 and passes the limit.
            if (difference > kPi)
                difference = 2 * kPi - difference;
            if (difference < keptDifference) {
                keptDifference = difference;
                kept = other;
            }
        }
        if (kept && kept->Line() && Komplementaries()) {
            addGIndex(kept->Line(), held ? 30 : 10);
            addGIndex(line, held ? 30 : 10);
            auto *bridge = new THBridge;
            bridge->SetA1(kept->Line());
            bridge->SetA2(line);
            bridge->SetA1b(kept->LineBegin());
            bridge->SetA2b(branch->LineBegin());
            // Equal flags mean that both lines start at their node or both end there, so from
            // first to last vertex they run the same way.
            bridge->SetSameDirection(kept->LineBegin() == branch->LineBegin());
            Komplementaries()->AddElement(bridge);
        }
        // Resolving a bridge rewrites lines, never nodes; the nodes are
        // checked anyway before the next branch is read.
        if (!ElementHandles::elementOf(nRef) || !ElementHandles::elementOf(tRef))
            return;
    }
    // The move comes after the bridges and applies to all branches: a line that found no partner
    // follows with its end vertex alone and keeps the rest of its shape.
    moveNode(n, t->NodeX(), t->NodeY());
    markSolved(t, SolvedN());
}

void TSynchronizeLinesByGravity::moveNode(TNode *n, double x, double y)
{
    n->SetNodeX(x);
    n->SetNodeY(y);
    // The node gets a box reaching one unit to each side of the point: at 100, 50 it spans 99 to
    // 101 by 49 to 51.
    n->SetByDoubleRect({x - 1, y - 1, x + 1, y + 1});
    n->SetAbsRefX(x);
    n->SetAbsRefY(y);
    // The line ends at the node follow it; a vertex shared by several lines
    // moves in all of them.
    for (int b = 0; b < n->BranchCount(); ++b) {
        TNodeBranch *branch = n->Branch(b);
        TPolyLineElement *line = branch ? branch->Line() : nullptr;
        if (!line || line->GetCoordsCount() == 0)
            continue;
        // Index 0 is counted from the end named by LineBegin, so this is the vertex at the node
        // whether the line starts or ends there.
        if (T2DCoordinate *end = line->GetOrientedCoordElement(0, branch->LineBegin()))
            end->setXY(x, y);
        line->RecalculateRect();
    }
}

void TSynchronizeLinesByGravity::DivideLinesByNodes(TEntity *aNodes, TEntity *aLines)
{
    if (!aNodes || !aLines)
        return;
    SetProgressText(QStringLiteral("Nodes Snapping..."));
    auto *tree = new TRectEntityQTree;
    tree->SetName(QStringLiteral("Lines QT"));
    ChildField<TRectEntityQTree> linesQT;
    linesQT.replace(*this, tree);
    FillQTree(tree, aLines);
    std::unique_ptr<TPointLineSnapTool> snap(new TPointLineSnapTool);
    snap->SetFrameQT(tree);
    snap->SetSnapToLine(true);
    snap->SetSnapToLinePoint(true);
    snap->SetSnapToLineBody(true);
    snap->SetSnapInAngle(false);
    snap->SetNotEnds(false);
    // The reach for cutting is smaller than the one for moving: a gravity of 10 moves nodes within
    // 10 but cuts lines only within 7.5.
    snap->SetSnapDistance(0.75 * m_gravity);
    // The nodes are read by reference: a cut may free elements that a
    // handler of its announcement reaches.
    std::vector<qint32> nodes;
    for (TElement *e : aNodes->Children())
        if (e && e->Is<TNode>())
            nodes.push_back(ElementHandles::refOf(e));
    // The condition stops the walk once the tree is gone, as a message handled during a cut could
    // free it while the snap tool still searches it.
    WalkByRefs<TNode>(nullptr, nodes, 50, [&] { return linesQT.get() != nullptr; }, [&](TNode &node, int) {
        if (solved(&node, SolvedN()))
            return;
        snap->SetX(node.NodeX());
        snap->SetY(node.NodeY());
        snap->DoIt();
        // A snap to a line's end needs no cut, since the line already stops there.
        if (!snap->Snapped() || snap->WasEnd())
            return;
        auto *line = dynamic_cast<TPolyLineElement *>(snap->Output());
        int index = snap->SnapIndex();
        if (!editable(line) || index < 0)
            return;
        if (snap->SnapStatus() == ssSegment) {
            // A cut needs a vertex, so the snapped point is first inserted into the segment. For
            // segment 2, between vertices 2 and 3, it becomes vertex 3, and the index moves on to
            // 3 to cut there.
            line->InsertXY(index + 1, snap->SnapX(), snap->SnapY());
            ++index;
        }
        DivideLineAtIndex(line, index);
    });
    // The snap tool goes first because it refers to the tree that is freed next.
    snap.reset();
    if (TRectEntityQTree *left = linesQT.get()) {
        linesQT.forget();
        FreeElement(left);
    }
}

void TSynchronizeLinesByGravity::DivideLineAtIndex(TPolyLineElement *aL, int aIndex)
{
    if (!editable(aL) || aIndex <= 0 || aIndex >= aL->GetCoordsCount() - 1)
        return;
    // The cut vertex ends up in both lines, so they still meet. A line of five vertices cut at 2
    // gives a piece with 0, 1 and 2, while the line itself keeps 2, 3 and 4.
    auto *piece = new TPolyLineElement;
    for (int i = 0; i <= aIndex; ++i)
        piece->AddXY(aL->GetX(i), aL->GetY(i));
    freeVertices(aL, 0, aIndex - 1);
    for (TPolyLineElement *line : {piece, aL}) {
        line->RecalculateRect();
        line->CalculateLabelProps();
    }
    aL->SetAngle(0);
    // The piece is remembered by reference, not by pointer, because the handlers run below may
    // already have freed it when its owners are checked. The messages must be processed before
    // that check, or the piece would be deleted before an owner could take it.
    const qint32 pieceRef = ElementHandles::refOf(piece);
    aL->PostMsgToOwners(tm_DivideGeometry, piece, false);
    ProcessPendingMessages();
    // No owner took the piece in (a line held by nothing that takes pieces):
    // nothing would ever free it.
    if (TElement *left = ElementHandles::elementOf(pieceRef); left && left->NoOwners())
        delete left;
}

THBridge *TSynchronizeLinesByGravity::FindBridgeforKomplementaryLine(const TPolyLineElement *aL) const
{
    if (!aL)
        return nullptr;
    // A line can belong to several bridges; the first among its owners is returned.
    for (int i = 0; i < aL->GetOwnersCount(); ++i)
        if (auto *bridge = dynamic_cast<THBridge *>(aL->GetOwnerEntity(i)))
            if (bridge->IsKomplementaryElement(aL))
                return bridge;
    return nullptr;
}

void TSynchronizeLinesByGravity::CheckBridgesAndShiftIndex(const TPolyLineElement *aL, int aIndex, int aShift)
{
    if (!aL)
        return;
    auto shift = [&](int index, void (THBridge::*set)(int), THBridge *bridge) {
        // Indices at or past aIndex move, earlier ones stay. With aIndex 3 and aShift 1, a stored
        // 5 becomes 6 and a stored 2 remains 2.
        if (index >= aIndex)
            (bridge->*set)(index + aShift);
    };
    for (int i = 0; i < aL->GetOwnersCount(); ++i) {
        auto *bridge = dynamic_cast<THBridge *>(aL->GetOwnerEntity(i));
        if (!bridge)
            continue;
        if (bridge->A1() == aL) {
            shift(bridge->A1Index(), &THBridge::SetA1Index, bridge);
            shift(bridge->A1Index1(), &THBridge::SetA1Index1, bridge);
        }
        if (bridge->A2() == aL) {
            shift(bridge->A2Index(), &THBridge::SetA2Index, bridge);
            shift(bridge->A2Index1(), &THBridge::SetA2Index1, bridge);
        }
    }
}

void TSynchronizeLinesByGravity::FindLineAnglesAtIndex(const TElement *aL, int aIndex, double &A1,
                                                       double &A2) const
{
    A1 = 0;
    A2 = 0;
    auto *line = dynamic_cast<const TPolyLineElement *>(aL);
    if (!line)
        return;
    const int n = line->GetCoordsCount();
    // Each side covers at most half the vertex count, rounded down. With five vertices and aIndex
    // 2, A1 averages segments 2 to 3 and 3 to 4, and A2 averages 2 to 1 and 1 to 0, both looking
    // away from the vertex.
    const int span = n / 2;
    // The length-weighted mean direction of the segments from..to (each
    // segment k runs from vertex k to k + step); each mean from fresh sums.
    auto mean = [&](int first, int count, int step) {
        double sum = 0, weights = 0;
        for (int k = 0, i = first; k < count; ++k, i += step) {
            const int j = i + step;
            if (i < 0 || j < 0 || i >= n || j >= n)
                break;
            const double dx = line->GetX(j) - line->GetX(i), dy = line->GetY(j) - line->GetY(i);
            const double length = std::hypot(dx, dy);
            sum += GetVectorAngle(dx, dy) * length;
            weights += length;
        }
        // Zero also stands for a side without any length, so a caller cannot tell it from a real
        // direction of zero.
        return weights > 0 ? sum / weights : 0.0;
    };
    // Ahead: clamped at the line's end. Behind: not below vertex 1.
    A1 = mean(aIndex, span, 1);
    A2 = aIndex >= 1 ? mean(aIndex, std::min(span, aIndex), -1) : 0.0;
}

void TSynchronizeLinesByGravity::SolveKomplementaryLines(THBridge *aHB)
{
    TPolyLineElement *a1 = aHB ? aHB->A1() : nullptr;
    TPolyLineElement *a2 = aHB ? aHB->A2() : nullptr;
    if (!a1 || !editable(a2))
        return;
    addGIndex(a1, 200);
    addGIndex(a2, 200);
    std::vector<TDoubleCoord> points;
    // A1 is read in the order that suits A2's own direction. If A1 starts at the node and A2 ends
    // there, SameDirection is false and A1 is read backwards, so A2 still ends at the node.
    a1->WalkOrientedVertices(aHB->SameDirection(), [&](double x, double y) {
        points.push_back({x, y});
        return true;
    });
    freeVertices(a2, 0, a2->GetCoordsCount() - 1);
    for (const TDoubleCoord &p : points)
        a2->AddXY(p.X, p.Y);
    a2->RecalculateRect();
    a2->CalculateLabelProps();
    aHB->SetDone(true);
    markSolved(a1, SolvedL());
    markSolved(a2, SolvedL());
}

void TSynchronizeLinesByGravity::SolveKomplementaryParts(THBridge *aHB)
{
    TPolyLineElement *a1 = aHB ? aHB->A1() : nullptr;
    TPolyLineElement *a2 = aHB ? aHB->A2() : nullptr;
    // A moving line already replaced whole through one bridge is left alone by its other bridges,
    // which would otherwise overwrite parts of it.
    if (!a1 || !editable(a2) || solved(a2, SolvedL()))
        return;
    // The bridge is marked before the geometry is examined, so it counts as handled even when one
    // of the tests below leaves A2 unchanged.
    aHB->SetDone(true);
    const double g = m_gravity;
    const bool a1b = aHB->A1b(), a2b = aHB->A2b();
    // A1's vertices from the node towards its far end.
    std::vector<TDoubleCoord> a1Points;
    a1->WalkOrientedVertices(a1b, [&](double x, double y) {
        a1Points.push_back({x, y});
        return true;
    });
    if (a1Points.size() < 2 || a2->GetCoordsCount() < 2)
        return;

    // The shorter line decides what is replaced. If A1 is no longer than A2, A1's far end is
    // looked up on A2 and only the stretch from the node to there takes A1's vertices; otherwise
    // A2's far end is looked up on A1 and A2 is rebuilt from that part of A1.
    if (a1->GetLength() <= a2->GetLength()) {
        Located at = locate(a2, a2b, a1Points.back(), g);
        if (m_gIndexSetting)
            a2->SetGIndex(9);
        if (!at.found)
            return;
        const int last = a2->GetCoordsCount() - 1;
        TNode *farNode = NodeOfLineEnd(a2, !a2b);
        // When other lines meet at A2's far end, that end vertex must survive. If A2 starts at the
        // node with vertices 0 to 3 and the match is 3, the index drops to 2, so 0 to 2 are
        // replaced and 3 keeps the connection.
        const bool connected = farNode && farNode->BranchCount() > 1;
        int i = at.index;
        if (a2b) {
            if (connected && (at.onSegment || i == last))
                --i;
            freeVertices(a2, i, 0);
            for (size_t k = 0; k < a1Points.size(); ++k)
                a2->InsertXY(int(k), a1Points[k].X, a1Points[k].Y);
        } else {
            if (connected && (at.onSegment || i == 0))
                ++i;
            freeVertices(a2, last, i);
            // Here A2 ends at the node, so A1's points, collected from the node outwards, are
            // appended in reverse and the node comes last again.
            for (auto p = a1Points.rbegin(); p != a1Points.rend(); ++p)
                a2->AddXY(p->X, p->Y);
        }
    } else {
        if (m_gIndexSetting)
            a2->SetGIndex(10);
        const TDoubleCoord a2Far = vertexAt(a2, a2b ? a2->GetCoordsCount() - 1 : 0);
        Located at = locate(a1, a1b, a2Far, g);
        if (!at.found)
            return;
        // A1's vertices from the node end to the found one.
        const int last = a1->GetCoordsCount() - 1;
        // This counts the vertices from the node to the match, both included. If A1 has six
        // vertices, ends at the node and matches at 3, the count is 5 - 3 + 1 = 3, which are
        // vertices 5, 4 and 3, the first three of a1Points.
        const int taken = a1b ? at.index + 1 : last - at.index + 1;
        if (taken < 2)
            return; // a single vertex is no line: A2 stays as it is
        freeVertices(a2, 0, a2->GetCoordsCount() - 1);
        for (int k = 0; k < taken; ++k)
            a2->AddXY(a1Points[size_t(k)].X, a1Points[size_t(k)].Y);
    }
    a2->RecalculateRect();
    a2->CalculateLabelProps();
}

} // namespace pluvo
