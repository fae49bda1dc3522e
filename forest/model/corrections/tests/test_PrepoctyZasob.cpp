// Recomputations of stocks, shares and storey areas: the storeys each one
// selects, the values it writes, and that nothing else changes.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/mensuration/StandTables.h"
#include "platform/core/text/TextHelpers.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Builds a small compartment in memory, runs one correction operation on it by name and checks the
// stocks, shares and areas it leaves behind. A test creates the group, storey and species rows
// through MaleOddeleni, sets the fields the operation reads, calls spust and then looks at the
// same objects through the pointers it kept. Tests that declare a local compartment build it anew
// in each pass, so one case cannot leak into the next; the others work on the fixture's m and its
// stand por. The switch BezKury lies outside the fixture, so the test that sets it has to put it
// back.
class PrepoctyZasob : public ::testing::Test {
protected:
    void SetUp() override { por = m.porost("A", "1"); }
    MaleOddeleni m;
    TPorost *por = nullptr;
};

// The per-hectare stock is the total over the storey area, 50 / 0.4 = 125, and the total is the
// product, 100 * 0.4 = 40. The start values disagree with each other, so a skipped storey shows:
// at 2.0 the product would be 200, yet the total stays 50. An area of 1.0004 in a group of 1.0 is
// skipped as well, and so is an area of 0, by which the total could not be divided.
TEST_F(PrepoctyZasob, AreaRecomputationsSkipStoreysCoveringTheirGroup)
{
    struct Case {
        const char *operation;
        double groupArea, storeyArea;
        int perHectare, total;
        QStringList changes; // the values changed, "property old → new"
    };
    const Case cases[] = {
        {"prepoctiDR_ZAS_HA", 1.0, 0.4, 100, 50, {QStringLiteral("DR_ZAS_HA: 100 → 125")}},
        {"prepoctiDR_ZAS_HA", 1.0, 1.0004, 100, 50, {}},
        {"prepoctiDR_ZAS_HA", 1.0, 0.0, 100, 50, {}},
        {"prepoctiDR_ZAS_CEL", 1.0, 0.4, 100, 50, {QStringLiteral("DR_ZAS_CEL: 50 → 40")}},
        {"prepoctiDR_ZAS_CEL", 2.0, 2.0, 100, 50, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.operation);
        MaleOddeleni local;
        TPorostniSkupina *psk = local.skupina(*local.porost("A", "1"), "1", c.groupArea);
        TEtaz *storey = local.etaz(*psk, "1", 40, c.storeyArea);
        TDrevina *row = local.drevina(*storey, "SM", 100);
        row->FDR_ZAS_HA2 = c.perHectare;
        row->FDR_ZAS_CEL2 = c.total;
        const Snimek before = Vyfot(*local.odd);
        const VysledekOperace r = local.spust(QString::fromLatin1(c.operation));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        QStringList changed;
        // Taking the text after the last dot drops the path of the row and leaves the property
        // with its old and new value. This works because stocks are whole numbers; a decimal point
        // in a value would cut it in two.
        for (const QString &line : RozdilHodnot(before, Vyfot(*local.odd)))
            changed << line.section(QLatin1Char('.'), -1);
        EXPECT_EQ(changed, c.changes);
    }
}

