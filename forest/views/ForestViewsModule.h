#pragma once

// The module initialisation of the stand views: enters the query columns
// and their sets into the class registry. The flat view itself is made by
// code only and stays out of the registry.

namespace pluvo {

void InitForestViewsModule();
// Installs the evaluation of the plan rules' conditions on the flat view of
// a storey's unit (done by InitForestViewsModule).
void InstallStoreyConditions();

} // namespace pluvo
