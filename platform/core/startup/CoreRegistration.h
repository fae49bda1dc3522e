#pragma once

namespace pluvo {

// Enters the object model's classes into the registry, module by module, in
// the order the program has always registered them (registration numbers
// follow that order). Runs once; later calls do nothing.
void RegisterCoreClasses();

} // namespace pluvo
