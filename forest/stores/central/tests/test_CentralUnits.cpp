// The unit list of the central plan database: order and finding a unit,
// deleting and renumbering as one transaction with the parcel rows, the
// pair dialog's check, the apostrophe search, the alias and the login.

#include "forest/stores/central/CentralUnits.h"
#include "forest/stores/central/tests/CentralFixture.h"

#include "forest/model/testing/ForestTestSupport.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Table.h"
#include "platform/port/sql/testing/PgTestServer.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace pluvo;
using namespace pluvo::central;
using namespace pluvo::central::testing;

// Exercises the unit list form on three small units, 100/0, 100/2 and 200/0, the last with two
// stands. Tests put the list on a unit, run one button's work with scripted answers, and then
// compare row counts, the current row and the recorded messages. Work that changes units has to
// end with no open transaction, whereas opening the tables holds one until they are closed. The
// alias and login are tested apart from the fixture, against the shared test server and an INI
// file in a temporary folder.
class CentralUnitsTest : public CentralDbTest {
protected:
    void SetUp() override
    {
        // The units are added only if the base could open its database; a fatal failure in the
        // base does not by itself stop this function.
        CentralDbTest::SetUp();
        if (HasFatalFailure())
            return;
        addSmallUnit(db(), 100, 0, 1, 0, QStringLiteral("A"), QStringLiteral("1"));
        addSmallUnit(db(), 100, 2, 1, 0, QStringLiteral("A"), QStringLiteral("1"));
        addSmallUnit(db(), 200, 0, 1, 0, QStringLiteral("A"), QStringLiteral("1"));
        // A second stand for a unit already added: it brings six rows but no second LHC row, so
        // unit 200/0 has 13 rows and the others 7 each.
        addSmallUnit(db(), 200, 0, 2, 0, QStringLiteral("B"), QStringLiteral("1"));
    }
};

TEST_P(CentralUnitsTest, ListIsOrderedAndFindsUnits)
{
    TFU_DTB_LES form(db());
    form.OtevriLHC();
    ASSERT_EQ(form.QuLHC().size(), 3);
    EXPECT_EQ(form.QuLHC()[1].kodId, 2);
    struct Case {
        qint64 kod, kodId;
        int row;
    } cases[] = {{100, 0, 0}, {100, 2, 1}, {100, 1, 1}, {200, 0, 2}, {150, 0, 2}, {999, 9, 2}, {1, 0, 0}};
    // A pair that is not in the list leads to the next greater one: 100/1 goes to 100/2 in row 1,
    // and 150/0 to 200/0 in row 2. Beyond the end, as with 999/9, the last row is taken, so the
    // list is never left without a row.
    for (const Case &c : cases) {
        form.nastavQuLHC(c.kod, c.kodId);
        EXPECT_EQ(form.radek(), c.row) << c.kod << "/" << c.kodId;
    }
    form.setRadek(1);
    // Opening reads the list again, so the place has to be found by the unit and not merely start
    // over at row 0.
    form.OtevriLHC();
    EXPECT_EQ(form.radek(), 1) << "reopening stays on the unit";
}

TEST_P(CentralUnitsTest, DeletingUnitTakesParcelRowsAndKeepsOthers)
{
    TFU_DTB_LES form(db());
    form.nastavQuLHC(200, 0);
    // The answer "No" is tried first and must leave the rows untouched; the same form then deletes
    // after a "Yes".
    host.answers = {port::MsgButton::No};
    EXPECT_FALSE(form.Button5Click());
    EXPECT_GT(central->rowsOfUnit(200, 0), 0);
    host.answers = {port::MsgButton::Yes};
    EXPECT_TRUE(form.Button5Click());
    EXPECT_EQ(central->rowsOfUnit(200, 0), 0) << "PARC_PL_JP and the LHC row too";
    // Units 100/0 and 100/2 were built alike, so equal counts show that neither lost rows. The
    // next line rules out that both are empty.
    EXPECT_EQ(central->rowsOfUnit(100, 0), central->rowsOfUnit(100, 2));
    EXPECT_GT(central->rowsOfUnit(100, 0), 0);
    EXPECT_EQ(form.QuLHC().size(), 2);
    // The deleted unit was in row 2, the last. With two units left, the current row has to move
    // back to 1.
    EXPECT_EQ(form.radek(), 1) << "back on the last unit";
    EXPECT_FALSE(db().inTransaction());

    form.nastavQuLHC(100, 0);
    // Empties the unit without removing it: the LHC row remains, so the unit stays in the list.
    form.VyprazdniTabulkyProLHC();
    EXPECT_EQ(central->rowsOfUnit(100, 0), 1) << "only the LHC row stays";
}

