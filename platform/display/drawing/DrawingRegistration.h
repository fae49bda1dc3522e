#pragma once

namespace pluvo {

// Registers the universal renderer and the timer elements.
void RegisterDisplayDrawingClasses();

} // namespace pluvo
