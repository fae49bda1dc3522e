#include "platform/editing/dialogs/EditingDialogsRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"
#include "platform/editing/dialogs/t_LineDialogs.h"

namespace pluvo {

void InitEditingDialogsModule()
{
    RegisterElementClasses<TTopolDruh, TTopolDruhCollection, TTopolDruhy>();
    RegisterElementClasses<TSimpleLineDialog, TLineDialog>();
    // Forms are made by their dialogs.
    LeaveUnregistered<TLineDialog_Form>();
}

} // namespace pluvo