TEST_P(CentralUnitsTest, RenumberingRefusesExistingPairAndMovesEveryTable)
{
    // Counted under the old pair, since after the renumbering these rows can be found only under
    // the new one.
    const qint64 before = central->rowsOfUnit(100, 2);
    TFU_DTB_LES form(db());
    form.nastavQuLHC(100, 2);
    // One answer for each round of the dialog: "x1" is no number, " 200 " without its blanks is a
    // unit that exists, and "300" with " 5" is free and is accepted as 300/5.
    dialogs.pairs = {std::pair(QStringLiteral("x1"), QStringLiteral("0")),
                     std::pair(QStringLiteral(" 200 "), QStringLiteral("0")),
                     std::pair(QStringLiteral("300"), QStringLiteral(" 5"))};
    EXPECT_TRUE(form.Button3Click());
    // The whole list is compared, so the accepted third entry must not bring a message of its own.
    EXPECT_EQ(host.messages(),
              QStringList({QStringLiteral("Zadání není v pořádku."),
                           QStringLiteral("Nelze přejmenovat. LHC_KOD \"200\", LHC_KOD_ID \"0\" již existuje. Zadej znovu.")}));
    // The third dialog offers the refused entries with the blanks already removed.
    EXPECT_EQ(dialogs.shown.last(), QStringLiteral("Zadej LHC 200 0")) << "the dialog comes back with the entries";
    EXPECT_EQ(central->rowsOfUnit(100, 2), 0);
    EXPECT_EQ(central->rowsOfUnit(300, 5), before);
    // The parcel rows are checked by themselves, because a table forgotten in the renumbering
    // would leave rows under a unit that is gone.
    EXPECT_EQ(central->count(QStringLiteral("PARC_PL_JP"), 300, 5), 1);
    ASSERT_TRUE(form.aktualni());
    // The list follows the unit to its new number instead of staying on the old position.
    EXPECT_EQ(form.aktualni()->kod, 300);

    dialogs.pairs = {std::nullopt};
    EXPECT_FALSE(form.Button3Click()) << "Storno";
}

TEST_P(CentralUnitsTest, ApostropheSearchIsOneBoundPattern)
{
    const QString cols = QStringLiteral("LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, PSK_TEXT");
    // In SQL a doubled apostrophe inside a literal is one apostrophe, so the stored text is
    // O'Neil.
    db().execute(QStringLiteral("INSERT INTO POROST_SKUP (%1) VALUES (100000, 0, 3, 0, 'A', '1', '2', 'O''Neil')").arg(cols));
    // Same designation as the row above with another LHC_KOD_ID. The result does not carry that
    // column, so the two rows must give one line and not two.
    db().execute(QStringLiteral("INSERT INTO POROST_SKUP (%1) VALUES (100000, 1, 3, 0, 'A', '1', '2', 'O''Neil')").arg(cols));
    // Has an apostrophe but must not be found: 1000099 is still within the searched unit numbers,
    // 1000100 is not.
    db().execute(QStringLiteral("INSERT INTO POROST_SKUP (%1) VALUES (1000100, 0, 3, 0, 'A', '1', '2', 'O''Neil')").arg(cols));
    // The stored text is x followed by one apostrophe, so the pattern must also match at the very
    // end of a text.
    db().execute(QStringLiteral("INSERT INTO POROST_SKUP (%1) VALUES (1000099, 0, 4, 0, 'B', '2', '3', 'x''')").arg(cols));
    // The counterpart: a unit number within the range, but a text without an apostrophe.
    db().execute(QStringLiteral("INSERT INTO POROST_SKUP (%1) VALUES (100001, 0, 3, 0, 'A', '1', '2', 'bez')").arg(cols));
    TFU_DTB_LES form(db());
    // Each line is a piece of a condition to be pasted behind another. ODD is written as a number,
    // the other designations in quotes, and the lines come in order of the unit number.
    EXPECT_EQ(form.Button4Click(),
              QStringList({QStringLiteral("or( LHC_KOD=100000 and ODD=3 and DIL='A' and POR='1' and PSK='2' )"),
                           QStringLiteral("or( LHC_KOD=1000099 and ODD=4 and DIL='B' and POR='2' and PSK='3' )")}));
}

