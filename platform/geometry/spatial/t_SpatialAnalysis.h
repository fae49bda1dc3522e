#pragma once

// TSpatialAnalysisTool: whether two geometries are related, that is touch
// within a tolerance, cross, overlap or lie one inside the other; and
// whether a line runs inside an area. Selections, checks and overlay tools
// build on it.
//
// Lines and areas: a line is related to an area when one of its vertices,
// or the midpoint of one of its segments, lies inside the area, when it
// crosses the area's border (the outer ring or the ring of a hole), or when
// it runs along that border (which also sets Inside). Two areas are related
// when their insides meet: a vertex or edge midpoint of one lies inside the
// other, or their borders cross; borders that only touch do not relate
// them. Points relate to nothing.

#include "platform/core/tools/t_Technology.h"
#include "platform/geometry/plane/e_Coordinate.h"

#include <span>
#include <vector>

namespace pluvo {

class TAreaElement;
class TGeometry;
class TPolyElement;

class TSpatialAnalysisTool : public TTechnology {
    PLUVO_CLASS(TSpatialAnalysisTool, TTechnology)
public:
    // Clears Inside and Over, then relates by the kinds of the two
    // geometries; none, or kinds other than points, lines and areas,
    // answer false.
    bool Relate(const TGeometry *g1, const TGeometry *g2);

    bool Relate_Point_Point(const TGeometry *, const TGeometry *) { return false; }
    bool Relate_Point_Line(const TGeometry *, const TGeometry *) { return false; }
    bool Relate_Point_Area(const TGeometry *, const TGeometry *) { return false; }
    // Within Tolerance of each other (vertex to vertex, vertex to segment),
    // or crossing. With NotEnds an end vertex of one line and an end vertex
    // of the other do not count as a pair, though an end on the other
    // line's segment still does.
    bool Relate_Line_Line(const TPolyElement *line1, const TPolyElement *line2);
    // Clears Inside and Over itself. A multi-area answers by its parts.
    bool Relate_Line_Area(const TPolyElement *line, const TAreaElement *area);
    // Multi-areas answer by their parts. Leaves Inside and Over as they are.
    bool Relate_Area_Area(const TAreaElement *area1, const TAreaElement *area2);
    // The segment-by-segment test of two vertex lists, each closed by its
    // last-to-first segment when asked: a proper crossing answers true; a
    // stretch one runs along the other sets Inside and answers true with
    // stopAtOverlap, and counts for nothing without it.
    bool Relate_2PolyElements(const TPolyElement *p1, const TPolyElement *p2, bool closeP1, bool closeP2,
                              bool stopAtOverlap);

    // Published values.
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    bool NotEnds() const { return m_notEnds; }
    void SetNotEnds(bool v) { m_notEnds = v; }
    bool Inside() const { return m_inside; }
    void SetInside(bool v) { m_inside = v; }
    // Cleared by every relation and never set; kept for callers.
    bool Over() const { return m_over; }
    void SetOver(bool v) { m_over = v; }

private:
    using Points = std::vector<TDoubleCoord>;
    bool relatePoints(std::span<const TDoubleCoord> p1, std::span<const TDoubleCoord> p2, bool closeP1,
                      bool closeP2, bool stopAtOverlap);
    bool lineToOneArea(const Points &line, const TAreaElement *area);
    bool areaToArea(const TAreaElement *p, const TAreaElement *r);

    double m_tolerance = 0.0;
    bool m_notEnds = false;
    bool m_inside = false;
    bool m_over = false;
};

} // namespace pluvo
