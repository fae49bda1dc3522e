#pragma once

namespace pluvo {

// The map-sheet classes, the picture elements of layouts, crosses and grid
// lines, and the renderers of layouts, views, sheets and selections.
void InitLayoutRenderModule();

} // namespace pluvo