TEST_P(CentralUnitsTest, CopyOfUnitAsksAgainForExistingPair)
{
    TFU_DTB_LES form(db());
    form.nastavQuLHC(200, 0);
    // Unit 100/0 exists, so the first answer is refused with a message and the dialog comes again;
    // 201/0 is free.
    dialogs.pairs = {std::pair(QStringLiteral("100"), QStringLiteral("0")),
                     std::pair(QStringLiteral("201"), QStringLiteral("0"))};
    QStringList log;
    // The form's own database is also the target here, so the copy must get another pair than its
    // source.
    const WholeUnitCopy copy = form.ButCopyLHCClick(db(), &log);
    EXPECT_TRUE(copy.done);
    EXPECT_EQ(host.messages(),
              QStringList({QStringLiteral("Nelze zkopírovat. LHC_KOD \"100\", LHC_KOD_ID \"0\" již existuje. Zadej znovu.")}));
    // Equal counts show a complete copy and at the same time that the source kept its rows.
    EXPECT_EQ(central->rowsOfUnit(201, 0), central->rowsOfUnit(200, 0));
    EXPECT_EQ(form.aktualni()->kod, 201);
}

TEST_P(CentralUnitsTest, SpeciesTableHasRowPerSpeciesAndStoreyWithout)
{
    // A second storey of unit 200 without species, and a species row of a
    // storey that does not exist.
    db().execute(QStringLiteral("INSERT INTO ETAZ (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ) "
                                "VALUES (200, 0, 1, 0, 'A', '1', '1', ' 2 ')"));
    // Storey 0 has no row in ETAZ. The table is built from storeys with their species, so this row
    // is left out and three rows result, not four.
    db().execute(QStringLiteral("INSERT INTO DREVINA (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK, ETAZ, DR_ZKR) "
                                "VALUES (200, 0, 1, 0, 'A', '1', '1', '0', 'BK')"));
    QTemporaryDir dir;
    TFU_DTB_LES form(db());
    form.nastavQuLHC(200, 0);
    const QString path = dir.filePath(QStringLiteral("TBKoIDC1.DB"));
    // Returns the number of rows written: storey 1 of A with its species, storey 2 of A with an
    // empty species, and storey 1 of B.
    EXPECT_EQ(form.TabulkaDrevinychRad1(path), 3);
    bde::Table t;
    // The file is read back through the table class, which shows what a reader of the finished
    // file gets, key order included.
    t.setTableName(path);
    t.open();
    QStringList rows;
    for (t.first(); !t.eof(); t.next())
        rows << QStringList{t.value(QStringLiteral("ODD")).toString(), t.value(QStringLiteral("DIL")).toString(),
                            t.value(QStringLiteral("PSK")).toString(), t.value(QStringLiteral("ETAZ")).toString(),
                            t.value(QStringLiteral("DR_ZKR")).toString(), t.value(QStringLiteral("ID")).toString()}
                    .join(u'|');
    // Closed before the same file is written again below.
    t.close();
    // The rows come in the order of the stored designations (" 2 " before
    // "1"); the table keeps them by its key, blanks removed.
    EXPECT_EQ(rows, QStringList({QStringLiteral("1|A|1|1|SM|2"), QStringLiteral("1|A|1|2||1"),
                                 QStringLiteral("2|B|1|1|SM|3")}));
    // Were the rows added to the old file, a second run would leave six.
    EXPECT_EQ(form.TabulkaDrevinychRad1(path), 3) << "the file is made anew";
}

