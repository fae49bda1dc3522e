#include "platform/geometry/cleaning/CleaningRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/cleaning/t_ClearNoValidLines.h"
#include "platform/geometry/cleaning/t_DuplicateAreas.h"
#include "platform/geometry/cleaning/t_DuplicateLines.h"
#include "platform/geometry/cleaning/t_DuplicatePoints.h"
#include "platform/geometry/cleaning/t_ElementKillers.h"
#include "platform/geometry/cleaning/t_PseudoBorders.h"

namespace pluvo {

void InitCleaningModule()
{
    // The map editor that selects elements to free belongs to the editing
    // library, the list of found elements to the forms library.
    RegisterElementClass<TAllElementKiller>();
    RegisterElementClass<TFreeNoGeometryElements>();
    RegisterElementClass<TRemoveNoGeometryElements>();
    RegisterElementClass<TFreeDuplicateGeometryLines>();
    RegisterElementClass<TFreeDuplicateGeometryAreas>();
    RegisterElementClass<TFreeDuplicateGeometryPoints>();
    RegisterElementClass<TGeometryCheckTool>();
    RegisterElementClass<TClearNoValidLines>();
    RegisterElementClass<TFindAreaPseudoBorders>();
}

} // namespace pluvo
