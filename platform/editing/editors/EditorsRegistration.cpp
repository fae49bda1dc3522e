#include "platform/editing/editors/EditorsRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/editing/editors/t_PolyElementEditor.h"
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"

namespace pluvo {

void InitEditorsModule()
{
    RegisterElementClasses<TSimpleGraphicEditor, TSimpleRectEditor>();
    RegisterElementClasses<TPolyLineEditor, TShapeEditor, TPolyLineEditorNoFrame>();
    // Bases only: their derived editors are made by name.
    LeaveUnregistered<TGraphicEditor, TPolyElementEditor>();
}

} // namespace pluvo
