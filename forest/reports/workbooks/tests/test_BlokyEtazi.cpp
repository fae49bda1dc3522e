// The workbooks of the storey lists as the summary-workbook run writes them
// after the statistics of a generation-98 store, read back by openpyxl:
// the thinning lists with their total (also without rows), the stock
// methods with a subtotal per method, the first age degree by species with
// its species composition, the titles of the degree workbooks, and the
// sorted low-stocking list.

#include "forest/reports/workbooks/BlokyEtazi.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/reports/workbooks/tests/SestavyTestSupport.h"

#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_EtazeDleStupnu.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/tests/Gen98UnitFixture.h"
#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <map>

namespace pluvo {
namespace {

using namespace gen98::testing;
using sestavytest::ListZpet;
using sestavytest::listZpet;

// The slots stand in the same order as the workbook names expected in
// EveryStoreyListWritesItsWorkbook: the first, "LPlanovaneProrezavky", pairs with "Pror" and the
// last, "LSeznDrevinHmotnMN", with "DrevHmot". A slot added here therefore needs its workbook name
// at the same place there.
const QStringList &SlotySeznamuEtazi()
{
    static const QStringList sloty{
        "LPlanovaneProrezavky", "LPlanovaneProrezavkyNal1", "LProbirkaDo40",     "LProbirkaDo40Nal1",
        "LProbirkaNad40",       "LProbirkaNad40Nal1",       "LMytEtZakm6MN",     "LHoliny_vxyzMN",
        "LZpusobZjZasobMN",     "LEtazStup1DrevMN",         "LEtazStup1MN",      "LViceEtazStup1aMN",
        "LViceEtazStup2aMN",    "LViceEtazStup3aMN",        "LViceEtazStup4aMN", "LViceEtazStupVseMN",
        "LSeznDrevinHmotnMN"};
    return sloty;
}

// A cell's value as text, whether openpyxl read a number or a string.
QString TextBunky(const ListZpet &l, const char *adresa)
{
    // An absent cell is an undefined value and comes out as an empty text, so a comparison with a
    // non-empty text fails on it.
    return l.bunka(QLatin1String(adresa)).toVariant().toString();
}

double CisloBunky(const ListZpet &l, const char *adresa)
{
    return l.bunka(QLatin1String(adresa)).toDouble(-1e300);
}

// Each case switches on the slots it needs through poVypoctech, runs VystupDoExceluProSestavyLCR
// on the unit it gets back, and then reads the saved files. The statistics have to come first,
// since the lists are written from their results. The expected numbers in all the cases trace back
// to the one compartment written in SetUp, so a changed value there shifts several cases at once.
class StoreyWorkbooksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { stattest::registruj(); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the case body from running, so no case works on a store
        // that could not be made.
        ASSERT_TRUE(store.valid());
        // The templates and the compartment are written once and copied for each case.
        store.createFilled(QStringLiteral("BlokyEtazi"), [this](const StoreFolder &filled) {
            sestavytest::zapisSablony(filled.program());
            auto m = filled.open();
            using stattest::Hodnoty;
            // The shares 50, 30 and 20 add up to 100 and all differ, so a swapped line shows. The
            // storey takes them in the order SM, BK, DB, while the composition below the list is
            // expected as SM, DB, BK; the two orders can thus be told apart.
            const Hodnoty sm{{"DR_ZKR", "SM"}, {"ZAST", "50"}, {"VYSKA", "2"}};
            const Hodnoty bk{{"DR_ZKR", "BK"}, {"ZAST", "30"}, {"VYSKA", "2"}};
            const Hodnoty db{{"DR_ZKR", "DB"}, {"ZAST", "20"}, {"VYSKA", "1"}};
            // The one species of the 45-year storey, with code SM. Its share of 100 is expected
            // again in "DrevHmot", and the 80 of DR_TO matches the one expected in K6 of
            // "MytZakm6".
            const Hodnoty staryDub{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"VYSKA", "30"}, {"TLOUSTKA", "36"},
                                   {"DR_ZAS_CEL", "400"}, {"DR_TO", "80"}};
            // Stand 1: a young storey of three species, a cleaning of urgency
            // 1, stock method 3. Stand 2: a storey of 45 years (method 1, low
            // stocking, a thinning over 40) above one of 12 years (method 1,
            // an urgent thinning up to 40). Stand 3: a clear-cut storey "v".
            auto odd = stattest::oddeleniSPorosty(
                1, {{{},
                     {{{{"PSK_P", "2"}},
                       {{{{"VEK", "5"}, {"ETAZ_PS", "1"}, {"ZAKM", "9"}, {"M_Z_ZASOBY", "3"}, {"PRO_P", "0.5"},
                          {"PRO_NAL", "1"}},
                         {sm, bk, db}}}}}},
                    {{},
                     {{{{"PSK_P", "3"}, {"StareOzn", "2b"}},
                       {{{{"VEK", "45"}, {"ETAZ_PS", "2.4"}, {"ZAKM", "6"}, {"M_Z_ZASOBY", "1"}, {"TO_P", "0.5"},
                          {"HS", "25"}, {"TV_P", "0.7"}},
                         {staryDub}},
                        {{{"VEK", "12"}, {"ETAZ_PS", "0.6"}, {"ZAKM", "8"}, {"M_Z_ZASOBY", "1"}, {"TV_P", "0.2"},
                          {"TV_NAL", "1"}},
                         {{{"DR_ZKR", "BK"}, {"ZAST", "100"}, {"VYSKA", "4"}, {"TLOUSTKA", "3"}}}}}}}},
                    {{}, {{{{"PSK_P", "0.4"}}, {{{{"ETAZ", "v"}, {"VEK", "0"}, {"ETAZ_PP", "0.4"}, {"ETAZ_PS", "0.4"}}}}}}}});
            // The assertion returns from the lambda alone, but the failure is recorded as fatal
            // and still stops the case after SetUp. The host's messages are added because they may
            // tell why the write failed.
            ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
        });
    }
    // Runs after a failed case too, so a workbook left open halfway does not reach the next case.
    void TearDown() override { ZavriVsechnySesity(); }

