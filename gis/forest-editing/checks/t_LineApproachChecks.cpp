/*
 * Looks for places where lines of a layer come too close without being joined, and for nodes where
 * neighbouring lines leave at too small an angle. The approach check puts the lines, or those of a
 * reference layer, into a quadtree, asks it for the neighbours of a line's box and compares the
 * two lines vertex by vertex and segment by segment; an older variant snaps vertices to the other
 * lines instead. The angle check first has the nodes found, keeps them as its own child and then
 * walks the branches around them. Position, text or value are set in the fields before an error is
 * raised, and the layer is read anew after messages are handled.
 */
#include "gis/forest-editing/checks/t_LineApproachChecks.h"

#include "gis/forest-editing/checks/CheckSupport.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/t_SnapTool.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/t_TopologyChecks.h"

#include <cmath>
#include <memory>
#include <unordered_set>

namespace pluvo {

// ---------------------------------------------------- TCheck_LIN_Approaching

PLUVO_DEFINE_CLASS(TCheck_LIN_Approaching, TCheckSpaceEntity, "t_LineApproachChecks")

void TCheck_LIN_Approaching::declareProperties(PropertyTable<TCheck_LIN_Approaching> &t)
{
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("Lines", &Self::Lines, &Self::SetLines).stored(false);
    t.add("Old", &Self::Old, &Self::SetOld);
    t.add("Ends", &Self::Ends, &Self::SetEnds);
    t.add("ENdsNeighborhood", &Self::ENdsNeighborhood, &Self::SetENdsNeighborhood);
    t.add("ErrLines", &Self::ErrLines, &Self::SetErrLines).stored(false);
    t.add("RefLines", &Self::RefLines, &Self::SetRefLines).stored(false);
    t.add("TwoLayers", &Self::TwoLayers, &Self::SetTwoLayers);
    t.add("SilentMode", &Self::SilentMode, &Self::SetSilentMode);
    t.add("SkipSamePoints", &Self::SkipSamePoints, &Self::SetSkipSamePoints);
}

void TCheck_LIN_Approaching::DoIt()
{
    // The older test replaces the pairwise one completely and does its own check of the input.
    if (m_old) {
        DoIt_();
        return;
    }
    auto *lines = ElementAs<TEntity>(m_lines.get());
    if (!lines || lines->NoElements()) {
        // Silent mode suppresses the message only; the run ends here either way.
        if (!m_silentMode)
            ShowCheckMessage(QStringLiteral("CheckLinApproaching - Lines !!!!"));
        return;
    }
    auto *refLines = ElementAs<TEntity>(m_refLines.get());
    if (m_twoLayers && (!refLines || refLines->NoElements())) {
        if (!m_silentMode)
            ShowCheckMessage(QStringLiteral("CheckLinApproaching - RefLines !!!!"));
        return;
    }
    StartProgress(m_comment, 0, lines->GetLastIndex());
    SetProgressText(QStringLiteral("Příprava vrstev..."));
    ProcessPendingMessages();
    // With one layer the tree holds the very lines being walked, so two close lines A and B are
    // compared as A with B and later as B with A. With two layers the lines come from Lines and
    // their partners from RefLines.
    std::unique_ptr<TRectEntityQTree> tree(
        BuildLayerQTree(m_twoLayers ? static_cast<TElement *>(refLines) : lines, QStringLiteral("QT")));
    SetProgressText(QStringLiteral("hop šup..."));
    SetProgress(0);
    ProcessPendingMessages();
    std::unordered_set<const TElement *> compared;
    TGeometryElement *object = nullptr;
    TPolyLineElement *line1 = nullptr;
    for (int i = 0; lineObjectAt(i, object, line1); ++i) {
        if (!line1)
            continue;
        SetInput(object);
        compared.clear();
        TQTreeWalker walker;
        // The search box is the line's own box with the tolerance as margin, so that a neighbour
        // whose box lies just outside is still found.
        for (TElement *e = walker.GetFirstElementForRectangle(tree.get(), line1->MinX(), line1->MinY(),
                                                              line1->MaxX(), line1->MaxY(), m_tolerance);
             e; e = walker.GetNextElement()) {
            auto *other = ElementAs<TGeometryElement>(e);
            // The object itself is passed over here, and below also another object that shares its
            // line. The set keeps a partner line from being compared twice with the same line,
            // whether it comes up again through the walker or through a second object.
            if (!other || other == object)
                continue;
            auto *line2 = ElementAs<TPolyLineElement>(other->Geometry());
            if (!line2 || line2 == line1 || !compared.insert(line2).second)
                continue;
            Process(line1, line2);
        }
    }
}

bool TCheck_LIN_Approaching::lineObjectAt(int index, TGeometryElement *&object, TPolyLineElement *&line)
{
    object = nullptr;
    line = nullptr;
    auto *lines = ElementAs<TEntity>(m_lines.get());
    if (!lines || index >= lines->GetCount())
        return false;
    // This step may turn the message loop, so the layer is looked up and the index tested again
    // before the object is read.
    StepProgress(index);
    lines = ElementAs<TEntity>(m_lines.get());
    if (!lines || index >= lines->GetCount())
        return false;
    object = ElementAs<TGeometryElement>(lines->Get(index));
    line = object ? ElementAs<TPolyLineElement>(object->Geometry()) : nullptr;
    // True with a null line means that the object is no polyline; the callers skip it and go on to
    // the next index.
    return true;
}

bool TCheck_LIN_Approaching::failAt(double x, double y, const QString &text)
{
    // GetErrorMsg returns the text, so place and text are stored before the error is raised.
    m_x = x;
    m_y = y;
    m_failureText = text;
    SetError(GetErrorNumber());
    AddErrorElement();
    // Without a full check the first failure ends the comparison of this pair, while DoIt still
    // goes on to the next neighbour.
    return m_fullCheck;
}

void TCheck_LIN_Approaching::Process(TPolyLineElement *line1, TPolyLineElement *line2)
{
    // The vertex pairs are tested first, with the ranges narrowed around shared ends. The second
    // pass then takes the full ranges and tests vertex against segment in both directions and
    // segment against segment.
    const int last1 = line1->GetCoordsCount() - 1;
    const int last2 = line2->GetCoordsCount() - 1;
    if (last1 < 0 || last2 < 0)
        return;
    const double tol = m_tolerance;
    auto px = [](const TPolyLineElement *l, int i) { return l->GetX(i); };
    auto py = [](const TPolyLineElement *l, int i) { return l->GetY(i); };
    // Joined means exactly equal coordinates. Vertices that differ by the smallest amount count as
    // approaching, not as joined.
    auto same = [&](const TPolyLineElement *a, int i, const TPolyLineElement *b, int j) {
        return px(a, i) == px(b, j) && py(a, i) == py(b, j);
    };
    auto farFrom = [&](const TPolyLineElement *l, int i, int end) {
        return GetPointDistance(px(l, i), py(l, i), px(l, end), py(l, end)) > tol;
    };
    int i1 = 0, e1 = last1, i2 = 0, e2 = last2;
    if (!m_endsNeighborhood) {
        // Vertices within the tolerance of a shared end are left out of
        // the vertex-to-vertex test, in a row from that end.
        if (same(line1, 0, line2, 0) || same(line1, 0, line2, last2)) {
            // With tolerance 1 and vertices at 0, 0.4, 0.9 and 3 along a line whose start is
            // shared, i1 moves from 1 to 3 and the test begins at the vertex at 3. If no vertex
            // lies farther away, i1 passes last1 and the vertex test has nothing to do.
            i1 = 1;
            while (i1 <= last1 && !farFrom(line1, i1, 0))
                ++i1;
        }
        if (same(line1, last1, line2, 0) || same(line1, last1, line2, last2)) {
            // The same from the other end, moving down; e1 may reach -1, which leaves the range
            // empty.
            e1 = last1 - 1;
            while (e1 >= 0 && !farFrom(line1, e1, last1))
                --e1;
        }
        if (same(line2, 0, line1, 0) || same(line2, 0, line1, last1)) {
            i2 = 1;
            while (i2 <= last2 && !farFrom(line2, i2, 0))
                ++i2;
        }
        if (same(line2, last2, line1, 0) || same(line2, last2, line1, last1)) {
            e2 = last2 - 1;
            while (e2 >= 0 && !farFrom(line2, e2, last2))
                --e2;
        }
    }
    for (int i = i1; i <= e1; ++i)
        for (int j = i2; j <= e2; ++j) {
            if (m_skipSamePoints && same(line1, i, line2, j))
                continue;
            const double dx = std::abs(px(line1, i) - px(line2, j));
            const double dy = std::abs(py(line1, i) - py(line2, j));
            // A cheap test per axis before the root. With tolerance 0.5, differences of 0.4 and
            // 0.4 pass here, but their distance of about 0.57 is dropped below.
            if (dx > tol || dy > tol)
                continue;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > tol)
                continue;
            const bool ends1 = i == 0 || i == last1;
            const bool ends2 = j == 0 || j == last2;
            // Two line ends that meet exactly form a proper join unless Ends asks for them. Such
            // pairs get this far when ENdsNeighborhood is on; otherwise the shared ends were cut
            // from the ranges above. A shared vertex inside a line is still reported, with
            // distance 0, unless SkipSamePoints is set.
            if (!m_ends && ends1 && ends2 && d == 0)
                continue;
            if (!failAt(px(line1, i), py(line1, i), QStringLiteral("BB ") + CheckNumberText(d)))
                return;
        }
    for (int i = 0; i <= last1; ++i)
        for (int j = 0; j <= last2; ++j) {
            const double p1x = px(line1, i), p1y = py(line1, i);
            const double p2x = px(line2, j), p2y = py(line2, j);
            // The last vertex starts no segment. The zeros put in for its missing end are not real
            // coordinates, so each use of them must stay behind hasQ1 or hasQ2.
            const bool hasQ1 = i < last1;
            const bool hasQ2 = j < last2;
            const double q1x = hasQ1 ? px(line1, i + 1) : 0, q1y = hasQ1 ? py(line1, i + 1) : 0;
            const double q2x = hasQ2 ? px(line2, j + 1) : 0, q2y = hasQ2 ? py(line2, j + 1) : 0;
            // Where the vertex coincides with an end of the segment the lines are joined there.
            // Without these flags such a join would be reported as an approach of distance 0.
            const bool p1p2 = p1x == p2x && p1y == p2y;
            const bool p1q2 = hasQ2 && p1x == q2x && p1y == q2y;
            const bool q1p2 = hasQ1 && q1x == p2x && q1y == p2y;
            // The vertex is given a box of one unit to each side for a quick rejection before the
            // projection is computed.
            if (hasQ2 && !p1p2 && !p1q2 &&
                SegmentBoxesOverlap(p1x - 1, p1y - 1, p1x + 1, p1y + 1, p2x, p2y, q2x, q2y, tol)) {
                const SegmentProjection f = ProjectPointOnSegment(p2x, p2y, q2x, q2y, p1x, p1y);
                // The foot must fall on the segment itself; a vertex lying beyond the segment's
                // end is left to the vertex test.
                if (f.OnSegment && f.Distance <= tol &&
                    !failAt(p1x, p1y, QStringLiteral("BL ") + CheckNumberText(f.Distance)))
                    return;
            }
            if (hasQ1 && !p1p2 && !q1p2 &&
                SegmentBoxesOverlap(p2x - 1, p2y - 1, p2x + 1, p2y + 1, p1x, p1y, q1x, q1y, tol)) {
                const SegmentProjection f = ProjectPointOnSegment(p1x, p1y, q1x, q1y, p2x, p2y);
                // The failure is placed on line1, hence at the foot and not at the vertex of
                // line2. For a segment from (0,0) to (10,0) and a vertex at (4,0.3) with tolerance
                // 0.5, the place is (4,0) and the distance 0.3.
                if (f.OnSegment && f.Distance <= tol &&
                    !failAt(f.Foot.X, f.Foot.Y, QStringLiteral("LB ") + CheckNumberText(f.Distance)))
                    return;
            }
            // Segments that share an end already meet there, so a crossing is sought only between
            // segments without a common end.
            if (hasQ1 && hasQ2 && !p1p2 && !p1q2 && !q1p2 && !(q1x == q2x && q1y == q2y)) {
                bool crossed = false;
                double cx = 0, cy = 0;
                bool failedNumerically = false;
                try {
                    const LineIntersection cut = IntersectLines(p1x, p1y, q1x, q1y, p2x, p2y, q2x, q2y);
                    crossed = !cut.Parallel && cut.OnBoth();
                    cx = cut.X;
                    cy = cut.Y;
                } catch (const std::exception &) {
                    failedNumerically = true;
                }
                // When the intersection cannot be computed, both lines are put into ErrLines if
                // that layer is given, and the error is placed at the start of line1's segment, as
                // there is no crossing point.
                if (failedNumerically) {
                    if (auto *errLines = ElementAs<TEntity>(m_errLines.get())) {
                        errLines->AddElement(line1);
                        errLines->AddElement(line2);
                    }
                    if (!failAt(p1x, p1y, QStringLiteral("ERR")))
                        return;
                } else if (crossed && !failAt(cx, cy, QStringLiteral("LL"))) {
                    return;
                }
            }
        }
}

