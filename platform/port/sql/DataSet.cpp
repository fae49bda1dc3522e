/*
 * Keeps a table's rows in memory over a RowStore and gives them out as a cursor with sorting, key
 * search, ranges and row edits. Rows live in slots_, whose numbers stay fixed while the table is
 * open; order_ lists the live slots in key order, and the view [viewLo_, viewHi_) is the part of
 * order_ inside the range. current_ is a position in order_, or -1 for no row. Edits and key entry
 * share buffer_, told apart by state_, so moves finish either one through checkBrowse() first.
 * Changes go to the store before they go into memory.
 */
#include "platform/port/sql/DataSet.h"

#include "platform/port/sql/SqlError.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <cmath>

namespace sql {

// ------------------------------------------------------------------ Field

const FieldInfo &Field::info() const
{
    return set_->fieldInfo(index_);
}

QVariant Field::value() const
{
    return set_->value(index_);
}

// The stored value is converted as if the field were of integer kind, so a text field can be read
// as a number too; the field's real kind stays as it is. Blank values give 0.
qlonglong Field::asLargeInt() const
{
    const QVariant v = value();
    if (isBlankValue(v))
        return 0;
    FieldInfo integer = info();
    integer.kind = FieldKind::Integer;
    return coerceValue(v, integer).toLongLong();
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (isBlankValue(v))
        return 0;
    FieldInfo number = info();
    number.kind = FieldKind::Float;
    return coerceValue(v, number).toDouble();
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (isBlankValue(v))
        return false;
    FieldInfo logical = info();
    logical.kind = FieldKind::Boolean;
    return coerceValue(v, logical).toBool();
}

void Field::setValue(const QVariant &v)
{
    set_->setValue(index_, v);
}

// ------------------------------------------------------------ lifecycle

DataSet::DataSet(std::unique_ptr<RowStore> store) : store_(std::move(store)) {}

// An edit still open is dropped here, not posted.
DataSet::~DataSet()
{
    if (active() && store_)
        store_->unload();
}

void DataSet::setStore(std::unique_ptr<RowStore> store)
{
    // The old store has to be unloaded while it is still owned, so closing comes before the
    // exchange.
    close();
    store_ = std::move(store);
}

QString DataSet::displayName() const
{
    return store_ ? store_->displayName() : QStringLiteral("(bez tabulky)");
}

// Throws in every case, so callers need no return after it. displayName() copes with a missing
// store, which lets open() report that very state.
void DataSet::fail(const QString &message) const
{
    throw SqlError(QStringLiteral("Tabulka %1: %2").arg(displayName(), message));
}

void DataSet::checkActive() const
{
    if (!active())
        fail(QStringLiteral("není otevřená."));
}

// Leaves the data set in Browse state. A changed edit is posted, so a move or a new order can
// write to the store and can throw; an edit without changes is cancelled and writes nothing. A key
// being entered is stored.
void DataSet::checkBrowse()
{
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        if (modified_)
            post();
        else
            cancel();
    }
    endKeyEdit();
}

// textIndex() compares this counter with the one its cache was built at. Whatever changes the
// rows, their order or the view has to call this, or text searches answer with old positions.
void DataSet::touched()
{
    ++changes_;
}

void DataSet::open()
{
    if (active())
        return;
    if (!store_)
        fail(QStringLiteral("nemá zdroj řádků."));
    LoadedRows loaded = store_->load();
    fields_ = std::move(loaded.fields);
    fieldByName_.clear();
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        const QString key = fields_[i].name.toUpper();
        // Of columns with the same name the first one wins; the others can be reached by number.
        if (!fieldByName_.contains(key))
            fieldByName_.insert(key, int(i));
    }
    indexes_ = std::move(loaded.indexes);
    indexes_ += addedIndexes_;
    slots_.clear();
    slotOfRow_.clear();
    natural_.clear();
    slots_.reserve(loaded.rows.size());
    natural_.reserve(loaded.rows.size());
    // A row shorter than the field list is filled up with invalid values, so that each field
    // number can be used as an index into it.
    for (auto &[id, values] : loaded.rows) {
        values.resize(fields_.size());
        slotOfRow_.insert(id, int(slots_.size()));
        natural_.push_back(int(slots_.size()));
        slots_.push_back(Slot{id, std::move(values), true});
    }
    // The state is set before the order is resolved, because close() in the handler below does
    // nothing on an inactive data set and the store would stay loaded.
    state_ = DataSetState::Browse;
    rangeApplied_ = false;
    searchKey_ = rangeStart_ = rangeEnd_ = KeyValues();
    try {
        resolveOrder();
    } catch (...) {
        close();
        throw;
    }
    touched();
    computeView();
    first();
}