    // A calculation that fails is a non-fatal failure in the helper: the unit is still returned
    // and the case goes on to its own checks.
    std::unique_ptr<TLesniCelek> poVypoctech(const QStringList &sady)
    {
        return sestavytest::celekPoVypoctech(store, sady, host);
    }

    QString vystup(const QString &nazev) const { return CestaSestavy(store.source(), nazev); }

    // Members are built in the order of declaration and destroyed in reverse, so the host exists
    // before the store and outlives it.
    port::ScriptedHost host;
    StoreFolder store;
};

TEST_F(StoreyWorkbooksTest, EveryStoreyListWritesItsWorkbook)
{
    auto unit = poVypoctech(SlotySeznamuEtazi());
    const QStringList zapsane = VystupDoExceluProSestavyLCR(*unit);
    QStringList ocekavane;
    for (const char *n : {"Pror", "ProrNal", "Do40", "Do40Nal", "Nad40", "Nad40Nal", "MytZakm6", "Hol_vxyz",
                          "ZpZZasob", "EtSt1Dr", "EtSt1", "VicEtSt1a", "VicEtSt2a", "VicEtSt3a", "VicEtSt4a",
                          "VicEtStVse", "DrevHmot"})
        ocekavane << vystup(QLatin1String(n));
    // Compares whole paths in order, so a missing, an extra or a misplaced workbook fails alike.
    EXPECT_EQ(zapsane, ocekavane);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    // The titles of the degree workbooks, one template for all five.
    const std::map<QString, QString> nadpisy = {
        {"EtSt1Dr", "První věkový stupeň dle dřevin"}, {"EtSt1", "První věkový stupeň"},
        {"VicEtSt1a", "První věkový stupeň v etáži"},   {"VicEtSt2a", "Druhý věkový stupeň v etáži"},
        {"VicEtSt3a", "Třetí věkový stupeň v etáži"},   {"VicEtSt4a", "Čvrtý věkový stupeň v etáži"},
        {"VicEtStVse", "Všechny věkové stupně v etáži"}};
    // The unit's code is checked in all the workbooks, the title in the seven that have an entry
    // in the map; for the others the lookup ends at end() and nothing more is asked.
    for (const QString &soubor : zapsane) {
        VOREM_READ_BACK(json, soubor);
        const ListZpet l = listZpet(json);
        EXPECT_EQ(CisloBunky(l, "B2"), unit->LHC()->FLHC_KOD) << "the unit's code: " << soubor.toStdString();
        const auto nadpis = nadpisy.find(QFileInfo(soubor).completeBaseName());
        if (nadpis != nadpisy.end()) {
            EXPECT_EQ(TextBunky(l, "E3"), nadpis->second) << soubor.toStdString();
        }
    }
}

