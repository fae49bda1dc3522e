#pragma once

// A table held only in memory: the rows of a query's answer, and the stand-in
// for a file in tests. It follows the codec contract: a keyed table keeps its
// rows in primary-key order and refuses a duplicate key, AutoInc fields are
// numbered on insert.

#include "platform/port/bde/TableBackend.h"

namespace bde {

// The contents, shared so that a test can reopen "the same file".
struct MemoryTableData {
    TableSchema schema;
    QList<Row> rows;
    qlonglong nextAutoInc = 1;
};

class MemoryBackend : public TableBackend {
public:
    MemoryBackend(std::shared_ptr<MemoryTableData> data, QString name, bool readOnly = false);
    explicit MemoryBackend(const TableSchema &schema, QString name = QStringLiteral("(paměť)"));

    const TableSchema &schema() const override { return data_->schema; }
    QString filePath() const override { return name_; }
    bool isReadOnly() const override { return readOnly_; }
    int rowCount() const override { return int(data_->rows.size()); }
    Row readRow(int position) const override;
    int insertRow(const Row &row) override;
    int updateRow(int position, const Row &row) override;
    void deleteRow(int position) override;
    void emptyTable() override;

    // Appends without keeping key order or checking keys: for building a
    // query's answer, whose order the query gives.
    void appendUnchecked(Row row) { data_->rows.append(std::move(row)); }

private:
    void checkWritable() const;
    void checkPosition(int position) const;
    Row normalized(const Row &row) const;
    int keyedPosition(const Row &row, int skip) const;

    std::shared_ptr<MemoryTableData> data_;
    QString name_;
    bool readOnly_ = false;
};

} // namespace bde
