// Reading units from the central plan database: a unit generated into a
// generation-98 store and loaded into the central tables reads back equal;
// the header's computed value; rows the reader cannot take are Czech
// messages naming table and key, never a crash.

#include "forest/stores/central/CentralRead.h"
#include "forest/stores/central/tests/CentralFixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

namespace {

using namespace pluvo;
using namespace pluvo::central;
using namespace pluvo::central::testing;

class CentralReadTest : public CentralDbTest {};

TEST_P(CentralReadTest, Gen98UnitReadsEqualFromCentralTables)
{
    // Three compartments are saved to a generation-98 store, read back, written to the central
    // tables and read again. The comparison is between the two reads, so the loss of a mapped
    // value on the way through the central tables shows up as a difference in the dumps.
    gen98::testing::StoreFolder folder;
    folder.create();
    {
        // The inner block lets go of the store after writing; the compartments compared later come
        // from a newly opened one.
        auto m = folder.open();
        for (int i = 1; i <= 3; ++i)
            ASSERT_TRUE(UlozOddeleni_DB98(*gen98::testing::makeCompartment(i, 3, 2), *m, BezBarvy1));
    }
    auto m = folder.open();
    const auto fromStore = gen98::testing::readAll(*m);
    ASSERT_EQ(fromStore.size(), 3u);
    db().begin();
    // The numbering starts at 10 so that ODD_ID differs from ODD: compartments 1, 2 and 3 are
    // stored as 10, 11 and 12, and a mix-up of the two numbers would be seen in the list below.
    qint64 oddId = 10;
    for (const auto &odd : fromStore)
        zapisOddeleni(db(), *odd, 7001, 0, oddId++);
    db().commit();

    const QList<CompartmentRef> list = seznamOddeleni(db(), 7001, 0);
    ASSERT_EQ(list, (QList<CompartmentRef>{{1, 10}, {2, 11}, {3, 12}}));
    for (std::size_t i = 0; i < fromStore.size(); ++i) {
        auto read = NactiOddeleniZCentralniDatabaze(db(), 7001, 0, list[qsizetype(i)]);
        ASSERT_TRUE(read);
        // The ODD_ID comes back as the element's RId, which the dump does not show, so it is
        // checked separately.
        EXPECT_EQ(read->RId(), 10 + int(i));
        EXPECT_EQ(centralDump(*read).toStdString(), centralDump(*fromStore[i]).toStdString());
    }
    // The numbers arrive as texts here, and the blanks around 2 must not prevent the match with
    // the second compartment.
    auto byNumber = NactiOddeleniDleCislaZCentralniDatabaze(db(), QStringLiteral("7001"), QStringLiteral("0"),
                                                            QStringLiteral(" 2 "));
    ASSERT_TRUE(byNumber);
    EXPECT_EQ(centralDump(*byNumber), centralDump(*fromStore[1]));
    // An unknown compartment number gives an empty result, unlike the missing unit in the next
    // test, which throws.
    EXPECT_FALSE(NactiOddeleniDleCislaZCentralniDatabaze(db(), QStringLiteral("7001"), QStringLiteral("0"),
                                                         QStringLiteral("99")));
}

TEST_P(CentralReadTest, HeaderTakesVolumesAndRefusesMissingUnit)
{
    // ETAT_TV is not among the inserted columns. The reader derives it from the other two: 500 -
    // 300 = 200.
    db().execute(QStringLiteral("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ, LHP_OD, LHP_DO, ETAT_TO, ETAT_TC) "
                                "VALUES (101, 2, :N, '2011', '2020', 300, 500)"),
                 {{QStringLiteral("N"), QStringLiteral("Lesy O'Neil")}});
    TLHC lhc;
    NactiLHCZCentralniDatabaze(lhc, db(), QStringLiteral("101"), QStringLiteral("2"));
    EXPECT_EQ(gen98::propInt(lhc, "ETAT_TV"), 200);
    EXPECT_EQ(gen98::propInt(lhc, "ETAT_TO"), 300);
    EXPECT_EQ(gen98::propText(lhc, "LHC_NAZ"), QStringLiteral("Lesy O'Neil"));
    EXPECT_EQ(gen98::propInt(lhc, "LHC_KOD_ID"), 2);
    TLHC none;
    // Only 101/2 was inserted, so the same code with another LHC_KOD_ID must be refused; both
    // numbers take part in the search.
    EXPECT_THROW(NactiLHCZCentralniDatabaze(none, db(), QStringLiteral("101"), QStringLiteral("3")), CentralDbError);
}

TEST_P(CentralReadTest, QuotesInDesignationsAreStoredAndFound)
{
    // The designations are bound as parameters, so they reach the table exactly as written. There
    // is no LHC row for this unit, and reading a compartment does not need one.
    db().execute(QStringLiteral("INSERT INTO POROST (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, POR_TEXT) "
                                "VALUES (1, 0, 5, 0, :D, :P, :T)"),
                 {{QStringLiteral("D"), QStringLiteral("a'); DROP TABLE ETAZ;--")},
                  {QStringLiteral("P"), QStringLiteral("1")},
                  {QStringLiteral("T"), QStringLiteral("O'Neil")}});
    db().execute(QStringLiteral("INSERT INTO POROST_SKUP (LHC_KOD, LHC_KOD_ID, ODD, ODD_ID, DIL, POR, PSK) "
                                "VALUES (1, 0, 5, 0, :D, '1', :S)"),
                 {{QStringLiteral("D"), QStringLiteral("a'); DROP TABLE ETAZ;--")}, {QStringLiteral("S"), QStringLiteral("1'a")}});
    auto odd = NactiOddeleniZCentralniDatabaze(db(), 1, 0, {5, 0});
    const QString dump = centralDump(*odd);
    // The stand's line ends with DIL and POR, so the whole designation followed by "|1" proves
    // that it came back uncut.
    EXPECT_TRUE(dump.contains(QStringLiteral("a'); DROP TABLE ETAZ;--|1"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("|1'a"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("POR_TEXT=O'Neil"))) << dump.toStdString();
    // No storey was inserted, so 0 is the right count; the query could not answer at all if the
    // table had been dropped.
    EXPECT_EQ(db().select(QStringLiteral("SELECT count(*) FROM ETAZ")).rows[0][0].toInt(), 0) << "ETAZ still there";
}

INSTANTIATE_TEST_SUITE_P(Engines, CentralReadTest, ::testing::Values(Engine::Postgres, Engine::Sqlite),
                         engineTestName);

// ---- rows fed to the builder as the server would answer them

sql::ResultSet resultOf(const QStringList &columns, const QList<sql::Row> &rows)
{
    sql::ResultSet rs;
    rs.columns = columns;
    rs.rows = rows;
    return rs;
}

// The key columns come first and the value column last. The row literals below rely on this order,
// since their values carry no names.
const QStringList kStandColumns{"LHC_KOD", "LHC_KOD_ID", "ODD", "ODD_ID", "DIL", "POR", "OR_UR1_KOD"};
const QStringList kGroupColumns{"LHC_KOD", "LHC_KOD_ID", "ODD", "ODD_ID", "DIL", "POR", "PSK", "PSK_P"};

// A case holds rows for two tables, and the expected text is a part of the message, enough to tell
// which table, key or column was blamed.
struct BadRowsCase {
    const char *name;
    QList<sql::Row> stands;
    QList<sql::Row> groups;
    const char *expected; // part of the message
};

TEST(CentralBuild, BadRowsAreMessagesNamingTableAndKey)
{
    pluvo::test::EnsureForestClasses();
    // The NULL key case prints the key up to the first empty column. The NULL key after a good row
    // checks that a group without POR is not simply attached to the parent of the row before. A
    // short row ends after DIL, so its missing POR is reported as an empty key column.
    const BadRowsCase cases[] = {
        {"NULL key", {{1, 0, 5, 0, QVariant(), "1", 3}}, {}, "POROST, řádek LHC_KOD=1, LHC_KOD_ID=0, ODD=5, ODD_ID=0, DIL=NULL"},
        {"text in a number column", {{1, 0, 5, 0, "A", "1", "xx"}}, {}, "sloupci OR_UR1_KOD je „xx“"},
        {"text in a key number", {{1, 0, "pět", 0, "A", "1", 3}}, {}, "sloupci ODD je „pět“"},
        {"row of another compartment", {{1, 0, 5, 0, "A", "1", 3}, {1, 0, 6, 0, "A", "2", 3}}, {}, "nepatří oddělení 5"},
        {"group without its stand", {{1, 0, 5, 0, "A", "1", 3}}, {{1, 0, 5, 0, "B", "1", "1", 1.5}}, "POROST_SKUP, řádek"},
        {"text in a real column", {{1, 0, 5, 0, "A", "1", 3}}, {{1, 0, 5, 0, "A", "1", "1", "hodně"}}, "sloupci PSK_P je „hodně“"},
        {"NULL key after a row of the same stand",
         {{1, 0, 5, 0, "A", "1", 3}},
         {{1, 0, 5, 0, "A", "1", "1", 1.5}, {1, 0, 5, 0, "A", QVariant(), "2", 1.5}},
         "POROST_SKUP, řádek LHC_KOD=1, LHC_KOD_ID=0, ODD=5, ODD_ID=0, DIL=A, POR=NULL"},
        {"short row", {{1, 0, 5, 0, "A", "1", 3}}, {{1, 0, 5, 0, "A"}}, "klíčový sloupec POR je prázdný"},
    };
    for (const BadRowsCase &c : cases) {
        CompartmentRows rows;
        rows.insert(QStringLiteral("POROST"), resultOf(kStandColumns, c.stands));
        rows.insert(QStringLiteral("POROST_SKUP"), resultOf(kGroupColumns, c.groups));
        try {
            // The compartment asked for is {5, 0}, which is why the row with ODD 6 is refused. The
            // failure on the next line is reached when nothing was thrown.
            sestavOddeleni(rows, {5, 0});
            ADD_FAILURE() << c.name << ": no error";
        } catch (const CentralDbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.expected))) << c.name << ": " << e.what();
        }
    }
}

