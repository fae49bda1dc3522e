#include "platform/port/bde/dbf/DbfBackend.h"

#include "platform/port/bde/dbf/tests/DbfTestUtil.h"
#include "platform/port/codepage/CodePage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

using namespace bde;
using namespace bde::dbf;
using namespace bde::dbf::test;

namespace {

class DbfBackendTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name = QStringLiteral("POROSTY.DBF")) const { return dir.filePath(name); }

    TableSchema allTypes(int codePage = 0) const
    {
        TableSchema s;
        s.fields = {field("NAZEV", FieldType::String, 20),    field("POCET", FieldType::Integer, 6),
                    field("VYMERA", FieldType::Float, 10, 2), field("DATUM", FieldType::Date),
                    field("PLATNY", FieldType::Logical),      field("POZN", FieldType::Memo)};
        s.codePage = codePage;
        return s;
    }

    static Row row(const QVariant &name, const QVariant &count, const QVariant &area, const QVariant &date,
                   const QVariant &valid, const QVariant &note)
    {
        return {name, count, area, date, valid, note};
    }

    std::unique_ptr<DbfBackend> open(bool readOnly = false) const
    {
        return DbfBackend::open(path(), OpenOptions{readOnly, false, {}});
    }
};

struct Tag {
    const char *name;
    const char *expression;
    quint8 format;
};

// A production index as dBASE IV lays it out, with the tags' headers and
// empty trees; enough for reading the tag definitions.
QByteArray mdxWithTags(const QList<Tag> &tags)
{
    QByteArray mdx(512 * (4 + 4 * tags.size()), '\0');
    mdx[0] = 2;
    writeU16(mdx, 20, 2);
    writeU16(mdx, 22, 1024);
    mdx[24] = 1;
    mdx[25] = 48;
    mdx[26] = 32;
    writeU16(mdx, 28, quint16(tags.size()));
    for (int i = 0; i < tags.size(); ++i) {
        const quint32 page = 4 + 4 * i;
        const qsizetype entry = 544 + 32 * i;
        writeU32(mdx, entry, page);
        mdx.replace(entry + 4, qstrlen(tags[i].name), tags[i].name);
        mdx[entry + 15] = 0x10;
        mdx[entry + 19] = 2;
        mdx[entry + 20] = 'C';
        const qsizetype header = qsizetype(page) * 512;
        writeU32(mdx, header, page + 2);
        mdx[header + 8] = char(tags[i].format);
        mdx[header + 9] = 'C';
        writeU16(mdx, header + 12, 20);
        mdx.replace(header + 24, qstrlen(tags[i].expression), tags[i].expression);
    }
    return mdx;
}

} // namespace

TEST_F(DbfBackendTest, EveryFieldTypeSurvivesWriteAndReopen)
{
    createTable(path(), allTypes(), {});
    {
        auto t = open();
        EXPECT_EQ(t->insertRow(row("Smrk ztepilý", 12, 3.25, QDate(2023, 5, 1), true,
                                   "Dlouhá poznámka\nna dva řádky")),
                  0);
        EXPECT_EQ(t->insertRow(row({}, {}, {}, {}, {}, {})), 1);
        EXPECT_EQ(t->insertRow(row("Buk", -7, -0.5, QDate(1901, 1, 1), false, QString(2000, QChar('x')))), 2);
    }
    auto t = open();
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->codePage(), 1250);
    const Row a = t->readRow(0);
    EXPECT_EQ(a[0].toString(), QStringLiteral("Smrk ztepilý"));
    EXPECT_EQ(a[1].toInt(), 12);
    EXPECT_DOUBLE_EQ(a[2].toDouble(), 3.25);
    EXPECT_EQ(a[3].toDate(), QDate(2023, 5, 1));
    EXPECT_EQ(a[4], QVariant(true));
    EXPECT_EQ(a[5].toString(), QStringLiteral("Dlouhá poznámka\nna dva řádky"));
    for (const QVariant &v : t->readRow(1))
        EXPECT_FALSE(v.isValid());
    const Row c = t->readRow(2);
    EXPECT_EQ(c[1].toInt(), -7);
    EXPECT_EQ(c[4], QVariant(false));
    EXPECT_EQ(c[5].toString().size(), 2000);

    const TableSchema &s = t->schema();
    EXPECT_EQ(s.fields[2].type, FieldType::Float);
    EXPECT_EQ(s.fields[2].decimals, 2);
    EXPECT_EQ(s.fields[5].type, FieldType::Memo);
    EXPECT_EQ(tableFiles(path()).size(), 2); // .DBF and .DBT
}

