#pragma once

namespace pluvo {

// Registers the GeoPackage export and import.
void InitGeoPackageModule();

} // namespace pluvo
