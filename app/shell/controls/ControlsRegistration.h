#pragma once

namespace pluvo {

// Registers the windows built from tool models (tool groups, their
// actions and the window tool) and the controls scripts build dialogs
// from, the element tree and list among them, with their page tools.
// Running it again registers nothing twice.
void InitShellControlsModule();

} // namespace pluvo
