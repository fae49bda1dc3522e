#pragma once

namespace pluvo {

// Enters the script language's classes into the registry in the program's
// order: the interpreter and its element variable, the core script tools,
// then the INI element and tools. Runs once.
void RegisterScriptClasses();

// The module initialisation of the script language, for start-up's list.
void InitScriptModule();

} // namespace pluvo
