#pragma once

// A cursor over one Paradox or dBASE table, shaped like the table component
// the stores were written against: open by name within a Database, choose an
// order by index name or field list, follow a master table, restrict to a
// key range, search keys, browse, and insert, edit, post and delete rows.
// Each posted row reaches the file at once. Table objects on the same file
// share one in-memory state and see each other's posted rows.

#include "platform/port/bde/Field.h"
#include "platform/port/bde/TableBackend.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/Value.h"

#include <array>
#include <functional>
#include <optional>

namespace bde {

class Database;
class SharedTable;
class RowOrder;
class Table;

enum class DataSetState { Inactive, Browse, Edit, Insert, SetKey };

// Handlers the stores hook; a handler that throws aborts the operation.
struct TableEvents {
    using Handler = std::function<void(Table &)>;
    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeInsert, afterInsert, onNewRecord;
    Handler beforeEdit, afterEdit;
    Handler beforePost, afterPost;
    Handler beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete;
    Handler beforeScroll, afterScroll;
};

// A remembered row; valid while the row exists.
struct Bookmark {
    qint64 row = 0;
    bool isNull() const { return row == 0; }
    bool operator==(const Bookmark &) const = default;
};

class Table {
public:
    explicit Table(const Database *database = nullptr);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // --- what to open -----------------------------------------------------
    void setDatabase(const Database *database);
    // A name within the database's folder ("POROST.DB", "Porosty") or a full
    // path; letter case does not matter.
    void setTableName(const QString &name);
    QString tableName() const { return table_name_; }
    void setReadOnly(bool readOnly);
    bool readOnly() const { return read_only_; }
    // A text longer than its column is refused (InvalidValue naming the
    // table, the row's ID when it has one, the column and the text) instead
    // of being cut to the column's width as the original engine does: for
    // copies that must not lose a character. Blanks past the width are
    // still cut.
    void setRefuseCutTexts(bool refuse) { refuse_cut_texts_ = refuse; }
    bool refuseCutTexts() const { return refuse_cut_texts_; }
    // The same for a text with a character the table's code page has no
    // byte for, which the engine would write as "?"; the message names the
    // character.
    void setRefuseUnencodableTexts(bool refuse) { refuse_unencodable_texts_ = refuse; }
    bool refuseUnencodableTexts() const { return refuse_unencodable_texts_; }
    void setExclusive(bool exclusive);
    bool exclusive() const { return exclusive_; }
    void setPassword(const QString &password) { password_ = password; }
    // The path the table name resolves to.
    QString filePath() const;
    // Which opening of this table the cursor is in: changes with every open
    // and close and is unique across tables, so a cache of anything looked
    // up in the table's fields can be keyed by it.
    quint64 opening() const { return opening_; }

    // --- order ----------------------------------------------------------
    // A secondary index by name ("" = primary key / natural order).
    void setIndexName(const QString &name);
    QString indexName() const { return index_name_; }
    // Fields separated by ";" ("Vazba;N_Druh_vykonu;ID"); any field list is
    // accepted, those that are no file's index become sorted in-memory orders.
    void setIndexFieldNames(const QString &fields);
    QString indexFieldNames() const { return index_fields_; }
    // dBASE: .NDX index files kept up to date while the table is open and
    // selectable by name ("VAZBA" or "VAZBA.NDX"); names as for tables.
    void setIndexFiles(const QStringList &files) { index_files_ = files; }
    QStringList indexFiles() const { return index_files_; }
    // Fields of the current order (empty for an unkeyed natural order).
    QStringList keyFieldNames() const;

    // --- master-detail ----------------------------------------------------
    // Shows only rows whose leading order fields equal the master's current
    // `masterFields` ("ID"); follows the master as it moves. nullptr unlinks.
    void setMasterSource(Table *master, const QString &masterFields);
    Table *masterSource() const { return master_; }

    // --- lifecycle ------------------------------------------------------
    void open();
    // Opens over a backend that only this Table uses (a query's answer, a
    // table built in memory); the table name is not looked at.
    void open(std::unique_ptr<TableBackend> backend);
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    DataSetState state() const { return state_; }
    // Whether a field of the row being edited or inserted was assigned.
    bool modified() const { return modified_; }

    // Definitions for createTable (and of the open table).
    void setSchema(const TableSchema &schema) { create_schema_ = schema; }
    const TableSchema &schema() const;
    void createTable(const CreateOptions &options = {});
    void deleteTable();
    void emptyTable();
    bool exists() const;
    // Adds or removes a secondary index. An open table must be the only
    // handle on its file; it is reopened on its first row afterwards.
    void addIndex(const IndexDef &index);
    void deleteIndex(const QString &indexName);