TEST_F(DbfBackendTest, CzechTextsUseTheCodePageOfTheLanguageDriver)
{
    struct Case {
        int codePage;
        quint8 driver;
        unsigned char cByte; // "č"
    };
    for (const Case &c : {Case{852, 0x64, 0x9F}, Case{1250, 0xC8, 0xE8}, Case{895, 0x68, 0x87}}) {
        TableSchema s;
        s.fields = {field("JMENO", FieldType::String, 30), field("POZN", FieldType::Memo)};
        s.codePage = c.codePage;
        createTable(path(), s, {});
        const QString name = QStringLiteral("Čeněk Řehoř z Počátek");
        open()->insertRow({name, QStringLiteral("žluťoučký kůň")});
        const QByteArray bytes = readFile(path());
        EXPECT_EQ(quint8(bytes[29]), c.driver) << c.codePage;
        const qsizetype at = bytes.indexOf(codepage::encode(name, c.codePage));
        ASSERT_GT(at, 0) << c.codePage;
        EXPECT_EQ(quint8(bytes[at + name.indexOf(QChar(u'č'))]), c.cByte) << c.codePage;
        auto t = open();
        EXPECT_EQ(t->codePage(), c.codePage);
        EXPECT_EQ(t->readRow(0)[0].toString(), name);
        EXPECT_EQ(t->readRow(0)[1].toString(), QStringLiteral("žluťoučký kůň"));
    }
}

TEST_F(DbfBackendTest, DeletedRecordsAreMarkedAndHidden)
{
    createTable(path(), allTypes(), {});
    {
        auto t = open();
        for (int i = 0; i < 4; ++i)
            t->insertRow(row(QStringLiteral("R%1").arg(i), i, {}, {}, {}, {}));
        t->deleteRow(1);
        EXPECT_EQ(t->rowCount(), 3);
        EXPECT_EQ(t->readRow(1)[0].toString(), QStringLiteral("R2"));
        EXPECT_EQ(t->recordNumber(1), 3u);
        EXPECT_EQ(t->positionOfRecord(2), -1);
    }
    const QByteArray bytes = readFile(path());
    const int headerLength = quint8(bytes[8]) | quint8(bytes[9]) << 8;
    const int recordLength = quint8(bytes[10]) | quint8(bytes[11]) << 8;
    EXPECT_EQ(bytes[headerLength + recordLength], '*');
    EXPECT_EQ(quint8(bytes[4]), 4); // the record stays in the file
    auto t = open();
    ASSERT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->readRow(0)[0].toString(), QStringLiteral("R0"));
    EXPECT_EQ(t->readRow(1)[0].toString(), QStringLiteral("R2"));
    EXPECT_EQ(t->positionOfRecord(4), 2);
}

TEST_F(DbfBackendTest, UpdateAndEmptyTable)
{
    createTable(path(), allTypes(), {});
    auto t = open();
    t->insertRow(row("A", 1, 1.0, {}, true, "první"));
    t->insertRow(row("B", 2, 2.0, {}, true, {}));
    EXPECT_EQ(t->updateRow(0, row("A2", 10, 1.5, QDate(2020, 1, 2), false, "jiná poznámka")), 0);
    EXPECT_EQ(t->readRow(0)[0].toString(), QStringLiteral("A2"));
    EXPECT_EQ(t->readRow(0)[5].toString(), QStringLiteral("jiná poznámka"));
    t->updateRow(1, row("B", 2, 2.0, {}, true, "nová"));
    EXPECT_EQ(t->readRow(1)[5].toString(), QStringLiteral("nová"));
    t->updateRow(1, row("B", 2, 2.0, {}, true, {}));
    EXPECT_FALSE(t->readRow(1)[5].isValid());
    t->emptyTable();
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_EQ(t->insertRow(row("C", 3, 3.0, {}, {}, "po vyprázdnění")), 0);
    t.reset();
    auto again = open();
    ASSERT_EQ(again->rowCount(), 1);
    EXPECT_EQ(again->readRow(0)[5].toString(), QStringLiteral("po vyprázdnění"));
    EXPECT_EQ(QFileInfo(companionPath(path(), ".DBT")).size(), 1024); // header block + one memo block
}

