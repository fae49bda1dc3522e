// The category and special-status tables of a generation-98 store written
// from the forest map: one list shared by a compartment written once, else
// per sub-compartment, else per stand; read back by pxlib. A table that
// cannot be emptied gets no rows at all. The same rows go into an SQLite
// store's plan-level database, in one transaction.

#include "KyrFillFixture.h"

#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/unit/NacteniZKyru.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/sql/SqliteConnection.h"
#include "xml/transfer/FillCompartmentFromKyr.h"
#include "xml/transfer/MapCodeTables.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pluvo;
using namespace pluvo::kyrtest;

namespace {

// The store on disk is shared by the whole suite, while the map, the output and the memo are new
// for each test. A test may change the map freely, but it must not count on the tables being empty
// when it starts.
class MapCodeTables : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterClasses();
        // One store for the suite: each test empties the tables it writes.
        store = new gen98::testing::StoreFolder;
        store->create();
    }
    static void TearDownTestSuite()
    {
        // The pointer is owned by hand, so it is deleted here once, after the last test of the
        // suite.
        delete store;
        store = nullptr;
    }

    void SetUp() override
    {
        out.memo = [this](const QString &line) { memo << line; };
        // Compartment 7: every stand "21,32".
        map.stand(1, 7, "A", "1")->SetKATS(QStringLiteral("21,32"));
        map.stand(1, 7, "A", "2")->SetKATS(QStringLiteral("21,32"));
        map.group(1, 7, "A", "1", "1");
        map.group(1, 7, "A", "1", "2");
        map.group(1, 7, "A", "2", "1");
        // Compartment 8: a shares "21", b differs by stand, c is one stand
        // with an empty code between two commas, d has no stands.
        for (const char *por : {"1", "2"}) {
            map.stand(1, 8, "a", por)->SetKATS(QStringLiteral("21"));
            map.group(1, 8, "a", por, "1");
        }
        // Sub-compartment b differs in both lists: category 21 against 32, and a status on stand 2
        // alone. Both tables must therefore go down to its stands.
        map.stand(1, 8, "b", "1")->SetKATS(QStringLiteral("21"));
        map.stand(1, 8, "b", "2")->SetKATS(QStringLiteral("32"));
        map.stand(1, 8, "b", "2")->SetZVL_STATUT(QStringLiteral("55,61"));
        map.group(1, 8, "b", "1", "1");
        map.group(1, 8, "b", "2", "1");
        map.stand(1, 8, "c", "1")->SetKATS(QStringLiteral("21,,32"));
        map.group(1, 8, "c", "1", "1");
        // Sub-compartment d is built level by level, because map.stand and map.group would put a
        // stand into it. The numbers 1 and 8 lead to the compartment that already holds a, b and
        // c, and the position is cleared afterwards.
        map.model().CreateLHCCislo(1);
        map.model().CreateLSCislo(1);
        map.model().CreateOddeleniCislo(8);
        map.model().CreateDilecName(QStringLiteral("d"));
        map.model().SetActualLHC(nullptr);
        // Compartment 9: nothing to write.
        map.group(1, 9, "A", "1", "1");
    }

    // The rows of the table's file as pxlib reads them: "ODDELENI|DILEC|POROST|ID|code".
    static QStringList rowsOf(const bde::Table &table)
    {
        // Reads the file on disk and not the open table, so callers close the table first.
        const QString db = table.filePath();
        QString px = db;
        // Swaps the three characters of the extension for ".PX", the primary index lying beside
        // the table. If there is no such file, the reader below gets an empty path.
        px.replace(px.size() - 3, 3, QStringLiteral(".PX"));
        const auto read = bde::paradox::testing::readWithPxlib(db, QFile::exists(px) ? px : QString());
        QStringList rows;
        for (const auto &row : read.rows) {
            QStringList values;
            // The first five columns are enough for the comparison. An empty field gives an empty
            // text, so a compartment-level row looks like "7|||1|21".
            for (int i = 0; i < 5 && i < row.size(); ++i)
                values << row[i].toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    static gen98::testing::StoreFolder *store;
    MapFixture map;
    KyrFillOutput out;
    QStringList memo;
};

gen98::testing::StoreFolder *MapCodeTables::store = nullptr;

} // namespace

