#pragma once

// A folder of tables, as the stores' databases with "PATH=" and a folder:
// tables are named relative to it (or by full path) and can be created,
// deleted, copied and emptied with every companion file.

#include "platform/port/bde/TableBackend.h"
#include "platform/port/bde/TableFiles.h"

namespace bde {

class Database {
public:
    explicit Database(QString folder = {}) : folder_(std::move(folder)) {}

    // The folder, given with "\" or "/" separators; "" means names are paths.
    void setFolder(const QString &folder) { folder_ = folder; }
    QString folder() const { return folder_; }

    // The main file of a table name (see tablePath in TableFiles.h).
    QString tablePath(const QString &name) const;
    bool tableExists(const QString &name) const;
    // The table's files, main file first; empty when it does not exist.
    QStringList tableFiles(const QString &name) const;

    // Writes a new empty table, replacing one of that name. A table that is
    // open in this program cannot be replaced (Locked).
    void createTable(const QString &name, const TableSchema &schema, const CreateOptions &options = {}) const;
    // Removes the table and its companions (FileNotFound when missing).
    void deleteTable(const QString &name) const;
    // Copies the table with its companions under a new name (or path); the
    // copies' names keep each companion's extension. An existing target table
    // is replaced.
    void copyTable(const QString &from, const QString &to) const;
    // Removes every row (opens the table for that when it is closed).
    void emptyTable(const QString &name) const;

    // The field and index definitions of an existing table.
    TableSchema tableSchema(const QString &name) const;
    // Rewrites a closed table with new definitions: rows keep the values of
    // the fields whose names remain, new fields are blank. The new table is
    // written beside the old one first and put in its place only when all
    // rows are in; on failure the old table stays untouched.
    void restructureTable(const QString &name, const TableSchema &schema) const;
    // Adds a secondary index to a closed table (replacing one of that name),
    // or removes one (InvalidRequest when there is none).
    void addIndex(const QString &name, const IndexDef &index) const;
    void deleteIndex(const QString &name, const QString &indexName) const;

private:
    void checkNotOpen(const QString &path) const;
    QString folder_;
};

} // namespace bde
