// The category, management-set and organisational-unit sets on
// compartments built in memory: the rows of stands by category with their
// area or overlap, the numbered designations of a stand, the storeys by
// category and district with the totals by category and management set,
// the compartments by organisational levels (empty, lettered and
// zero-padded levels) and the increments by main category and management
// set; their tables written and read back by pxlib.

#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_KategorieAHS.h"
#include "forest/reports/statistics/tests/SqlReference.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "platform/port/bde/Table.h"
#include "platform/port/bde/TableFiles.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

namespace pluvo {
namespace {

using namespace stattest;
using bde::paradox::testing::readWithPxlib;
using gen98::testing::addTo;

// Runs one compartment through a set the way the tests need it: calculation on, input set, rows
// added, input cleared. It can be called again with another compartment, and the rows then add up
// in the same set.
template <typename S> void pripoctiKategorie(S &set, TOddeleni &odd)
{
    // A set that is already on is left alone, so gates a test has chosen one by one are not
    // overwritten.
    if (!set.ProvadetVypocet())
        set.SetProvadetVypocet(true);
    set.SetinputOddeleni(&odd);
    set.PripoctiOddeleni();
    // The compartment belongs to the test, so the set must not keep a pointer to it after the
    // call.
    set.SetinputOddeleni(nullptr);
}

// Gives pointers to the set's own rows in their present order. Until something sorts the set, an
// index therefore means the order in which the rows were added; the pointers must not outlive the
// set.
template <typename R, typename S> std::vector<R *> radkyKategorii(S &set)
{
    return ChildrenOf<R>(&set);
}

// The n-th stand (from 1) of sub-compartment "A".
TPorost &porostOddeleni(TOddeleni &odd, int n)
{
    // Only the first sub-compartment is looked at, and ChildAt counts from 0 while n counts from
    // 1. Both results are dereferenced without a test, so the compartment must hold at least n
    // stands.
    auto *dil = ChildAt<TDilec>(odd.DilecMN(), 0);
    return *ChildAt<TPorost>(dil->PorostMN(), n - 1);
}

// Adds the categories in the order of the list. That order matters: the first one becomes the main
// category of the stand, which takes the area, and the later ones are treated as overlaps.
void pridejKategorie(TPorost &por, const QStringList &kody)
{
    for (const QString &k : kody)
        nastav(addTo(por.Kategorie1Mn(), k), {{"KATEGORIE", k}});
}

// Describes a stand group by its area, given as text like the other properties. Without the second
// argument the group has no storeys, which is enough where a test looks at areas alone.
SkupinaPopis skupinaSPlochou(const char *plocha, std::vector<EtazPopis> etaze = {})
{
    return {{{"Plocha", plocha}}, std::move(etaze)};
}

// Cases on compartments held in memory. The test framework builds a new object for each case, so
// each one gets its own host and its own empty folder, and table names can repeat between cases.
class CategorySetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registruj(); }
    port::ScriptedHost host;
    QTemporaryDir dir;
};

