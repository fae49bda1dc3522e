// Tables written by other programs, built byte by byte as those programs
// lay them out: each reads as GDAL's dBASE driver (ogrinfo) reads it, or,
// where GDAL would take a part of a value for the whole, reads blank with a
// protocol line; never a different number, never a silent misreading.

#include "platform/port/bde/dbf/DbfBackend.h"
#include "platform/port/bde/dbf/DbfCodePage.h"

#include "platform/port/bde/dbf/tests/DbfTestUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace bde;
using namespace bde::dbf;
using namespace bde::dbf::test;

namespace {

// Each test gets a fixture object of its own, and with it an empty directory that is removed at
// the end.
class DbfWildTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

    // Goes through a real file, which stays on disk under its name, so a test can open it again,
    // read its bytes or hand it to ogrinfo. The caller owns the open table.
    std::unique_ptr<DbfBackend> openRaw(const QString &name, const QByteArray &bytes) const
    {
        writeFile(path(name), bytes);
        return DbfBackend::open(path(name), {});
    }
};

QList<Row> allRows(DbfBackend &t)
{
    QList<Row> rows;
    for (int i = 0; i < t.rowCount(); ++i)
        rows.append(t.readRow(i));
    return rows;
}

} // namespace

TEST_F(DbfWildTest, TableWithoutFieldsReadsItsRecords)
{
    // Each of the three records is just its deletion mark, so the count cannot come from any
    // field's content.
    auto t = openRaw("PRAZDNA.DBF", rawDbf({}, {{}, {}, {}}));
    EXPECT_TRUE(t->schema().fields.isEmpty());
    EXPECT_EQ(t->rowCount(), 3);
    EXPECT_TRUE(t->readRow(2).isEmpty());
    t->deleteRow(0);
    // The first table is still open here, so the deletion has to be visible to a second one at
    // once.
    EXPECT_EQ(DbfBackend::open(path("PRAZDNA.DBF"), {})->rowCount(), 2);
    if (haveOgrinfo()) {
        EXPECT_EQ(ogrFeatures(path("PRAZDNA.DBF")).size(), 2);
    }
}

// A new table may not have a number field wider than 20 (see the schema test for 21), but tables
// of other programs do, and they must open, read and take changes.
TEST_F(DbfWildTest, NumbersWiderThanTwentyCharactersRead)
{
    const QByteArray bytes =
        rawDbf({{"DLOUHE", 'N', 24, 0}, {"PRESNE", 'N', 40, 5}, {"MALE", 'F', 33, 3}},
               {{"123456789012345678901234", "-12345678901234567890.12345", "0.125"}, {"7", "", "-2.500"}});
    auto t = openRaw("SIROKA.DBF", bytes);
    EXPECT_EQ(t->schema().fields[1].size, 40);
    EXPECT_EQ(t->schema().fields[1].decimals, 5);
    const QList<Row> rows = allRows(*t);
    ASSERT_EQ(rows.size(), 2);
    // 24 digits are more than a double can hold, so the nearest double is expected.
    EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), 123456789012345678901234.0);
    EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), -12345678901234567890.12345);
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 0.125);
    // A blank number is null, not zero.
    EXPECT_FALSE(rows[1][1].isValid());
    // Written back in the field's own width, and read the same by GDAL.
    t->updateRow(1, {7, 3.25, -2.5});
    EXPECT_DOUBLE_EQ(t->readRow(1)[1].toDouble(), 3.25);
    if (!haveOgrinfo())
        return;
    const auto gdal = ogrFeatures(path("SIROKA.DBF"));
    ASSERT_EQ(gdal.size(), 2);
    // Row 1 is compared after its update, so GDAL also checks what we wrote into the wide fields.
    for (int r = 0; r < 2; ++r)
        for (const QString &name :
             {QStringLiteral("DLOUHE"), QStringLiteral("PRESNE"), QStringLiteral("MALE")})
            EXPECT_DOUBLE_EQ(gdal[r].value(name).toDouble(),
                             t->readRow(r)[t->schema().fieldIndex(name)].toDouble())
                << name.toStdString() << " " << r;
}

