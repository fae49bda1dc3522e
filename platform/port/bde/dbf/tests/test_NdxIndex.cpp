#include "platform/port/bde/dbf/DbfBackend.h"
#include "platform/port/bde/dbf/DbfFuzz.h"
#include "platform/port/bde/dbf/NdxIndex.h"
#include "platform/port/codepage/CodePage.h"

#include "platform/port/bde/dbf/tests/DbfTestUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace bde;
using namespace bde::dbf;
using namespace bde::dbf::test;

namespace {

class NdxTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString table() const { return dir.filePath("USEKY.DBF"); }
    QString nameIndex() const { return dir.filePath("USEKY_NA.NDX"); }
    QString numberIndex() const { return dir.filePath("USEKY_CI.NDX"); }

    void SetUp() override
    {
        TableSchema s;
        s.fields = {field("NAZEV", FieldType::String, 12), field("CISLO", FieldType::Float, 8, 1),
                    field("DATUM", FieldType::Date)};
        s.indexes = {ndx("USEKY_NA.NDX", {"NAZEV"}, false, {}), ndx("USEKY_CI.NDX", {"CISLO"})};
        s.indexes[0].caseInsensitive = true;
        createTable(table(), s, {});
    }

    std::unique_ptr<DbfBackend> openWithIndexes() const
    {
        auto t = DbfBackend::open(table(), {});
        t->attachIndex(nameIndex());
        t->attachIndex(numberIndex());
        return t;
    }

    static QList<IndexEntry> entries(const QString &path)
    {
        return NdxIndex::readEntries(readFile(path), path);
    }

    // Every branch key must be the largest key below its child, which is
    // what dBASE follows when it seeks a key. Answers the subtree's largest key.
    static QByteArray checkSeparators(const QByteArray &file, const NdxHeader &h, quint32 page)
    {
        const qsizetype base = qsizetype(page) * 512;
        const quint32 count = readU32(file, base);
        const auto keyAt = [&](quint32 i) { return file.mid(base + 4 + i * h.entryLength + 8, h.keyLength); };
        if (readU32(file, base + 4) == 0)
            return count == 0 ? QByteArray() : keyAt(count - 1);
        for (quint32 i = 0; i < count; ++i)
            EXPECT_EQ(checkSeparators(file, h, readU32(file, base + 4 + i * h.entryLength)), keyAt(i))
                << "page " << page << " key " << i;
        return checkSeparators(file, h, readU32(file, base + 4 + count * h.entryLength));
    }
    static void checkSeparators(const QString &path)
    {
        const QByteArray file = readFile(path);
        const NdxHeader h = NdxIndex::parseHeader(file, path);
        checkSeparators(file, h, h.rootPage);
    }

    // Levels of the tree: pages from the root down the first children to a leaf.
    static int depth(const QString &path)
    {
        const QByteArray file = readFile(path);
        quint32 page = NdxIndex::parseHeader(file, path).rootPage;
        int levels = 1;
        while (readU32(file, qsizetype(page) * 512 + 4) != 0 && levels < 10) {
            page = readU32(file, qsizetype(page) * 512 + 4);
            ++levels;
        }
        return levels;
    }

    // The index must list every record of the table (deleted ones too) in
    // key order, with the key the record holds now.
    void expectInStep(const QString &path, bool numeric) const
    {
        auto t = DbfBackend::open(table(), OpenOptions{true, false, {}});
        const QList<IndexEntry> got = entries(path);
        const QByteArray dbf = readFile(table());
        const ParsedTable all = parseTable(dbf, table());
        ASSERT_EQ(quint32(got.size()), all.header.recordCount) << path.toStdString();
        for (qsizetype i = 1; i < got.size(); ++i)
            EXPECT_FALSE(entryLess(got[i], got[i - 1], numeric)) << "out of order at " << i;
        for (const IndexEntry &e : got) {
            const int pos = t->positionOfRecord(e.record);
            if (pos < 0)
                continue; // deleted record: its key stays until the table is packed
            const Row row = t->readRow(pos);
            if (numeric)
                EXPECT_DOUBLE_EQ(e.number, row[1].toDouble());
            else
                EXPECT_EQ(e.key.trimmed(), codepage::encode(row[0].toString().toUpper(), 1250));
        }
    }
};

} // namespace

