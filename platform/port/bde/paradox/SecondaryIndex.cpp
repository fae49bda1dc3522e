/*
 * Keeps one secondary index in step with its table by turning each table record into an entry of
 * indexed fields, primary key and hint, held sorted in x_, with y_ as the tree over x_'s blocks.
 * The constructor fixes the byte layout and the two orders that the searches and edits rely on. A
 * new index starts with createFiles(); an existing one needs bind() and then build() before its
 * entries can be searched or changed. Edits touch x_ alone until flush() writes it and then
 * updates y_; rollback() takes both back in the same order.
 */
#include "platform/port/bde/paradox/SecondaryIndex.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace bde::paradox {
namespace {

constexpr quint8 kFlagUnique = 1;
constexpr quint8 kFlagDescending = 2;
constexpr quint8 kFlagCaseInsensitive = 4;

[[noreturn]] void badSchema(const QString &fileName, const QString &what)
{
    throw BdeError(BdeError::Kind::InvalidSchema,
                   QStringLiteral("Index tabulky \"%1\": %2.").arg(fileName, what), fileName);
}

int fieldByName(const PdxHeader &table, const QString &name)
{
    for (int i = 0; i < table.fields.size(); ++i)
        if (table.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

SecondaryIndex::SecondaryIndex(const IndexDef &def, const PdxHeader &table, int codePage,
                               const QString &fileName)
    : def_(def), fileName_(fileName), table_(table), codePage_(codePage)
{
    // The primary key ends each entry and tells rows with equal indexed fields apart, so a table
    // without one is refused.
    if (table.keyFields == 0)
        badSchema(
            fileName,
            QStringLiteral("sekundární index \"%1\" vyžaduje tabulku s primárním klíčem").arg(def.name));
    if (def.fields.isEmpty())
        badSchema(fileName, QStringLiteral("index \"%1\" nemá žádné pole").arg(def.name));
    // Entry offsets follow the index's field order, packed without gaps. Indexed fields of 20 and
    // 2 bytes with a 4-byte key start at 0 and 20, the key at 22; entrySize_ is 26 and the hint
    // takes bytes 26 and 27.
    int offset = 0;
    for (const QString &name : def.fields) {
        const int fi = fieldByName(table, name);
        if (fi < 0)
            badSchema(fileName, QStringLiteral("index \"%1\" uvádí neznámé pole \"%2\"").arg(def.name, name));
        const PdxField &f = table.fields[fi];
        if (isBlobType(f.type))
            badSchema(fileName, QStringLiteral("pole \"%1\" typu poznámka nelze indexovat").arg(name));
        fields_.push_back(fi);
        parts_.push_back(Part{f.offset, offset, f.size, f.type == kAlpha});
        offset += f.size;
    }
    for (int i = 0; i < table.keyFields; ++i)
        keyLen_ += table.fields[i].size;
    entrySize_ = offset + keyLen_;
    if (def_.name.isEmpty())
        def_.name = table.fields[fields_.front()].name;
    // The name counts too: a lone field with no flags set is still a group index unless the index
    // is named after the field, ignoring case. An unnamed index has just taken its first field's
    // name, so it can pass this test.
    group_ = !(fields_.size() == 1 && !def.unique && !def.descending && !def.caseInsensitive &&
               def_.name.compare(table.fields[fields_.front()].name, Qt::CaseInsensitive) == 0);
    std::vector<KeyOrder::Part> parts;
    for (const Part &p : parts_)
        parts.push_back(KeyOrder::Part{p.entryOffset, p.size, p.alpha});
    // The case and direction flags go to the field order alone; the key order that breaks ties is
    // built without them.
    fieldOrder_ = KeyOrder(parts, codePage, table.sortOrderName, def.caseInsensitive, def.descending);
    keyOrder_ = KeyOrder(KeyOrder::partsOf(table.fields, 0, table.keyFields, entrySize_ - keyLen_), codePage,
                         table.sortOrderName);
}

QString SecondaryIndex::dataSuffix(int groupNumber) const
{
    if (group_)
        return QStringLiteral(".XG%1").arg(groupNumber, 1, 16).toUpper();
    // Field positions count from 0 but the suffix from 1, so the second field gives ".X02" and the
    // eleventh ".X0B".
    return QStringLiteral(".X%1").arg(fields_.front() + 1, 2, 16, QLatin1Char('0')).toUpper();
}

IndexDef SecondaryIndex::readDefinition(const PdxHeader &x, const PdxHeader &table, const QString &fileName)
{
    // The key of the .Xnn file is the indexed fields plus the table's key: 3 key fields over a
    // table with 1 leave 2 indexed ones. The extra field required below is the hint, which lies
    // outside the key.
    const int count = x.keyFields - table.keyFields;
    if (count < 1 || x.fields.size() < x.keyFields + 1)
        throw BdeError(BdeError::Kind::Damaged,
                       QStringLiteral("Index \"%1\" neodpovídá své tabulce.").arg(fileName), fileName);
    IndexDef def;
    for (int i = 0; i < count; ++i) {
        if (fieldByName(table, x.fields[i].name) < 0)
            throw BdeError(BdeError::Kind::Damaged,
                           QStringLiteral("Index \"%1\" uvádí pole \"%2\", které tabulka nemá.")
                               .arg(fileName, x.fields[i].name),
                           fileName);
        def.fields << x.fields[i].name;
    }
    def.name = x.tableName.isEmpty() ? def.fields.front() : x.tableName;
    def.unique = x.indexFlags & kFlagUnique;
    def.descending = x.indexFlags & kFlagDescending;
    def.caseInsensitive = x.indexFlags & kFlagCaseInsensitive;
    return def;
}

PdxHeader SecondaryIndex::xHeader(quint32 key) const
{
    PdxHeader h = companionHeader(table_, group_ ? kSecIndexDataGInc : kSecIndexDataInc);
    h.tableName = def_.name;
    h.encryption = key;
    h.indexFlags = quint8((def_.unique ? kFlagUnique : 0) | (def_.descending ? kFlagDescending : 0) |
                          (def_.caseInsensitive ? kFlagCaseInsensitive : 0));
    for (int fi : fields_)
        h.fields.append(table_.fields[fi]);
    for (int i = 0; i < table_.keyFields; ++i)
        h.fields.append(table_.fields[i]);
    PdxField hint;
    hint.name = QStringLiteral("Hint");
    hint.type = kShort;
    hint.size = 2;
    h.fields.append(hint);
    h.keyFields = int(fields_.size()) + table_.keyFields;
    layoutFields(h.fields, h.recordSize);
    // A block must hold its head and at least one entry, so the size doubles until one fits; it is
    // not doubled further once it has reached 32.
    while (h.recordSize + kBlockHeadSize > h.blockSize() && h.blockSizeK < 32)
        h.blockSizeK *= 2;
    return h;
}

QByteArray SecondaryIndex::entryOf(const char *record, int hint) const
{
    QByteArray e(entrySize_ + 2, '\0');
    for (const Part &p : parts_)
        std::memcpy(e.data() + p.entryOffset, record + p.recordOffset, size_t(p.size));
    // One copy from the start of the record takes the whole key, which relies on the key fields
    // being the table's first and lying side by side.
    std::memcpy(e.data() + entrySize_ - keyLen_, record, size_t(keyLen_));
    putPdxShort(e.data() + entrySize_, hint);
    return e;
}

int SecondaryIndex::compare(const char *a, const char *b, bool withKey) const
{
    const int c = fieldOrder_.compare(a, b);
    if (c != 0 || !withKey)
        return c;
    return keyOrder_.compare(a, b);
}

// The hint takes no part in the comparison, so a row's entry is found whatever block number it
// carries; -1 means there is none.
int SecondaryIndex::find(const char *entry) const
{
    const int pos = x_.lowerBound([&](const char *r) { return compare(r, entry, true) < 0; });
    if (pos < x_.count() && compare(x_.record(pos), entry, true) == 0)
        return pos;
    return -1;
}

void SecondaryIndex::createFiles(const QString &xPath, const QString &yPath, quint32 key)
{
    xPath_ = xPath;
    yPath_ = yPath;
    key_ = key;
    x_.create(xPath, xHeader(key), key, QFileInfo(xPath).fileName());
    y_.attach(yPath, x_, group_ ? kSecIndexPxG : kSecIndexPx, QFileInfo(yPath).fileName());
    y_.update(x_);
    built_ = true;
}

void SecondaryIndex::bind(const QString &xPath, const QString &yPath, quint32 key)
{
    xPath_ = xPath;
    yPath_ = yPath;
    key_ = key;
}

// Needs the paths and key set by bind() or createFiles(). Attaching y_ afresh makes its next
// update write the whole tree instead of applying changes to an old one.
void SecondaryIndex::build(const PdxFile &table)
{
    std::vector<QByteArray> entries;
    entries.reserve(size_t(table.count()));
    const int recordSize = table.header().recordSize;
    for (const PdxFile::Block &b : table.blocks())
        for (qsizetype off = 0; off < b.data.size(); off += recordSize)
            entries.push_back(entryOf(b.data.constData() + off, b.number));
    std::sort(entries.begin(), entries.end(), [&](const QByteArray &a, const QByteArray &b) {
        return compare(a.constData(), b.constData(), true) < 0;
    });
    x_.adopt(xPath_, xHeader(key_), key_, QFileInfo(xPath_).fileName());
    x_.rebuild(entries);
    y_.attach(yPath_, x_, group_ ? kSecIndexPxG : kSecIndexPx, QFileInfo(yPath_).fileName());
    built_ = true;
}

bool SecondaryIndex::violatesUnique(const char *record, const char *ignoreRecord) const
{
    if (!def_.unique)
        return false;
    const QByteArray e = entryOf(record, 0);
    // Leaving the key out makes the search land on the first entry with equal fields. Such entries
    // are adjacent, so the scan can stop at the first that differs.
    for (int pos = x_.lowerBound([&](const char *r) { return compare(r, e.constData(), false) < 0; });
         pos < x_.count(); ++pos) {
        const char *r = x_.record(pos);
        if (compare(r, e.constData(), false) != 0)
            break;
        // A row being changed must not collide with its own entry, which is recognised by the
        // primary key of ignoreRecord.
        if (ignoreRecord && std::memcmp(r + entrySize_ - keyLen_, ignoreRecord, size_t(keyLen_)) == 0)
            continue;
        return true;
    }
    return false;
}

void SecondaryIndex::insert(const char *record, int hint)
{
    const QByteArray e = entryOf(record, hint);
    // Entries mostly come in order: behind the last one first.
    const int n = x_.count();
    const int pos = n > 0 && compare(x_.record(n - 1), e.constData(), true) < 0
                        ? n
                        : x_.lowerBound([&](const char *r) { return compare(r, e.constData(), true) < 0; });
    x_.insertAt(pos, e);
}

void SecondaryIndex::remove(const char *record)
{
    const QByteArray e = entryOf(record, 0);
    const int pos = find(e.constData());
    if (pos >= 0)
        x_.removeAt(pos);
}

void SecondaryIndex::rehint(const char *record, int hint)
{
    const QByteArray e = entryOf(record, hint);
    const int pos = find(e.constData());
    // Equal bytes, hint included, leave x_ untouched, so a row that stayed in its block causes no
    // write.
    if (pos >= 0 && std::memcmp(x_.record(pos), e.constData(), size_t(e.size())) != 0)
        x_.replaceAt(pos, e);
}

void SecondaryIndex::clear()
{
    x_.clear();
}

// Takes two table records, not entries, and compares bytes: a change of case alone counts as a
// different entry even in a case-insensitive index.
bool SecondaryIndex::sameEntry(const char *a, const char *b) const
{
    for (const Part &p : parts_)
        if (std::memcmp(a + p.recordOffset, b + p.recordOffset, size_t(p.size)) != 0)
            return false;
    return std::memcmp(a, b, size_t(keyLen_)) == 0;
}

void SecondaryIndex::flush()
{
    // An index the change left alone keeps its files as they are.
    if (!x_.hasUnwritten())
        return;
    x_.flush();
    y_.update(x_);
}

void SecondaryIndex::rollback()
{
    // x_ goes back first because y_ is derived from its blocks. A failure to write y_ is not
    // passed on to the caller.
    x_.rollback();
    try {
        y_.update(x_);
    } catch (const BdeError &) {
        // Rewritten on the next successful change.
    }
}

} // namespace bde::paradox
