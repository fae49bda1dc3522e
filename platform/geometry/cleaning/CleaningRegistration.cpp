#include "platform/geometry/cleaning/CleaningRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/cleaning/t_ClearNoValidLines.h"
#include "platform/geometry/cleaning/t_DuplicateAreas.h"
#include "platform/geometry/cleaning/t_DuplicateLines.h"
#include "platform/geometry/cleaning/t_DuplicatePoints.h"
#include "platform/geometry/cleaning/t_ElementKillers.h"
#include "platform/geometry/cleaning/t_GeometryList.h"
#include "platform/geometry/cleaning/t_PseudoBorders.h"

namespace pluvo {

void InitCleaningModule()
{
    // The editors' base comes first: the element-selecting editor derives
    // from it. The shell's form tool, form and map window are registered by
    // the shell; here they only serve as bases.
    RegisterElementClass<TGraphicEditor>();
    RegisterElementClass<TAllElementKiller>();
    RegisterElementClass<TSelectElementKiller>();
    RegisterElementClass<TFreeNoGeometryElements>();
    RegisterElementClass<TRemoveNoGeometryElements>();
    RegisterElementClass<TFreeDuplicateGeometryLines>();
    RegisterElementClass<TFreeDuplicateGeometryAreas>();
    RegisterElementClass<TFreeDuplicateGeometryPoints>();
    RegisterElementClass<TGeometryCheckTool>();
    RegisterElementClass<TClearNoValidLines>();
    RegisterElementClass<TFindAreaPseudoBorders>();
    RegisterElementClass<TGeometryListForm>();
    RegisterElementClass<TGeometryList_Form>();
    LeaveUnregistered<TFormTool, TPLUVOForm, TGraphicForm>();
}

} // namespace pluvo
