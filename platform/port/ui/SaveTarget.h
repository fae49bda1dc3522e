#pragma once

// Where a report saves a workbook it names itself ("Soupis parcel.xlsx",
// one workbook per forest district): a name made of a unit's name may hold
// characters a file name cannot, or be longer than a file name may be, and
// an earlier run's file is replaced only when the person says so.

#include <QString>

namespace port {

// The longest file name the system takes, in bytes of its UTF-8 form.
constexpr int kLongestFileName = 255;

// The name as a file name: the characters no file name can hold (/ \ : * ?
// " < > | and control characters) become "_", blanks and dots at the end
// are dropped; a name left empty becomes "_". A name that would not fit a
// file name with `extension` (".xlsx") after it is shortened, by whole
// characters, so that it does; the extension is not added.
QString SafeFileName(const QString &name, const QString &extension = QString());

// The program that has the file open, as a lock file of an office suite
// beside it says (LibreOffice's ".~lock.NAME#", the spreadsheet program's
// "~$NAME"), with the user it names: "LibreOffice, uživatel Jan Novák".
// Empty when no such lock file is there.
QString OpenedBy(const QString &path);

// The path to save to instead of `path`. A file there is replaced only
// after "Ano" to "Soubor … již existuje. Přepsat?", or, when an office
// suite has it open, to "Soubor … je otevřen v jiném programu (…).
// Přepsat?"; "Ne" takes the first name free beside it: "X (2).xlsx",
// "X (3).xlsx" ... (shortened to fit a file name). A host without a person
// keeps the file and takes a fresh name.
QString PathToSave(const QString &path);

} // namespace port
