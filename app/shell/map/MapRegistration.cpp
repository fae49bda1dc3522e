#include "app/shell/map/MapRegistration.h"

#include "app/shell/map/t_GraphicForm.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitShellMapModule()
{
    RegisterElementClasses<TGraphicForm>();
    // The form is made by its window.
    LeaveUnregistered<TGraphic_Form>();
}

} // namespace pluvo
