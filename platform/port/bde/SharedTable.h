#pragma once

// The state of one open table file shared by every Table object of the
// process that has it open: the codec, the rows held in memory and the
// sorted orders the cursors browse. Each change goes to the codec first (and
// so to disk); only when the codec succeeded is the memory updated, so a
// refused row leaves everything as it was.

#include "platform/port/bde/TableBackend.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/Value.h"

#include <QHash>

#include <map>
#include <optional>
#include <vector>

namespace bde {

using RowId = qint64;

// The next number of one process-wide sequence. Every change of a table's
// rows and of a cursor's row or buffer takes one, so the largest number
// along a chain of master tables tells whether anything in it changed.
quint64 nextChangeStamp();

// One way of ordering the rows: by a key (index fields), ties broken by the
// row's id, which follows the order in which rows came into memory. Kept
// sorted on every change, never re-sorted as a whole.
class RowOrder {
public:
    RowOrder(KeySpec keySpec, bool unique) : spec_(std::move(keySpec)), unique_(unique) {}

    const KeySpec &keySpec() const { return spec_; }
    bool unique() const { return unique_; }
    const std::vector<RowId> &ids() const { return ids_; }

    // One value of a numeric key, held plain: compared as compareValues
    // compares them (a blank before any number, two whole numbers as whole
    // numbers, any other pair as reals).
    struct NumberKey {
        bool blank = true;
        bool whole = false;
        qint64 integer = 0;
        double real = 0.0;
    };

private:
    friend class SharedTable;
    KeySpec spec_;
    bool unique_ = false;
    std::vector<RowId> ids_;
    // For an order of numbers alone over rows read on request: the key's
    // values of each place of ids_, one after another, so that a search
    // compares them without reading the rows. Empty otherwise.
    std::vector<NumberKey> numbers_;
};

class SharedTable {
public:
    // Opens the table at `path` or joins the already open state of that file.
    // `exclusive` refuses to share and to be shared with (Locked).
    static std::shared_ptr<SharedTable> acquire(const QString &path, const OpenOptions &options);
    // State over a backend of its own, not shared by path (query answers).
    static std::shared_ptr<SharedTable> adopt(std::unique_ptr<TableBackend> backend);
    // Whether any Table object of this process has the file open.
    static bool isOpen(const QString &path);

    ~SharedTable();

    const TableSchema &schema() const { return backend_->schema(); }
    QString path() const { return path_; }
    TableFormat format() const { return format_; }
    bool backendReadOnly() const { return backend_->isReadOnly(); }
    int fieldIndex(const QString &name) const; // case-insensitive, -1 if none

    int rowCount() const { return int(natural_order_.ids_.size()); }
    bool contains(RowId id) const
    {
        return id >= 1 && id <= RowId(rows_.size()) && (onRequest_ || rows_[size_t(id - 1)]);
    }
    const Row &row(RowId id) const;
    // compareRowToKey over the row of an id. While the table is read on
    // request, a row not decoded yet has its key fields decoded alone (and
    // not kept) for it: a search passes over many rows it never reads.
    int compareToKey(RowId id, const KeySpec &keySpec, const Row &key, int count) const;

    // Incremented by every change; cursors revalidate their position on it.
    quint64 version() const { return version_; }

    // The file's natural order (key order of a keyed Paradox table).
    const RowOrder &naturalOrder() const { return natural_order_; }
    // A sorted order by `keySpec`; made on first request, then kept up to date.
    const RowOrder &order(const KeySpec &keySpec);

    // Index of a row within an order (ties broken by id); -1 if absent.
    // `hint`: where the answer was last time (searched outwards from there).
    int indexOf(const RowOrder &order, RowId id, int hint = -1) const;
    // First index whose key is >= key (strict: > key), comparing `count` parts.
    int lowerBound(const RowOrder &order, const Row &key, int count, bool strict, int hint = -1) const;

    // dBASE: keeps these .NDX files up to date from now on (and lists them
    // among the indexes); other formats refuse index files.
    void attachIndexFiles(const QStringList &paths);

    // dBASE: the physical record number of the row (1-based, deleted
    // records counted, as dBASE programs and index files number them); 0
    // for other formats and for a row that is gone.
    quint32 recordNumber(RowId id) const;
    // The row of a physical record number; 0 for a deleted or unknown
    // record and for other formats.
    // `position`, when given, gets the row's place in the natural order.
    RowId rowOfRecord(quint32 record, int *position = nullptr) const;
    // Reads the rows again when another program wrote the file since this
    // process read or wrote it; answers whether it did. A row that is still
    // there keeps its id (keyed tables: the row of the same key; others: the
    // row of the same place and values), so cursors stay on it; a row whose
    // values changed remembers when (outsideChange). Every change below
    // does this first, and so writes over the file as it is now.
    bool refreshFromDisk();
    // The change stamp (nextChangeStamp) of the last time another program
    // was seen to change the row; 0 when never.
    quint64 outsideChange(RowId id) const;

