/*
 * Sorts the classes of the editing dialogs into those entered as element classes, which can then
 * be made by name, and those deliberately kept out because other code constructs them.
 */
#include "platform/editing/dialogs/EditingDialogsRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/editing/dialogs/e_LinkTextElement.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"
#include "platform/editing/dialogs/t_ColorDialogs.h"
#include "platform/editing/dialogs/t_LineDialogs.h"
#include "platform/editing/dialogs/t_MultiParalelLineDialog.h"
#include "platform/editing/dialogs/t_PointDialogs.h"
#include "platform/editing/dialogs/t_TextDialogs.h"
#include "platform/editing/dialogs/t_TMPTextInterpret.h"
#include "platform/editing/dialogs/t_TopolLineDialog.h"
#include "platform/editing/dialogs/t_VarTextDialogs.h"

namespace pluvo {

// A class added to this module belongs in one of the two kinds of call below: registered if it is
// to be made by name, left unregistered if its owner creates it directly.
void InitEditingDialogsModule()
{
    RegisterElementClasses<TTopolDruh, TTopolDruhCollection, TTopolDruhy>();
    // TSimpleColordialog is missing here because it counts as a form despite its name, so it
    // stands in the unregistered list with the others.
    RegisterElementClasses<TSimpleLineDialog, TLineDialog, TTopolLineDialog, TPluvo_ColorDialog,
                           TMultiParalelLineDialog>();
    RegisterElementClasses<TSimplePointDialog, TTopolPointDialog, TSimpleTextDialog, TLinkTextElement, TD_TxtBlkTool,
                           TTMPTextInterpret>();
    // Forms are made by their dialogs.
    LeaveUnregistered<TLineDialog_Form, TTopolLineDialog_Form, TSimpleColordialog, TSimplePointDialog_Form,
                      TTopolPointDialog_Form, TSimpleTextDialog_Form, TMultiParalelLineDialog_Form,
                      Tf_AskForText, TD_txtblkForm>();
    // Made by the sheet filler's command files only, never by name.
    LeaveUnregistered<TVarTextDialog>();
}

} // namespace pluvo
