#pragma once

// The rows of whole compartments made on one thread and written into an
// SQLite store on another. The thread that holds the elements renders each
// compartment's rows into a batch of plain values (no element pointer in
// it: numbers, texts as UTF-8, the table's counters after the
// compartment); a writer that owns a connection of its own to the store
// inserts the batches through statements prepared once, all of them in one
// transaction, and commits only when told. Used by the import, which fills
// an emptied working copy of a store compartment by compartment.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "forest/stores/sqlite/LiteStoreCache.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace pluvo {

class TOddeleni;

namespace lite {

struct RowBatch {
    // One value of a row; a text lies in `texts` at [at, at + size).
    struct Value {
        WriteCell::Kind kind = WriteCell::Kind::Null;
        qint64 integer = 0;
        double real = 0.0;
        qsizetype at = 0, size = 0;
    };
    struct Row {
        Level level = LOdd;
        bool numbered = false; // the ID is the level's counter's, else NULL
        qint64 id = 0;
        qint64 vazba = 0;
        std::size_t first = 0; // its values in `values`
    };
    int odd = 0; // the compartment's number, for a message
    std::vector<Row> rows;
    std::vector<Value> values;
    QByteArray texts;
    // The counters of table id after the compartment, in the order a
    // single save writes them: the last ID each handed out.
    std::vector<std::pair<QString, qint64>> counters;

    void clear();
    // Appends a row of the level with its rendered cells.
    void add(Level l, bool numbered, qint64 id, qint64 vazba, const std::vector<WriteCell> &cells);
};

// The next IDs the rendering of an import hands out, by counter of table
// id, kept from one compartment to the next (the store's rows written
// meanwhile are not yet visible to the module's own connection).
using NextIds = QHash<QString, qint64>;

// Renders the compartment and everything below it into `batch`, in the
// order and with the IDs a save of the compartment (UlozOddeleni_DBVCL)
// writes them; every element takes its row's ID and VAZBA as it would.
// Throws LiteStoreError when an ID would not fit.
void renderCompartment(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy, NextIds &next, RowBatch &batch);

// Writes batches into the store's file through a connection of its own.
// Made on the thread that holds the module (the inserts' texts are taken
// from it); everything after runs on the writing thread.
class RowBatchWriter {
public:
    RowBatchWriter(TFOVR98VCL &module, TVcetneBarev barvy);
    ~RowBatchWriter();
    RowBatchWriter(const RowBatchWriter &) = delete;
    RowBatchWriter &operator=(const RowBatchWriter &) = delete;

    // Opens the connection and its write transaction (BEGIN IMMEDIATE).
    // Throws sql::SqlError.
    void begin();
    // Inserts the batch's rows and its counters. Throws sql::SqlError (or
    // what the row write hook throws).
    void write(const RowBatch &batch);
    // Commits what was written and closes the connection.
    void commit();
    // Closes the connection; what was not committed is rolled back.
    void close();
    const QString &path() const { return m_path; }

private:
    QString m_path;
    std::array<QString, LevelCount> m_insertTexts;
    std::unique_ptr<sql::SqliteConnection> m_db;
    std::array<std::optional<sql::PreparedStatement>, LevelCount> m_inserts;
    std::optional<sql::PreparedStatement> m_counterUpdate, m_counterInsert;
};

} // namespace lite

} // namespace pluvo
