#pragma once

namespace pluvo {

// Installs the windows of the forest-unit area dialog and of the unit
// finder as their forms when the application shows widgets.
void InitForestEditorsUiModule();

} // namespace pluvo
