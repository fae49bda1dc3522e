#include "app/shell/checks/ChecksMenuRegistration.h"

#include "app/shell/checks/MapChecks.h"
#include "app/shell/checks/ToolFindings.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitShellChecksModule()
{
    RegisterElementClasses<TMapCheckRun, TMapErrorList, TMapErrorRepair, TMapHatchRepair, TToolWithFindings>();
    // A window's checks are made by its tools, never by name.
    LeaveUnregistered<TMapCheckSession>();
}

} // namespace pluvo
