#include "platform/geometry/overlay/PieceInsidePoint.h"

#include "platform/geometry/e_AreaElement.h"

#include <algorithm>
#include <vector>

namespace pluvo {

namespace {

// The x of every crossing of the horizontal line at y with the ring's
// edges, the closing edge included. An edge counts from its lower end up
// to, but without, its upper end, so that a vertex on the line counts once.
void addCrossings(const TPolyElement &ring, double y, std::vector<double> &xs)
{
    bool first = true;
    double fx = 0, fy = 0, px = 0, py = 0;
    const auto edge = [&](double x1, double y1, double x2, double y2) {
        if ((y1 <= y) != (y2 <= y))
            xs.push_back(x1 + (y - y1) * (x2 - x1) / (y2 - y1));
    };
    ring.WalkVertices([&](double x, double vy) {
        if (first) {
            fx = x;
            fy = vy;
            first = false;
        } else {
            edge(px, py, x, vy);
        }
        px = x;
        py = vy;
        return true;
    });
    if (!first)
        edge(px, py, fx, fy);
}

} // namespace

bool PieceInsidePoint(const TAreaElement &area, double &x, double &y)
{
    x = area.AbsRefX();
    y = area.AbsRefY();
    if (area.IsValid() && area.XYIsInside(x, y))
        return true;
    if (!area.IsValid())
        return false;
    const double minY = area.MinY();
    const double height = area.MaxY() - minY;
    if (height <= 0)
        return false;
    // Lines at fractions of the height that no round coordinate meets.
    for (const double f : {0.5123, 0.3137, 0.7071, 0.1414, 0.8660, 0.0618, 0.9382}) {
        const double lineY = minY + f * height;
        std::vector<double> xs;
        addCrossings(area, lineY, xs);
        area.ForEachHole([&](TAreaElement *hole) { addCrossings(*hole, lineY, xs); });
        std::sort(xs.begin(), xs.end());
        double best = 0;
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            if (xs[i + 1] - xs[i] > best) {
                best = xs[i + 1] - xs[i];
                x = (xs[i] + xs[i + 1]) / 2;
                y = lineY;
            }
        if (best > 0 && area.XYIsInside(x, y))
            return true;
    }
    x = area.AbsRefX();
    y = area.AbsRefY();
    return false;
}

} // namespace pluvo
