#pragma once

// Runs the two-layer overlay on two stand layers and sums its pieces the
// way the GEOS reference sums its faces.

#include "GeosOverlay.h"
#include "platform/geometry/overlay/StageTool.h"

namespace pluvo {
class TCreateOverlayAreas;
}

namespace pluvo::test {

struct LayerElements {
    Owned<TGeometryElementCollection> areas;
    Owned<TPolyLineCollection> lines;
};
LayerElements BuildLayerElements(const StandLayer &layer);

// Sets the tool's inputs to the two layers (two-layer mode).
void SetOverlayInputs(TCreateOverlayAreas &tool, const LayerElements &a, const LayerElements &b);
// The pieces of the tool's output larger than minArea.
FaceSummary SummariseOverlay(const TCreateOverlayAreas &tool, double minArea);

} // namespace pluvo::test
