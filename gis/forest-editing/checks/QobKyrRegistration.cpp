/*
 * Registers the comparison of plan and map separately; InitForestChecksModule calls it as its last
 * step.
 */
#include "gis/forest-editing/checks/QobKyrRegistration.h"

#include "gis/forest-editing/checks/t_Check_QOB_KYR.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void InitQobKyrCheckModule()
{
    RegisterElementClasses<TCHeck_QOB_KYR>();
}

} // namespace pluvo
