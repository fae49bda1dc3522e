#pragma once

namespace pluvo {

// Enters the script language's classes into the registry in the program's
// order: the interpreter and its element variable, the core script tools,
// the INI element and tools, the classes of programs, the file elements,
// the tool library and the runner tools. Running it again registers nothing
// twice.
void RegisterScriptClasses();

// The classes of programs: the program tree and its statements, the
// expression operators, the lexer, the compilers, variables and paths,
// tool calls.
void RegisterProgramClasses();

// The tools scripts call for texts, numbers, files, programs and tables.
void RegisterScriptToolLibraryClasses();

// The script runner, the message and file dialogs, the background tools.
void RegisterScriptRunnerClasses();

// The file, folder and drive elements (their own library).
void RegisterFileElementClasses();

// The module initialisation of the script language, for start-up's list.
void InitScriptModule();

} // namespace pluvo
