#pragma once

// Registration of the tools that build the forest map's models from
// imported layers, and of the further forest-map elements they make.

namespace pluvo {

void RegisterForestBuildClasses();
// The module's start-up step.
void InitForestBuildModule();

} // namespace pluvo
