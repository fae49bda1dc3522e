#pragma once

// The errors of the map checks a person accepted (skipped as "SKIP-") in a
// project: kept in a small settings file beside the project file, the
// project file's name with the extension ".ZCH", section "ZnameChyby", one
// line "n=key" per known error (the key tells the check, the error's text
// and where it lies). The file is replaced whole, through a file written
// beside it and renamed, so it is never half written.

#include <QString>
#include <QStringList>

namespace vorem::shell {

// The known-errors file of a project file ("Vzor.ZPR" → "Vzor.ZCH"); empty
// for an empty name.
QString KnownErrorsFileName(const QString &projectFile);
// The keys of the project's known errors, in the order kept; empty when
// there is no file.
QStringList ReadKnownErrors(const QString &projectFile);
// Writes the file of the project anew with these keys. False, with the
// reason and the old file kept, when it cannot be written.
bool WriteKnownErrors(const QString &projectFile, const QStringList &keys, QString *reason = nullptr);

} // namespace vorem::shell
