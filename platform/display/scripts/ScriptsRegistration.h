#pragma once

// Registration of the layer scripts and the tools that make map projects of
// them.

namespace pluvo {

void RegisterDisplayScriptsClasses();
// The module's start-up step.
void InitDisplayScriptsModule();

} // namespace pluvo
