/*
 * Passes the module's registration on to the classes of the area-by-parcel report.
 */
#include "gis/models/reports/plan/PlanReportsRegistration.h"

#include "gis/models/reports/plan/PlochovkaParcely.h"

namespace pluvo {

void InitGisPlanReportsModule()
{
    RegisterPlochovkaParcelyClasses();
}

} // namespace pluvo
