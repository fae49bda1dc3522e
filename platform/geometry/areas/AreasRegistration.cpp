/*
 * Enters the tools that make areas from lines into the class registry, one call for each class.
 */
#include "platform/geometry/areas/AreasRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/areas/t_ClearLines.h"
#include "platform/geometry/areas/t_SubAreas.h"

namespace pluvo {

void InitAreasModule()
{
    // This tool's constructor adds TClearLines and TAreasFromClearLines as its two steps, in that
    // order.
    RegisterElementClass<TCreateAreasFromLinesTool>();
    RegisterElementClass<TClearLines>();
    RegisterElementClass<TAreasFromClearLines>();
    RegisterElementClass<TCreateAreaForBranch>();
    RegisterElementClass<TCreateAreasForQTree>();
    RegisterElementClass<TSubAreasLinear>();
    RegisterElementClass<TSortAreasByAbsWholeArea>();
    RegisterElementClass<TSubAreaMakerInQTree>();
}

} // namespace pluvo
