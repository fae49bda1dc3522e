/*
 * Snaps a point to lines held in quadtrees. A run clears the old result, gathers candidate lines
 * around the point, tests their vertices and, if none is taken, their segments. Both passes share
 * one candidate loop and record each improvement through the same method, so the last one recorded
 * is the best. The best distance and angle so far are members that only DoIt sets back, so a step
 * called on its own carries on from the values it finds there.
 */
#include "platform/geometry/spatial/t_SnapTool.h"

#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <cmath>

namespace pluvo {

namespace {

// The vertices of a line as its vertex walk gives them (the parts of a
// multi-line one after another).
void verticesOf(const TPolyElement &line, std::vector<TDoubleCoord> &out)
{
    // The passes reuse one buffer for all candidates, so the vertices of the line before must go
    // first.
    out.clear();
    line.WalkVertices([&](double x, double y) {
        out.push_back({x, y});
        return true;
    });
}

} // namespace

// ------------------------------------------------------------------ TSnapTool

PLUVO_DEFINE_CLASS(TSnapTool, TTool, "t_SnapTool")

void TSnapTool::declareProperties(PropertyTable<TSnapTool> &t)
{
    t.add("X", &TSnapTool::X, &TSnapTool::SetX);
    t.add("Y", &TSnapTool::Y, &TSnapTool::SetY);
    t.add("SnapDistance", &TSnapTool::SnapDistance, &TSnapTool::SetSnapDistance);
    t.add("Snapped", &TSnapTool::Snapped, &TSnapTool::SetSnapped);
    t.add("SnapX", &TSnapTool::SnapX, &TSnapTool::SetSnapX);
    t.add("SnapY", &TSnapTool::SnapY, &TSnapTool::SetSnapY);
    t.add("SnapStatus", &TSnapTool::SnapStatus, &TSnapTool::SetSnapStatus);
}

// --------------------------------------------------------- TPointLineSnapTool

PLUVO_DEFINE_CLASS(TPointLineSnapTool, TSnapTool, "t_SnapTool")

void TPointLineSnapTool::declareProperties(PropertyTable<TPointLineSnapTool> &t)
{
    t.add("FrameQT", &TPointLineSnapTool::FrameQT, &TPointLineSnapTool::SetFrameQT);
    t.add("SnapQT", &TPointLineSnapTool::SnapQT, &TPointLineSnapTool::SetSnapQT);
    t.add("TabuElement", &TPointLineSnapTool::TabuElement, &TPointLineSnapTool::SetTabuElement);
    t.readOnly("SnapLines", &TPointLineSnapTool::SnapLinesProp);
    t.add("SnapToLine", &TPointLineSnapTool::SnapToLine, &TPointLineSnapTool::SetSnapToLine);
    t.add("SnapToLinePoint", &TPointLineSnapTool::SnapToLinePoint, &TPointLineSnapTool::SetSnapToLinePoint);
    t.add("SnapToLineBody", &TPointLineSnapTool::SnapToLineBody, &TPointLineSnapTool::SetSnapToLineBody);
    t.add("SnapToPoint", &TPointLineSnapTool::SnapToPoint, &TPointLineSnapTool::SetSnapToPoint);
    t.add("SnapInAngle", &TPointLineSnapTool::SnapInAngle, &TPointLineSnapTool::SetSnapInAngle);
    t.add("Angle", &TPointLineSnapTool::Angle, &TPointLineSnapTool::SetAngle);
    t.add("AngleTolerance", &TPointLineSnapTool::AngleTolerance, &TPointLineSnapTool::SetAngleTolerance);
    t.add("Xa", &TPointLineSnapTool::Xa, &TPointLineSnapTool::SetXa);
    t.add("Ya", &TPointLineSnapTool::Ya, &TPointLineSnapTool::SetYa);
    t.add("SnapIndex", &TPointLineSnapTool::SnapIndex, &TPointLineSnapTool::SetSnapIndex);
    t.add("NotEnds", &TPointLineSnapTool::NotEnds, &TPointLineSnapTool::SetNotEnds);
    t.add("WasEnd", &TPointLineSnapTool::WasEnd, &TPointLineSnapTool::SetWasEnd);
}

TPointLineSnapTool::TPointLineSnapTool() = default;
TPointLineSnapTool::~TPointLineSnapTool() = default;

TQTreeWalker *TPointLineSnapTool::QTWalker()
{
    if (!m_walker)
        m_walker = std::make_unique<TQTreeWalker>();
    return m_walker.get();
}

TQuickEntity *TPointLineSnapTool::SnapLines()
{
    // Listed anew from the candidates at every read, so that it never lists
    // a line that has been freed since the run.
    TQuickEntity *list = m_snapLines.getOrCreate(*this);
    // The same list object is refilled at each read, so a pointer taken earlier shows the new
    // content.
    list->Clear();
    for (const WeakRef<TPolyLineElement> &ref : m_candidates)
        if (TPolyLineElement *line = ref.get())
            list->AddElement(line);
    return list;
}

void TPointLineSnapTool::DoIt()
{
    // SnapX and SnapY are not reset: after a run without a snap they still hold older values, so
    // read them only when Snapped is true.
    m_snapped = false;
    m_snapStatus = ssNone;
    m_wasEnd = false;
    m_snapIndex = -1;
    SetOutput(nullptr);
    // FrameQT is required; a SnapQT alone starts no search.
    if (!FrameQT())
        return;
    // Twice the limit lies above any distance the passes accept, so the first hit passes the
    // strict comparison even at the limit itself. With SnapDistance 10 the start is 20, and a hit
    // at exactly 10 is taken.
    m_lastDistance = 2 * m_snapDistance;
    m_lastAngle = 2 * m_angleTolerance;
    if (!m_snapToLine)
        return;
    if (m_snapInAngle)
        PrepareSnapInAngle();
    FindLinesInFrame();
    // A vertex within reach wins over a nearer segment: with SnapDistance 10, a vertex 9 away is
    // taken although a segment passes 1 away.
    if (m_snapToLinePoint) {
        TrySnapToLinePoint();
        if (m_snapped) {
            m_snapStatus = ssVertex;
            return;
        }
    }
    if (m_snapToLineBody) {
        TrySnapToLineBody();
        if (m_snapped)
            m_snapStatus = ssSegment;
    }
}

void TPointLineSnapTool::PrepareSnapInAngle()
{
    // The aim lies beyond the snap distance, so the segment to it covers every acceptable
    // crossing. With SnapDistance 10 it is 15 long; a crossing 12 away is found but then refused
    // by the distance test.
    const TDoubleCoord aim = OffsetPointPolar({m_x, m_y}, m_angle, 1.5 * m_snapDistance);
    m_xa = aim.X;
    m_ya = aim.Y;
}

void TPointLineSnapTool::collectFrom(TRectEntityQTree *tree)
{
    if (!tree)
        return;
    const double d = m_snapDistance;
    // Both trees are searched with the one walker, so the loop over the first has to end before
    // the second begins.
    TQTreeWalker *walker = QTWalker();
    // The square is widened by one unit on every side.
    for (TElement *e = walker->GetFirstElementForRectangle(tree, m_x - d, m_y - d, m_x + d, m_y + d, 1); e;
         e = walker->GetNextElement()) {
        // An element counts if it is a line itself or an object whose geometry is one. The line is
        // stored, not the object, so Output and the TabuElement comparison refer to the line.
        if (auto *line = dynamic_cast<TPolyLineElement *>(e))
            m_candidates.emplace_back(line);
        else if (auto *object = dynamic_cast<TGeometryElement *>(e))
            if (auto *line = dynamic_cast<TPolyLineElement *>(object->Geometry()))
                m_candidates.emplace_back(line);
    }
}

void TPointLineSnapTool::FindLinesInFrame()
{
    m_candidates.clear();
    collectFrom(FrameQT());
    collectFrom(SnapQT());
}

template <typename Visit> void TPointLineSnapTool::forEachCandidate(Visit &&visit)
{
    const TElement *tabu = TabuElement();
    for (size_t i = 0; i < m_candidates.size(); ++i) {
        // Candidates are weak references; a line freed since the search reads as null and is
        // skipped.
        TPolyLineElement *line = m_candidates[i].get();
        if (line && line != tabu)
            visit(line);
    }
}

void TPointLineSnapTool::accept(TPolyLineElement *line, double x, double y, int index)
{
    m_snapped = true;
    SetOutput(line);
    m_snapX = x;
    m_snapY = y;
    m_snapIndex = index;
}

void TPointLineSnapTool::TrySnapToLinePoint()
{
    m_snapped = false;
    const double d = m_snapDistance;
    const TDoubleCoord here{m_x, m_y};
    const TDoubleCoord aim{m_xa, m_ya};
    std::vector<TDoubleCoord> points;
    forEachCandidate([&](TPolyLineElement *line) {
        verticesOf(*line, points);
        const int n = int(points.size());
        // Without vertices last is -1 and the loop below does not run.
        int first = 0, last = n - 1;
        if (m_notEnds) {
            if (n < 3)
                return;
            first = 1;
            last = n - 2;
        }
        // Every test is strict against the best so far: among equal
        // candidates the first met wins.
        for (int i = first; i <= last; ++i) {
            const TDoubleCoord &v = points[size_t(i)];
            // A cheap box test before the distance. The box is wider than the circle: with a limit
            // of 10, an offset of (8, 8) passes here but is refused below at about 11.3.
            if (std::abs(v.X - m_x) > d || std::abs(v.Y - m_y) > d)
                continue;
            const double dist = GetPointDistance(m_x, m_y, v.X, v.Y);
            if (dist > d)
                continue;
            if (m_snapInAngle) {
                // Angle mode ranks by deviation alone. With a tolerance of 0.1, a vertex 9 away
                // and 0.01 off beats one 2 away and 0.05 off. The best distance is left untouched
                // here.
                const double deviation = ComputeVertexAngle(aim, here, v);
                if (deviation > m_angleTolerance || deviation >= m_lastAngle)
                    continue;
                m_lastAngle = deviation;
            } else {
                if (dist >= m_lastDistance)
                    continue;
                m_lastDistance = dist;
            }
            accept(line, v.X, v.Y, i);
            // Written at each acceptance, so it describes the final winner and not an earlier,
            // worse vertex.
            m_wasEnd = !m_notEnds && (i == first || i == last);
        }
    });
}

void TPointLineSnapTool::TrySnapToLineBody()
{
    m_snapped = false;
    const double d = m_snapDistance;
    std::vector<TDoubleCoord> points;
    forEachCandidate([&](TPolyLineElement *line) {
        verticesOf(*line, points);
        // Adding to i avoids subtracting from an unsigned size, which would wrap around for an
        // empty line.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const TDoubleCoord &a = points[i];
            const TDoubleCoord &b = points[i + 1];
            double dist = 0, x = 0, y = 0;
            if (m_snapInAngle) {
                // Only forward along the direction: where the aim segment
                // meets the segment.
                if (!SegmentBoxesOverlap(a.X, a.Y, b.X, b.Y, m_x, m_y, m_xa, m_ya, 0))
                    continue;
                // Needs the aim point, which DoIt sets through PrepareSnapInAngle before this
                // pass.
                const LineIntersection cross = IntersectLines(m_x, m_y, m_xa, m_ya, a.X, a.Y, b.X, b.Y);
                if (cross.Parallel || !cross.OnBoth())
                    continue;
                x = cross.X;
                y = cross.Y;
                dist = GetPointDistance(m_x, m_y, x, y);
            } else {
                if (!SegmentBoxesOverlap(a.X, a.Y, b.X, b.Y, m_x - d, m_y - d, m_x + d, m_y + d, 0))
                    continue;
                const SegmentProjection foot = ProjectPointOnSegment(a.X, a.Y, b.X, b.Y, m_x, m_y);
                // A foot beyond the ends of the segment is no hit; the ends themselves are the
                // concern of the vertex pass.
                if (!foot.OnSegment)
                    continue;
                x = foot.Foot.X;
                y = foot.Foot.Y;
                dist = foot.Distance;
            }
            // Unlike the vertex pass, both modes rank by distance, so in angle mode the first line
            // met along the direction wins. A candidate listed twice changes nothing, since an
            // equal distance is refused.
            if (dist > d || dist >= m_lastDistance)
                continue;
            m_lastDistance = dist;
            accept(line, x, y, int(i));
        }
    });
}

} // namespace pluvo
