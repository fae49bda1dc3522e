/*
 * Answers which map objects draw an area and which areas a line borders by climbing owner links.
 * From a line the path goes to its areas, from each area to the objects drawing it, directly or
 * through a multi-area, and from an object through its holder to the map data.
 */
#include "platform/editing/editors/MapAreaObjects.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <algorithm>

namespace pluvo {

void ForEachObjectDrawing(TElement *area, const std::function<void(TGeometryElement *)> &visit)
{
    if (!area)
        return;
    std::vector<TGeometryElement *> seen;
    // An object can be reached both directly and through a multi-area, or through two of them;
    // visit still gets it once.
    const auto once = [&](TGeometryElement *object) {
        if (std::find(seen.begin(), seen.end(), object) != seen.end())
            return;
        seen.push_back(object);
        visit(object);
    };
    for (int i = 0; i < area->GetOwnersCount(); ++i) {
        TElement *owner = area->GetOwnerEntity(i);
        if (auto *object = dynamic_cast<TGeometryElement *>(owner)) {
            // Owning the area is not enough: the object must have it as its geometry.
            if (object->Geometry() == area)
                once(object);
        } else if (auto *multi = dynamic_cast<TMultiAreaElement *>(owner)) {
            for (int j = 0; j < multi->GetOwnersCount(); ++j)
                if (auto *holder = dynamic_cast<TGeometryElement *>(multi->GetOwnerEntity(j));
                    holder && holder->Geometry() == multi)
                    once(holder);
        }
    }
}

bool LiesInLayerBeside(const TElement *object, const TEntity *layer)
{
    if (!object || !layer)
        return false;
    // Climbs two levels, object to holder to the holder's owner, and stops at the first owner
    // shared with layer.
    for (int i = 0; i < object->GetOwnersCount(); ++i)
        if (const TElement *holder = object->GetOwnerEntity(i))
            for (int j = 0; j < holder->GetOwnersCount(); ++j)
                if (const TElement *data = holder->GetOwnerEntity(j); data && layer->IsMyOwner(data))
                    return true;
    return false;
}

std::vector<TPolyLineAreaElement *> MapAreasBorderedBy(const TPolyElement *line, const TEntity *layer)
{
    std::vector<TPolyLineAreaElement *> areas;
    if (!line)
        return areas;
    for (int i = 0; i < line->GetOwnersCount(); ++i) {
        auto *ring = dynamic_cast<TPolyLineAreaElement *>(line->GetOwnerEntity(i));
        if (!ring || std::find(areas.begin(), areas.end(), ring) != areas.end())
            continue;
        bool drawn = false;
        // The walk cannot be stopped early, so drawn is tested first to skip further layer
        // searches after a hit.
        ForEachObjectDrawing(ring, [&](TGeometryElement *object) { drawn = drawn || LiesInLayerBeside(object, layer); });
        if (drawn)
            areas.push_back(ring);
    }
    return areas;
}

} // namespace pluvo
