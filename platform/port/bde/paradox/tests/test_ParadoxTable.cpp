// Round trips through our Paradox writer and two readers: our own and
// pxlib (the independent one), for every field type, keyed and unkeyed
// tables, blobs, encrypted tables and Czech texts; consistency of the
// primary and secondary indexes after inserts, edits and deletes; refusal
// of bad input and failed changes that leave the files as they were.

#include "platform/port/bde/paradox/ParadoxTable.h"
#include "platform/port/bde/paradox/PdxFile.h"
#include "platform/port/codepage/CodePage.h"

#include "PxlibReader.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include <csignal>
#include <sys/resource.h>

using namespace bde;
using bde::paradox::testing::readWithPxlib;
using bde::paradox::testing::writeSampleWithPxlib;

namespace {

FieldDef field(const QString &name, FieldType type, int size = 0, int decimals = 0)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.decimals = decimals;
    return f;
}

// The error a call fails with; nothing when it succeeds.
std::optional<BdeError> errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const BdeError &e) {
        return e;
    }
    return std::nullopt;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ParadoxTableTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// A table with one field of every type; the key is the Long field.
TableSchema allTypesSchema()
{
    TableSchema s;
    s.fields = {field("Cislo", FieldType::Integer),  field("Nazev", FieldType::String, 20),
                field("Datum", FieldType::Date),     field("Kratke", FieldType::SmallInt),
                field("Castka", FieldType::Money),   field("Objem", FieldType::Float),
                field("Platny", FieldType::Logical), field("Pozn", FieldType::Memo, 10),
                field("Data", FieldType::Blob, 0),   field("Format", FieldType::FormattedMemo, 0),
                field("Ole", FieldType::Ole, 0),     field("Obraz", FieldType::Graphic, 0),
                field("Cas", FieldType::Time),       field("Okamzik", FieldType::Timestamp),
                field("Poradi", FieldType::AutoInc), field("Presne", FieldType::Bcd, 0, 2),
                field("Bajty", FieldType::Bytes, 6)};
    s.primaryKeyFields = 1;
    s.codePage = 1250;
    return s;
}

Row allTypesRow(int key)
{
    const QByteArray big(9000, char('a' + key % 26));
    return Row{key,
               QStringLiteral("Smrk ztepilý %1").arg(key),
               QDate(1998, 3, key % 28 + 1),
               -key,
               1234.5 + key,
               -0.125 * key,
               key % 2 == 0,
               key % 2 ? QString("krátká") : QString::fromUtf8(big),
               QByteArray("\x00\x01\x02 binární", 12) + big.left(key * 100),
               QStringLiteral("{\\rtf1 tučně %1}").arg(key),
               QByteArray(5000, 'o'),
               QByteArray(300, char(key)),
               QTime(13, 45, 12, 250),
               QDateTime(QDate(2004, 7, 15), QTime(8, 30, 0)),
               QVariant(),
               -12345.67,
               QByteArray("\x01\x02\x03\x04\x05\x06", 6)};
}

void expectRowsEqual(const Row &expected, const Row &actual, const QStringList &names)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QVariant &e = expected[i];
        const QVariant &a = actual[i];
        if (a == QVariant(QStringLiteral("<skipped>")))
            continue;
        if (e.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(e.toDouble(), a.toDouble()) << names[i].toStdString();
        else if (e.typeId() == QMetaType::QString && a.typeId() == QMetaType::QByteArray)
            EXPECT_EQ(e.toString(), QString::fromUtf8(a.toByteArray())) << names[i].toStdString();
        else
            EXPECT_EQ(e, a) << names[i].toStdString() << ": " << e.toString().toStdString() << " vs "
                            << a.toString().toStdString();
    }
}

} // namespace

TEST_F(ParadoxTableTest, EveryFieldTypeRoundTripsThroughOurReaderAndPxlib)
{
    const QString db = path("VSECHNO.DB");
    paradox::createTable(db, allTypesSchema(), {});
    std::vector<Row> expected;
    {
        auto t = paradox::openTable(db, {});
        for (int key : {5, 2, 9, 1}) {
            Row row = allTypesRow(key);
            t->insertRow(row);
            row[14] = int(expected.size() + 1); // autoincrement in insert order
            expected.push_back(row);
        }
        Row blank(17);
        blank[0] = 100;
        t->insertRow(blank);
        blank[14] = 5;
        expected.push_back(blank);
    }
    std::sort(expected.begin(), expected.end(),
              [](const Row &a, const Row &b) { return a[0].toInt() < b[0].toInt(); });
    QStringList names;
    for (const FieldDef &f : allTypesSchema().fields)
        names << f.name;

    auto t = paradox::openTable(db, {OpenOptions{true, false, {}}});
    ASSERT_EQ(t->rowCount(), 5);
    EXPECT_EQ(t->schema().primaryKeyFields, 1);
    EXPECT_EQ(t->schema().fields[15].decimals, 2);
    EXPECT_EQ(t->schema().fields[7].size, 10);
    for (int i = 0; i < 5; ++i)
        expectRowsEqual(expected[size_t(i)], t->readRow(i), names);

    const auto px = readWithPxlib(db, path("VSECHNO.PX"), path("VSECHNO.MB"));
    EXPECT_EQ(px.fieldNames, names);
    EXPECT_EQ(px.codePage, 1250);
    ASSERT_EQ(px.rows.size(), 5u);
    for (int i = 0; i < 5; ++i)
        expectRowsEqual(expected[size_t(i)], Row(px.rows[size_t(i)]), names);
}

// A row read back after a post decodes only the fields whose bytes
// changed: after each field in turn takes another value and then none, the
// row reads as a fresh reader of the file reads it.
TEST_F(ParadoxTableTest, RowReadBackAfterEachEditEqualsAFreshRead)
{
    const QString db = path("UPRAVY.DB");
    paradox::createTable(db, allTypesSchema(), {});
    QStringList names;
    for (const FieldDef &f : allTypesSchema().fields)
        names << f.name;
    auto t = paradox::openTable(db, {});
    t->insertRow(allTypesRow(3));
    const Row other = allTypesRow(4);
    for (int i = 1; i < names.size(); ++i) {
        if (i == 14) // the autoincrement keeps its number
            continue;
        for (const QVariant &value : {other[i], QVariant()}) {
            SCOPED_TRACE(names[i].toStdString() + (value.isValid() ? " changed" : " emptied"));
            Row row = t->readRow(0);
            row[i] = value;
            t->updateRow(0, row);
            const Row ours = t->readRow(0);
            auto fresh = paradox::openTable(db, {OpenOptions{true, false, {}}});
            expectRowsEqual(fresh->readRow(0), ours, names);
        }
    }
}

// A field read alone is what the row read whole holds, whichever rows and
// fields were read alone before it: rows that share a field's bytes and
// rows that differ in it, blanks among them, in changing order, and after
// an edit of the row.
TEST_F(ParadoxTableTest, FieldReadAloneEqualsTheFieldOfItsRow)
{
    const QString db = path("POLE.DB");
    paradox::createTable(db, allTypesSchema(), {});
    QStringList names;
    for (const FieldDef &f : allTypesSchema().fields)
        names << f.name;
    {
        auto t = paradox::openTable(db, {});
        for (int key : {5, 2, 9, 1, 7})
            t->insertRow(allTypesRow(key));
        Row blank(names.size());
        blank[0] = 100;
        t->insertRow(blank);
        Row twin = allTypesRow(2); // the same bytes as row 2 but its key
        twin[0] = 3;
        t->insertRow(twin);
    }
    const auto alone = [&](const TableBackend &t, int position) {
        Row row;
        for (int f = 0; f < names.size(); ++f)
            row.append(t.readValue(position, f));
        return row;
    };
    auto t = paradox::openTable(db, {OpenOptions{true, false, {}}});
    const int count = t->rowCount();
    ASSERT_EQ(count, 7);
    // Forwards, backwards, and each row twice in a row: every field once
    // from a row of other bytes and once from a row of the same ones.
    std::vector<int> visits;
    for (int p = 0; p < count; ++p)
        visits.push_back(p);
    for (int p = count - 1; p >= 0; --p)
        visits.insert(visits.end(), {p, p});
    for (int p : visits) {
        SCOPED_TRACE(p);
        expectRowsEqual(t->readRow(p), alone(*t, p), names);
    }
    // Field by field across the rows, as a sort reads its keys.
    for (int f = 0; f < names.size(); ++f)
        for (int p = 0; p < count; ++p) {
            SCOPED_TRACE(names[f].toStdString() + " of row " + std::to_string(p));
            expectRowsEqual({t->readRow(p).value(f)}, {t->readValue(p, f)}, {names[f]});
        }
    EXPECT_FALSE(t->readValue(0, -1).isValid());
    EXPECT_FALSE(t->readValue(0, int(names.size())).isValid());
    EXPECT_THROW(t->readValue(count, 0), BdeError);

    // An edit through another opening: the field read alone again has the
    // new value, not the one it had last.
    auto writer = paradox::openTable(db, {});
    Row edited = writer->readRow(1);
    edited[1] = QStringLiteral("jiný název");
    writer->updateRow(1, edited);
    auto again = paradox::openTable(db, {OpenOptions{true, false, {}}});
    EXPECT_EQ(again->readValue(0, 1), again->readRow(0).value(1));
    EXPECT_EQ(again->readValue(1, 1).toString(), QStringLiteral("jiný název"));
    EXPECT_EQ(again->readValue(2, 1), again->readRow(2).value(1));
}