void TCheck_LIN_Approaching::DoIt_()
{
    // Snaps the vertices of a line one after another to the other lines of the same layer and
    // judges the approach by where the snap lands.
    auto *lines = ElementAs<TEntity>(m_lines.get());
    if (!lines || lines->NoElements()) {
        ShowCheckMessage(QStringLiteral("CheckLinApproaching - Input si žádá linie a ty nejsou !!!!"));
        return;
    }
    StartProgress(m_comment, 0, lines->GetLastIndex());
    SetProgressText(QStringLiteral("Příprava vrstev..."));
    ProcessPendingMessages();
    std::unique_ptr<TRectEntityQTree> tree(BuildLayerQTree(lines, QStringLiteral("QT")));
    SetProgressText(QStringLiteral("hop šup..."));
    SetProgress(0);
    ProcessPendingMessages();
    TPointLineSnapTool snap;
    snap.SetFrameQT(tree.get());
    snap.SetSnapToLine(true);
    snap.SetSnapToLinePoint(true);
    snap.SetSnapToLineBody(true);
    snap.SetSnapDistance(m_tolerance);
    TGeometryElement *object = nullptr;
    TPolyLineElement *line = nullptr;
    for (int i = 0; lineObjectAt(i, object, line); ++i) {
        // A line without vertices would give a last index of -1 for the reads below.
        if (!line || line->GetCoordsCount() == 0)
            continue;
        SetInput(object);
        // The line itself is barred, otherwise its vertices would snap to their own line.
        snap.SetTabuElement(line);
        const int last = line->GetCoordsCount() - 1;
        const double fx = line->GetX(0), fy = line->GetY(0);
        const double lx = line->GetX(last), ly = line->GetY(last);
        for (int k = 0; k <= last; ++k) {
            const double vx = line->GetX(k), vy = line->GetY(k);
            snap.SetX(vx);
            snap.SetY(vy);
            snap.DoIt();
            if (!snap.Snapped())
                continue;
            bool fails = false;
            const double sx = snap.SnapX(), sy = snap.SnapY();
            if (sx != vx || sy != vy) {
                // A snap onto one of this line's own ends means that the other line has a vertex
                // at the same place as that end, which is a join and explains the closeness.
                const bool atEnd = (sx == fx && sy == fy) || (sx == lx && sy == ly);
                if (!atEnd) {
                    fails = true;
                } else {
                    // The snap is repeated on line bodies alone to see whether something other
                    // than the join is near. Point snapping must be switched on again afterwards,
                    // as the following vertices use the same tool.
                    snap.SetSnapToLinePoint(false);
                    snap.DoIt();
                    fails = snap.Snapped();
                    snap.SetSnapToLinePoint(true);
                }
            } else if (snap.SnapStatus() == ssSegment) {
                // The vertex lies exactly on a segment of another line that has no vertex there to
                // join with.
                fails = true;
            } else {
                // Meeting another line's vertex exactly is accepted at the two ends of the line;
                // at an inner vertex it fails.
                fails = k != 0 && k != last;
            }
            if (!fails)
                continue;
            m_x = vx;
            m_y = vy;
            SetError(GetErrorNumber());
            AddErrorElement();
            // This leaves only the current line; the next one is still checked.
            if (!m_fullCheck)
                break;
        }
    }
}

