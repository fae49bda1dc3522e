#pragma once

// A data set kept in memory over a row store: the one cursor the code lists
// (and the stores built on them) use over either database engine. It reads
// every row of its store when opened, orders them by the primary key, a
// named index or any list of fields, and offers what the table and query
// components of the stores were used for: browsing, key search and nearest
// key, key ranges, searching a field's text, and insert, edit, post and
// delete written through to the store at once.
//
// Texts order in the Czech way (FieldValues.h). Positions (RecNo) count
// from 1 within the visible rows, that is within an applied range.

#include "platform/port/sql/FieldValues.h"
#include "platform/port/sql/RowStore.h"

#include <QHash>

#include <memory>
#include <optional>

namespace sql {

class DataSet;

enum class DataSetState { Inactive, Browse, Edit, Insert, SetKey };

// A remembered row; valid while the row exists.
struct Bookmark {
    RowId row = 0;
    bool valid = false;
    bool operator==(const Bookmark &) const = default;
};

// One field of the current row (or of the edit or key buffer).
class Field {
public:
    Field(DataSet *set, int index) : set_(set), index_(index) {}
    const FieldInfo &info() const;
    QString fieldName() const { return info().name; }
    int index() const { return index_; }
    QVariant value() const;
    bool isNull() const { return isBlankValue(value()); }
    QString asString() const { return valueText(value()); }
    // 0 for a blank; a text that is no number throws SqlError.
    qlonglong asLargeInt() const;
    int asInteger() const { return int(asLargeInt()); }
    double asFloat() const;
    bool asBoolean() const;
    void setValue(const QVariant &v);
    void clear() { setValue(QVariant()); }

private:
    DataSet *set_;
    int index_;
};

class DataSet {
public:
    DataSet() = default;
    explicit DataSet(std::unique_ptr<RowStore> store);
    ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    // A new store closes the data set first.
    void setStore(std::unique_ptr<RowStore> store);
    RowStore *store() const { return store_.get(); }
    QString displayName() const;

    // --- lifecycle ------------------------------------------------------
    // Reads the store; an error of the store reaches the caller and leaves
    // the data set closed. Closing drops the rows, ranges and key buffers;
    // the chosen order stays.
    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    DataSetState state() const { return state_; }

    // --- fields -----------------------------------------------------------
    int fieldCount() const { return int(fields_.size()); }
    const FieldInfo &fieldInfo(int index) const;
    const QList<FieldInfo> &fieldInfos() const { return fields_; }
    int fieldIndex(QStringView name) const; // case ignored; -1 when none
    std::optional<Field> findField(const QString &name);
    Field fieldByName(const QString &name); // throws SqlError for an unknown field
    Field field(int index);
    // The field of the current row, of the edit buffer while editing or
    // inserting, of the key buffer in key mode; blank without a row.
    QVariant value(int field) const;
    QString text(int field) const { return valueText(value(field)); }
    void setValue(int field, const QVariant &v);
    Row currentValues() const;

    // --- order ------------------------------------------------------------
    // Fields separated by ";" ("ODD;DIL;POR;ID"); "" is the primary key, or
    // the store's own order when there is none. Takes effect at once on an
    // open data set (the current row stays current).
    void setIndexFieldNames(const QString &fields);
    QString indexFieldNames() const { return indexFields_; }
    // An index of the store by name, or one added with addIndex.
    void setIndexName(const QString &name);
    QString indexName() const { return indexName_; }
    QStringList indexNames() const;
    const QList<IndexInfo> &indexes() const { return indexes_; }
    // Adds an order that lives with the data set (not written to the store).
    void addIndex(const IndexInfo &index);
    QStringList keyFieldNames() const;

    // --- navigation -----------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const; // 0 when there is no current row
    void setRecNo(int recNo);
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark &b) const;
    void gotoBookmark(const Bookmark &b);

    // --- editing --------------------------------------------------------
    void insert();
    void append() { insert(); }
    void edit();
    // Writes the edit buffer to the store, then places the row in the order
    // and makes it current.
    void post();
    void cancel();
    void remove();
    // Removes every row from the store.
    void emptyTable();
    bool modified() const { return modified_; }

