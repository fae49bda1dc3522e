/*
 * Gives the checks shared ways to move between areas, their parts, holes and map objects, and to
 * prepare search trees and number texts. The functions keep no state, and the area and owner
 * lookups change nothing. They accept null and answer it with null or an empty list.
 */
#include "gis/forest-editing/checks/CheckSupport.h"

#include "platform/core/text/TextHelpers.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <unordered_set>

namespace pluvo {

std::vector<TAreaElement *> AreaPartsOf(TAreaElement *area)
{
    std::vector<TAreaElement *> parts;
    if (!area)
        return parts;
    // A multi-area without child areas gives an empty list, never the multi-area itself.
    if (!area->Is<TMultiAreaElement>()) {
        parts.push_back(area);
        return parts;
    }
    for (TElement *child : area->Children())
        if (auto *part = ElementAs<TAreaElement>(child))
            parts.push_back(part);
    return parts;
}

TAreaElement *OwnerAreaOf(TAreaElement *area)
{
    if (!area || !area->IsHole())
        return area;
    // A hole is tied to its area through a THolesEntity among its owners. If none of them leads to
    // an area, the hole itself is returned.
    for (int i = 0; i < area->GetOwnersCount(); ++i)
        if (auto *holes = ElementAs<THolesEntity>(area->GetOwnerEntity(i)))
            if (TAreaElement *owner = holes->OwnerArea())
                return owner;
    return area;
}

TGeometryElement *MapObjectIn(TElement *element, const TElement *container)
{
    if (!element || !container)
        return nullptr;
    // Breadth first over the owners; every element is looked at once.
    std::vector<TElement *> queue{element};
    std::unordered_set<const TElement *> seen{element};
    // The queue grows while it is walked, so it is read by index; an iterator could be invalidated
    // by push_back. The first match is the one reached by the fewest owner steps.
    for (size_t i = 0; i < queue.size(); ++i) {
        TElement *e = queue[i];
        if (auto *object = ElementAs<TGeometryElement>(e); object && object->IsMyOwner(container))
            return object;
        for (int k = 0; k < e->GetOwnersCount(); ++k)
            if (TElement *owner = e->GetOwnerEntity(k); owner && seen.insert(owner).second)
                queue.push_back(owner);
    }
    return nullptr;
}

// Fills a new quadtree with every element of the layer.
TRectEntityQTree *BuildLayerQTree(TElement *layer, const QString &name)
{
    return BuildLevelQTree(layer, name);
}

QString CheckNumberText(double value)
{
    return FloatToText(value);
}

} // namespace pluvo