TEST_F(NdxTest, NewIndexDescribesItsKey)
{
    const NdxHeader h = NdxIndex::parseHeader(readFile(nameIndex()), nameIndex());
    EXPECT_EQ(h.keyLength, 12);
    EXPECT_EQ(h.entryLength, 20);
    EXPECT_FALSE(h.numeric);
    EXPECT_EQ(h.expression, QStringLiteral("UPPER(NAZEV)"));
    const NdxHeader n = NdxIndex::parseHeader(readFile(numberIndex()), numberIndex());
    EXPECT_TRUE(n.numeric);
    EXPECT_EQ(n.keyLength, 8);
    auto t = openWithIndexes();
    ASSERT_EQ(t->schema().indexes.size(), 2);
    EXPECT_EQ(t->schema().indexes[0].fields, QStringList{"NAZEV"});
    EXPECT_TRUE(t->schema().indexes[0].caseInsensitive);
    EXPECT_EQ(t->schema().indexes[1].fields, QStringList{"CISLO"});
    EXPECT_TRUE(t->schema().indexes[1].expression.isEmpty());
}

TEST_F(NdxTest, IndexesStayInStepWithInsertsEditsAndDeletes)
{
    QRandomGenerator random(7);
    {
        auto t = openWithIndexes();
        // Enough rows for a tree of three levels (25 name keys per page).
        for (int i = 0; i < 800; ++i)
            t->insertRow({QStringLiteral("úsek %1").arg(random.bounded(500)), random.bounded(10000) / 10.0,
                          QDate(2020, 1, 1)});
        // New keys went into the trees in place.
        expectInStep(nameIndex(), false);
        expectInStep(numberIndex(), true);
        checkSeparators(nameIndex());
        checkSeparators(numberIndex());
        EXPECT_GE(depth(nameIndex()), 3);
        for (int i = 0; i < 50; ++i)
            t->updateRow(random.bounded(t->rowCount()),
                         {QStringLiteral("Změna %1").arg(i), -i * 1.5, QVariant()});
        for (int i = 0; i < 30; ++i)
            t->deleteRow(random.bounded(t->rowCount()));
        t->updateRow(0, {QStringLiteral("jen datum"), t->readRow(0)[1], QDate(2021, 2, 2)});
    }
    expectInStep(nameIndex(), false);
    expectInStep(numberIndex(), true);
    checkSeparators(nameIndex()); // written anew after the key changes
    EXPECT_GT(QFileInfo(nameIndex()).size(), 512 * 34);

    // Reopened, the index is read again and kept in step further on.
    {
        auto t = openWithIndexes();
        t->insertRow({QStringLiteral("aaa"), 0.0, QVariant()});
    }
    expectInStep(nameIndex(), false);
    EXPECT_EQ(entries(nameIndex()).first().key.trimmed(), QByteArray("AAA"));
}

TEST_F(NdxTest, AnIndexThatCannotBeWrittenUndoesTheRow)
{
    auto t = openWithIndexes();
    t->insertRow({QStringLiteral("b"), 2.0, QVariant()});
    const QByteArray table = readFile(this->table());
    const QByteArray names = readFile(nameIndex());
    // Something else now sits where the number index must be replaced.
    QFile::remove(numberIndex());
    QDir(dir.path()).mkdir("USEKY_CI.NDX");
    EXPECT_THROW(t->insertRow({QStringLiteral("a"), 1.0, QVariant()}), BdeError);
    EXPECT_THROW(t->updateRow(0, {QStringLiteral("c"), 3.0, QVariant()}), BdeError);
    EXPECT_EQ(t->rowCount(), 1);
    EXPECT_EQ(t->readRow(0)[0].toString(), QStringLiteral("b"));
    EXPECT_EQ(readFile(this->table()).mid(4), table.mid(4)); // all but the date of the last change
    EXPECT_EQ(readFile(nameIndex()), names);
    // Once the index can be written again, the table goes on from where it was.
    QDir(dir.path()).rmdir("USEKY_CI.NDX");
    EXPECT_EQ(t->insertRow({QStringLiteral("a"), 1.0, QVariant()}), 1);
    expectInStep(nameIndex(), false);
    expectInStep(numberIndex(), true);
}

TEST_F(NdxTest, KeysInAscendingAndDescendingOrderGrowTheTreeInPlace)
{
    for (bool ascending : {true, false}) {
        SetUp();
        {
            auto t = openWithIndexes();
            for (int i = 0; i < 700; ++i) {
                const int n = ascending ? i : 700 - i;
                t->insertRow({QStringLiteral("k%1").arg(n, 4, 10, QChar('0')), double(n), QVariant()});
            }
        }
        expectInStep(nameIndex(), false);
        expectInStep(numberIndex(), true);
        EXPECT_EQ(entries(nameIndex()).size(), 700);
        checkSeparators(nameIndex());
        checkSeparators(numberIndex());
        EXPECT_GE(depth(numberIndex()), 2) << ascending;
    }
}

