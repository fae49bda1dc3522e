#pragma once

// Where a report saves a workbook it names itself ("Soupis parcel.xlsx",
// one workbook per forest district): a name made of a unit's name may hold
// characters a file name cannot, and an earlier run's file is replaced
// only when the person says so.

#include <QString>

namespace port {

// The name as a file name: the characters no file name can hold (/ \ : * ?
// " < > | and control characters) become "_", blanks and dots at the end
// are dropped; a name left empty becomes "_".
QString SafeFileName(const QString &name);

// The path to save to instead of `path`. A file there is replaced only
// after "Ano" to "Soubor … již existuje. Přepsat?"; "Ne" takes the first
// name free beside it: "X (2).xlsx", "X (3).xlsx" ... A host without a
// person keeps the file and takes a fresh name.
QString PathToSave(const QString &path);

} // namespace port