// Drops an open edit without posting it. The chosen index and the indexes from addIndex() are kept
// for the next open().
void DataSet::close()
{
    if (!active())
        return;
    state_ = DataSetState::Inactive;
    if (store_)
        store_->unload();
    fields_.clear();
    fieldByName_.clear();
    indexes_.clear();
    slots_.clear();
    slotOfRow_.clear();
    natural_.clear();
    order_.clear();
    keySpec_.clear();
    buffer_.clear();
    editedSlot_ = -1;
    modified_ = false;
    keyBuffer_ = KeyBuffer::None;
    rangeApplied_ = false;
    searchKey_ = rangeStart_ = rangeEnd_ = KeyValues();
    viewLo_ = viewHi_ = 0;
    current_ = -1;
    bof_ = eof_ = true;
    touched();
}

// --------------------------------------------------------------- fields

const FieldInfo &DataSet::fieldInfo(int index) const
{
    if (index < 0 || index >= fields_.size())
        fail(QStringLiteral("pole číslo %1 neexistuje.").arg(index));
    return fields_[index];
}

int DataSet::fieldIndex(QStringView name) const
{
    // Code-list lookups ask by names already upper-cased, row after row: a
    // name found as it is needs no upper-cased copy (the keys are their own
    // upper-cased form).
    const QString asIs = QString::fromRawData(name.data(), name.size());
    if (auto it = fieldByName_.constFind(asIs); it != fieldByName_.cend())
        return it.value();
    // Gives -1 for an unknown name.
    return fieldByName_.value(name.toString().toUpper(), -1);
}

std::optional<Field> DataSet::findField(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        return std::nullopt;
    return Field(this, i);
}

Field DataSet::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        fail(QStringLiteral("pole %1 neexistuje.").arg(name));
    return Field(this, i);
}

Field DataSet::field(int index)
{
    // Called for its range check alone; a bad number throws.
    fieldInfo(index);
    return Field(this, index);
}

// During an edit or key entry this reads buffer_, so callers see values not yet posted. Without a
// current row it gives an invalid value.
QVariant DataSet::value(int field) const
{
    fieldInfo(field);
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert || state_ == DataSetState::SetKey)
        return buffer_.value(field);
    if (current_ < 0)
        return QVariant();
    return slots_[size_t(order_[size_t(current_)])].values.value(field);
}

void DataSet::setValue(int field, const QVariant &v)
{
    const FieldInfo &info = fieldInfo(field);
    switch (state_) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        buffer_[field] = coerceValue(v, info);
        modified_ = true;
        return;
    case DataSetState::SetKey:
        // Key entry takes values for the fields of the current order alone, since endKeyEdit()
        // collects nothing else.
        if (std::none_of(keySpec_.begin(), keySpec_.end(),
                         [&](const KeyPart &p) { return p.field == field; }))
            fail(QStringLiteral("pole %1 není v klíči, podle kterého se hledá.").arg(info.name));
        buffer_[field] = coerceValue(v, info);
        // Remembered apart from the value, so that a key part set to NULL on purpose still counts
        // as given.
        keyAssigned_[size_t(field)] = true;
        return;
    default:
        fail(QStringLiteral("pole %1 nelze měnit, tabulka není v režimu úprav.").arg(info.name));
    }
}

// Goes through value(), so an open edit is seen with its unsaved values.
Row DataSet::currentValues() const
{
    Row out;
    for (int i = 0; i < fieldCount(); ++i)
        out.append(value(i));
    return out;
}

// ---------------------------------------------------------------- order

void DataSet::setIndexFieldNames(const QString &fields)
{
    if (active())
        checkBrowse();
    // A field list and an index name exclude each other, so setting one clears the other. On a
    // closed data set the choice waits for open().
    indexFields_ = fields;
    indexName_.clear();
    if (active())
        resolveOrder();
}

