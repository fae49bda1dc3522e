#pragma once

// Clipping of page-pixel paths to a clip rectangle: closed rings by the
// four sides in turn (Sutherland-Hodgman), open paths segment by segment,
// so that a clipped line gains no edges along the clip border.

#include "platform/display/e_Page.h"

#include <QPoint>

#include <vector>

namespace pluvo {

using PagePoints = std::vector<QPoint>;

// Which sides of the rectangle some point lies beyond.
struct ClipSides {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    bool any() const { return left || top || right || bottom; }
};
ClipSides SidesBeyond(const PagePoints &points, const TPageRect &clip);

// Clips a closed ring against the rectangle's sides in the order left, top,
// right, bottom, each only when some point lies beyond it. Crossings on the
// bottom side are placed one row below the rectangle, as the fill of the
// canvas leaves out its last row. Answers the clipped ring (closed: its last
// point repeats its first when the ring has more than two points), empty
// when nothing is left.
PagePoints ClipRing(PagePoints ring, const TPageRect &clip);

// Clips an open path: the visible pieces of its segments, consecutive
// pieces joined; every piece has at least two points.
std::vector<PagePoints> ClipOpenPath(const PagePoints &path, const TPageRect &clip);

// Clips one segment to the rectangle (Cohen-Sutherland); false when no part
// is inside.
bool ClipSegment(QPointF &a, QPointF &b, const TPageRect &clip);

// Appends a page point unless it equals the last one.
inline void AppendDistinct(PagePoints &points, QPoint p)
{
    if (points.empty() || points.back() != p)
        points.push_back(p);
}

} // namespace pluvo
