/*
 * Picks out, from the direct children of a map's data, the layers that hold lines. The result
 * points at the layers themselves, not at copies, and layers nested deeper are not searched.
 */
#include "gis/models/forest/ForestMapLayers.h"

#include "gis/models/forest/e_ForestModel.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

namespace {

// Whether the layer's first map object with a geometry is a line.
bool holdsLines(const TEntity &layer)
{
    // The first child with a geometry decides for the whole layer: one that starts with an area is
    // refused even if lines follow.
    for (TElement *child : layer.Children()) {
        const TGeometry *g = nullptr;
        if (auto *object = ElementAs<TGeometryElement>(child))
            g = object->Geometry();
        else
            g = ElementAs<TGeometry>(child);
        if (g)
            return g->Is<TPolyLineElement>();
    }
    return false;
}

} // namespace

std::vector<TEntity *> ForestMapLineLayers(TEntity &data)
{
    std::vector<TEntity *> out;
    for (TElement *child : data.Children()) {
        auto *layer = ElementAs<TEntity>(child);
        if (!layer || layer->Is<Tgis_ForestModel>())
            continue;
        // The class is tested first, so a line collection counts even when it is empty.
        if (layer->Is<TPolyLineCollection>() || holdsLines(*layer))
            out.push_back(layer);
    }
    return out;
}

} // namespace pluvo
