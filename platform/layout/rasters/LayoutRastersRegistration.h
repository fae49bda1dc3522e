#pragma once

namespace pluvo {

// Registers the identical points, their table and the transformations.
void InitLayoutRastersModule();

} // namespace pluvo
