#pragma once

// The rows of an SQL statement over an SQLite connection, as a row store of
// a data set: the stand-in for the query components of the stores. A query
// of the plain form "Select * from <table>" reads the table with its rowids
// and writes inserts, changes and deletes back to it (values bound, never
// pasted); any other SELECT is read only. Other connections may write the
// same table meanwhile: a change or delete is made only while the row still
// holds what this query read, and writes only the fields that differ. Statements that return no rows
// run through execSql.

#include "platform/port/sql/RowStore.h"
#include "platform/port/sql/SqliteConnection.h"

#include <memory>

namespace sql {

class SqliteQuery final : public RowStore {
public:
    explicit SqliteQuery(std::shared_ptr<SqliteConnection> connection, QStringList sql = {});

    const std::shared_ptr<SqliteConnection> &connection() const { return connection_; }
    // The statement as lines, as the query components kept it.
    QStringList sql() const { return sql_; }
    void setSql(const QStringList &lines) { sql_ = lines; }
    QString statement() const { return sql_.join(QLatin1Char('\n')); }
    void setParams(const QVariantMap &params) { params_ = params; }

    // The table of a plain "Select * from <table>" statement; empty for any
    // other statement.
    QString baseTable() const;
    // Runs the statement as one that returns no rows; answers the rows changed.
    int execSql();

    QString displayName() const override;
    LoadedRows load() override;
    bool readOnly() const override;
    RowId insertRow(Row &row) override;
    void updateRow(RowId id, const Row &original, Row &row) override;
    void deleteRow(RowId id, const Row &original) override;
    void emptyRows() override;

    // The kind of field a column of that declared type holds (SQLite's type
    // affinity, with dates, times and logicals told apart by name).
    static FieldKind kindOfDeclaredType(const QString &declaredType, int *size = nullptr);

private:
    void checkWritable() const;
    Row readBack(RowId id) const;
    // Inside a savepoint: throws the "changed by another program" error
    // unless the row `id` still holds `original` (another connection may
    // have changed it, deleted it, or deleted it and reused its rowid).
    void checkRowUnchanged(RowId id, const Row &original) const;
    [[noreturn]] void changedMeanwhile() const;
    // Runs `change` in a savepoint of its own, undone when it throws.
    template<typename Change> void inSavepoint(Change &&change);

    std::shared_ptr<SqliteConnection> connection_;
    QStringList sql_;
    QVariantMap params_;
    // Set by load: the table written back to (empty: read only) and its fields.
    QString table_;
    QList<FieldInfo> fields_;
};

} // namespace sql
