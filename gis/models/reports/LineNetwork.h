#pragma once

// The line network of the overlay inventories: the boundary lines of two
// layers netted together and indexed once in a quadtree, and the lines
// near a rectangle taken from it, from which the areas of one overlay are
// built.

#include "platform/geometry/overlay/StageTool.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <functional>

namespace pluvo {

// Copies of the lines of both layers, netted (each cut where a line of the
// other crosses it) and added to `into`, the first layer's lines first,
// each once. `beforeNetting` runs between copying and netting.
void NetLayerLines(TEntity *first, TEntity *second, TPolyLineString &into,
                   const std::function<void()> &beforeNetting = {});

// Adds every element of `from` to the quadtree.
void FillLineTree(TRectEntityQTree &tree, TEntity *from);

// A new line string named "L" of the lines of the tree whose boxes touch
// the rectangle grown by one metre on each side, each once.
Owned<TPolyLineString> LinesNear(TRectEntityQTree *tree, double minX, double minY, double maxX, double maxY);

} // namespace pluvo
