#pragma once

// Finding table files on disk and the format that reads them.
//
// Table names come from stores written for a case-insensitive file system
// with "\" separators; a name is resolved to an existing file without regard
// to letter case. A bare name without extension means a Paradox table, as
// in the original engine.

#include "platform/port/bde/TableBackend.h"

#include <functional>
#include <memory>

namespace bde {

class WriteJournal;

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

// A replacement of the files of the table at `mainPath` by a complete
// table written beside it under a working name, all its files or none. A
// journal beside the table (see WriteJournal) keeps the working table's
// name and every rename: the old files step aside, the new ones take the
// table's name, and once the journal says the replacement stands the old
// ones are removed. A replacement that fails, or is dropped unfinished, is
// rolled back: the old table stays and the working files go. A program
// killed meanwhile leaves the journal, and the next replacement or opening
// of the table rolls the replacement back, or forward when it stood.
class TableReplacement {
public:
    // Rolls a replacement a killed program left through first; Locked
    // while another program replaces the table.
    explicit TableReplacement(const QString &mainPath);
    // Not finished: rolled back.
    ~TableReplacement();
    TableReplacement(const TableReplacement &) = delete;
    TableReplacement &operator=(const TableReplacement &) = delete;

    // A free name beside the table for the working table ("NAME_<tag>n"
    // with the table's extension), whose files go on a rollback.
    QString workingPath(const QString &tag);
    // Puts the working table's files (`fresh`: its main file first, then
    // its companions) in the table's place. On failure everything is put
    // back and IoFailure is thrown: the old table stays.
    void replaceWith(const QStringList &fresh);

private:
    QString m_mainPath;
    std::unique_ptr<WriteJournal> m_journal;
};

// Rolls back, or forward, a replacement of the table's files that a killed
// program left half done. Nothing happens when none was left.
void recoverReplacedTable(const QString &mainPath);

} // namespace bde