TEST_P(CentralUnitsTest, LinkModesDecideWhatEachGridShows)
{
    // Unit 200/0 has two stands (1A1 and 2B1), each with one group, storey,
    // species, other land and parcel; the other two units one stand each.
    TFU_DTB_LES form(db());
    // Puts the list on the unit before the tables are opened, since the linked grids take their
    // rows from the current unit.
    form.nastavQuLHC(200, 0);
    EXPECT_TRUE(form.radkyTabulky(QStringLiteral("POROST")).rows.isEmpty()) << "closed tables show nothing";
    ASSERT_TRUE(form.OtevriTabulky());
    // Open tables mean an open transaction, which lasts until ZavriTabulky.
    EXPECT_TRUE(db().inTransaction());
    // Expected rows per grid. Without links the whole database shows: one stand each from 100/0
    // and 100/2 and two from 200/0 make 4. With links to the unit the stands are 2. Parcels are 1
    // in the three linked modes although the unit has two, as they follow the current other land.
    // MAJETEK is empty even without links.
    struct Case {
        void (TFU_DTB_LES::*mode)();
        RezimVazeb rezim;
        const char *info;
        int porost, skupiny, drevina, parcely, majetek;
    } cases[] = {
        {&TFU_DTB_LES::NastavVazbyVTabulkachProLHC, RezimVazeb::ProLHC, "Vazby pro LHC nastaveny", 2, 2, 2, 1, 0},
        {&TFU_DTB_LES::NastavVazbyVTabulkachProDreviny, RezimVazeb::ProDreviny, "Vazby pro Dreviny nastaveny", 2, 2, 1,
         1, 0},
        {&TFU_DTB_LES::ZrusVazbyVTabulkach, RezimVazeb::Zadne, "Vazby zruseny", 4, 4, 4, 4, 0},
        {&TFU_DTB_LES::NastavVazbyVTabulkach, RezimVazeb::Hierarchie, "Vazby nastaveny", 2, 1, 1, 1, 0},
    };
    for (const Case &c : cases) {
        (form.*c.mode)();
        SCOPED_TRACE(c.info);
        EXPECT_EQ(form.rezimVazeb(), c.rezim);
        EXPECT_EQ(form.info(), QString::fromUtf8(c.info));
        ASSERT_TRUE(form.aktualni());
        // Changing the mode must not move the list, or the next counts would belong to another
        // unit.
        EXPECT_EQ(form.aktualni()->kod, 200) << "the list stays on the unit";
        EXPECT_EQ(form.radkyTabulky(QStringLiteral("POROST")).rows.size(), c.porost);
        EXPECT_EQ(form.radkyTabulky(QStringLiteral("POROST_SKUP")).rows.size(), c.skupiny);
        EXPECT_EQ(form.radkyTabulky(QStringLiteral("DREVINA")).rows.size(), c.drevina);
        EXPECT_EQ(form.radkyTabulky(QStringLiteral("PARC_PL_JP")).rows.size(), c.parcely);
        EXPECT_EQ(form.radkyTabulky(QStringLiteral("MAJETEK")).rows.size(), c.majetek);
    }
    // Below the second stand: its own group only.
    form.setRadekTabulky(QStringLiteral("POROST"), 1);
    const sql::ResultSet groups = form.radkyTabulky(QStringLiteral("POROST_SKUP"));
    ASSERT_EQ(groups.rows.size(), 1);
    EXPECT_EQ(groups.rows[0].value(groups.columnIndex(QStringLiteral("DIL"))).toString(), QStringLiteral("B"));
    // Only two stands exist, so row 5 has no master row. The grids below must then be empty, and
    // not fall back to all rows or to the last stand.
    form.setRadekTabulky(QStringLiteral("POROST"), 5);
    EXPECT_TRUE(form.radkyTabulky(QStringLiteral("DREVINA")).rows.isEmpty()) << "a master past its end has no row";

    form.ZavriTabulky();
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(form.info(), QStringLiteral("Tabulky zavřeny"));
}

TEST_P(CentralUnitsTest, TablesNeedTheLogin)
{
    TFU_DTB_LES form(db());
    // Replaces the login by one that fails. Both operations ask for it before they touch the
    // tables.
    form.prihlaseni = [] { return false; };
    struct Case {
        bool (TFU_DTB_LES::*operation)();
        const char *message;
    } cases[] = {{&TFU_DTB_LES::OtevriTabulky, "V datbázi LHC nebudou tabulky otevřeny."},
                 {&TFU_DTB_LES::VyprazdniTabulky, "Tabulky nebudou vyprázdněny."}};
    for (const Case &c : cases) {
        // Forgets the messages of the previous case, so that the exact comparison below sees this
        // operation's message only.
        host.clear();
        EXPECT_FALSE((form.*c.operation)());
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(form.tabulkyOtevreny());
    }
    // 13 is the LHC row plus six rows for each of the two stands: stand, group, storey, species,
    // other land and parcel.
    EXPECT_EQ(central->rowsOfUnit(200, 0), 13) << "nothing emptied";
}

TEST_P(CentralUnitsTest, EmptyingTheDatabaseKeepsTheUnitsListed)
{
    TFU_DTB_LES form(db());
    form.nastavQuLHC(100, 2);
    ASSERT_TRUE(form.VyprazdniTabulky());
    // All three units are checked, not only the current one: this operation empties the whole
    // database.
    for (const auto &[kod, kodId] : {std::pair(100, 0), std::pair(100, 2), std::pair(200, 0)})
        EXPECT_EQ(central->rowsOfUnit(kod, kodId), 1) << kod << "/" << kodId << ": the LHC row alone";
    EXPECT_EQ(form.QuLHC().size(), 3);
    // The tables are open afterwards although the test did not open them, and the text compared
    // below ends with a blank.
    EXPECT_TRUE(form.tabulkyOtevreny());
    EXPECT_EQ(form.info(), QStringLiteral("Tabulky otevřeny "));
}

