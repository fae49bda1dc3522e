#include "gis/forest-editing/checks/ChecksRegistration.h"

#include "gis/forest-editing/checks/e_ErrorElements.h"
#include "gis/forest-editing/checks/t_CheckTool.h"
#include "gis/forest-editing/checks/t_ErrorGeometryElementInterpret.h"
#include "gis/forest-editing/checks/t_SpatialChecks.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitForestChecksModule()
{
    RegisterElementClasses<TErrorGeometryElement, TErrorElementCollection>();
    RegisterElementClasses<TCheckTool, TCheckAndCreateErrorElements, TIntegerPropertyFilter, TCheckPropsTool,
                           TCheckPropsByFilter>();
    RegisterElementClasses<TCheckPolyAngle, TCheckPolyDistance, TCheckPolyLineOverlay, TCheckAreaPointInside,
                           TCheckPointPointDistance, TCheckPointLineDistance>();
    RegisterElementClass<TErrorGeometryElementInterpret>();
    // The two bases of the spatial checks are never made by name.
    LeaveUnregistered<TCheckSpaceEntity, TCheckSpaceEntitySingleValue>();
}

} // namespace pluvo