// Blue marks the value to keep, and the other one is derived from the group area of 1.25. Without
// blue the share follows the area, 0.4 / 1.25 = 32 %; with a blue share the area follows, 40 % of
// 1.25 = 0.5. When both are blue, 40 % and 0.4 stay although they do not agree.
TEST_F(PrepoctyZasob, ShareOrAreaOfAStoreyByWhichIsBlue)
{
    struct Case {
        const char *what;
        bool shareBlue, areaBlue;
        int share;
        double area;
    };
    const Case cases[] = {
        {"default share from the area", false, false, 32, 0.4},
        {"blue share gives the area", true, false, 40, 0.5},
        {"both blue: nothing", true, true, 40, 0.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MaleOddeleni local;
        TPorostniSkupina *psk = local.skupina(*local.porost("A", "1"), "1", 1.25);
        TEtaz *storey = local.etaz(*psk, "1", 40, 0.4);
        storey->FPODIL_ET = 40;
        storey->VlastnostiMNCreateKdyzNejsou();
        if (c.shareBlue)
            storey->SetBarva(QStringLiteral("PODIL_ET"), clAqua);
        if (c.areaBlue)
            storey->SetBarva(QStringLiteral("ETAZ_PS"), clAqua);
        ASSERT_TRUE(local.spust(QStringLiteral("prepoctiPodil_EtAEtaz_PS")).uspech);
        EXPECT_EQ(storey->FPODIL_ET, c.share);
        EXPECT_DOUBLE_EQ(storey->FETAZ_PS, c.area);
    }
}

TEST_F(PrepoctyZasob, ZoneTwoKeepsAPartOfTheStockOfFourSpecies)
{
    struct Case {
        const char *code;
        int stock, kept;
    };
    // The kept stocks fit 60 % of SM, 10 % of JD, 40 % of BO and 20 % of BK: 305 gives 183, 125
    // gives 12.5 and is stored as 12, 101 gives 20.2 and is stored as 20. DB stands for the
    // species outside the rule.
    const Case cases[] = {{"SM", 305, 183}, {"JD", 125, 12}, {"BO", 100, 40}, {"BK", 101, 20}, {"DB", 300, 300}};
    TEtaz *storey = m.etaz(*m.skupina(*por, "1", 1.0), "1", 40, 1.0);
    std::vector<TDrevina *> rows;
    for (const Case &c : cases) {
        TDrevina *row = m.drevina(*storey, c.code, 20);
        row->FDR_ZAS_HA2 = c.stock;
        row->FDR_ZAS_CEL2 = c.stock;
        rows.push_back(row);
    }
    ASSERT_TRUE(m.spust(QStringLiteral("UberZasobyvZone2AB")).uspech);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->FDR_ZAS_HA2, cases[i].kept) << cases[i].code;
        EXPECT_EQ(rows[i]->FDR_ZAS_CEL2, cases[i].kept) << cases[i].code;
        // A row whose stock did not change must not count as edited either, which DB with its 300
        // checks.
        EXPECT_EQ(rows[i]->BylEditovan(), cases[i].kept != cases[i].stock) << cases[i].code;
    }
}

TEST_F(PrepoctyZasob, ZoneTwoWritesStocksThroughTheBarkSwitch)
{
    TEtaz *storey = m.etaz(*m.skupina(*por, "1", 1.0), "1", 40, 1.0);
    TDrevina *row = m.drevina(*storey, "SM", 100);
    row->FDR_ZAS_HA2 = 305;
    BezKury = true;
    // Both readings go through Objem while the switch is on, so they are in the same measure as
    // the value the operation reduces. The raw field would not be comparable with underBark.
    const int underBark = row->Objem<&TDrevina::FDR_ZAS_HA2>();
    const bool ok = m.spust(QStringLiteral("UberZasobyvZone2AB")).uspech;
    const int after = row->Objem<&TDrevina::FDR_ZAS_HA2>();
    // The switch goes back before the first ASSERT, because a failing ASSERT returns from the test
    // at once and would leave it on for the tests that run later. That is also why the outcome is
    // held in ok.
    BezKury = false;
    ASSERT_TRUE(ok);
    EXPECT_EQ(after, int(RoundHalfEven(underBark * 0.6)));
}

