#pragma once

namespace pluvo {

// Registers the rows and sets of the map reports over the plan data.
void InitGisPlanReportsModule();

} // namespace pluvo
