#pragma once

namespace pluvo {

// Registers the explorer, the property editor, the condition filter and
// the palette editor.
void InitShellExploreModule();

} // namespace pluvo
