/*
 * One call enters both the dialog class and its form class among the platform's element classes.
 */
#include "platform/exchange/export/ui/ExportUiRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/export/ui/t_ExportLHCDialog.h"

namespace vorem::shell {

void RegisterExportUiClasses()
{
    pluvo::RegisterElementClasses<TExportLHCDialog_Form, TExportLHCDialog>();
}

} // namespace vorem::shell