namespace {

TableSchema keyedSchema(int codePage = 1250)
{
    TableSchema s;
    s.fields = {field("Kod", FieldType::String, 12), field("Cislo", FieldType::Integer),
                field("Nazev", FieldType::String, 40)};
    s.primaryKeyFields = 2;
    s.codePage = codePage;
    return s;
}

QString orderedKey(int i)
{
    return QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
}

QString keyText(int i)
{
    return QStringLiteral("K%1").arg(i % 97, 3, 10, QLatin1Char('0'));
}

// Rows of a keyed table in the order our reader gives them.
std::vector<Row> allRows(const TableBackend &t)
{
    std::vector<Row> rows;
    for (int i = 0; i < t.rowCount(); ++i)
        rows.push_back(t.readRow(i));
    return rows;
}

bool keyLess(const Row &a, const Row &b)
{
    if (a[0].toString() != b[0].toString())
        return a[0].toString().toLatin1() < b[0].toString().toLatin1();
    return a[1].toInt() < b[1].toInt();
}

} // namespace

// Thousands of rows in random order split data blocks many times and give
// the .PX more than one level; both readers must see the same rows in key
// order after inserts, key-changing edits and deletes.
TEST_F(ParadoxTableTest, KeyedTableStaysInKeyOrderThroughInsertsEditsAndDeletes)
{
    const QString db = path("klic.db");
    paradox::createTable(db, keyedSchema(), {});
    std::mt19937 rng(7);
    std::vector<int> numbers(4000);
    for (int i = 0; i < int(numbers.size()); ++i)
        numbers[size_t(i)] = i;
    std::shuffle(numbers.begin(), numbers.end(), rng);
    auto t = paradox::openTable(db, {});
    for (int n : numbers) {
        const int pos = t->insertRow(Row{keyText(n), n - 2000, QStringLiteral("řádek %1").arg(n)});
        ASSERT_EQ(t->readRow(pos)[1].toInt(), n - 2000);
    }
    // Edits that move rows, edits that do not, deletes across the table.
    for (int i = 0; i < 900; ++i) {
        const int pos = int(rng() % unsigned(t->rowCount()));
        Row row = t->readRow(pos);
        if (i % 3 == 0) {
            t->deleteRow(pos);
        } else if (i % 3 == 1) {
            row[1] = row[1].toInt() + 100000;
            const int moved = t->updateRow(pos, row);
            EXPECT_EQ(t->readRow(moved), row);
        } else {
            row[2] = QStringLiteral("upraveno");
            EXPECT_EQ(t->updateRow(pos, row), pos);
        }
    }
    const std::vector<Row> ours = allRows(*t);
    EXPECT_EQ(ours.size(), 3700u);
    EXPECT_TRUE(std::is_sorted(ours.begin(), ours.end(), keyLess));
    t.reset();

    auto again = paradox::openTable(db, {});
    EXPECT_EQ(allRows(*again), ours);
    const auto px = readWithPxlib(db, path("klic.px"));
    ASSERT_EQ(px.rows.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(Row(px.rows[i]), ours[i]) << i;
}

namespace {

// A short integer of an index entry: big-endian with the sign bit flipped.
int pdxShort(const char *p)
{
    return qint16(quint16((quint8(p[0]) << 8) | quint8(p[1])) ^ 0x8000u);
}

// Walks the .PX of an unscrambled keyed table from its root, reading the
// bytes itself: every upper entry holds the first key of its block and the
// records below it, the leaves list the data blocks in chain order with
// their first keys and record counts, the key of every row is found by
// descending from the root, the rows are in key order, and the chain visits
// the root, then each level in key order. Answers the first fault.
QString primaryIndexFaultText(const QString &dbPath, const QString &pxPath)
{
    paradox::PdxFile db;
    db.open(dbPath, false, dbPath);
    db.loadChain(0);
    const QByteArray px = fileBytes(pxPath);
    const paradox::PdxHeader h = paradox::parseHeader(px, px.size(), pxPath);
    const int bs = h.blockSize();
    const int keyLen = h.recordSize - 6;
    struct Entry {
        QByteArray key;
        int child;
        int records;
    };
    const auto entriesOf = [&](int number, std::vector<Entry> &out) -> QString {
        if (number < 1 || number > h.fileBlocks || h.headerSize + qint64(number) * bs > px.size())
            return QStringLiteral("block %1 is outside the file").arg(number);
        const char *b = px.constData() + h.headerSize + qint64(number - 1) * bs;
        const int count = (qint16(paradox::le16(b + 4)) + h.recordSize) / h.recordSize;
        out.clear();
        for (int i = 0; i < count; ++i) {
            const char *e = b + paradox::kBlockHeadSize + i * h.recordSize;
            out.push_back(Entry{QByteArray(e, keyLen), pdxShort(e + keyLen), pdxShort(e + keyLen + 2)});
        }
        // Behind its entries a block holds zeros, also after it lost some.
        for (qsizetype at = paradox::kBlockHeadSize + qsizetype(count) * h.recordSize; at < bs; ++at)
            if (b[at] != 0)
                return QStringLiteral("block %1 holds bytes behind its %2 entries").arg(number).arg(count);
        return {};
    };

    // Level by level from the root, checking each upper entry against the
    // block it names.
    std::vector<std::vector<int>> levels{{h.indexRoot}};
    std::vector<Entry> entries, below;
    qint64 total = 0;
    std::vector<Entry> leaves;
    for (int depth = 0; depth < h.indexLevels; ++depth) {
        const bool leafLevel = depth + 1 == h.indexLevels;
        std::vector<int> next;
        for (int number : levels.back()) {
            if (QString fault = entriesOf(number, entries); !fault.isEmpty())
                return fault;
            total += qint64(entries.size());
            for (const Entry &e : entries) {
                if (leafLevel) {
                    leaves.push_back(e);
                    continue;
                }
                if (QString fault = entriesOf(e.child, below); !fault.isEmpty())
                    return fault;
                if (below.empty() || below.front().key != e.key)
                    return QStringLiteral("entry for block %1 does not hold its first key").arg(e.child);
                int records = 0;
                for (const Entry &b : below)
                    records += b.records;
                if (records != e.records)
                    return QStringLiteral("entry for block %1 counts %2 records, not %3")
                        .arg(e.child)
                        .arg(e.records)
                        .arg(records);
                next.push_back(e.child);
            }
        }
        if (!leafLevel)
            levels.push_back(next);
    }
    if (total != h.numRecords)
        return QStringLiteral("the header counts %1 entries, the tree holds %2").arg(h.numRecords).arg(total);
    const auto &blocks = db.blocks();
    if (leaves.size() != blocks.size())
        return QStringLiteral("%1 leaf entries for %2 data blocks").arg(leaves.size()).arg(blocks.size());
    const int recordSize = db.header().recordSize;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (leaves[i].child != blocks[i].number || leaves[i].key != blocks[i].data.left(keyLen) ||
            leaves[i].records != blocks[i].data.size() / recordSize)
            return QStringLiteral("leaf entry %1 does not describe data block %2")
                .arg(i)
                .arg(blocks[i].number);

    // The chain: the root, then each level in key order.
    std::vector<int> chain;
    for (int number = h.firstBlock, prev = 0; number != 0 && chain.size() <= size_t(h.fileBlocks);) {
        const char *b = px.constData() + h.headerSize + qint64(number - 1) * bs;
        if (paradox::le16(b + 2) != prev)
            return QStringLiteral("block %1 links back to %2, not %3")
                .arg(number)
                .arg(paradox::le16(b + 2))
                .arg(prev);
        chain.push_back(number);
        prev = number;
        number = paradox::le16(b);
    }
    std::vector<int> expected;
    for (const auto &level : levels)
        expected.insert(expected.end(), level.begin(), level.end());
    if (chain != expected)
        return QStringLiteral("the chain does not run from the root down level by level");

    // Every key in order, and found from the root.
    QByteArray previous;
    for (int pos = 0; pos < db.count(); ++pos) {
        const QByteArray key(db.record(pos), keyLen);
        if (pos > 0 && !(previous < key))
            return QStringLiteral("row %1 is out of key order").arg(pos);
        previous = key;
        int number = h.indexRoot;
        for (int depth = 0; depth < h.indexLevels; ++depth) {
            entriesOf(number, entries);
            auto it = std::upper_bound(entries.begin(), entries.end(), key,
                                       [](const QByteArray &k, const Entry &e) { return k < e.key; });
            if (it == entries.begin())
                return QStringLiteral("the key of row %1 is below the index").arg(pos);
            number = std::prev(it)->child;
        }
        const auto block = std::find_if(blocks.begin(), blocks.end(),
                                        [&](const paradox::PdxFile::Block &b) { return b.number == number; });
        bool found = false;
        for (qsizetype off = 0; block != blocks.end() && off < block->data.size() && !found;
             off += recordSize)
            found = block->data.mid(off, keyLen) == key;
        if (!found)
            return QStringLiteral("the index does not lead to row %1").arg(pos);
    }
    return {};
}

std::string primaryIndexFault(const QString &dbPath, const QString &pxPath)
{
    return primaryIndexFaultText(dbPath, pxPath).toStdString();
}

} // namespace

// The .PX follows each posted row block by block: a post writes a few index
// blocks whatever the size of the table, also when the tree grows a level
// or loses one, and after thousands of inserts and deletes in random
// order the tree still finds every key in order: three levels deep with
// long keys, and two levels deep read back by pxlib too.
TEST_F(ParadoxTableTest, PrimaryIndexIsUpdatedBlockByBlockAndFindsEveryKey)
{
    struct Case {
        int keySize;
        int levels;
    };
    for (const Case c : {Case{120, 3}, Case{12, 2}}) {
        SCOPED_TRACE(c.keySize);
        const QString db = path(QStringLiteral("STROM%1.DB").arg(c.keySize));
        TableSchema s;
        s.fields = {field("Kod", FieldType::String, c.keySize), field("Cislo", FieldType::Integer),
                    field("Text", FieldType::String, 200)};
        s.primaryKeyFields = 1;
        paradox::createTable(db, s, {});
        auto backend = paradox::openTable(db, {});
        auto &t = dynamic_cast<paradox::ParadoxBackend &>(*backend);
        const paradox::PrimaryIndex &px = t.primaryIndex();
        std::mt19937 rng(11);
        std::vector<int> numbers(5000);
        for (int i = 0; i < int(numbers.size()); ++i)
            numbers[size_t(i)] = i;
        std::shuffle(numbers.begin(), numbers.end(), rng);

        // The most index blocks one change wrote; the first one writes the
        // index whole.
        qint64 most = 0;
        const auto counted = [&](const std::function<void()> &change) {
            const qint64 before = px.blocksWritten();
            change();
            most = std::max(most, px.blocksWritten() - before);
        };
        t.insertRow(Row{QStringLiteral("K%1").arg(numbers[0], 5, 10, QLatin1Char('0')), numbers[0], "x"});
        for (size_t i = 1; i < numbers.size(); ++i)
            counted([&] {
                t.insertRow(
                    Row{QStringLiteral("K%1").arg(numbers[i], 5, 10, QLatin1Char('0')), numbers[i], "x"});
            });
        EXPECT_EQ(px.levels(), c.levels);
        EXPECT_EQ(primaryIndexFault(db, paradox::companionPath(db, "PX")), "");
        for (int i = 0; i < 4000; ++i)
            counted([&] { t.deleteRow(int(rng() % unsigned(t.rowCount()))); });
        for (int i = 0; i < 300; ++i) // edits that keep the key write nothing new to the index
            counted([&] {
                const int pos = int(rng() % unsigned(t.rowCount()));
                Row row = t.readRow(pos);
                row[2] = QStringLiteral("upraveno");
                t.updateRow(pos, row);
            });
        EXPECT_EQ(primaryIndexFault(db, paradox::companionPath(db, "PX")), "");
        const auto pxlibReadsTheSameRows = [&] {
            const std::vector<Row> ours = allRows(t);
            const auto read = readWithPxlib(db, paradox::companionPath(db, "PX"));
            ASSERT_EQ(read.rows.size(), ours.size());
            for (size_t i = 0; i < ours.size(); ++i)
                EXPECT_EQ(Row(read.rows[i]), ours[i]) << i;
        };
        if (c.levels == 2) // (pxlib follows two levels at most)
            pxlibReadsTheSameRows();
        // Emptied from both ends, the tree loses its levels one by one.
        while (t.rowCount() > 1) {
            counted([&] { t.deleteRow(t.rowCount() % 2 ? 0 : t.rowCount() - 1); });
            if (t.rowCount() % 100 == 0) {
                ASSERT_EQ(primaryIndexFault(db, paradox::companionPath(db, "PX")), "") << t.rowCount();
            }
        }
        EXPECT_EQ(px.levels(), 1);
        EXPECT_EQ(primaryIndexFault(db, paradox::companionPath(db, "PX")), "");
        pxlibReadsTheSameRows();
        // A split writes the block, its new neighbour and the next one in
        // the chain; a level above, the entries that changed.
        EXPECT_LE(most, 3 * c.levels + 1) << most;
    }
}

TEST_F(ParadoxTableTest, UnkeyedTableKeepsPhysicalOrderAndReusesFreedBlocks)
{
    const QString db = path("VOLNA.DB");
    TableSchema s;
    s.fields = {field("Text", FieldType::String, 200)};
    paradox::createTable(db, s, {});
    auto t = paradox::openTable(db, {});
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(t->insertRow(Row{QStringLiteral("%1").arg(99 - i)}), i);
    const qint64 size = QFileInfo(db).size();
    while (t->rowCount() > 10)
        t->deleteRow(5);
    // Ten rows a block: the first and the last block keep five rows each, the
    // eight blocks between are free and take the new rows.
    for (int i = 0; i < 85; ++i)
        t->insertRow(Row{QStringLiteral("znovu %1").arg(i)});
    EXPECT_EQ(QFileInfo(db).size(), size);
    EXPECT_EQ(t->readRow(0)[0].toString(), QStringLiteral("99"));
    EXPECT_EQ(t->readRow(94)[0].toString(), QStringLiteral("znovu 84"));
    const auto px = readWithPxlib(db);
    ASSERT_EQ(px.rows.size(), 95u);
    for (int i = 0; i < 95; ++i)
        EXPECT_EQ(Row(px.rows[size_t(i)]), t->readRow(i)) << i;
}

// Czech texts survive in the two code pages the users' tables come in;
// pxlib recodes them with iconv from the code page in the header.
TEST_F(ParadoxTableTest, CzechTextsRoundTripInCp852AndWindows1250)
{
    const QString text = QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy");
    for (int cp : {852, 1250}) {
        const QString db = path(QStringLiteral("CZ%1.DB").arg(cp));
        TableSchema s = keyedSchema(cp);
        s.fields.append(field("Pozn", FieldType::Memo, 5));
        paradox::createTable(db, s, {});
        {
            auto t = paradox::openTable(db, {});
            t->insertRow(Row{QStringLiteral("ČŘ"), 1, text, text});
        }
        auto t = paradox::openTable(db, {});
        EXPECT_EQ(t->schema().codePage, cp);
        EXPECT_EQ(t->readRow(0), (Row{QStringLiteral("ČŘ"), 1, text, text}));
        const auto px = readWithPxlib(db, paradox::companionPath(db, "PX"), paradox::companionPath(db, "MB"));
        EXPECT_EQ(px.codePage, cp);
        ASSERT_EQ(px.rows.size(), 1u);
        EXPECT_EQ(px.rows[0][0].toString(), QStringLiteral("ČŘ"));
        EXPECT_EQ(px.rows[0][2].toString(), text);
        EXPECT_EQ(px.rows[0][3].toString(), text);
    }
}

// A password-protected table: our reader needs the password; pxlib
// unscrambles the blocks with the key in the header, which shows that the
// blocks are scrambled as the format says.
TEST_F(ParadoxTableTest, EncryptedTableNeedsItsPasswordAndReadsBackEverywhere)
{
    const QString db = path("TAJNE.DB");
    TableSchema s = keyedSchema();
    s.fields.append(field("Pozn", FieldType::Memo, 1));
    paradox::createTable(db, s, CreateOptions{QStringLiteral("Heslo1")});
    const QString memo = QString(3000, QChar(u'ž'));
    {
        auto t = paradox::openTable(db, OpenOptions{false, false, QStringLiteral("Heslo1")});
        for (int i = 0; i < 200; ++i)
            t->insertRow(Row{orderedKey(i), i, QStringLiteral("tajný %1").arg(i), memo});
    }
    QFile raw(db);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains("tajn"));

    struct Case {
        QString password;
        bool opens;
    };
    for (const Case &c :
         {Case{{}, false}, Case{QStringLiteral("heslo1"), false}, Case{QStringLiteral("Heslo1"), true}}) {
        try {
            auto t = paradox::openTable(db, OpenOptions{true, false, c.password});
            ASSERT_TRUE(c.opens) << c.password.toStdString();
            ASSERT_EQ(t->rowCount(), 200);
            EXPECT_EQ(t->readRow(7), (Row{orderedKey(7), 7, QStringLiteral("tajný 7"), memo}));
        } catch (const BdeError &e) {
            EXPECT_FALSE(c.opens) << e.message().toStdString();
            EXPECT_EQ(e.kind(), BdeError::Kind::WrongPassword);
            EXPECT_TRUE(e.message().contains(QStringLiteral("TAJNE.DB"))) << e.message().toStdString();
        }
    }
    const auto px = readWithPxlib(db, path("TAJNE.PX"));
    ASSERT_EQ(px.rows.size(), 200u);
    EXPECT_EQ(px.rows[7][0].toString(), orderedKey(7));
    EXPECT_EQ(px.rows[7][2].toString(), QStringLiteral("tajný 7"));
}

