/*
 * Lets ring entities use the walk templates of the header, choosing the vertex source by the kind
 * of entity. The scan line crossings are worked out here directly, under a simpler rule that needs
 * no state for vertices on the line.
 */
#include "platform/geometry/shapes/RingRoutines.h"

#include "platform/core/elements/e_Entity.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

namespace {

// Calls `run` with the walk of the ring: a line or area through its own
// vertex list, any other entity through its coordinate children.
template <typename Run> auto withRingWalk(const TEntity *ring, Run &&run)
{
    if (auto *poly = ElementAs<const TPolyElement>(ring))
        return run(VertexWalk(*poly));
    // A null ring walks no vertices, so the templates see fewer than 3 and answer false or no
    // crossings.
    return run([ring](auto &&visit) {
        if (!ring)
            return;
        for (const TElement *child : ring->Children())
            if (auto *c = ElementAs<const TCoordinate>(child))
                if (!visit(c->GetX(), c->GetY()))
                    return;
    });
}

} // namespace

bool IsPointInRing(const TEntity *ring, const TCoordinate *p)
{
    if (!p)
        return false;
    const double x = p->GetX(), y = p->GetY();
    return withRingWalk(ring, [&](const auto &walk) { return IsPointInRingWalk(walk, x, y); });
}

RayCrossings GetRayCrossings(const TEntity *ring, double x, double y)
{
    return withRingWalk(ring, [&](const auto &walk) { return GetRayCrossingsWalk(walk, x, y); });
}

HorizontalCrossings GetHorizontalCrossings(const TEntity *ring, double x, double y)
{
    return withRingWalk(ring, [&](const auto &walk) { return GetHorizontalCrossingsWalk(walk, x, y); });
}

// The values arrive in edge order, not sorted by x, behind whatever xs already holds.
void AppendLineCrossings(const TPolyElement &ring, double y, std::vector<double> &xs)
{
    bool first = true;
    double fx = 0, fy = 0, px = 0, py = 0;
    // A horizontal edge has both ends on the same side of the test, so the division never meets y2
    // - y1 = 0. The edge (0, 0) to (10, 20) at y = 5 gives 0 + 5 * 10 / 20 = 2.5.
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
    // An empty ring has no first vertex to close to; a single vertex closes onto itself and adds
    // nothing.
    if (!first)
        edge(px, py, fx, fy);
}

} // namespace pluvo
