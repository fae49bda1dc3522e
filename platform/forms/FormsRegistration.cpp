/*
 * Tells the class registry about the forms library in one call: the classes it registers itself,
 * and those it declares as left unregistered. A class belongs in one group or the other, and the
 * includes above the function supply the full types that the templates name.
 */
#include "platform/forms/FormsRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/t_GeometryList.h"
#include "platform/forms/t_InterfaceTool.h"
#include "platform/forms/t_MapView.h"
#include "platform/forms/t_PluvoDialog.h"

namespace pluvo {

void InitFormsModule()
{
    RegisterElementClass<TGeometryListForm>();
    RegisterElementClass<TGeometryList_Form>();
    RegisterElementClasses<TVersionInfoElement, TSelectDirDialog>();
    RegisterElementClasses<TInterfaceTool, TFrameSelector, TFrameTool, TFormTool, TPluvoDialog>();
    RegisterElementClass<TImageCanvasDevice>();
    // Forms are made by their tools; events by the windows that post them.
    LeaveUnregistered<TPLUVOForm, TPluvo_Frame, TMapViewTarget>();
    LeaveUnregistered<TPluvoShiftEvent, TPluvoMouseEvent, TPluvoKeyEvent, TPluvoCursorEvent,
                      TPluvoExternalDeviceEvent>();
}

} // namespace pluvo