TEST_F(NdxTest, EmptyingTheTableEmptiesItsIndexes)
{
    auto t = openWithIndexes();
    t->insertRow({QStringLiteral("a"), 1.0, QVariant()});
    t->emptyTable();
    EXPECT_TRUE(entries(nameIndex()).isEmpty());
    t->insertRow({QStringLiteral("b"), 2.0, QVariant()});
    ASSERT_EQ(entries(numberIndex()).size(), 1);
    EXPECT_EQ(entries(numberIndex()).first().record, 1u);
}

TEST_F(NdxTest, UniqueIndexHoldsTheFirstRecordOfEachKey)
{
    TableSchema s;
    s.fields = {field("KOD", FieldType::String, 4)};
    s.indexes = {ndx("KODY.NDX", {"KOD"}, true)};
    createTable(dir.filePath("KODY.DBF"), s, {});
    auto t = DbfBackend::open(dir.filePath("KODY.DBF"), {});
    t->attachIndex(dir.filePath("KODY.NDX"));
    for (const char *k : {"B", "A", "B", "C", "A"})
        t->insertRow({QString::fromLatin1(k)});
    const QList<IndexEntry> got = entries(dir.filePath("KODY.NDX"));
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].record, 2u);
    EXPECT_EQ(got[1].record, 1u);
    EXPECT_EQ(got[2].record, 4u);
}

TEST_F(NdxTest, DamagedIndexesFailToRead)
{
    auto t = openWithIndexes();
    for (int i = 0; i < 100; ++i)
        t->insertRow({QStringLiteral("k%1").arg(i, 3, 10, QChar('0')), double(i), QVariant()});
    const QByteArray good = readFile(nameIndex());
    const NdxHeader h = NdxIndex::parseHeader(good, "X.NDX");
    QByteArray loop = good;
    // The root's first child pointer points back to the root.
    writeU32(loop, qsizetype(h.rootPage) * 512 + 4, h.rootPage);
    QByteArray outside = good;
    writeU32(outside, 0, 9999);
    QByteArray badKey = good;
    writeU16(badKey, 12, 0);
    for (const QByteArray &bad : {loop, outside, badKey, good.left(300)}) {
        try {
            NdxIndex::readEntries(bad, "X.NDX");
            ADD_FAILURE() << "damaged index read";
        } catch (const BdeError &e) {
            EXPECT_EQ(e.kind(), BdeError::Kind::Damaged);
        }
    }
    writeFile(dir.filePath("ZLY.NDX"), outside);
    EXPECT_THROW(t->attachIndex(dir.filePath("ZLY.NDX")), BdeError);
}

// A crafted index: page numbers near 2^32 once wrapped the bound check
// (page + 1 in 32 bits) and sent the reader far outside the file.
TEST_F(NdxTest, PageNumbersNearTwoToThe32AreRefusedNotFollowed)
{
    const auto crafted = [](quint32 root, quint32 firstChild) {
        QByteArray b(2 * 512, '\0');
        writeU32(b, 0, root);
        writeU32(b, 4, 2);   // page count
        writeU16(b, 12, 10); // key length
        writeU16(b, 14, 20); // keys per page
        writeU16(b, 18, 20); // entry length
        b.replace(24, 5, "NAZEV");
        writeU32(b, 512, 0); // page 1: no keys, only the child right of them
        writeU32(b, 512 + 4, firstChild);
        return b;
    };
    for (const QByteArray &bad : {crafted(0xFFFFFFFFu, 0), crafted(1, 0xFFFFFFFFu), crafted(1, 0xFFFFFFFEu),
                                  crafted(0x00800000u, 0)}) {
        try {
            NdxIndex::readEntries(bad, "X.NDX");
            ADD_FAILURE() << "crafted index read";
        } catch (const BdeError &e) {
            EXPECT_EQ(e.kind(), BdeError::Kind::Damaged);
            EXPECT_TRUE(e.message().contains(QStringLiteral("X.NDX"))) << e.message().toStdString();
        }
        fuzzDbfInput(reinterpret_cast<const std::uint8_t *>(bad.constData()), std::size_t(bad.size()));
        writeFile(dir.filePath("ZLY.NDX"), bad);
        auto t = DbfBackend::open(table(), {});
        EXPECT_EQ(kindOf([&] { t->attachIndex(dir.filePath("ZLY.NDX")); }), BdeError::Kind::Damaged);
    }
}

// The page count of the header says where new pages go; one that is not
// where the file ends must not send a page far behind it (or over a page
// in use): the index is then written anew and stays whole.
TEST_F(NdxTest, PageCountOutsideTheFileNeverPlacesNewPages)
{
    for (quint32 count : {0xFFFFFFFFu, 0x7FFFFFF0u, 1u}) {
        SetUp();
        {
            auto t = openWithIndexes();
            t->insertRow({QStringLiteral("a"), 1.0, QVariant()});
        }
        QByteArray bytes = readFile(nameIndex());
        writeU32(bytes, 4, count);
        writeFile(nameIndex(), bytes);
        {
            auto t = openWithIndexes();
            for (int i = 0; i < 80; ++i)
                t->insertRow({QStringLiteral("k%1").arg(i, 3, 10, QChar('0')), double(i), QVariant()});
        }
        EXPECT_LT(QFileInfo(nameIndex()).size(), 64 * 512) << count;
        EXPECT_EQ(entries(nameIndex()).size(), 81) << count;
        expectInStep(nameIndex(), false);
    }
}

