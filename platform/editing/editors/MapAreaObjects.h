#pragma once

// The map objects that draw an area: the object whose geometry the area is,
// and the object whose multi-area holds it as a part. An area an editor only
// formed, or a check's error element sharing the area it reports, lie in no
// layer of the map data; the editors ask whether an object lies in a layer
// beside the layer they work on (held by the same map data).

#include <functional>
#include <vector>

namespace pluvo {

class TElement;
class TEntity;
class TGeometryElement;
class TPolyElement;
class TPolyLineAreaElement;

// Each map object holding the area as its geometry or as a part of its
// multi-area geometry, once.
void ForEachObjectDrawing(TElement *area, const std::function<void(TGeometryElement *)> &visit);

// Whether the map object lies in a layer held by an owner of `layer`: a
// layer of the same map data (the layer itself among them).
bool LiesInLayerBeside(const TElement *object, const TEntity *layer);

// The line-bordered areas walking the line that a map object in a layer
// beside `layer` draws: the areas of the map the line is a border of.
std::vector<TPolyLineAreaElement *> MapAreasBorderedBy(const TPolyElement *line, const TEntity *layer);

} // namespace pluvo
