#pragma once

// File-system chores around the Paradox data folders, INI values, and the
// small things the forestry code shows a person: a progress line, beeps.

#include <QString>

namespace pluvo::forest {

// Deletes "Pdoxusrs.lck" and "Paradox.lck" where they exist in the folder
// (given without a trailing separator), in the "PHS" folder beside it and in
// the "ciselnik" folder of the program; a failed delete is ignored.
void DeleteParadoxLockFiles(const QString &folder);
// Writes and deletes the probe "testZapi.pok" in the folder; false on any
// failure (missing folder, no rights).
bool CanWriteDirectory(const QString &folder);
// Checks that a Paradox data folder can be opened (EPluvoError when it does
// not exist) and answers whether its tables must be opened read only, that
// is whether the folder cannot be written.
bool OpenParadoxDatabaseReadOnly(const QString &folder);

void WriteIniString(const QString &file, const QString &section, const QString &key, const QString &value);
QString ReadIniString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue);

// The computer's name (the owner of write locks); "localhost" when the
// system cannot tell.
QString GetComputerNameText();
// The program's own version.
QString ExeFileVersionText();

// The progress line of long forestry operations: shown, then pending
// messages run.
void ShowProgressText(const QString &text);
// The system beep, 32 times.
void BeepManyTimes();
// BeepManyTimes, then a message box with the text.
void BeepAndShowMessage(const QString &text);

} // namespace pluvo::forest