// The total's row follows from the number of data rows n: data start at row 6, the line is drawn
// in row 6 + n and the total stands in row 7 + n. One row gives 7 and 8, no row gives 6 and 7.
TEST_F(StoreyWorkbooksTest, ThinningListsEndWithTheirTotalAlsoWithoutRows)
{
    // "LProbirkaNad40Nal1" stays empty with this compartment: the 45-year storey has a thinning of
    // 0.7 but no TV_NAL, and the storey with TV_NAL 1 is only 12 years old.
    auto unit = poVypoctech({QStringLiteral("LPlanovaneProrezavky"), QStringLiteral("LProbirkaNad40Nal1"),
                             QStringLiteral("LProbirkaDo40")});
    VystupDoExceluProSestavyLCR(*unit);
    {
        // The macro declares the variable it is given, so each workbook is read in a block of its
        // own and the name can be used again.
        VOREM_READ_BACK(json, vystup(QStringLiteral("Pror")));
        const ListZpet l = listZpet(json);
        EXPECT_EQ(TextBunky(l, "B6"), QStringLiteral("1"));
        EXPECT_EQ(TextBunky(l, "C6"), QStringLiteral("A"));
        // 0.5 is the storey's PRO_P and 2.0 the PSK_P of its stand group. With a single row the
        // totals in row 8 repeat both.
        EXPECT_EQ(CisloBunky(l, "G6"), 0.5);
        EXPECT_EQ(CisloBunky(l, "H6"), 2.0);
        EXPECT_FALSE(l.okraj(QStringLiteral("A7")).isEmpty()) << "the line under the row after the data";
        EXPECT_FALSE(l.okraj(QStringLiteral("N7")).isEmpty());
        EXPECT_EQ(TextBunky(l, "A8"), QStringLiteral("Celkem :"));
        EXPECT_EQ(CisloBunky(l, "G8"), 0.5);
        EXPECT_EQ(CisloBunky(l, "H8"), 2.0);
        // The end cell moves down with the inserted rows and has to finish right below the total,
        // here row 9 under the total in row 8.
        EXPECT_EQ(json.value(QStringLiteral("names")).toObject().value(QStringLiteral("konec")).toString(),
                  QStringLiteral("List1!$A$9"));
    }
    {
        VOREM_READ_BACK(json, vystup(QStringLiteral("Do40")));
        const ListZpet l = listZpet(json);
        // Read as text and then converted, so the check holds whether the cell is a number or a
        // text. The 0.7 of the 45-year storey must not appear here.
        EXPECT_EQ(TextBunky(l, "G6").toDouble(), 0.2) << "the storey of 12 years";
        EXPECT_TRUE(l.prazdna(QStringLiteral("B7")));
        EXPECT_EQ(TextBunky(l, "A8"), QStringLiteral("Celkem :"));
    }
    {
        // No storey: the line under row offset 0, the total of zeros below.
        VOREM_READ_BACK(json, vystup(QStringLiteral("Nad40Nal")));
        const ListZpet l = listZpet(json);
        EXPECT_TRUE(l.prazdna(QStringLiteral("B6")));
        EXPECT_FALSE(l.okraj(QStringLiteral("A6")).isEmpty());
        EXPECT_EQ(TextBunky(l, "A7"), QStringLiteral("Celkem :"));
        // The zeros have to be written as numbers; an empty cell would read as -1e300.
        EXPECT_EQ(CisloBunky(l, "G7"), 0.0);
        EXPECT_EQ(CisloBunky(l, "H7"), 0.0);
    }
}