TEST_F(DbfWildTest, MissingMemoFileReadsRowsWithEmptyMemosAndRefusesChanges)
{
    TableSchema schema;
    schema.fields = {field("NAZEV", FieldType::String, 10), field("POZN", FieldType::Memo)};
    createTable(path("POZN.DBF"), schema, {});
    {
        auto t = DbfBackend::open(path("POZN.DBF"), {});
        t->insertRow({QStringLiteral("smrk"), QStringLiteral("dlouhá poznámka")});
        t->insertRow({QStringLiteral("buk"), QVariant()});
    }
    // The first row still points to a memo in the file removed here; the second never had one.
    ASSERT_TRUE(QFile::remove(path("POZN.DBT")));
    auto t = DbfBackend::open(path("POZN.DBF"), {});
    // The lost memo reads as null, like the one never written, and the other fields keep their
    // values.
    EXPECT_EQ(allRows(*t),
              (QList<Row>{{QStringLiteral("smrk"), QVariant()}, {QStringLiteral("buk"), QVariant()}}));
    const QStringList notices = t->takeNotices();
    // One notice for the whole table, though two rows were read. Taking the notices empties the
    // list, so the second call finds none.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("POZN.DBT"))) << notices[0].toStdString();
    EXPECT_TRUE(t->takeNotices().isEmpty());
    const QByteArray before = readFile(path("POZN.DBF"));
    // All four changes are refused, also those that carry no memo text, such as deleting a row.
    for (const auto &change : std::initializer_list<std::function<void()>>{
             [&] {
                 t->insertRow({QStringLiteral("jedle"), QVariant()});
             },
             [&] {
                 t->updateRow(0, {QStringLiteral("smrk"), QStringLiteral("nová")});
             },
             [&] { t->deleteRow(1); }, [&] { t->emptyTable(); }})
        EXPECT_EQ(kindOf(change), BdeError::Kind::ReadOnly);
    // A refusal must come before the first write: the table keeps its bytes and no new memo file
    // appears.
    EXPECT_EQ(readFile(path("POZN.DBF")), before);
    EXPECT_FALSE(QFileInfo::exists(path("POZN.DBT")));
}

TEST(DbfNumbers, TextsThatAreNoNumberReadBlankAndSaySo)
{
    struct Case {
        int decimals;
        QByteArray text;
        QVariant value;
        bool reported;
    };
    // A comma counts as the decimal point only where the field's decimals put it: "1,50" is 1.5
    // with two decimals, but a problem with three. An empty field and a row of asterisks are blank
    // by custom, so they give null without a report.
    const Case cases[] = {
        {2, "1,234.56", {}, true},   // thousands separator and decimal point
        {0, "1,234", {}, true},      // thousands separator in an integer field
        {2, "12,345,678", {}, true}, // two separators
        {3, "1,50", {}, true},       // a comma that is not at the field's decimal point
        {0, "12abc", {}, true},      {2, "1,50", 1.5, false}, // a decimal comma at the field's decimal point
        {2, "-0.25", -0.25, false},  {0, "1e3", 1000.0, false}, {0, "", {}, false},
        {0, "*****", {}, false}, // dBASE's mark of a value that overflowed the field
    };
    for (const Case &c : cases) {
        DbfField f;
        f.type = 'N';
        f.length = 12;
        f.decimals = c.decimals;
        // Declared inside the loop so that a report from one case cannot count for the next.
        QString problem;
        const QVariant v = decodeValue(f, c.text.rightJustified(12, ' '), 1250, &problem);
        EXPECT_EQ(v, c.value) << c.text.constData();
        EXPECT_EQ(!problem.isEmpty(), c.reported) << c.text.constData();
        if (c.reported) {
            // The report is the text itself without its padding, ready to be quoted in a notice.
            EXPECT_EQ(problem, QString::fromLatin1(c.text));
        }
    }
}

TEST_F(DbfWildTest, ThousandsSeparatorsAreReportedNeverMisread)
{
    const QByteArray bytes = rawDbf({{"CENA", 'N', 12, 2}, {"KUSY", 'N', 10, 0}},
                                    {{"1,234.56", "12"}, {"12.50", "1,234"}, {"2,000.00", "5"}});
    auto t = openRaw("CENY.DBF", bytes);
    const QList<Row> rows = allRows(*t);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (Row{QVariant(), 12.0}));
    EXPECT_EQ(rows[1], (Row{12.5, QVariant()}));
    const QStringList notices = t->takeNotices();
    // One notice for each field, not for each value. CENA has two such texts, "1,234.56" and
    // "2,000.00": its notice quotes the first with its record, counted from 1, and gives the
    // number 2.
    ASSERT_EQ(notices.size(), 2) << notices.join('\n').toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("CENY.DBF")) &&
                notices[0].contains(QStringLiteral("CENA")) &&
                notices[0].contains(QStringLiteral("\"1,234.56\" v záznamu 1")) &&
                notices[0].contains(QStringLiteral("takovým textem: 2")))
        << notices[0].toStdString();
    EXPECT_TRUE(notices[1].contains(QStringLiteral("KUSY")) &&
                notices[1].contains(QStringLiteral("záznamu 2")))
        << notices[1].toStdString();
    if (!haveOgrinfo())
        return;
    // Where we read a number, GDAL reads the same one.
    const auto gdal = ogrFeatures(path("CENY.DBF"));
    ASSERT_EQ(gdal.size(), 3);
    for (int r = 0; r < 3; ++r) {
        for (int f = 0; f < 2; ++f) {
            // Values we read as null are left out, since GDAL may take a part of such a text for a
            // number.
            if (rows[r][f].isValid()) {
                EXPECT_DOUBLE_EQ(gdal[r].value(t->schema().fields[f].name).toDouble(), rows[r][f].toDouble());
            }
        }
    }
}

