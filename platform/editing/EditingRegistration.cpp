#include "platform/editing/EditingRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/editing/t_GraphicEditor.h"

namespace pluvo {

void InitEditingModule()
{
    // The editors' base itself stays unregistered (the editors' step).
    RegisterElementClass<TSelectElementKiller>();
}

} // namespace pluvo