// The area of a stand is its groups, non-stocked land and other land together, for stand 3 1 +
// 0.75 + 0.5 + 0.25 = 2.5 ha. It goes to the area of the first category and to the overlap of the
// others, so a sum of the areas counts no stand twice.
TEST_F(CategorySetsTest, StandsByCategoryCountTheAreaUnderTheFirstCategoryOnly)
{
    // Stand 1: categories 10 and 32a, a stand group of 2.5 ha. Stand 2: no
    // category. Stand 3: one category, groups of 1 and 0.75 ha, non-stocked
    // 0.5 ha and other land 0.25 ha.
    auto odd = oddeleniSPorosty(7, {{{}, {skupinaSPlochou("2.5")}},
                                    {{}, {skupinaSPlochou("1")}},
                                    {{}, {skupinaSPlochou("1"), skupinaSPlochou("0.75")}, {{{"Plocha", "0.5"}}},
                                     {{{"Plocha", "0.25"}}}}});
    pridejKategorie(porostOddeleni(*odd, 1), {"10", "32a"});
    pridejKategorie(porostOddeleni(*odd, 3), {"21b"});

    TPorostyPoKategoriichMN set;
    pripoctiKategorie(set, *odd);
    const auto rows = radkyKategorii<TPorostyPoKategoriich>(set);
    // Dashes fill the gap between category and compartment, so 10----7A-1- and 32a---7A-1- are
    // equally long. The stand without category keeps a row under category 0, with area 0 although
    // its group has 1 ha.
    const struct {
        const char *jmeno, *kategorie, *por;
        double plocha, prekryv;
    } expected[] = {
        {"PorPoKtg 10----7A-1-", "10", "1", 2.5, 0},
        {"PorPoKtg 32a---7A-1-", "32a", "1", 0, 2.5},
        {"PorPoKtg BezKateg", "0", "2", 0, 0},
        {"PorPoKtg 21b---7A-3-", "21b", "3", 2.5, 0}};
    // The loop below indexes expected by the row number, so a differing count has to end the test
    // here.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->GetName().toStdString(), expected[i].jmeno) << i;
        EXPECT_EQ(rows[i]->NKategorie, QString::fromLatin1(expected[i].kategorie)) << i;
        EXPECT_EQ(rows[i]->NOdd, 7) << i;
        EXPECT_EQ(rows[i]->NDil, QStringLiteral("A")) << i;
        EXPECT_EQ(rows[i]->NPor, QString::fromLatin1(expected[i].por)) << i;
        EXPECT_DOUBLE_EQ(rows[i]->NPlocha, expected[i].plocha) << i;
        EXPECT_DOUBLE_EQ(rows[i]->NPrekryv, expected[i].prekryv) << i;
    }

    // The table leaves the area of an overlap row empty.
    const QString path = dir.filePath(QStringLiteral("PorPoKtg.db"));
    ASSERT_TRUE(set.DoTabulky(path));
    const auto t = readWithPxlib(path);
    EXPECT_EQ(t.fieldNames, (QStringList{"KATEG", "ODD", "DIL", "POR", "PLOCHA", "PREKRYV"}));
    ASSERT_EQ(t.rows.size(), 4u);
    // Keyed by category and stand, so the checks do not depend on the order of the records: "101"
    // is category 10 of stand 1, "02" is category 0 of stand 2.
    std::map<QString, QList<QVariant>> podle;
    for (const auto &r : t.rows)
        podle[r.value(0).toString() + r.value(3).toString()] = r;
    EXPECT_DOUBLE_EQ(podle["101"].value(4).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(podle["101"].value(5).toDouble(), 0.0);
    EXPECT_TRUE(podle["32a1"].value(4).isNull()) << "an overlap has no area";
    EXPECT_DOUBLE_EQ(podle["32a1"].value(5).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(podle["02"].value(4).toDouble(), 0.0) << "a stand without category: area 0";
}

// The same split between first category and overlap, here for four areas side by side. With three
// categories there is one row of areas and two rows of overlaps, each overlap carrying the full
// area of the stand.
TEST_F(CategorySetsTest, StandsByCategoryWithLandKinds)
{
    auto odd = oddeleniSPorosty(3, {{{}, {skupinaSPlochou("1"), skupinaSPlochou("0.75")}, {{{"Plocha", "0.5"}}},
                                     {{{"Plocha", "0.25"}}}}});
    pridejKategorie(porostOddeleni(*odd, 1), {"10", "32a", "21b"});
    TPorostyPoKategoriichBzlJpMN set;
    pripoctiKategorie(set, *odd);
    const auto rows = radkyKategorii<TPorostyPoKategoriichBzlJP>(set);
    ASSERT_EQ(rows.size(), 3u);
    // Stand soil 1.75, non-stocked 0.5, other land 0.25: 2.5 ha in all.
    for (size_t i = 0; i < 3; ++i) {
        // Row 0 belongs to category 10, the first one added, so its values are expected in the
        // area fields; rows 1 and 2 must show the same values in the overlap fields.
        const bool prvni = i == 0;
        const auto *r = rows[i];
        EXPECT_DOUBLE_EQ(prvni ? r->NPlochaPorostni : r->NPrekryvPorostni, 1.75) << i;
        EXPECT_DOUBLE_EQ(prvni ? r->NPlochaBZL : r->NPrekryvBZL, 0.5) << i;
        EXPECT_DOUBLE_EQ(prvni ? r->NPlochaJP : r->NPrekryvJP, 0.25) << i;
        EXPECT_DOUBLE_EQ(prvni ? r->NPlochaPUPFL : r->NPrekryvPUPFL, 2.5) << i;
        // The opposite field has to be 0, otherwise the stand would count both as area and as
        // overlap.
        EXPECT_DOUBLE_EQ(prvni ? r->NPrekryvPUPFL : r->NPlochaPUPFL, 0.0) << i;
    }
    const QString path = dir.filePath(QStringLiteral("PorKtgBzJ.db"));
    ASSERT_TRUE(set.DoTabulky(path));
    const auto t = readWithPxlib(path);
    EXPECT_EQ(t.fieldNames, (QStringList{"KATEG", "ODD", "DIL", "POR", "PLOCHPUPFL", "PLOCHPor", "PLOCHBzl", "PLOCHJp",
                                         "PREKRPUPFL", "PREKRPor", "PREKRBzl", "PREKRJp"}));
    ASSERT_EQ(t.rows.size(), 3u);
    for (const auto &r : t.rows) {
        // The record is recognised by its category, not by its position in the table.
        const bool prvni = r.value(0).toString() == QStringLiteral("10");
        // Fields 4 to 7 are the areas and 8 to 11 the overlaps. In memory an overlap row has the
        // area 0, but in the table those four fields are null.
        for (int c = 4; c < 8; ++c)
            EXPECT_EQ(r.value(c).isNull(), !prvni) << r.value(0).toString().toStdString() << " field " << c;
        EXPECT_DOUBLE_EQ(r.value(8).toDouble(), prvni ? 0.0 : 2.5);
    }
}

// Each designation beyond the main category becomes a row of its own. The numbers restart with
// every stand and follow a fixed sequence: further categories, special status, then the protected
// areas. Stand 2 has nothing but a main category and so gets no row.
TEST_F(CategorySetsTest, DesignationsOfAStandAreNumberedInTheirOrder)
{
    // Stand 1: categories 10 and 21b, status 1, NPP 5 and 7, CHKO 3 zone 2
    // on its first stand group. Stand 2: category 10 only, no status, no
    // areal element. Stand 3: non-stocked land only, with a bird area, a
    // nature reserve and a small protected area.
    auto odd = oddeleniSPorosty(12, {{{}, {skupinaSPlochou("1"), skupinaSPlochou("1")}},
                                     {},
                                     {{}, {}, {{{"Plocha", "0.5"}, {"PO_KOD", "41"}, {"PR_KOD", "8"},
                                                {"SCHU_KOD", "77"}}}}});
    TPorost &prvni = porostOddeleni(*odd, 1);
    pridejKategorie(prvni, {"10", "21b"});
    nastav(addTo(prvni.ZvlStMn(), QStringLiteral("1")), {{"ZVL_STATUT", "1"}});
    // The protection is read from the first areal element of a stand. For stand 1 that is its
    // first group; stand 3 has no group, so its non-stocked land takes that place.
    auto *skupina = ChildAt<TPorostniSkupina>(prvni.PorostniSkupinaMN(), 0);
    // NPP codes are a list with one child per code, while CHKO is a single property with a zone.
    // The two codes 5 and 7 must therefore give two rows, numbered 3 and 4, ahead of the CHKO row
    // with number 5.
    for (int kod : {5, 7})
        static_cast<TNasobny_LongInt *>(addTo(skupina->NPP_KODmn(), QString::number(kod)))->SetCISLO_LongInt(kod);
    nastav(skupina, {{"CHKO_KOD", "3"}, {"CHKO_Z_KOD", "2"}});
    // The second group's protection is not the stand's first element's.
    nastav(ChildAt<TPorostniSkupina>(prvni.PorostniSkupinaMN(), 1), {{"PR_KOD", "9"}});
    pridejKategorie(porostOddeleni(*odd, 2), {"10"});

    TKategPorMN set;
    pripoctiKategorie(set, *odd);
    const auto rows = radkyKategorii<TKategPor>(set);
    // For stand 1 category 10 is missing, because it is the main one, and so is PR 9 of the second
    // group. For stand 3 the reserve comes before the bird area although the input names PO_KOD
    // first, so the order comes from the set and not from the data.
    const struct {
        const char *por;
        int id;
        const char *kategorie;
        int zvlSt, specOchr;
        const char *zona, *ochrPrir;
    } expected[] = {
        {"1", 1, "21b", 0, 0, "", ""},    {"1", 2, "", 1, 0, "", ""},          {"1", 3, "", 0, 5, "", "NPP"},
        {"1", 4, "", 0, 7, "", "NPP"},   {"1", 5, "", 0, 3, "2", "CHKO"},     {"3", 1, "", 0, 8, "", "PR"},
        {"3", 2, "", 0, 41, "", "PO"},   {"3", 3, "", 0, 77, "", "SCHU"},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto &e = expected[i];
        EXPECT_EQ(rows[i]->NPor, QString::fromLatin1(e.por)) << i;
        EXPECT_EQ(rows[i]->NId, e.id) << i;
        EXPECT_EQ(rows[i]->NKategorie, QString::fromLatin1(e.kategorie)) << i;
        EXPECT_EQ(rows[i]->NZvlSt, e.zvlSt) << i;
        EXPECT_EQ(rows[i]->NSpecOchr, e.specOchr) << i;
        EXPECT_EQ(rows[i]->NZona, QString::fromLatin1(e.zona)) << i;
        EXPECT_EQ(rows[i]->NOchrPrir, QString::fromLatin1(e.ochrPrir)) << i;
        EXPECT_EQ(rows[i]->NOdd, 12) << i;
    }
    const QString path = dir.filePath(QStringLiteral("KategPor.db"));
    ASSERT_TRUE(set.DoTabulky(path));
    const auto t = readWithPxlib(path);
    EXPECT_EQ(t.fieldNames, (QStringList{"ODD", "DIL", "POR", "ID", "PskBzlJp", "KATEGORIE", "Org_Ur2", "SpecOchr",
                                         "ZONA", "OchrPrir", "OchrJmeno"}));
    ASSERT_EQ(t.rows.size(), std::size(expected));
    // The records are expected in the order of the rows above: position 1 is the status of stand 1
    // and position 4 its CHKO row, the one with a zone.
    EXPECT_EQ(t.rows[1].value(6).toInt(), 1) << "the special status goes to Org_Ur2";
    EXPECT_EQ(t.rows[4].value(8).toString(), QStringLiteral("2"));
}

// A storey of the given management set and area.
EtazPopis etazHS(const char *hs, const char *plocha)
{
    return {{{"HS", hs}, {"ETAZ_PP", plocha}}};
}

// One set serves two tables, the single storeys and their totals, and each table has its own gate.
// The case adds the compartment once, then opens one gate at a time and checks that only the table
// belonging to it is written.
TEST_F(CategorySetsTest, StoreysByCategoryAndTheirTotalsByManagementSet)
{
    // Stand 1 (10/32a): storeys of HS 245, 245 and 243; stand 2 (21b):
    // HS 245; stand 3 (no category): HS 245.
    auto odd = oddeleniSPorosty(
        4, {{{}, {skupinaSPlochou("3", {etazHS("245", "1.5"), etazHS("245", "0.25")}),
                  skupinaSPlochou("1", {etazHS("243", "1")})}},
            {{}, {skupinaSPlochou("2", {etazHS("245", "2")})}},
            {{}, {skupinaSPlochou("0.5", {etazHS("245", "0.5")})}}});
    pridejKategorie(porostOddeleni(*odd, 1), {"10", "32a"});
    pridejKategorie(porostOddeleni(*odd, 2), {"21b"});

    TEtazeDleKtgHSMN set;
    pripoctiKategorie(set, *odd);
    const auto rows = radkyKategorii<TEtazeDleKtgHS>(set);
    // One row per storey: 2 + 1 in stand 1 and one each in stands 2 and 3.
    ASSERT_EQ(rows.size(), 5u);
    // Group and storey in the model's designations (" 1 ", " 1 ").
    EXPECT_EQ(rows[0]->GetName().toStdString(), "EtKtgHS --4A1 1  1 ");
    // All categories of the stand are joined into one text, so a storey has a single row even when
    // its stand has several categories, and the totals count its area once.
    EXPECT_EQ(rows[0]->NKtg, QStringLiteral("10/32a"));
    // The key puts the category before the management set and writes the compartment with four
    // digits, 4 as 0004, so that comparing texts also orders the compartments by number.
    EXPECT_EQ(rows[0]->NhsNktg().toStdString(), "10/32a     2450004A1 1  1 ");
    // This is the area of the whole group, 3 ha, not the 1.5 ha of the storey.
    EXPECT_DOUBLE_EQ(rows[0]->NPSK_P, 3.0);
    EXPECT_DOUBLE_EQ(rows[1]->NEtaz_PP1, 0.25);
    // A stand without category has an empty text here, not the 0 used by the sets of stands by
    // category.
    EXPECT_EQ(rows[4]->NKtg, QString());

    // Only the storeys' gate: the totals table is not written.
    set.SetProvadetVypocetSum(false);
    const QString soucty = dir.filePath(QStringLiteral("KtgHS.db"));
    EXPECT_FALSE(set.DoTabulkyJenHS(soucty));
    EXPECT_FALSE(QFileInfo::exists(soucty));
    ASSERT_TRUE(set.DoTabulky(dir.filePath(QStringLiteral("EtKtgHS.db"))));
    const auto etaze = readWithPxlib(dir.filePath(QStringLiteral("EtKtgHS.db")));
    EXPECT_EQ(etaze.fieldNames, (QStringList{"KTG", "HS", "ODD", "DIL", "POR", "PSK", "ETAZ", "ETAZ_PP"}));
    EXPECT_EQ(etaze.rows.size(), 5u);

    // Only the totals' gate: the storeys' table is not written.
    set.SetProvadetVypocetEt(false);
    set.SetProvadetVypocetSum(true);
    EXPECT_TRUE(set.ProvadetVypocet()) << "either gate accumulates";
    EXPECT_FALSE(set.DoTabulky(dir.filePath(QStringLiteral("EtKtgHS2.db"))));
    ASSERT_TRUE(set.DoTabulkyJenHS(soucty));
    const auto t = readWithPxlib(soucty);
    EXPECT_EQ(t.fieldNames, (QStringList{"KTG", "HS", "PLOCHA"}));
    // The totals are kept apart by category text and management set: 1.5 + 0.25 = 1.75 ha for 245
    // under 10/32a, while 245 under 21b and under no category stay separate records. The empty
    // category comes first.
    const struct {
        const char *ktg, *hs;
        double plocha;
    } expected[] = {{"", "245", 0.5}, {"10/32a", "243", 1.0}, {"10/32a", "245", 1.75}, {"21b", "245", 2.0}};
    ASSERT_EQ(t.rows.size(), std::size(expected));
    for (size_t i = 0; i < t.rows.size(); ++i) {
        EXPECT_EQ(t.rows[i].value(0).toString(), QString::fromLatin1(expected[i].ktg)) << i;
        EXPECT_EQ(t.rows[i].value(1).toString(), QString::fromLatin1(expected[i].hs)) << i;
        EXPECT_DOUBLE_EQ(t.rows[i].value(2).toDouble(), expected[i].plocha) << i;
    }
    // The totals left the set sorted by category and management set.
    EXPECT_EQ(radkyKategorii<TEtazeDleKtgHS>(set)[0]->NHS, QStringLiteral("243"));
}

// With the gate open, a set without rows still answers true and leaves a table with its fields and
// no records. With the gate closed there is no table and the answer is false.
TEST_F(CategorySetsTest, EmptyStoreySetsWriteTablesWithoutRecords)
{
    TEtazeDleKtgHSMN set;
    set.SetProvadetVypocet(true);
    // The common switch moves both gates together, on here and off further down.
    EXPECT_TRUE(set.ProvadetVypocetEt());
    EXPECT_TRUE(set.ProvadetVypocetSum());
    ASSERT_TRUE(set.DoTabulkyJenHS(dir.filePath(QStringLiteral("KtgHS.db"))));
    EXPECT_TRUE(readWithPxlib(dir.filePath(QStringLiteral("KtgHS.db"))).rows.empty());
    set.SetProvadetVypocet(false);
    EXPECT_FALSE(set.ProvadetVypocetEt());
    EXPECT_FALSE(set.DoTabulky(dir.filePath(QStringLiteral("EtKtgHS.db"))));
}

// Stand 2 has empty levels and an empty management set. It must still give a row and a record, so
// that no storey drops out of the table for want of a district.
TEST_F(CategorySetsTest, StoreysByDistrictCarryAdministrationAndDistrict)
{
    auto odd = oddeleniSPorosty(
        9, {{{{"ORG_UROVEN1", "2"}, {"ORG_UROVEN2", "14"}}, {skupinaSPlochou("1", {etazHS("245", "1")})}},
            {{{"ORG_UROVEN1", ""}, {"ORG_UROVEN2", ""}}, {skupinaSPlochou("1", {etazHS("", "0.5")})}}});
    TEtazeDleReviruHSMN set;
    pripoctiKategorie(set, *odd);
    const auto rows = radkyKategorii<TEtazeDleReviruHS>(set);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->NSprava, QStringLiteral("2"));
    EXPECT_EQ(rows[0]->NRevir, QStringLiteral("14"));
    // The levels lead the key, followed by the management set and the compartment with four
    // digits, 9 as 0009.
    EXPECT_EQ(rows[0]->NhsNRevir().toStdString(), "  2 14     2450009A1 1  1 ");
    ASSERT_TRUE(set.DoTabulky(dir.filePath(QStringLiteral("EtRevirHS.db"))));
    const auto t = readWithPxlib(dir.filePath(QStringLiteral("EtRevirHS.db")));
    EXPECT_EQ(t.fieldNames.value(0), QStringLiteral("REVIR"));
    ASSERT_EQ(t.rows.size(), 2u);
    // Trimming and sorting keep the check free of the padding in the field and of the order of the
    // records. The storey without levels shows up as the empty text.
    QStringList revire;
    for (const auto &r : t.rows)
        revire << r.value(0).toString().trimmed();
    revire.sort();
    EXPECT_EQ(revire, (QStringList{"", "2 14"})) << "administration, a blank, district";
}

