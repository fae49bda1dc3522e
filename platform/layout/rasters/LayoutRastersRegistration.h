#pragma once

namespace pluvo {

// Registers the identical points, their table and the transformations,
// the raster collections, their repository and the loading tool.
void InitLayoutRastersModule();

} // namespace pluvo
