#include "gis/models/forest/build/BuildRegistration.h"

#include "gis/models/forest/build/t_CreateModelFromLayer.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterForestBuildClasses()
{
    RegisterElementClasses<TCreateModelFromLayer>();
}

void InitForestBuildModule()
{
    RegisterForestBuildClasses();
}

} // namespace pluvo
