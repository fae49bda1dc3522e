#pragma once

namespace pluvo {

// Enters the script language's classes into the registry in the program's
// order: the interpreter and its element variable, the core script tools,
// the INI element and tools, then the classes of programs. Running it again
// registers nothing twice.
void RegisterScriptClasses();

// The classes of programs: the program tree and its statements, the
// expression operators, the lexer, the compilers, variables and paths,
// tool calls.
void RegisterProgramClasses();

// The module initialisation of the script language, for start-up's list.
void InitScriptModule();

} // namespace pluvo
