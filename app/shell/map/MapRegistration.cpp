#include "app/shell/map/MapRegistration.h"

#include "app/shell/map/LayerImportDialog.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/t_MapPrintTools.h"
#include "app/shell/map/t_MapSheetTool.h"
#include "app/shell/map/t_PrintDialog.h"
#include "app/shell/map/t_ToolDialogs.h"
#include "app/shell/map/t_Viewer.h"
#include "platform/forms/ui/t_ControlTool.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/forms/ui/t_GraphicFrame.h"
#include "platform/layout/printing/PrintingRegistration.h"
#include "platform/layout/printing/t_Print.h"

namespace pluvo {

void InitShellMapModule()
{
    RegisterLayoutPrintingClasses();
    RegisterElementClasses<TGraphicForm, TInteractiveTool, TViewer, TFormToolManager, TPluvoGraphicFrame,
                           TMonitorTechnology, TLayerImportDialog, TPrintDialogTool>();
    RegisterMapPrintToolClasses();
    RegisterMapSheetToolClasses();
    // The form is made by its window.
    LeaveUnregistered<TGraphic_Form, TStandardImageForm, Tf_SetScale, TPluvoGraphic_Frame>();
    RegisterToolDialogClasses();
    // A script run on its own has no windows: the print tool prints without
    // its dialog there.
    TPrint::SetDialogAvailable(&vorem::shell::DesktopWidgetsAvailable);
}

} // namespace pluvo