TEST_P(CentralUnitsTest, Button7ChangesNothing)
{
    TFU_DTB_LES form(db());
    form.nastavQuLHC(200, 0);
    const qint64 rows = central->rowsOfUnit(200, 0);
    // The rows, the place in the list, its length and the transaction are checked in turn, so that
    // a side effect of any of these kinds would show.
    form.Button7Click();
    EXPECT_EQ(central->rowsOfUnit(200, 0), rows);
    EXPECT_EQ(form.radek(), 2);
    EXPECT_EQ(form.QuLHC().size(), 3);
    EXPECT_FALSE(db().inTransaction());
}

// Both engines run the same expectations; a difference in sorting or in comparing blanks between
// them would show up here.
INSTANTIATE_TEST_SUITE_P(Engines, CentralUnitsTest, ::testing::Values(Engine::Postgres, Engine::Sqlite),
                         engineTestName);

// ---- the alias and the login on the server

TEST(CentralLogin, AliasLeadsToServerAndPasswordIsNotKept)
{
    // The server is shared between tests, so its address is taken from it and written to the INI
    // rather than fixed in the test.
    auto &server = sql::testing::PgTestServer::shared();
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("vorem.INI"));
    {
        // The alias section gets a host and a database but no user. The login then tries the
        // alias's name as the user, which is what makes the first try fail.
        IniFile f(ini);
        f.WriteString(QStringLiteral("LHP"), QStringLiteral("Host"), server.address().host);
        f.WriteString(QStringLiteral("LHP"), QStringLiteral("Database"), server.address().database);
        ASSERT_TRUE(f.save());
    }
    port::ScriptedHost host;
    CentralConnection c(ini);
    // The user LHP does not exist on the test server: the first try fails,
    // the login form is shown, and the server's user logs in.
    host.logins = {port::LoginData{server.address().user, QStringLiteral("tajne-heslo"), QStringLiteral("LHP")}};
    // Called without an alias name, this uses LHP, the section written above.
    ASSERT_TRUE(prihlasCentralniDatabazi(c));
    EXPECT_EQ(host.loginsShown.size(), 1u);
    // The form comes up with the user name of the failed try already filled in.
    EXPECT_EQ(host.loginsShown[0].userName, QStringLiteral("LHP"));
    EXPECT_TRUE(host.messages().contains(QStringLiteral("Databázi nelze připojit. Zkuste to znovu.")));
    // A real query proves the connection; a true result alone would not.
    EXPECT_EQ(c.db().select(QStringLiteral("SELECT 1")).rows[0][0].toInt(), 1);
    // The INI is read as raw bytes, so the password would be found in whatever section or key it
    // had been put.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("tajne")) << "the password is never written";
    // Nor may the password appear in a message or question the host was given, for example in the
    // text about the failed try.
    for (const auto &call : host.calls)
        EXPECT_FALSE(call.text.contains(QStringLiteral("tajne"))) << call.text.toStdString();
    EXPECT_TRUE(prihlasCentralniDatabazi(c)) << "connected: no dialog";
    // The count is still one: the second call found the connection in place and asked nothing.
    EXPECT_EQ(host.loginsShown.size(), 1u);

    // An INI without the alias is an error of its own and is thrown, instead of leading to a login
    // form that could not succeed.
    EXPECT_THROW(adresaAliasu(dir.filePath(QStringLiteral("chybi.INI")), QStringLiteral("LHP_NOVA")), CentralDbError);

    // With the user in the alias's section the login goes through at once.
    {
        IniFile f(ini);
        f.WriteString(QStringLiteral("LHP_NOVA"), QStringLiteral("Host"), server.address().host);
        f.WriteString(QStringLiteral("LHP_NOVA"), QStringLiteral("Database"), server.address().database);
        f.WriteString(QStringLiteral("LHP_NOVA"), QStringLiteral("User"), server.address().user);
        ASSERT_TRUE(f.save());
    }
    // A new connection object, since the first one is already connected and would return before
    // reading the other alias.
    CentralConnection nova(ini);
    ASSERT_TRUE(prihlasCentralniDatabazi(nova, QStringLiteral("LHP_NOVA")));
    EXPECT_EQ(host.loginsShown.size(), 1u) << "no second form";
}

} // namespace
