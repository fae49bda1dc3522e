#pragma once

// Registration of the map display's classes: pages and projections, the
// output devices, the renderer framework, the interpret script and layers,
// and the palette entries. Running it again registers nothing twice.

namespace pluvo {

void RegisterDisplayClasses();
// The module's start-up step; also fills the program palette's names.
void InitDisplayModule();

} // namespace pluvo
