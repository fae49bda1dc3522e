#include "platform/forms/FormsRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/t_GeometryList.h"

namespace pluvo {

void InitFormsModule()
{
    RegisterElementClass<TGeometryListForm>();
    RegisterElementClass<TGeometryList_Form>();
    RegisterElementClasses<TVersionInfoElement, TSelectDirDialog>();
    LeaveUnregistered<TFormTool, TPLUVOForm, TPluvo_Frame, TGraphicForm>();
}

} // namespace pluvo
