#include "platform/editing/dialogs/EditingDialogsRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"
#include "platform/editing/dialogs/t_ColorDialogs.h"
#include "platform/editing/dialogs/t_LineDialogs.h"
#include "platform/editing/dialogs/t_TopolLineDialog.h"

namespace pluvo {

void InitEditingDialogsModule()
{
    RegisterElementClasses<TTopolDruh, TTopolDruhCollection, TTopolDruhy>();
    RegisterElementClasses<TSimpleLineDialog, TLineDialog, TTopolLineDialog, TPluvo_ColorDialog>();
    // Forms are made by their dialogs.
    LeaveUnregistered<TLineDialog_Form, TTopolLineDialog_Form, TSimpleColordialog>();
}

} // namespace pluvo
