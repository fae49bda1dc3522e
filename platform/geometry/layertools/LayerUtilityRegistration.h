#pragma once

namespace pluvo {

// The layer utilities and spatial filters: lines by the areas they border
// and by the names of their layers, line generalisation, selections by
// areas and by a rectangle. Running it again registers nothing twice; the
// layer tools' module step runs it before the line transfer tools.
void RegisterLayerUtilityClasses();

} // namespace pluvo