TEST_F(DbfBackendTest, DBase4MemoLayoutReadsWritesAndReusesBlocks)
{
    createTable(path(), allTypes(), {});
    // Turn the new table into a dBASE IV one: version 0x8B and a dBASE IV memo file.
    QByteArray dbf = readFile(path());
    dbf[0] = char(0x8B);
    writeFile(path(), dbf);
    MemoFile::create(companionPath(path(), ".DBT"), MemoLayout::DBase4, "POROSTY");
    {
        auto t = open();
        t->insertRow(row("A", 1, {}, {}, {}, "krátká"));
        t->insertRow(row("B", 2, {}, {}, {}, QString(700, QChar('y'))));
        t->updateRow(0, row("A", 1, {}, {}, {}, "kratší")); // fits its block: written in place
    }
    const QByteArray memo = readFile(companionPath(path(), ".DBT"));
    EXPECT_EQ(memo.size(), 512 * 4); // header, "krátká", two blocks of 700 + 8 bytes
    EXPECT_EQ(memo.mid(512, 4), QByteArray("\xFF\xFF\x08\x00", 4));
    EXPECT_EQ(quint8(memo[516]), 8 + 6);
    EXPECT_EQ(quint8(memo[0]), 4); // next free block
    auto t = open();
    EXPECT_EQ(t->readRow(0)[5].toString(), QStringLiteral("kratší"));
    EXPECT_EQ(t->readRow(1)[5].toString(), QString(700, QChar('y')));
}

TEST_F(DbfBackendTest, DBase3MemoEndsWithItsMarks)
{
    createTable(path(), allTypes(), {});
    open()->insertRow(row("A", 1, {}, {}, {}, "text"));
    const QByteArray memo = readFile(companionPath(path(), ".DBT"));
    ASSERT_EQ(memo.size(), 1024);
    EXPECT_EQ(memo[16], 0x03);
    EXPECT_EQ(memo.mid(512, 6), QByteArray("text\x1A\x1A"));
}

TEST_F(DbfBackendTest, BinaryValuesGoToDBase4Memos)
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    TableSchema s;
    s.fields = {field("ID", FieldType::Integer, 4), field("FOTO", FieldType::Graphic)};
    createTable(path(), s, {});
    EXPECT_EQ(quint8(readFile(path())[0]), 0x8B);
    open()->insertRow({1, bytes});
    EXPECT_EQ(codepage::encode(open()->readRow(0)[1].toString(), 1250), bytes);

    // A dBASE III memo cannot hold its own end mark.
    createTable(path(), allTypes(), {});
    auto t = open();
    EXPECT_EQ(kindOf([&] {
                  t->insertRow(row("A", 1, {}, {}, {},
                                   QByteArray("a\x1A"
                                              "b")));
              }),
              BdeError::Kind::InvalidValue);
    EXPECT_EQ(t->rowCount(), 0);
}

TEST_F(DbfBackendTest, FailedWritesLeaveTheFilesAsTheyWere)
{
    createTable(path(), allTypes(), {});
    auto t = open();
    t->insertRow(row("A", 1, 1.0, {}, {}, "memo"));
    const QByteArray before = readFile(path());
    const QByteArray memoBefore = readFile(companionPath(path(), ".DBT"));
    EXPECT_EQ(kindOf([&] { t->insertRow(row(QString(21, 'x'), 1, {}, {}, {}, "nový memo")); }),
              BdeError::Kind::InvalidValue);
    EXPECT_EQ(kindOf([&] { t->updateRow(0, row("A", 1234567, {}, {}, {}, "jiný")); }),
              BdeError::Kind::InvalidValue);
    EXPECT_EQ(kindOf([&] { t->insertRow({QStringLiteral("málo hodnot")}); }), BdeError::Kind::InvalidRequest);
    EXPECT_EQ(kindOf([&] { t->readRow(1); }), BdeError::Kind::InvalidRequest);
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(readFile(companionPath(path(), ".DBT")), memoBefore);
    EXPECT_EQ(t->rowCount(), 1);
}

TEST_F(DbfBackendTest, ReadOnlyAndExclusiveOpens)
{
    createTable(path(), allTypes(), {});
    auto ro = open(true);
    EXPECT_TRUE(ro->isReadOnly());
    EXPECT_EQ(kindOf([&] { ro->insertRow(row("A", 1, {}, {}, {}, {})); }), BdeError::Kind::ReadOnly);
    EXPECT_EQ(kindOf([&] { ro->emptyTable(); }), BdeError::Kind::ReadOnly);
    EXPECT_EQ(kindOf([&] {
                  DbfBackend::open(path(), OpenOptions{false, true, {}});
              }),
              BdeError::Kind::Locked);
    ro.reset();
    auto ex = DbfBackend::open(path(), OpenOptions{false, true, {}});
    EXPECT_EQ(kindOf([&] { open(true); }), BdeError::Kind::Locked);
}

