#pragma once

// A Paradox (or dBASE) table of a folder as the row store of a data set:
// read through the table engine, each change written to the file at once.

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/sql/RowStore.h"

#include <memory>

namespace pluvo {

class ParadoxRowStore final : public sql::RowStore {
public:
    // `folder` is the database folder ("" when the table name is a path).
    ParadoxRowStore(QString folder = {}, QString tableName = {});
    ~ParadoxRowStore() override;

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder) { m_folder = folder; }
    QString tableName() const { return m_tableName; }
    void setTableName(const QString &name) { m_tableName = name; }
    bool exclusive() const { return m_exclusive; }
    void setExclusive(bool on) { m_exclusive = on; }
    bool readOnlyFlag() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    // The file the table name resolves to.
    QString filePath() const;
    bool exists() const;

    // Table operations on the file (the data set must be closed).
    void createTable(const QList<sql::FieldInfo> &fields, int primaryKeyFields) const;
    void deleteTable() const;
    void addIndex(const sql::IndexInfo &index) const;

    QString displayName() const override;
    sql::LoadedRows load() override;
    void unload() override;
    bool readOnly() const override;
    sql::RowId insertRow(sql::Row &row) override;
    void updateRow(sql::RowId id, const sql::Row &original, sql::Row &row) override;
    void deleteRow(sql::RowId id, const sql::Row &original) override;
    void emptyRows() override;

private:
    bde::Table &openTable();
    void gotoRow(sql::RowId id);
    void writeFields(const sql::Row &row);
    void postRow(sql::Row &row);

    QString m_folder;
    QString m_tableName;
    bool m_exclusive = false;
    bool m_readOnly = false;
    bde::Database m_database;
    std::unique_ptr<bde::Table> m_table; // open between load and unload
};

// The kinds of the two worlds mapped onto each other.
sql::FieldKind FieldKindOf(bde::FieldType type);
bde::FieldType FieldTypeOf(sql::FieldKind kind);

} // namespace pluvo