// An empty or blank text is the number 0 and not a failure. Blanks are dropped inside the text as
// well, so " 5 5 " is 55, and leading zeros do not count. Letters, a decimal point or a value too
// large for int, such as 99999999999, give no number at all.
TEST_F(CategorySetsTest, OrganisationalLevelTexts)
{
    const struct {
        const char *text;
        int cislo; // -1: no whole number
    } cases[] = {{"", 0},     {"  ", 0},   {"0", 0},     {"55", 55},  {"055", 55},  {" 5 5 ", 55},
                 {"-3", -3},  {"X", -1},   {"5a", -1},   {"5.0", -1}, {"99999999999", -1}};
    for (const auto &c : cases) {
        const std::optional<int> n = TOddeleniPoOrgUrovnichMN::cisloUrovne(QString::fromLatin1(c.text));
        EXPECT_EQ(n.value_or(-1), c.cislo) << '"' << c.text << '"';
        // The line above uses -1 for a missing number, so it cannot tell that from a real -1; this
        // one checks that a value is there or not.
        EXPECT_EQ(n.has_value(), c.cislo != -1) << '"' << c.text << '"';
    }
}

// Stands are grouped by the numbers of both levels and by compartment. Texts that differ but mean
// the same number must meet in one row, and a level that is no number counts as 0 and is reported.
TEST_F(CategorySetsTest, CompartmentAreasByOrganisationalLevels)
{
    // Has to exist before the compartments are added, because the report on the lettered level is
    // written during that step.
    testing::CapturedProtocol protokol;
    // Compartment 5: stands of levels 1/2 (twice), "055"/"2" and "55"/" 2"
    // (one row with them), an empty and a lettered level (one row of 0/0).
    // Compartment 6: levels 1/2 again.
    auto standWith = [](const char *u1, const char *u2, const char *plocha) {
        // Every stand gets the same 0.5 ha non-stocked, 0.25 ha other and 1 ha remaining land. The
        // expected values can then be worked out from the stocked area and the number of stands
        // alone.
        return PorostPopis{{{"ORG_UROVEN1", u1}, {"ORG_UROVEN2", u2}},
                           {skupinaSPlochou(plocha)},
                           {{{"Plocha", "0.5"}}},
                           {{{"Plocha", "0.25"}}},
                           {{{"Plocha", "1"}}}};
    };
    auto odd5 = oddeleniSPorosty(5, {standWith("1", "2", "2"), standWith("1", "2", "3"), standWith("055", "2", "1"),
                                     standWith("55", " 2", "1"), standWith("", "", "1"), standWith("X", "", "1")});
    // Compartment 6 repeats the levels 1/2 to show that the compartment is part of the grouping:
    // it gets its own row of 4 ha and does not add to the 5 ha of compartment 5.
    auto odd6 = oddeleniSPorosty(6, {standWith("1", "2", "4")});
    TOddeleniPoOrgUrovnichMN set;
    pripoctiKategorie(set, *odd5);
    pripoctiKategorie(set, *odd6);
    const auto rows = radkyKategorii<TOddeleniPoOrgUrovnich>(set);
    // The first row joins the stands of 2 and 3 ha. It has 5 ha stocked and 2 x 0.5 = 1 ha
    // non-stocked, so 6 ha of forest soil; with 2 x 0.25 of other land 6.5 ha, and with 2 x 1 of
    // remaining land 8.5 ha in all.
    const struct {
        int odd, u1, u2;
        int porostu;
        double porostni;
    } expected[] = {{5, 1, 2, 2, 5.0}, {5, 55, 2, 2, 2.0}, {5, 0, 0, 2, 2.0}, {6, 1, 2, 1, 4.0}};
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto &e = expected[i];
        const auto *r = rows[i];
        EXPECT_EQ(r->NOdd, e.odd) << i;
        EXPECT_EQ(r->NORG_UROVEN1, e.u1) << i;
        EXPECT_EQ(r->NORG_UROVEN2, e.u2) << i;
        EXPECT_DOUBLE_EQ(r->NPorostniPuda, e.porostni) << i;
        EXPECT_DOUBLE_EQ(r->NPlBezlesi, 0.5 * e.porostu) << i;
        EXPECT_DOUBLE_EQ(r->NLesniPuda, e.porostni + 0.5 * e.porostu) << i;
        EXPECT_DOUBLE_EQ(r->NPlJinePoz, 0.25 * e.porostu) << i;
        EXPECT_DOUBLE_EQ(r->NPlPUPFL, e.porostni + 0.75 * e.porostu) << i;
        EXPECT_DOUBLE_EQ(r->NPlOstatni, 1.0 * e.porostu) << i;
        EXPECT_DOUBLE_EQ(r->NPlCelk, e.porostni + 1.75 * e.porostu) << i;
    }
    // Both levels and the compartment are written with four digits each, 55, 2 and 5 as 0055 0002
    // 0005 without gaps.
    EXPECT_EQ(rows[1]->ORG1ORG2ODD(), QStringLiteral("005500020005"));
    // Only the lettered level is reported. The empty levels also count as 0 but leave no line, and
    // the line names both the text and the stand, 5A6 being the sixth stand of compartment 5.
    ASSERT_EQ(protokol.lines.size(), 1) << protokol.lines.join('\n').toStdString();
    EXPECT_TRUE(protokol.lines[0].contains(QStringLiteral("\"X\""))) << protokol.lines[0].toStdString();
    EXPECT_TRUE(protokol.lines[0].contains(QStringLiteral("5A6"))) << protokol.lines[0].toStdString();

    const QString path = dir.filePath(QStringLiteral("OddOrgUr.db"));
    ASSERT_TRUE(set.DoTabulky(path));
    const auto t = readWithPxlib(path);
    EXPECT_EQ(t.fieldNames, (QStringList{"ORG_UR1", "ORG_UR2", "ODD", "PORPUDA", "PLBZL", "LESPUDA", "PLJINE",
                                         "PLPUPFL", "PLOST", "PLCElK"}));
    EXPECT_EQ(t.rows.size(), 4u) << "one record per levels and compartment: the primary key holds";
}