TEST(DbfCodePages, CpgFileNamesTheCodePage)
{
    struct Case {
        const char *content;
        int codePage;
    };
    // 28592 is the Windows number of ISO 8859-2, which is written here in three ways. Case and
    // line ends do not matter, and 0 means that the text names no code page we can use.
    const Case cases[] = {
        {"CP852", 852},      {"1250", 1250},         {"UTF-8", 65001}, {"utf8\r\n", 65001},
        {"ANSI 1250", 1250}, {"Windows-1252", 1252}, {"88592", 28592}, {"ISO-8859-2", 28592},
        {"8859-2", 28592},   {"OEM 852", 852},       {"KOI8-R", 0},    {"", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(codePageFromCpg(c.content), c.codePage) << c.content;
}

TEST_F(DbfWildTest, CodePageComesFromCpgFileThenLanguageDriver)
{
    const QString text = QStringLiteral("Žluťoučký kůň");
    struct Case {
        const char *what;
        QByteArray cpg; // null: no .cpg file
        quint8 driver;
        int codePage;
        bool gdalRecodes = true; // GDAL takes an empty .cpg for "do not recode"
    };
    // QByteArray() is null and writes no .cpg file, while "" writes an empty one. Where both
    // sources speak, the file wins: UTF-8 over the driver 0x64, which alone would give 852.
    const Case cases[] = {
        {"cpg names CP852 over a zero driver", "CP852", 0, 852},
        {"cpg names 1250 over a zero driver", "1250\n", 0, 1250},
        {"cpg wins over a driver, as in GIS programs", "UTF-8", 0x64, 65001},
        {"driver 0x64 without cpg", QByteArray(), 0x64, 852},
        {"empty cpg leaves the driver", "", 0xC8, 1250, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The distance from the start of the array is the case's index, so the files are KOD0 to
        // KOD4.
        const QString base = QStringLiteral("KOD%1").arg(&c - cases);
        // Stored in the code page the case expects, so the accented letters come back right only
        // if the reader picks that page.
        const QByteArray stored = encodeText(text, c.codePage);
        writeFile(path(base + ".DBF"), rawDbf({{"NAZEV", 'C', 30, 0}}, {{stored}}, 0x03, c.driver));
        QFile::remove(path(base + ".cpg"));
        if (!c.cpg.isNull())
            writeFile(path(base + ".cpg"), c.cpg);
        auto t = DbfBackend::open(path(base + ".DBF"), {});
        EXPECT_EQ(t->codePage(), c.codePage);
        EXPECT_EQ(t->readRow(0)[0].toString(), text);
        // Written in the same code page, and read so by GDAL.
        t->insertRow({QStringLiteral("Ďáblova Řeka")});
        // Reading the row back would not show a wrong code page used both ways, so the bytes in
        // the file are searched.
        EXPECT_EQ(readFile(path(base + ".DBF")).contains(encodeText(u"Ďáblova Řeka", c.codePage)), true);
        // Closes the table before ogrinfo reads the file.
        t.reset();
        if (haveOgrinfo() && c.gdalRecodes) {
            const auto gdal = ogrFeatures(path(base + ".DBF"));
            ASSERT_EQ(gdal.size(), 2);
            EXPECT_EQ(gdal[0].value("NAZEV"), text);
            EXPECT_EQ(gdal[1].value("NAZEV"), QStringLiteral("Ďáblova Řeka"));
        }
    }
    // The .cpg file belongs to the table, so it must be in the list of the table's files.
    EXPECT_TRUE(tableFiles(path("KOD0.DBF")).contains(path("KOD0.cpg")));
}

TEST_F(DbfWildTest, CodePagesWeCannotReadAreNamedNotGuessed)
{
    struct Case {
        const char *what;
        quint8 driver;
        QByteArray cpg;
        QStringList named;
    };
    // Each message must name both the cause and the file, so that the user can tell what to mend.
    // Here {} is a null QByteArray and leaves the .CPG file out.
    const Case cases[] = {
        {"driver of a code page we have no table for", 0x4D, {}, {"936", "0x4D", "DIVNA0.DBF"}},
        {"driver nobody knows", 0xEE, {}, {"0xEE", "DIVNA1.DBF"}},
        {"cpg naming a code page we have no table for", 0, "KOI8-R", {"KOI8-R", "DIVNA2.DBF"}},
    };
    for (const Case &c : cases) {
        const QString base = QStringLiteral("DIVNA%1").arg(&c - cases);
        writeFile(path(base + ".DBF"), rawDbf({{"NAZEV", 'C', 10, 0}}, {{"abc"}}, 0x03, c.driver));
        if (!c.cpg.isNull())
            writeFile(path(base + ".CPG"), c.cpg);
        // Caught by hand rather than with kindOf because the message is checked as well as the
        // kind.
        try {
            DbfBackend::open(path(base + ".DBF"), {});
            ADD_FAILURE() << c.what << ": opened";
        } catch (const BdeError &e) {
            EXPECT_EQ(e.kind(), BdeError::Kind::Foreign) << c.what;
            for (const QString &part : c.named)
                EXPECT_TRUE(e.message().contains(part)) << c.what << ": " << e.message().toStdString();
        }
    }
}

TEST_F(DbfWildTest, NewTableDropsTheCpgFileOfTheTableItReplaces)
{
    writeFile(path("NOVA.DBF"), rawDbf({{"NAZEV", 'C', 10, 0}}, {{"abc"}}));
    writeFile(path("NOVA.cpg"), "UTF-8");
    // A .cpg file wins over the header, so a leftover "UTF-8" would make the new table's 852 texts
    // read wrongly.
    createTable(path("NOVA.DBF"), TableSchema{{field("NAZEV", FieldType::String, 10)}, 0, {}, 852}, {});
    EXPECT_FALSE(QFileInfo::exists(path("NOVA.cpg")));
    EXPECT_EQ(DbfBackend::open(path("NOVA.DBF"), {})->codePage(), 852);
}

TEST_F(DbfWildTest, FoxProCurrencyFieldReadsAndWritesAsMoney)
{
    // GDAL lists a currency field as an empty text, so the values are the
    // ones FoxPro stores: a 64-bit integer of ten-thousandths.
    const auto units = [](qint64 v) {
        QByteArray b(8, '\0');
        writeU32(b, 0, quint32(quint64(v)));
        writeU32(b, 4, quint32(quint64(v) >> 32));
        return b;
    };
    auto t =
        openRaw("CENIK.DBF", rawDbf({{"CENA", 'Y', 8, 4}, {"NAZEV", 'C', 5, 0}},
                                    {{units(123456), "smrk"}, {units(-50000), "buk"}, {units(0), "jedle"}}));
    ASSERT_EQ(t->schema().fields.size(), 2);
    EXPECT_EQ(t->schema().fields[0].type, FieldType::Money);
    EXPECT_DOUBLE_EQ(t->readRow(0)[0].toDouble(), 12.3456);
    EXPECT_DOUBLE_EQ(t->readRow(1)[0].toDouble(), -5.0);
    EXPECT_DOUBLE_EQ(t->readRow(2)[0].toDouble(), 0.0);
    t->updateRow(2, {1999.99, QStringLiteral("jedle")});
    // Header of 32, two descriptors of 32 and the closing byte make 97; two records of 14 bytes
    // bring the third to 125. The 1 added below steps over its deletion mark.
    const int thirdRecord = 32 + 2 * 32 + 1 + 2 * (1 + 8 + 5);
    // 1999.99 has no exact double, yet the stored amount must be exactly 19999900 ten-thousandths.
    EXPECT_EQ(readFile(path("CENIK.DBF")).mid(thirdRecord + 1, 8), units(19999900));
    // Text is refused for a money field, as it is for a number.
    EXPECT_EQ(kindOf([&] {
                  t->updateRow(2, {QStringLiteral("moc"), QVariant()});
              }),
              BdeError::Kind::InvalidValue);
}
