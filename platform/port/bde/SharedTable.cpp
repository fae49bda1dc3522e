#include "platform/port/bde/SharedTable.h"

#include "platform/port/bde/Session.h"
#include "platform/port/codepage/CodePage.h"

#ifdef VOREM_BDE_WITH_DBF
#include "platform/port/bde/dbf/DbfBackend.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QVarLengthArray>

namespace bde {

namespace {

// Open tables of the process by the canonical path of their main file.
std::map<QString, std::weak_ptr<SharedTable>> &registry()
{
    static std::map<QString, std::weak_ptr<SharedTable>> open;
    return open;
}

QString registryKey(const QString &path)
{
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

QString orderKey(const KeySpec &keySpec)
{
    QString key;
    for (const KeyPart &p : keySpec)
        key += QStringLiteral("%1%2%3;")
                   .arg(p.field)
                   .arg(p.descending ? 'D' : 'A')
                   .arg(p.caseInsensitive ? 'I' : 'S');
    return key;
}

} // namespace

quint64 nextChangeStamp()
{
    static quint64 last = 0;
    return ++last;
}

std::shared_ptr<SharedTable> SharedTable::acquire(const QString &path, const OpenOptions &options)
{
    const QString key = registryKey(path);
    auto &open = registry();
    auto it = open.find(key);
    if (it != open.end()) {
        if (auto existing = it->second.lock()) {
            if (existing->exclusive_ || (options.exclusive && existing->handles_ > 0))
                throw BdeError(BdeError::Kind::Locked,
                               QStringLiteral("Tabulka %1 je právě otevřena výhradně jiným uživatelem.")
                                   .arg(QDir::toNativeSeparators(path)),
                               path);
            existing->ensureWritable(options);
            existing->refreshFromDisk();
            return existing;
        }
    }
    OpenOptions used = options;
    auto backend = openTableFile(path, options, &used.password);
    const QString opened = backend->filePath().isEmpty() ? path : backend->filePath();
    std::shared_ptr<SharedTable> table(new SharedTable(opened, formatOfPath(path), std::move(backend)));
    table->options_ = used;
    table->key_ = key;
    table->load();
    open[key] = table;
    return table;
}

std::shared_ptr<SharedTable> SharedTable::adopt(std::unique_ptr<TableBackend> backend)
{
    const QString name = backend->filePath();
    std::shared_ptr<SharedTable> table(new SharedTable(name, formatOfPath(name), std::move(backend)));
    table->load();
    return table;
}

bool SharedTable::isOpen(const QString &path)
{
    auto &open = registry();
    auto it = open.find(registryKey(path));
    return it != open.end() && !it->second.expired();
}

SharedTable::SharedTable(QString path, TableFormat format, std::unique_ptr<TableBackend> backend)
    : path_(std::move(path)), format_(format), backend_(std::move(backend)), natural_order_(KeySpec(), false)
{}

SharedTable::~SharedTable()
{
    auto &open = registry();
    auto it = open.find(key_);
    if (it != open.end() && it->second.expired())
        open.erase(it);
}

void SharedTable::load()
{
    const TableSchema &s = backend_->schema();
    KeySpec pk;
    // The codec keeps a keyed table in the order of its stored key bytes.
    const int keyCodePage = s.codePage != 0 ? s.codePage : codepage::kWindows1250;
    for (int i = 0; i < s.primaryKeyFields && i < s.fields.size(); ++i)
        pk.append(KeyPart{i, false, false, keyCodePage});
    natural_order_ = RowOrder(pk, s.primaryKeyFields > 0);
    for (qsizetype i = 0; i < s.fields.size(); ++i) {
        const QString upper = s.fields[i].name.toUpper();
        if (!field_by_name_.contains(upper))
            field_by_name_.insert(upper, int(i));
    }
    // A table file opened only for reading, by a codec that can answer any
    // row later, has its rows decoded as they are read: opening a large
    // store to read it (an export, a report) costs no more memory than the
    // rows its reader goes through. A table opened for writing decodes its
    // rows here, as a save wants them all at hand: deciding on every change
    // whether the rows are decoded yet would cost each save its share.
    onRequest_ = !key_.isEmpty() && backend_->isReadOnly() && backend_->readsRowsOnRequest();
    if (onRequest_) {
        const int count = backend_->rowCount();
        rows_.resize(size_t(count));
        natural_order_.ids_.resize(size_t(count));
        for (RowId &id : natural_order_.ids_)
            id = next_id_++;
    } else {
        std::vector<Row> read = backend_->readAllRows();
        rows_.reserve(read.size());
        natural_order_.ids_.reserve(read.size());
        for (Row &row : read) {
            const RowId id = next_id_++;
            rows_.emplace_back(std::move(row));
            natural_order_.ids_.push_back(id);
        }
    }
    outside_change_.assign(rows_.size(), 0);
    for (const QString &line : backend_->takeNotices())
        session::protocol(line);
}

void SharedTable::decode(RowId id) const
{
    if (!onRequest_)
        throw BdeError(
            BdeError::Kind::InvalidRequest,
            QStringLiteral("Záznam tabulky %1 už neexistuje.").arg(QDir::toNativeSeparators(path_)), path_);
    rows_[size_t(id - 1)] = backend_->readRow(int(id - 1));
    decoded_.push_back(id);
}

void SharedTable::decodeAll()
{
    if (!onRequest_)
        return;
    for (RowId id : natural_order_.ids_)
        at(id);
    onRequest_ = false;
    // The orders are kept in step with every change from now on, their
    // plain keys would not be.
    for (auto &[key, order] : orders_)
        order->numbers_ = {};
    decoded_.clear();
    decoded_.shrink_to_fit();
}

void SharedTable::forgetDecodedRows()
{
    if (!onRequest_)
        return;
    for (RowId id : decoded_)
        rows_[size_t(id - 1)].reset();
    decoded_.clear();
}

void SharedTable::forgetDecodedRowsOfAllTables()
{
    for (const auto &[key, weak] : registry())
        if (const auto table = weak.lock())
            table->forgetDecodedRows();
}

void SharedTable::ensureWritable(const OpenOptions &options)
{
    if (options.readOnly || !backend_->isReadOnly())
        return;
    // The rows are taken from the file as it is now before the codec that
    // writes opens it: that codec sees no change on disk, and a change of
    // another program since the reading would leave the rows in memory out
    // of step with the file's.
    refreshFromDisk();
    decodeAll();
    // The first handle opened the file read-only; this one wants to write.
    OpenOptions rw = options;
    rw.readOnly = false;
    backend_ = openTableFile(path_, rw, &rw.password);
    options_.readOnly = false;
    options_.password = rw.password;
    const QStringList attached = index_files_;
    index_files_.clear();
    attachIndexFiles(attached);
}

void SharedTable::attachIndexFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
#ifdef VOREM_BDE_WITH_DBF
    if (auto *table = dynamic_cast<dbf::DbfBackend *>(backend_.get())) {
        for (const QString &p : paths)
            if (!index_files_.contains(p)) {
                table->attachIndex(p);
                index_files_.append(p);
            }
        return;
    }
#endif
    throw BdeError(BdeError::Kind::InvalidRequest,
                   QStringLiteral("K tabulce %1 nelze připojit indexové soubory; umí to jen tabulky dBASE.")
                       .arg(QDir::toNativeSeparators(path_)),
                   path_);
}

void SharedTable::attach(bool exclusive)
{
    ++handles_;
    if (exclusive)
        exclusive_ = true;
}

void SharedTable::detach()
{
    if (handles_ > 0)
        --handles_;
    if (handles_ == 0)
        exclusive_ = false;
}

int SharedTable::fieldIndex(const QString &name) const
{
    // Most callers spell the name as it is kept: no copy needed then.
    if (const auto it = field_by_name_.constFind(name); it != field_by_name_.cend())
        return it.value();
    return field_by_name_.value(name.trimmed().toUpper(), -1);
}

const Row &SharedTable::row(RowId id) const
{
    if (!contains(id))
        throw BdeError(
            BdeError::Kind::InvalidRequest,
            QStringLiteral("Záznam tabulky %1 už neexistuje.").arg(QDir::toNativeSeparators(path_)), path_);
    return at(id);
}

QVariant SharedTable::keyValue(RowId id, int field) const
{
    const std::optional<Row> &slot = rows_[size_t(id - 1)];
    if (slot || !onRequest_)
        return at(id).value(field);
    return field >= 0 && field < schema().fields.size() ? backend_->readValue(int(id - 1), field) : QVariant();
}

bool SharedTable::less(const RowOrder &order, RowId a, RowId b) const
{
    int c = 0;
    if (onRequest_) {
        for (const KeyPart &part : order.spec_)
            if ((c = compareValues(keyValue(a, part.field), keyValue(b, part.field), part)) != 0) {
                c = part.descending ? -c : c;
                break;
            }
    } else {
        c = compareRows(at(a), at(b), order.spec_);
    }
    return c != 0 ? c < 0 : a < b;
}

int SharedTable::compareToKey(RowId id, const KeySpec &keySpec, const Row &key, int count) const
{
    if (!onRequest_)
        return compareRowToKey(at(id), keySpec, key, count);
    const int n = count < 0 ? int(keySpec.size()) : std::min<int>(count, int(keySpec.size()));
    for (int i = 0; i < n && i < key.size(); ++i) {
        const KeyPart &part = keySpec[i];
        if (const int c = compareValues(keyValue(id, part.field), key.at(i), part); c != 0)
            return part.descending ? -c : c;
    }
    return 0;
}

const RowOrder &SharedTable::order(const KeySpec &keySpec)
{
    const QString key = orderKey(keySpec);
    auto it = orders_.find(key);
    if (it != orders_.end())
        return *it->second;
    auto order = std::make_unique<RowOrder>(keySpec, false);
    // Sorted once with the rows at hand; kept in order by every change after.
    sortOrder(*order);
    return *orders_.emplace(key, std::move(order)).first->second;
}

namespace {

// The ids of `entries` (pairs of a row or its key and the row's id) in the
// order of `less`. Rows written in key order (child rows appended parent by
// parent) are in order already: one pass over them is enough then.
template <typename Entry, typename Less>
void takeSorted(std::vector<Entry> &entries, const Less &less, std::vector<RowId> &ids)
{
    if (!std::is_sorted(entries.begin(), entries.end(), less))
        std::sort(entries.begin(), entries.end(), less);
    ids.clear();
    ids.reserve(entries.size());
    for (const auto &e : entries)
        ids.push_back(e.second);
}

} // namespace

void SharedTable::sortOrder(RowOrder &order) const
{
    order.numbers_ = {};
    if (onRequest_) {
        sortOrderOnRequest(order);
        return;
    }
    const KeySpec &keySpec = order.spec_;
    std::vector<std::pair<const Row *, RowId>> entries;
    entries.reserve(natural_order_.ids_.size());
    for (RowId id : natural_order_.ids_)
        entries.emplace_back(&at(id), id);
    const auto less = [&](const auto &a, const auto &b) {
        const int c = compareRows(*a.first, *b.first, keySpec);
        return c != 0 ? c < 0 : a.second < b.second;
    };
    takeSorted(entries, less, order.ids_);
}

namespace {

using NumberKey = RowOrder::NumberKey;

bool numberKeyOf(const QVariant &v, NumberKey &out)
{
    out = NumberKey{};
    if (isBlank(v))
        return true;
    out.blank = false;
    switch (v.typeId()) {
    case QMetaType::Double:
        out.real = *static_cast<const double *>(v.constData());
        return true;
    case QMetaType::Int:
        out.whole = true;
        out.integer = *static_cast<const int *>(v.constData());
        out.real = double(out.integer);
        return true;
    case QMetaType::LongLong:
        out.whole = true;
        out.integer = *static_cast<const qlonglong *>(v.constData());
        out.real = double(out.integer);
        return true;
    default:
        return false;
    }
}

int compareNumberKeys(const NumberKey &a, const NumberKey &b)
{
    if (a.blank || b.blank)
        return a.blank == b.blank ? 0 : (a.blank ? -1 : 1);
    if (a.whole && b.whole)
        return a.integer < b.integer ? -1 : (b.integer < a.integer ? 1 : 0);
    return a.real < b.real ? -1 : (b.real < a.real ? 1 : 0);
}

// The ids `rows` in the order of their numeric keys (`keys`: the key's
// values of each row one after another, in the order of `rows`), ties
// broken by id; `sortedKeys` the keys in that order.
void sortByNumbers(const std::vector<NumberKey> &keys, const std::vector<RowId> &rows, const KeySpec &keySpec,
                   std::vector<RowId> &ids, std::vector<NumberKey> &sortedKeys)
{
    const std::size_t width = std::size_t(keySpec.size());
    auto compare = [&](std::size_t a, std::size_t b) {
        for (std::size_t k = 0; k < width; ++k)
            if (const int c = compareNumberKeys(keys[a * width + k], keys[b * width + k]))
                return keySpec[qsizetype(k)].descending ? -c : c;
        return 0;
    };
    std::vector<std::size_t> places(rows.size());
    for (std::size_t e = 0; e < places.size(); ++e)
        places[e] = e;
    const auto less = [&](std::size_t a, std::size_t b) {
        const int c = compare(a, b);
        return c != 0 ? c < 0 : rows[a] < rows[b];
    };
    if (!std::is_sorted(places.begin(), places.end(), less))
        std::sort(places.begin(), places.end(), less);
    ids.clear();
    ids.reserve(places.size());
    sortedKeys.clear();
    sortedKeys.reserve(keys.size());
    for (std::size_t e : places) {
        ids.push_back(rows[e]);
        sortedKeys.insert(sortedKeys.end(), keys.begin() + std::ptrdiff_t(e * width),
                          keys.begin() + std::ptrdiff_t((e + 1) * width));
    }
}

} // namespace

void SharedTable::sortOrderOnRequest(RowOrder &order) const
{
    // Only the key's values of each row are read while sorting, decoded
    // alone from the record: decoding every row whole would hold the whole
    // file in memory, and decode fields the sort never looks at.
    const KeySpec &keySpec = order.spec_;
    const std::vector<RowId> &rows = natural_order_.ids_;
    // Keys made of numbers alone (the links between tables) are held as
    // plain numbers, no list of values per row, and sorted in the order the
    // values would give.
    std::vector<NumberKey> numbers;
    numbers.reserve(rows.size() * std::size_t(keySpec.size()));
    bool numeric = true;
    for (std::size_t r = 0; numeric && r < rows.size(); ++r)
        for (const KeyPart &p : keySpec) {
            NumberKey k;
            if (!numberKeyOf(keyValue(rows[r], p.field), k)) {
                numeric = false;
                break;
            }
            numbers.push_back(k);
        }
    if (numeric) {
        sortByNumbers(numbers, rows, keySpec, order.ids_, order.numbers_);
        return;
    }
    numbers = {};

    KeySpec compact = keySpec;
    for (qsizetype i = 0; i < compact.size(); ++i)
        compact[i].field = int(i);
    std::vector<std::pair<Row, RowId>> entries;
    entries.reserve(rows.size());
    for (RowId id : rows) {
        Row key;
        key.reserve(keySpec.size());
        for (const KeyPart &p : keySpec)
            key.append(keyValue(id, p.field));
        entries.emplace_back(std::move(key), id);
    }
    const auto less = [&](const auto &a, const auto &b) {
        const int c = compareRows(a.first, b.first, compact);
        return c != 0 ? c < 0 : a.second < b.second;
    };
    takeSorted(entries, less, order.ids_);
}

namespace {

// The primary key of a row as one text, for finding the row again.
QString keyText(const Row &row, const KeySpec &keySpec)
{
    QString text;
    for (const KeyPart &p : keySpec) {
        const QVariant &v = row.value(p.field);
        text += QString::number(v.typeId()) + QLatin1Char(':') + v.toString() + QChar(0x1f);
    }
    return text;
}

} // namespace

bool SharedTable::refreshFromDisk()
{
    // An exclusive opening keeps every other program out; a query answer
    // has no file.
    if (options_.exclusive || key_.isEmpty() || !backend_->changedOnDisk())
        return false;
    // Rows held back for a block go to the file before it is read anew (or
    // their error is raised): the new reading must not lose them.
    backend_->writeHeldRows();
    decodeAll();
    readFileAgain();
    return true;
}

void SharedTable::dropHeldRows()
{
    decodeAll();
    backend_->dropHeldRows();
    // The rows of the block leave the shared rows as well: the file, as it
    // was before the block, is read again.
    if (!key_.isEmpty())
        readFileAgain();
}

void SharedTable::readFileAgain()
{
    backend_ = openTableFile(path_, options_, &options_.password);
    index_files_.clear();
    released_ = 0;
    const quint64 stamp = nextChangeStamp();
    takeRows(backend_->readAllRows(), stamp);
    for (const QString &line : backend_->takeNotices())
        session::protocol(line);
}

RowId SharedTable::takeBackReleased(int position)
{
    released_ = 0;
    takeRows(backend_->readAllRows(), 0);
    last_position_ = position;
    last_id_ = natural_order_.ids_[size_t(position)];
    return last_id_;
}

void SharedTable::releaseRows()
{
    decodeAll();
    backend_->writeHeldRows();
    for (RowId id : natural_order_.ids_)
        rows_[size_t(id - 1)].reset();
    released_ += int(natural_order_.ids_.size());
    natural_order_.ids_.clear();
    natural_order_.ids_.shrink_to_fit();
    for (auto &[key, order] : orders_) {
        order->ids_.clear();
        order->ids_.shrink_to_fit();
    }
    last_id_ = 0;
    last_position_ = -1;
    version_ = nextChangeStamp();
}

void SharedTable::takeRows(std::vector<Row> read, quint64 stamp)
{
    const KeySpec &pk = natural_order_.spec_;
    const bool keyed = natural_order_.unique_ && !pk.isEmpty();
    const std::vector<RowId> oldIds = std::move(natural_order_.ids_);
    QHash<QString, RowId> byKey;
    if (keyed) {
        byKey.reserve(qsizetype(oldIds.size()));
        for (RowId id : oldIds)
            byKey.insert(keyText(at(id), pk), id);
    }
    const int count = int(read.size());
    std::vector<RowId> ids;
    ids.reserve(size_t(count));
    std::vector<bool> kept(rows_.size() + 1, false);
    for (int p = 0; p < count; ++p) {
        Row row = std::move(read[size_t(p)]);
        RowId id = 0;
        if (keyed)
            id = byKey.value(keyText(row, pk), 0);
        else if (size_t(p) < oldIds.size() && at(oldIds[size_t(p)]) == row)
            id = oldIds[size_t(p)];
        if (id != 0 && !kept[size_t(id)]) {
            if (at(id) != row) {
                rows_[size_t(id - 1)] = std::move(row);
                outside_change_[size_t(id - 1)] = stamp;
            }
        } else {
            id = next_id_++;
            rows_.emplace_back(std::move(row));
            outside_change_.push_back(stamp);
            kept.push_back(false);
        }
        kept[size_t(id)] = true;
        ids.push_back(id);
    }
    // Rows the other program removed.
    for (RowId id : oldIds)
        if (!kept[size_t(id)]) {
            rows_[size_t(id - 1)].reset();
            outside_change_[size_t(id - 1)] = stamp;
        }
    natural_order_.ids_ = std::move(ids);
    for (auto &[key, order] : orders_)
        sortOrder(*order);
    last_id_ = 0;
    last_position_ = -1;
    version_ = nextChangeStamp();
}

quint64 SharedTable::outsideChange(RowId id) const
{
    return id >= 1 && id <= RowId(outside_change_.size()) ? outside_change_[size_t(id - 1)] : 0;
}

namespace {

// The first of `ids` for which `before` is false (`before` holds for a
// leading run). A valid `hint` starts the search there, stepping outwards
// in doubling steps: an answer that moved by a few places costs a few
// comparisons, not a search of the whole order.
// `before` is asked about places 0 to `count` - 1.
template <typename Before> size_t partitionAt(size_t count, int hint, const Before &before)
{
    size_t first = 0, last = count; // the answer lies in [first, last]
    if (hint >= 0 && size_t(hint) <= count) {
        const size_t h = size_t(hint);
        size_t step = 1;
        if (h < count && before(h)) {
            first = h + 1;
            for (size_t probe = first; probe < count; probe = first + step - 1) {
                if (!before(probe)) {
                    last = probe;
                    break;
                }
                first = probe + 1;
                step *= 2;
            }
        } else {
            last = h;
            while (last > 0) {
                const size_t probe = last >= step ? last - step : 0;
                if (before(probe)) {
                    first = probe + 1;
                    break;
                }
                last = probe;
                step *= 2;
            }
        }
    }
    while (first < last) {
        const size_t middle = first + (last - first) / 2;
        if (before(middle))
            first = middle + 1;
        else
            last = middle;
    }
    return first;
}

template <typename Before> size_t partitionFrom(const std::vector<RowId> &ids, int hint, const Before &before)
{
    return partitionAt(ids.size(), hint, [&](size_t place) { return before(ids[place]); });
}

} // namespace

int SharedTable::indexOf(const RowOrder &order, RowId id, int hint) const
{
    if (!contains(id))
        return -1;
    const auto &ids = order.ids_;
    if (hint >= 0 && size_t(hint) < ids.size() && ids[size_t(hint)] == id)
        return hint;
    const auto it =
        ids.begin() + std::ptrdiff_t(partitionFrom(ids, hint, [&](RowId a) { return less(order, a, id); }));
    if (it != ids.end() && *it == id)
        return int(it - ids.begin());
    // The natural order is the codec's; should its collation differ from ours,
    // fall back to looking the row up.
    auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : int(found - ids.begin());
}

int SharedTable::lowerBound(const RowOrder &order, const Row &key, int count, bool strict, int hint) const
{
    // An order with plain keys is searched on them when the key sought is
    // of numbers too (a link's value): no row is read.
    const std::size_t width = std::size_t(order.spec_.size());
    if (onRequest_ && width > 0 && order.numbers_.size() == order.ids_.size() * width) {
        const int n = std::min<int>(count < 0 ? int(width) : std::min<int>(count, int(width)), int(key.size()));
        QVarLengthArray<NumberKey, 4> sought(std::max(n, 0));
        bool numeric = true;
        for (int i = 0; numeric && i < n; ++i)
            numeric = numberKeyOf(key.at(i), sought[i]);
        if (numeric) {
            const NumberKey *keys = order.numbers_.data();
            return int(partitionAt(order.ids_.size(), hint, [&](std::size_t place) {
                int c = 0;
                for (int i = 0; i < n && c == 0; ++i) {
                    c = compareNumberKeys(keys[place * width + std::size_t(i)], sought[i]);
                    if (order.spec_[i].descending)
                        c = -c;
                }
                return strict ? c <= 0 : c < 0;
            }));
        }
    }
    return int(partitionFrom(order.ids_, hint, [&](RowId id) {
        const int c = compareToKey(id, order.spec_, key, count);
        return strict ? c <= 0 : c < 0;
    }));
}

quint32 SharedTable::recordNumber(RowId id) const
{
#ifdef VOREM_BDE_WITH_DBF
    if (auto *table = dynamic_cast<const dbf::DbfBackend *>(backend_.get())) {
        const int position = contains(id) ? indexOf(natural_order_, id) : -1;
        return position < 0 ? 0 : table->recordNumber(position + released_);
    }
#endif
    (void)id;
    return 0;
}

RowId SharedTable::rowOfRecord(quint32 record, int *position) const
{
#ifdef VOREM_BDE_WITH_DBF
    if (auto *table = dynamic_cast<const dbf::DbfBackend *>(backend_.get())) {
        const int at = table->positionOfRecord(record) - released_;
        if (at < 0 || at >= rowCount())
            return 0;
        if (position)
            *position = at;
        return natural_order_.ids_[size_t(at)];
    }
#endif
    (void)record;
    (void)position;
    return 0;
}

int SharedTable::naturalPosition(RowId id) const
{
    const int p = indexOf(natural_order_, id, id == last_id_ ? last_position_ : -1);
    if (p < 0)
        throw BdeError(
            BdeError::Kind::InvalidRequest,
            QStringLiteral("Záznam tabulky %1 už neexistuje.").arg(QDir::toNativeSeparators(path_)), path_);
    return p;
}

void SharedTable::placeInOrder(RowOrder &order, RowId id)
{
    auto &ids = order.ids_;
    // Rows mostly come in the order's order (a new row has the largest id).
    if (ids.empty() || less(order, ids.back(), id)) {
        ids.push_back(id);
        return;
    }
    auto it =
        std::lower_bound(ids.begin(), ids.end(), id, [&](RowId a, RowId b) { return less(order, a, b); });
    ids.insert(it, id);
}

void SharedTable::placeInOrders(RowId id)
{
    for (auto &[key, order] : orders_)
        placeInOrder(*order, id);
}

void SharedTable::removeFromOrders(RowId id)
{
    for (auto &[key, order] : orders_) {
        const int p = indexOf(*order, id);
        if (p >= 0)
            order->ids_.erase(order->ids_.begin() + p);
    }
}

RowId SharedTable::insertRow(const Row &values)
{
    refreshFromDisk();
    decodeAll();
    const int pos = backend_->insertRow(values) - released_;
    if (pos < 0) // the row went among the rows let go: they come back with it
        return takeBackReleased(pos + released_);
    const RowId id = next_id_++;
    rows_.emplace_back(backend_->readRow(pos + released_));
    outside_change_.push_back(0);
    auto &natural = natural_order_.ids_;
    const int at = std::clamp<int>(pos, 0, int(natural.size()));
    natural.insert(natural.begin() + at, id);
    placeInOrders(id);
    last_id_ = id;
    last_position_ = at;
    version_ = nextChangeStamp();
    return id;
}

RowId SharedTable::updateRow(RowId id, const Row &values, quint64 readAt)
{
    refreshFromDisk();
    decodeAll();
    if (readAt != 0 && (!contains(id) || outsideChange(id) > readAt))
        throw rowChangedMeanwhile(QDir::toNativeSeparators(path_), path_);
    const int oldPos = naturalPosition(id);
    const int newPos = backend_->updateRow(oldPos + released_, values) - released_;
    if (newPos < 0) // the row's new key places it among the rows let go
        return takeBackReleased(newPos + released_);
    Row stored = backend_->readRow(newPos + released_);
    // An order whose key fields kept their values keeps the row in place
    // (ties are broken by the row's id, which does not change).
    std::vector<RowOrder *> moved;
    for (auto &[key, order] : orders_)
        if (compareRows(at(id), stored, order->spec_) != 0)
            moved.push_back(order.get());
    for (RowOrder *order : moved) {
        const int p = indexOf(*order, id);
        if (p >= 0)
            order->ids_.erase(order->ids_.begin() + p);
    }
    auto &natural = natural_order_.ids_;
    int at = oldPos;
    if (newPos != oldPos) {
        natural.erase(natural.begin() + oldPos);
        at = std::clamp<int>(newPos, 0, int(natural.size()));
        natural.insert(natural.begin() + at, id);
    }
    rows_[size_t(id - 1)] = std::move(stored);
    for (RowOrder *order : moved)
        placeInOrder(*order, id);
    last_id_ = id;
    last_position_ = at;
    version_ = nextChangeStamp();
    return id;
}

void SharedTable::deleteRow(RowId id, quint64 readAt)
{
    refreshFromDisk();
    decodeAll();
    if (!contains(id) || (readAt != 0 && outsideChange(id) > readAt))
        throw rowChangedMeanwhile(QDir::toNativeSeparators(path_), path_);
    const int pos = naturalPosition(id);
    backend_->deleteRow(pos + released_);
    removeFromOrders(id);
    natural_order_.ids_.erase(natural_order_.ids_.begin() + pos);
    rows_[size_t(id - 1)].reset();
    version_ = nextChangeStamp();
}

void SharedTable::emptyTable()
{
    refreshFromDisk();
    decodeAll();
    backend_->emptyTable();
    released_ = 0;
    for (auto &row : rows_)
        row.reset();
    natural_order_.ids_.clear();
    for (auto &[key, order] : orders_)
        order->ids_.clear();
    version_ = nextChangeStamp();
}

} // namespace bde