TEST(CentralBuild, StoreyWithAfforestationOnlyAndRepeatedStandMerge)
{
    pluvo::test::EnsureForestClasses();
    CompartmentRows rows;
    // Both rows have the key A/1 and differ in OR_UR1_KOD, 3 and then 4. They must give one stand,
    // and its ORG_UROVEN1 must be 4.
    rows.insert(QStringLiteral("POROST"),
                resultOf(kStandColumns, {{1, 0, 5, 0, "A", "1", 3}, {1, 0, 5, 0, "A", "1", 4}}));
    rows.insert(QStringLiteral("POROST_SKUP"), resultOf(kGroupColumns, {{1, 0, 5, 0, "A", "1", "1", "1,5"}}));
    rows.insert(QStringLiteral("ETAZ"),
                resultOf({"LHC_KOD", "LHC_KOD_ID", "ODD", "ODD_ID", "DIL", "POR", "PSK", "ETAZ"},
                         {{1, 0, 5, 0, "A", "1", "1", "1"}}));
    // ZAL_DRUH is a column of the afforestation row, but the last check reads it from the storey,
    // so the builder has to hand it up to the parent. No DREVINA rows are given, and the storey
    // must exist without them.
    rows.insert(QStringLiteral("DREV_ZALES"),
                resultOf({"LHC_KOD", "LHC_KOD_ID", "ODD", "ODD_ID", "DIL", "POR", "PSK", "ETAZ", "ZAL_DR", "ZAL_DRUH"},
                         {{1, 0, 5, 0, "A", "1", "1", "1", "SM ", "3"}}));
    auto odd = sestavOddeleni(rows, {5, 0});
    // The count is asserted before Get(0) takes the element, so a wrong tree ends the test here.
    ASSERT_EQ(odd->DilecMN()->GetCount(), 1);
    auto *dil = dynamic_cast<TDilec *>(odd->DilecMN()->Get(0));
    ASSERT_EQ(dil->PorostMN()->GetCount(), 1) << "the repeated stand merges";
    auto *por = dynamic_cast<TPorost *>(dil->PorostMN()->Get(0));
    EXPECT_EQ(gen98::propText(*por, "ORG_UROVEN1"), QStringLiteral("4")) << "the later row wins";
    auto *g = dynamic_cast<TPorostniSkupina *>(por->PorostniSkupinaMN()->Get(0));
    EXPECT_DOUBLE_EQ(gen98::propReal(*g, "PSK_P"), 1.5) << "a decimal comma reads";
    auto *e = dynamic_cast<TEtaz *>(g->EtazMN()->Get(0));
    EXPECT_EQ(e->DrevinaMN()->GetCount(), 0);
    EXPECT_EQ(e->ZalesneniMN()->GetCount(), 1);
    EXPECT_EQ(gen98::propText(*e, "ZAL_DRUH"), QStringLiteral("3"));
}

