#pragma once

// Small helpers the checks share: parts of areas, the owner area of a
// hole, numbers in failure texts.

#include "platform/geometry/shapes/e_AreaElement.h"

#include <vector>

namespace pluvo {

class TGeometryElement;
class TRectEntityQTree;

// The parts of a multi-area in order, or the area itself.
std::vector<TAreaElement *> AreaPartsOf(TAreaElement *area);
// The area a hole belongs to; the area itself when it is no hole.
TAreaElement *OwnerAreaOf(TAreaElement *area);
// The map object held by the container that holds the element, going up
// through the element's owners (the element itself counts); none when
// there is none.
TGeometryElement *MapObjectIn(TElement *element, const TElement *container);
// A new quadtree of that name holding every element of the layer.
TRectEntityQTree *BuildLayerQTree(TElement *layer, const QString &name);
// A number in a failure text: the shortest text that reads back, with
// the program's decimal separator.
QString CheckNumberText(double value);

} // namespace pluvo
