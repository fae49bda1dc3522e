#include "gis/models/parcels/ui/ParcelsUiRegistration.h"

#include "gis/models/parcels/ui/t_KUPDialog.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace vorem::shell {

void RegisterParcelsUiClasses()
{
    pluvo::RegisterElementClasses<TKUPDialog_Form, TKUPDialog>();
}

} // namespace vorem::shell
