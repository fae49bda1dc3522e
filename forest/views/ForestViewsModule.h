#pragma once

// The module initialisation of the stand views: enters the query columns
// and their sets into the class registry. The flat view itself is made by
// code only and stays out of the registry.

namespace pluvo {

void InitForestViewsModule();

} // namespace pluvo
