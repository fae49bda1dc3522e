/*
 * Adds TSoupisDialog to the registered element classes; the dialog's tests call it during set-up.
 */
#include "gis/models/reports/ui/ReportsUiRegistration.h"

#include "gis/models/reports/ui/t_SoupisDialog.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterReportsUiClasses()
{
    RegisterElementClasses<TSoupisDialog>();
}

} // namespace pluvo