TEST_F(DbfBackendTest, BrokenTablesFailToOpen)
{
    createTable(path(), allTypes(), {});
    {
        auto t = open();
        t->insertRow(row("A", 1, {}, {}, {}, "memo"));
        t->insertRow(row("B", 2, {}, {}, {}, {}));
    }
    const QByteArray good = readFile(path());
    EXPECT_EQ(kindOf([&] { DbfBackend::open(path("CHYBI.DBF"), {}); }), BdeError::Kind::FileNotFound);

    writeFile(path("CIZI.DBF"), "PK\x03\x04 this is a zip archive, not a table................");
    EXPECT_EQ(kindOf([&] { DbfBackend::open(path("CIZI.DBF"), {}); }), BdeError::Kind::Foreign);

    // A memo pointer behind the end of the memo file fails its row, not the table.
    writeFile(path("MEMO.DBF"), good);
    writeFile(path("MEMO.DBT"), MemoFile::emptyHeader(MemoLayout::DBase3, "MEMO"));
    auto t = DbfBackend::open(path("MEMO.DBF"), {});
    EXPECT_EQ(kindOf([&] { t->readRow(0); }), BdeError::Kind::Damaged);
    EXPECT_EQ(t->readRow(1)[0].toString(), QStringLiteral("B"));
}

TEST_F(DbfBackendTest, CompanionsAreFoundInAnyLetterCase)
{
    createTable(path("porosty.dbf"), allTypes(), {});
    EXPECT_TRUE(QFileInfo::exists(path("porosty.dbt")));
    QFile::rename(path("porosty.dbt"), path("POROSTY.Dbt"));
    auto t = DbfBackend::open(path("porosty.dbf"), {});
    t->insertRow(row("A", 1, {}, {}, {}, "memo"));
    EXPECT_EQ(t->readRow(0)[5].toString(), QStringLiteral("memo"));
    EXPECT_EQ(tableFiles(path("porosty.dbf")).value(1), path("POROSTY.Dbt"));
}

