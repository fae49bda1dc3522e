#include "gis/models/forest/build/BuildRegistration.h"

#include "gis/models/forest/build/t_CreateForestModel.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterForestBuildClasses()
{
    RegisterElementClasses<TCreateModelFromLayer, TCreateForestModel>();
}

void InitForestBuildModule()
{
    RegisterForestBuildClasses();
}

} // namespace pluvo
