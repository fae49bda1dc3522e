/*
 * Registers the layer utilities and the spatial selection filters as one group, in a single call
 * that the layer tools' module step makes.
 */
#include "platform/geometry/layertools/LayerUtilityRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/layertools/t_AreaLayerReconstruction.h"
#include "platform/geometry/layertools/t_CreateAreasFromLinesAndPoints.h"
#include "platform/geometry/layertools/t_FindLinesForLayerName.h"
#include "platform/geometry/layertools/t_GeneralizeLines.h"
#include "platform/geometry/layertools/t_IntegrateAreaLayers.h"
#include "platform/geometry/layertools/t_LineFindAreaForLayer.h"
#include "platform/geometry/layertools/t_SelectAreasBorders.h"
#include "platform/geometry/layertools/t_SelectGeometryElementsByAreas.h"
#include "platform/geometry/layertools/t_SelectGeometryElementsByRect.h"

namespace pluvo {

void RegisterLayerUtilityClasses()
{
    // The class names come from the headers included above, so a new utility needs both its header
    // there and its name in this list. Its place in the list is its place within the group.
    RegisterElementClasses<TSelectAreasBorders, TLineFindAreaForLayer, TAreaLayerReconstruction,
                           TFindLinesForLayerName, TIntegrateAreaLayers, TGeneralizeLines,
                           TCreateAreasFromLinesAndPoints, TSelectGeometryElementsByAreas,
                           TSelectGeometryElementsByRect>();
}

} // namespace pluvo
