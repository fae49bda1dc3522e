#pragma once

// Where the rows of a data set come from and where its changes go: a
// Paradox table, an SQLite query, a table built in memory. The data set
// (DataSet.h) keeps the rows in memory and orders, searches and edits them;
// a store only reads them all and writes single rows back.

#include "platform/port/sql/Connection.h"

#include <QString>

#include <utility>
#include <vector>

namespace sql {

enum class FieldKind { Text, Memo, Integer, Float, Boolean, Date, Time, DateTime, Blob };

struct FieldInfo {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0; // characters of a text field; 0 when unlimited or not a text
    bool required = false;
};

// A named order of the rows; an empty name is the primary key.
struct IndexInfo {
    QString name;
    QStringList fields;
    QStringList descendingFields;
    bool unique = false;
    bool caseInsensitive = false;
};

// A row's identity in its store (a record number, an SQLite rowid); stable
// while the row exists.
using RowId = qint64;

struct LoadedRows {
    QList<FieldInfo> fields;
    QList<IndexInfo> indexes; // the primary key (name "") first, when there is one
    std::vector<std::pair<RowId, Row>> rows;
};

class RowStore {
public:
    virtual ~RowStore() = default;
    // For messages: the table's file or name.
    virtual QString displayName() const = 0;
    // Reads the definitions and every row, in the store's own order. Throws
    // (SqlError or the store's own error) when the source cannot be read.
    virtual LoadedRows load() = 0;
    // Lets go of what load opened.
    virtual void unload() {}
    virtual bool readOnly() const { return false; }
    // Writes one row and answers its identity; the store may complete the
    // row (automatic numbers) in place.
    virtual RowId insertRow(Row &row) = 0;
    // Replaces a row read (or last written) as `original` with `row`. A store
    // shared with other writers writes only the fields that differ and
    // refuses the change when the row no longer holds `original` (another
    // writer changed or deleted it meanwhile).
    virtual void updateRow(RowId id, const Row &original, Row &row) = 0;
    // Removes a row read as `original`; refused like updateRow when another
    // writer changed or deleted it meanwhile.
    virtual void deleteRow(RowId id, const Row &original) = 0;
    // Removes every row.
    virtual void emptyRows() = 0;
};

// A store whose rows live only in memory (a client data set made from field
// definitions).
class MemoryRowStore final : public RowStore {
public:
    MemoryRowStore(QList<FieldInfo> fields, QList<IndexInfo> indexes = {},
                   QString name = QStringLiteral("(paměť)"))
        : fields_(std::move(fields)), indexes_(std::move(indexes)), name_(std::move(name))
    {}
    QString displayName() const override { return name_; }
    LoadedRows load() override
    {
        LoadedRows out{fields_, indexes_, {}};
        out.rows.assign(rows_.begin(), rows_.end());
        return out;
    }
    RowId insertRow(Row &row) override
    {
        rows_.emplace_back(++last_, row);
        return last_;
    }
    void updateRow(RowId id, const Row &, Row &row) override
    {
        for (auto &r : rows_)
            if (r.first == id)
                r.second = row;
    }
    void deleteRow(RowId id, const Row &) override
    {
        std::erase_if(rows_, [id](const auto &r) { return r.first == id; });
    }
    void emptyRows() override { rows_.clear(); }

private:
    QList<FieldInfo> fields_;
    QList<IndexInfo> indexes_;
    QString name_;
    std::vector<std::pair<RowId, Row>> rows_;
    RowId last_ = 0;
};

} // namespace sql