    // --- fields -----------------------------------------------------------
    int fieldCount() const { return int(schema().fields.size()); }
    const FieldDef &fieldDef(int index) const;
    int fieldIndex(const QString &name) const; // -1 when none
    std::optional<Field> findField(const QString &name);
    Field fieldByName(const QString &name); // throws for an unknown field
    Field field(int index);
    // Transliteration of string fields (on by default): texts are converted
    // between the table's code page and the program's. Off, a field's text
    // is its stored bytes read as Windows-1250 and a text written is stored
    // as its Windows-1250 bytes, whatever the table's code page; tables in
    // Windows-1250 or UTF-8 read the same either way.
    void setTransliterate(bool on) { transliterate_ = on; }
    bool transliterate() const { return transliterate_; }
    QVariant value(const QString &name) { return fieldByName(name).value(); }
    void setValue(const QString &name, const QVariant &v) { fieldByName(name).setValue(v); }
    Row currentValues() const;
    // The current record's values without copying them: the edit buffer
    // while editing, else the row the cursor stands on (empty on none).
    // Valid until the cursor moves or the table changes.
    const Row &currentRow() const;

    // --- navigation -----------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recordCount() const;
    int recNo() const; // 1-based within the visible rows, 0 when none
    void setRecNo(int recNo);
    void refresh();
    // Whether first() and last() look whether another program wrote the
    // file since it was read (on by default). A reader that walks many
    // small ranges of one file for one piece of work switches it off and
    // calls refresh() at the start of each piece instead: one look at the
    // file per piece rather than one per range.
    void setLookForChangesOnFirst(bool on) { look_for_changes_ = on; }
    // dBASE: the physical record number of the current row (deleted records
    // counted); 0 without a current row and for other formats.
    quint32 physicalRecNo() const;
    // Moves to the row of that physical record number among the rows as
    // last read (a walk from the first row reads them anew); false, staying
    // where it was, when the record is deleted, unknown or not visible.
    bool setPhysicalRecNo(quint32 record);

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark &bookmark) const;
    void gotoBookmark(const Bookmark &bookmark);

    // --- editing --------------------------------------------------------
    void insert();
    void append();
    void edit();
    void post();
    // Appending many rows (an export) on an open table: rows posted from
    // now on may be written a block at a time rather than each at once;
    // switching it off, closing the table and writeHeldRows write what is
    // held back (a failure raises the engine's error, the rows stay held).
    void setWriteInBlocks(bool on);
    void writeHeldRows();
    // Gives up the rows held back (see TableBackend::dropHeldRows); the
    // cursors of the table are read again.
    void dropHeldRows();
    // Lets go of the file's rows in memory (see SharedTable::releaseRows):
    // for every cursor of the file they are as if removed, the file keeps
    // them. For a writer that only adds rows after those it wrote.
    void releaseRows();
    void cancel();
    void remove(); // Delete
    // A row another program changed since this program read it is stale: a
    // post or delete of it is refused (rowChangedMeanwhile). By default a
    // row counts as read when edit() took it into the buffer; a caller that
    // read its rows earlier (a whole compartment, then saved) gives the
    // change stamp of that reading here. 0 goes back to the default.
    void setStaleAfter(quint64 stamp);
    // The current change stamp, to be given to setStaleAfter later.
    static quint64 changeStampNow();
    // Writes are through to disk already; kept for callers that flush.
    void flushBuffers() {}

    // --- keys and ranges ------------------------------------------------
    // Key buffer: after setKey/editKey the fields of the order are assigned
    // through fieldByName, then gotoKey/gotoNearest.
    void setKey();
    void editKey();
    bool gotoKey();
    void gotoNearest();
    // Values of the order's leading fields.
    bool findKey(const Row &values);
    void findNearest(const Row &values);
    bool locate(const QString &field, const QVariant &value, bool caseInsensitive = false);

    void setRangeStart();
    void setRangeEnd();
    void editRangeStart();
    void editRangeEnd();
    void applyRange();
    void cancelRange();
    void setRange(const Row &start, const Row &end);
    bool hasRange() const { return range_applied_; }

    TableEvents events;

private:
    bool transliterate_ = true;
    bool look_for_changes_ = true;
    // This opening switched writing in blocks on.
    bool in_blocks_ = false;
    friend class Field;
    enum class KeyBuffer { None, Search, RangeStart, RangeEnd };
    struct KeyValues {
        Row values;
        int count = 0; // leading key fields assigned
    };
    struct View {
        int lo = 0, hi = 0;
    };