namespace {

TableSchema indexedSchema()
{
    TableSchema s;
    s.fields = {field("Id", FieldType::Integer), field("Druh", FieldType::String, 10),
                field("Vek", FieldType::SmallInt), field("Jmeno", FieldType::String, 20)};
    s.primaryKeyFields = 1;
    IndexDef byAge;
    byAge.name = QStringLiteral("Vek");
    byAge.fields = {QStringLiteral("Vek")};
    IndexDef bySpecies;
    bySpecies.name = QStringLiteral("DruhJmeno");
    bySpecies.fields = {QStringLiteral("Druh"), QStringLiteral("Jmeno")};
    bySpecies.caseInsensitive = true;
    s.indexes = {byAge, bySpecies};
    return s;
}

// The order a secondary index must have: its fields, then the primary key.
std::vector<Row> inIndexOrder(std::vector<Row> rows, const std::vector<int> &fields, bool caseInsensitive)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        for (int f : fields) {
            if (a[f].typeId() == QMetaType::QString || b[f].typeId() == QMetaType::QString) {
                QByteArray x = a[f].toString().toLatin1(), y = b[f].toString().toLatin1();
                if (caseInsensitive) {
                    x = x.toUpper();
                    y = y.toUpper();
                }
                if (x != y)
                    return x < y;
            } else if (a[f].toInt() != b[f].toInt()) {
                return a[f].toInt() < b[f].toInt();
            }
        }
        return a[0].toInt() < b[0].toInt();
    });
    return rows;
}

} // namespace