    RowId insertRow(const Row &values);
    // `readAt`: the change stamp taken when the values being written were
    // read; a row another program changed after that, or removed, is stale
    // and refused (rowChangedMeanwhile). 0 takes the row as it is now.
    RowId updateRow(RowId id, const Row &values, quint64 readAt = 0);
    // A row removed meanwhile is refused; so is, with `readAt`, one changed
    // after that.
    void deleteRow(RowId id, quint64 readAt = 0);
    void emptyTable();
    // Lets go of the rows in memory; the file keeps them. For a writer that
    // only adds rows after those it wrote before (an import filling a new
    // store part by part): the rows let go are as if removed for every
    // cursor of this process, so memory holds only what was written since.
    // Rows held back for a block are written first. A later change whose
    // row the codec places among the rows let go reads them back.
    void releaseRows();
    // How many rows of the file are let go (counted before those in memory).
    int releasedRows() const { return released_; }
    // Appending in blocks (see TableBackend::setWriteInBlocks).
    void setWriteInBlocks(bool on) { backend_->setWriteInBlocks(on); }
    void writeHeldRows() { backend_->writeHeldRows(); }
    // Gives up the rows held back for a block and reads the file again.
    void dropHeldRows();

    // Lets go of the rows decoded since the opening, while the table is
    // open only for reading and its codec reads rows on request
    // (TableBackend::readsRowsOnRequest); a later read decodes a row again.
    // A table opened for writing, or joined by a handle that writes, keeps
    // its rows.
    // For a reader that goes through a large file part by part, so that
    // memory holds the part at hand rather than every row read so far.
    // References to rows (row, currentRow) do not outlive this call.
    void forgetDecodedRows();
    // The same for every table of the process.
    static void forgetDecodedRowsOfAllTables();

    // Handles that have the table open.
    void attach(bool exclusive);
    void detach();

private:
    SharedTable(QString path, TableFormat format, std::unique_ptr<TableBackend> backend);
    void load();
    // Opens the file anew and takes its rows, keeping the ids of the rows
    // still there (see refreshFromDisk).
    void readFileAgain();
    // Takes the rows `read` (every row of the file in natural order) as the
    // rows of the table, keeping the ids of the rows in memory that are
    // still there (by key, else by place and values); rows that are new or
    // changed remember `stamp` as their outside change.
    void takeRows(std::vector<Row> read, quint64 stamp);
    // Reads back the rows let go (releaseRows) from the codec as it is now,
    // after a change placed a row among them at the codec's `position`;
    // answers that row.
    RowId takeBackReleased(int position);
    // Sorts an order anew from the rows at hand.
    void sortOrder(RowOrder &order) const;
    // The same for a table read on request, from the key values alone.
    void sortOrderOnRequest(RowOrder &order) const;
    int naturalPosition(RowId id) const;
    void placeInOrders(RowId id);
    void removeFromOrders(RowId id);
    void placeInOrder(RowOrder &order, RowId id);
    bool less(const RowOrder &order, RowId a, RowId b) const;
    // A key field of a row: decoded alone, while read on request, when the
    // row is not decoded yet.
    QVariant keyValue(RowId id, int field) const;
    // The row of an id; decoded from the codec on first use while the
    // table is read on request.
    const Row &at(RowId id) const
    {
        std::optional<Row> &slot = rows_[size_t(id - 1)];
        if (!slot)
            decode(id);
        return *slot;
    }
    void decode(RowId id) const;
    // Decodes every row not decoded yet and ends reading on request: called
    // before anything changes the rows, their positions or the codec.
    void decodeAll();
    void ensureWritable(const OpenOptions &options);

    QString path_;
    QString key_; // entry in the registry of open tables
    TableFormat format_;
    std::unique_ptr<TableBackend> backend_;
    // The rows by id (id 1 first); ids are handed out in turn and never
    // reused, a deleted row leaves its slot empty.
    // While the table is read on request (onRequest_), a row is decoded on
    // first use; an id then is its place in the file plus one, since
    // nothing has moved the rows yet.
    mutable std::vector<std::optional<Row>> rows_;
    bool onRequest_ = false;
    // The ids decoded on request, to let go of them again.
    mutable std::vector<RowId> decoded_;
    // By id as rows_: see outsideChange.
    std::vector<quint64> outside_change_;
    // How the file was opened, to open it again when another program
    // changed it.
    OpenOptions options_;
    RowOrder natural_order_;
    std::map<QString, std::unique_ptr<RowOrder>> orders_;
    QHash<QString, int> field_by_name_;
    RowId next_id_ = 1;
    // The rows of the file before those in memory, let go by releaseRows:
    // the codec's position of a row is its place in the natural order plus
    // this.
    int released_ = 0;
    // Where the row changed last stands in the natural order: the next
    // change is mostly to the same row.
    RowId last_id_ = 0;
    int last_position_ = -1;
    quint64 version_ = nextChangeStamp();
    QStringList index_files_;
    int handles_ = 0;
    bool exclusive_ = false;
};

} // namespace bde
