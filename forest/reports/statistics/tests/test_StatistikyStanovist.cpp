// The site-classification sets on compartments built in memory: the class
// of the first storey's management set and the target set by forest type,
// forest types under the fixed list with their series, trophic series,
// target management sets with their target species from cilHSDrev.db,
// altitudinal zones and regions; their tables read back by pxlib; the run
// over a generation-98 store completing the target species.

#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/LesniTypyACiloveHS.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_CiloveHS.h"
#include "forest/reports/statistics/e_LesniTypy.h"
#include "forest/reports/statistics/tests/SqlReference.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/LesniCelekStatSlots.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <vector>

namespace pluvo {
namespace {

using namespace stattest;
using bde::paradox::testing::readWithPxlib;

// Cases build a compartment in memory, add it to a set through pripoctiOddeleniDoSady and check
// the rows by position, by name or through the table that DoTabulky writes. Adding accumulates, so
// a case that needs clean sums starts with a new set. SiteSetsTest works on such sets directly,
// while SiteRunTest opens a unit over a copied store, switches the wanted sets on, runs
// ProvedVypocty and then saves with UlozVypocty. This helper puts the given groups into a single
// stand whose values are porost, so cases that don't care about the stand can leave it out.
std::unique_ptr<TOddeleni> oddeleniSeSkupinami(const std::vector<SkupinaPopis> &skupiny, Hodnoty porost = {})
{
    return oddeleniSPorosty(1, {{porost, skupiny}});
}

// Rows that are not of type R are skipped, and of two rows with the same name the later one wins.
// The map sorts by name, so the order of the set itself has to be checked through Get. The
// pointers are the set's own rows and must not be used after the set is gone.
template <typename R, typename S> std::map<QString, R *> radkyDleJmena(S &set)
{
    std::map<QString, R *> out;
    for (int i = 0; i < set.GetCount(); ++i)
        if (auto *r = dynamic_cast<R *>(set.Get(i)))
            out[r->GetName()] = r;
    return out;
}

class SiteSetsTest : public ::testing::Test {
protected:
    // Googletest calls this once before the first case of the suite, not before each one.
    static void SetUpTestSuite() { registruj(); }
    // Each case gets a new fixture object and so a new host, which exists before the case's body
    // starts. A check that messages() is empty therefore speaks of that case alone.
    port::ScriptedHost host;
};

TEST_F(SiteSetsTest, ForestTypeTableAndTheSeriesOfCodesOutsideIt)
{
    const auto &tabulka = forest::TabulkaLesnichTypu();
    ASSERT_EQ(tabulka.size(), 227u);
    EXPECT_EQ(tabulka.front().kod, QStringLiteral("0X"));
    EXPECT_EQ(tabulka.back().kod, QStringLiteral("3U"));
    // Counts the rows by the exact text of their series. A series missing from the table would
    // read as 0 through operator[] and fail the comparison below instead of crashing.
    std::map<QString, int> poRadach;
    for (const auto &t : tabulka)
        ++poRadach[t.rada];
    EXPECT_EQ(poRadach[QStringLiteral("EXPONOVANÁ")], 68);
    EXPECT_EQ(poRadach[QStringLiteral("LUŽNÍ")], 7);
    // The codes are plain ASCII and go through fromLatin1; the series carry Czech letters, so they
    // are UTF-16 literals. The last three cases give an empty series: a letter of no series, a
    // code without a letter and an empty code.
    const struct {
        const char *kod;
        const char16_t *rada;
    } cases[] = {
        {"9Q", u"OGLEJENÁ"},   {"9Q2", u"OGLEJENÁ"}, {"5S", u"ŽIVNÁ"},
        {"0K9", u"KYSELÁ"},    // by its letter: the two-character K entries, not the K9 ones
        {"9V", u"OGLEJENÁ"},   // V9 entries are three characters long
        {"4U", u"LUŽNÍ"},      // 5U is EXPONOVANÁ, the last U entry (3U) LUŽNÍ
        {"9E", u""},           {"5", u""},           {"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(forest::EkolRadaDleKodu(QString::fromLatin1(c.kod)), QString::fromUtf16(c.rada)) << c.kod;
}

TEST_F(SiteSetsTest, TargetManagementSetNames)
{
    ASSERT_EQ(forest::TabulkaCilovychHS().size(), 52u);
    // Set 0 has a text of its own saying that no target set is filled in, so an empty name means a
    // number outside the list, such as 99 or -1.
    const struct {
        int cislo;
        const char16_t *nazev;
    } cases[] = {
        {0, u"cilový HS nevyplněn"},
        {1, u"mimořádně nepříznivá stanoviště"},
        {45, u"Živná stanoviště středních poloh"},
        {78, u"Podmáčená stanoviště horských poloh, les zvláštního určení"},
        {99, u""},
        {-1, u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(forest::NazevCilovehoHS(c.cislo), QString::fromUtf16(c.nazev)) << c.cislo;
}

TEST_F(SiteSetsTest, ClassOfTheFirstStoreyAndTargetSetByForestType)
{
    // The class is the tens digit of the management set: 45 gives 4, and 245 gives 4 as well
    // because the leading digit does not count. A single digit stands for itself, blanks around
    // the number are ignored, and an empty set leaves the class empty.
    const struct {
        const char *hs;
        const char *trida;
    } cases[] = {{"45", "4"}, {"245", "4"}, {"4", "4"}, {" 45 ", "4"}, {"", ""}};
    for (const auto &c : cases) {
        // CIL_HS stays at 45 while the storey's management set changes from case to case, so the
        // set by target must show the same row every time and the other one must follow c.hs.
        auto odd = oddeleniSeSkupinami({skupinaLesnihoTypu("5S1", 2, {{"CIL_HS", "45"}}, c.hs)});
        TPlochyLesnichTypuMN podleHS, podleCile;
        pripoctiOddeleniDoSady(podleHS, *odd);
        // The last argument switches the grouping from the first storey's management set to the
        // group's CIL_HS. The row then carries the whole number 45, not its class 4.
        pripoctiOddeleniDoSady(podleCile, *odd, true);
        ASSERT_EQ(podleHS.GetCount(), 1) << c.hs;
        auto *r = dynamic_cast<TPlochyLesnichTypu *>(podleHS.Get(0));
        EXPECT_EQ(r->nCHS, QString::fromLatin1(c.trida)) << c.hs;
        EXPECT_EQ(r->nLT, QStringLiteral("5S1"));
        EXPECT_EQ(r->nSLT(), QStringLiteral("5S"));
        EXPECT_DOUBLE_EQ(r->nPlocha, 2.0);
        // The class is padded with dashes to three places before the forest type: class 4 with 5S1
        // gives --45S1, and an empty class gives ---5S1.
        EXPECT_EQ(r->CHS_LT(), forest::PadLeft(QString::fromLatin1(c.trida), 3, QLatin1Char('-')) + "5S1");
        ASSERT_EQ(podleCile.GetCount(), 1);
        auto *cil = dynamic_cast<TPlochyLesnichTypu *>(podleCile.Get(0));
        EXPECT_EQ(cil->nCHS, QStringLiteral("45"));
        EXPECT_EQ(cil->CHS_LT(), QStringLiteral("-455S1"));
    }
}

TEST_F(SiteSetsTest, StandGroupWithoutStoreysIsAProtocolLineAndTheOthersCount)
{
    // The capture has to exist before the compartment is added, because the line is written during
    // the adding.
    testing::CapturedProtocol protokol;
    // The nullptr in place of a management set makes a group with no storey at all, unlike an
    // empty string, which makes a storey without a set.
    auto odd = oddeleniSeSkupinami({skupinaLesnihoTypu("5S1", 2, {}, nullptr), skupinaLesnihoTypu("5S1", 3), skupinaLesnihoTypu("5S2", 1, {}, "35")});
    TPlochyLesnichTypuMN set;
    pripoctiOddeleniDoSady(set, *odd);
    ASSERT_EQ(set.GetCount(), 2);
    // The 5S1 row holds 3 and not 5: the area 2 of the group without storeys is left out, while
    // the following groups are still counted.
    EXPECT_DOUBLE_EQ(dynamic_cast<TPlochyLesnichTypu *>(set.Get(0))->nPlocha, 3.0);
    EXPECT_DOUBLE_EQ(dynamic_cast<TPlochyLesnichTypu *>(set.Get(1))->nPlocha, 1.0);
    ASSERT_EQ(protokol.lines.size(), 1) << protokol.lines.join('\n').toStdString();
    // The group's full designation directly followed by the text.
    EXPECT_TRUE(protokol.lines[0].contains(QStringLiteral("Skup:"))) << protokol.lines[0].toStdString();
    EXPECT_TRUE(protokol.lines[0].endsWith(QStringLiteral(" 1 neobsahuje žádnou etáž"))) << protokol.lines[0].toStdString();
    // A group without storeys must not stop a long calculation with a question to the user, so
    // both the captured protocol and the host are checked for boxes.
    EXPECT_TRUE(protokol.shown.isEmpty()) << "no message box";
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(SiteSetsTest, ForestTypesFallBackToTheirGroupOrMakeTheGroupsRow)
{
    TPlochyLesnichTypuDobrevanMN set;
    ASSERT_EQ(set.GetCount(), 227) << "the list's rows from the start";
    const struct {
        const char *lt;
        const char *slt; // stored group
        const char *radek;
        const char16_t *rada;
    } cases[] = {
        {"5S1", "", "5S", u"ŽIVNÁ"},      // the type is not listed: its group
        {"0K9", "", "0K9", u"EXPONOVANÁ"}, // listed itself
        {"9Q2", "", "9Q", u"OGLEJENÁ"},    // neither: a new row of the group
        {"5S1", "4S", "4S", u"ŽIVNÁ"},     // the stored group is used
        {"5s1", " 4 ", "5S", u"ŽIVNÁ"},    // a stored group shorter than 2: from the type
    };
    for (const auto &c : cases) {
        // A new set for each case, because areas add up and a row filled by an earlier case would
        // be found again below.
        TPlochyLesnichTypuDobrevanMN s;
        auto odd = oddeleniSeSkupinami({skupinaLesnihoTypu(c.lt, 1.5, {{"SLT", c.slt}})});
        pripoctiOddeleniDoSady(s, *odd);
        // The listed rows are there from the start with area 0, so the row that took the group is
        // found by its area. Exactly one may have it; a second would mean that the area was
        // counted twice.
        std::vector<TPlochyLesnichTypuDobrevan *> sPlochou;
        for (int i = 0; i < s.GetCount(); ++i)
            if (auto *r = dynamic_cast<TPlochyLesnichTypuDobrevan *>(s.Get(i)); r->nPlocha != 0)
                sPlochou.push_back(r);
        ASSERT_EQ(sPlochou.size(), 1u) << c.lt;
        EXPECT_EQ(sPlochou[0]->nLT, QString::fromLatin1(c.radek)) << c.lt;
        EXPECT_EQ(sPlochou[0]->nEkologickaRada, QString::fromUtf16(c.rada)) << c.lt;
        EXPECT_DOUBLE_EQ(s.SumaPlochy(), 1.5);
        // A row is added just for 9Q, which is not in the list: 227 + 1 = 228. The other cases
        // land in a listed row and leave the count alone.
        EXPECT_EQ(s.GetCount(), QByteArray(c.radek) == "9Q" ? 228 : 227) << c.lt;
    }
    // The series sums over the list, the new row included.
    auto odd = oddeleniSeSkupinami({skupinaLesnihoTypu("5S1", 1), skupinaLesnihoTypu("9Q2", 2), skupinaLesnihoTypu("0Q", 0.5), skupinaLesnihoTypu("0K9", 4)});
    // OGLEJENÁ gets 2 from 9Q2 and 0.5 from 0Q, EXPONOVANÁ gets 4 from 0K9, and the remaining 1 of
    // 5S1 belongs to ŽIVNÁ, which makes 7.5 in total.
    pripoctiOddeleniDoSady(set, *odd);
    EXPECT_DOUBLE_EQ(set.PlochaEkolRady(QStringLiteral("OGLEJENÁ")), 2.5);
    EXPECT_DOUBLE_EQ(set.PlochaEkolRady(QStringLiteral("EXPONOVANÁ")), 4.0);
    EXPECT_DOUBLE_EQ(set.SumaPlochy(), 7.5);
    EXPECT_EQ(set.GetPropertyStringByName(QStringLiteral("SumaPlochy")).replace(',', '.').toDouble(), 7.5);
}

TEST_F(SiteSetsTest, TrophicSeriesByTheSecondLetter)
{
    testing::CapturedProtocol protokol;
    // 4S2 and the lower-case 3s share a series, 1 + 0.5 = 1.5. The code 5 has no second letter and
    // is passed over silently, whereas 5E1 has a letter that fits no series and leaves a protocol
    // line.
    auto odd = oddeleniSeSkupinami({skupinaLesnihoTypu("4S2", 1), skupinaLesnihoTypu("5", 2), skupinaLesnihoTypu("6Q1", 3), skupinaLesnihoTypu("5E1", 4),
                                    skupinaLesnihoTypu("3s", 0.5)});
    TPlochyTrofickychRadMN set;
    pripoctiOddeleniDoSady(set, *odd);
    auto radky = radkyDleJmena<TPlochyTrofickychRad>(set);
    ASSERT_EQ(radky.size(), 2u) << "the series in order of first use";
    // The order of first use is read from the set, since radky is sorted by name and would put
    // Oglejena first.
    EXPECT_EQ(set.Get(0)->GetName(), QStringLiteral("Trof Zivna"));
    EXPECT_EQ(radky["Trof Zivna"]->nTrofickaRada, QStringLiteral("Živná řada  (S,F,C,B,W,H)"));
    EXPECT_DOUBLE_EQ(radky["Trof Zivna"]->nPlocha, 1.5);
    EXPECT_DOUBLE_EQ(radky["Trof Oglejena"]->nPlocha, 3.0);
    ASSERT_EQ(protokol.lines.size(), 1) << "the letter E of no series: " << protokol.lines.join('\n').toStdString();
    EXPECT_TRUE(protokol.lines[0].contains(QStringLiteral("\"5E1\""))) << protokol.lines[0].toStdString();

    TPlochyTrofickychRadMN init;
    // Without this call the set makes rows as they are needed. With it the eight series stand
    // there in a fixed order, even those with no area, and adding a compartment fills them instead
    // of appending.
    init.inicializace();
    ASSERT_EQ(init.GetCount(), 8);
    EXPECT_EQ(init.Get(0)->GetName(), QStringLiteral("Trof Extremni"));
    EXPECT_EQ(init.Get(7)->GetName(), QStringLiteral("Trof Raselina"));
    pripoctiOddeleniDoSady(init, *odd);
    EXPECT_EQ(init.GetCount(), 8) << "found rows are reused";
}

TEST_F(SiteSetsTest, ForestTypeTablesReadByPxlib)
{
    QTemporaryDir dir;
    // The groups are given out of key order on purpose: 4S2 comes last here and must be the first
    // record of the table.
    auto odd = oddeleniSeSkupinami({skupinaLesnihoTypu("5S1", 2, {}, "45"), skupinaLesnihoTypu("5S2", 1, {}, "45"), skupinaLesnihoTypu("6K1", 4, {}, "51"),
                                    skupinaLesnihoTypu("4S2", 1.25, {}, "45")});
    TPlochyLesnichTypuMN chs;
    pripoctiOddeleniDoSady(chs, *odd);
    ASSERT_TRUE(chs.DoTabulky(dir.filePath(QStringLiteral("CHS_LT.db"))));
    // Reading with pxlib checks the file by a reader other than the code that wrote it, so an
    // error shared by the program's own writer and reader would still show.
    const auto t = readWithPxlib(dir.filePath(QStringLiteral("CHS_LT.db")));
    EXPECT_EQ(t.fieldNames, (QStringList{"CHS", "LT", "PLOCHA"}));
    ASSERT_EQ(t.rows.size(), 4u);
    // A keyed table comes in key order.
    const struct {
        const char *chs, *lt;
        double plocha;
    } expected[] = {{"4", "4S2", 1.25}, {"4", "5S1", 2}, {"4", "5S2", 1}, {"5", "6K1", 4}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.rows[i][0].toString(), QString::fromLatin1(expected[i].chs)) << i;
        EXPECT_EQ(t.rows[i][1].toString(), QString::fromLatin1(expected[i].lt)) << i;
        EXPECT_DOUBLE_EQ(t.rows[i][2].toDouble(), expected[i].plocha) << i;
    }

    TPlochyLesnichTypuDobrevanMN lt;
    pripoctiOddeleniDoSady(lt, *odd);
    ASSERT_TRUE(lt.DoTabulky(dir.filePath(QStringLiteral("LT_LT.db"))));
    const auto l = readWithPxlib(dir.filePath(QStringLiteral("LT_LT.db")));
    EXPECT_EQ(l.fieldNames, (QStringList{"LT", "NazevLT", "EkolRada", "PLOCHA"}));
    // Of the 227 rows in memory just those with an area reach this table. Both 5S1 and 5S2 fall
    // back to their group 5S, so its area is 2 + 1 = 3.
    ASSERT_EQ(l.rows.size(), 3u) << "only the types with an area, in list order";
    EXPECT_EQ(l.rows[0][0].toString(), QStringLiteral("6K"));
    EXPECT_EQ(l.rows[0][2].toString(), QStringLiteral("KYSELÁ"));
    EXPECT_EQ(l.rows[1][0].toString(), QStringLiteral("4S"));
    EXPECT_EQ(l.rows[2][0].toString(), QStringLiteral("5S"));
    EXPECT_DOUBLE_EQ(l.rows[2][3].toDouble(), 3.0);

    TPlochyTrofickychRadMN trof;
    pripoctiOddeleniDoSady(trof, *odd);
    ASSERT_TRUE(trof.DoTabulky(dir.filePath(QStringLiteral("TROF.db"))));
    const auto tr = readWithPxlib(dir.filePath(QStringLiteral("TROF.db")));
    EXPECT_EQ(tr.fieldNames, (QStringList{"TROF_RAD", "PLOCHA"}));
    // 5S1, 5S2 and 4S2 share the S series, 2 + 1 + 1.25 = 4.25, and 6K1 makes the other record.
    ASSERT_EQ(tr.rows.size(), 2u);
    EXPECT_EQ(tr.rows[0][0].toString(), QStringLiteral("Živná řada  (S,F,C,B,W,H)"));
    EXPECT_DOUBLE_EQ(tr.rows[0][1].toDouble(), 4.25);
}

// Stand groups of target sets 1 and 45 with areas 2 and 3.
std::unique_ptr<TOddeleni> oddeleniCilovychHS(std::vector<std::pair<int, double>> skupiny = {{1, 2}, {45, 3}})
{
    std::vector<SkupinaPopis> popis;
    // The groups share one forest type, so nothing but CIL_HS can tell the rows apart.
    for (const auto &[cil, plocha] : skupiny)
        popis.push_back(skupinaLesnihoTypu("5S1", plocha, {{"CIL_HS", QString::number(cil)}}));
    return oddeleniSeSkupinami(popis);
}

TEST_F(SiteSetsTest, TargetSetsKeepTheListedRowsAndTheTableHasAll52)
{
    // Set 99 is not among the 52 listed ones. Its area must not be lost, so it gets a row of its
    // own after them, at index 52 and without a name.
    auto odd = oddeleniCilovychHS({{1, 2}, {45, 3}, {99, 1}});
    TPlochyCilHSzLTMN set;
    ASSERT_EQ(set.GetCount(), 52);
    pripoctiOddeleniDoSady(set, *odd);
    ASSERT_EQ(set.GetCount(), 53);
    auto *novy = dynamic_cast<TPlochyCilHS *>(set.Get(52));
    EXPECT_EQ(novy->nCilHS, QStringLiteral("99"));
    EXPECT_TRUE(novy->nNazevCilHS.isEmpty());
    QTemporaryDir dir;
    // The extension of the path selects the format. The dBase table is just checked to be written;
    // the Paradox one is read back below.
    ASSERT_TRUE(set.DoTabulky(dir.filePath(QStringLiteral("CilHSzLT.dbf"))));
    ASSERT_TRUE(set.DoTabulky(dir.filePath(QStringLiteral("CilHSzLT.db"))));
    const auto t = readWithPxlib(dir.filePath(QStringLiteral("CilHSzLT.db")));
    EXPECT_EQ(t.fieldNames, (QStringList{"CilHS", "PLOCHA"}));
    ASSERT_EQ(t.rows.size(), 53u);
    std::map<QString, double> plochy;
    for (const auto &row : t.rows)
        plochy[row[0].toString()] = row[1].toDouble();
    // Unlike the forest types, target sets without an area are written too. An untouched row keeps
    // its two-digit code, here 00, while a row that took an area shows the plain number, so 01
    // turns into 1.
    EXPECT_EQ(plochy.count(QStringLiteral("00")), 1u);
    EXPECT_DOUBLE_EQ(plochy[QStringLiteral("00")], 0.0);
    EXPECT_DOUBLE_EQ(plochy[QStringLiteral("1")], 2.0) << "a found row 01 shows 1";
    EXPECT_EQ(plochy.count(QStringLiteral("01")), 0u);
    EXPECT_DOUBLE_EQ(plochy[QStringLiteral("45")], 3.0);
    EXPECT_DOUBLE_EQ(plochy[QStringLiteral("99")], 1.0);
}

TEST_F(SiteSetsTest, TargetSetFromTheManagementSetSumsStoreyAreas)
{
    // Two storeys of one group: the group's area counts nowhere, each
    // storey's real area under the set its own management set gives.
    auto odd = oddeleniSPorosty(1, {{{}, {{{{"PSK_P", "5"}, {"CIL_HS", "1"}},
                                           {{{{"HS", "451"}, {"ETAZ_PP", "1.5"}}},
                                            {{{"HS", "431"}, {"ETAZ_PP", "0.25"}}}}}}}});
    // The expected areas come from the storeys' own CIL_HSzHS, so this case checks how the set
    // sums them and not which target set a management set leads to.
    std::map<int, double> ocekavano;
    TStatistickaMnozina::proKazdouEtaz(*odd, [&](TEtaz &etaz) { ocekavano[etaz.CIL_HSzHS()] += etaz.GetPropertyStringByName(QStringLiteral("ETAZ_PP")).replace(',', '.').toDouble();
    });
    // The two storeys have to lead to different target sets. If they met in one, the check by rows
    // could not tell a right split from a wrong one.
    ASSERT_EQ(ocekavano.size(), 2u);
    TPlochyCilHSzHSMN set;
    pripoctiOddeleniDoSady(set, *odd);
    double soucet = 0;
    for (int i = 0; i < set.GetCount(); ++i)
        soucet += dynamic_cast<TPlochyCilHS *>(set.Get(i))->nPlocha;
    // 1.5 + 0.25 = 1.75 is the sum of ETAZ_PP. A total of 5 would mean that the group's PSK_P was
    // counted, and 6.75 that both were.
    EXPECT_DOUBLE_EQ(soucet, 1.75);
    for (const auto &[cil, plocha] : ocekavano) {
        // Rows are looked up by a code of two digits, so set 1 has to be asked for as 01. The
        // check for null must come before the row is used.
        auto *r = dynamic_cast<TPlochyCilHS *>(set.existujiciRadek(forest::PadLeft(QString::number(cil), 2, QLatin1Char('0'))));
        ASSERT_NE(r, nullptr) << cil;
        EXPECT_DOUBLE_EQ(r->nPlocha, plocha) << cil;
    }
}

// A species of a target set: procento is its share of the row's area in percent and plocha the
// area this makes, so 25 % of an area of 2 is 0.5.
struct OcekavanaDrevina {
    const char *kod;
    double procento, plocha;
};

// The order of the species counts as well as their values. An ASSERT here leaves just this helper,
// not the calling test; it keeps the loop from reading past the end of r.dreviny when the numbers
// differ.
void ocekavejDreviny(const TPlochyCilHSDrev &r, const std::vector<OcekavanaDrevina> &dreviny)
{
    ASSERT_EQ(r.dreviny.size(), dreviny.size()) << r.nCilHS.toStdString();
    EXPECT_EQ(r.MaxDrev(), int(dreviny.size()));
    for (size_t i = 0; i < dreviny.size(); ++i) {
        EXPECT_EQ(r.dreviny[i].kod, QString::fromLatin1(dreviny[i].kod)) << r.nCilHS.toStdString() << ' ' << i;
        EXPECT_NEAR(r.dreviny[i].procento, dreviny[i].procento, 1e-9) << dreviny[i].kod;
        EXPECT_NEAR(r.dreviny[i].plocha, dreviny[i].plocha, 1e-9) << dreviny[i].kod;
    }
}

TEST_F(SiteSetsTest, TargetSpeciesFromTheDefaultTableTwiceGiveTheSameRows)
{
    QTemporaryDir phs;
    auto odd = oddeleniCilovychHS({{1, 2}, {45, 3}, {99, 1}});
    TPlochyCilHSDrevMN set;
    pripoctiOddeleniDoSady(set, *odd);
    // This set has no listed rows at the start, so it holds just the three target sets used; the
    // total row comes with dopocitejDreviny.
    ASSERT_EQ(set.GetCount(), 3);
    EXPECT_EQ(dynamic_cast<TPlochyCilHSDrev *>(set.Get(1))->nNazevCilHS, QStringLiteral("Živná stanoviště středních poloh"));
    const QString tabulka = phs.filePath(QStringLiteral("cilHSDrev.db"));
    // The first round finds no table in the folder and the second finds the one left by the first.
    // Species and total must be rebuilt each time, not appended: a second total would make five
    // rows.
    for (int kolo = 0; kolo < 2; ++kolo) {
        // The result is an optional error text, so false means that the species were completed.
        EXPECT_FALSE(set.dopocitejDreviny(phs.path())) << "round " << kolo;
        ASSERT_EQ(set.GetCount(), 4) << "one total row, round " << kolo;
        // The shares add up to 100 and the row's area is 2, so BO with 25 % gets 0.5 and SM with
        // 15 % gets 0.3.
        ocekavejDreviny(*dynamic_cast<TPlochyCilHSDrev *>(set.Get(0)),
                        {{"BO", 25, 0.5}, {"DB", 30, 0.6}, {"SM", 15, 0.3}, {"BK", 30, 0.6}});
        ocekavejDreviny(*dynamic_cast<TPlochyCilHSDrev *>(set.Get(1)), {{"DB", 10, 0.3},
                                                                        {"SM", 70, 2.1},
                                                                        {"JS", 2, 0.06},
                                                                        {"LP", 3, 0.09},
                                                                        {"JV", 3, 0.09},
                                                                        {"BK", 10, 0.3},
                                                                        {"JD", 2, 0.06}});
        // Set 99 has no records in the table. It keeps its row and area but gets no species, which
        // is not an error.
        ocekavejDreviny(*dynamic_cast<TPlochyCilHSDrev *>(set.Get(2)), {});
        auto *celkem = dynamic_cast<TPlochyCilHSDrev *>(set.Get(3));
        EXPECT_EQ(celkem->nCilHS, QStringLiteral("Celkem"));
        // The total is the area covered by species and not the sum of the rows: 2 + 3 = 5, without
        // the 1 of set 99.
        EXPECT_NEAR(celkem->nPlocha, 5.0, 1e-12);
        // Areas of a species are summed over the sets and the share is worked out again from the
        // total: SM has 0.3 + 2.1 = 2.4, which is 48 % of 5. The species keep the order in which
        // the sets first bring them.
        ocekavejDreviny(*celkem, {{"BO", 10, 0.5},
                                  {"DB", 18, 0.9},
                                  {"SM", 48, 2.4},
                                  {"BK", 18, 0.9},
                                  {"JS", 1.2, 0.06},
                                  {"LP", 1.8, 0.09},
                                  {"JV", 1.8, 0.09},
                                  {"JD", 1.2, 0.06}});
        ASSERT_TRUE(QFile::exists(tabulka));
    }
    // The table made in the plan folder holds the 53 default records.
    const auto t = readWithPxlib(tabulka);
    EXPECT_EQ(t.fieldNames, (QStringList{"CilHS", "DREV", "Procento"}));
    EXPECT_EQ(t.rows.size(), TPlochyCilHSDrevMN::VychoziSkladby().size());
    EXPECT_EQ(t.rows.size(), 53u);
    EXPECT_TRUE(QDir(phs.path()).entryList({QStringLiteral("*_V*")}, QDir::Files).isEmpty()) << "no working files";

    ASSERT_TRUE(set.DoTabulky(phs.filePath(QStringLiteral("CilHSDr.db"))));
    const auto dr = readWithPxlib(phs.filePath(QStringLiteral("CilHSDr.db")));
    EXPECT_EQ(dr.fieldNames, (QStringList{"CilHS", "DREV", "PlochaCHS", "ProcDr", "PlochaDr"}));
    // One record for each species of a row: 4 for set 1, 7 for set 45 and 8 for the total. Set 99
    // has no species and so no record.
    ASSERT_EQ(dr.rows.size(), 4u + 7u + 8u);
    EXPECT_EQ(dr.rows.back()[0].toString(), QStringLiteral("Cel")) << "the total's code cut to its field";
}

// A plan folder's cilHSDrev.db with the given records.
void zapisSkladby(const QString &slozka, const std::vector<TPlochyCilHSDrevMN::ZaznamSkladby> &zaznamy)
{
    // The field names are those the calculation looks for. No key is named here, so a set may list
    // the same species twice, which one of the cases needs.
    bde::TableSchema schema;
    schema.fields = {{QStringLiteral("CilHS"), bde::FieldType::String, 3},
                     {QStringLiteral("DREV"), bde::FieldType::String, 3},
                     {QStringLiteral("Procento"), bde::FieldType::Float}};
    ZapisCelouTabulku(QDir(slozka).filePath(QStringLiteral("cilHSDrev.db")), schema, [&](bde::TableBackend &t) {
        for (const auto &z : zaznamy)
            t.insertRow({z.cilHS, z.drevina, z.procento});
    });
}

TEST_F(SiteSetsTest, TargetSpeciesOfThePlansOwnTable)
{
    QTemporaryDir phs;
    // Each code is D with two base-36 digits, from D00 to D3B for 119. That gives 120 different
    // codes within the three characters of the DREV field.
    std::vector<TPlochyCilHSDrevMN::ZaznamSkladby> zaznamy;
    // 120 species for set 1, shares rounded halves to even; set 45 lists
    // a species twice.
    for (int i = 0; i < 120; ++i)
        zaznamy.push_back({QStringLiteral("01"), QStringLiteral("D%1").arg(i, 2, 36, QLatin1Char('0')).toUpper(), i == 0 ? 0.5 : 1.5});
    zaznamy.push_back({QStringLiteral("45"), QStringLiteral("SM"), 60});
    zaznamy.push_back({QStringLiteral("x"), QStringLiteral("BK"), 10}); // no number: no set
    zaznamy.push_back({QStringLiteral("45"), QStringLiteral("SM"), 40});
    // The table has to be in the folder before the species are completed; otherwise the default
    // records would be used.
    zapisSkladby(phs.path(), zaznamy);
    auto odd = oddeleniCilovychHS({{1, 2}, {45, 3}});
    TPlochyCilHSDrevMN set;
    pripoctiOddeleniDoSady(set, *odd);
    EXPECT_FALSE(set.dopocitejDreviny(phs.path()));
    auto *jedna = dynamic_cast<TPlochyCilHSDrev *>(set.Get(0));
    ASSERT_EQ(jedna->MaxDrev(), 120) << "no cap at 100";
    EXPECT_EQ(jedna->dreviny[0].procento, 0.0) << "0.5 to the even 0";
    EXPECT_EQ(jedna->dreviny[1].procento, 2.0) << "1.5 to the even 2";
    // The share 1.5 is rounded to 2 before the area is taken, and 2 % of 2 is 0.04. Rounding
    // afterwards would give 0.03.
    EXPECT_NEAR(jedna->dreviny[119].plocha, 0.04, 1e-12);
    // The two SM records of set 45 are merged into one species, 60 + 40 = 100 %, although another
    // record stands between them.
    ocekavejDreviny(*dynamic_cast<TPlochyCilHSDrev *>(set.Get(1)), {{"SM", 100, 3}});
    QTemporaryDir out;
    ASSERT_TRUE(set.DoTabulky(out.filePath(QStringLiteral("CilHSDr.db")))) << "species once per set: keys hold";
    // Set 1 gives 120 records, set 45 one, and the total 120 + 1 because SM is not among the codes
    // of set 1. D00 is written too, though its share was rounded to 0.
    EXPECT_EQ(readWithPxlib(out.filePath(QStringLiteral("CilHSDr.db"))).rows.size(), 120u + 1u + 120u + 1u);
}

// A file that cannot be opened gives the same empty array as one of zero length.
QByteArray obsahSouboru(const QString &cesta)
{
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(SiteSetsTest, DamagedTargetSpeciesTableIsANamedErrorAndStaysAsItIs)
{
    const struct {
        const char *popis;
        QByteArray obsah;
    } cases[] = {
        {"not a table", QByteArray("toto neni tabulka")},
        {"truncated", QByteArray(300, '\x01')},
        {"empty", QByteArray()},
    };
    for (const auto &c : cases) {
        QTemporaryDir phs;
        const QString cesta = phs.filePath(QStringLiteral("cilHSDrev.db"));
        {
            // The inner block closes the file, so its bytes are on disk and the handle is free
            // before the table is opened for reading.
            QFile f(cesta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.obsah);
        }
        auto odd = oddeleniCilovychHS();
        TPlochyCilHSDrevMN set;
        pripoctiOddeleniDoSady(set, *odd);
        // Here the returned text is the error itself. It has to name the file with the platform's
        // separators, so that the user can find it.
        const std::optional<QString> chyba = set.dopocitejDreviny(phs.path());
        ASSERT_TRUE(chyba.has_value()) << c.popis;
        EXPECT_TRUE(chyba->contains(QDir::toNativeSeparators(cesta))) << chyba->toStdString();
        EXPECT_TRUE(chyba->contains(QStringLiteral("poškozená"))) << chyba->toStdString();
        // A missing table is replaced by the default records, a damaged one never: it may hold the
        // plan's own data, so its bytes must stay exactly as they were.
        EXPECT_EQ(obsahSouboru(cesta), c.obsah) << c.popis;
        // An error leaves the set as it was after the adding: two rows with their areas, no
        // species and no total.
        EXPECT_EQ(set.GetCount(), 2) << "no total row: " << c.popis;
        EXPECT_EQ(dynamic_cast<TPlochyCilHSDrev *>(set.Get(0))->MaxDrev(), 0) << c.popis;
    }
    // A table without the three fields is refused the same way.
    QTemporaryDir phs;
    bde::TableSchema jina;
    jina.fields = {{QStringLiteral("KOD"), bde::FieldType::String, 3}};
    // The callback inserts nothing. The table is readable and merely has other fields, so the
    // refusal must come from the check of the field names, which the message lists.
    ZapisCelouTabulku(phs.filePath(QStringLiteral("cilHSDrev.db")), jina, [](bde::TableBackend &) {});
    auto odd = oddeleniCilovychHS();
    TPlochyCilHSDrevMN set;
    pripoctiOddeleniDoSady(set, *odd);
    const auto chyba = set.dopocitejDreviny(phs.path());
    ASSERT_TRUE(chyba.has_value());
    EXPECT_TRUE(chyba->contains(QStringLiteral("CilHS, DREV a Procento"))) << chyba->toStdString();
}

TEST_F(SiteSetsTest, ZonesInTextOrderAndRegionsByTheirCode)
{
    // The region belongs to the stand and the zone to the stand group. Zone 10 occurs in both
    // stands and must be summed across them, 1 + 4 = 5, while region 17 takes both groups of its
    // stand, 1 + 2 = 3.
    auto odd = oddeleniSPorosty(
        1, {{{{"LES_OBL", "17"}}, {skupinaLesnihoTypu("5S1", 1, {{"LVS", "10"}}), skupinaLesnihoTypu("5S1", 2, {{"LVS", "2"}})}},
            {{{"LES_OBL", "3"}}, {skupinaLesnihoTypu("5S1", 4, {{"LVS", "10"}})}}});
    TPlochyLvsMN lvs;
    pripoctiOddeleniDoSady(lvs, *odd);
    // The zones are sorted as text, so 10 comes before 2.
    const auto poradi = lvs.RadkyDleLvs();
    ASSERT_EQ(poradi.size(), 2u);
    EXPECT_EQ(poradi[0]->nLvs, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(poradi[0]->nPlocha, 5.0);
    EXPECT_EQ(poradi[1]->nLvs, QStringLiteral("2"));
    TPlochyPLOMN plo;
    pripoctiOddeleniDoSady(plo, *odd);
    ASSERT_EQ(plo.GetCount(), 2);
    auto *prvni = dynamic_cast<TPlochyPLO *>(plo.Get(0));
    EXPECT_EQ(prvni->nPLO, QStringLiteral("17"));
    EXPECT_DOUBLE_EQ(prvni->nPlocha, 3.0);
    QTemporaryDir dir;
    ASSERT_TRUE(lvs.DoTabulky(dir.filePath(QStringLiteral("Lvs.db"))));
    ASSERT_TRUE(plo.DoTabulky(dir.filePath(QStringLiteral("PLO.db"))));
    EXPECT_EQ(readWithPxlib(dir.filePath(QStringLiteral("Lvs.db"))).fieldNames, (QStringList{"LVS", "PLOCHA"}));
    const auto p = readWithPxlib(dir.filePath(QStringLiteral("PLO.db")));
    EXPECT_EQ(p.fieldNames, (QStringList{"PLO", "PLO_nazev", "PLOCHA"}));
    ASSERT_EQ(p.rows.size(), 2u);
}

TEST_F(SiteSetsTest, SlotsMakeTheirSets)
{
    // Slot and class names do not match one to one: two slots share TPlochyLesnichTypuMN, and the
    // slot PlochyPloMN is spelled differently from its class TPlochyPLOMN.
    const struct {
        const char *slot, *trida;
    } cases[] = {{"PlochyLesnichTypu1MN", "TPlochyLesnichTypuMN"},
                 {"PlochyLesnichTypuCil_HSMN", "TPlochyLesnichTypuMN"},
                 {"PlochyLesnichTypuDobrevanMN", "TPlochyLesnichTypuDobrevanMN"},
                 {"PlochyTrofickychRadMN", "TPlochyTrofickychRadMN"},
                 {"PlochyCilHSzLTMN", "TPlochyCilHSzLTMN"},
                 {"PlochyCilHSzHSMN", "TPlochyCilHSzHSMN"},
                 {"PlochyCilHSDrevMN", "TPlochyCilHSDrevMN"},
                 {"PlochyLvsMN", "TPlochyLvsMN"},
                 {"PlochyPloMN", "TPlochyPLOMN"}};
    TLesniCelek unit;
    for (const auto &c : cases) {
        TStatistickaMnozina *set = StatistickaSadaCelku(unit, QString::fromLatin1(c.slot));
        ASSERT_NE(set, nullptr) << c.slot;
        EXPECT_EQ(set->ClassName(), QString::fromLatin1(c.trida)) << c.slot;
    }
    // A slot that could not be made might report it in a message box, so the absence of messages
    // is checked as well.
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

// ------------------------------------------------------------ the run

class SiteRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registruj(); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the body of the case, so no run starts on
        // a store that is not there.
        ASSERT_TRUE(store.valid());
        // The compartments are written once and copied for each case.
        store.createFilled(QStringLiteral("StatistikyStanovist"), [this](const gen98::testing::StoreFolder &filled) {
            // This assert returns from the lambda alone, but it still marks the case as failed,
            // and its body is then skipped.
            ASSERT_TRUE(zapisOddeleniStanovist(filled)) << host.messages().join('\n').toStdString();
        });
    }

    // The two cases that use this list expect three saved files, one for each set, so a change
    // here changes their counts too.
    static constexpr const char *kTriSady[] = {"PlochyCilHSDrevMN", "PlochyCilHSzLTMN", "PlochyLesnichTypuDobrevanMN"};
    // The comparison with SQL reads the tables of several of these sets; a set left out would not
    // be calculated and its table would be missing.
    static constexpr const char *kVsechnySady[] = {
        "PlochyLesnichTypu1MN", "PlochyLesnichTypuCil_HSMN", "PlochyLesnichTypuDobrevanMN", "PlochyTrofickychRadMN",
        "PlochyCilHSzLTMN",     "PlochyCilHSzHSMN",          "PlochyCilHSDrevMN",           "PlochyLvsMN",
        "PlochyPloMN"};

    std::unique_ptr<TLesniCelek> spust() { return spust(kTriSady); }
    // Taking the array by reference lets the compiler deduce its length, so lists of different
    // sizes need no separate count.
    template <size_t N> std::unique_ptr<TLesniCelek> spust(const char *const (&sady)[N])
    {
        auto unit = gen98::testing::openUnitOn(store);
        // Sets must be switched on before ProvedVypocty. Asking for the slot also makes the set if
        // the unit has none yet.
        for (const char *slot : sady)
            StatistickaSadaCelku(*unit, QString::fromLatin1(slot))->SetProvadetVypocet(true);
        // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(ProvedVypocty(*unit)) << host.messages().join('\n').toStdString();
        return unit;
    }

    port::ScriptedHost host;
    gen98::testing::StoreFolder store;
};

TEST_F(SiteRunTest, TheRunCompletesTheTargetSpeciesFromThePlanFolder)
{
    auto unit = spust();
    const QString tabulka = bde::tablePath(unit->PHSNazev(), QStringLiteral("cilHSDrev.db"));
    // Here the run differs from a direct call of dopocitejDreviny with a folder, which leaves a
    // new table behind.
    EXPECT_FALSE(QFile::exists(tabulka)) << "the run only reads the plan: the default records hold, unwritten";
    auto *set = dynamic_cast<TPlochyCilHSDrevMN *>(StatistickaSadaCelku(*unit, QStringLiteral("PlochyCilHSDrevMN")));
    ASSERT_NE(set, nullptr);
    auto *celkem = dynamic_cast<TPlochyCilHSDrev *>(set->Get(set->GetCount() - 1));
    EXPECT_EQ(celkem->nCilHS, QStringLiteral("Celkem"));
    double plocha = 0;
    // The total is the last row, so the loop stops one short of it to avoid counting the areas
    // twice.
    for (int i = 0; i + 1 < set->GetCount(); ++i)
        plocha += dynamic_cast<TPlochyCilHS *>(set->Get(i))->nPlocha;
    EXPECT_NEAR(celkem->nPlocha, plocha, 1e-9) << "sets 1 and 45 have 100 % each";
    // Saving comes after the run and writes what the run left in the unit's sets, one file for
    // each of the three.
    const UlozeneVypocty u = UlozVypocty(*unit);
    EXPECT_TRUE(u.chyby.isEmpty());
    EXPECT_EQ(u.soubory.size(), 3) << u.soubory.join(' ').toStdString();
}

TEST_F(SiteRunTest, DamagedTargetSpeciesTableIsAProtocolLineAndTheTablesAreWritten)
{
    // The table where the run reads it.
    const QString tabulka = bde::tablePath(spust()->PHSNazev(), QStringLiteral("cilHSDrev.db"));
    // The first run above just tells the path, and its unit is gone by now. A valid table is
    // written there first, and the check that follows proves that it is the same file that gets
    // damaged next.
    zapisSkladby(QFileInfo(tabulka).path(), TPlochyCilHSDrevMN::VychoziSkladby());
    ASSERT_TRUE(QFile::exists(tabulka));
    {
        QFile f(tabulka);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("poskozeno");
    }
    // Created after the first run, so the lines counted below come from the second run alone.
    testing::CapturedProtocol protokol;
    auto unit = spust();
    // Exactly one line may name the file: none would hide the error from the user, and more would
    // mean that it was reported repeatedly.
    ASSERT_EQ(protokol.lines.filter(QStringLiteral("cilHSDrev.db")).size(), 1) << protokol.lines.join('\n').toStdString();
    EXPECT_EQ(obsahSouboru(tabulka), QByteArray("poskozeno"));
    const UlozeneVypocty u = UlozVypocty(*unit);
    EXPECT_TRUE(u.chyby.isEmpty());
    // The error costs the species but not the calculation: all three tables are still saved.
    EXPECT_EQ(u.soubory.size(), 3) << u.soubory.join(' ').toStdString();
}

TEST_F(SiteRunTest, SiteAreasAgreeWithTheSameSumsBySql)
{
    auto unit = spust(kVsechnySady);
    // The tables have to be saved before readBack can find them in the vypocty folder beside the
    // source data.
    ASSERT_TRUE(UlozVypocty(*unit).chyby.isEmpty());
    const QString data = store.source();
    SqlReference sql;
    auto tabulkaZdroje = [&](const char *table) { return bde::tablePath(data, QString::fromLatin1(table)); };
    sql.load(tabulkaZdroje("PS.DB"), "ps", {"ID", "VAZBA", "PSK_P", "LT", "CIL_HS", "LVS"});
    sql.load(tabulkaZdroje("POROST.DB"), "porost", {"ID", "LES_OBL"});
    // The storeys serve just to tell which stand groups have any, so their link to the group is
    // enough.
    sql.load(tabulkaZdroje("ETAZ.DB"), "etaz", {"VAZBA"});
    auto readBack = [&](const QString &file) {
        return readWithPxlib(QDir(data).filePath(QStringLiteral("vypocty/") + file)).rows;
    };
    // Areas by key, of the SQL and of a table (key columns joined by "|").
    using Plochy = std::map<QString, double>;
    // The last column of a query is the area and those before it form the key: target set 45 with
    // type 5S1 becomes 45|5S1. Keys are trimmed on both sides, since padding would make equal
    // codes differ.
    auto zSql = [&](const QString &dotaz) {
        Plochy out;
        for (const auto &r : sql.rows(dotaz)) {
            QStringList klic;
            for (qsizetype i = 0; i + 1 < r.size(); ++i)
                klic << r[i].toString().trimmed();
            out[klic.join('|')] += r.last().toDouble();
        }
        return out;
    };
    // klice and plocha are column positions in the table. Rows with area 0 are dropped, because
    // some tables also list target sets that no stand group uses.
    auto zTabulky = [&](const char *soubor, QList<int> klice, int plocha) {
        Plochy out;
        for (const auto &r : readBack(QString::fromLatin1(soubor))) {
            QStringList klic;
            for (int k : klice)
                klic << r[k].toString().trimmed();
            if (r[plocha].toDouble() != 0)
                out[klic.join('|')] += r[plocha].toDouble();
        }
        return out;
    };
    // Zero sums are removed from the SQL side as well, so the sizes can be compared; a key missing
    // on one side or extra on the other is then caught.
    auto porovnej = [](const Plochy &ocekavano, const Plochy &tabulka, const char *co) {
        Plochy nenulove;
        for (const auto &[k, v] : ocekavano)
            if (v != 0)
                nenulove[k] = v;
        // With a single key the comparison would pass even if the grouping were ignored, so the
        // store has to bring at least two.
        EXPECT_GT(nenulove.size(), 1u) << co << ": the store spreads its values";
        ASSERT_EQ(tabulka.size(), nenulove.size()) << co;
        for (const auto &[k, v] : nenulove) {
            ASSERT_EQ(tabulka.count(k), 1u) << co << ' ' << k.toStdString();
            EXPECT_NEAR(tabulka.at(k), v, 1e-9) << co << ' ' << k.toStdString();
        }
    };
    // Areas are rounded for each stand group and then summed, which is not the same as rounding
    // the sum: two groups of 0.006 make 0.02, not 0.01.
    const char *plocha = "ROUND(p.PSK_P, 2)";
    // By target management set and forest type: stand groups with storeys.
    porovnej(zSql(QStringLiteral("SELECT COALESCE(p.CIL_HS, 0), TRIM(COALESCE(p.LT, '')), SUM(%1) FROM ps p WHERE EXISTS "
                                 "(SELECT 1 FROM etaz e WHERE e.VAZBA = p.ID) GROUP BY 1, 2")
                      .arg(QLatin1String(plocha))),
             zTabulky("Cil_HS_LT.db", {0, 1}, 2), "target set and forest type");
    // By target management set, zone and region: every stand group.
    porovnej(zSql(QStringLiteral("SELECT COALESCE(p.CIL_HS, 0), SUM(%1) FROM ps p GROUP BY 1").arg(QLatin1String(plocha))),
             zTabulky("CilHSzLT.db", {0}, 1), "target set");
    // An empty zone counts as 0, so its area forms a group of its own instead of dropping out of
    // the comparison.
    porovnej(zSql(QStringLiteral("SELECT COALESCE(p.LVS, 0), SUM(%1) FROM ps p GROUP BY 1").arg(QLatin1String(plocha))),
             zTabulky("Lvs.db", {0}, 1), "zone");
    // The region is stored with the stand, so each stand group reaches it through its VAZBA.
    porovnej(zSql(QStringLiteral("SELECT TRIM(COALESCE(po.LES_OBL, '')), SUM(%1) FROM ps p JOIN porost po ON p.VAZBA = po.ID "
                                 "GROUP BY 1")
                      .arg(QLatin1String(plocha))),
             zTabulky("PLO.db", {0}, 2), "region");
    // The forest types lose none of the area.
    const double celkem = sql.rows(QStringLiteral("SELECT SUM(%1) FROM ps p").arg(QLatin1String(plocha)))[0][0].toDouble();
    // Types are moved to their group's row by rules that SQL does not repeat here, so just the
    // total is compared. It covers stand groups without storeys too, as this set counts them.
    double lt = 0;
    for (const auto &r : readBack(QStringLiteral("LT_LT.db")))
        lt += r[3].toDouble();
    EXPECT_NEAR(lt, celkem, 1e-9);
}

} // namespace
} // namespace pluvo