TEST_F(PrepoctyZasob, SiteIndexOfOlderStoreysAndItsColour)
{
    struct Case {
        int age;
        bool blue;
        bool changes;
        TColor colourAfter;
    };
    // The limit lies between 35 and 36: at 35 even a blue index stays as it is. Above it the index
    // is recomputed whatever its colour, and a blue one turns yellow while an uncoloured one keeps
    // its colour.
    const Case cases[] = {{35, true, false, clAqua}, {36, true, true, clYellow}, {36, false, true, clInfoBk}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.age);
        MaleOddeleni local;
        TEtaz *storey = local.etaz(*local.skupina(*local.porost("A", "1"), "1", 1.0), "1", c.age, 1.0);
        TDrevina *row = local.drevina(*storey, "SM", 100);
        row->FVYSKA = 14;
        row->FBON_A = 20;
        row->VlastnostiMNCreateKdyzNejsou();
        row->SetBarva(QStringLiteral("BON_A"), c.blue ? clAqua : clInfoBk);
        // The expected index is taken before the run, from the same height and age the operation
        // will see. Were it 20 as well, a recomputed row could not be told from an untouched one,
        // hence the check below.
        const int computed = BON_AVypoctena(*row);
        ASSERT_NE(computed, 20);
        ASSERT_TRUE(local.spust(QStringLiteral("OpravBonity")).uspech);
        EXPECT_EQ(row->FBON_A, c.changes ? computed : 20);
        EXPECT_EQ(row->GetBarva(QStringLiteral("BON_A")), c.colourAfter);
    }
}

// The main storey's areas are reduced by its stocking, 1.5 * 8 / 10 = 1.2. The side storey, marked
// by FEtVedle, would come to 0.5 * 6 / 10 = 0.3 by the same rule, so 0.5 shows that it was passed
// over.
TEST_F(PrepoctyZasob, ThinningAreasOfSideStoreysStay)
{
    TPorostniSkupina *psk = m.skupina(*por, "1", 2.0);
    TEtaz *main = m.etaz(*psk, "1", 40, 1.5, 8);
    TEtaz *side = m.etaz(*psk, "2", 40, 0.5, 6);
    side->FEtVedle = QStringLiteral("A");
    for (TEtaz *e : {main, side}) {
        e->FPRO_P = e->FETAZ_PS;
        e->FTV_P = e->FETAZ_PS;
    }
    ASSERT_TRUE(m.spust(QStringLiteral("PlVychEtaz")).uspech);
    EXPECT_DOUBLE_EQ(main->FPRO_P, 1.2);
    EXPECT_DOUBLE_EQ(main->FTV_P, 1.2);
    EXPECT_DOUBLE_EQ(side->FPRO_P, 0.5);
}

// The felled volume comes off the total first, 200 - 60 = 140, and the per-hectare stock follows
// from the storey area, 140 / 0.5 = 280. The stocking is then compared with what the storey
// computes from its new stocks.
TEST_F(PrepoctyZasob, FellingsSubtractedOnlyFromStoreysWithARegenerationVolume)
{
    TPorostniSkupina *psk = m.skupina(*por, "1", 2.0);
    TEtaz *none = m.etaz(*psk, "1", 40, 1.0);
    TDrevina *kept = m.drevina(*none, "SM", 100);
    kept->FDR_ZAS_CEL2 = 200;
    kept->FDR_TO2 = 0;
    TEtaz *felled = m.etaz(*psk, "2", 90, 0.5);
    TDrevina *row = m.drevina(*felled, "SM", 100);
    row->FDR_ZAS_CEL2 = 200;
    row->FDR_TO2 = 60;
    ASSERT_TRUE(m.spust(QStringLiteral("OdectiTezby")).uspech);
    EXPECT_EQ(kept->FDR_ZAS_CEL2, 200);
    EXPECT_EQ(row->FDR_ZAS_CEL2, 140);
    EXPECT_EQ(row->FDR_ZAS_HA2, 280);
    EXPECT_EQ(felled->FZAKM, felled->PocitaneZakmeneniInt());
}