// Column H holds the area of the stand group (PSK_P), not of the storey. Both storeys of stand 2
// therefore show 3, although their own areas are 2.4 and 0.6, and the subtotal of method 1 is 3 +
// 3 = 6.
TEST_F(StoreyWorkbooksTest, StockMethodsWithASubtotalPerMethod)
{
    auto unit = poVypoctech({QStringLiteral("LZpusobZjZasobMN")});
    VystupDoExceluProSestavyLCR(*unit);
    VOREM_READ_BACK(json, vystup(QStringLiteral("ZpZZasob")));
    const ListZpet l = listZpet(json);
    // Methods 1, 1 and 3 after the sort: two data rows, the subtotal of 1,
    // an empty row, the row of 3 and its subtotal right below.
    const struct {
        const char *zpusob, *etaz;
        double plocha;
    } data[] = {{"1", "1", 3.0}, {"1", "2", 3.0}};
    for (int i = 0; i < 2; ++i) {
        const QString r = QString::number(6 + i);
        EXPECT_EQ(l.bunka("B" + r).toVariant().toString(), QLatin1String(data[i].zpusob)) << i;
        EXPECT_EQ(l.bunka("C" + r).toVariant().toString(), QStringLiteral("1")) << i;
        EXPECT_EQ(l.bunka("E" + r).toVariant().toString(), QStringLiteral("2")) << "stand " << i;
        // Trimmed, so that padding around the storey's designation does not matter.
        EXPECT_EQ(l.bunka("G" + r).toVariant().toString().trimmed(), QLatin1String(data[i].etaz)) << i;
        EXPECT_EQ(l.bunka("H" + r).toDouble(), data[i].plocha) << i;
    }
    EXPECT_EQ(TextBunky(l, "A8"), QStringLiteral("Součet za způsob zj.zás. 1"));
    EXPECT_EQ(CisloBunky(l, "H8"), 6.0);
    EXPECT_FALSE(l.okraj(QStringLiteral("A7")).isEmpty());
    EXPECT_FALSE(l.okraj(QStringLiteral("A8")).isEmpty());
    EXPECT_TRUE(l.prazdna(QStringLiteral("A9")) && l.prazdna(QStringLiteral("B9")) && l.prazdna(QStringLiteral("H9")));
    EXPECT_EQ(TextBunky(l, "B10"), QStringLiteral("3"));
    EXPECT_EQ(TextBunky(l, "E10"), QStringLiteral("1"));
    EXPECT_EQ(TextBunky(l, "A11"), QStringLiteral("Součet za způsob zj.zás. 3"));
    EXPECT_EQ(CisloBunky(l, "H11"), 2.0);
    // Nothing follows the last subtotal in column A. The clear-cut storey "v" is given no stock
    // method and makes no group of its own.
    EXPECT_TRUE(l.prazdna(QStringLiteral("A12")) && l.prazdna(QStringLiteral("A13")));
}

TEST_F(StoreyWorkbooksTest, FirstDegreeBySpeciesWithItsComposition)
{
    auto unit = poVypoctech({QStringLiteral("LEtazStup1DrevMN")});
    VystupDoExceluProSestavyLCR(*unit);
    VOREM_READ_BACK(json, vystup(QStringLiteral("EtSt1Dr")));
    const ListZpet l = listZpet(json);
    // The storey's designation and areas on the line of its first species.
    EXPECT_EQ(TextBunky(l, "B6"), QStringLiteral("1"));
    EXPECT_EQ(TextBunky(l, "G6"), QStringLiteral("5"));
    EXPECT_EQ(TextBunky(l, "H6"), QStringLiteral("9"));
    EXPECT_EQ(CisloBunky(l, "I6"), 2.0);
    EXPECT_EQ(CisloBunky(l, "J6"), 1.0);
    // The storey's values are left empty on the lines of its second and third species. Repeated
    // there, they would make a column sum of the group's area 6 instead of the 2 expected in I9.
    for (const char *prazdna : {"B7", "I7", "J7", "B8", "I8"})
        EXPECT_TRUE(l.prazdna(QLatin1String(prazdna))) << prazdna;
    const char *kody[] = {"SM", "BK", "DB"};
    const char *podily[] = {"50", "30", "20"};
    for (int i = 0; i < 3; ++i) {
        const QString r = QString::number(6 + i);
        EXPECT_EQ(l.bunka("K" + r).toString().trimmed(), QLatin1String(kody[i])) << i;
        EXPECT_EQ(l.bunka("L" + r).toVariant().toString(), QLatin1String(podily[i])) << i;
    }
    // The totals count the storey once.
    EXPECT_EQ(TextBunky(l, "B9"), QStringLiteral("Celkem : "));
    EXPECT_EQ(CisloBunky(l, "I9"), 2.0);
    EXPECT_EQ(CisloBunky(l, "J9"), 1.0);
    EXPECT_FALSE(l.okraj(QStringLiteral("A8")).isEmpty());
    EXPECT_FALSE(l.okraj(QStringLiteral("A9")).isEmpty());
    // The composition two rows below, in the order of the preset codes.
    EXPECT_EQ(TextBunky(l, "H11"), QStringLiteral("Celkem po dřevinách: "));
    EXPECT_EQ(TextBunky(l, "K11"), QStringLiteral("Dřev: "));
    // Each area is the storey's area of 1 times the species' share: 50 % gives 0.5, 20 % gives 0.2
    // and 30 % gives 0.3. The beech of the 12-year storey is not counted in, or BK would be
    // larger.
    const struct {
        const char *kod;
        double plocha, podil;
    } slozeni[] = {{"SM", 0.5, 50}, {"DB", 0.2, 20}, {"BK", 0.3, 30}};
    for (int i = 0; i < 3; ++i) {
        const QString r = QString::number(12 + i);
        EXPECT_EQ(l.bunka("K" + r).toString().trimmed(), QLatin1String(slozeni[i].kod)) << i;
        EXPECT_NEAR(l.bunka("L" + r).toDouble(), slozeni[i].plocha, 1e-9) << i;
        EXPECT_NEAR(l.bunka("M" + r).toDouble(), slozeni[i].podil, 1e-9) << i;
    }
    // The composition ends after the species present; a preset code without area gets no line.
    EXPECT_TRUE(l.prazdna(QStringLiteral("K15")));
}