TEST_F(DbfBackendTest, CreateRefusesWhatDbaseCannotHold)
{
    TableSchema s = allTypes();
    s.codePage = 28592; // no language driver for ISO-8859-2
    EXPECT_EQ(kindOf([&] { createTable(path(), s, {}); }), BdeError::Kind::InvalidSchema);
    s = allTypes();
    s.fields.append(field("nazev", FieldType::String, 5));
    EXPECT_EQ(kindOf([&] { createTable(path(), s, {}); }), BdeError::Kind::InvalidSchema);
    s = allTypes();
    s.indexes = {ndx("PODLE", {"NAZEV"})}; // an MDX tag
    EXPECT_EQ(kindOf([&] { createTable(path(), s, {}); }), BdeError::Kind::InvalidSchema);
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(DbfBackendTest, ProductionIndexTagsAreReadAndKeptFromGoingStale)
{
    createTable(path(), allTypes(), {});
    open()->insertRow(row("A", 1, {}, {}, {}, {}));
    QByteArray dbf = readFile(path());
    dbf[28] = 1;
    writeFile(path(), dbf);
    writeFile(companionPath(path(), ".MDX"),
              mdxWithTags({{"NAZEV", "UPPER(NAZEV)", 0x10 | 0x40}, {"DATA", "DTOS(DATUM)+NAZEV", 0x18}}));
    auto t = open();
    ASSERT_EQ(t->schema().indexes.size(), 2);
    const IndexDef &byName = t->schema().indexes[0];
    EXPECT_EQ(byName.name, QStringLiteral("NAZEV"));
    EXPECT_EQ(byName.fields, QStringList{"NAZEV"});
    EXPECT_TRUE(byName.caseInsensitive);
    EXPECT_TRUE(byName.unique);
    EXPECT_FALSE(byName.descending);
    const IndexDef &byDate = t->schema().indexes[1];
    EXPECT_EQ(byDate.fields, (QStringList{"DATUM", "NAZEV"}));
    EXPECT_EQ(byDate.expression, QStringLiteral("DTOS(DATUM)+NAZEV"));
    EXPECT_TRUE(byDate.descending);
    EXPECT_EQ(tableFiles(path()).size(), 3);

    EXPECT_EQ(t->readRow(0)[0].toString(), QStringLiteral("A"));
    EXPECT_EQ(kindOf([&] { t->insertRow(row("B", 2, {}, {}, {}, {})); }), BdeError::Kind::ReadOnly);
    EXPECT_EQ(kindOf([&] { t->updateRow(0, row("B", 1, {}, {}, {}, {})); }), BdeError::Kind::ReadOnly);
    EXPECT_EQ(kindOf([&] { t->updateRow(0, row("A", 1, {}, QDate(2020, 1, 1), {}, {})); }),
              BdeError::Kind::ReadOnly);
    EXPECT_EQ(kindOf([&] { t->emptyTable(); }), BdeError::Kind::ReadOnly);
    t->updateRow(0, row("A", 5, 2.5, {}, true, "poznámka")); // no tag reads these fields
    EXPECT_EQ(t->readRow(0)[1].toInt(), 5);
    t->deleteRow(0); // dBASE keeps index keys of deleted records
    EXPECT_EQ(t->rowCount(), 0);

    // A damaged production index fails the open like a damaged table.
    writeFile(companionPath(path(), ".MDX"), mdxWithTags({{"NAZEV", "NAZEV", 0x10}}).left(600));
    EXPECT_EQ(kindOf([&] { open(); }), BdeError::Kind::Damaged);
}

TEST_F(DbfBackendTest, TablesOfOtherWritersRead)
{
    // Written by a DOS program: code page 852 (driver 0x64), one record
    // marked deleted, a logical left unknown.
    QFile::copy(dataPath("fuzz/plain852.dbf"), path("CIZI.DBF"));
    auto t = DbfBackend::open(path("CIZI.DBF"), OpenOptions{true, false, {}});
    EXPECT_EQ(t->codePage(), 852);
    ASSERT_EQ(t->rowCount(), 2);
    const Row first = t->readRow(0);
    EXPECT_EQ(first[0].toString(), QStringLiteral("Čáp"));
    EXPECT_DOUBLE_EQ(first[1].toDouble(), 1.5);
    EXPECT_EQ(first[2].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(first[3], QVariant(true));
    EXPECT_EQ(t->readRow(1)[0].toString(), QStringLiteral("Řeka"));
    EXPECT_EQ(t->recordNumber(1), 3u);

    // Without a language driver mark the texts are read as Windows-1250.
    QByteArray unmarked = readFile(path("CIZI.DBF"));
    unmarked[29] = 0;
    writeFile(path("BEZ.DBF"), unmarked);
    EXPECT_EQ(DbfBackend::open(path("BEZ.DBF"), {})->codePage(), 1250);
    EXPECT_EQ(DbfBackend::open(path("BEZ.DBF"), {}, 852)->readRow(0)[0].toString(), QStringLiteral("Čáp"));

    // A field name in the table's code page ("ČÍSLO" in code page 852).
    QByteArray accented = readFile(path("CIZI.DBF"));
    accented.replace(32 + 32, 5, QByteArray("\xAC\xD6SLO"));
    writeFile(path("JMENA.DBF"), accented);
    EXPECT_EQ(DbfBackend::open(path("JMENA.DBF"), {})->schema().fieldIndex(u"Číslo"), 1);
}

// A file cut inside its last record (a copy or a writer that stopped part
// way) opens read only with the records before the cut, and says in one
// protocol line how many bytes the cut took.
TEST_F(DbfBackendTest, FileCutInsideItsLastRecordOpensReadOnlyWithTheWholeRecords)
{
    createTable(path(), allTypes(), {});
    {
        auto t = open();
        t->insertRow(row("A", 1, {}, {}, {}, "memo"));
        t->insertRow(row("B", 2, {}, {}, {}, {}));
    }
    const QByteArray good = readFile(path());
    const int recordLength = 56;
    for (const int cut : {1, 39, recordLength}) {
        SCOPED_TRACE(cut);
        const QByteArray bytes = good.left(good.size() - 1 - cut); // the end mark and the cut
        writeFile(path("USEKNUTA.DBF"), bytes);
        QFile::remove(path("USEKNUTA.DBT"));
        QFile::copy(path("POROSTY.DBT"), path("USEKNUTA.DBT"));
        auto t = DbfBackend::open(path("USEKNUTA.DBF"), {});
        EXPECT_TRUE(t->isReadOnly());
        ASSERT_EQ(t->rowCount(), 1);
        EXPECT_EQ(t->readRow(0)[5].toString(), QStringLiteral("memo"));
        const QStringList notices = t->takeNotices();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(QStringLiteral("USEKNUTA.DBF"))) << notices[0].toStdString();
        EXPECT_TRUE(notices[0].contains(QStringLiteral("chybí %1 bajtů").arg(cut))) << notices[0].toStdString();
        EXPECT_EQ(kindOf([&] { t->insertRow(row("C", 3, {}, {}, {}, {})); }), BdeError::Kind::ReadOnly);
        EXPECT_EQ(kindOf([&] { t->updateRow(0, row("C", 3, {}, {}, {}, {})); }), BdeError::Kind::ReadOnly);
        t.reset();
        EXPECT_EQ(readFile(path("USEKNUTA.DBF")), bytes);
        const ParsedTable parsed = parseTable(bytes, path("USEKNUTA.DBF"));
        EXPECT_EQ(parsed.rows.size(), 1);
    }
}

// A file shorter than its header's count by more than one record (a copy
// that stopped, a writer that never wrote its last records, a count damaged
// into a huge number) reads the whole records it holds, read only, and says
// in one protocol line which record is the first it lacks.
TEST_F(DbfBackendTest, FileShorterThanItsHeaderReadsItsWholeRecordsAndNamesTheFirstMissing)
{
    createTable(path(), allTypes(), {});
    {
        auto t = open();
        for (const char *name : {"A", "B", "C", "D", "E", "F", "G"})
            t->insertRow(row(name, 1, {}, {}, {}, {}));
    }
    const QByteArray good = readFile(path());
    const int headerLength = readU16(good, 8);
    const int recordLength = readU16(good, 10);
    QByteArray huge = good.left(headerLength + 2 * recordLength);
    huge[7] = char(0x7F); // record count 2 billion, two records in the file
    const struct {
        const char *name;
        QByteArray bytes;
        int rows;
    } cases[] = {
        {"ROVNE.DBF", good.left(headerLength + 4 * recordLength), 4},
        {"UPROSTRED.DBF", good.left(headerLength + 4 * recordLength + 10), 4},
        {"PRAZDNA.DBF", good.left(headerLength), 0},
        {"VELKA.DBF", huge, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(c.name), c.bytes);
        QFile::copy(path("POROSTY.DBT"), companionPath(path(c.name), ".DBT"));
        auto t = DbfBackend::open(path(c.name), {});
        EXPECT_TRUE(t->isReadOnly());
        ASSERT_EQ(t->rowCount(), c.rows);
        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ(t->readRow(i)[0].toString(), QString(QChar(u'A' + i)));
        const QStringList notices = t->takeNotices();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(QString::fromLatin1(c.name))) << notices[0].toStdString();
        EXPECT_TRUE(notices[0].contains(QStringLiteral("chybí záznamy od %1").arg(c.rows + 1)))
            << notices[0].toStdString();
        EXPECT_EQ(kindOf([&] { t->insertRow(row("H", 3, {}, {}, {}, {})); }), BdeError::Kind::ReadOnly);
        t.reset();
        EXPECT_EQ(readFile(path(c.name)), c.bytes);
        EXPECT_EQ(parseTable(c.bytes, path(c.name)).rows.size(), c.rows);
    }
}

