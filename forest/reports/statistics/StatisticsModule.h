#pragma once

// The module initialisation of the plan statistics: enters the statistic
// sets and their rows into the class registry, so that the unit's
// statistic slots make them by name.

namespace pluvo {

void InitStatisticsModule();

} // namespace pluvo
