#pragma once

// Registration of the tools that combine areas: union, difference and
// intersection of two areas, and the overlay of area layers.

namespace pluvo {

void RegisterOverlayToolClasses();
// The module's start-up step.
void InitOverlayModule();

} // namespace pluvo
