#pragma once

// Registration of the cadastral imports.

namespace pluvo {

void RegisterCadastreClasses();
// The module's start-up step.
void InitCadastreModule();

} // namespace pluvo
