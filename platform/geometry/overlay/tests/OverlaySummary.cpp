/*
 * Feeds two generated stand layers to the overlay tool and reduces its output to a face count and
 * a total area.
 */
#include "OverlaySummary.h"

#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "platform/geometry/overlay/t_CreateOverlayAreas.h"

namespace pluvo::test {

LayerElements BuildLayerElements(const StandLayer &layer)
{
    return {Owned<TGeometryElementCollection>(BuildStandAreas(layer)),
            Owned<TPolyLineCollection>(BuildStandLines(layer))};
}

void SetOverlayInputs(TCreateOverlayAreas &tool, const LayerElements &a, const LayerElements &b)
{
    // The tool holds its inputs by weak reference, so both LayerElements must stay alive until it
    // has run.
    tool.SetA1_Areas(a.areas.get());
    tool.SetA1_Lines(a.lines.get());
    tool.SetA2_Areas(b.areas.get());
    tool.SetA2_Lines(b.lines.get());
}

FaceSummary SummariseOverlay(const TCreateOverlayAreas &tool, double minArea)
{
    FaceSummary summary;
    // Without an output entity the summary stays at zero faces and zero area.
    const auto *overlay = dynamic_cast<const TEntity *>(tool.Output());
    if (!overlay)
        return summary;
    for (const TElement *e : overlay->Children())
        if (const auto *piece = dynamic_cast<const TOverlayGeometryElement *>(e);
            piece && piece->Area() > minArea) {
            ++summary.faces;
            summary.area += piece->Area();
        }
    return summary;
}

} // namespace pluvo::test