// A write the system refuses names the system's reason, not "Unknown error".
TEST_F(DbfBackendTest, WriteFailureNamesTheSystemsReason)
{
    TableSchema s;
    s.fields = {field("NAZEV", FieldType::String, 200)};
    createTable(path(), s, {});
    auto t = open();
    const QByteArray before = readFile(path());
    // The file may not grow: the next record would pass the size limit.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = rlim_t(before.size());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        t->insertRow({QStringLiteral("nevejde se")});
    } catch (const BdeError &e) {
        message = e.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Unknown error"))) << message.toStdString();
    EXPECT_EQ(t->rowCount(), 0);
    EXPECT_EQ(readFile(path()), before);
}

// Two writers of one table (two programs, or two openings that do not share
// their rows), each having read the rows as the table engine does: an
// insert or a change made from rows the other writer changed meanwhile is
// refused rather than written over that change, and memos each writes land
// behind the other's.
TEST_F(DbfBackendTest, TwoOpeningsOfOneTableNeverLoseTheOthersChanges)
{
    createTable(path(), allTypes(), {});
    const auto openAndRead = [&] {
        auto t = open();
        for (int i = 0; i < t->rowCount(); ++i)
            t->readRow(i);
        return t;
    };
    const auto stored = [&] {
        auto t = open(true);
        QStringList out;
        for (int i = 0; i < t->rowCount(); ++i) {
            const Row r = t->readRow(i);
            out.append(r[0].toString() + QLatin1Char('/') + r[5].toString());
        }
        return out;
    };
    // Inserts: the second writer would put its record where the first's is.
    {
        auto a = openAndRead(), b = openAndRead();
        a->insertRow(row("A", 1, {}, {}, {}, "od prvního"));
        EXPECT_EQ(kindOf([&] { b->insertRow(row("B", 2, {}, {}, {}, "od druhého")); }), BdeError::Kind::Locked);
        EXPECT_EQ(b->rowCount(), 0);
        a->insertRow(row("C", 3, {}, {}, {}, {}));
    }
    EXPECT_EQ(stored(), (QStringList{"A/od prvního", "C/"}));
    // Changes: the second writer's copy of the record is stale.
    {
        auto a = openAndRead(), b = openAndRead();
        a->updateRow(0, row("A2", 1, {}, {}, {}, "od prvního"));
        EXPECT_EQ(kindOf([&] { b->updateRow(0, row("A", 5, {}, {}, {}, "od prvního")); }),
                  BdeError::Kind::Locked);
        EXPECT_EQ(kindOf([&] { b->deleteRow(0); }), BdeError::Kind::Locked);
        // Only the memo changed (the record keeps its block when the memo
        // file is rewritten in place by the other writer, or gets a new one).
        a->updateRow(1, row("C", 3, {}, {}, {}, "nová poznámka"));
        EXPECT_EQ(kindOf([&] { b->updateRow(1, row("C", 4, {}, {}, {}, {})); }), BdeError::Kind::Locked);
    }
    EXPECT_EQ(stored(), (QStringList{"A2/od prvního", "C/nová poznámka"}));
    // Memos of different records: both writers append, neither overwrites.
    {
        auto a = openAndRead(), b = openAndRead();
        a->updateRow(0, row("A2", 1, {}, {}, {}, QString(700, QChar(u'a'))));
        b->updateRow(1, row("C", 3, {}, {}, {}, QString(700, QChar(u'b'))));
        a->updateRow(0, row("A3", 1, {}, {}, {}, QString(700, QChar(u'a'))));
    }
    auto t = open(true);
    EXPECT_EQ(t->readRow(0)[0].toString(), QStringLiteral("A3"));
    EXPECT_EQ(t->readRow(0)[5].toString(), QString(700, QChar(u'a')));
    EXPECT_EQ(t->readRow(1)[5].toString(), QString(700, QChar(u'b')));
}

