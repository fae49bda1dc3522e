#include "platform/geometry/spatial/t_SpatialAnalysis.h"

#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <cmath>
#include <memory>

namespace pluvo {

namespace {

std::vector<TDoubleCoord> pointsOf(const TPolyElement &poly)
{
    std::vector<TDoubleCoord> out;
    out.reserve(size_t(std::max(0, poly.GetCoordsCount())));
    poly.WalkVertices([&](double x, double y) {
        out.push_back({x, y});
        return true;
    });
    return out;
}

bool boxesMeet(const TRectEntity &a, const TRectEntity &b, double margin = 0.0)
{
    return a.IsOverRegion(b.MinX() - margin, b.MinY() - margin, b.MaxX() + margin, b.MaxY() + margin);
}

// An area as the relations read it: a plain ring with holes. An area
// bordered by lines is converted to a plain copy first, kept while the
// relation runs.
class PlainArea {
public:
    explicit PlainArea(const TAreaElement *area)
    {
        if (auto *bordered = dynamic_cast<const TPolyLineAreaElement *>(area)) {
            m_copy.reset(bordered->CreateAreaElement());
            area = m_copy.get();
        }
        m_area = area;
        m_outer = pointsOf(*area);
        area->ForEachHole([&](const TAreaElement *hole) { m_holes.push_back(pointsOf(*hole)); });
    }