TEST_F(MapCodeTables, CodeListsSplitAtEveryComma)
{
    // A comma closes a code, so "21," holds one code and not two, while ",5" starts with an empty
    // one. An empty list has no code at all, and blanks belong to the code.
    const struct {
        const char *list;
        QStringList codes;
    } cases[] = {
        {"21,32", {"21", "32"}}, {"21,,32", {"21", "", "32"}}, {"21,", {"21"}}, {"", {}},
        {",5", {"", "5"}},       {" 21 ", {" 21 "}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KodySeznamu(QString::fromLatin1(c.list)), c.codes) << c.list;
}

TEST_F(MapCodeTables, UniformValuesOfCompartmentsAndSubCompartments)
{
    // The model is searched by moving its current position from the top level down, so the order
    // of the three calls matters. The result is fetched before the position is cleared again.
    const auto compartment = [&](int number) {
        map.model().SetLHC_Cislo(1);
        map.model().SetLS_Cislo(1);
        map.model().SetOddeleni_Cislo(number);
        Tgis_Oddeleni *found = map.model().ActualOddeleni();
        map.model().SetActualLHC(nullptr);
        return found;
    };
    const auto katsOf = [&](int number) {
        // The pointer is used unchecked, so the number must be one that SetUp created.
        return UniformValueInOddeleni(QStringLiteral("KATS"), *compartment(number), out);
    };
    EXPECT_TRUE(katsOf(7).uniform);
    EXPECT_EQ(katsOf(7).value, QStringLiteral("21,32"));
    // Drops earlier lines, so that the exact comparison below covers the call for compartment 8
    // alone.
    memo.clear();
    EXPECT_FALSE(katsOf(8).uniform);
    // A sub-compartment without stands is reported but is not what makes the compartment differ;
    // a, b and c already do that.
    EXPECT_EQ(memo, QStringList{QStringLiteral("DILEC 8d  neobsahuje žádné porosty.")});
    // Stands without any category count as uniform with an empty value, so compartment 9 leads to
    // no row in the tables.
    EXPECT_TRUE(katsOf(9).uniform);
    EXPECT_EQ(katsOf(9).value, QString());

    const auto sub = [&](const char *name) {
        map.model().SetLHC_Cislo(1);
        map.model().SetLS_Cislo(1);
        map.model().SetOddeleni_Cislo(8);
        map.model().SetDilec_Name(QString::fromLatin1(name));
        Tgis_Dilec *found = map.model().ActualDilec();
        map.model().SetActualLHC(nullptr);
        return UniformValueInDilec(QStringLiteral("KATS"), *found);
    };
    EXPECT_TRUE(sub("a").uniform);
    EXPECT_FALSE(sub("b").uniform);
    // The value is filled in even when the stands differ, so callers have to look at uniform
    // before using it.
    EXPECT_EQ(sub("b").value, QStringLiteral("21")) << "the first value found";
    // No stands means no difference: d is uniform and empty, like compartment 9.
    EXPECT_TRUE(sub("d").uniform);
    EXPECT_EQ(sub("d").value, QString());
}

TEST_F(MapCodeTables, CategoriesWrittenAtTheLevelWhereTheyAreShared)
{
    std::unique_ptr<TOvr98> ovr = store->open();
    bde::Table &table = ovr->TB_PorKtg;
    ASSERT_TRUE(FillPorKtgFromForestModel(table, true, out, &map.model()));
    table.close();
    // Empty DILEC and POROST mark the level a list is shared at, and ID counts the codes of one
    // list from 1. Compartment 7 shares "21,32" and gets two rows; 8 does not, so its
    // sub-compartments are judged one by one. Compartment 9 and sub-compartment d leave no row.
    EXPECT_EQ(rowsOf(table), (QStringList{
                                 "7|||1|21", "7|||2|32",              // compartment
                                 "8|a||1|21",                         // sub-compartment
                                 "8|b|1|1|21", "8|b|2|1|32",          // stands
                                 "8|c||1|21", "8|c||2|", "8|c||3|32", // empty code kept
                             }));
    // A second run replaces the rows instead of adding to them.
    table.open();
    ASSERT_TRUE(FillPorKtgFromForestModel(table, true, out, &map.model()));
    table.close();
    // 2 rows for compartment 7 and 1 + 2 + 3 for a, b and c make 8; rows added to the old ones
    // would make 16.
    EXPECT_EQ(rowsOf(table).size(), 8);
}

TEST_F(MapCodeTables, StatusCodesAreNumbers)
{
    std::unique_ptr<TOvr98> ovr = store->open();
    bde::Table &table = ovr->Tb_PorZvl;
    ASSERT_TRUE(FillPorZvlFromForestModel(table, true, out, &map.model()));
    table.close();
    // Stand b/1 has no status and b/2 has two, so b is written per stand and b/1 yields nothing.
    // The IDs 1 and 2 follow the order of the codes in "55,61".
    EXPECT_EQ(rowsOf(table), (QStringList{"8|b|2|1|55", "8|b|2|2|61"}));

    // A code that is no number cannot be written: the fill says so and
    // answers false.
    map.stand(1, 8, "b", "1")->SetZVL_STATUT(QStringLiteral("5a"));
    table.open();
    memo.clear();
    EXPECT_FALSE(FillPorZvlFromForestModel(table, true, out, &map.model()));
    // Guards the call of last() below, which needs a list that is not empty.
    ASSERT_FALSE(memo.isEmpty());
    EXPECT_TRUE(memo.last().startsWith(QStringLiteral("V tabulce "))) << memo.last().toStdString();
}

TEST_F(MapCodeTables, ATableThatCannotBeEmptiedGetsNoRow)
{
    std::unique_ptr<TOvr98> ovr = store->open();
    bde::Table &table = ovr->TB_PorKtg;
    ASSERT_TRUE(FillPorKtgFromForestModel(table, true, out, &map.model()));
    table.close();
    const QStringList before = rowsOf(table);
    table.open();
    // Makes sure that there is something to lose, since two empty lists would also compare equal
    // at the end.
    ASSERT_EQ(before.size(), 8);

    // Another program holds the table: the exclusive opening fails.
    table.events.beforeOpen = [](bde::Table &t) {
        if (t.exclusive())
            throw std::runtime_error("locked");
    };
    // Compartment 7 is no longer uniform after this, so a fill that went on regardless would write
    // other rows than before.
    map.stand(1, 7, "A", "1")->SetKATS(QStringLiteral("99"));
    memo.clear();
    EXPECT_FALSE(FillPorKtgFromForestModel(table, true, out, &map.model()));
    // The comparison is with the whole list: this one line is all the fill reports.
    EXPECT_EQ(memo, QStringList{QStringLiteral("V tabulce ") + table.tableName() +
                                QStringLiteral(" jsou problémy. ")});
    table.events.beforeOpen = nullptr;
    table.close();
    EXPECT_EQ(rowsOf(table), before) << "neither emptied nor added to";
}

TEST_F(MapCodeTables, TheSameRowsGoIntoAnSqlitePlanDatabaseInOneTransaction)
{
    // Stores made by earlier versions declare the two tables with other code
    // columns than the readers use: the fill adds KTG and ZVL_KOD.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Along with the given file this creates the plan-level database PHS/PHS.s3db, which is opened
    // on the next line.
    TFOVR98VCL::createStore(dir.path() + QStringLiteral("/data/plan.s3db"), 1);
    sql::SqliteConnection plan(dir.path() + QStringLiteral("/PHS/PHS.s3db"), sql::SqliteConnection::Mode::ReadWrite);
    // Gives rows in the same form as rowsOf, in the order they were inserted. Table and column
    // names cannot be bound as SQL parameters, so they are put into the text; they come from
    // literals in this test.
    const auto rowsOfLite = [&](const char *table, const char *code) {
        QStringList rows;
        for (const sql::Row &row : plan.select(QStringLiteral("SELECT ODDELENI, DILEC, POROST, ID, %1 FROM %2 ORDER BY rowid")
                                                   .arg(QLatin1String(code), QLatin1String(table)))
                                       .rows) {
            QStringList values;
            for (const QVariant &v : row)
                values << v.toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    };
    // The same eight rows, in the same order, as the Paradox table gets from this map.
    const QStringList categories{"7|||1|21", "7|||2|32", "8|a||1|21", "8|b|1|1|21", "8|b|2|1|32",
                                 "8|c||1|21", "8|c||2|",  "8|c||3|32"};
    plan.execute(QStringLiteral("DROP TABLE PorKtg"));
    plan.execute(QStringLiteral("DROP TABLE PorZvl"));
    plan.execute(QStringLiteral("CREATE TABLE PorKtg (ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, KATEGORIE TEXT)"));
    plan.execute(QStringLiteral("CREATE TABLE PorZvl (ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, ZVL_STATUT TEXT)"));
    // Compartment 99 is not in the map, so this row can disappear just by the table being emptied.
    plan.execute(QStringLiteral("INSERT INTO PorKtg (ODDELENI, ID) VALUES (99, 1)"));
    // The first run meets tables without KTG and ZVL_KOD, the second meets them with the columns
    // already added. Both must succeed and leave the same rows.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(FillPorKtgIntoLite(plan, out, &map.model()));
        ASSERT_TRUE(FillPorZvlIntoLite(plan, out, &map.model()));
        EXPECT_EQ(rowsOfLite("PorKtg", "KTG"), categories) << "the former rows are gone";
        EXPECT_EQ(rowsOfLite("PorZvl", "ZVL_KOD"), (QStringList{"8|b|2|1|55", "8|b|2|2|61"}));
    }

    // A row the database refuses: the table keeps every row it had.
    plan.execute(QStringLiteral("CREATE TRIGGER odmitni BEFORE INSERT ON PorKtg WHEN NEW.KTG = '32' "
                                "BEGIN SELECT RAISE(ABORT, 'odmítnuto'); END"));
    memo.clear();
    EXPECT_FALSE(FillPorKtgIntoLite(plan, out, &map.model()));
    ASSERT_FALSE(memo.isEmpty());
    EXPECT_TRUE(memo.last().startsWith(QStringLiteral("V tabulce PorKtg jsou problémy. "))) << memo.last().toStdString();
    // A transaction left open would swallow the next fill's work on this connection.
    EXPECT_FALSE(plan.inTransaction());
    EXPECT_EQ(rowsOfLite("PorKtg", "KTG"), categories);
}

TEST_F(MapCodeTables, ANoteBeyondTheLimitIsStoredWholeAsItsReportSays)
{
    Tgis_PorostniSkupina *mapGroup = map.group(1, 5, "A", "1", "1");
    map.overlay(mapGroup, "LT=5S1", 5000);
    PlanFixture plan(5);
    TPorostniSkupina *group = plan.group("A", "1", "1");
    // As in the fill's own test, 1020 characters and a phrase of 15 make 1035, so the limit of
    // 1023 is passed by the phrase.
    group->FPSK_TEXT = QString(1020, QLatin1Char('x'));
    KyrFillSettings settings;
    settings.options.nastav(DalsiLTdoPSK_TEXT, true);
    settings.forestModel = &map.model();
    TOznaceniPorSkupinyHlaskaChybyMN errors;
    FillCompartmentFromKyr(plan.compartment(), errors, out, settings);
    const QStringList rows = ErrorRows(errors);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("Uloženo celé"))) << rows[0].toStdString();

    {
        // The block ends the life of this store object before the next one is opened, so the text
        // compared below has been through the files and is not an object still in memory.
        std::unique_ptr<TOvr98> ovr = store->open();
        ASSERT_TRUE(UlozOddeleni_DB98(plan.compartment(), *ovr, BezBarvy1));
    }
    std::unique_ptr<TOvr98> ovr = store->open();
    std::unique_ptr<TOddeleni> read = NactiOddeleniDleCisla_DB98(QStringLiteral("5"), *ovr, BezBarvy1);
    ASSERT_TRUE(read);
    // The names lead back to the one group the plan had. DilecJmenem and PorostJmenem are followed
    // without a check, so a lost level would end the test run here and not in an expectation.
    auto *stored =
        read->DilecJmenem(QStringLiteral("A"))->PorostJmenem(QStringLiteral("1"))->PorostniSkupina();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->FPSK_TEXT, group->FPSK_TEXT);
    // Checked besides the equality above, so that a note cut in the plan before saving could not
    // pass by matching its stored copy.
    EXPECT_EQ(stored->FPSK_TEXT.size(), 1035);
}
