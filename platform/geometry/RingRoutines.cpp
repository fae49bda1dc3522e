#include "platform/geometry/RingRoutines.h"

#include "platform/core/elements/e_Entity.h"
#include "platform/geometry/e_PolyElement.h"

namespace pluvo {

namespace {

// Calls `run` with the walk of the ring: a line or area through its own
// vertex list, any other entity through its coordinate children.
template <typename Run> auto withRingWalk(const TEntity *ring, Run &&run)
{
    if (auto *poly = dynamic_cast<const TPolyElement *>(ring))
        return run(VertexWalk(*poly));
    return run([ring](auto &&visit) {
        if (!ring)
            return;
        for (const TElement *child : ring->Children())
            if (auto *c = dynamic_cast<const TCoordinate *>(child))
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

} // namespace pluvo
