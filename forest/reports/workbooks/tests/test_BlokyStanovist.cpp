// The workbooks of the site-classification sets filled as the run fills
// them (template opened, scratch saved, filling, output saved) and read
// back by openpyxl: class and forest-type group totals of "HS_LT", the
// types under their series, the trophic series with their total, the
// target sets over 0.001 ha with their target species, zones in text
// order and regions; a zero total leaves the shares empty.

#include "forest/reports/workbooks/BlokyStanovist.h"

#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_CiloveHS.h"
#include "forest/reports/statistics/e_LesniTypy.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/reports/workbooks/tests/SestavyTestSupport.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <variant>

namespace pluvo {
namespace {

using namespace stattest;
using sestavytest::ListZpet;

// A cell as the test expects it: a text, a number, or empty.
struct Bunka {
    const char *adresa;
    // Monostate comes first, so an empty pair of braces in a table of cells means that the cell
    // must be empty. Texts are char16_t literals because many of them carry Czech letters.
    std::variant<std::monostate, const char16_t *, double> hodnota;
};

// Checks the cells one by one with non-fatal expectations, so one run shows every cell that
// differs. The name in sestava only marks the failure message.
void ocekavejBunky(const ListZpet &list, const std::vector<Bunka> &bunky, const char *sestava)
{
    for (const Bunka &b : bunky) {
        const QString adresa = QString::fromLatin1(b.adresa);
        if (std::holds_alternative<std::monostate>(b.hodnota))
            EXPECT_TRUE(list.prazdna(adresa)) << sestava << ' ' << b.adresa << " holds "
                                              << list.bunka(adresa).toVariant().toString().toStdString();
        else if (const auto *text = std::get_if<const char16_t *>(&b.hodnota))
            EXPECT_EQ(list.bunka(adresa).toString(), QString::fromUtf16(*text)) << sestava << ' ' << b.adresa;
        else
            EXPECT_NEAR(list.bunka(adresa).toDouble(-1e300), std::get<double>(b.hodnota), 1e-9)
                << sestava << ' ' << b.adresa;
    }
}

class SiteWorkbooksTest : public sestavytest::BlokyNaUlozistiTest {
protected:
    void SetUp() override
    {
        BlokyNaUlozistiTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the next line could use a unit that was never set up.
        if (HasFatalFailure())
            return;
        // The header cells are built from these values: "901001 - Vzor" in A2 and "Platnost:
        // 2020-2029" in H2 of the forest-type workbook.
        nastav(unit->LHC(), {{"LHC_KOD", "901001"}, {"LHC_NAZ", "Vzor"}, {"LHP_OD", "2020"}, {"LHP_DO", "2029"}});
    }