    // --- keys and ranges -------------------------------------------------
    // After setKey/editKey the order's fields are assigned (fieldByName or
    // setValue), then gotoKey/gotoNearest. Only the leading fields up to the
    // last one assigned take part.
    void setKey();
    void editKey();
    bool gotoKey();
    // The first row whose key is at or after the key buffer; the last row
    // when every row is before it.
    void gotoNearest();
    bool findKey(const Row &values);
    void findNearest(const Row &values);
    void setRangeStart();
    void setRangeEnd();
    void editRangeStart();
    void editRangeEnd();
    void applyRange();
    void cancelRange();
    void setRange(const Row &start, const Row &end);
    bool hasRange() const { return rangeApplied_; }

    // --- searching field texts -------------------------------------------
    // The RecNo of the first visible row at or after `fromRecNo` whose
    // field's text equals the text (both upper-cased unless case-sensitive);
    // 0 when none. Answered from an index of the field's texts, built on
    // first use and rebuilt after any change.
    int findText(int field, const QString &text, bool caseSensitive, int fromRecNo = 1) const;
    // How many visible rows have exactly that text.
    int countText(int field, const QString &text) const;

    // Counts every change of rows, order or range; caches of callers compare it.
    quint64 changeCount() const { return changes_; }

private:
    friend class Field;
    enum class KeyBuffer { None, Search, RangeStart, RangeEnd };
    struct KeyPart {
        int field = 0;
        bool descending = false;
        bool caseInsensitive = false;
    };
    struct KeyValues {
        Row values;    // one per key part
        int count = 0; // leading key parts assigned
    };
    struct Slot {
        RowId id = 0;
        Row values;
        bool alive = true;
    };
    struct TextIndex {
        QHash<QString, std::vector<int>> positions; // view-relative, ascending
    };

    [[noreturn]] void fail(const QString &message) const;
    void checkActive() const;
    void checkBrowse();
    void touched();

    // Order.
    void resolveOrder();
    void sortOrder();
    int compareSlots(int a, int b) const;
    int compareSlotToKey(int slot, const Row &key, int count) const;
    int lowerBound(const Row &key, int count, bool strict) const;
    void placeInOrder(int slot);
    void removeFromOrder(int slot);
    Row coercedKey(const Row &values) const;

    // View: the visible part of the order.
    int viewLo() const { return viewLo_; }
    int viewHi() const { return viewHi_; }
    void computeView();
    void moveTo(int index);
    void keepPositionIn(int index);

    // Key buffers.
    void beginKeyEdit(KeyBuffer which, bool clear);
    void endKeyEdit();
    int findIndexForKey(const Row &key, int count, bool exact) const;

    const TextIndex &textIndex(int field, bool caseSensitive) const;

    std::unique_ptr<RowStore> store_;
    DataSetState state_ = DataSetState::Inactive;

    QList<FieldInfo> fields_;
    QHash<QString, int> fieldByName_; // upper-cased names
    QList<IndexInfo> indexes_;        // of the store, then those added
    QList<IndexInfo> addedIndexes_;

    std::vector<Slot> slots_;
    QHash<RowId, int> slotOfRow_;
    std::vector<int> natural_; // slots in the store's order
    std::vector<int> order_;   // slots in the current order

    QString indexFields_;
    QString indexName_;
    std::vector<KeyPart> keySpec_;

    int viewLo_ = 0, viewHi_ = 0;
    int current_ = -1; // index into order_, -1 when none
    bool bof_ = true, eof_ = true;

    Row buffer_;
    int editedSlot_ = -1;
    bool modified_ = false;
    KeyBuffer keyBuffer_ = KeyBuffer::None;
    std::vector<bool> keyAssigned_;
    KeyValues searchKey_, rangeStart_, rangeEnd_;
    bool rangeApplied_ = false;

    quint64 changes_ = 0;
    mutable QHash<int, TextIndex> textIndexes_; // key: field * 2 + case-sensitive
    mutable quint64 textIndexesAt_ = ~quint64(0);
};

} // namespace sql
