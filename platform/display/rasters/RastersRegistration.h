#pragma once

namespace pluvo {

// Raster elements, tile and WMS layers and their renderers.
void InitDisplayRastersModule();

} // namespace pluvo
