/*
 * Implements a cursor over one table file, moving between inactive, browse, edit, insert and
 * key-entry states on top of rows and orders held by a SharedTable. Opening attaches that shared
 * state, resolveOrder() picks the order to walk, and view() narrows it to the slice allowed by the
 * master's key and the applied range; movement then places the current row inside that slice.
 * Edits collect in buffer_ and reach the shared rows in post(). Cursors do not notify one another:
 * versions and change stamps are compared in syncPosition(), which has to run before the
 * remembered position is used.
 */
#include "platform/port/bde/Table.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/SharedTable.h"
#include "platform/port/codepage/CodePage.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace bde {

namespace {

// Static because schema() hands out a reference, which must outlive the call.
const TableSchema &emptySchema()
{
    static const TableSchema schema;
    return schema;
}

QStringList splitFieldList(const QString &fields)
{
    // Blank entries are dropped and the rest trimmed: " A; ;B " gives A and B.
    QStringList out;
    for (const QString &f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty())
            out.append(f.trimmed());
    return out;
}

bool sameFields(const QStringList &a, const QStringList &b)
{
    // The order of the fields counts, their letter case does not: "a;b" equals "A;B" but differs
    // from "B;A".
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// The first character of the text the code page has no byte for (a pair
// of surrogates counts as one); empty when there is none.
QString firstUnencodable(const QString &text, int codePage)
{
    // The whole text is tried first, so the usual encodable text costs one check; the loop below
    // runs just to find the character to name.
    if (codepage::canEncode(text, codePage))
        return {};
    for (qsizetype k = 0; k < text.size(); ++k) {
        // A high surrogate takes the next unit with it, since half a pair is no character. One
        // standing at the very end is tested alone, which keeps mid() inside the text.
        const qsizetype width = text[k].isHighSurrogate() && k + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(k, width);
        if (!codepage::canEncode(one, codePage))
            return one;
        // The loop adds one itself, so a pair advances by two in total.
        k += width - 1;
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- Table

Table::Table(const Database *database) : database_(database) {}

// Cuts the links both ways: the table leaves its master's list, and its details forget it, so
// neither side is left with a pointer to a destroyed table.
Table::~Table()
{
    // No events here: the objects the handlers use may be gone already.
    events = TableEvents();
    if (shared_) {
        // The block mode is ended while the table is still attached. An error stops here, because
        // an exception leaving a destructor would end the program.
        if (in_blocks_) {
            try {
                shared_->setWriteInBlocks(false);
            } catch (const BdeError &) {
            }
        }
        shared_->detach();
        shared_.reset();
    }
    if (master_)
        master_->detachDetail(this);
    for (Table *detail : details_) {
        detail->master_ = nullptr;
        // The fresh stamp tells tables linked below the detail that the key they took from it may
        // have changed.
        detail->touch();
    }
}

void Table::newOpening()
{
    // Unique across tables: a cache keyed by it never mistakes another
    // table's opening (or a later one) for the one it was made in.
    static quint64 openings = 0;
    opening_ = ++openings;
    // The cached slice belongs to an order of the former opening, so view() has to search its
    // bounds afresh.
    seen_view_version_ = 0;
}

void Table::fail(BdeError::Kind kind, const QString &message) const
{
    // Throws in every case, so callers go on after their check as if the condition held;
    // fieldDef(), for one, indexes right behind it.
    throw BdeError(kind, message, shared_ ? shared_->path() : filePath());
}

QString Table::displayName() const
{
    return QDir::toNativeSeparators(shared_ ? shared_->path() : filePath());
}

void Table::checkActive() const
{
    if (state_ == DataSetState::Inactive)
        fail(BdeError::Kind::InvalidRequest, QStringLiteral("Tabulka %1 není otevřena.").arg(table_name_));
}

void Table::checkWritable() const
{
    if (read_only_)
        fail(BdeError::Kind::ReadOnly,
             QStringLiteral("Tabulka %1 je otevřena jen pro čtení.").arg(displayName()));
}

// Leaves edit or insert state by posting, as moving away from a row does.
// A changed row is posted, an untouched one (a new row with only its
// defaults) is dropped; a key being entered is kept.
void Table::setStaleAfter(quint64 stamp)
{
    // Zero means no limit is set. post() hands over the earlier of this stamp and the one edit()
    // took: with 40 here and an edit begun at 55 it passes 40, with 0 here it passes 55. remove()
    // passes the value as it is.
    stale_after_ = stamp;
}

quint64 Table::changeStampNow()
{
    // Drawn from the same source as the stamp edit() takes, so a value obtained here can be given
    // to setStaleAfter() and compared with it.
    return nextChangeStamp();
}

void Table::readAgainIfChanged()
{
    // Another program may have written the file since: a walk from the
    // start reads the file as it is now. Searches and edits keep the rows
    // as this program read them, so that a post can tell a row another
    // program changed meanwhile.
    if (shared_)
        shared_->refreshFromDisk();
}

void Table::checkBrowse()
{
    // Run before moves, searches and order changes. An error from post(), such as a required field
    // left blank, passes through here, so the caller's move does not happen and the row stays in
    // edit with its buffer intact.
    checkActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        if (modified_)
            post();
        else
            cancel();
    } else if (state_ == DataSetState::SetKey) {
        // The key entered so far is stored as if the entry had been finished, not thrown away;
        // cancel() is the way to drop it.
        endKeyEdit();
    }
}

void Table::fire(const TableEvents::Handler &handler)
{
    // The handler gets the table itself and may post, cancel or move it. Callers that go on
    // working after a "before" event therefore check the state or sync the position again.
    if (handler)
        handler(*this);
}

void Table::setDatabase(const Database *database)
{
    // The path is built from the folder and the name, so neither may change while shared_ stands
    // for the file opened under them.
    if (active())
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Databázi nelze změnit u otevřené tabulky %1.").arg(displayName()));
    database_ = database;
}

void Table::setTableName(const QString &name)
{
    if (active())
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Jméno nelze změnit u otevřené tabulky %1.").arg(displayName()));
    table_name_ = name;
}

void Table::setReadOnly(bool readOnly)
{
    if (active())
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Režim nelze změnit u otevřené tabulky %1.").arg(displayName()));
    read_only_ = readOnly;
}

void Table::setExclusive(bool exclusive)
{
    // The mode is read while opening, once for the options and once for attach(), so a later
    // change would not reach the shared state.
    if (active())
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Režim nelze změnit u otevřené tabulky %1.").arg(displayName()));
    exclusive_ = exclusive;
}

QString Table::filePath() const
{
    return bde::tablePath(database_ ? database_->folder() : QString(), table_name_);
}

bool Table::exists() const
{
    return QFileInfo::exists(filePath());
}

const TableSchema &Table::schema() const
{
    // An open table answers with the structure of its file, a closed one with the fields prepared
    // for createTable(), so field lookups work before the file exists.
    if (shared_)
        return shared_->schema();
    return create_schema_.fields.isEmpty() ? emptySchema() : create_schema_;
}

const FieldDef &Table::fieldDef(int index) const
{
    // The index counts from 0 but the message from 1: asking for index 7 in a table of seven
    // fields reports field number 8.
    const TableSchema &s = schema();
    if (index < 0 || index >= s.fields.size())
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Tabulka %1 nemá pole číslo %2.").arg(displayName()).arg(index + 1));
    return s.fields[index];
}

int Table::fieldIndex(const QString &name) const
{
    // While the table is open, recent answers are kept in a small ring of names, so repeated
    // lookups by name skip the search in the shared table. Names that were not found are
    // remembered too, with their negative index.
    if (!shared_)
        return schema().fieldIndex(name);
    // Another opening may have other columns, so the remembered numbers are dropped when the
    // opening differs.
    if (name_hits_opening_ != opening_) {
        name_hits_.fill(NameHit());
        name_hits_opening_ = opening_;
    }
    // A null name marks a slot not filled yet. The comparison is exact, so "Id" and "ID" take
    // separate slots even if both lead to the same field.
    for (const NameHit &hit : name_hits_)
        if (!hit.name.isNull() && QStringView(hit.name) == QStringView(name))
            return hit.index;
    const int index = shared_->fieldIndex(name);
    name_hits_[name_hit_next_] = NameHit{name.isNull() ? QStringLiteral("") : name, index};
    // The oldest entry is the next one overwritten.
    name_hit_next_ = (name_hit_next_ + 1) % name_hits_.size();
    return index;
}

std::optional<Field> Table::findField(const QString &name)
{
    // A missing field gives an empty optional here, while fieldByName() raises an error for it.
    const int i = fieldIndex(name);
    if (i < 0)
        return std::nullopt;
    return Field(this, i);
}

Field Table::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Pole %1 v tabulce %2 neexistuje.").arg(name, displayName()));
    return Field(this, i);
}

Field Table::field(int index)
{
    // Called for its range check alone; the definition it returns is not needed.
    fieldDef(index);
    return Field(this, index);
}

// ------------------------------------------------------------ ordering

void Table::setIndexName(const QString &name)
{
    // An index name and a field list exclude each other: setting one clears the other.
    changeOrder(name.trimmed(), QString());
}

void Table::setIndexFieldNames(const QString &fields)
{
    changeOrder(QString(), fields.trimmed());
}

// An open table moves to the first row of the new order; an order that
// cannot be had leaves the previous one in force.
void Table::changeOrder(const QString &indexName, const QString &indexFields)
{
    // A pending row is posted, or a key entry stored, while the old order still holds;
    // endKeyEdit() reads the key parts of that order.
    if (active())
        checkBrowse();
    const QString oldName = index_name_, oldFields = index_fields_;
    index_name_ = indexName;
    index_fields_ = indexFields;
    if (!active())
        return;
    try {
        resolveOrder();
    } catch (...) {
        // resolveOrder() may have replaced the key parts before it failed. Restoring the names is
        // not enough, so the old order is resolved once more before the error goes on.
        index_name_ = oldName;
        index_fields_ = oldFields;
        resolveOrder();
        throw;
    }
    // Changing the order does not change the file's version, so the position has to be marked as
    // out of date by hand.
    seen_version_ = 0;
    first();
}

void Table::resolveOrder()
{
    // Turns the index name or field list into key parts and a row order. A name takes precedence
    // over a list, and with neither the table follows its natural order. The table must be
    // attached, because the order comes from shared_.
    const TableSchema &s = schema();
    QStringList fields;
    const IndexDef *index = nullptr;
    if (!index_name_.isEmpty()) {
        // The name matches with or without its extension and in either letter case: "cust" finds
        // CUST.NDX.
        for (const IndexDef &def : s.indexes)
            if (def.name.compare(index_name_, Qt::CaseInsensitive) == 0 ||
                QFileInfo(def.name).completeBaseName().compare(index_name_, Qt::CaseInsensitive) == 0)
                index = &def;
        if (!index)
            fail(BdeError::Kind::InvalidRequest,
                 QStringLiteral("Index %1 tabulky %2 neexistuje.").arg(index_name_, displayName()));
        // Key parts are built from field names, so an index that lists none cannot be walked or
        // searched here.
        if (index->fields.isEmpty())
            fail(BdeError::Kind::InvalidRequest,
                 QStringLiteral("Index %1 tabulky %2 (výraz %3) nelze použít pro řazení.")
                     .arg(index_name_, displayName(), index->expression));
        fields = index->fields;
    } else if (!index_fields_.isEmpty()) {
        fields = splitFieldList(index_fields_);
        // A field list that coincides with an index takes over its descending and case-insensitive
        // flags. Without such an index the listed fields sort ascending and case-sensitively.
        for (const IndexDef &def : s.indexes)
            if (sameFields(def.fields, fields) && def.expression.isEmpty())
                index = &def;
    }

    QStringList primary;
    // The primary key consists of the leading fields of the structure: a count of 2 means fields 0
    // and 1.
    for (int i = 0; i < s.primaryKeyFields && i < s.fields.size(); ++i)
        primary.append(s.fields[i].name);
    // A list that merely spells out the primary key needs no order of its own. If an index has
    // those same fields it is used instead, since its flags may differ.
    natural_ = fields.isEmpty() || (!index && sameFields(fields, primary));
    order_spec_.clear();
    if (natural_) {
        for (int i = 0; i < primary.size(); ++i)
            order_spec_.append(KeyPart{i, false, false});
    } else {
        for (const QString &f : fields) {
            const int i = fieldIndex(f);
            if (i < 0)
                fail(BdeError::Kind::InvalidRequest,
                     QStringLiteral("Pole %1 pro řazení tabulky %2 neexistuje.").arg(f, displayName()));
            order_spec_.append(KeyPart{i, index && index->descending, index && index->caseInsensitive});
        }
    }
    order_ = natural_ ? &shared_->naturalOrder() : &shared_->order(order_spec_);
    // From here on the order's own key parts count, so that searches compare by the parts the rows
    // are really sorted by.
    order_spec_ = order_->keySpec();
    // Link fields pair with key parts by position, so two link fields need an order of at least
    // two parts; further parts are allowed and sort the rows within one master row.
    if (master_ && master_fields_.size() > order_spec_.size())
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Tabulka %1 nemá index na polích propojení s nadřízenou tabulkou.")
                 .arg(displayName()));
    // One flag per field of the table, indexed by field number and not by place in the key.
    key_assigned_.assign(size_t(s.fields.size()), false);
}

QStringList Table::keyFieldNames() const
{
    QStringList out;
    for (const KeyPart &p : order_spec_)
        out.append(schema().fields[p.field].name);
    return out;
}

const RowOrder &Table::currentOrder() const
{
    // order_ points into the shared table and is null while the table is closed, so callers need
    // an open table.
    return *order_;
}

// -------------------------------------------------------- master-detail

void Table::setMasterSource(Table *master, const QString &masterFields)
{
    if (master == this)
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Tabulka %1 nemůže být nadřízenou sama sobě.").arg(displayName()));
    // The table leaves the old master's list before it joins another, so it stands in one list at
    // a time. A null master simply ends the link.
    if (master_)
        master_->detachDetail(this);
    master_ = master;
    master_fields_ = master ? splitFieldList(masterFields) : QStringList();
    master_field_numbers_.clear();
    // Zero makes masterKey() read the values again whatever stamp the new master shows.
    master_key_stamp_ = 0;
    touch();
    if (master_)
        master_->details_.push_back(this);
    if (active()) {
        // Resolved again because the check that the order has enough parts for the link depends on
        // the master fields.
        resolveOrder();
        seen_version_ = 0;
        first();
    }
}

void Table::detachDetail(Table *detail)
{
    details_.erase(std::remove(details_.begin(), details_.end(), detail), details_.end());
}

void Table::touch() const
{
    // Called after moves, edits and state changes so that tables linked below notice them through
    // chainStamp().
    stamp_ = nextChangeStamp();
}

quint64 Table::chainStamp() const
{
    // Takes the highest of the table's stamp, those of the masters above it and the versions of
    // their files. With 12 here, 30 on the master and 28 on its file the result is 30; a move that
    // stamps the master 31 raises it to 31.
    quint64 stamp = stamp_;
    for (const Table *t = this; t; t = t->master_) {
        stamp = std::max(stamp, t->stamp_);
        if (t->shared_)
            stamp = std::max(stamp, t->shared_->version());
    }
    return stamp;
}

const Row &Table::masterKey() const
{
    if (!master_) {
        master_key_.clear();
        return master_key_;
    }
    // Field numbers hold for one opening of the master, since after another opening its columns
    // may stand elsewhere.
    const bool numbersKnown = master_numbers_opening_ == master_->opening_ &&
                              master_field_numbers_.size() == size_t(master_fields_.size());
    // Any move or change of the master or of a master above it takes a new
    // stamp: an unchanged stamp means an unchanged key.
    if (numbersKnown && master_key_stamp_ != 0 && master_key_stamp_ == master_->chainStamp())
        return master_key_;
    if (!numbersKnown) {
        master_field_numbers_.clear();
        for (const QString &f : master_fields_)
            master_field_numbers_.push_back(master_->fieldIndex(f));
        master_numbers_opening_ = master_->opening_;
    }
    const bool active = master_->active();
    Row key;
    key.reserve(qsizetype(master_field_numbers_.size()));
    // A field the master does not have, or a closed master, contributes a null. The key keeps its
    // length, so the other values still meet their own key parts.
    for (int i : master_field_numbers_)
        key.append(i < 0 || !active ? QVariant() : master_->fieldValue(i));
    master_key_ = std::move(key);
    master_key_stamp_ = master_->chainStamp();
    return master_key_;
}

void Table::fillLinkFields()
{
    if (!master_)
        return;
    // Gives a new row the values that tie it to the master's current row, so that once posted it
    // falls into the slice this table shows. They are converted because the two tables may declare
    // the linked fields differently.
    const Row key = masterKey();
    const TableSchema &s = schema();
    for (qsizetype i = 0; i < key.size() && i < order_spec_.size(); ++i) {
        const int f = order_spec_[i].field;
        buffer_[f] = coerceToField(key[i], s.fields[f], shared_->path());
    }
}

// -------------------------------------------------------------- position

Table::View Table::view(const Row *knownMasterKey) const
{
    // The result is a half-open stretch of places in the current order, the common part of the
    // master's rows and the range. If the master's key covers places 20 to 34 and the range 30 to
    // 60, lo is 30 and hi is 35, which makes five rows.
    const RowOrder &order = currentOrder();
    const Row *key = nullptr;
    if (master_) {
        // A detail of a closed master shows no rows, rather than the whole table.
        if (!master_->active())
            return View{0, 0};
        key = knownMasterKey ? knownMasterKey : &masterKey();
    }
    // The bounds hold while the rows, the order, the range and the master's
    // key stay as they were.
    if (seen_view_version_ == shared_->version() && seen_view_order_ == &order &&
        seen_view_range_ == range_stamp_ && seen_view_linked_ == (key != nullptr) &&
        (!key || seen_view_master_key_ == *key))
        return seen_view_;
    View v{0, int(order.ids().size())};
    if (key) {
        // The bounds move little between two looks: searched from where they were.
        const bool hinted = seen_view_order_ == &order;
        // The same key is searched twice: with false for the first row that has it, with true for
        // the place just past the last one. The count limits the comparison to the linked leading
        // parts, so rows differing in later parts still belong.
        v.lo = std::max(v.lo, shared_->lowerBound(order, *key, int(key->size()), false,
                                                  hinted ? seen_view_.lo : -1));
        v.hi = std::min(v.hi, shared_->lowerBound(order, *key, int(key->size()), true,
                                                  hinted ? seen_view_.hi : -1));
        seen_view_master_key_ = *key;
    }
    if (range_applied_) {
        // A walk sets one range after the other along the order: each
        // searched from where the last one was.
        const bool hinted = seen_view_order_ == &order;
        // The count says how many leading parts of the key were given; zero leaves that end of the
        // range open.
        if (range_start_.count > 0)
            v.lo = std::max(v.lo, shared_->lowerBound(order, range_start_.values, range_start_.count, false,
                                                      hinted ? seen_view_.lo : -1));
        if (range_end_.count > 0)
            v.hi = std::min(v.hi, shared_->lowerBound(order, range_end_.values, range_end_.count, true,
                                                      hinted ? seen_view_.hi : -1));
    }
    // The master's rows and the range may not meet, say hi at 35 and lo at 50. Both become 50
    // then, and callers recognise the empty slice by lo being equal to hi.
    if (v.hi < v.lo)
        v.hi = v.lo;
    seen_view_ = v;
    seen_view_version_ = shared_->version();
    seen_view_order_ = &order;
    seen_view_range_ = range_stamp_;
    seen_view_linked_ = key != nullptr;
    return v;
}

// Brings the remembered position up to date after a change by another Table
// on the same file, a move of the master, or a change of order.
void Table::syncPosition() const
{
    if (!shared_)
        return;
    // The cheap way out: neither this file nor, for a linked table, the chain of masters has
    // changed since the last look.
    if (seen_version_ == shared_->version() && (!master_ || seen_master_stamp_ == master_->chainStamp()))
        return;
    const Row mkey = masterKey();
    // A new stamp does not yet mean a new key. If the master changed in some other field, the key
    // compares equal and the table keeps its row.
    const bool masterMoved = master_ && mkey != seen_master_key_;
    seen_master_stamp_ = master_key_stamp_;
    if (!masterMoved && seen_version_ == shared_->version())
        return;
    const RowOrder &order = currentOrder();
    const View v = view(&mkey);
    seen_version_ = shared_->version();
    seen_master_key_ = mkey;
    // With no rows both ends are reached at once, so loops in either direction stop.
    if (v.lo == v.hi) {
        current_ = 0;
        current_index_ = -1;
        bof_ = eof_ = true;
        return;
    }
    int index = -1;
    if (!masterMoved && current_ != 0) {
        // The row is looked up by its id, with its last place as a hint, so rows inserted or
        // deleted before it do not make the table lose it.
        index = shared_->indexOf(order, current_, current_index_);
        if (index < 0) // deleted meanwhile: the row that took its place
            index = shared_->lowerBound(
                order,
                [&] {
                    Row key;
                    for (const KeyPart &p : order.keySpec())
                        key.append(current_values_.value(p.field));
                    return key;
                }(),
                -1, false);
    }
    // There is no row to hold on to, or it belonged to the former master row, so the table starts
    // at the first row of the slice.
    if (index < 0 || masterMoved || current_ == 0) {
        index = v.lo;
        bof_ = true;
        eof_ = false;
    }
    // The place found may lie outside the slice. In a slice from 30 to 35 a result of 35, left by
    // deleting the last row, becomes 34.
    index = std::clamp(index, v.lo, v.hi - 1);
    current_index_ = index;
    current_ = order.ids()[size_t(index)];
    // This copy of the values is what finds the neighbouring place by key should the row be
    // deleted later.
    current_values_ = shared_->row(current_);
}

void Table::moveTo(int index)
{
    // The index must already lie inside the order, as nothing is checked here. Besides the row,
    // the versions and the master's key are noted, so the next syncPosition() has nothing to do.
    const RowOrder &order = currentOrder();
    current_index_ = index;
    current_ = order.ids()[size_t(index)];
    current_values_ = shared_->row(current_);
    seen_version_ = shared_->version();
    seen_master_key_ = masterKey();
    seen_master_stamp_ = master_key_stamp_;
    touch();
}

void Table::scrollTo(int index, bool bof, bool eof)
{
    fire(events.beforeScroll);
    // The bounds are taken after the event, because its handler may have changed the rows or the
    // range. The clamp below covers an index that no longer fits.
    const View v = view();
    if (v.lo == v.hi) {
        current_ = 0;
        current_index_ = -1;
        current_values_.clear();
        seen_version_ = shared_->version();
        seen_master_key_ = masterKey();
        seen_master_stamp_ = master_key_stamp_;
        bof_ = eof_ = true;
        touch();
    } else {
        moveTo(std::clamp(index, v.lo, v.hi - 1));
        bof_ = bof;
        eof_ = eof;
    }
    fire(events.afterScroll);
}

void Table::first()
{
    checkBrowse();
    if (look_for_changes_)
        readAgainIfChanged();
    // The flags passed on hold for a slice with rows; for an empty one scrollTo() sets both.
    scrollTo(view().lo, true, false);
}

void Table::last()
{
    checkBrowse();
    if (look_for_changes_)
        readAgainIfChanged();
    scrollTo(view().hi - 1, false, true);
}

void Table::next()
{
    checkBrowse();
    syncPosition();
    const View v = view();
    // Stepping past the last row leaves the table on it and sets eof without scroll events.
    // Landing on the last row does not set eof, so a loop until eof() handles that row too.
    if (current_ == 0 || current_index_ + 1 >= v.hi) {
        eof_ = true;
        bof_ = v.lo == v.hi;
        return;
    }
    scrollTo(current_index_ + 1, false, false);
}

void Table::prior()
{
    checkBrowse();
    syncPosition();
    const View v = view();
    // The mirror of next(): bof is set when a step goes before the first row, and the row stays
    // current.
    if (current_ == 0 || current_index_ - 1 < v.lo) {
        bof_ = true;
        eof_ = v.lo == v.hi;
        return;
    }
    scrollTo(current_index_ - 1, false, false);
}

int Table::moveBy(int distance)
{
    // Goes row by row, so scroll events fire at each row reached. The step that merely runs into
    // the end is not counted: moveBy(5) on the first of three rows returns 2 and leaves eof set.
    // Backward moves return a negative count.
    int moved = 0;
    while (distance > 0 && !eof()) {
        next();
        if (!eof())
            ++moved;
        --distance;
    }
    while (distance < 0 && !bof()) {
        prior();
        if (!bof())
            --moved;
        ++distance;
    }
    return moved;
}

bool Table::eof() const
{
    // A closed table reports both ends, so a loop over it ends at once instead of raising an
    // error.
    if (!active())
        return true;
    syncPosition();
    return eof_;
}

bool Table::bof() const
{
    if (!active())
        return true;
    syncPosition();
    return bof_;
}

int Table::recordCount() const
{
    if (!active())
        return 0;
    const View v = view();
    return v.hi - v.lo;
}

int Table::recNo() const
{
    if (!active())
        return 0;
    // A row being inserted has no place among the others yet.
    if (state_ == DataSetState::Insert)
        return 0;
    syncPosition();
    // Counted from 1 within the slice: index 32 in a slice that starts at 30 is record 3.
    return current_ == 0 ? 0 : current_index_ - view().lo + 1;
}

void Table::setRecNo(int recNo)
{
    checkBrowse();
    const View v = view();
    // Numbers refer to the visible slice, as in recNo(), so a range or a master changes which row
    // a number means.
    if (recNo < 1 || recNo > v.hi - v.lo)
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Tabulka %1 nemá záznam číslo %2.").arg(displayName()).arg(recNo));
    scrollTo(v.lo + recNo - 1, false, false);
}

void Table::refresh()
{
    checkBrowse();
    readAgainIfChanged();
    // Forces a new look even when the version is unchanged; the current row is kept if it still
    // exists.
    seen_version_ = 0;
    syncPosition();
}

Bookmark Table::bookmark() const
{
    if (!active())
        return {};
    syncPosition();
    // Holds the row's id and not its place, so it remains usable after a change of order.
    return Bookmark{current_};
}

bool Table::bookmarkValid(const Bookmark &bookmark) const
{
    // Tells whether the row still exists, not whether it can be reached: a row outside the range
    // or the master's rows passes here, yet gotoBookmark() refuses it.
    return active() && !bookmark.isNull() && shared_->contains(bookmark.row);
}

quint32 Table::physicalRecNo() const
{
    if (!active() || state_ == DataSetState::Insert)
        return 0;
    syncPosition();
    return current_ == 0 ? 0 : shared_->recordNumber(current_);
}

bool Table::setPhysicalRecNo(quint32 record)
{
    checkBrowse();
    int natural = -1;
    const RowId id = shared_->rowOfRecord(record, &natural);
    // In the natural order the row's place is known already.
    const int index = id == 0 ? -1 : shared_->indexOf(currentOrder(), id, natural);
    const View v = view();
    // A record that was not found has index -1 and fails the lower bound, since lo is at least 0.
    // The answer is false here, where gotoBookmark() raises an error.
    if (index < v.lo || index >= v.hi)
        return false;
    scrollTo(index, false, false);
    return true;
}

void Table::gotoBookmark(const Bookmark &bookmark)
{
    checkBrowse();
    const RowOrder &order = currentOrder();
    const int index = bookmark.isNull() ? -1 : shared_->indexOf(order, bookmark.row);
    const View v = view();
    if (index < v.lo || index >= v.hi)
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Záložka v tabulce %1 už neukazuje na žádný záznam.").arg(displayName()));
    scrollTo(index, false, false);
}

// ---------------------------------------------------------------- fields

Row Table::currentValues() const
{
    Row out;
    for (int i = 0; i < fieldCount(); ++i)
        out.append(fieldValue(i));
    return out;
}

const Row &Table::currentRow() const
{
    static const Row none;
    checkActive();
    // Outside browsing the result is buffer_ itself, which post(), cancel() and endKeyEdit()
    // clear, so the reference should not be kept across them.
    if (state_ != DataSetState::Browse)
        return buffer_;
    syncPosition();
    return current_ == 0 ? none : shared_->row(current_);
}

QVariant Table::fieldValue(int index) const
{
    checkActive();
    // Pending values are returned before they are posted. Linked tables read their key through
    // this method, so they follow a master that is still being edited.
    if (state_ != DataSetState::Browse)
        return buffer_.value(index);
    syncPosition();
    if (current_ == 0)
        return {};
    return shared_->row(current_).value(index);
}

void Table::setFieldValue(int index, const QVariant &value)
{
    // The same call fills a row or a key, depending on the state. In edit and insert it sets
    // modified_, which later makes checkBrowse() post the row instead of dropping it.
    checkActive();
    const FieldDef &def = fieldDef(index);
    switch (state_) {
    case DataSetState::Edit:
    case DataSetState::Insert:
        // Both checks are optional and come before the buffer is touched, so a refused text leaves
        // the old value in place. With a width of 5, "ABC12" followed by blanks passes and
        // "ABC123" is refused.
        if ((refuse_cut_texts_ || refuse_unencodable_texts_) && def.type == FieldType::String &&
            value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            // A table that states no code page is checked against Windows-1250.
            const int codePage = schema().codePage != 0 ? schema().codePage : codepage::kWindows1250;
            // Blanks past the width (a padded code) are no loss.
            const bool tooLong = refuse_cut_texts_ && def.size > 0 && text.size() > def.size &&
                                 !text.mid(def.size).trimmed().isEmpty();
            const QString missing = !refuse_unencodable_texts_ || codePage == kUtf8CodePage
                                        ? QString()
                                        : firstUnencodable(text, codePage);
            if (tooLong || !missing.isEmpty()) {
                const int id = fieldIndex(QStringLiteral("ID"));
                const QString row = id >= 0 && !isBlank(buffer_.value(id))
                                        ? QStringLiteral(", řádek s ID %1").arg(buffer_.value(id).toString())
                                        : QStringLiteral(", nový řádek");
                const QString why = tooLong ? QStringLiteral("je delší než %1 znaků").arg(def.size)
                                            : QStringLiteral("obsahuje znak „%1“, který kódová stránka %2 tabulky nemá")
                                                  .arg(missing)
                                                  .arg(codePage);
                fail(BdeError::Kind::InvalidValue, QStringLiteral("Tabulka %1%2, sloupec %3: text „%4“ %5.")
                                                       .arg(displayName(), row, def.name, text, why));
            }
        }
        buffer_[index] = coerceToField(value, def, shared_->path());
        modified_ = true;
        touch();
        return;
    case DataSetState::SetKey:
        buffer_[index] = coerceToField(value, def, shared_->path());
        // The flag records that the field was set, whatever the value, so a null can be part of a
        // key too.
        key_assigned_[size_t(index)] = true;
        touch();
        return;
    default:
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Tabulka %1 není v režimu úprav ani vkládání.").arg(displayName()));
    }
}

// --------------------------------------------------------------- editing

void Table::insert()
{
    checkBrowse();
    checkWritable();
    fire(events.beforeInsert);
    checkBrowse(); // the handler may have left a row in edit
    buffer_ = Row(fieldCount());
    edited_row_ = 0;
    // The state changes before the new-record event, because setFieldValue() refuses values while
    // browsing and the handler is there to set defaults.
    state_ = DataSetState::Insert;
    fillLinkFields();
    touch();
    try {
        fire(events.onNewRecord);
    } catch (...) {
        // A handler that fails must not leave a half-prepared row behind, so the table returns to
        // browsing before the error goes on.
        state_ = DataSetState::Browse;
        buffer_.clear();
        touch();
        throw;
    }
    // Defaults and the master's link are not changes of the user's.
    modified_ = false;
    fire(events.afterInsert);
}

void Table::append()
{
    // The shared table is given no position for a new row, so appending and inserting come to the
    // same.
    insert();
}

void Table::edit()
{
    checkActive();
    // An edit already running goes on with its buffer and its original stamp.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    checkBrowse();
    checkWritable();
    syncPosition();
    // With no row to change, editing starts a new one.
    if (current_ == 0) {
        insert();
        return;
    }
    fire(events.beforeEdit);
    // The handler may have moved the table or changed rows, so the row to copy is determined after
    // it.
    syncPosition();
    buffer_ = shared_->row(current_);
    edited_row_ = current_;
    // Marks when the copy was taken. post() passes it on so that a change made to the row after
    // this moment can be told.
    edited_at_ = nextChangeStamp();
    state_ = DataSetState::Edit;
    modified_ = false;
    touch();
    fire(events.afterEdit);
}

void Table::post()
{
    checkActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Tabulka %1 není v režimu úprav ani vkládání.").arg(displayName()));
    fire(events.beforePost);
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return; // the handler posted or cancelled the row itself
    const TableSchema &s = schema();
    // Checked while the table is still in edit, so the missing value can be filled in and the row
    // posted again. Auto-increment fields may stay blank even when required.
    for (qsizetype i = 0; i < s.fields.size(); ++i)
        if (s.fields[i].required && s.fields[i].type != FieldType::AutoInc && isBlank(buffer_[i]))
            fail(
                BdeError::Kind::InvalidValue,
                QStringLiteral("Pole %1 tabulky %2 musí být vyplněno.").arg(s.fields[i].name, displayName()));
    RowId id = 0;
    if (state_ == DataSetState::Insert) {
        id = shared_->insertRow(buffer_);
    } else {
        if (!shared_->contains(edited_row_))
            fail(BdeError::Kind::InvalidRequest,
                 QStringLiteral("Upravovaný záznam tabulky %1 mezitím někdo smazal.").arg(displayName()));
        id = shared_->updateRow(edited_row_, buffer_,
                                stale_after_ != 0 ? std::min(stale_after_, edited_at_) : edited_at_);
    }
    // Reached once the write has succeeded; if it throws, the state, the buffer and modified_
    // remain as they were and the post can be repeated.
    state_ = DataSetState::Browse;
    buffer_.clear();
    edited_row_ = 0;
    modified_ = false;
    current_ = id;
    current_values_ = shared_->row(id);
    touch();
    // The new values may have moved the row within the order, so its place is looked up again. If
    // they put it outside the slice, the table ends on the nearest row inside.
    seen_version_ = 0;
    // The posted row stays the current one: a move of the master since this
    // table last looked is no reason to go to the first row of its rows
    // (the next edit would land on that row instead of the posted one).
    seen_master_key_ = masterKey();
    seen_master_stamp_ = master_key_stamp_;
    syncPosition();
    bof_ = eof_ = false;
    syncPosition();
    if (current_ == 0)
        bof_ = eof_ = true;
    fire(events.afterPost);
}

void Table::cancel()
{
    checkActive();
    // The key being entered is dropped and the one stored before stays; no cancel events fire for
    // it.
    if (state_ == DataSetState::SetKey) {
        state_ = state_before_key_;
        key_buffer_ = KeyBuffer::None;
        buffer_.clear();
        touch();
        return;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    fire(events.beforeCancel);
    // The current row did not change during the edit, so leaving the state is enough to show its
    // stored values again.
    state_ = DataSetState::Browse;
    buffer_.clear();
    edited_row_ = 0;
    modified_ = false;
    touch();
    fire(events.afterCancel);
}

void Table::remove()
{
    checkActive();
    // A row not yet posted exists in the buffer alone, so dropping it is the whole deletion and no
    // delete events fire.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DataSetState::Edit)
        cancel();
    checkBrowse();
    checkWritable();
    syncPosition();
    if (current_ == 0)
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("V tabulce %1 není žádný záznam ke smazání.").arg(displayName()));
    fire(events.beforeDelete);
    // The handler may have moved the table or deleted the row itself, so the row is determined
    // anew.
    syncPosition();
    if (current_ == 0)
        return;
    // After the deletion the following row stands at this place. When the last row goes, the clamp
    // below steps back: deleting place 34 of a slice from 30 to 35 leads to 33.
    const int index = current_index_;
    shared_->deleteRow(current_, stale_after_);
    current_ = 0;
    touch();
    const View v = view();
    if (v.lo == v.hi) {
        current_index_ = -1;
        bof_ = eof_ = true;
    } else {
        moveTo(std::clamp(index, v.lo, v.hi - 1));
        bof_ = eof_ = false;
    }
    seen_version_ = shared_->version();
    seen_master_key_ = masterKey();
    seen_master_stamp_ = master_key_stamp_;
    fire(events.afterDelete);
    fire(events.afterScroll);
}

// ------------------------------------------------------------- lifecycle

void Table::open()
{
    if (active())
        return;
    fire(events.beforeOpen);
    OpenOptions options;
    options.readOnly = read_only_;
    options.exclusive = exclusive_;
    options.password = password_;
    attachShared(SharedTable::acquire(filePath(), options));
}

void Table::open(std::unique_ptr<TableBackend> backend)
{
    // Unlike open() by name, which leaves an open table alone, this closes it first, because the
    // caller brings another source of rows.
    if (active())
        close();
    fire(events.beforeOpen);
    attachShared(SharedTable::adopt(std::move(backend)));
}

void Table::attachShared(std::shared_ptr<SharedTable> shared)
{
    // Comes before shared_ is set, so if attaching is refused the table is simply still closed.
    shared->attach(exclusive_);
    shared_ = std::move(shared);
    newOpening();
    try {
        QStringList indexPaths;
        for (const QString &f : index_files_) {
            // An index name without an extension gets .NDX, and the file is looked for in the
            // table's own folder: "CUST" becomes CUST.NDX beside the table.
            const QString name = QFileInfo(f).suffix().isEmpty() ? f + QStringLiteral(".NDX") : f;
            indexPaths.append(resolveCaseInsensitive(
                QDir(QFileInfo(shared_->path()).path()).filePath(normalizeSeparators(name))));
        }
        shared_->attachIndexFiles(indexPaths);
        resolveOrder();
    } catch (...) {
        // The state is still inactive here, so the attachment is undone by hand. The second
        // newOpening() discards field numbers remembered during the failed attempt.
        shared_->detach();
        shared_.reset();
        order_ = nullptr;
        newOpening();
        throw;
    }
    state_ = DataSetState::Browse;
    range_applied_ = false;
    range_stamp_ = nextChangeStamp();
    // With no row to return to, syncPosition() below settles on the first row of the slice.
    current_ = 0;
    seen_version_ = 0;
    touch();
    syncPosition();
    bof_ = true;
    fire(events.afterOpen);
}

void Table::close()
{
    if (!active())
        return;
    // An edit in progress is not posted by closing; unless this handler posts it, its buffer is
    // dropped below.
    fire(events.beforeClose);
    // The rows held back for a block are written before the table lets go;
    // when that fails the table closes all the same and the error is raised.
    std::exception_ptr unwritten;
    if (in_blocks_) {
        in_blocks_ = false;
        try {
            shared_->setWriteInBlocks(false);
        } catch (const BdeError &) {
            unwritten = std::current_exception();
        }
    }
    state_ = DataSetState::Inactive;
    buffer_.clear();
    key_buffer_ = KeyBuffer::None;
    range_applied_ = false;
    range_stamp_ = nextChangeStamp();
    current_ = 0;
    current_index_ = -1;
    current_values_.clear();
    shared_->detach();
    shared_.reset();
    // The order belonged to the shared table just let go, so its pointer must not remain.
    order_ = nullptr;
    newOpening();
    touch();
    fire(events.afterClose);
    // Raised at the very end, when the table is fully closed and the after event has fired.
    if (unwritten)
        std::rethrow_exception(unwritten);
}

void Table::setWriteInBlocks(bool on)
{
    checkActive();
    if (on == in_blocks_)
        return;
    shared_->setWriteInBlocks(on);
    // Noted after the switch has succeeded, so the flag matches the mode close() and the
    // destructor have to end.
    in_blocks_ = on;
}

void Table::writeHeldRows()
{
    checkActive();
    shared_->writeHeldRows();
}

void Table::dropHeldRows()
{
    checkActive();
    shared_->dropHeldRows();
    touch();
}

void Table::releaseRows()
{
    // Finishes a pending row or key entry before the rows are released.
    checkBrowse();
    shared_->releaseRows();
    touch();
}

void Table::createTable(const CreateOptions &options)
{
    if (active())
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Otevřenou tabulku %1 nelze vytvořit znovu.").arg(displayName()));
    Database(database_ ? database_->folder() : QString()).createTable(table_name_, create_schema_, options);
}

void Table::deleteTable()
{
    if (active())
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Otevřenou tabulku %1 nelze smazat.").arg(displayName()));
    Database(database_ ? database_->folder() : QString()).deleteTable(table_name_);
}

void Table::emptyTable()
{
    if (!active()) {
        Database(database_ ? database_->folder() : QString()).emptyTable(table_name_);
        return;
    }
    checkWritable();
    // A pending row is dropped rather than posted, since the table is about to lose its rows. No
    // delete events fire for them.
    cancel();
    shared_->emptyTable();
    current_ = 0;
    current_index_ = -1;
    bof_ = eof_ = true;
    touch();
}

void Table::addIndex(const IndexDef &index)
{
    restructure([&](const Database &db) { db.addIndex(table_name_, index); });
}

void Table::deleteIndex(const QString &indexName)
{
    restructure([&](const Database &db) { db.deleteIndex(table_name_, indexName); });
}

// Structure changes need the file to themselves: the shared state is let go
// for the change and taken up again afterwards, without events.
void Table::restructure(const std::function<void(const Database &)> &change)
{
    const Database db(database_ ? database_->folder() : QString());
    if (!active()) {
        change(db);
        return;
    }
    checkBrowse();
    checkWritable();
    // A count above one means something besides this table holds the shared state, and closing
    // here would not free the file.
    if (shared_.use_count() > 1)
        fail(BdeError::Kind::Locked,
             QStringLiteral("Tabulku %1 má otevřenou ještě někdo jiný, nelze změnit její indexy.")
                 .arg(displayName()));
    // The handlers are set aside so that closing and reopening pass unnoticed by them; they come
    // back whether or not reopening succeeds.
    const TableEvents saved = events;
    events = TableEvents();
    // The position and the applied range are lost with it: afterwards the table stands on the
    // first row of its order, with the range off.
    close();
    std::exception_ptr failure;
    try {
        change(db);
    } catch (...) {
        // Kept until the table is open again, so that a failed change still leaves the caller an
        // open table. If reopening fails as well, that error is raised instead.
        failure = std::current_exception();
    }
    try {
        open();
    } catch (...) {
        events = saved;
        throw;
    }
    events = saved;
    if (failure)
        std::rethrow_exception(failure);
}

// ------------------------------------------------------ keys and ranges

void Table::beginKeyEdit(KeyBuffer which, bool clear)
{
    // Key entry borrows the row buffer, so a pending edit has to be finished before the buffer is
    // replaced.
    checkBrowse();
    const KeyValues &stored = which == KeyBuffer::Search       ? search_key_
                              : which == KeyBuffer::RangeStart ? range_start_
                                                               : range_end_;
    buffer_ = Row(fieldCount());
    key_assigned_.assign(size_t(fieldCount()), false);
    if (!clear)
        for (int i = 0; i < stored.count && i < order_spec_.size(); ++i) {
            // Spreads the stored key back over the fields it came from. Parts beyond the count
            // stay unassigned, so an untouched key is stored again with the same length.
            buffer_[order_spec_[i].field] = stored.values.value(i);
            key_assigned_[size_t(order_spec_[i].field)] = true;
        }
    state_before_key_ = DataSetState::Browse;
    state_ = DataSetState::SetKey;
    key_buffer_ = which;
    touch();
}

void Table::endKeyEdit()
{
    if (state_ != DataSetState::SetKey)
        return;
    KeyValues kv;
    // Values are collected in the order of the key, whatever order they were assigned in; fields
    // outside the key are ignored. The count reaches to the last assigned part: for a key A;B;C
    // with just B set it is 2, and A takes part as a null.
    for (int i = 0; i < order_spec_.size(); ++i) {
        const int f = order_spec_[i].field;
        kv.values.append(buffer_.value(f));
        if (key_assigned_[size_t(f)])
            kv.count = i + 1;
    }
    switch (key_buffer_) {
    case KeyBuffer::Search:
        search_key_ = kv;
        break;
    case KeyBuffer::RangeStart:
        range_start_ = kv;
        // The new stamp makes view() drop its cached bounds, so a range already in force changes
        // at once.
        range_stamp_ = nextChangeStamp();
        break;
    case KeyBuffer::RangeEnd:
        range_end_ = kv;
        range_stamp_ = nextChangeStamp();
        break;
    case KeyBuffer::None:
        break;
    }
    state_ = DataSetState::Browse;
    key_buffer_ = KeyBuffer::None;
    buffer_.clear();
    touch();
}

void Table::setKey()
{
    beginKeyEdit(KeyBuffer::Search, true);
}

void Table::editKey()
{
    beginKeyEdit(KeyBuffer::Search, false);
}

int Table::findIndexForKey(const Row &key, int count, bool exact) const
{
    // Returns a place in the order, or -1 when nothing fits. The clamp keeps it within the slice,
    // and the exact search then compares the row found there: a key belonging at place 10, in a
    // slice from 30, lands on 30 and is rejected as unequal.
    if (order_spec_.isEmpty())
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Tabulka %1 nemá index, podle kterého by se dalo hledat.").arg(displayName()));
    const RowOrder &order = currentOrder();
    const View v = view();
    if (v.lo == v.hi)
        return -1;
    const int n = std::min<int>(count, int(order_spec_.size()));
    int index = std::clamp(shared_->lowerBound(order, key, n, false), v.lo, v.hi);
    if (exact) {
        if (index >= v.hi ||
            shared_->compareToKey(order.ids()[size_t(index)], order.keySpec(), key, n) != 0)
            return -1;
        return index;
    }
    // A key beyond the last row of the slice gives that last row.
    return std::min(index, v.hi - 1);
}

// Key values converted to the types of the order's fields, so that "10"
// finds the number 10.
Row Table::coercedKey(const Row &values) const
{
    Row out;
    out.reserve(values.size());
    const TableSchema &s = schema();
    // Values beyond the key parts have no field to be converted to and pass unchanged;
    // findIndexForKey() later limits the count to the parts there are.
    for (qsizetype i = 0; i < values.size(); ++i)
        out.append(i < order_spec_.size()
                       ? coerceToField(values[i], s.fields[order_spec_[i].field], shared_->path())
                       : values[i]);
    return out;
}

bool Table::gotoKey()
{
    checkActive();
    endKeyEdit();
    // The search key stays stored afterwards, so the search can be repeated or refined with
    // editKey(). When nothing matches, the table keeps its row.
    const int index = findIndexForKey(search_key_.values, search_key_.count, true);
    if (index < 0)
        return false;
    scrollTo(index, false, false);
    return true;
}

void Table::gotoNearest()
{
    checkActive();
    endKeyEdit();
    const int index = findIndexForKey(search_key_.values, search_key_.count, false);
    if (index >= 0)
        scrollTo(index, false, false);
}

bool Table::findKey(const Row &values)
{
    // Must come before the key is set: finishing a key entry still under way would otherwise
    // overwrite search_key_ inside gotoKey().
    checkBrowse();
    search_key_ = KeyValues{coercedKey(values), int(values.size())};
    return gotoKey();
}

void Table::findNearest(const Row &values)
{
    checkBrowse();
    search_key_ = KeyValues{coercedKey(values), int(values.size())};
    gotoNearest();
}

bool Table::locate(const QString &fieldName, const QVariant &value, bool caseInsensitive)
{
    checkBrowse();
    const int f = fieldByName(fieldName).index();
    const RowOrder &order = currentOrder();
    const View v = view();
    const QVariant wanted = coerceToField(value, fieldDef(f), shared_->path());
    // Goes through the slice row by row, so it works for a field outside the key but takes time in
    // proportion to the rows. The first match in the current order wins, and rows hidden by the
    // range or the master are not found.
    for (int i = v.lo; i < v.hi; ++i)
        if (compareValues(shared_->row(order.ids()[size_t(i)]).value(f), wanted, caseInsensitive) == 0) {
            scrollTo(i, false, false);
            return true;
        }
    return false;
}

void Table::setRangeStart()
{
    endKeyEdit();
    beginKeyEdit(KeyBuffer::RangeStart, true);
}

void Table::setRangeEnd()
{
    // Stores a start still being entered, so setRangeStart() can be followed directly by
    // setRangeEnd().
    endKeyEdit();
    beginKeyEdit(KeyBuffer::RangeEnd, true);
}

void Table::editRangeStart()
{
    endKeyEdit();
    beginKeyEdit(KeyBuffer::RangeStart, false);
}

void Table::editRangeEnd()
{
    endKeyEdit();
    beginKeyEdit(KeyBuffer::RangeEnd, false);
}

void Table::applyRange()
{
    checkActive();
    endKeyEdit();
    if (order_spec_.isEmpty())
        fail(BdeError::Kind::InvalidRequest,
             QStringLiteral("Tabulka %1 nemá index pro omezení rozsahu.").arg(displayName()));
    range_applied_ = true;
    // Makes view() count the range in, so that first() lands on the first row within it.
    range_stamp_ = nextChangeStamp();
    first();
}

void Table::cancelRange()
{
    checkActive();
    endKeyEdit();
    range_applied_ = false;
    // The stored ends are forgotten here, whereas close() just switches the range off and keeps
    // them.
    range_start_ = range_end_ = KeyValues();
    range_stamp_ = nextChangeStamp();
    first();
}

void Table::setRange(const Row &start, const Row &end)
{
    checkBrowse();
    // The values are matched to the parts of the order in force now, so the order has to be chosen
    // first. Both ends are included: from 10 to 20 shows the rows with 10 and with 20 as well.
    range_start_ = KeyValues{coercedKey(start), int(start.size())};
    range_end_ = KeyValues{coercedKey(end), int(end.size())};
    range_stamp_ = nextChangeStamp();
    applyRange();
}

} // namespace bde
