#pragma once

// The program's modules, in their order: each registers its classes when
// the platform starts (RunModuleInitialisations). The program adds them
// before it starts; the tests that drive the installed menus and tools
// add the same ones, so that every class an installed entry names is
// there as it is in the program.

namespace vorem {

void AddProgramModules();

} // namespace vorem