// A species of the given share in a storey.
Hodnoty drevinaPrirustu(const char *kod, const char *zast)
{
    // The measures are the same for every species, so only the share changes the reduced area. The
    // case checks areas, ages and keys, not the amounts of the increments.
    return {{"DR_ZKR", kod}, {"ZAST", zast}, {"DR_ZAS_CEL", "300"}, {"TLOUSTKA", "30"}, {"VYSKA", "25"},
            {"BON_A", "28"}};
}

// Each species adds its reduced area, stocking in tenths times storey area times share in percent,
// and the same area times the age of the storey. The mean age is the quotient of the two sums.
TEST_F(CategorySetsTest, IncrementsByMainCategoryAndManagementSet)
{
    // Category 10: storeys of HS 21 (ages 60 and 100) and HS 23 (a storey of
    // 0.001 ha, below the least area of a mean age). Category 32a:
    // HS 21. A storey without species adds nothing.
    auto etaz = [](const char *hs, const char *vek, const char *plocha, std::vector<Hodnoty> dreviny) {
        return EtazPopis{{{"HS", hs}, {"VEK", vek}, {"ETAZ_PP", plocha}, {"ZAKM", "8"}}, std::move(dreviny)};
    };
    // The second storey of HS 23 is large, 5 ha, but has no species. If it counted, the sum for HS
    // 23 would be about 4 ha and not 0.0008.
    auto odd = oddeleniSPorosty(
        2, {{{}, {skupinaSPlochou("3", {etaz("21", "60", "2", {drevinaPrirustu("SM", "50"), drevinaPrirustu("BK", "50")}),
                                        etaz("21", "100", "1", {drevinaPrirustu("SM", "100")}),
                                        etaz("23", "40", "0.001", {drevinaPrirustu("SM", "100")}),
                                        etaz("23", "40", "5", {})})}},
            {{}, {skupinaSPlochou("1", {etaz("21", "30", "1", {drevinaPrirustu("DB", "100")})})}}});
    // Only the main category counts here. Stand 1 goes to 10 alone, so the row of 32a comes from
    // stand 2, where 32a is the first category.
    pridejKategorie(porostOddeleni(*odd, 1), {"10", "32a"});
    pridejKategorie(porostOddeleni(*odd, 2), {"32a"});
    TPrirustyPoHS_ZvlSt_KtgMN set;
    pripoctiKategorie(set, *odd);
    const auto rows = radkyKategorii<TPrirustyPoHS_ZvlSt_Ktg>(set);
    ASSERT_EQ(rows.size(), 3u);
    // Reduced areas: 0.8 x 2 x 0.5 twice and 0.8 x 1 x 1: 2.4 ha with the
    // ages 60, 60 and 100.
    EXPECT_EQ(rows[0]->NKtg, QStringLiteral("10"));
    EXPECT_EQ(rows[0]->NHS, QStringLiteral("21"));
    EXPECT_NEAR(rows[0]->NPrPlo, 2.4, 1e-12);
    EXPECT_NEAR(rows[0]->NSumVek, 0.8 * 60 + 0.8 * 60 + 0.8 * 100, 1e-9);
    // The two species of the first storey give 2 x 0.8 x 60 = 96 and the second storey 0.8 x 100 =
    // 80, so the mean is 176 / 2.4, about 73.3 years.
    EXPECT_NEAR(rows[0]->NPrumVek(), (96.0 + 80.0) / 2.4, 1e-9);
    EXPECT_EQ(rows[0]->KtgZvlStHs(), QStringLiteral("00000000000001000000000000000000000021"));
    EXPECT_EQ(rows[1]->NHS, QStringLiteral("23"));
    EXPECT_NEAR(rows[1]->NPrPlo, 0.0008, 1e-12);
    // The sum is 0.8 x 0.001 = 0.0008 ha. Below the limit the method returns 0 without dividing,
    // so the comparison can be exact.
    EXPECT_EQ(rows[1]->NPrumVek(), 0.0) << "below 0.002 ha no mean age";
    EXPECT_EQ(rows[2]->NKtg, QStringLiteral("32a"));

    const QString path = dir.filePath(QStringLiteral("Prirusty.db"));
    // BezKury is a setting outside the set. Its value is kept here and put back right after the
    // table is written, before the table is read.
    const bool bezKury = BezKury;
    for (const bool bez : {false, true}) {
        BezKury = bez;
        // Both rounds write to the same path, so the second one also has to replace an existing
        // table and not add to it; the count of three records below would show it.
        ASSERT_TRUE(set.DoTabulky(path));
        BezKury = bezKury;
        const auto t = readWithPxlib(path);
        EXPECT_EQ(t.fieldNames, (QStringList{"KATEGORIE", "ZVL_STAT", "HS", "CPP", "PMP", "CBP", "PrPlo", "SumVek",
                                             "PrumVek", "Bez_Kury"}));
        ASSERT_EQ(t.rows.size(), 3u);
        for (const auto &r : t.rows) {
            EXPECT_EQ(r.value(9).toString(), bez ? QStringLiteral("ANO") : QStringLiteral("NE"));
            // The mean of 0 in memory becomes an empty field in the table, so a reader can tell a
            // missing mean from an age of 0. The other two records must have a value.
            if (r.value(0).toString() == QStringLiteral("10") && r.value(2).toString() == QStringLiteral("23"))
                EXPECT_TRUE(r.value(8).isNull()) << "a mean over no area is left empty";
            else
                EXPECT_FALSE(r.value(8).isNull());
        }
    }
}


