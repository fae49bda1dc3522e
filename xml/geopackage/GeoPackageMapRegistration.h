#pragma once

namespace pluvo {

// Registers the forest map export into a GeoPackage.
void InitLesniMapaGPKGModule();

} // namespace pluvo
