#include "gis/models/parcels/ui/ParcelsUiRegistration.h"

#include "gis/models/parcels/ui/t_KUPDialog.h"
#include "gis/models/parcels/ui/t_KatastrPDialog.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace vorem::shell {

void RegisterParcelsUiClasses()
{
    pluvo::RegisterElementClasses<TKatastrPDialog_Form, TKatastrPDialog, TKUPDialog_Form, TKUPDialog>();
    // The common base of the two dialogs is never made by name.
    pluvo::LeaveUnregistered<TParcelAreaDialog>();
}

} // namespace vorem::shell
