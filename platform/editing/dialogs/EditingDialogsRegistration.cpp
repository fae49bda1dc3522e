#include "platform/editing/dialogs/EditingDialogsRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"

namespace pluvo {

void InitEditingDialogsModule()
{
    RegisterElementClasses<TTopolDruh, TTopolDruhCollection, TTopolDruhy>();
}

} // namespace pluvo