TEST_F(DbfBackendTest, RowsReadInRunsAreTheRowsReadOneByOne)
{
    // Records of about a kilobyte, more of them than one run of reading
    // holds, with deleted ones at the start, across a run's end and last.
    TableSchema s;
    for (const char *name : {"A", "B", "C", "D"})
        s.fields.append(field(QString::fromLatin1(name), FieldType::String, 254));
    s.fields.append(field("N", FieldType::Integer, 6));
    createTable(path(), s, {});
    auto t = open();
    constexpr int kRows = 1100;
    for (int i = 0; i < kRows; ++i)
        t->insertRow({QString(254, QChar(u'a' + i % 26)), QStringLiteral("č%1").arg(i), {}, QStringLiteral("x"), i});
    const int deleted[] = {kRows - 1, 1031, 1030, 1029, 0};
    for (int position : deleted)
        t->deleteRow(position);
    t = open(true);
    const std::vector<Row> rows = t->readAllRows();
    ASSERT_EQ(int(rows.size()), kRows - 5);
    ASSERT_EQ(t->rowCount(), kRows - 5);
    for (int p = 0; p < t->rowCount(); ++p)
        ASSERT_EQ(rows[size_t(p)], t->readRow(p)) << p;
    EXPECT_EQ(rows.front()[4].toInt(), 1);
    EXPECT_EQ(rows[1027][4].toInt(), 1028);
    EXPECT_EQ(rows[1028][4].toInt(), 1032);
}

TEST_F(DbfBackendTest, ChangedOnDiskTellsAnotherWritersChangeNotOwn)
{
    createTable(path(), allTypes(), {});
    auto a = open(), b = open();
    EXPECT_FALSE(a->changedOnDisk());
    EXPECT_FALSE(b->changedOnDisk());
    a->insertRow(row("A", 1, {}, {}, {}, {}));
    EXPECT_FALSE(a->changedOnDisk());
    EXPECT_TRUE(b->changedOnDisk());

    b = open();
    EXPECT_FALSE(b->changedOnDisk());
    b->insertRow(row("B", 2, {}, {}, {}, {}));
    b->updateRow(1, row("B2", 2, {}, {}, {}, {}));
    EXPECT_FALSE(b->changedOnDisk());
    EXPECT_TRUE(a->changedOnDisk());
    // A write of its own does not hide the other's change it has not read.
    EXPECT_EQ(kindOf([&] { a->insertRow(row("C", 3, {}, {}, {}, {})); }), BdeError::Kind::Locked);
    EXPECT_TRUE(a->changedOnDisk());
}

