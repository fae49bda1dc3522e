#pragma once

namespace pluvo {

// Registers the map window, the viewer and their tools.
void InitShellMapModule();

} // namespace pluvo