// The .Xnn files are Paradox tables themselves: pxlib reads them and must
// see one entry per row, in index order, after every kind of change.
TEST_F(ParadoxTableTest, SecondaryIndexesStayConsistentAfterInsertsEditsAndDeletes)
{
    const QString db = path("STROMY.DB");
    paradox::createTable(db, indexedSchema(), {});
    const QStringList species = {"smrk", "Buk", "DUB", "jedle", "bor"};
    std::mt19937 rng(11);
    {
        auto t = paradox::openTable(db, {});
        for (int i = 0; i < 800; ++i)
            t->insertRow(Row{int(rng() % 100000), species[int(rng() % 5)], int(rng() % 150),
                             QStringLiteral("strom%1").arg(rng() % 1000)});
    }
    auto t = paradox::openTable(db, {});
    ASSERT_EQ(t->schema().indexes.size(), 2);
    for (int i = 0; i < 300; ++i) {
        const int pos = int(rng() % unsigned(t->rowCount()));
        Row row = t->readRow(pos);
        switch (i % 3) {
        case 0:
            t->deleteRow(pos);
            break;
        case 1:
            row[2] = int(rng() % 150);
            row[1] = species[int(rng() % 5)];
            t->updateRow(pos, row);
            break;
        default:
            row[0] = row[0].toInt() + 200000;
            t->updateRow(pos, row);
            break;
        }
    }
    const std::vector<Row> rows = allRows(*t);
    t.reset();

    struct Expect {
        QString file;
        std::vector<int> fields;
        bool caseInsensitive;
    };
    for (const Expect &e : {Expect{"STROMY.X03", {2}, false}, Expect{"STROMY.XG0", {1, 3}, true}}) {
        ASSERT_TRUE(QFileInfo::exists(path(e.file))) << e.file.toStdString();
        ASSERT_TRUE(QFileInfo::exists(path(QString(e.file).replace(7, 1, QLatin1Char('Y')))));
        const auto x = readWithPxlib(path(e.file));
        const std::vector<Row> expected = inIndexOrder(rows, e.fields, e.caseInsensitive);
        ASSERT_EQ(x.rows.size(), expected.size()) << e.file.toStdString();
        for (size_t i = 0; i < expected.size(); ++i) {
            const QList<QVariant> &entry = x.rows[i];
            for (size_t k = 0; k < e.fields.size(); ++k)
                ASSERT_EQ(entry[int(k)], expected[i][e.fields[k]]) << e.file.toStdString() << " entry " << i;
            ASSERT_EQ(entry[int(e.fields.size())], expected[i][0]) << e.file.toStdString() << " entry " << i;
        }
    }
    // The definitions come back from the files.
    auto reopened = paradox::openTable(db, {OpenOptions{true, false, {}}});
    const auto &indexes = reopened->schema().indexes;
    ASSERT_EQ(indexes.size(), 2);
    EXPECT_EQ(indexes[1].name, QStringLiteral("DruhJmeno"));
    EXPECT_EQ(indexes[1].fields, (QStringList{"Druh", "Jmeno"}));
    EXPECT_TRUE(indexes[1].caseInsensitive);
    EXPECT_FALSE(indexes[0].caseInsensitive);
}

// A refused change leaves every file of the table byte for byte as it was.
TEST_F(ParadoxTableTest, RefusedChangesLeaveTheFilesUntouched)
{
    const QString db = path("ZAMEK.DB");
    TableSchema s = indexedSchema();
    s.indexes[1].unique = true;
    s.fields.append(field("Pozn", FieldType::Memo, 4));
    paradox::createTable(db, s, {});
    auto t = paradox::openTable(db, {});
    t->insertRow(Row{1, "smrk", 10, "a", "dlouhá poznámka"});
    t->insertRow(Row{2, "buk", 20, "b", QVariant()});
    auto snapshot = [&] {
        QList<QByteArray> all;
        for (const QString &f : paradox::tableFiles(db))
            all << fileBytes(f);
        return all;
    };
    const QList<QByteArray> before = snapshot();
    ASSERT_EQ(before.size(), 7); // .DB .MB .PX .X03 .XG0 .Y03 .YG0

    struct Case {
        const char *what;
        std::function<void()> change;
        BdeError::Kind kind;
    };
    const std::vector<Case> cases = {
        {"duplicate key",
         [&] {
             t->insertRow(Row{1, "jedle", 5, "c", "x"});
         },
         BdeError::Kind::KeyViolation},
        {"duplicate key by edit",
         [&] {
             t->updateRow(1, Row{1, "buk", 20, "b", QVariant()});
         },
         BdeError::Kind::KeyViolation},
        {"unique index",
         [&] {
             t->insertRow(Row{3, "SMRK", 5, "A", "x"});
         },
         BdeError::Kind::KeyViolation},
        {"text too long",
         [&] {
             t->insertRow(Row{4, "modřín evropský", 5, "c", "x"});
         },
         BdeError::Kind::InvalidValue},
        {"number out of range",
         [&] {
             t->insertRow(Row{5, "bor", 40000, "c", "x"});
         },
         BdeError::Kind::InvalidValue},
        {"not a date",
         [&] {
             t->updateRow(0, Row{"x", "bor", 1, "c", "x"});
         },
         BdeError::Kind::InvalidValue},
        {"position", [&] { t->deleteRow(2); }, BdeError::Kind::InvalidRequest},
    };
    for (const Case &c : cases) {
        const auto error = errorOf(c.change);
        ASSERT_TRUE(error) << c.what << ": accepted";
        EXPECT_EQ(error->kind(), c.kind) << c.what;
        EXPECT_FALSE(error->message().isEmpty());
        EXPECT_EQ(snapshot(), before) << c.what;
        EXPECT_EQ(t->rowCount(), 2);
    }
    EXPECT_EQ(t->readRow(0), (Row{1, "smrk", 10, "a", "dlouhá poznámka"}));
}