    const TAreaElement &area() const { return *m_area; }
    const std::vector<TDoubleCoord> &outer() const { return m_outer; }
    const std::vector<std::vector<TDoubleCoord>> &holes() const { return m_holes; }
    // Strictly inside: not on a ring, not in a hole.
    bool contains(double x, double y) const { return m_area->XYIsInside(x, y); }
    bool contains(const TDoubleCoord &p) const { return contains(p.X, p.Y); }
    // A vertex, or the midpoint of an edge from the second vertex on, of
    // the points lies inside.
    bool holdsVertexOrMidpoint(const std::vector<TDoubleCoord> &points) const
    {
        for (size_t k = 0; k < points.size(); ++k) {
            if (contains(points[k]))
                return true;
            if (k > 0 && contains((points[k - 1].X + points[k].X) / 2, (points[k - 1].Y + points[k].Y) / 2))
                return true;
        }
        return false;
    }

private:
    std::unique_ptr<TAreaElement> m_copy;
    const TAreaElement *m_area = nullptr;
    std::vector<TDoubleCoord> m_outer;
    std::vector<std::vector<TDoubleCoord>> m_holes;
};

// The parts a relation takes one by one: those of a multi-area, else the
// area itself.
template <typename Visit> bool anyPart(const TAreaElement *area, Visit &&visit)
{
    if (auto *multi = dynamic_cast<const TMultiAreaElement *>(area)) {
        for (TElement *child : multi->Children())
            if (auto *part = dynamic_cast<const TAreaElement *>(child))
                if (visit(part))
                    return true;
        return false;
    }
    return visit(area);
}

} // namespace

PLUVO_DEFINE_CLASS(TSpatialAnalysisTool, TTechnology, "t_SpatialAnalysis")

void TSpatialAnalysisTool::declareProperties(PropertyTable<TSpatialAnalysisTool> &t)
{
    t.add("Tolerance", &TSpatialAnalysisTool::Tolerance, &TSpatialAnalysisTool::SetTolerance);
    t.add("NotEnds", &TSpatialAnalysisTool::NotEnds, &TSpatialAnalysisTool::SetNotEnds);
    t.add("Inside", &TSpatialAnalysisTool::Inside, &TSpatialAnalysisTool::SetInside);
    t.add("Over", &TSpatialAnalysisTool::Over, &TSpatialAnalysisTool::SetOver);
}

bool TSpatialAnalysisTool::Relate(const TGeometry *g1, const TGeometry *g2)
{
    m_inside = false;
    m_over = false;
    if (!g1 || !g2)
        return false;
    auto kind = [](const TGeometry *g) {
        if (g->Is<TPointElement>())
            return 1;
        if (g->Is<TPolyLineElement>())
            return 2;
        if (g->Is<TAreaElement>())
            return 3;
        return 0;
    };
    const int k1 = kind(g1), k2 = kind(g2);
    if (k1 == 2 && k2 == 2)
        return Relate_Line_Line(static_cast<const TPolyElement *>(g1), static_cast<const TPolyElement *>(g2));
    if (k1 == 2 && k2 == 3)
        return Relate_Line_Area(static_cast<const TPolyElement *>(g1), static_cast<const TAreaElement *>(g2));
    if (k1 == 3 && k2 == 2)
        return Relate_Line_Area(static_cast<const TPolyElement *>(g2), static_cast<const TAreaElement *>(g1));
    if (k1 == 3 && k2 == 3)
        return Relate_Area_Area(static_cast<const TAreaElement *>(g1), static_cast<const TAreaElement *>(g2));
    return false;
}

// ------------------------------------------------------------ line and line

bool TSpatialAnalysisTool::Relate_Line_Line(const TPolyElement *line1, const TPolyElement *line2)
{
    if (!line1 || !line2)
        return false;
    const double tol = m_tolerance;
    // Every test below needs the lines within the tolerance of each other
    // (the on-segment test allows 1e-4 more).
    if (!boxesMeet(*line1, *line2, std::abs(tol) + 1))
        return false;
    const Points a = pointsOf(*line1), b = pointsOf(*line2);
    const size_t n1 = a.size(), n2 = b.size();
    auto isEnd = [](size_t i, size_t n) { return i == 0 || i + 1 == n; };

    for (size_t i = 0; i < n1; ++i)
        for (size_t j = 0; j < n2; ++j) {
            if (m_notEnds && isEnd(i, n1) && isEnd(j, n2))
                continue;
            if (IsNearPoint(a[i].X, a[i].Y, b[j].X, b[j].Y, tol))
                return true;
        }

    // A vertex whose perpendicular foot falls on a segment of the other
    // line within the tolerance.
    auto nearSegment = [&](const TDoubleCoord &p, const TDoubleCoord &s1, const TDoubleCoord &s2) {
        if (!SegmentBoxesOverlap(s1.X, s1.Y, s2.X, s2.Y, p.X - 1, p.Y - 1, p.X + 1, p.Y + 1, tol))
            return false;
        const SegmentProjection foot = ProjectPointOnSegment(s1.X, s1.Y, s2.X, s2.Y, p.X, p.Y);
        return foot.OnSegment && foot.Distance <= tol;
    };
    for (size_t i = 0; i < n1; ++i)
        for (size_t j = 0; j < n2; ++j) {
            const bool segment2 = j + 1 < n2, segment1 = i + 1 < n1;
            if (segment2 && nearSegment(a[i], b[j], b[j + 1]))
                return true;
            if (segment1 && nearSegment(b[j], a[i], a[i + 1]))
                return true;
            if (segment1 && segment2 &&
                SegmentsIntersect(a[i].X, a[i].Y, a[i + 1].X, a[i + 1].Y, b[j].X, b[j].Y, b[j + 1].X,
                                  b[j + 1].Y))
                return true;
        }
    return false;
}

// ------------------------------------------------------ segments of two rings

bool TSpatialAnalysisTool::Relate_2PolyElements(const TPolyElement *p1, const TPolyElement *p2, bool closeP1,
                                                bool closeP2, bool stopAtOverlap)
{
    if (!p1 || !p2)
        return false;
    return relatePoints(pointsOf(*p1), pointsOf(*p2), closeP1, closeP2, stopAtOverlap);
}

bool TSpatialAnalysisTool::relatePoints(std::span<const TDoubleCoord> p1, std::span<const TDoubleCoord> p2,
                                        bool closeP1, bool closeP2, bool stopAtOverlap)
{
    const size_t n1 = p1.size(), n2 = p2.size();
    if (n1 < 2 || n2 < 2)
        return false;
    // One pair of segments: -1 nothing, 1 related.
    auto pair = [&](const TDoubleCoord &a1, const TDoubleCoord &a2, const TDoubleCoord &b1,
                    const TDoubleCoord &b2) {
        if ((a1.X == a2.X && a1.Y == a2.Y) || (b1.X == b2.X && b1.Y == b2.Y))
            return false;
        const bool o = IsPointOnSegment(a1.X, a1.Y, b1.X, b1.Y, b2.X, b2.Y);
        const bool t = IsPointOnSegment(a2.X, a2.Y, b1.X, b1.Y, b2.X, b2.Y);
        const bool u = IsPointOnSegment(b1.X, b1.Y, a1.X, a1.Y, a2.X, a2.Y);
        const bool f = IsPointOnSegment(b2.X, b2.Y, a1.X, a1.Y, a2.X, a2.Y);
        auto same = [](const TDoubleCoord &p, const TDoubleCoord &q) { return p.X == q.X && p.Y == q.Y; };
        const bool shareEnd = same(a1, b1) || same(a1, b2) || same(a2, b1) || same(a2, b2);
        if ((o && t) || (u && f) || ((o || t) && (u || f) && !shareEnd)) {
            // The segments run along each other for a stretch.
            if (stopAtOverlap) {
                m_inside = true;
                return true;
            }
            return false;
        }
        return !(o || t || u || f) && SegmentsIntersect(a1.X, a1.Y, a2.X, a2.Y, b1.X, b1.Y, b2.X, b2.Y);
    };
    for (size_t i = 0; i + 1 < n1; ++i)
        for (size_t j = 0; j + 1 < n2; ++j)
            if (pair(p1[i], p1[i + 1], p2[j], p2[j + 1]))
                return true;
    if (closeP1) {
        const TDoubleCoord &a1 = p1[n1 - 1], &a2 = p1[0];
        for (size_t j = 0; j + 1 < n2; ++j)
            if (pair(a1, a2, p2[j], p2[j + 1]))
                return true;
        if (closeP2 && pair(a1, a2, p2[n2 - 1], p2[0]))
            return true;
    }
    if (closeP2) {
        const TDoubleCoord &b1 = p2[n2 - 1], &b2 = p2[0];
        for (size_t i = 0; i + 1 < n1; ++i)
            if (pair(p1[i], p1[i + 1], b1, b2))
                return true;
    }
    return false;
}

// ------------------------------------------------------------ line and area

bool TSpatialAnalysisTool::Relate_Line_Area(const TPolyElement *line, const TAreaElement *area)
{
    m_inside = false;
    m_over = false;
    if (!line || !area || !boxesMeet(*line, *area))
        return false;
    const Points points = pointsOf(*line);
    return anyPart(area, [&](const TAreaElement *part) { return lineToOneArea(points, part); });
}

bool TSpatialAnalysisTool::lineToOneArea(const Points &line, const TAreaElement *area)
{
    const PlainArea plain(area);
    if (plain.holdsVertexOrMidpoint(line)) {
        m_inside = true;
        return true;
    }
    // Crossing the border, or running along it; the rings of the holes are
    // the area's border as much as the outer ring.
    if (relatePoints(line, plain.outer(), false, true, true))
        return true;
    for (const Points &hole : plain.holes())
        if (relatePoints(line, hole, false, true, true))
            return true;
    return false;
}

// ------------------------------------------------------------ area and area

bool TSpatialAnalysisTool::Relate_Area_Area(const TAreaElement *area1, const TAreaElement *area2)
{
    if (!area1 || !area2)
        return false;
    return anyPart(area1, [&](const TAreaElement *p) {
        return anyPart(area2, [&](const TAreaElement *r) { return areaToArea(p, r); });
    });
}

bool TSpatialAnalysisTool::areaToArea(const TAreaElement *p, const TAreaElement *r)
{
    if (!boxesMeet(*p, *r))
        return false;
    const PlainArea a(p), b(r);
    // One inside the other: the label point of one in the other. A label
    // point counts only where it lies in its own area: a point outside it
    // (the corner of the box, say) would relate areas that never meet.
    auto labelIn = [](const PlainArea &labelled, const PlainArea &other) {
        const double x = labelled.area().GetX(), y = labelled.area().GetY();
        return other.contains(x, y) && labelled.contains(x, y);
    };
    if (labelIn(b, a) || labelIn(a, b))
        return true;
    if (b.holdsVertexOrMidpoint(a.outer()) || a.holdsVertexOrMidpoint(b.outer()))
        return true;
    // Proper crossings of the borders; touching borders do not count.
    if (relatePoints(a.outer(), b.outer(), true, true, false))
        return true;
    for (const Points &hole : b.holes())
        if (relatePoints(a.outer(), hole, true, true, false))
            return true;
    for (const Points &hole : a.holes())
        if (relatePoints(hole, b.outer(), true, true, false))
            return true;
    return false;
}

} // namespace pluvo
