#pragma once

// The program's installed start script and tool groups (app/data) in the
// program folder of a test, run as the program runs them at its start:
// the system register gets "NABIDKA" and the tool model "EDITOR" that
// every map window builds its bars and "Nástroje" from.

#include <QString>

namespace pluvo::test {

// The folder of the program's installed files in the sources.
QString InstalledDataFolder();
// Copies the installed files into the program folder (the folder's own
// files of the same names replaced); false when one cannot be copied.
bool CopyInstalledFiles(const QString &programFolder);
// Copies them and runs SysReg.Qex there through the main tool.
bool InstallProgramTools(const QString &programFolder);

} // namespace pluvo::test
