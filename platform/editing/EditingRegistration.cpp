#include "platform/editing/EditingRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/editing/t_GraphicEditor.h"

namespace pluvo {

void InitEditingModule()
{
    // The base comes first: the element-selecting editor derives from it.
    RegisterElementClass<TGraphicEditor>();
    RegisterElementClass<TSelectElementKiller>();
}

} // namespace pluvo
