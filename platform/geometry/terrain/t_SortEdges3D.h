#pragma once

// Orders the edges of its Input entity by Length, ascending (with Down,
// longest first). Edges of equal length keep their order, as with every
// sorting tool; the lengths are read once, so a network of many edges
// sorts in n log n.

#include "platform/geometry/shapes/t_SortElements.h"

namespace pluvo {

class TSortEdges3D : public TSortElements {
    PLUVO_CLASS(TSortEdges3D, TSortElements)
public:
    void DoIt() override;
    // The sign of the first edge's Length minus the second's; elements
    // that are not edges count as length 0.
    int CompareElements(TElement *first, TElement *second) override;
};

} // namespace pluvo