TEST(KeyExpression, SupportedShapes)
{
    QList<DbfField> fields(3);
    fields[0] = {"ODD", 'C', 3, 0, 1};
    fields[1] = {"DIL", 'C', 1, 0, 4};
    fields[2] = {"VYMERA", 'N', 8, 2, 5};
    struct Case {
        const char *text;
        bool ok;
        int length;
    };
    for (const Case &c :
         {Case{"ODD+DIL", true, 4}, Case{"upper(odd + dil)", true, 4}, Case{"VYMERA", true, 8},
          Case{"STR(VYMERA,6,1)+ODD", true, 9}, Case{"ODD+VYMERA", false, 0},
          Case{"SUBSTR(ODD,1,2)", false, 0}, Case{"NEZNAME", false, 0}, Case{"", false, 0}}) {
        const auto key = KeyExpression::parse(c.text, fields);
        EXPECT_EQ(key.has_value(), c.ok) << c.text;
        if (key) {
            EXPECT_EQ(key->length(), c.length) << c.text;
        }
    }
    const auto key = KeyExpression::parse("UPPER(ODD+DIL)", fields);
    EXPECT_EQ(key->characterKey({QStringLiteral("ab"), QStringLiteral("c"), 1.0}, 1250), QByteArray("AB C"));
    const auto str = KeyExpression::parse("STR(VYMERA,6,1)", fields);
    EXPECT_EQ(str->characterKey({{}, {}, 12.26}, 1250), QByteArray("  12.3"));
}

TEST(NdxForeign, AnIndexOfAnotherWriterIsReadAndGrows)
{
    // A one-leaf index over NAZEV (C 4) of a two-record table, both written
    // by another program.
    QTemporaryDir dir;
    QFile::copy(dataPath("fuzz/memo3.dbf"), dir.filePath("M.DBF"));
    QFile::copy(dataPath("fuzz/names.ndx"), dir.filePath("NAMES.NDX"));
    QFile::setPermissions(dir.filePath("NAMES.NDX"), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(dir.filePath("M.DBF"), QFile::ReadOwner | QFile::WriteOwner);
    MemoFile::create(dir.filePath("M.DBT"), MemoLayout::DBase3, "M");
    const QList<IndexEntry> before = NdxIndex::readEntries(readFile(dir.filePath("NAMES.NDX")), "NAMES.NDX");
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(before[0].key, QByteArray("ab  "));
    EXPECT_EQ(before[1].record, 2u);

    auto t = DbfBackend::open(dir.filePath("M.DBF"), {});
    t->attachIndex(dir.filePath("names.ndx")); // NAMES.NDX, in any letter case
    EXPECT_EQ(t->schema().indexes.value(0).fields, QStringList{"NAZEV"});
    t->insertRow({QStringLiteral("aa"), QVariant()});
    const QList<IndexEntry> after = NdxIndex::readEntries(readFile(dir.filePath("NAMES.NDX")), "NAMES.NDX");
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0].record, 3u);
    EXPECT_EQ(after[0].key, QByteArray("aa  "));
}

// Two openings of one table with its indexes: each keeps the index files in
// step with the records the other wrote, and an insert from a stale record
// count is refused rather than written over the other's record.
TEST_F(NdxTest, TwoOpeningsKeepTheIndexesInStep)
{
    {
        auto t = openWithIndexes();
        for (int i = 0; i < 60; ++i)
            t->insertRow({QStringLiteral("k%1").arg(i, 3, 10, QChar('0')), double(i), QVariant()});
    }
    auto a = openWithIndexes();
    auto b = openWithIndexes();
    a->updateRow(0, {QStringLiteral("zz první"), 500.0, QVariant()});
    b->updateRow(1, {QStringLiteral("zz druhý"), 600.0, QVariant()});
    a->updateRow(2, {QStringLiteral("aa první"), -1.0, QVariant()});
    expectInStep(nameIndex(), false);
    expectInStep(numberIndex(), true);
    a->insertRow({QStringLiteral("nový"), 61.0, QVariant()});
    EXPECT_THROW(b->insertRow({QStringLiteral("starý"), 62.0, QVariant()}), BdeError);
    expectInStep(nameIndex(), false);
    expectInStep(numberIndex(), true);
    EXPECT_EQ(entries(nameIndex()).size(), 61);
}
