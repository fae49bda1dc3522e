#pragma once

namespace pluvo {

// Installs the windows of the forest-unit area dialog, the unit finder, the
// felling-area dialog and the loop dialog as their forms when the
// application shows widgets.
void InitForestEditorsUiModule();

} // namespace pluvo
