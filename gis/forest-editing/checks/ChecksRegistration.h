#pragma once

namespace pluvo {

// Registers the checks of the forest map, their error elements, the error
// renderer and the repairs.
void InitForestChecksModule();

} // namespace pluvo