// ------------------------------------------------------------ a store

// The sets of this family by their unit properties.
const QStringList &sadyKategorii()
{
    static const QStringList sady{"LEtazeDleKtgHSMN",         "LEtazeDleReviruHSMN",
                                  "OddeleniPoOrgUrovnichMN",  "PorostyPoKategoriichBzlJpMN",
                                  "PorostyPoKategoriichMN",   "KategPorMN",
                                  "PrirustyPoHS_ZvlSt_KtgMN"};
    return sady;
}

// Compartments of the test fixture with spread categories, management
// sets and organisational levels; compartment 2 has a lettered and an
// empty level, "055" beside "55", and a stand group without storeys.
void rozmanitaKategorie(TOddeleni &odd, int cislo)
{
    // The empty list gives stands without a category. The choice shifts with compartment and
    // stand: the first stand of compartment 1 takes index (1 + 1) % 4 = 2, no category, and the
    // second takes index 3, with three categories.
    static const QStringList kategorie[] = {{"10a"}, {"32a", "10"}, {}, {"21b", "32a", "10a"}};
    int n = 0;
    TStatistickaMnozina::proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        ++n;
        // The fixture's category replaced by the spread ones.
        if (TKategorie1MN *stare = por.ExistujiciKategorie1Mn())
            stare->FreeAll();
        pridejKategorie(por, kategorie[(cislo + n) % 4]);
    });
    // Counts the storeys through the whole compartment, not per stand, so neighbouring stands get
    // different values as well.
    int e = 0;
    TStatistickaMnozina::proKazdouEtaz(odd, [&](TEtaz &etaz) {
        ++e;
        // The remainders keep the values in range: management sets 21, 23 or 25, ages from 20 to
        // 124 and areas from 0.25 to 1.25 ha. Storey 1 of compartment 1 gets 21 + 2 x 2 = 25, 20 +
        // 13 x 8 = 124 and 0.25 x 3 = 0.75 ha.
        nastav(&etaz, {{"HS", QString::number(21 + 2 * ((cislo + e) % 3))},
                       {"VEK", QString::number(20 + 13 * ((cislo * 7 + e) % 9))},
                       {"ETAZ_PP", QString::number(0.25 * (1 + (cislo + e) % 5))}});
    });
    if (cislo == 2) {
        TPorost &por = *ChildAt<TPorost>(ChildAt<TDilec>(odd.DilecMN(), 0)->PorostMN(), 0);
        // This group adds 0.75 ha to its stand but has no storey, so it must show in the areas by
        // category and level and not in the tables built from storeys.
        nastav(addTo(por.PorostniSkupinaMN(), QStringLiteral("9")), {{"PSK", "9"}, {"Plocha", "0.75"}});
    }
}