// An export appends rows in blocks: the file takes whole blocks, records
// before the count, so that another reader sees whole rows only, a block
// that cannot be written leaves the file as it was and is written when it
// can be, and a table with memos or index files still writes at once.
TEST_F(DbfBackendTest, RowsAppendedInBlocksReachTheFileAWholeBlockAtATime)
{
    TableSchema s;
    s.fields = {field("NAZEV", FieldType::String, 20), field("N", FieldType::Integer, 6)};
    createTable(path(), s, {});
    const QByteArray empty = readFile(path());
    const auto onDisk = [&] {
        auto reader = open(true);
        return reader->readAllRows();
    };
    auto t = open();
    t->setWriteInBlocks(true);
    t->insertRow({QStringLiteral("první"), 1});
    t->insertRow({QStringLiteral("druhý"), 2});
    EXPECT_EQ(readFile(path()), empty);
    EXPECT_EQ(t->rowCount(), 2);
    EXPECT_EQ(t->readRow(1), (Row{QStringLiteral("druhý"), 2}));
    EXPECT_EQ(t->readAllRows().size(), 2u);
    EXPECT_FALSE(t->changedOnDisk());

    // Rows enough for more than a block: the file holds the first blocks whole.
    int rows = 2;
    while (readFile(path()) == empty) {
        ++rows;
        t->insertRow({QStringLiteral("řádek %1").arg(rows), rows});
    }
    const std::vector<Row> firstBlock = onDisk();
    EXPECT_EQ(int(firstBlock.size()), rows);
    EXPECT_GT(rows, 1000);
    EXPECT_EQ(firstBlock.back(), (Row{QStringLiteral("řádek %1").arg(rows), rows}));
    EXPECT_FALSE(t->changedOnDisk());

    // A block the file cannot take: the file stays, the rows stay held.
    t->insertRow({QStringLiteral("po bloku"), rows + 1});
    const QByteArray before = readFile(path());
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = rlim_t(before.size());
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const BdeError::Kind failed = kindOf([&] { t->writeHeldRows(); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(failed, BdeError::Kind::IoFailure);
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(t->rowCount(), rows + 1);
    // Switching the mode off writes them.
    t->setWriteInBlocks(false);
    EXPECT_EQ(int(onDisk().size()), rows + 1);
    t->insertRow({QStringLiteral("hned"), rows + 2});
    EXPECT_EQ(int(onDisk().size()), rows + 2);

    // Another writer's record came first: the held rows are refused, not
    // written over it, and the other's record stays.
    t->setWriteInBlocks(true);
    t->insertRow({QStringLiteral("držený"), 0});
    {
        auto other = open();
        other->readAllRows();
        other->insertRow({QStringLiteral("cizí"), -1});
    }
    EXPECT_EQ(kindOf([&] { t->writeHeldRows(); }), BdeError::Kind::Locked);
    EXPECT_EQ(onDisk().back(), (Row{QStringLiteral("cizí"), -1}));

    // Memos are written with their record at once.
    createTable(path(QStringLiteral("MEMO.DBF")), allTypes(), {});
    auto memo = DbfBackend::open(path(QStringLiteral("MEMO.DBF")), OpenOptions{});
    memo->setWriteInBlocks(true);
    memo->insertRow(row("A", 1, {}, {}, {}, "poznámka"));
    EXPECT_EQ(DbfBackend::open(path(QStringLiteral("MEMO.DBF")), OpenOptions{true, false, {}})->rowCount(), 1);
}

// Rows held back at the end of the opening are not lost with it.
TEST_F(DbfBackendTest, RowsHeldForABlockAreWrittenWhenTheOpeningEnds)
{
    TableSchema s;
    s.fields = {field("N", FieldType::Integer, 6)};
    createTable(path(), s, {});
    {
        auto t = open();
        t->setWriteInBlocks(true);
        for (int n = 1; n <= 5; ++n)
            t->insertRow({n});
    }
    auto t = open(true);
    ASSERT_EQ(t->rowCount(), 5);
    EXPECT_EQ(t->readRow(4), (Row{5}));
}
