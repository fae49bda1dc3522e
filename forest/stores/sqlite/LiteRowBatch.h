#pragma once

// The rows of whole compartments made on one thread and written into an
// SQLite store on another. The thread that holds the elements renders each
// compartment's rows into a batch of plain values (no element pointer in
// it: numbers, texts as UTF-8, the table's counters after the
// compartment); a writer on another thread, to which the module's
// connection is handed over meanwhile, inserts the batches through the
// module's prepared statements, in the transaction the module's owner
// opened. Used by the import, which fills an emptied working copy of a
// store compartment by compartment.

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

// The IDs the rendering of an import hands out, kept from one compartment
// to the next: by counter of table id the next ID, in the order the
// counters were first used, and by level the highest ID its counter or
// table held when the writing began (read before the module's connection
// was handed to the writer).
struct NextIds {
    QHash<QString, qint64> next;
    std::array<qint64, LevelCount> last{};
};
// Reads `last` for every numbered level through the module's connection.
// Throws sql::SqlError.
void readLastIds(TFOVR98VCL &module, NextIds &ids);
// Gives the module the next IDs, so that its own next save within the
// same transaction numbers on from them as after saves of its own.
void keepNextIds(TFOVR98VCL &module, const NextIds &ids);

// Renders the compartment and everything below it into `batch`, in the
// order and with the IDs a save of the compartment (UlozOddeleni_DBVCL)
// writes them; every element takes its row's ID and VAZBA as it would.
// Touches no connection. Throws LiteStoreError when an ID would not fit.
void renderCompartment(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy, NextIds &ids, RowBatch &batch);

// Writes batches through the module's connection, inside the transaction
// its owner opened, with the module's prepared inserts. Made on the
// thread that holds the module; the module's owner then hands the
// connection over whole to the writing thread and leaves it alone until
// that thread is done (close()).
class RowBatchWriter {
public:
    RowBatchWriter(TFOVR98VCL &module, TVcetneBarev barvy);
    RowBatchWriter(const RowBatchWriter &) = delete;
    RowBatchWriter &operator=(const RowBatchWriter &) = delete;

    // Inserts the batch's rows and its counters. Throws sql::SqlError (or
    // what the row write hook throws).
    void write(const RowBatch &batch);
    // Ends the statements' last runs: the connection is its owner's again.
    void close();
    const QString &path() const { return m_path; }

private:
    QString m_path;
    std::array<sql::PreparedStatement *, LevelCount> m_inserts{};
    sql::PreparedStatement *m_counterUpdate = nullptr;
    sql::PreparedStatement *m_counterInsert = nullptr;
};

} // namespace lite

} // namespace pluvo