// Cases on a unit stored in tables. Before each case the store is prepared, the levels are changed
// in the table itself, and then the unit is opened, calculated and its results are saved; the
// cases only read what this left behind.
class CategoryStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registruj(); }

    void SetUp() override
    {
        ASSERT_TRUE(store.valid());
        // The three compartments are written once and copied for each case.
        store.createFilled(QStringLiteral("KategorieAHS"), [this](const gen98::testing::StoreFolder &filled) {
            auto m = filled.open();
            for (int i = 1; i <= 3; ++i) {
                auto odd = gen98::testing::makeCompartment(i, 3);
                rozmanitaKategorie(*odd, i);
                ASSERT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1)) << host.messages().join('\n').toStdString();
            }
        });
        // The levels as another program may have written them: lettered,
        // zero-padded, with blanks, empty.
        static const char *const urovne[][2] = {{"1", "2"}, {"X", ""}, {"055", "3"}, {"55", " 3"}, {"", ""}, {"2", "1"}};
        {
            // The table lives only in this block, so it is closed before the unit is opened on the
            // same store.
            bde::Table t;
            t.setTableName(tabulka("POROST.DB"));
            t.open();
            int k = 0;
            // The six pairs repeat in the order of the records: record 0 gets 1/2, record 1 the
            // lettered level, record 6 again 1/2. Each record is posted before the move to the
            // next.
            for (t.first(); !t.eof(); t.next(), ++k) {
                t.edit();
                t.setValue(QStringLiteral("ORG_UROVEN1"), QString::fromLatin1(urovne[k % 6][0]));
                t.setValue(QStringLiteral("ORG_UROVEN2"), QString::fromLatin1(urovne[k % 6][1]));
                t.post();
            }
        }
        // The order is fixed: the sets are switched on first, then calculated, then saved. A set
        // left off would give no table, and the list of files checked below would be shorter.
        auto unit = gen98::testing::openUnitOn(store);
        for (const QString &s : sadyKategorii())
            StatistickaSadaCelku(*unit, s)->SetProvadetVypocet(true);
        ASSERT_TRUE(ProvedVypocty(*unit)) << host.messages().join('\n').toStdString();
        ulozene = UlozVypocty(*unit);
    }

    // Path of a result table, in the folder vypocty below the source of the store; tabulka gives
    // the path of a table the results are calculated from.
    QString vypocty(const char *soubor) const
    {
        return store.source() + QStringLiteral("/vypocty/") + QString::fromLatin1(soubor);
    }
    QString tabulka(const char *soubor) const { return bde::tablePath(store.source(), QString::fromLatin1(soubor)); }

    port::ScriptedHost host;
    // As a member it exists before SetUp runs, so it also holds the lines written during the
    // calculation.
    testing::CapturedProtocol protokol;
    gen98::testing::StoreFolder store;
    UlozeneVypocty ulozene;
};

