#pragma once

namespace pluvo {

// Registers the explorer, the property editor and the condition filter.
void InitShellExploreModule();

} // namespace pluvo
