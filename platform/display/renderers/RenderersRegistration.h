#pragma once

// Registration of the small renderers of the platform (general, label,
// text-block, node and area renderers) and of the device tool. The two
// intermediate general classes are not made by name.

namespace pluvo {

void RegisterSmallRendererClasses();
// The module's start-up step.
void InitDisplayRenderersModule();

} // namespace pluvo
