/*
 * Enters the five overlay tool classes in the element class registry, which looks classes up by
 * name; the start-up step does nothing beyond calling that registration.
 */
#include "platform/geometry/overlay/OverlayRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/overlay/t_CreateOverlayAreas.h"
#include "platform/geometry/overlay/t_GeometryTool.h"

namespace pluvo {

void RegisterOverlayToolClasses()
{
    RegisterElementClass<TGeometryTool>();
    RegisterElementClass<TGeometryUnion>();
    RegisterElementClass<TGeometryDifference>();
    RegisterElementClass<TGeometryIntersection>();
    RegisterElementClass<TCreateOverlayAreas>();
}

void InitOverlayModule()
{
    RegisterOverlayToolClasses();
}

} // namespace pluvo
