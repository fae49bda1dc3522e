#pragma once

namespace pluvo {

// Registers the georeferencing tool of scanned pictures and its window.
void InitLayoutRastersUiModule();

} // namespace pluvo