    // One block as the run makes it; the sheet read back (nullopt: no
    // openpyxl).
    std::optional<ListZpet> vypln(const char *sablona, VyplneniBloku blok, TStatistickaMnozina &sada,
                                  const char *nazev)
    {
        // The parameter sablona hides the fixture's method of the same name, hence the this->.
        OtevriSablonu(this->sablona(QLatin1String(sablona)), true);
        EXPECT_TRUE(UlozSestavuDoVypoctu(unit->ZdrojNazev(), QStringLiteral("zzz")));
        // The filling runs inside ProvedBlokSestavy, which answers false for a block that could
        // not be filled; here that is a failure. Blocks that are meant to fail therefore cannot go
        // through this helper.
        EXPECT_TRUE(ProvedBlokSestavy([&] { blok(*unit, sada); })) << sablona;
        // The output has a name of its own because one template can serve several blocks: "CilHS"
        // is filled once as CilHSzLT and once as CilHSzHS.
        EXPECT_TRUE(UlozSestavuDoVypoctu(unit->ZdrojNazev(), QString::fromLatin1(nazev)));
        // The workbooks are closed before openpyxl opens the saved file, and nothing stays open
        // for the next call in the same test.
        ZavriVsechnySesity();
        QString chybi;
        const QJsonObject json = excel::test::ReadBackWithOpenpyxl(
            CestaSestavy(unit->ZdrojNazev(), QString::fromLatin1(nazev)), &chybi);
        if (!chybi.isEmpty())
            return std::nullopt;
        return sestavytest::listZpet(json);
    }
};

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body, and
// the checks after it do not run without openpyxl. It expands to several statements and declares
// both the optional and a reference into it, so a test that reads two workbooks under the same
// name puts the first in its own braces.
#define PRECTI_STANOVISTE(list, ...)                                                                  \
    const std::optional<ListZpet> list##_ = vypln(__VA_ARGS__);                                       \
    if (!list##_)                                                                                     \
        GTEST_SKIP() << "python3-openpyxl is not installed";                                          \
    const ListZpet &list = *list##_;

// Three levels share each sheet: types in A to C, groups in D to F, classes in G to I, with the
// totals in row 4. The class is the first digit of the last argument, so "45" gives class 4. A
// group total waits for the last row of its group even across classes: 5S is 2 + 1 + 3 = 6 of 10,
// or 60 %, and stands at 5-5S3 under class 5. Class 4 closes a row earlier with 2 + 1 = 3, or 30
// %. The stand groups are added out of order, 6K1 first, and still come out by class and type.
TEST_F(SiteWorkbooksTest, ClassTotalWhereOnlyTheClassChangesAndGroupTotalWhereTheGroupDoes)
{
    // Class 4: 5S1 (2), 5S2 (1); class 5: 5S3 (3) of the same group 5S, 6K1 (4).
    auto odd = oddeleniSPorosty(1, {{{},
                                     {skupinaLesnihoTypu("6K1", 4, {}, "51"), skupinaLesnihoTypu("5S2", 1, {}, "45"),
                                      skupinaLesnihoTypu("5S3", 3, {}, "55"), skupinaLesnihoTypu("5S1", 2, {}, "45")}}});
    TPlochyLesnichTypuMN sada;
    pripoctiOddeleniDoSady(sada, *odd);
    PRECTI_STANOVISTE(list, "HS_LT", VyplnBlok8, sada, "HS_LT");
    // After the two template rows went, the rows start in row 5.
    ocekavejBunky(list, {{"B4", 10.0}, {"C4", 100.0}, {"E4", 10.0}, {"F4", 100.0}, {"H4", 10.0}, {"I4", 100.0},
                         {"A5", u"4-5S1"}, {"B5", 2.0}, {"C5", 20.0}, {"D5", {}}, {"G5", {}},
                         {"A6", u"4-5S2"}, {"B6", 1.0}, {"C6", 10.0},
                         {"D6", {}}, {"E6", {}}, // the group 5S goes on in class 5
                         {"G6", 4.0}, {"H6", 3.0}, {"I6", 30.0},
                         {"A7", u"5-5S3"}, {"D7", u"5-5S"}, {"E7", 6.0}, {"F7", 60.0}, {"G7", {}},
                         {"A8", u"5-6K1"}, {"D8", u"5-6K"}, {"E8", 4.0}, {"F8", 40.0},
                         {"G8", 5.0}, {"H8", 7.0}, {"I8", 70.0},
                         {"A9", {}}},
                  "HS_LT");
    // The template row's hairline, and the block's lines where a class
    // starts, under the last row and under the totals.
    EXPECT_EQ(list.okraj(QStringLiteral("A5")), QStringLiteral("hair"));
    // Row 6 is the last of class 4, so its line parts the classes. Row 5 keeps the hairline
    // because class 4 goes on below it.
    EXPECT_EQ(list.okraj(QStringLiteral("A6")), QStringLiteral("thin")) << "before class 5";
    EXPECT_EQ(list.okraj(QStringLiteral("I8")), QStringLiteral("thin")) << "under the last row";
    EXPECT_EQ(list.okraj(QStringLiteral("I4")), QStringLiteral("thin")) << "under the totals";
}

// A share is the area over the total, which has no value when the total is 0. The rows themselves
// must still be listed.
TEST_F(SiteWorkbooksTest, ZeroTotalsLeaveTheSharesEmpty)
{
    // Rows of no area, as a set gets them from stand groups of area 0.
    TPlochyLesnichTypuMN typy;
    typy.SetProvadetVypocet(true);
    for (const char *lt : {"5S1", "3K"}) {
        // The rows are put into the set directly, under keys made by hand, and 5S1 goes in first.
        // The sheet still starts with 3K, so the order of insertion does not decide the order of
        // rows.
        auto *r = typy.radekTypu<TPlochyLesnichTypu>(QStringLiteral("-------4") + QLatin1String(lt));
        r->nCHS = QStringLiteral("4");
        r->nLT = QString::fromLatin1(lt);
    }
    {
        PRECTI_STANOVISTE(list, "HS_LT", VyplnBlok8, typy, "HS_LT");
        ocekavejBunky(list, {{"B4", {}}, {"C4", {}}, {"A5", u"4-3K"}, {"C5", {}}, {"A6", u"4-5S1"}, {"I6", {}}},
                      "HS_LT");
    }
    TPlochyTrofickychRadMN trof;
    trof.SetProvadetVypocet(true);
    // No stand is added after this, yet the series fill rows 5 to 12 and the total comes in row
    // 13. Their areas read 0 while the shares stay empty.
    trof.inicializace();
    PRECTI_STANOVISTE(list, "Trof", VyplnBlok42, trof, "Trof");
    ocekavejBunky(list, {{"A5", u"Extrémní řada  (X,Z,Y)"}, {"H5", 0.0}, {"I5", {}}, {"A13", u"Celkem:"},
                         {"H13", 0.0}, {"I13", {}}},
                  "Trof");
}

// The same three stand groups, 4 ha in all, are sorted in two ways. The ecological series put 0K9
// under the exposed one, while the trophic series go by the letter, so its K falls under the acid
// one.
TEST_F(SiteWorkbooksTest, ForestTypesUnderTheirSeriesAndTrophicSeries)
{
    auto odd = oddeleniSPorosty(
        1, {{{}, {skupinaLesnihoTypu("5S1", 1), skupinaLesnihoTypu("0K9", 2), skupinaLesnihoTypu("9Q2", 1)}}});
    TPlochyLesnichTypuDobrevanMN typy;
    pripoctiOddeleniDoSady(typy, *odd);
    {
        PRECTI_STANOVISTE(list, "LT_LT", VyplnBlok43, typy, "LT_LT");
        // Each series line carries the sum of the types below it, and shares are of the whole 4
        // ha: 0K9 has 2, so 50 %. Types 5S1 and 9Q2 are shown by their first two characters, 0K9
        // in full.
        ocekavejBunky(list, {{"A2", u"901001 - Vzor"}, {"H2", u"Platnost: 2020-2029"},
                             {"A5", u"ekologická řada EXPONOVANÁ"}, {"H5", 2.0}, {"I5", 50.0},
                             {"A6", u"0K9"}, {"H6", 2.0}, {"I6", 50.0},
                             {"A7", u"ekologická řada ŽIVNÁ"}, {"H7", 1.0}, {"I7", 25.0},
                             {"A8", u"5S"}, {"H8", 1.0},
                             {"A9", u"ekologická řada OGLEJENÁ"}, {"A10", u"9Q"}, {"I10", 25.0},
                             {"A11", {}}},
                      "LT_LT");
    }
    TPlochyTrofickychRadMN trof;
    pripoctiOddeleniDoSady(trof, *odd);
    PRECTI_STANOVISTE(list, "Trof", VyplnBlok42, trof, "Trof");
    // Only the three series that have area are listed, so the total follows at once in row 8.
    ocekavejBunky(list, {{"A2", u"901001 - Vzor"},
                         {"A5", u"Živná řada  (S,F,C,B,W,H)"}, {"H5", 1.0}, {"I5", 25.0},
                         {"A6", u"Kyselá řada  (M,K,N,I)"}, {"H6", 2.0}, {"I6", 50.0},
                         {"A7", u"Oglejená řada  (O,P,Q)"}, {"H7", 1.0},
                         {"A8", u"Celkem:"}, {"H8", 4.0}, {"A9", {}}},
                  "Trof");
    EXPECT_EQ(list.okraj(QStringLiteral("I8")), QStringLiteral("thin")) << "under the total";
}

// Three stand groups of one forest type and one set "451" that differ in area (2, 3 and 1 ha) and
// in their own CIL_HS. Blocks that go by CIL_HS see three sets; block 45, which derives the set
// from "451", sees one.
std::unique_ptr<TOddeleni> oddeleniCilovychHSBloku()
{
    return oddeleniSPorosty(1, {{{},
                                 {skupinaLesnihoTypu("5S1", 2, {{"CIL_HS", "1"}}, "451"),
                                  skupinaLesnihoTypu("5S1", 3, {{"CIL_HS", "45"}}, "451"),
                                  skupinaLesnihoTypu("5S1", 1, {{"CIL_HS", "99"}}, "451")}}});
}

// A tenth of an are is 0.001 ha. The areas here lie far above that limit, so every set is listed.
TEST_F(SiteWorkbooksTest, TargetSetsOverATenthOfAnAreWithTheirTotal)
{
    auto odd = oddeleniCilovychHSBloku();
    TPlochyCilHSzLTMN sada;
    pripoctiOddeleniDoSady(sada, *odd);
    {
        PRECTI_STANOVISTE(list, "CilHS", VyplnBlok44, sada, "CilHSzLT");
        // Set 99 has no name to show, so B7 stays empty, but its 1 ha still counts: 2 + 3 + 1 = 6.
        ocekavejBunky(list, {{"A5", 1.0}, {"B5", u"mimořádně nepříznivá stanoviště"}, {"H5", 2.0},
                             {"A6", 45.0}, {"H6", 3.0}, {"A7", 99.0}, {"B7", {}}, {"H7", 1.0},
                             {"A8", u"Celkem"}, {"H8", 6.0}, {"A9", {}}},
                      "CilHSzLT");
        // Both blocks use the same template, and only block 45 writes a subtitle into A2.
        EXPECT_TRUE(list.prazdna(QStringLiteral("A2")));
    }
    TPlochyCilHSzHSMN zHS;
    pripoctiOddeleniDoSady(zHS, *odd);
    PRECTI_STANOVISTE(list, "CilHS", VyplnBlok45, zHS, "CilHSzHS");
    ocekavejBunky(list, {{"A2", u"( Cílové HS odvozené z HS )"}}, "CilHSzHS");
    EXPECT_NEAR(list.bunka(QStringLiteral("H6")).toDouble(), 6.0, 1e-9) << "one derived set, then the total";
}

// Areas of species are the set's area times the share: BO in set 1 has 25 % of 2 ha, or 0.5. A set
// takes one row per species, its number and area only in the first, so set 1 fills rows 5 to 8 and
// set 45 rows 9 to 15.
TEST_F(SiteWorkbooksTest, TargetSpeciesLinesAndTheSetsTheTableDoesNotList)
{
    auto odd = oddeleniCilovychHSBloku();
    TPlochyCilHSDrevMN sada;
    pripoctiOddeleniDoSady(sada, *odd);
    QTemporaryDir phs;
    // The folder is empty, and the call answers false for it. The species lines below are expected
    // all the same.
    ASSERT_FALSE(sada.dopocitejDreviny(phs.path()));
    PRECTI_STANOVISTE(list, "CilHSDrev", VyplnBlok46, sada, "CilHSDrev");
    // Set 99 gets a single row with a note instead of species, and its 1 ha is left out of the
    // total: H17 is 2 + 3 = 5, not 6. The shares in the total are of those 5 ha, so the 0.5 ha of
    // BO makes 10 %.
    ocekavejBunky(list, {{"A5", 1.0}, {"B5", u"mimořádně nepříznivá stanoviště"}, {"H5", 2.0}, {"I5", u"BO"},
                         {"J5", 25.0}, {"K5", 0.5},
                         {"A6", {}}, {"I6", u"DB"}, {"K8", 0.6},
                         {"A9", 45.0}, {"I9", u"DB"}, {"J10", 70.0}, {"K10", 2.1},
                         {"A16", 99.0}, {"B16", u"Cil.HS neni uveden v souboru \\PHS\\CilHSDrev.db"}, {"H16", 1.0},
                         {"I16", {}},
                         {"A17", u"Celkem"}, {"H17", 5.0}, {"I17", u"BO"}, {"J17", 10.0},
                         {"I24", u"JD"}, {"J24", 1.2}, {"A25", {}}},
                  "CilHSDrev");
    EXPECT_EQ(list.okraj(QStringLiteral("K8")), QStringLiteral("thin")) << "a line before set 45";
    EXPECT_EQ(list.okraj(QStringLiteral("K24")), QStringLiteral("thin")) << "a line under the last row";
}

// Zones compare as text, so "10" stands before "2" although the cells hold numbers. Zone 2 gathers
// 1 ha from the first stand and 4 ha from the second, which gives 5 of 8 ha, or 62.5 %.
TEST_F(SiteWorkbooksTest, ZonesInTextOrderAndRegions)
{
    auto odd = oddeleniSPorosty(1, {{{{"LES_OBL", "17"}},
                                     {skupinaLesnihoTypu("5S1", 1, {{"LVS", "2"}}), skupinaLesnihoTypu("5S1", 3, {{"LVS", "10"}})}},
                                    {{{"LES_OBL", "21"}}, {skupinaLesnihoTypu("5S1", 4, {{"LVS", "2"}})}}});
    TPlochyLvsMN lvs;
    pripoctiOddeleniDoSady(lvs, *odd);
    {
        PRECTI_STANOVISTE(list, "LVS", VyplnBlok41, lvs, "LVS");
        ocekavejBunky(list, {{"A2", u"901001 - Vzor"}, {"A5", 10.0}, {"F5", 3.0}, {"G5", 37.5}, {"A6", 2.0},
                             {"F6", 5.0}, {"G6", 62.5}, {"A7", u"Celkem"}, {"F7", 8.0}},
                      "LVS");
    }
    TPlochyPLOMN plo;
    pripoctiOddeleniDoSady(plo, *odd);
    PRECTI_STANOVISTE(list, "PLO", VyplnBlok39, plo, "PLO");
    // Region 17 is 1 + 3 = 4 ha, the same as region 21. Unlike in the zone sheet, the number
    // stands in F and the area in G.
    ocekavejBunky(list, {{"F5", 17.0}, {"G5", 4.0}, {"F6", 21.0}, {"G6", 4.0}, {"A7", u"Celkem"}, {"G7", 8.0}},
                  "PLO");
}

// Blocks 8 and 46 each work on a set of their own type. Handed the zone set, they must end in a
// false from ProvedBlokSestavy, with nothing escaping to the caller, so that a run can go on to
// its next block.
TEST_F(SiteWorkbooksTest, ABlockGivenAnotherSetIsSkipped)
{
    TPlochyLvsMN lvs;
    OtevriSablonu(sablona(QStringLiteral("HS_LT")), true);
    EXPECT_FALSE(ProvedBlokSestavy([&] { VyplnBlok8(*unit, lvs); }));
    EXPECT_FALSE(ProvedBlokSestavy([&] { VyplnBlok46(*unit, lvs); }));
}

// Goes the whole way: stands written to the store, a unit opened on it, the sets calculated, the
// workbooks written and read back. The other tests call the fillings one at a time.
TEST_F(SiteWorkbooksTest, TheRunWritesTheWorkbookOfEverySiteSet)
{
    ASSERT_TRUE(zapisOddeleniStanovist(store)) << host.messages().join('\n').toStdString();
    sestavytest::zapisSablony(store.program());
    // This unit is opened after the stands are in the store; the fixture's own unit dates from
    // SetUp.
    auto celek = gen98::testing::openUnitOn(store);
    for (const char *slot : {"PlochyLesnichTypu1MN", "PlochyLesnichTypuCil_HSMN", "PlochyLesnichTypuDobrevanMN",
                             "PlochyTrofickychRadMN", "PlochyCilHSzLTMN", "PlochyCilHSzHSMN", "PlochyCilHSDrevMN",
                             "PlochyLvsMN", "PlochyPloMN"})
        StatistickaSadaCelku(*celek, QString::fromLatin1(slot))->SetProvadetVypocet(true);
    // The calculation has to come before the output, since the workbooks are filled from the sets'
    // results.
    ASSERT_TRUE(ProvedVypocty(*celek)) << host.messages().join('\n').toStdString();
    const QStringList sesity = VystupDoExceluProSestavyLCR(*celek);
    QStringList jmena;
    for (const QString &s : sesity)
        jmena << QFileInfo(s).completeBaseName();
    // The workbooks come in the order of the blocks, not of the slots switched on above: PLO is
    // third here although its slot is named last.
    EXPECT_EQ(jmena, (QStringList{"HS_LT", "CIL_HS_LT", "PLO", "LVS", "Trof", "LT_LT", "CilHSzLT", "CilHSzHS",
                                  "CilHSDrev"}));
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    for (const QString &s : sesity) {
        VOREM_READ_BACK(json, s);
        const ListZpet list = sestavytest::listZpet(json);
        EXPECT_FALSE(list.prazdna(QStringLiteral("A5"))) << s.toStdString() << ": rows from row 5";
    }
    // The header cells of the unit in the class workbooks.
    VOREM_READ_BACK(hsLt, sesity.value(0));
    // The comparison of names above does not stop the test, so value(0) is used: it gives an empty
    // path for an empty list, where plain indexing would run out of range.
    EXPECT_FALSE(sestavytest::listZpet(hsLt).prazdna(QStringLiteral("A2")));
}

} // namespace
} // namespace pluvo
