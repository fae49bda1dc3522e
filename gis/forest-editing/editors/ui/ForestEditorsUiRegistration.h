#pragma once

namespace pluvo {

// Installs the window of the forest-unit area dialog as its form when the
// application shows widgets.
void InitForestEditorsUiModule();

} // namespace pluvo
