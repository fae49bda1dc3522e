/*
 * Registers the further map elements and the model-building tools with the class registry, which
 * is all that the module's start-up does.
 */
#include "gis/models/forest/build/BuildRegistration.h"

#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/build/t_CreateVariantModels.h"
#include "gis/models/forest/build/t_Kyr30Loader.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterForestBuildClasses()
{
    // The collections that Tgis_UserAreaElement and TTEZPlocha sit in are registered by
    // InitGisForestModule instead.
    RegisterElementClasses<Tgis_UserAreaElement, TTEZPlocha, TSRFPlocha, Tgis_LT, TTEZBod, TSRFBod, TCreateModelFromLayer,
                           TCreateForestModel, TCreateSRFModel, TCreateTEZModel, TCreateREV, TCreateTYPModel,
                           TCreateSimpleHighLevelForestModel, TKyr30Loader>();
}

void InitForestBuildModule()
{
    RegisterForestBuildClasses();
}

} // namespace pluvo