// ----------------------------------------------------- TCheck_LIN_NodeAngles

PLUVO_DEFINE_CLASS(TCheck_LIN_NodeAngles, TCheckSpaceEntitySingleValue, "t_LineApproachChecks")

void TCheck_LIN_NodeAngles::declareProperties(PropertyTable<TCheck_LIN_NodeAngles> &t)
{
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("Lines", &Self::Lines, &Self::SetLines).stored(false);
}

void TCheck_LIN_NodeAngles::DoIt()
{
    auto *lines = ElementAs<TEntity>(m_lines.get());
    if (!lines || lines->NoElements()) {
        ShowCheckMessage(GetName() + QStringLiteral("- Input si žádá linie a ty nejsou !!!!"));
        return;
    }
    // 0 counts as unset and is replaced by a small default, which stays in the field.
    if (m_minValue == 0)
        m_minValue = 0.1;
    StartProgress(m_comment, 0, 0);
    SetProgressText(QStringLiteral("Hledání uzlů ..."));
    ProcessPendingMessages();
    {
        // The finder lives only in this block, so its output has to be taken over before the
        // closing brace. Storing it in m_nodes replaces the nodes of an earlier run.
        TFindBreakLineConnections finder;
        finder.SetNoProgress(true);
        finder.SetAllNodes(true);
        finder.SetInput(lines);
        finder.DoIt();
        auto *nodes = ElementAs<TOwnerEntity>(finder.Output());
        if (nodes)
            AddElement(nodes); // kept when the finder goes
        m_nodes.replace(*this, nodes);
    }
    MakeCarrier();
    TOwnerEntity *nodes = m_nodes.get();
    if (!nodes)
        return;
    const std::vector<TElement *> list = nodes->Children();
    SetMaxProgress(int(list.size()) - 1);
    SetProgressText(QStringLiteral("kontrola úhlů ..."));
    ProcessPendingMessages();
    for (int i = 0; i < int(list.size()); ++i) {
        // The list is a copy of the children made before messages were handled, so a node is
        // looked up among the current children before it is used.
        if (!m_nodes || m_nodes->IndexOf(list[size_t(i)]) < 0)
            break;
        auto *node = ElementAs<TNode>(list[size_t(i)]);
        if (!node)
            break;
        StepProgress(i);
        const int count = node->BranchCount();
        if (count < 2)
            continue;
        const TDoubleCoord at{node->NodeX(), node->NodeY()};
        for (int b = 0; b < count; ++b) {
            TNodeBranch *first = node->Branch(b);
            // The index wraps round to close the circle: three branches give the pairs 0-1, 1-2
            // and 2-0, and two give 0-1 and 1-0.
            TNodeBranch *second = node->Branch((b + 1) % count);
            if (!first || !second || !first->Line())
                continue;
            m_value = ComputeVertexAngle({first->X2(), first->Y2()}, at, {second->X2(), second->Y2()});
            // Written as a negation so that an angle that is not a number fails as well.
            if (!(m_value >= m_minValue)) {
                m_x = at.X;
                m_y = at.Y;
                m_state = 1;
                // The error goes to the line of the first branch of the pair, which is why a
                // branch without a line was skipped above.
                Carry(first->Line());
                SetError(GetErrorNumber());
                AddErrorElement();
            }
        }
    }
}

} // namespace pluvo