TEST_F(PrepoctyZasob, CoppiceOakStocksOnlyUnderTheCoppiceForm)
{
    struct Case {
        const char *form, *code;
        int height;
        bool computed;
    };
    // Both the form and the species have to match, and the form is compared with regard to case:
    // "n" leaves the row alone just as BK does under "N".
    const Case cases[] = {{"N", "DB", 12, true}, {"N", "DBZ", 7, true}, {"n", "DB", 12, false}, {"N", "BK", 12, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.code + " " + std::to_string(c.height));
        MaleOddeleni local;
        TEtaz *storey = local.etaz(*local.skupina(*local.porost("A", "1"), "1", 1.0), "1", 40, 0.8, 9);
        storey->FHOSP_TV = QString::fromLatin1(c.form);
        TDrevina *row = local.drevina(*storey, c.code, 60);
        row->FVYSKA = c.height;
        // The 1 is a marker: if it is still there after the run, the operation did not touch the
        // table stock.
        row->FZAS_TAB_HA2 = 1;
        ASSERT_TRUE(local.spust(QStringLiteral("DoplnVymlDub")).uspech);
        const int table = forest::OakStockByAgeAndHeight(40, c.height);
        EXPECT_EQ(row->FZAS_TAB_HA2, c.computed ? table : 1);
        if (c.computed) {
            // Share 60 and stocking 9 turn the table stock into the per-hectare stock, and the
            // area 0.8 turns that into the total. The total is rounded once from the full product,
            // not from the rounded per-hectare value.
            EXPECT_EQ(row->FDR_ZAS_HA2, int(RoundHalfEven(table * 0.6 * 0.9)));
            EXPECT_EQ(row->FDR_ZAS_CEL2, int(RoundHalfEven(table * 0.6 * 0.9 * 0.8)));
        }
    }
}

// The table's "TVL" column holds forest-type groups; a group is looked up
// by its own forest-type group (its SLT).
TEST_F(PrepoctyZasob, StockByForestTypeGroupFromATableWrittenThroughTheEngine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZASTVL.DB"));
    {
        // The inner block closes the table and the database before the file is read again, first
        // by the second reader and then by the operation.
        bde::Database db(dir.path());
        bde::TableSchema schema;
        schema.fields = {bde::FieldDef{QStringLiteral("TVL"), bde::FieldType::String, 4},
                         bde::FieldDef{QStringLiteral("ZASOBA"), bde::FieldType::String, 8}};
        db.createTable(QStringLiteral("ZASTVL"), schema);
        bde::Table t(&db);
        t.setTableName(QStringLiteral("ZASTVL"));
        t.open();
        // The pairs deduce to two const char pointers whatever the length of the literals, so the
        // list has one element type. The stocks are text: " 2 50" has to be read as 250 without
        // its spaces, and "abc" is no number at all.
        for (auto [tvl, stock] : {std::pair{"3K", " 2 50"}, std::pair{"5S", "abc"}}) {
            t.insert();
            t.setValue(QStringLiteral("TVL"), QString::fromLatin1(tvl));
            t.setValue(QStringLiteral("ZASOBA"), QString::fromLatin1(stock));
            t.post();
        }
    }
    // A second reader sees the rows the operation will read.
    const auto read = bde::paradox::testing::readWithPxlib(path);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].at(1).toString(), QStringLiteral(" 2 50"));

    // This group keeps the SLT that the helper gives it, and the expected 250 relies on that being
    // 3K.
    TPorostniSkupina *known = m.skupina(*por, "1", 1.0);
    m.etaz(*known, "1", 40, 1.0);
    
    TPorostniSkupina *missing = m.skupina(*por, "2", 1.0);
    m.etaz(*missing, "1", 40, 1.0);
    missing->FSLT = QStringLiteral("7Z");
    missing->FPRIB_VZD = 123;
    TPorostniSkupina *notANumber = m.skupina(*por, "3", 1.0);
    m.etaz(*notANumber, "1", 40, 1.0);
    notANumber->FSLT = QStringLiteral("5S");
    notANumber->FPRIB_VZD = 77;
    const VysledekOperace r = m.spust(QStringLiteral("VypZasobaDleTVL"), {path});
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    // The table's 250 is taken as volume under bark and stored over bark, converted here with the
    // SM factor although the storey has no species row.
    EXPECT_EQ(known->FPRIB_VZD, forest::VolumeUnderToOverBark(250, QStringLiteral("SM")));
    EXPECT_EQ(missing->FPRIB_VZD, 123) << "a missing row leaves the value, never -1";
    EXPECT_EQ(notANumber->FPRIB_VZD, 77);
    // Each of the two groups that keep their value is reported once, the one without a row and the
    // one whose stock is not a number.
    EXPECT_EQ(r.protokol.filter(QStringLiteral("PRIB_VZD zůstává")).size(), 2) << r.protokol.join('\n').toStdString();
}

} // namespace
