#pragma once

namespace pluvo {

// Registers the shapefile classes: the shape elements, the register
// flavour, the import and the export tools.
void InitShapefileModule();

} // namespace pluvo