TEST(CentralBuild, RowsOutOfParentOrderFindTheirParents)
{
    // Groups of stand A1, then B1, then A1 again: the parent of the row
    // before is not taken for a row of another stand.
    pluvo::test::EnsureForestClasses();
    // The fourth row repeats the key of the third, so the group A1/2 must appear once with the
    // later value 4 instead of 3.
    CompartmentRows rows;
    rows.insert(QStringLiteral("POROST"),
                resultOf(kStandColumns, {{1, 0, 5, 0, "A", "1", 3}, {1, 0, 5, 0, "B", "1", 4}}));
    rows.insert(QStringLiteral("POROST_SKUP"),
                resultOf(kGroupColumns, {{1, 0, 5, 0, "A", "1", "1", 1.0},
                                         {1, 0, 5, 0, "B", "1", "1", 2.0},
                                         {1, 0, 5, 0, "A", "1", "2", 3.0},
                                         {1, 0, 5, 0, "A", "1", "2", 4.0}}));
    auto odd = sestavOddeleni(rows, {5, 0});
    QStringList groups;
    // The tree is walked by stand, so both groups of A1 come before B1 although B1's row stood
    // between them in the input.
    for (TDilec *dil : ChildrenOf<TDilec>(odd->DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN()))
            for (TPorostniSkupina *g : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                groups << QStringLiteral("%1%2/%3=%4")
                              .arg(gen98::propText(*dil, "DIL"), gen98::propText(*por, "POR"),
                                   gen98::propText(*g, "PSK").trimmed())
                              .arg(gen98::propReal(*g, "PSK_P"));
    EXPECT_EQ(groups, QStringList({"A1/1=1", "A1/2=4", "B1/1=2"})) << groups.join(u' ').toStdString();
}

} // namespace