    void checkActive() const;
    void checkBrowse();
    void readAgainIfChanged();
    void checkWritable() const;
    [[noreturn]] void fail(BdeError::Kind kind, const QString &message) const;
    QString displayName() const;

    void fire(const TableEvents::Handler &handler);
    void resolveOrder();
    void changeOrder(const QString &indexName, const QString &indexFields);
    const RowOrder &currentOrder() const;
    // The rows the cursor may stand on; `masterKey`: the master's key when
    // the caller has it already.
    View view(const Row *masterKey = nullptr) const;
    void syncPosition() const;
    void moveTo(int index);
    void scrollTo(int index, bool bof, bool eof);
    void setFieldValue(int index, const QVariant &value);
    QVariant fieldValue(int index) const;
    Row keyFromBuffer(const KeyValues &kv) const;
    void beginKeyEdit(KeyBuffer which, bool clear);
    void endKeyEdit();
    void detachDetail(Table *detail);
    // The master's key, computed again only when something along the chain
    // of masters changed since (see chainStamp).
    const Row &masterKey() const;
    // Marks a change of this cursor's row, buffer, state or order.
    void touch() const;
    // The largest change stamp of this cursor, its rows and its masters.
    quint64 chainStamp() const;
    void fillLinkFields();
    int findIndexForKey(const Row &key, int count, bool exact) const;
    Row coercedKey(const Row &values) const;
    void attachShared(std::shared_ptr<SharedTable> shared);
    void newOpening();
    void restructure(const std::function<void(const Database &)> &change);

    const Database *database_ = nullptr;
    QString table_name_;
    bool read_only_ = false;
    bool refuse_cut_texts_ = false;
    bool refuse_unencodable_texts_ = false;
    bool exclusive_ = false;
    QString password_;
    QString index_name_;
    QString index_fields_;
    QStringList index_files_;
    TableSchema create_schema_;

    std::shared_ptr<SharedTable> shared_;
    DataSetState state_ = DataSetState::Inactive;
    KeySpec order_spec_;
    bool natural_ = true;
    const RowOrder *order_ = nullptr; // owned by shared_, lives as long as it

    // Master-detail. The master's field numbers of master_fields_ are kept
    // for the master's opening they were looked up in (opening_ changes with
    // every open and close).
    Table *master_ = nullptr;
    QStringList master_fields_;
    std::vector<Table *> details_;
    quint64 opening_ = 0;
    mutable std::vector<int> master_field_numbers_;
    mutable quint64 master_numbers_opening_ = 0;
    mutable quint64 stamp_ = 0;
    mutable Row master_key_;
    mutable quint64 master_key_stamp_ = 0;

    // Field names looked up lately (callers name the same few fields over
    // and over), for the opening they were looked up in.
    struct NameHit {
        QString name;
        int index = -1;
    };
    mutable std::array<NameHit, 8> name_hits_;
    mutable size_t name_hit_next_ = 0;
    mutable quint64 name_hits_opening_ = 0;

    // The rows of the master's row, kept until the table changes, the order
    // changes or the master moves.
    mutable View seen_view_;
    mutable quint64 seen_view_version_ = 0;
    mutable const RowOrder *seen_view_order_ = nullptr;
    mutable Row seen_view_master_key_;
    mutable quint64 seen_view_range_ = 0;
    mutable bool seen_view_linked_ = false; // the bounds were a master's rows
    // Taken anew whenever the range or whether it applies changes.
    quint64 range_stamp_ = 0;

    // Position: the current row and where it was, revalidated when the shared
    // state changed (another Table posted) or the master moved.
    mutable qint64 current_ = 0;
    mutable Row current_values_;
    mutable int current_index_ = -1;
    mutable quint64 seen_version_ = 0;
    mutable Row seen_master_key_;
    mutable quint64 seen_master_stamp_ = 0;
    mutable bool bof_ = true;
    mutable bool eof_ = true;

    // Buffers.
    Row buffer_;
    qint64 edited_row_ = 0;
    // When the edited row's values were taken into the buffer: a row another
    // program changed after that is not written over.
    quint64 edited_at_ = 0;
    quint64 stale_after_ = 0; // see setStaleAfter
    bool modified_ = false;
    KeyBuffer key_buffer_ = KeyBuffer::None;
    DataSetState state_before_key_ = DataSetState::Browse;
    KeyValues search_key_;
    KeyValues range_start_, range_end_;
    bool range_applied_ = false;
    std::vector<bool> key_assigned_;
};

} // namespace bde