TEST_F(CategoryStoreTest, EveryTableIsWrittenAndTheOddCasesAreNamed)
{
    QStringList jmena;
    for (const QString &f : ulozene.soubory)
        jmena << QFileInfo(f).fileName();
    // The files are listed in the order of the sets, with the totals KtgHS.db right after the
    // storeys they are summed from.
    EXPECT_EQ(jmena, (QStringList{"EtKtgHS.db", "KtgHS.db", "EtRevirHS.db", "OddOrgUr.db", "PorKtgBzJ.db",
                                  "PorPoKtg.db", "KategPor.db", "Prirusty.db"}));
    EXPECT_TRUE(ulozene.chyby.isEmpty()) << ulozene.chyby.join('\n').toStdString();
    // The files are opened with pxlib, so a table that only the program's own code could read
    // would fail here.
    for (const QString &f : ulozene.soubory)
        EXPECT_FALSE(readWithPxlib(f).fieldNames.isEmpty()) << f.toStdString();
    // One line per stand with a lettered level.
    const QStringList pismena = protokol.lines.filter(QStringLiteral("\"X\" není celé číslo"));
    EXPECT_EQ(pismena.size(), 1) << protokol.lines.join('\n').toStdString();
}

// Calculates the same sums a second time from the stored tables, in SQL and without the model or
// the sets, and compares them with the written results. An error shared by the sets and their
// tables would show as a difference.
TEST_F(CategoryStoreTest, TablesAgreeWithTheSameSumsBySql)
{
    SqlReference sql;
    sql.load(tabulka("ODDELENI.DB"), "oddeleni", {"ID", "ODD"});
    sql.load(tabulka("DILEC.DB"), "dilec", {"ID", "VAZBA"});
    sql.load(tabulka("POROST.DB"), "porost", {"ID", "VAZBA", "ORG_UROVEN1", "ORG_UROVEN2"});
    sql.load(tabulka("PREKRYV.DB"), "kategorie", {"ID", "VAZBA", "KTG_STR"});
    sql.load(tabulka("PS.DB"), "ps", {"ID", "VAZBA", "PSK_P"});
    sql.load(tabulka("BEZLESI.DB"), "bezlesi", {"VAZBA", "BZL_P"});
    sql.load(tabulka("JINE_POZ.DB"), "jine", {"VAZBA", "JP_P"});
    sql.load(tabulka("OST_POZ.DB"), "ostatni", {"VAZBA", "OST_P"});
    sql.load(tabulka("ETAZ.DB"), "etaz", {"ID", "VAZBA", "HS", "ETAZ_PP", "ZAKM", "VEK"});
    sql.load(tabulka("DREVINA.DB"), "drevina", {"VAZBA", "ZAST"});
    // Each stand with its compartment, areas and first category.
    sql.exec(QStringLiteral(
        "CREATE TABLE por AS SELECT p.ID AS id, o.ODD AS odd, "
        "COALESCE(CAST(TRIM(p.ORG_UROVEN1) AS INTEGER), 0) AS u1, "
        "COALESCE(CAST(TRIM(p.ORG_UROVEN2) AS INTEGER), 0) AS u2, "
        "COALESCE((SELECT SUM(PSK_P) FROM ps WHERE ps.VAZBA = p.ID), 0) AS porostni, "
        "COALESCE((SELECT SUM(BZL_P) FROM bezlesi b WHERE b.VAZBA = p.ID), 0) AS bzl, "
        "COALESCE((SELECT SUM(JP_P) FROM jine j WHERE j.VAZBA = p.ID), 0) AS jp, "
        "COALESCE((SELECT SUM(OST_P) FROM ostatni s WHERE s.VAZBA = p.ID), 0) AS ost, "
        "COALESCE((SELECT KTG_STR FROM kategorie k WHERE k.VAZBA = p.ID ORDER BY k.ID LIMIT 1), '') AS prvni "
        "FROM porost p JOIN dilec d ON p.VAZBA = d.ID JOIN oddeleni o ON d.VAZBA = o.ID"));
    auto zpet = [&](const char *soubor) { return readWithPxlib(vypocty(soubor)).rows; };

    // Areas by first category and overlap.
    std::map<QString, std::pair<double, double>> podleKategorie;
    // The record with the lowest ID of a stand takes the area and the others the overlap. The area
    // leaves out the remaining land (ost), which only the table by organisational levels includes.
    for (const auto &r : sql.rows(QStringLiteral(
             "SELECT TRIM(k.KTG_STR), SUM(CASE WHEN k.KTG_STR = p.prvni AND k.ID = (SELECT MIN(ID) FROM kategorie "
             "WHERE VAZBA = p.id) THEN p.porostni + p.bzl + p.jp ELSE 0 END), "
             "SUM(CASE WHEN k.ID <> (SELECT MIN(ID) FROM kategorie WHERE VAZBA = p.id) THEN p.porostni + p.bzl + "
             "p.jp ELSE 0 END) FROM kategorie k JOIN por p ON k.VAZBA = p.id GROUP BY 1")))
        podleKategorie[r[0].toString()] = {r[1].toDouble(), r[2].toDouble()};
    // Adds up the records per category. The empty area of an overlap record reads as 0 and so adds
    // nothing to the first sum.
    std::map<QString, std::pair<double, double>> nase;
    for (const auto &r : zpet("PorPoKtg.db")) {
        auto &v = nase[r[0].toString().trimmed()];
        v.first += r[4].toDouble();
        v.second += r[5].toDouble();
    }
    const auto bezKategorie = sql.rows(QStringLiteral("SELECT COUNT(*) FROM por WHERE prvni = ''"));
    // Without such a stand the check of category 0 below would prove nothing.
    ASSERT_GT(bezKategorie[0][0].toInt(), 0) << "the fixture has stands without category";
    EXPECT_NEAR(nase[QStringLiteral("0")].first, 0.0, 1e-12);
    // The SQL starts from the category records, so it has no group for stands without one; the row
    // has to go before the two maps are compared in size.
    nase.erase(QStringLiteral("0"));
    ASSERT_EQ(nase.size(), podleKategorie.size());
    for (const auto &[kategorie, plochy] : podleKategorie) {
        EXPECT_NEAR(nase[kategorie].first, plochy.first, 1e-9) << kategorie.toStdString();
        EXPECT_NEAR(nase[kategorie].second, plochy.second, 1e-9) << kategorie.toStdString();
    }

    // Areas by organisational levels and compartment.
    const auto urovne = sql.rows(QStringLiteral(
        "SELECT u1, u2, odd, SUM(porostni), SUM(bzl), SUM(jp), SUM(ost), SUM(porostni + bzl + jp + ost) FROM por "
        "GROUP BY 1, 2, 3 ORDER BY 1, 2, 3"));
    // Compared record by record, so the table has to come in the order of the query: both levels,
    // then the compartment.
    const auto oddOrgUr = zpet("OddOrgUr.db");
    ASSERT_EQ(oddOrgUr.size(), urovne.size());
    for (size_t i = 0; i < urovne.size(); ++i) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(oddOrgUr[i][c].toInt(), urovne[i][c].toInt()) << i << ' ' << c;
        EXPECT_NEAR(oddOrgUr[i][3].toDouble(), urovne[i][3].toDouble(), 1e-9) << i;
        EXPECT_NEAR(oddOrgUr[i][4].toDouble(), urovne[i][4].toDouble(), 1e-9) << i;
        // From here the field numbers part. The table also holds forest soil (5) and PLPUPFL (7),
        // which the query does not return, so fields 6, 8 and 9 match columns 5, 6 and 7.
        EXPECT_NEAR(oddOrgUr[i][6].toDouble(), urovne[i][5].toDouble(), 1e-9) << i;
        EXPECT_NEAR(oddOrgUr[i][8].toDouble(), urovne[i][6].toDouble(), 1e-9) << i;
        EXPECT_NEAR(oddOrgUr[i][9].toDouble(), urovne[i][7].toDouble(), 1e-9) << i;
    }

    // Reduced areas and area-weighted ages by main category and
    // management set.
    const auto prirusty = sql.rows(QStringLiteral(
        "SELECT TRIM(p.prvni), TRIM(e.HS), SUM(e.ZAKM / 10.0 * e.ETAZ_PP * dr.ZAST / 100.0), "
        "SUM(e.ZAKM / 10.0 * e.ETAZ_PP * dr.ZAST / 100.0 * e.VEK) FROM drevina dr JOIN etaz e ON dr.VAZBA = e.ID "
        "JOIN ps s ON e.VAZBA = s.ID JOIN por p ON s.VAZBA = p.id GROUP BY 1, 2"));
    std::map<std::pair<QString, QString>, std::pair<double, double>> nasePrirusty;
    // Stands without category are found under an empty text in this table, as in the query, and
    // not under 0.
    for (const auto &r : zpet("Prirusty.db"))
        nasePrirusty[{r[0].toString().trimmed(), r[2].toString().trimmed()}] = {r[6].toDouble(), r[7].toDouble()};
    ASSERT_EQ(nasePrirusty.size(), prirusty.size());
    for (const auto &r : prirusty) {
        const auto &v = nasePrirusty[{r[0].toString(), r[1].toString()}];
        EXPECT_NEAR(v.first, r[2].toDouble(), 1e-9) << r[0].toString().toStdString() << ' ' << r[1].toString().toStdString();
        // The tolerance is wider than for the areas because each term is multiplied by an age of
        // up to 124, and rounding errors grow with it.
        EXPECT_NEAR(v.second, r[3].toDouble(), 1e-7) << r[0].toString().toStdString() << ' ' << r[1].toString().toStdString();
    }
}

} // namespace
} // namespace pluvo
