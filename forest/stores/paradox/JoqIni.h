#pragma once

// The forestry settings file joq.ini beside the program: the source folders
// worked with last and whether the stores may ask for their folder.

#include <QString>

namespace pluvo {

// Program-wide switches, off at start-up: take the source from DataNacist
// instead of DATA; open the stores without asking for their folder.
extern bool PouzitDataNacist;
extern bool BezDotazuNaZdroj;

QString JoqIniPath(const QString &programFolder);

// The default source entry of the DATABASE section.
inline constexpr const char *kDefaultDataEntry = "path=\\zif\\data\\zdroj";

// The folder of a "PATH=" entry: the text after its first "=".
QString FolderOfEntry(const QString &entry);

} // namespace pluvo