// Damaged and foreign files are refused with the error a caller can act on,
// naming the file; nothing crashes and nothing is written.
TEST_F(ParadoxTableTest, DamagedAndForeignFilesAreRefusedWithClearErrors)
{
    const QString good = path("DOBRA.DB");
    TableSchema s = keyedSchema();
    s.fields.append(field("Pozn", FieldType::Memo, 4));
    paradox::createTable(good, s, {});
    {
        auto t = paradox::openTable(good, {});
        for (int i = 0; i < 80; ++i)
            t->insertRow(Row{orderedKey(i), i, "x", "poznámka delší než úvod"});
    }
    const QByteArray bytes = fileBytes(good);
    ASSERT_GT(bytes.size(), 2048 * 3);

    struct Case {
        const char *what;
        std::function<QByteArray(QByteArray)> damage;
        BdeError::Kind kind;
    };
    const std::vector<Case> cases = {
        {"empty file", [](QByteArray) { return QByteArray(); }, BdeError::Kind::Foreign},
        {"text file", [](QByteArray) { return QByteArray("Kod;Nazev\n1;smrk\n"); }, BdeError::Kind::Foreign},
        {"truncated header", [](QByteArray b) { return b.left(0x70); }, BdeError::Kind::Damaged},
        {"unknown block size",
         [](QByteArray b) {
             b[5] = 7;
             return b;
         },
         BdeError::Kind::Foreign},
        {"unknown version",
         [](QByteArray b) {
             b[0x39] = 0x20;
             return b;
         },
         BdeError::Kind::Foreign},
        {"record size",
         [](QByteArray b) {
             b[0] = char(b[0] + 1);
             return b;
         },
         BdeError::Kind::Damaged},
        {"field type",
         [](QByteArray b) {
             b[0x78] = 0x42;
             return b;
         },
         BdeError::Kind::Damaged},
        {"chain loop",
         [](QByteArray b) {
             b[2048] = 1;
             b[2049] = 0;
             return b;
         },
         BdeError::Kind::Damaged},
        {"chain past end",
         [](QByteArray b) {
             b[2048] = char(0xF0);
             return b;
         },
         BdeError::Kind::Damaged},
        {"block length",
         [](QByteArray b) {
             b[2052] = 3;
             return b;
         },
         BdeError::Kind::Damaged},
    };
    for (const Case &c : cases) {
        const QString bad = path("SPATNA.DB");
        QFile::remove(bad);
        {
            QFile f(bad);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.damage(bytes));
        }
        QFile::copy(path("DOBRA.MB"), path("SPATNA.MB"));
        try {
            paradox::openTable(bad, {});
            ADD_FAILURE() << c.what << ": opened";
        } catch (const BdeError &e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("SPATNA"))) << e.message().toStdString();
        }
        QFile::remove(path("SPATNA.MB"));
    }

    // A missing blob file, an index opened as a table, a missing table.
    QFile::copy(good, path("BEZMB.DB"));
    struct Missing {
        QString file;
        BdeError::Kind kind;
    };
    for (const Missing &m : {Missing{path("BEZMB.DB"), BdeError::Kind::FileNotFound},
                             Missing{path("DOBRA.PX"), BdeError::Kind::Foreign},
                             Missing{path("NENI.DB"), BdeError::Kind::FileNotFound}}) {
        const auto error = errorOf([&] { paradox::openTable(m.file, {}); });
        ASSERT_TRUE(error) << m.file.toStdString() << ": opened";
        EXPECT_EQ(error->kind(), m.kind) << error->message().toStdString();
    }
    EXPECT_EQ(fileBytes(good), bytes);
}