void DataSet::setIndexName(const QString &name)
{
    if (active())
        checkBrowse();
    indexName_ = name;
    indexFields_.clear();
    if (active())
        resolveOrder();
}

QStringList DataSet::indexNames() const
{
    QStringList out;
    for (const IndexInfo &i : indexes_)
        if (!i.name.isEmpty())
            out.append(i.name);
    return out;
}

// An index of the same name is replaced. The rows are not sorted anew; the index takes effect when
// an order is next resolved.
void DataSet::addIndex(const IndexInfo &index)
{
    auto same = [&](const IndexInfo &i) { return i.name.compare(index.name, Qt::CaseInsensitive) == 0; };
    addedIndexes_.removeIf(same);
    addedIndexes_.append(index);
    if (active()) {
        indexes_.removeIf(same);
        indexes_.append(index);
    }
}

QStringList DataSet::keyFieldNames() const
{
    QStringList out;
    for (const KeyPart &p : keySpec_)
        out.append(fields_[p.field].name);
    return out;
}

// Turns the chosen field list or index into keySpec_, sorts by it and puts the cursor back on the
// same row. Without a key the rows stay in natural_ order.
void DataSet::resolveOrder()
{
    // Remember the current row, so that it stays current in the new order.
    const RowId currentRow = current_ >= 0 ? slots_[size_t(order_[size_t(current_)])].id : 0;
    QStringList names;
    QStringList descending;
    bool caseInsensitive = false;
    if (!indexFields_.trimmed().isEmpty()) {
        for (const QString &n : indexFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            names.append(n.trimmed());
    } else {
        const IndexInfo *chosen = nullptr;
        // With no name chosen this finds an index whose own name is empty, if there is one.
        for (const IndexInfo &i : indexes_)
            if (i.name.compare(indexName_, Qt::CaseInsensitive) == 0) {
                chosen = &i;
                break;
            }
        if (!chosen && !indexName_.isEmpty())
            fail(QStringLiteral("index %1 neexistuje.").arg(indexName_));
        if (chosen) {
            names = chosen->fields;
            descending = chosen->descendingFields;
            caseInsensitive = chosen->caseInsensitive;
        }
    }
    // Collected aside, so that an unknown field throws while keySpec_ and order_ still fit each
    // other.
    std::vector<KeyPart> parts;
    for (const QString &n : names) {
        const int f = fieldIndex(n);
        if (f < 0)
            fail(QStringLiteral("pole %1 pro řazení neexistuje.").arg(n));
        parts.push_back(KeyPart{f, descending.contains(n, Qt::CaseInsensitive), caseInsensitive});
    }
    keySpec_ = std::move(parts);
    sortOrder();
    // The range values belong to the parts of the old key and mean nothing for the new one.
    rangeApplied_ = false;
    rangeStart_ = rangeEnd_ = KeyValues();
    touched();
    computeView();
    current_ = -1;
    if (currentRow != 0)
        for (int i = viewLo_; i < viewHi_; ++i)
            if (slots_[size_t(order_[size_t(i)])].id == currentRow) {
                current_ = i;
                bof_ = eof_ = false;
                break;
            }
    // With no row to return to, the cursor goes to the first row of the view, or to none when the
    // view is empty.
    if (current_ < 0) {
        bof_ = true;
        eof_ = viewLo_ == viewHi_;
        current_ = eof_ ? -1 : viewLo_;
    }
}

// Rebuilds order_ from the live rows. The result has to agree with compareSlots() and
// compareSlotToKey(), because placeInOrder() and lowerBound() search order_ by halving.
void DataSet::sortOrder()
{
    order_.clear();
    for (int s : natural_)
        if (slots_[size_t(s)].alive)
            order_.push_back(s);
    if (keySpec_.empty())
        return;
    // Texts are sorted by their collation keys, computed once per row.
    struct Item {
        std::optional<QCollatorSortKey> key;
        const QVariant *value;
    };
    const size_t parts = keySpec_.size();
    std::vector<Item> items;
    items.reserve(order_.size() * parts);
    std::vector<int> itemOf(slots_.size(), 0);
    for (int s : order_) {
        // Each row has one item per key part, side by side, and itemOf gives the first: with two
        // parts the third row starts at item 4.
        itemOf[size_t(s)] = int(items.size());
        for (const KeyPart &p : keySpec_) {
            const QVariant &v = slots_[size_t(s)].values[p.field];
            Item item{std::nullopt, &v};
            // Blank values and values that are not text get no sort key and are compared by
            // compareValues() below.
            if (v.typeId() == QMetaType::QString && !isBlankValue(v))
                item.key = czechCollator(p.caseInsensitive).sortKey(v.toString());
            items.push_back(std::move(item));
        }
    }
    auto less = [&](int a, int b) {
        const Item *x = &items[size_t(itemOf[size_t(a)])];
        const Item *y = &items[size_t(itemOf[size_t(b)])];
        for (size_t i = 0; i < parts; ++i) {
            int c;
            if (x[i].key && y[i].key) {
                c = x[i].key->compare(*y[i].key);
                // Texts the collator holds equal are told apart by their plain characters, unless
                // case is to be ignored.
                if (c == 0 && !keySpec_[i].caseInsensitive)
                    c = QString::compare(x[i].value->toString(), y[i].value->toString());
                c = c < 0 ? -1 : (c > 0 ? 1 : 0);
            } else {
                c = compareValues(*x[i].value, *y[i].value, keySpec_[i].caseInsensitive);
            }
            if (c != 0)
                return keySpec_[i].descending ? c > 0 : c < 0;
        }
        return false;
    };
    // A stable sort keeps rows with equal keys in their natural_ order.
    std::stable_sort(order_.begin(), order_.end(), less);
}

int DataSet::compareSlots(int a, int b) const
{
    const Row &x = slots_[size_t(a)].values;
    const Row &y = slots_[size_t(b)].values;
    for (const KeyPart &p : keySpec_) {
        const int c = compareValues(x[p.field], y[p.field], p.caseInsensitive);
        if (c != 0)
            return p.descending ? -c : c;
    }
    return 0;
}

// Compares by the first `count` key parts, so a short key matches all rows that begin with it, and
// a count of 0 matches every row. The sign follows the sort order: for a descending part a greater
// value gives a negative result.
int DataSet::compareSlotToKey(int slot, const Row &key, int count) const
{
    const Row &x = slots_[size_t(slot)].values;
    const int n = std::min<int>(count, int(keySpec_.size()));
    for (int i = 0; i < n && i < key.size(); ++i) {
        const KeyPart &p = keySpec_[size_t(i)];
        const int c = compareValues(x[p.field], key[i], p.caseInsensitive);
        if (c != 0)
            return p.descending ? -c : c;
    }
    return 0;
}

// Finds the first position not before the key, or with `strict` the first one after all rows equal
// to it. For keys 1, 2, 2, 3 and the key 2 this gives 1, and 3 when strict.
int DataSet::lowerBound(const Row &key, int count, bool strict) const
{
    auto it = std::partition_point(order_.begin(), order_.end(), [&](int slot) {
        const int c = compareSlotToKey(slot, key, count);
        return strict ? c <= 0 : c < 0;
    });
    return int(it - order_.begin());
}

void DataSet::placeInOrder(int slot)
{
    if (keySpec_.empty()) {
        order_.push_back(slot);
        return;
    }
    // The row goes behind those with an equal key. The slot itself must not be in order_ at this
    // time, as its new values could break the sorting the search relies on.
    auto it = std::partition_point(order_.begin(), order_.end(),
                                   [&](int other) { return compareSlots(other, slot) <= 0; });
    order_.insert(it, slot);
}

void DataSet::removeFromOrder(int slot)
{
    // Searched one by one, because post() has already changed the row's values and its old place
    // cannot be found by key.
    auto it = std::find(order_.begin(), order_.end(), slot);
    if (it != order_.end())
        order_.erase(it);
}

// Brings each value to the kind of its key field, so that it compares like the stored ones. Values
// beyond the key's length are kept as they are and take no part in comparing.
Row DataSet::coercedKey(const Row &values) const
{
    Row out;
    for (qsizetype i = 0; i < values.size(); ++i)
        out.append(i < qsizetype(keySpec_.size()) ? coerceValue(values[i], fields_[keySpec_[size_t(i)].field])
                                                  : values[i]);
    return out;
}

// ----------------------------------------------------------------- view

void DataSet::computeView()
{
    viewLo_ = 0;
    viewHi_ = int(order_.size());
    // A bound with a count of 0 leaves its side open. The end bound takes in all rows equal to it:
    // for keys 1, 2, 2, 3 a range from 2 to 2 gives positions 1 to 3, the last not included.
    if (rangeApplied_) {
        if (rangeStart_.count > 0)
            viewLo_ = std::max(viewLo_, lowerBound(rangeStart_.values, rangeStart_.count, false));
        if (rangeEnd_.count > 0)
            viewHi_ = std::min(viewHi_, lowerBound(rangeEnd_.values, rangeEnd_.count, true));
    }
    // A start behind the end gives an empty view; viewHi_ - viewLo_ must not become negative.
    if (viewHi_ < viewLo_)
        viewHi_ = viewLo_;
}

void DataSet::moveTo(int index)
{
    current_ = index;
    bof_ = eof_ = false;
}

// After a change of rows: the row at `index` (or the last one) is current.
void DataSet::keepPositionIn(int index)
{
    if (viewLo_ == viewHi_) {
        current_ = -1;
        bof_ = eof_ = true;
        return;
    }
    // After the last row of five is removed, index 4 becomes 3. An index before the view gives its
    // first row.
    current_ = std::clamp(index, viewLo_, viewHi_ - 1);
    bof_ = eof_ = false;
}

// ----------------------------------------------------------- navigation

void DataSet::first()
{
    checkBrowse();
    if (viewLo_ == viewHi_) {
        current_ = -1;
        bof_ = eof_ = true;
        return;
    }
    current_ = viewLo_;
    // bof_ is set though a row is current; moving on to another row clears it.
    bof_ = true;
    eof_ = false;
}

void DataSet::last()
{
    checkBrowse();
    if (viewLo_ == viewHi_) {
        current_ = -1;
        bof_ = eof_ = true;
        return;
    }
    current_ = viewHi_ - 1;
    eof_ = true;
    bof_ = false;
}

void DataSet::next()
{
    checkBrowse();
    if (current_ >= 0 && current_ + 1 < viewHi_) {
        ++current_;
        bof_ = false;
        eof_ = false;
    } else {
        // The cursor stays on the last row. eof_ reports the attempt to go past it, so a loop that
        // runs until eof_ still handles that row.
        eof_ = true;
    }
}

void DataSet::prior()
{
    checkBrowse();
    if (current_ > viewLo_) {
        --current_;
        bof_ = false;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

// Answers how many rows were really passed, negative when going back. From the first of three rows
// a distance of 5 gives 2: the third next() sets eof_ and is not counted.
int DataSet::moveBy(int distance)
{
    int moved = 0;
    while (distance > 0 && !eof_) {
        next();
        if (!eof_)
            ++moved;
        --distance;
    }
    while (distance < 0 && !bof_) {
        prior();
        if (!bof_)
            --moved;
        ++distance;
    }
    return moved;
}

int DataSet::recordCount() const
{
    return active() ? viewHi_ - viewLo_ : 0;
}

// Counted from 1 within the view, not the whole table; 0 means no current row.
int DataSet::recNo() const
{
    return current_ < 0 ? 0 : current_ - viewLo_ + 1;
}

void DataSet::setRecNo(int recNo)
{
    checkBrowse();
    if (viewLo_ == viewHi_)
        return;
    // Numbers outside the view go to its nearest end. With a view from 10 to 15, record 3 is
    // position 12, and record 9 would be 18 and becomes 14.
    moveTo(std::clamp(viewLo_ + recNo - 1, viewLo_, viewHi_ - 1));
}

// Holds the row's id and not its position, so it outlives a new order or range.
Bookmark DataSet::bookmark() const
{
    if (current_ < 0)
        return Bookmark();
    return Bookmark{slots_[size_t(order_[size_t(current_)])].id, true};
}

// True also for a row outside the applied range, to which gotoBookmark() refuses to go.
bool DataSet::bookmarkValid(const Bookmark &b) const
{
    return b.valid && slotOfRow_.contains(b.row);
}

void DataSet::gotoBookmark(const Bookmark &b)
{
    checkBrowse();
    const int slot = b.valid ? slotOfRow_.value(b.row, -1) : -1;
    if (slot < 0)
        fail(QStringLiteral("zapamatovaný záznam už neexistuje."));
    for (int i = viewLo_; i < viewHi_; ++i)
        if (order_[size_t(i)] == slot) {
            moveTo(i);
            return;
        }
    fail(QStringLiteral("zapamatovaný záznam je mimo omezený rozsah."));
}

// -------------------------------------------------------------- editing

void DataSet::insert()
{
    checkBrowse();
    if (store_->readOnly())
        fail(QStringLiteral("je jen pro čtení."));
    // The new row starts with all values invalid. current_ is left alone, so cancel() comes back
    // to the row that was current before.
    buffer_ = Row(fieldCount());
    editedSlot_ = -1;
    modified_ = false;
    state_ = DataSetState::Insert;
}

void DataSet::edit()
{
    checkActive();
    // An edit already open goes on with its buffer as it is.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    endKeyEdit();
    if (current_ < 0)
        fail(QStringLiteral("nemá žádný záznam, který by šlo upravit."));
    if (store_->readOnly())
        fail(QStringLiteral("je jen pro čtení."));
    editedSlot_ = order_[size_t(current_)];
    buffer_ = slots_[size_t(editedSlot_)].values;
    modified_ = false;
    state_ = DataSetState::Edit;
}

// The store is written first. If it throws, the buffer, the state and the rows in memory are
// unchanged and the edit is still open.
void DataSet::post()
{
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        fail(QStringLiteral("není v režimu úprav, není co uložit."));
    Row row = buffer_;
    int slot;
    if (state_ == DataSetState::Edit) {
        slot = editedSlot_;
        store_->updateRow(slots_[size_t(slot)].id, slots_[size_t(slot)].values, row);
        row.resize(fields_.size());
        slots_[size_t(slot)].values = std::move(row);
        // Any key field may have changed, so the row is taken out and placed anew. Without a key
        // it keeps its place.
        if (!keySpec_.empty()) {
            removeFromOrder(slot);
            placeInOrder(slot);
        }
    } else {
        const RowId id = store_->insertRow(row);
        row.resize(fields_.size());
        slot = int(slots_.size());
        slots_.push_back(Slot{id, std::move(row), true});
        slotOfRow_.insert(id, slot);
        natural_.push_back(slot);
        placeInOrder(slot);
    }
    state_ = DataSetState::Browse;
    buffer_.clear();
    editedSlot_ = -1;
    modified_ = false;
    touched();
    computeView();
    int index = -1;
    for (int i = viewLo_; i < viewHi_; ++i)
        if (order_[size_t(i)] == slot) {
            index = i;
            break;
        }
    // A row whose new key lies outside the range is not in the view; the cursor then stays near
    // its old position.
    keepPositionIn(index >= 0 ? index : current_);
}

// Nothing has to be restored, since the changes were in buffer_ alone.
void DataSet::cancel()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    state_ = DataSetState::Browse;
    buffer_.clear();
    editedSlot_ = -1;
    modified_ = false;
}

// During an insert this just gives up the new row. An open edit is dropped first, and then the
// stored row is deleted.
void DataSet::remove()
{
    checkActive();
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    cancel();
    endKeyEdit();
    if (current_ < 0)
        fail(QStringLiteral("nemá žádný záznam, který by šlo smazat."));
    if (store_->readOnly())
        fail(QStringLiteral("je jen pro čtení."));
    const int index = current_;
    const int slot = order_[size_t(index)];
    store_->deleteRow(slots_[size_t(slot)].id, slots_[size_t(slot)].values);
    // The slot is marked dead and not erased, because erasing would shift the slot numbers held in
    // order_, natural_ and slotOfRow_.
    slots_[size_t(slot)].alive = false;
    slots_[size_t(slot)].values.clear();
    slotOfRow_.remove(slots_[size_t(slot)].id);
    order_.erase(order_.begin() + index);
    std::erase(natural_, slot);
    touched();
    computeView();
    // The following row has moved into this position and becomes current; after the last row it is
    // the one before.
    keepPositionIn(index);
}

void DataSet::emptyTable()
{
    checkBrowse();
    if (store_->readOnly())
        fail(QStringLiteral("je jen pro čtení."));
    store_->emptyRows();
    slots_.clear();
    slotOfRow_.clear();
    natural_.clear();
    order_.clear();
    touched();
    computeView();
    first();
}

// -------------------------------------------------------- keys, ranges

void DataSet::beginKeyEdit(KeyBuffer which, bool clear)
{
    // Has to come first: an edit or key entry under way uses the same buffer_, and its end may
    // also write the stored key read below.
    checkBrowse();
    const KeyValues &stored = which == KeyBuffer::Search       ? searchKey_
                              : which == KeyBuffer::RangeStart ? rangeStart_
                                                               : rangeEnd_;
    buffer_ = Row(fieldCount());
    keyAssigned_.assign(size_t(fieldCount()), false);
    // Editing a key goes on from its stored values; parts beyond the stored count start as not
    // given.
    if (!clear)
        for (int i = 0; i < stored.count && i < int(keySpec_.size()); ++i) {
            buffer_[keySpec_[size_t(i)].field] = stored.values.value(i);
            keyAssigned_[size_t(keySpec_[size_t(i)].field)] = true;
        }
    state_ = DataSetState::SetKey;
    keyBuffer_ = which;
}

// Stores the entered key where keyBuffer_ says; in other states it does nothing, so it can be
// called at any time.
void DataSet::endKeyEdit()
{
    if (state_ != DataSetState::SetKey)
        return;
    KeyValues kv;
    for (size_t i = 0; i < keySpec_.size(); ++i) {
        const int f = keySpec_[i].field;
        kv.values.append(buffer_.value(f));
        // The count reaches to the last part given. For a key of three parts, setting the first
        // alone gives 1; setting the first and third gives 3, with the second compared as an
        // invalid value.
        if (keyAssigned_[size_t(f)])
            kv.count = int(i) + 1;
    }
    switch (keyBuffer_) {
    case KeyBuffer::Search:
        searchKey_ = kv;
        break;
    case KeyBuffer::RangeStart:
        rangeStart_ = kv;
        break;
    case KeyBuffer::RangeEnd:
        rangeEnd_ = kv;
        break;
    case KeyBuffer::None:
        break;
    }
    state_ = DataSetState::Browse;
    keyBuffer_ = KeyBuffer::None;
    buffer_.clear();
}

void DataSet::setKey()
{
    beginKeyEdit(KeyBuffer::Search, true);
}

void DataSet::editKey()
{
    beginKeyEdit(KeyBuffer::Search, false);
}

// Gives a position in order_ inside the view, or -1. For keys 1, 3, 5 the key 4 lands on position
// 2: an exact search refuses it, the nearest one takes the row with 5. A key of 9 gives the last
// row to the nearest search.
int DataSet::findIndexForKey(const Row &key, int count, bool exact) const
{
    if (keySpec_.empty())
        fail(QStringLiteral("nemá index, podle kterého by se dalo hledat."));
    if (viewLo_ == viewHi_)
        return -1;
    const int n = std::min<int>(count, int(keySpec_.size()));
    const int index = std::clamp(lowerBound(key, n, false), viewLo_, viewHi_);
    if (exact) {
        if (index >= viewHi_ || compareSlotToKey(order_[size_t(index)], key, n) != 0)
            return -1;
        return index;
    }
    return std::min(index, viewHi_ - 1);
}

// Stores a key being entered and goes to the first row equal to it. When none is found, the cursor
// does not move.
bool DataSet::gotoKey()
{
    checkActive();
    endKeyEdit();
    const int index = findIndexForKey(searchKey_.values, searchKey_.count, true);
    if (index < 0)
        return false;
    moveTo(index);
    return true;
}

void DataSet::gotoNearest()
{
    checkActive();
    endKeyEdit();
    const int index = findIndexForKey(searchKey_.values, searchKey_.count, false);
    if (index >= 0)
        moveTo(index);
}

bool DataSet::findKey(const Row &values)
{
    // Ends a key entry before searchKey_ is set; otherwise gotoKey() would end it and overwrite
    // the values given here.
    checkBrowse();
    searchKey_ = KeyValues{coercedKey(values), int(values.size())};
    return gotoKey();
}

void DataSet::findNearest(const Row &values)
{
    checkBrowse();
    searchKey_ = KeyValues{coercedKey(values), int(values.size())};
    gotoNearest();
}

void DataSet::setRangeStart()
{
    endKeyEdit();
    beginKeyEdit(KeyBuffer::RangeStart, true);
}

// Storing the start being entered is part of this call, so the usual order is setRangeStart(),
// values, setRangeEnd(), values, applyRange().
void DataSet::setRangeEnd()
{
    endKeyEdit();
    beginKeyEdit(KeyBuffer::RangeEnd, true);
}

void DataSet::editRangeStart()
{
    endKeyEdit();
    beginKeyEdit(KeyBuffer::RangeStart, false);
}

void DataSet::editRangeEnd()
{
    endKeyEdit();
    beginKeyEdit(KeyBuffer::RangeEnd, false);
}

// Stores the bound being entered, narrows the view and goes to its first row. A later change of
// order drops the range.
void DataSet::applyRange()
{
    checkActive();
    endKeyEdit();
    if (keySpec_.empty())
        fail(QStringLiteral("nemá index pro omezení rozsahu."));
    rangeApplied_ = true;
    touched();
    computeView();
    first();
}

void DataSet::cancelRange()
{
    checkActive();
    endKeyEdit();
    rangeApplied_ = false;
    rangeStart_ = rangeEnd_ = KeyValues();
    touched();
    computeView();
    first();
}

void DataSet::setRange(const Row &start, const Row &end)
{
    // As in findKey(), a key entry has to end before the bounds are set, or applyRange() would
    // overwrite one of them.
    checkBrowse();
    rangeStart_ = KeyValues{coercedKey(start), int(start.size())};
    rangeEnd_ = KeyValues{coercedKey(end), int(end.size())};
    applyRange();
}

// ------------------------------------------------------- text searches

const DataSet::TextIndex &DataSet::textIndex(int field, bool caseSensitive) const
{
    // The cache is dropped at the first lookup after a change, and an index is then built for just
    // the field and case asked for. The reference returned here is good until that happens.
    if (textIndexesAt_ != changes_) {
        textIndexes_.clear();
        textIndexesAt_ = changes_;
    }
    // Each field has two places, one for each way of treating case: field 3 gives 6 without case
    // and 7 with it.
    const int key = field * 2 + (caseSensitive ? 1 : 0);
    auto it = textIndexes_.find(key);
    if (it != textIndexes_.end())
        return *it;
    TextIndex index;
    index.positions.reserve(viewHi_ - viewLo_);
    for (int i = viewLo_; i < viewHi_; ++i) {
        const QString t = valueText(slots_[size_t(order_[size_t(i)])].values[field]);
        // Positions count from the start of the view and are added in rising order, which the
        // halving search in findText() needs.
        index.positions[caseSensitive ? t : t.toUpper()].push_back(i - viewLo_);
    }
    return *textIndexes_.insert(key, std::move(index));
}

// Answers the record number of the first match at or after fromRecNo, or 0. With matches at
// positions 0, 4 and 7, a start at record 3 looks from position 2 and gives record 5. Stored rows
// are searched, not an open edit.
int DataSet::findText(int field, const QString &text, bool caseSensitive, int fromRecNo) const
{
    checkActive();
    fieldInfo(field);
    const TextIndex &index = textIndex(field, caseSensitive);
    auto it = index.positions.constFind(caseSensitive ? text : text.toUpper());
    if (it == index.positions.constEnd())
        return 0;
    const int from = std::max(fromRecNo, 1) - 1;
    auto p = std::lower_bound(it->begin(), it->end(), from);
    return p == it->end() ? 0 : *p + 1;
}

// Counts exact matches, case included, within the view.
int DataSet::countText(int field, const QString &text) const
{
    checkActive();
    fieldInfo(field);
    const TextIndex &index = textIndex(field, true);
    auto it = index.positions.constFind(text);
    return it == index.positions.constEnd() ? 0 : int(it->size());
}

} // namespace sql
