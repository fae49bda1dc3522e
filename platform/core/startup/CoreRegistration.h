#pragma once

namespace pluvo {

// Enters the object model's classes into the registry, module by module, in
// the order the program has always registered them (registration numbers
// follow that order). Running it again registers nothing twice.
void RegisterCoreClasses();

} // namespace pluvo
