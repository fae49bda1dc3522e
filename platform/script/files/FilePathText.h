#pragma once

// Parts of file names as scripts and stored files write them: "\" or "/"
// separate folders, a folder part keeps its trailing separator, and an
// extension is what follows the last "." of the name part.

#include <QDateTime>
#include <QString>

namespace pluvo {

// The folder part with its trailing separator ("C:\Data\a.txt" gives
// "C:\Data\"); empty for a bare name.
QString ExtractFilePath(const QString &fileName);
// The name part after the last separator (the whole text when none).
QString ExtractFileName(const QString &fileName);
// The extension with its dot (".txt"); empty when the name part has none.
QString ExtractFileExt(const QString &fileName);
// The name with its extension replaced by `extension` (given with its dot,
// or empty to remove it).
QString ChangeFileExt(const QString &fileName, const QString &extension);
// The name part without its extension.
QString FileNameWithoutExt(const QString &fileName);

// Date-times as the program's numbers: days since 30 December 1899, the
// time of day as the fraction (negative days count back, the fraction still
// adds time), in local time.
double DateTimeToNumber(const QDateTime &dateTime);
QDateTime NumberToDateTime(double number);

} // namespace pluvo
