#include "app/shell/controls/ControlsRegistration.h"

#include "app/shell/controls/t_ExtendedTools.h"
#include "app/shell/controls/t_PageControls.h"
#include "app/shell/controls/t_ScriptControls.h"
#include "app/shell/controls/t_ToolActions.h"
#include "app/shell/controls/t_TreeListControls.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitShellControlsModule()
{
    RegisterElementClasses<TPluvoAction, TScriptAction, TToolAction, TExtendedToolGroup, TMenuGroup,
                           TExtendedFormTool>();
    RegisterElementClasses<TPluvo_Button, TPluvo_Label, TPluvo_Panel, TPluvo_ScrollBox, TPluvo_Splitter,
                           TPluvo_ComboBox, TPluvo_ListBox, TPluvo_CheckListBox, TPluvo_Edit, TPluvo_CheckBox,
                           TPluvo_RadioButton, TPluvo_RadioGroup, TPluvo_StringGrid, TPluvo_Memo,
                           TPluvo_Gauge>();
    // The program registers the element tree and list earlier, in their
    // own step, so their registry numbers stay where they were.
    RegisterScriptControlClasses();
    RegisterElementClasses<TPluvoFormPage, TPluvoPageFrame, TPluvoPageForm>();
    // Forms are made by their tools; the list base is no control itself.
    LeaveUnregistered<TExtendedPLUVO_Form, TPLUVOPage_Form, TPluvoListControl>();
}

} // namespace pluvo
