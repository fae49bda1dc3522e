#pragma once

// The line layers that go with a unit's forest map wherever the map goes:
// into the central database beside its areas ("Ulož mapu LHC") and into
// the forest map's GeoPackage ("Lesní mapa do GeoPackage…"). One list for
// both, so that the two hold the same lines.

#include <vector>

namespace pluvo {

class TEntity;

// The line layers of a map's data, in its order: each child layer whose
// map objects are lines — a line collection (plain lines or map objects),
// or a layer of map objects whose first one with a geometry is a line, as
// the stand-group borders built with the forest model are. The forest
// model itself and the layers of areas, points and texts are none, nor is
// an empty layer that is no line collection.
std::vector<TEntity *> ForestMapLineLayers(TEntity &data);

} // namespace pluvo
