#pragma once

// Finding table files on disk and the format that reads them.
//
// Table names come from stores written for a case-insensitive file system
// with "\" separators; a name is resolved to an existing file without regard
// to letter case. A bare name without extension means a Paradox table, as
// in the original engine.

#include "platform/port/bde/TableBackend.h"

#include <functional>

namespace bde {

enum class TableFormat { Paradox, DBase };

// What the engine needs of one file format.
struct FormatDriver {
    std::function<std::unique_ptr<TableBackend>(const QString &path, const OpenOptions &)> open;
    std::function<void(const QString &path, const TableSchema &, const CreateOptions &)> create;
    std::function<QStringList(const QString &path)> files;
};

// The driver of a format: the linked codec unless replaced (tests put an
// in-memory stand-in here). Throws InvalidRequest when no codec is built in.
const FormatDriver &formatDriver(TableFormat format);
// Replaces a format's driver; an empty driver restores the built-in one.
void setFormatDriver(TableFormat format, FormatDriver driver);

TableFormat formatOfPath(const QString &path);
QString defaultExtension(TableFormat format); // ".DB", ".DBF"

// Opens a table file through its format's codec. Without a password, an
// encrypted table is tried with each password of the session's list;
// `usedPassword` (when given) receives the one that opened it.
std::unique_ptr<TableBackend> openTableFile(const QString &path, const OpenOptions &options,
                                            QString *usedPassword = nullptr);

// "C:\a\b" and "a\b" with backslashes as "/" paths.
QString normalizeSeparators(const QString &path);

// The path of an existing file or folder whose name matches each component
// of `path` without regard to case; the path itself (normalised) when
// nothing matches, so that it can be created.
QString resolveCaseInsensitive(const QString &path);

// A table name within a folder (or a full path) as the path of its main
// file: separators normalised, the default extension added to a bare name,
// letter case resolved against existing files.
QString tablePath(const QString &folder, const QString &name);

// Files that belong with a table (main file first), case-insensitively:
// every existing file of the folder whose base name is the table's and
// whose extension is one of the format's companions.
QStringList companionFiles(const QString &mainPath, TableFormat format);

// Puts a complete table, written beside the table at `mainPath` under
// another name (`fresh`: its main file first, then its companions), in
// place of that table, by renames only: the old files step aside (the
// companions first, the main file last), the new ones take the table's name
// (the main file last), and the old ones are removed. When a rename fails,
// everything is put back and IoFailure is thrown: the old table stays.
void replaceTableFiles(const QString &mainPath, const QStringList &fresh);
// Finishes or undoes a replacement that a killed program left half done:
// with the new main file in place the old files are dropped, otherwise the
// old table is put back. Nothing happens when no old file stands aside.
void recoverReplacedTable(const QString &mainPath);

// Whether a file extension (without the dot, any letter case) names a
// companion of a set of files under one base name.
using CompanionTest = std::function<bool(const QString &extension)>;
// The same two for any set of files kept under one base name (a shapefile's
// ".shp", ".shx", ".dbf" …): every file of the old set goes, the companions
// the new set lacks included. replaceFileSet answers the file whose rename
// failed (everything put back), empty when the new set stands.
QString replaceFileSet(const QString &mainPath, const QStringList &fresh, const CompanionTest &companion);
void recoverReplacedFileSet(const QString &mainPath, const CompanionTest &companion);

} // namespace bde
