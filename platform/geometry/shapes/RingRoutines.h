#pragma once

// Ring routines: point in ring and the crossings of horizontal rays with a
// ring. A ring is a closed list of vertices; the closing edge from the last
// vertex back to the first is implicit.
//
// The routines work on any vertex source through a walk: a callable that
// takes a visitor `bool(double x, double y)` and calls it for every vertex
// in order until the visitor answers false. The element forms (a ring
// entity, a polyline) and the plain point lists all go through the same
// code.

#include "platform/geometry/plane/PlaneGeometry.h"

#include <span>
#include <vector>

namespace pluvo {

class TEntity;
class TPolyElement;

// The two crossings of a ray nearest to its start.
struct RayCrossings {
    int Count = 0;
    double Nearest1 = kRayLength;
    double Nearest2 = kRayLength;
};

// The crossings of the horizontal line through a point, split at it.
struct HorizontalCrossings {
    int Count = 0;
    double Left = kRayLength;  // the nearest crossing left of the point
    double Right = kRayLength; // the nearest crossing right of it
};

namespace ring_detail {

// The walk along the ray from P towards +X, counting the edges it crosses.
// Vertices lying exactly on the ray's line are handled so that a ring that
// touches the line and turns back is not counted, one that passes through
// it is counted once, and a start vertex on the line is settled at the end
// from the sides the ring leaves it to and comes back from.
//
// InRing: the point-in-ring rules (a point on an edge is reported, a
// skipped edge ends a stretch along the line). Otherwise the crossing
// rules, which keep the stretch.
template <bool InRing> class RayWalker {
public:
    RayWalker(double px, double py) : m_px(px), m_py(py) {}

    void start(double ax, double ay)
    {
        m_startOnLine = ay == m_py && ax >= m_px;
        m_onLine = m_startOnLine;
        m_startX = ax;
    }

    // One edge A-B. False when P lies on it (point-in-ring only). A counted
    // crossing is handed to `record` with its X.
    template <typename Record> bool edge(double ax, double ay, double bx, double by, Record &&record)
    {
        if constexpr (InRing) {
            if (IsPointOnSegment(m_px, m_py, ax, ay, bx, by))
                return false;
        }
        bool crossing = false;
        double crossX = 0.0;
        if ((ax < m_px && bx < m_px) || (ay > m_py && by > m_py) || (ay < m_py && by < m_py)) {
            if constexpr (InRing)
                m_onLine = false;
        } else {
            const LineIntersection hit = IntersectLines(m_px, m_py, kRayLength, m_py, ax, ay, bx, by);
            crossing = hit.OnBoth();
            crossX = hit.X;
            if (by == m_py) {
                crossing = false;
                if (!m_onLine) {
                    m_cameFromAbove = ay > m_py;
                    m_onLine = true;
                }
            } else if (m_onLine) {
                // The edge leaves the line.
                m_onLine = false;
                if (m_startOnLine && !m_startLeft) {
                    m_startLeft = true;
                    m_yAfterStart = by;
                    crossing = false;
                }
                // Back to the side it came from: a touch, not a crossing.
                if ((m_cameFromAbove && by > m_py) || (!m_cameFromAbove && by < m_py))
                    crossing = false;
            }
        }
        if (crossing) {
            ++m_count;
            record(crossX);
        }
        if (m_startOnLine && by != m_py)
            m_yBeforeStart = by;
        return true;
    }

    // After the last edge: a start vertex on the line counts when the ring
    // leaves it to one side and comes back from the other.
    template <typename Record> void finish(Record &&record)
    {
        if (m_startOnLine && ((m_yAfterStart < m_py && m_py < m_yBeforeStart) ||
                              (m_yBeforeStart < m_py && m_py < m_yAfterStart))) {
            ++m_count;
            record(m_startX);
        }
    }

    int count() const { return m_count; }

private:
    double m_px;
    double m_py;
    bool m_startOnLine = false;
    bool m_onLine = false;
    bool m_cameFromAbove = true;
    bool m_startLeft = false;
    double m_yAfterStart = 0.0;
    double m_yBeforeStart = 0.0;
    double m_startX = 0.0;
    int m_count = 0;
};

// Runs the ray walk over every edge of the walked ring, the closing edge
// last. Answers the number of vertices, or -1 when the walk stopped on an
// edge through P.
template <bool InRing, typename Walk, typename Record>
int walkRay(const Walk &walk, RayWalker<InRing> &ray, Record &&record)
{
    int n = 0;
    bool stopped = false;
    double x0 = 0, y0 = 0, xp = 0, yp = 0;
    walk([&](double x, double y) {
        if (n == 0) {
            x0 = x;
            y0 = y;
            ray.start(x, y);
        } else if (!ray.edge(xp, yp, x, y, record)) {
            stopped = true;
            return false;
        }
        xp = x;
        yp = y;
        ++n;
        return true;
    });
    if (stopped)
        return -1;
    if (n > 0 && !ray.edge(xp, yp, x0, y0, record))
        return -1;
    ray.finish(record);
    return n;
}

// Keeps the two values nearest to x; on a tie the older one stays.
inline void keepNearest(double x, double value, double &nearest1, double &nearest2)
{
    if (std::abs(x - value) < std::abs(x - nearest1)) {
        nearest2 = nearest1;
        nearest1 = value;
    } else if (std::abs(x - value) < std::abs(x - nearest2)) {
        nearest2 = value;
    }
}

} // namespace ring_detail

// True when P lies strictly inside the ring: a point on the boundary is
// not inside, nor is anything with a ring of fewer than 3 vertices.
template <typename Walk> bool IsPointInRingWalk(const Walk &walk, double px, double py)
{
    ring_detail::RayWalker<true> ray(px, py);
    const int n = ring_detail::walkRay(walk, ray, [](double) {});
    return n >= 3 && ray.count() % 2 == 1;
}

// The crossings of the ray from (x, y) towards +X, with the X of the two
// nearest to x.
template <typename Walk> RayCrossings GetRayCrossingsWalk(const Walk &walk, double x, double y)
{
    RayCrossings out;
    ring_detail::RayWalker<false> ray(x, y);
    const int n = ring_detail::walkRay(
        walk, ray, [&](double cx) { ring_detail::keepNearest(x, cx, out.Nearest1, out.Nearest2); });
    if (n < 3)
        return {};
    out.Count = ray.count();
    return out;
}

// Every edge that reaches the horizontal line through (x, y) (an end on
// the line counts) and meets it to the right or else to the left of x;
// a vertex on the line is counted for both of its edges.
template <typename Walk> HorizontalCrossings GetHorizontalCrossingsWalk(const Walk &walk, double x, double y)
{
    HorizontalCrossings out;
    int n = 0;
    double x0 = 0, y0 = 0, xp = 0, yp = 0;
    auto edge = [&](double ax, double ay, double bx, double by) {
        if ((ay > y && by > y) || (ay < y && by < y))
            return;
        const LineIntersection right = IntersectLines(x, y, kRayLength, y, ax, ay, bx, by);
        if (right.OnBoth()) {
            ++out.Count;
            if (std::abs(right.X - x) < std::abs(out.Right - x))
                out.Right = right.X;
            return;
        }
        const LineIntersection left = IntersectLines(x, y, -kRayLength, y, ax, ay, bx, by);
        if (left.OnBoth()) {
            ++out.Count;
            if (std::abs(left.X - x) < std::abs(out.Left - x))
                out.Left = left.X;
        }
    };
    walk([&](double vx, double vy) {
        if (n == 0) {
            x0 = vx;
            y0 = vy;
        } else {
            edge(xp, yp, vx, vy);
        }
        xp = vx;
        yp = vy;
        ++n;
        return true;
    });
    if (n < 3)
        return {};
    edge(xp, yp, x0, y0);
    return out;
}

// True when the path of the walked vertices passes near P: some vertex
// lies within the tolerance of P (bounds included), or some edge has the
// foot of the perpendicular from P on it at a distance below the
// tolerance. A closed path (a ring) has its closing edge as well.
template <typename Walk>
bool IsPathNearWalk(const Walk &walk, double px, double py, double tolerance, bool closed)
{
    auto edgeNear = [&](double ax, double ay, double bx, double by) {
        const SegmentProjection p = ProjectPointOnSegment(ax, ay, bx, by, px, py);
        return p.OnSegment && p.Distance < tolerance;
    };
    bool near = false;
    int n = 0;
    double x0 = 0, y0 = 0, xp = 0, yp = 0;
    walk([&](double x, double y) {
        near = IsNearPoint(x, y, px, py, tolerance) || (n > 0 && edgeNear(xp, yp, x, y));
        if (n == 0) {
            x0 = x;
            y0 = y;
        }
        xp = x;
        yp = y;
        ++n;
        return !near;
    });
    if (!near && closed && n > 1)
        near = edgeNear(xp, yp, x0, y0);
    return near;
}

// A walk over plain points.
inline auto PointsWalk(std::span<const TDoubleCoord> points)
{
    return [points](auto &&visit) {
        for (const TDoubleCoord &p : points)
            if (!visit(p.X, p.Y))
                return;
    };
}

inline bool IsPointInRing(std::span<const TDoubleCoord> ring, double px, double py)
{
    return IsPointInRingWalk(PointsWalk(ring), px, py);
}

// The ring forms of the element model: an entity whose coordinate children
// are the vertices (a polyline or area reads them through its own vertex
// list), and the point as a coordinate element.
bool IsPointInRing(const TEntity *ring, const TCoordinate *p);
RayCrossings GetRayCrossings(const TEntity *ring, double x, double y);
HorizontalCrossings GetHorizontalCrossings(const TEntity *ring, double x, double y);
// The x of every crossing of the horizontal line at y with the ring's
// edges, the closing edge included, appended to xs. An edge counts from its
// lower end up to, but without, its upper end, so that a vertex on the line
// counts once.
void AppendLineCrossings(const TPolyElement &ring, double y, std::vector<double> &xs);

} // namespace pluvo
