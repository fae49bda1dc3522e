#pragma once

namespace pluvo {

// Registers the georeferencing tool of scanned pictures and its window,
// the raster manipulator and its raster dialog.
void InitLayoutRastersUiModule();

} // namespace pluvo