TEST_F(StoreyWorkbooksTest, CheckingListsSortedAndInSetOrder)
{
    auto unit = poVypoctech({QStringLiteral("LMytEtZakm6MN"), QStringLiteral("LHoliny_vxyzMN"),
                             QStringLiteral("LSeznDrevinHmotnMN")});
    VystupDoExceluProSestavyLCR(*unit);
    {
        VOREM_READ_BACK(json, vystup(QStringLiteral("MytZakm6")));
        const ListZpet l = listZpet(json);
        // The row is the 45-year storey, the one with ZAKM 6: its HS 25, stand 2, the group's area
        // 3 and TO_P 0.5. The storeys with ZAKM 9 and 8 are left out, hence the empty A7.
        EXPECT_EQ(TextBunky(l, "A6"), QStringLiteral("25"));
        EXPECT_EQ(TextBunky(l, "D6"), QStringLiteral("2"));
        EXPECT_EQ(TextBunky(l, "G6"), QStringLiteral("6"));
        EXPECT_EQ(CisloBunky(l, "H6"), 3.0);
        EXPECT_EQ(CisloBunky(l, "J6"), 0.5);
        EXPECT_EQ(TextBunky(l, "K6"), QStringLiteral("80"));
        EXPECT_TRUE(l.prazdna(QStringLiteral("A7")));
    }
    {
        VOREM_READ_BACK(json, vystup(QStringLiteral("Hol_vxyz")));
        const ListZpet l = listZpet(json);
        EXPECT_EQ(TextBunky(l, "D6"), QStringLiteral("3"));
        EXPECT_EQ(TextBunky(l, "F6").trimmed(), QStringLiteral("v"));
        EXPECT_EQ(CisloBunky(l, "G6"), 0.4);
    }
    {
        VOREM_READ_BACK(json, vystup(QStringLiteral("DrevHmot")));
        const ListZpet l = listZpet(json);
        EXPECT_EQ(TextBunky(l, "G6").trimmed(), QStringLiteral("SM"));
        EXPECT_EQ(TextBunky(l, "H6"), QStringLiteral("100"));
        // Only a lower bound is checked here, so the case does not depend on the exact figure.
        EXPECT_GT(CisloBunky(l, "I6"), 0.5);
        EXPECT_TRUE(l.prazdna(QStringLiteral("G7"))) << "the thin beech is below the limit";
    }
}

TEST_F(StoreyWorkbooksTest, TemplatesCarryTheNamedCellsTheBlocksWriteAt)
{
    // "VicEtSt1" stands here for the five workbooks "VicEtSt1a" to "VicEtStVse", which share it as
    // their template.
    for (const char *nazev : {"Pror", "ProrNal", "Do40", "Do40Nal", "Nad40", "Nad40Nal", "MytZakm6", "Hol_vxyz",
                              "ZpZZasob", "EtSt1Dr", "EtSt1", "VicEtSt1", "DrevHmot"}) {
        auto wb = SablonaSestavy(QString::fromLatin1(nazev));
        // Fatal, because the lines below dereference the workbook; the names after a missing
        // template are then not checked.
        ASSERT_TRUE(wb) << nazev;
        // True for the first six names, the thinning lists. "DrevHmot" does not match, as it
        // starts with "Dr" and not "Do".
        const bool vkladaRadky = QByteArray(nazev).startsWith("Pro") || QByteArray(nazev).startsWith("Do") ||
                                 QByteArray(nazev).startsWith("Nad");
        // B6 in all the templates is what makes row 6 the first data row in the cases above.
        EXPECT_EQ(wb->nameReference(QStringLiteral("Zacatek")), QStringLiteral("List1!$B$6")) << nazev;
        // Works both ways: the thinning lists must have the end cell and the other templates must
        // not.
        EXPECT_EQ(wb->names().contains(QStringLiteral("konec")), vkladaRadky) << nazev;
        EXPECT_TRUE(wb->names().contains(QStringLiteral("LHC_KOD"))) << nazev;
    }
}

} // namespace
} // namespace pluvo