// Other writers stop the file behind the last record of its last block, or
// count one block more in the header than they wrote. Every record is there,
// and is read as pxlib reads it; the table says it is short and takes no
// change until it is repaired (a write would go where the header and the
// file disagree).
TEST_F(ParadoxTableTest, ShortFileReadsEveryRecordAndRefusesChanges)
{
    const QString good = path("CELA.DB");
    TableSchema s;
    s.fields = {field("Nazev", FieldType::String, 20), field("Pocet", FieldType::Integer)};
    paradox::createTable(good, s, {});
    QList<Row> rows;
    {
        auto t = paradox::openTable(good, {});
        for (int i = 0; i < 3; ++i)
            t->insertRow(Row{QStringLiteral("smrk č. %1").arg(i), i * 10});
        for (int i = 0; i < 3; ++i)
            rows.append(t->readRow(i));
    }
    const QByteArray bytes = fileBytes(good);
    const int headerSize = paradox::le16(bytes.constData() + 2);
    const int recordSize = paradox::le16(bytes.constData());
    const auto countOneMore = [](QByteArray b) {
        paradox::putLe16(b.data() + 0x0C, paradox::le16(b.constData() + 0x0C) + 1u);
        return b;
    };
    const QByteArray cut = bytes.left(headerSize + paradox::kBlockHeadSize + 3 * recordSize);
    // The chain goes on to a block the file does not hold.
    QByteArray chained = countOneMore(cut);
    paradox::putLe16(chained.data() + 0x10, 2); // last block
    paradox::putLe16(chained.data() + headerSize, 2);
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    for (const Case &c :
         {Case{"stops behind the last record", cut}, Case{"counts one block more", countOneMore(bytes)},
          Case{"both", countOneMore(cut)}, Case{"chain ends in a block the file lacks", chained}}) {
        SCOPED_TRACE(c.what);
        const QString shortPath = path("KRATKA.DB");
        QFile::remove(shortPath);
        {
            QFile f(shortPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        auto t = paradox::openTable(shortPath, {});
        ASSERT_EQ(t->rowCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(t->readRow(i), rows[i]);
        const auto px = readWithPxlib(shortPath);
        ASSERT_EQ(px.rows.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(px.rows[size_t(i)], rows[i]);
        const QStringList notices = t->takeNotices();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(QStringLiteral("KRATKA.DB"))) << notices[0].toStdString();
        EXPECT_TRUE(t->takeNotices().isEmpty());
        for (const auto &change : std::initializer_list<std::function<void()>>{
                 [&] {
                     t->insertRow(Row{QStringLiteral("buk"), 1});
                 },
                 [&] { t->updateRow(0, rows[1]); }, [&] { t->deleteRow(0); }, [&] { t->emptyTable(); }}) {
            const auto error = errorOf(change);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), BdeError::Kind::ReadOnly) << error->message().toStdString();
        }
        EXPECT_EQ(fileBytes(shortPath), c.bytes);
    }
    EXPECT_TRUE(paradox::openTable(good, {})->takeNotices().isEmpty());
}

// Some writers leave nibbles above 9 behind the digits of a BCD number that
// carry its value; the value is those digits, as pxlib reads them.
TEST_F(ParadoxTableTest, BcdNibblesAboveNineBehindTheValueAreIgnored)
{
    const QString db = path("BCD.DB");
    TableSchema s;
    s.fields = {field("Castka", FieldType::Bcd, 0, 4)};
    paradox::createTable(db, s, {});
    {
        auto t = paradox::openTable(db, {});
        for (double v : {12.34, -7.5, 3.0, 0.125})
            t->insertRow(Row{v});
    }
    QByteArray bytes = fileBytes(db);
    const int first = paradox::le16(bytes.constData() + 2) + paradox::kBlockHeadSize;
    // Nibble n of a BCD field is the high (even n) or low half of byte n / 2;
    // a negative number stores every digit complemented.
    const auto spoil = [&](int record, int fromNibble, bool negative) {
        for (int n = fromNibble; n < 34; ++n) {
            char &b = bytes[first + record * 17 + n / 2];
            const int nibble = negative ? 0x0 : 0xF;
            b = char(n % 2 ? (quint8(b) & 0xF0) | nibble : (quint8(b) & 0x0F) | (nibble << 4));
        }
    };
    spoil(0, 32, false); // 12.34|FF
    spoil(1, 31, true);  // -7.5|...
    spoil(2, 30, false); // 3.|FFFF
    spoil(3, 33, false); // 0.125|F
    QFile out(db);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    const QList<double> expected = {12.34, -7.5, 3.0, 0.125};
    auto t = paradox::openTable(db, OpenOptions{true, false, {}});
    const auto px = readWithPxlib(db);
    ASSERT_EQ(t->rowCount(), 4);
    ASSERT_EQ(px.rows.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(t->readRow(i)[0].toDouble(), expected[i]) << i;
        EXPECT_DOUBLE_EQ(px.rows[size_t(i)][0].toDouble(), expected[i]) << i;
    }
}

// A companion's file: the one file of that name in any letter case; a
// folder or a dangling link of that name is no file; a link to a file is;
// with none, the name spelled as the table's suffix is.
TEST_F(ParadoxTableTest, CompanionPathIsTheFileOfThatNameInAnyCase)
{
    const struct Case {
        const char *name;
        std::vector<const char *> files, folders;
        std::vector<std::pair<const char *, const char *>> links; // name -> target
        const char *table;
        const char *expected;
    } cases[] = {
        {"same spelling", {"A.DB", "A.PX"}, {}, {}, "A.DB", "A.PX"},
        {"lower-case companion", {"A.DB", "a.px"}, {}, {}, "A.DB", "a.px"},
        {"none, upper-case table", {"A.DB"}, {}, {}, "A.DB", "A.PX"},
        {"none, lower-case table", {"a.db"}, {}, {}, "a.db", "a.px"},
        {"a folder is no companion", {"A.DB"}, {"a.px"}, {}, "A.DB", "A.PX"},
        {"a link to a file is one", {"A.DB", "jiny"}, {}, {{"a.Px", "jiny"}}, "A.DB", "a.Px"},
        {"a dangling link is none", {"A.DB"}, {}, {{"a.px", "nikde"}}, "A.DB", "A.PX"},
        {"a hidden name", {".A.DB", ".a.px"}, {}, {}, ".A.DB", ".a.px"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        for (const char *f : c.files) {
            QFile file(folder.filePath(QString::fromLatin1(f)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        for (const char *f : c.folders)
            ASSERT_TRUE(QDir(folder.path()).mkdir(QString::fromLatin1(f)));
        for (const auto &[name, target] : c.links)
            ASSERT_TRUE(QFile::link(QString::fromLatin1(target), folder.filePath(QString::fromLatin1(name))));
        EXPECT_EQ(paradox::companionPath(folder.filePath(QString::fromLatin1(c.table)), QStringLiteral("PX")),
                  folder.filePath(QString::fromLatin1(c.expected)));
    }
}

// Companions are found whatever their letter case; a read-only table
// refuses changes; an exclusive opening keeps other openings out.
TEST_F(ParadoxTableTest, CompanionsReadOnlyAndExclusiveOpening)
{
    const QString db = path("Porosty.db");
    TableSchema s = indexedSchema();
    s.fields.append(field("Pozn", FieldType::Memo, 4));
    paradox::createTable(db, s, {});
    EXPECT_TRUE(QFileInfo::exists(path("Porosty.px")));
    EXPECT_TRUE(QFileInfo::exists(path("Porosty.xg0")));
    {
        auto t = paradox::openTable(db, {});
        t->insertRow(Row{1, "smrk", 10, "a", "poznámka k porostu"});
    }
    QFile::rename(path("Porosty.mb"), path("POROSTY.MB"));
    QFile::rename(path("Porosty.px"), path("POROSTY.PX"));
    QFile::rename(path("Porosty.x03"), path("POROSTY.X03"));
    const QStringList files = paradox::tableFiles(db);
    EXPECT_EQ(files.size(), 7);
    EXPECT_EQ(files.front(), db);
    {
        auto t = paradox::openTable(db, {});
        EXPECT_EQ(t->schema().indexes.size(), 2);
        EXPECT_EQ(t->readRow(0)[4].toString(), QStringLiteral("poznámka k porostu"));
        t->insertRow(Row{2, "buk", 20, "b", "další"});
    }
    EXPECT_FALSE(QFileInfo::exists(path("Porosty.px"))); // the existing POROSTY.PX was updated
    EXPECT_EQ(readWithPxlib(db, path("POROSTY.PX")).rows.size(), 2u);

    auto readOnly = paradox::openTable(db, {OpenOptions{true, false, {}}});
    EXPECT_TRUE(readOnly->isReadOnly());
    const auto refused = errorOf([&] { readOnly->insertRow(Row{3, "jedle", 30, "c", QVariant()}); });
    ASSERT_TRUE(refused) << "a read-only table took a row";
    EXPECT_EQ(refused->kind(), BdeError::Kind::ReadOnly);
    const auto locked = errorOf([&] { paradox::openTable(db, {OpenOptions{false, true, {}}}); });
    ASSERT_TRUE(locked) << "opened exclusively while open elsewhere";
    EXPECT_EQ(locked->kind(), BdeError::Kind::Locked);
    readOnly.reset();
    auto exclusive = paradox::openTable(db, {OpenOptions{false, true, {}}});
    EXPECT_THROW(paradox::openTable(db, {}), BdeError);
}

TEST_F(ParadoxTableTest, EmptyingKeepsTheTableValidAndUsable)
{
    const QString db = path("PRAZDNA.DB");
    TableSchema s = indexedSchema();
    s.fields.append(field("Pozn", FieldType::Memo, 1));
    paradox::createTable(db, s, {});
    auto t = paradox::openTable(db, {});
    for (int i = 0; i < 300; ++i)
        t->insertRow(Row{i, "bor", i % 50, "x", QString(500, QLatin1Char('p'))});
    t->emptyTable();
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_EQ(QFileInfo(path("PRAZDNA.MB")).size(), 4096);
    EXPECT_EQ(readWithPxlib(db, path("PRAZDNA.PX")).rows.size(), 0u);
    EXPECT_EQ(readWithPxlib(path("PRAZDNA.X03")).rows.size(), 0u);
    t->insertRow(Row{7, "bor", 1, "x", "znovu"});
    t.reset();
    auto again = paradox::openTable(db, {});
    ASSERT_EQ(again->rowCount(), 1);
    EXPECT_EQ(again->readRow(0)[4].toString(), QStringLiteral("znovu"));
    EXPECT_EQ(readWithPxlib(db, path("PRAZDNA.PX"), path("PRAZDNA.MB")).rows.size(), 1u);
}

// A write the operating system refuses (the file may not grow) fails with
// an I/O error and leaves files and rows as they were; the next write that
// the system allows succeeds.
TEST_F(ParadoxTableTest, FailedWriteLeavesTheTableAsBefore)
{
    const QString db = path("PLNY.DB");
    TableSchema s = keyedSchema();
    s.fields.append(field("Pozn", FieldType::Memo, 1));
    paradox::createTable(db, s, {});
    auto t = paradox::openTable(db, {});
    // Fill the first data block exactly: 2042 / 67 bytes = 30 rows.
    for (int i = 0; i < 30; ++i)
        t->insertRow(Row{orderedKey(i), i, "x", QVariant()});
    QList<QByteArray> before;
    for (const QString &f : paradox::tableFiles(db))
        before << fileBytes(f);

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = rlim_t(QFileInfo(db).size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::vector<Row> failing = {Row{orderedKey(100), 100, "blok navíc", QVariant()},
                                      Row{orderedKey(-1), -1, "x", QString(20000, QLatin1Char('m'))}};
    for (const Row &row : failing) {
        const auto error = errorOf([&] { t->insertRow(row); });
        EXPECT_TRUE(error && error->kind() == BdeError::Kind::IoFailure)
            << "the write went through or failed otherwise";
        EXPECT_EQ(t->rowCount(), 30);
    }
    setrlimit(RLIMIT_FSIZE, &old);
    QList<QByteArray> after;
    for (const QString &f : paradox::tableFiles(db))
        after << fileBytes(f);
    EXPECT_EQ(after, before);

    EXPECT_EQ(t->insertRow(Row{orderedKey(100), 100, "blok navíc", "teď už ano"}), 30);
    t.reset();
    EXPECT_EQ(readWithPxlib(db, path("PLNY.PX"), path("PLNY.MB")).rows.size(), 31u);
}

// The other direction: a table pxlib wrote is read by us, takes our changes
// and still reads in pxlib.
TEST_F(ParadoxTableTest, TableWrittenByPxlibReadsAndTakesChanges)
{
    const QString db = path("CIZI.DB");
    writeSampleWithPxlib(db);
    auto t = paradox::openTable(db, {});
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->schema().codePage, 1250);
    EXPECT_EQ(t->schema().fields[2].type, FieldType::Date);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t->readRow(i), (Row{QStringLiteral("šmrk %1").arg(i), i, QDate(2000, 1, i + 1), i * 100000,
                                      i + 0.5, i % 2 == 0}));
    t->updateRow(1, Row{QStringLiteral("jedle"), 7, QVariant(), -1, -2.25, QVariant()});
    t->insertRow(Row{QStringLiteral("buk lesní"), 3, QDate(1999, 12, 31), 42, 1e6, true});
    t.reset();
    const auto px = readWithPxlib(db);
    ASSERT_EQ(px.rows.size(), 4u);
    EXPECT_EQ(Row(px.rows[1]), (Row{QStringLiteral("jedle"), 7, QVariant(), -1, -2.25, QVariant()}));
    EXPECT_EQ(Row(px.rows[3]), (Row{QStringLiteral("buk lesní"), 3, QDate(1999, 12, 31), 42, 1e6, true}));
}

// Alpha keys follow the table's sort order: the bytes of the code page for
// "ascii" tables, the language's collation for tables with a national sort
// order (here one whose header names the "czech" order).
TEST_F(ParadoxTableTest, AlphaKeysFollowTheTablesSortOrder)
{
    const QStringList words = {"žena", "hrad", "chata", "Dub", "cesta", "zima", "čas", "dub"};
    struct Case {
        QString sortOrder;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"ascii", {"Dub", "cesta", "chata", "dub", "hrad", "zima", "žena", "čas"}}, // 1250: ž 0x9E, č 0xE8
        {"czech", {"cesta", "čas", "dub", "Dub", "hrad", "chata", "zima", "žena"}},
    };
    for (const Case &c : cases) {
        const QString db = path(QStringLiteral("RAZENI_%1.DB").arg(c.sortOrder));
        TableSchema s;
        s.fields = {field("Slovo", FieldType::String, 10), field("N", FieldType::SmallInt)};
        s.primaryKeyFields = 1;
        paradox::createTable(db, s, {});
        if (c.sortOrder != "ascii") {
            QFile f(db);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray header = f.read(2048);
            const qsizetype at = header.indexOf(QByteArray("ascii\0", 6));
            ASSERT_GT(at, 0);
            header.replace(at, 5, c.sortOrder.toLatin1());
            f.seek(0);
            f.write(header);
        }
        {
            auto t = paradox::openTable(db, {});
            for (int i = 0; i < words.size(); ++i)
                t->insertRow(Row{words[i], i});
            EXPECT_THROW(t->insertRow(Row{QStringLiteral("čas"), 99}), BdeError);
        }
        auto t = paradox::openTable(db, {});
        QStringList order;
        for (int i = 0; i < t->rowCount(); ++i)
            order << t->readRow(i)[0].toString();
        EXPECT_EQ(order, c.expected) << c.sortOrder.toStdString();
        QStringList pxOrder;
        for (const auto &row : readWithPxlib(db, paradox::companionPath(db, "PX")).rows)
            pxOrder << row[0].toString();
        EXPECT_EQ(pxOrder, c.expected) << c.sortOrder.toStdString();
    }
}

// Paradox 3 tables have no data header: no code page (they come from DOS
// programs, read as CP852) and the scrambling key in the common header.
TEST_F(ParadoxTableTest, Paradox3TableWithoutDataHeaderReads)
{
    const QString db = path("STARA.DB");
    paradox::PdxHeader h;
    h.fileType = paradox::kUnkeyedDb;
    h.versionId = 3;
    h.tableName = QStringLiteral("STARA");
    for (const FieldDef &f : {field("Nazev", FieldType::String, 12), field("Plocha", FieldType::Float),
                              field("Datum", FieldType::Date)})
        h.fields.append(paradox::toPdxField(f, db));
    paradox::layoutFields(h.fields, h.recordSize);
    const Row row{QStringLiteral("Dub letní"), 12.5, QDate(1992, 5, 1)};
    {
        paradox::PdxFile file;
        file.create(db, h, 0, db);
        QByteArray rec(h.recordSize, '\0');
        for (int i = 0; i < 3; ++i)
            paradox::encodeValue(h.fields[i], row[i], rec.data() + h.fields[i].offset, codepage::kCp852, db);
        file.insertAt(0, rec);
        file.flush();
    }
    auto t = paradox::openTable(db, {});
    EXPECT_EQ(t->schema().codePage, 852);
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->readRow(0), row);
    t->insertRow(Row{QStringLiteral("Jasan"), 1.0, QVariant()});
    t.reset();
    const auto px = readWithPxlib(db);
    ASSERT_EQ(px.rows.size(), 2u);
    EXPECT_EQ(Row(px.rows[0]), row);
    EXPECT_EQ(Row(px.rows[1]), (Row{QStringLiteral("Jasan"), 1.0, QVariant()}));
}

// Two writers of one file (two programs, or two openings that do not share
// their rows): the one that did not see the other's change is refused
// instead of writing over it, and the file stays valid.
TEST_F(ParadoxTableTest, ChangeByAnotherWriterIsNotOverwritten)
{
    const QString db = path("DVA.DB");
    paradox::createTable(db, keyedSchema(), {});
    auto first = paradox::openTable(db, {});
    auto second = paradox::openTable(db, {});
    first->insertRow(Row{orderedKey(1), 1, "první"});
    const auto error = errorOf([&] { second->insertRow(Row{orderedKey(2), 2, "druhý"}); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), BdeError::Kind::Locked);
    first->insertRow(Row{orderedKey(3), 3, "třetí"});
    first.reset();
    second.reset();
    const auto px = readWithPxlib(db, path("DVA.PX"));
    ASSERT_EQ(px.rows.size(), 2u);
    EXPECT_EQ(px.rows[1][2].toString(), QStringLiteral("třetí"));
    auto again = paradox::openTable(db, {});
    EXPECT_EQ(again->insertRow(Row{orderedKey(2), 2, "druhý"}), 1);
}

// Another writer's change while a block is held is not written over
// either: the block is refused once, when it is written, and its rows stay
// held until the writer drops them; dropped, they never reach the files
// and the table is opened again.
TEST_F(ParadoxTableTest, BlockOverAnotherWritersChangeIsRefusedAndDropped)
{
    const QString db = path("DVA.DB");
    paradox::createTable(db, keyedSchema(), {});
    auto t = paradox::openTable(db, {});
    for (int i = 0; i < 5; ++i)
        t->insertRow(Row{orderedKey(i), i, "x"});
    t->setWriteInBlocks(true);
    for (int i = 100; i < 110; ++i)
        t->insertRow(Row{orderedKey(i), i, "blok"});
    paradox::openTable(db, {})->insertRow(Row{orderedKey(50), 50, "jiný"});
    const auto filesNow = [&] {
        QList<QByteArray> files;
        for (const QString &f : paradox::tableFiles(db))
            files << fileBytes(f);
        return files;
    };
    const QList<QByteArray> theirs = filesNow();
    const auto error = errorOf([&] { t->writeHeldRows(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), BdeError::Kind::Locked);
    EXPECT_EQ(t->rowCount(), 15);
    EXPECT_EQ(filesNow(), theirs);
    t->dropHeldRows();
    // The opening takes no further change: its rows are not the files'.
    const auto refused = errorOf([&] { t->insertRow(Row{orderedKey(7), 7, "y"}); });
    EXPECT_TRUE(refused && refused->kind() == BdeError::Kind::InvalidRequest);
    t->setWriteInBlocks(false);
    t.reset();
    EXPECT_EQ(filesNow(), theirs);
    const auto px = readWithPxlib(db, path("DVA.PX"));
    ASSERT_EQ(px.rows.size(), 6u);
    EXPECT_EQ(px.rows[5][2].toString(), QStringLiteral("jiný"));
    EXPECT_EQ(primaryIndexFault(db, path("DVA.PX")), "");
}

// A table whose header names a code page we have no table for is refused,
// naming that code page, rather than read (and written) as another one.
TEST_F(ParadoxTableTest, UnknownCodePageIsRefusedByName)
{
    const QString db = path("RUSKA.DB");
    paradox::createTable(db, keyedSchema(), {});
    paradox::openTable(db, {})->insertRow(Row{orderedKey(1), 1, "smrk"});
    QByteArray bytes = fileBytes(db);
    paradox::putLe16(bytes.data() + 0x6A, 866); // the header's code page
    {
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    for (const bool readOnly : {false, true}) {
        const auto error = errorOf([&] { paradox::openTable(db, OpenOptions{readOnly, false, {}}); });
        ASSERT_TRUE(error) << "opened";
        EXPECT_EQ(error->kind(), BdeError::Kind::Foreign);
        EXPECT_TRUE(error->message().contains(QStringLiteral("866"))) << error->message().toStdString();
        EXPECT_TRUE(error->message().contains(QStringLiteral("RUSKA.DB"))) << error->message().toStdString();
    }
    EXPECT_EQ(fileBytes(db), bytes);
}

// A file cut inside the records of its last block (a copy or a writer that
// stopped part way) opens read only with every whole record, and says in
// one protocol line how many bytes the cut took.
TEST_F(ParadoxTableTest, FileCutInsideItsLastRecordOpensReadOnlyWithTheWholeRecords)
{
    const QString good = path("CELA.DB");
    paradox::createTable(good, keyedSchema(), {});
    std::vector<Row> rows;
    {
        auto t = paradox::openTable(good, {});
        for (int i = 0; i < 80; ++i)
            t->insertRow(Row{orderedKey(i), i, "x"});
        rows = allRows(*t);
    }
    const QByteArray bytes = fileBytes(good);
    const int headerSize = paradox::le16(bytes.constData() + 2);
    const int recordSize = paradox::le16(bytes.constData());
    const int blockSize = bytes[5] * 1024;
    const int lastBlock = paradox::le16(bytes.constData() + 0x10);
    const qint64 lastStart = headerSize + qint64(lastBlock - 1) * blockSize;
    const int inLast = (qint16(paradox::le16(bytes.constData() + lastStart + 4)) + recordSize) / recordSize;
    ASSERT_EQ(lastStart + blockSize, bytes.size()) << "the last block of the chain is not the last in the file";
    const qint64 end = lastStart + paradox::kBlockHeadSize + qint64(inLast) * recordSize;
    struct Case {
        const char *what;
        qint64 length; // of the cut file
        int whole;     // records read
    };
    for (const Case &c : {Case{"inside the last record", end - 5, 79},
                          Case{"inside an earlier record of the block", end - recordSize - 1, 78},
                          Case{"behind the block head", lastStart + 8, 80 - inLast}}) {
        SCOPED_TRACE(c.what);
        const QString cutPath = path("USEKNUTA.DB");
        QFile::remove(cutPath);
        QFile::remove(path("USEKNUTA.PX"));
        {
            QFile f(cutPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes.left(c.length));
        }
        QFile::copy(path("CELA.PX"), path("USEKNUTA.PX"));
        auto t = paradox::openTable(cutPath, {});
        EXPECT_TRUE(t->isReadOnly());
        ASSERT_EQ(t->rowCount(), c.whole);
        for (int i = 0; i < c.whole; ++i)
            EXPECT_EQ(t->readRow(i), rows[size_t(i)]);
        const QStringList notices = t->takeNotices();
        ASSERT_EQ(notices.size(), 1);
        const qint64 cut = end - c.length;
        EXPECT_TRUE(notices[0].contains(QStringLiteral("USEKNUTA.DB"))) << notices[0].toStdString();
        EXPECT_TRUE(notices[0].contains(QStringLiteral("chybí %1 bajtů").arg(cut))) << notices[0].toStdString();
        const auto error = errorOf([&] { t->insertRow(Row{orderedKey(99), 99, "y"}); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), BdeError::Kind::ReadOnly);
        t.reset();
        EXPECT_EQ(fileBytes(cutPath), bytes.left(c.length));
    }
}

// Rows inserted in blocks end as the same table as rows inserted one by
// one: the same rows for both readers, the same bytes but for the header's
// time stamp and write counter. Until a block is written the files stay as
// they were; a refused row leaves the rows held before it.
TEST_F(ParadoxTableTest, RowsWrittenInBlocksGiveTheTableOfRowsWrittenOneByOne)
{
    TableSchema s = keyedSchema();
    s.fields.append(field("Pozn", FieldType::Memo, 1));
    // One name in two folders: the header holds the table's name.
    QDir(dir_.path()).mkpath(QStringLiteral("jednotlive"));
    QDir(dir_.path()).mkpath(QStringLiteral("bloky"));
    const QString single = path("jednotlive/TABULKA.DB");
    const QString blocks = path("bloky/TABULKA.DB");
    paradox::createTable(single, s, {});
    paradox::createTable(blocks, s, {});
    std::mt19937 rng(11);
    std::vector<int> numbers(2 * paradox::ParadoxBackend::kBlockRows + 321);
    for (int i = 0; i < int(numbers.size()); ++i)
        numbers[size_t(i)] = i;
    std::shuffle(numbers.begin(), numbers.end(), rng);
    const auto rowOf = [](int n) {
        return Row{keyText(n), n, QStringLiteral("řádek %1").arg(n),
                   n % 50 == 0 ? QVariant(QString(300, QLatin1Char('p'))) : QVariant()};
    };
    {
        auto t = paradox::openTable(single, {});
        for (int n : numbers)
            t->insertRow(rowOf(n));
    }
    const QList<QByteArray> emptyFiles = [&] {
        QList<QByteArray> files;
        for (const QString &f : paradox::tableFiles(blocks))
            files << fileBytes(f);
        return files;
    }();
    auto t = paradox::openTable(blocks, {});
    t->setWriteInBlocks(true);
    for (int i = 0; i < 10; ++i)
        t->insertRow(rowOf(numbers[size_t(i)]));
    QList<QByteArray> held;
    for (const QString &f : paradox::tableFiles(blocks))
        held << fileBytes(f);
    EXPECT_EQ(held, emptyFiles) << "rows held in a block reached the files";
    EXPECT_EQ(t->rowCount(), 10);
    const auto refused = errorOf([&] { t->insertRow(rowOf(numbers[3])); });
    EXPECT_TRUE(refused && refused->kind() == BdeError::Kind::KeyViolation);
    EXPECT_EQ(t->rowCount(), 10);
    for (size_t i = 10; i < numbers.size(); ++i)
        t->insertRow(rowOf(numbers[i]));
    t->setWriteInBlocks(false);
    const std::vector<Row> ours = allRows(*t);
    t.reset();

    auto one = paradox::openTable(single, {});
    EXPECT_EQ(allRows(*one), ours);
    one.reset();
    const auto px = readWithPxlib(blocks, path("bloky/TABULKA.PX"), path("bloky/TABULKA.MB"));
    ASSERT_EQ(px.rows.size(), numbers.size());
    for (size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(Row(px.rows[i]), ours[i]) << i;
    EXPECT_EQ(primaryIndexFault(blocks, path("bloky/TABULKA.PX")), "");
    // The header's time stamp (0x60) and write counter (0x70) say when and
    // how often the table was written; the records and the memo file are
    // the same bytes.
    for (const char *suffix : {".DB", ".MB"}) {
        QByteArray a = fileBytes(path(QStringLiteral("jednotlive/TABULKA") + QLatin1String(suffix)));
        QByteArray b = fileBytes(path(QStringLiteral("bloky/TABULKA") + QLatin1String(suffix)));
        ASSERT_EQ(a.size(), b.size()) << suffix;
        if (QLatin1String(suffix) == QLatin1String(".DB"))
            for (QByteArray *bytes : {&a, &b}) {
                bytes->replace(0x60, 4, QByteArray(4, '\0'));
                bytes->replace(0x70, 2, QByteArray(2, '\0'));
            }
        EXPECT_TRUE(a == b) << suffix;
    }
}

// A block that cannot be written leaves the files as they were before the
// block and raises the error; its rows stay held and reach the files with
// the next write that goes through.
TEST_F(ParadoxTableTest, BlockThatCannotBeWrittenLeavesTheFilesAsBeforeAndKeepsItsRows)
{
    const QString db = path("BLOK.DB");
    paradox::createTable(db, keyedSchema(), {});
    auto t = paradox::openTable(db, {});
    for (int i = 0; i < 30; ++i)
        t->insertRow(Row{orderedKey(i), i, "x"});
    QList<QByteArray> before;
    for (const QString &f : paradox::tableFiles(db))
        before << fileBytes(f);

    t->setWriteInBlocks(true);
    for (int i = 100; i < 400; ++i)
        t->insertRow(Row{orderedKey(i), i, "blok"});
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = rlim_t(QFileInfo(db).size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto error = errorOf([&] { t->writeHeldRows(); });
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_TRUE(error && error->kind() == BdeError::Kind::IoFailure) << "the block went through or failed otherwise";
    EXPECT_EQ(t->rowCount(), 330);
    QList<QByteArray> after;
    for (const QString &f : paradox::tableFiles(db))
        after << fileBytes(f);
    EXPECT_EQ(after, before);

    t->insertRow(Row{orderedKey(500), 500, "znovu"});
    t->setWriteInBlocks(false);
    const std::vector<Row> ours = allRows(*t);
    t.reset();
    const auto px = readWithPxlib(db, path("BLOK.PX"));
    ASSERT_EQ(px.rows.size(), 331u);
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(Row(px.rows[i]), ours[i]) << i;
    EXPECT_EQ(primaryIndexFault(db, path("BLOK.PX")), "");
}
