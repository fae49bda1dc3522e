/*
 * Makes the desktop's tool classes known to the element system, names the form classes left out on
 * purpose, then runs the registration of project dialogs and view frames and installs the desktop
 * forms and dialog forms.
 */
#include "app/shell/tools/ShellToolsRegistration.h"

#include "app/shell/tools/t_ProjectDialogs.h"
#include "app/shell/tools/t_ViewFrames.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/forms/ui/t_ControlTool.h"
#include "platform/forms/ui/t_DialogTools.h"

namespace pluvo {

void InitShellToolsModule()
{
    using namespace vorem::shell;
    RegisterElementClasses<TControlTool, TPluvoFrame, TControlGroup, TPluvoConfirmDialog>();
    // Forms are made by their tools.
    LeaveUnregistered<TQtForm, TControlGroupForm, TPluvoDialog_Form, TPluvoConfirmDialog_Form>();
    RegisterProjectDialogClasses();
    RegisterViewFrameClasses();
    InstallDesktopForms();
    InstallDesktopDialogForms();
}

} // namespace pluvo
