// The storey lists on compartments built in memory: which storeys each list
// takes (age degrees, groups of several storeys, cleanings and thinnings,
// mean stem volumes, stock methods, clear-cuts, low stocking), what their
// rows carry, the species composition of the first age degree and the
// tables read back by pxlib.

#include "forest/reports/statistics/e_EtazeDleStupnu.h"
#include "forest/reports/statistics/e_ProbirkyVEtazich.h"
#include "forest/reports/statistics/e_SeznamyEtazi.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>

namespace pluvo {
namespace {

using namespace stattest;
using bde::paradox::testing::readWithPxlib;

// Takes the base class so that any of the lists can be run the same way. The input is cleared
// afterwards, leaving the list without a pointer to the compartment. A second call on the same
// list would add further rows to it.
void PripoctiSeznam(TStatistickaMnozina &set, TOddeleni &odd)
{
    set.SetProvadetVypocet(true);
    set.SetinputOddeleni(&odd);
    set.PripoctiOddeleni();
    set.SetinputOddeleni(nullptr);
}

// Picks rows by class, and rows of a derived class count too; asking for TSeznEtazi therefore
// works for different lists. The pointers remain the set's own.
template <typename R> std::vector<R *> RadkySeznamu(TStatistickaMnozina &set)
{
    std::vector<R *> out;
    for (int i = 0; i < set.GetCount(); ++i)
        if (auto *r = dynamic_cast<R *>(set.Get(i)))
            out.push_back(r);
    return out;
}

// "stand/storey" of every row, the storey without its blanks.
QStringList OznaceniSeznamu(TStatistickaMnozina &set)
{
    // Storey designations are held with blanks, such as " 1 ", so they are trimmed to keep the
    // expected texts short.
    QStringList out;
    for (TSeznEtazi *r : RadkySeznamu<TSeznEtazi>(set))
        out << r->NPor + QLatin1Char('/') + r->NEtaz.trimmed();
    return out;
}

// The storeys of the compartment in set order.
std::vector<TEtaz *> EtazeOddeleni(TOddeleni &odd)
{
    // The tests use these pointers by index to change a storey before a list is run, or to read
    // the value a row should carry. They are good only while the compartment lives.
    std::vector<TEtaz *> out;
    TStatistickaMnozina::proKazdouEtaz(odd, [&](TEtaz &e) { out.push_back(&e); });
    return out;
}

class StoreyListsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registruj(); }
    port::ScriptedHost host;
};

// A storey with an age and 0.5 ha but no species, enough for the lists that go by age.
EtazPopis Vek(int vek)
{
    return {{{"VEK", QString::number(vek)}, {"ETAZ_PS", "0.5"}}};
}

// A degree spans ten years and includes its upper end: 10 is degree 1, 11 is degree 2, 40 is
// degree 4 and 41 is degree 5. Age 0 stands apart as degree 0. The ages sit on both sides of these
// limits.
TEST_F(StoreyListsTest, StoreysByAgeDegreeAndGroupsOfSeveralStoreys)
{
    // One stand per group; the storeys are named 1, 2 ... in order.
    auto odd = oddeleniSPorosty(7, {
                                       {{}, {{{}, {Vek(5)}}}},                                  // single storey
                                       {{}, {{{}, {Vek(5), Vek(45)}}}},                          // two storeys
                                       {{}, {{{}, {Vek(0), Vek(41)}}}},                          // degree 0 and 5
                                       {{}, {{{}, {Vek(10), Vek(11)}}}},                         // 1 | 2
                                       {{}, {{{}, {Vek(20), Vek(21), Vek(30), Vek(31), Vek(40)}}}}, // 2 | 3 | 4
                                       {{}, {{{}, {Vek(1)}}}},
                                   });
    TEtazStup1MN st1;
    TViceEtazStup1aMN v1;
    TViceEtazStup2aMN v2;
    TViceEtazStup3aMN v3;
    TViceEtazStup4aMN v4;
    TViceEtazStupVseMN vse;
    TViceEtazStupMN zaklad;
    // The first list takes storeys of degree 1 from single-storey groups too, hence 1/1 and 6/1;
    // the lists for several storeys leave those groups out. In stand 5, age 20 is degree 2, 21 and
    // 30 are degree 3, 31 and 40 degree 4. Stand 3 has degrees 0 and 5, so it appears only in the
    // list of all degrees.
    const struct {
        TStatistickaMnozina *set;
        QStringList ocekavane;
    } cases[] = {
        {&st1, {"1/1", "2/1", "4/1", "6/1"}},
        {&v1, {"2/1", "4/1"}},
        {&v2, {"4/2", "5/1"}},
        {&v3, {"5/2", "5/3"}},
        {&v4, {"5/4", "5/5"}},
        {&vse, {"2/1", "2/2", "3/1", "3/2", "4/1", "4/2", "5/1", "5/2", "5/3", "5/4", "5/5"}},
        {&zaklad, {}}, // the base takes no storey of its own
    };
    for (const auto &c : cases) {
        PripoctiSeznam(*c.set, *odd);
        EXPECT_EQ(OznaceniSeznamu(*c.set), c.ocekavane) << c.set->ClassName().toStdString();
    }
}

TEST_F(StoreyListsTest, RowsCarryTheDesignationAreasAndAgeOrOldDesignation)
{
    // The group's area has three decimals to show the rounding from 2.346 to 2.35. The storeys
    // differ in age and area so that their rows can be told apart once their designations are
    // equal.
    auto odd = oddeleniSPorosty(7, {{{}, {{{{"PSK_P", "2.346"}, {"StareOzn", "12a"}},
                                           {{{{"VEK", "5"}, {"ETAZ_PS", "1.25"}}}, {{{"VEK", "6"}, {"ETAZ_PS", "0.5"}}}}}}}});
    // Two storeys of one designation, as a damaged store may hold them.
    EtazeOddeleni(*odd)[1]->SetETAZNatvrdo(QStringLiteral(" 1 "));
    TEtazStup1MN st1;
    TViceEtazStup1aMN v1;
    PripoctiSeznam(st1, *odd);
    PripoctiSeznam(v1, *odd);
    // Both lists make rows of the same class and with the same key, so one set of checks serves
    // them; the difference between them is tested after the loop.
    for (TStatistickaMnozina *set : {static_cast<TStatistickaMnozina *>(&st1), static_cast<TStatistickaMnozina *>(&v1)}) {
        const auto rows = RadkySeznamu<TViceEtazStup1>(*set);
        ASSERT_EQ(rows.size(), 2u) << "equal designations are two rows";
        for (TViceEtazStup1 *r : rows) {
            // The key reads as the prefix, the compartment in 3 places ("--7"), sub-compartment
            // "A", stand "1", then the group " 1 " and the storey " 1 " with their blanks.
            EXPECT_EQ(r->GetName(), QStringLiteral("VicEtSt1 --7A1 1  1 "));
            EXPECT_EQ(r->NOdd, 7);
            EXPECT_EQ(r->NDil, QStringLiteral("A"));
            EXPECT_EQ(r->NPor, QStringLiteral("1"));
            EXPECT_EQ(r->NPSK, QStringLiteral(" 1 "));
            EXPECT_EQ(r->NEtaz, QStringLiteral(" 1 "));
            EXPECT_DOUBLE_EQ(r->NPSK_P, 2.35) << "the group's area rounded to 2 decimals";
        }
        EXPECT_DOUBLE_EQ(rows[0]->NEtaz_PS1, 1.25);
        EXPECT_DOUBLE_EQ(rows[1]->NEtaz_PS1, 0.5);
    }
    // Here the two lists part: the list of the first degree carries the age and leaves the old
    // designation empty, while the one for several storeys carries the old designation and leaves
    // the age at 0.
    const auto prvni = RadkySeznamu<TViceEtazStup1>(st1);
    EXPECT_EQ(prvni[0]->NVek, 5);
    EXPECT_EQ(prvni[1]->NVek, 6);
    EXPECT_TRUE(prvni[0]->NStareOzn.isEmpty());
    const auto vice = RadkySeznamu<TViceEtazStup1>(v1);
    EXPECT_EQ(vice[0]->NVek, 0);
    EXPECT_EQ(vice[0]->NStareOzn, QStringLiteral("12a"));
}

TEST_F(StoreyListsTest, SpeciesRowsOfTheFirstDegree)
{
    const Hodnoty sm{{"DR_ZKR", "SM"}, {"ZAST", "50"}, {"VYSKA", "3"}};
    const Hodnoty bk{{"DR_ZKR", "BK"}, {"ZAST", "30"}, {"VYSKA", "2"}};
    const Hodnoty db{{"DR_ZKR", "DB"}, {"ZAST", "20"}, {"VYSKA", "1"}};
    // Only the first storey can give rows: it is 8 years old and has three species, one row for
    // each. Age 11 is already past the first degree, so the spruce of the third storey is not
    // listed.
    auto odd = oddeleniSEtazemi(3, {{{{"VEK", "8"}, {"ZAKM", "9"}, {"ETAZ_PS", "1"}}, {sm, bk, db}},
                                    {{{"VEK", "4"}, {"ETAZ_PS", "1"}}},               // no species: no row
                                    {{{"VEK", "11"}, {"ETAZ_PS", "1"}}, {sm}}});        // degree 2
    TEtazStup1DrevMN set;
    PripoctiSeznam(set, *odd);
    const auto rows = RadkySeznamu<TEtazStup1Drev>(set);
    ASSERT_EQ(rows.size(), 3u);
    const struct {
        // Marks the row that is to show the storey's own data; it is set on the first species
        // only. The other rows still carry age, stocking and area, as the checks below confirm.
        bool prvni;
        const char *kod;
        int zast, vyska;
    } expected[] = {{true, "SM", 50, 3}, {false, "BK", 30, 2}, {false, "DB", 20, 1}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]->GetName(), QStringLiteral("EtSt1Dr --3A1 1  1 ")) << "the storey's key for every species";
        EXPECT_EQ(rows[i]->tisknoutVse, expected[i].prvni) << i;
        EXPECT_EQ(rows[i]->StDrev.trimmed(), QLatin1String(expected[i].kod)) << i;
        EXPECT_EQ(rows[i]->StZast, expected[i].zast) << i;
        EXPECT_EQ(rows[i]->StVyska, expected[i].vyska) << i;
        EXPECT_EQ(rows[i]->StZakm, 9) << i;
        EXPECT_EQ(rows[i]->NVek, 8) << i;
        EXPECT_DOUBLE_EQ(rows[i]->NEtaz_PS1, 1.0) << i;
    }
}

// A species row of the list as the composition reads it.
std::unique_ptr<TEtazStup1Drev> RadekSlozeni(const char *kod, int zast, double plochaEtaze)
{
    // Sets just the code, the share and the storey's area; the remaining members keep their
    // defaults.
    auto r = std::make_unique<TEtazStup1Drev>();
    r->StDrev = QString::fromLatin1(kod);
    r->StZast = zast;
    r->NEtaz_PS1 = plochaEtaze;
    return r;
}

// The area of a species is the sum of its share times the storey's area, and its percentage is
// that area over the total, rounded to 2 decimals. What rounding leaves over is added to one
// species so that the sum is 100.
TEST_F(StoreyListsTest, SpeciesCompositionAddsUpToAHundred)
{
    struct Polozka {
        const char *kod;
        double plocha, zastoup;
    };
    struct Radek {
        const char *kod;
        int zast;
        double plocha;
    };
    const struct {
        const char *nazev;
        std::vector<Radek> radky;
        // With three equal areas, 33.33 three times makes 99.99, so SM takes the missing 0.01. In
        // the second case SM has 50 % of 2 ha = 1 ha and BK 50 % of 1 ha = 0.5 ha; of 1.5 ha in
        // total that is 66.67 and 33.33.
        std::vector<Polozka> uvedene; // in entry order
    } cases[] = {
        // The first of equal shares in entry order (SM before DB before BK)
        // takes the remainder.
        {"three equal", {{"BK", 100, 1}, {"SM", 100, 1}, {"DB", 100, 1}},
         {{"SM ", 1, 33.34}, {"DB ", 1, 33.33}, {"BK ", 1, 33.33}}},
        {"two thirds", {{"SM", 50, 2}, {"BK", 50, 1}}, {{"SM ", 1, 66.67}, {"BK ", 0.5, 33.33}}},
        // Codes are compared without blanks; rows of one code add up.
        {"blanks", {{" SM", 40, 1}, {"SM ", 60, 1}}, {{"SM ", 1, 100}}},
        // A code beyond the preset ones comes after them, as written.
        {"own code", {{"XY ", 25, 1}, {"SM", 75, 1}}, {{"SM ", 0.75, 75}, {"XY ", 0.25, 25}}},
        // A species of no area is not listed.
        {"no area", {{"SM", 100, 1}, {"BK", 0, 1}}, {{"SM ", 1, 100}}},
    };
    for (const auto &c : cases) {
        // Two lists because the composition takes plain pointers: this one owns the rows and must
        // outlive the calculation. The rows stay where they are when the vector grows, so pointers
        // taken earlier remain valid.
        std::vector<std::unique_ptr<TEtazStup1Drev>> drzene;
        std::vector<TEtazStup1Drev *> radky;
        for (const Radek &r : c.radky) {
            drzene.push_back(RadekSlozeni(r.kod, r.zast, r.plocha));
            radky.push_back(drzene.back().get());
        }
        DrevinyPlZast slozeni;
        slozeni.SpocitejDrevinyPlZast(radky);
        EXPECT_TRUE(slozeni.maPodily()) << c.nazev;
        const auto uvedene = slozeni.uvedene();
        // The loop reads both lists by the same index, so a different length has to end the test
        // first.
        ASSERT_EQ(uvedene.size(), c.uvedene.size()) << c.nazev;
        double soucet = 0;
        for (size_t i = 0; i < uvedene.size(); ++i) {
            EXPECT_EQ(uvedene[i]->dDR_ZKR, QLatin1String(c.uvedene[i].kod)) << c.nazev << " " << i;
            EXPECT_NEAR(uvedene[i]->plocha, c.uvedene[i].plocha, 1e-12) << c.nazev << " " << i;
            EXPECT_NEAR(uvedene[i]->zastoup, c.uvedene[i].zastoup, 1e-9) << c.nazev << " " << i;
            soucet += uvedene[i]->zastoup;
        }
        EXPECT_NEAR(soucet, 100.0, 1e-9) << c.nazev;
    }
}

TEST_F(StoreyListsTest, SpeciesCompositionHasRoomForEveryCode)
{
    std::vector<std::unique_ptr<TEtazStup1Drev>> drzene;
    std::vector<TEtazStup1Drev *> radky;
    // Twenty codes from Q00 to Q19, none of them preset. Each has 5 % of 1 ha = 0.05 ha, and out
    // of 1 ha in total that makes 5 % each.
    for (int i = 0; i < 20; ++i) {
        drzene.push_back(RadekSlozeni("", 5, 1));
        drzene.back()->StDrev = QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'));
        radky.push_back(drzene.back().get());
    }
    DrevinyPlZast slozeni;
    slozeni.SpocitejDrevinyPlZast(radky);
    // The 84 preset entries keep positions 0 to 83 whether or not a row names them; new codes
    // follow in order of appearance, so Q19 ends at 84 + 19 = 103.
    ASSERT_EQ(slozeni.polozky().size(), 84u + 20u) << "no cap at 100 entries";
    EXPECT_EQ(slozeni.polozky()[0].dDR_ZKR, QStringLiteral("SM "));
    EXPECT_EQ(slozeni.polozky()[83].dDR_ZKR, QStringLiteral("SOJ"));
    EXPECT_EQ(slozeni.polozky()[103].dDR_ZKR, QStringLiteral("Q19"));
    ASSERT_EQ(slozeni.uvedene().size(), 20u);
    for (const TDrevinaPlZast *p : slozeni.uvedene())
        EXPECT_NEAR(p->zastoup, 5.0, 1e-9) << p->dDR_ZKR.toStdString();
}

TEST_F(StoreyListsTest, SpeciesCompositionOverAZeroAreaListsTheSpeciesWithoutShares)
{
    // Two ways to a total of zero: a share of 60 on a storey of 0 ha, and a share of 0 on 1 ha.
    // There is nothing to divide by in either, so no percentages are made and the protocol gets
    // one line.
    for (double plochaEtaze : {0.0, 1.0}) {
        testing::CapturedProtocol protokol;
        auto sm = RadekSlozeni("SM", plochaEtaze == 0.0 ? 60 : 0, plochaEtaze);
        auto xy = RadekSlozeni("XY", 0, 1);
        DrevinyPlZast slozeni;
        slozeni.SpocitejDrevinyPlZast({sm.get(), xy.get()});
        EXPECT_FALSE(slozeni.maPodily()) << plochaEtaze;
        const auto uvedene = slozeni.uvedene();
        // With no total the species named by the rows are still listed, unlike the case above
        // where a species without area drops out beside one that has some.
        ASSERT_EQ(uvedene.size(), 2u) << "the species the rows name";
        // A preset code comes back in its three-place form "SM ", a code of its own as the row
        // wrote it, here "XY" without a blank.
        EXPECT_EQ(uvedene[0]->dDR_ZKR, QStringLiteral("SM "));
        EXPECT_EQ(uvedene[1]->dDR_ZKR, QStringLiteral("XY"));
        ASSERT_EQ(protokol.lines.size(), 1) << protokol.lines.join('\n').toStdString();
        EXPECT_TRUE(protokol.lines[0].contains(QStringLiteral("součet ploch je nulový")));
    }
    // An empty list too.
    testing::CapturedProtocol protokol;
    // No rows at all is treated as a total of zero: one protocol line, no shares and nothing
    // listed.
    DrevinyPlZast slozeni;
    slozeni.SpocitejDrevinyPlZast({});
    EXPECT_FALSE(slozeni.maPodily());
    EXPECT_TRUE(slozeni.uvedene().empty());
    EXPECT_EQ(protokol.lines.size(), 1);
}

TEST_F(StoreyListsTest, StoreyTablesReadBackByPxlib)
{
    // The old designation has 15 characters for a field of 12, which leaves "stare oznace". The
    // second storey has no species, so it appears in the list of storeys but not in the list by
    // species.
    auto odd = oddeleniSPorosty(12, {{{}, {{{{"PSK_P", "3"}, {"StareOzn", "stare oznaceni!"}},
                                            {{{{"VEK", "5"}, {"ETAZ_PS", "1.5"}},
                                              {{{"DR_ZKR", "SM"}, {"ZAST", "70"}, {"VYSKA", "2"}},
                                               {{"DR_ZKR", "BK"}, {"ZAST", "30"}, {"VYSKA", "1"}}}},
                                             {{{"VEK", "7"}, {"ETAZ_PS", "1.5"}}}}}}}});
    // Gives both storeys one designation, so that compartment to storey no longer identify a
    // record and the ID field has to.
    EtazeOddeleni(*odd)[1]->SetETAZNatvrdo(QStringLiteral(" 1 "));
    TViceEtazStupVseMN vse;
    TEtazStup1DrevMN dr;
    PripoctiSeznam(vse, *odd);
    PripoctiSeznam(dr, *odd);
    QTemporaryDir dir;
    testing::CapturedProtocol protokol;
    ASSERT_TRUE(vse.DoTabulky(dir.filePath(QStringLiteral("VicEtStVse.db"))));
    ASSERT_TRUE(dr.DoTabulky(dir.filePath(QStringLiteral("EtSt1Dr.db"))));

    // The index file is passed along with the table, so the reader works with both.
    const auto v = readWithPxlib(dir.filePath(QStringLiteral("VicEtStVse.db")), dir.filePath(QStringLiteral("VicEtStVse.px")));
    EXPECT_EQ(v.fieldNames, (QStringList{"ODD", "DIL", "POR", "PSK", "ETAZ", "ID", "PSK_P", "ETAZ_PS", "STARE_OZN"}));
    ASSERT_EQ(v.rows.size(), 2u) << "equal designations, two records told by ID";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(v.rows[size_t(i)].value(0).toInt(), 12);
        EXPECT_EQ(v.rows[size_t(i)].value(4).toString().trimmed(), QStringLiteral("1"));
        // ID counts the records from 0 in the order of the list.
        EXPECT_EQ(v.rows[size_t(i)].value(5).toInt(), i);
        EXPECT_DOUBLE_EQ(v.rows[size_t(i)].value(6).toDouble(), 3.0);
        EXPECT_EQ(v.rows[size_t(i)].value(8).toString(), QStringLiteral("stare oznace"))
            << "a text longer than its field is cut to it";
    }
    // Both storeys have their old designation cut, yet the table writes a single line. The species
    // table adds none, since its old designation is empty.
    ASSERT_EQ(protokol.lines.size(), 1) << protokol.lines.join('\n').toStdString();
    EXPECT_TRUE(protokol.lines[0].contains(QStringLiteral("STARE_OZN")));

    const auto d = readWithPxlib(dir.filePath(QStringLiteral("EtSt1Dr.db")), dir.filePath(QStringLiteral("EtSt1Dr.px")));
    EXPECT_EQ(d.fieldNames, (QStringList{"ODD", "DIL", "POR", "PSK", "ETAZ", "ID", "VEK", "ZAKM", "PSK_P", "ETAZ_PS",
                                         "STARE_OZN", "DREV", "ZAST", "VYSKA"}));
    // Two records for the two species of the first storey; record 1 is BK, with the age of the
    // storey it belongs to.
    ASSERT_EQ(d.rows.size(), 2u);
    EXPECT_EQ(d.rows[1].value(5).toInt(), 1);
    EXPECT_EQ(d.rows[1].value(6).toInt(), 5);
    EXPECT_TRUE(d.rows[1].value(10).toString().isEmpty()) << "no old designation in the species list";
    EXPECT_EQ(d.rows[1].value(11).toString().trimmed(), QStringLiteral("BK"));
    EXPECT_EQ(d.rows[1].value(12).toInt(), 30);
}

// ------------------------------------------------------------ cleanings and thinnings

TEST_F(StoreyListsTest, CleaningAndThinningListsByKind)
{
    // The order must match `zkratky` below, as both are read by the same index, and the two
    // cleaning kinds have to stay first because the expected area is chosen by i < 2.
    const TTypProbirkyVEtazich druhy[] = {PlanovaneProrezavky, PlanovaneProrezavkyNal1, ProbirkaDo40,
                                          ProbirkaDo40Nal1,    ProbirkaNad40,           ProbirkaNad40Nal1};
    // The storey's values; the lists that take it (P, PN, D, DN, N, NN in
    // the order above) and the area they list.
    const struct {
        Hodnoty hodnoty;
        const char *seznamy;
        double plocha; // of the cleaning lists; the thinning lists take TV_P
    } cases[] = {
        {{{"PRO_POC", "2"}, {"PRO_P", "0"}}, "P", 0.0},           // the count alone, area 0
        {{{"PRO_P", "0.004"}}, "", 0.0},
        {{{"PRO_P", "0.005"}}, "", 0.0},                          // strictly above 0.005
        {{{"PRO_P", "0.006"}}, "P", 0.006},
        {{{"PRO_P", "0.5"}, {"PRO_NAL", " 1"}}, "P PN", 0.5},
        {{{"PRO_P", "0.5"}, {"PRO_NAL", "01"}}, "P", 0.5},
        {{{"PRO_P", "0.5"}, {"PRO_NAL", "1a"}}, "P", 0.5},
        {{{"TV_P", "0.7"}, {"VEK", "40"}, {"TV_NAL", "1"}}, "D DN", 0.0},
        {{{"TV_P", "0.7"}, {"VEK", "41"}}, "N", 0.0},
        {{{"TV_POC", "1"}, {"VEK", "0"}}, "D", 0.0},              // age 0 counts as up to 40
        {{{"TV_P", "0.004"}, {"VEK", "60"}}, "", 0.0},
        // One storey in several lists at once.
        {{{"PRO_P", "0.2"}, {"PRO_NAL", "1"}, {"TV_P", "0.3"}, {"TV_NAL", "1 "}, {"VEK", "30"}}, "P PN D DN", 0.2},
    };
    const char *zkratky[] = {"P", "PN", "D", "DN", "N", "NN"};
    for (const auto &c : cases) {
        auto odd = oddeleniSEtazemi(5, {{c.hodnoty}});
        const QStringList ocekavane = QString::fromLatin1(c.seznamy).split(' ', Qt::SkipEmptyParts);
        // Text of the case's values, built only to tell in a failure message which case it was.
        QString popis;
        for (const auto &[k, v] : c.hodnoty)
            popis += QString::fromLatin1(k) + '=' + v + ' ';
        for (size_t i = 0; i < std::size(druhy); ++i) {
            // A new list for each kind, with the kind set before the run because the choice of
            // storeys depends on it.
            TProbirkyVEtazichMN set;
            set.TypProbirkyVEtazich = druhy[i];
            PripoctiSeznam(set, *odd);
            const bool bere = ocekavane.contains(QLatin1String(zkratky[i]));
            ASSERT_EQ(set.GetCount(), bere ? 1 : 0) << popis.toStdString() << zkratky[i];
            if (!bere)
                continue;
            auto *r = RadkySeznamu<TProbirkyVEtazich>(set)[0];
            // Thinning rows must show the thinning area even where the storey has a cleaning area
            // as well: the last case lists 0.2 ha as cleaning and 0.3 ha as thinning.
            const double plocha = i < 2 ? c.plocha : EtazeOddeleni(*odd)[0]->FTV_P;
            EXPECT_DOUBLE_EQ(r->NPlochaProb, plocha) << popis.toStdString() << zkratky[i];
            EXPECT_EQ(r->GetName(), QStringLiteral("ProbVEt --5A1 1  1 "));
        }
    }
}

// Reads the lists through the unit's published properties. Six slots hold the same class and
// differ only in their kind, so the class name alone would not reveal two of them exchanged.
TEST_F(StoreyListsTest, UnitSlotsMakeTheRealListsWithTheirKinds)
{
    TLesniCelek unit;
    const struct {
        const char *slot;
        const char *trida;
        // A value of -1 marks slots whose list has no kind; the kind enumeration is compared as a
        // number only from 0 up.
        int druh;
    } cases[] = {
        {"LEtazStup1MN", "TEtazStup1MN", -1},
        {"LEtazStup1DrevMN", "TEtazStup1DrevMN", -1},
        {"LViceEtazStup1aMN", "TViceEtazStup1aMN", -1},
        {"LViceEtazStup2aMN", "TViceEtazStup2aMN", -1},
        {"LViceEtazStup3aMN", "TViceEtazStup3aMN", -1},
        {"LViceEtazStup4aMN", "TViceEtazStup4aMN", -1},
        {"LViceEtazStupVseMN", "TViceEtazStupVseMN", -1},
        {"LSeznDrevinHmotnMN", "TSeznDrevinHmotnMN", -1},
        {"LZpusobZjZasobMN", "TZpusobZjZasobMN", -1},
        {"LHoliny_vxyzMN", "THoliny_vxyzMN", -1},
        {"LMytEtZakm6MN", "TMytEtZakm6MN", -1},
        {"LPlanovaneProrezavky", "TProbirkyVEtazichMN", PlanovaneProrezavky},
        {"LPlanovaneProrezavkyNal1", "TProbirkyVEtazichMN", PlanovaneProrezavkyNal1},
        {"LProbirkaDo40", "TProbirkyVEtazichMN", ProbirkaDo40},
        {"LProbirkaDo40Nal1", "TProbirkyVEtazichMN", ProbirkaDo40Nal1},
        {"LProbirkaNad40", "TProbirkyVEtazichMN", ProbirkaNad40},
        {"LProbirkaNad40Nal1", "TProbirkyVEtazichMN", ProbirkaNad40Nal1},
    };
    for (const auto &c : cases) {
        const PropInfo *p = TLesniCelek::staticClass().property(QString::fromLatin1(c.slot));
        ASSERT_NE(p, nullptr) << c.slot;
        TElement *set = p->getter(&unit).object;
        ASSERT_NE(set, nullptr) << c.slot;
        EXPECT_EQ(set->ClassName(), QLatin1String(c.trida)) << c.slot;
        // The cast is made only for slots expected to hold TProbirkyVEtazichMN, the one class here
        // with this member.
        if (c.druh >= 0) {
            EXPECT_EQ(int(static_cast<TProbirkyVEtazichMN *>(set)->TypProbirkyVEtazich), c.druh) << c.slot;
        }
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

// ------------------------------------------------------------ checking lists

TEST_F(StoreyListsTest, MeanStemVolumeAbove005IsListed)
{
    // The limit itself is outside: 0.05 is not listed, 0.0500001 is. Zero and negative volumes are
    // not listed either.
    const struct {
        double hmotnatost;
        bool uveden;
    } meze[] = {{0.05, false}, {0.051, true}, {0.0500001, true}, {0.0, false}, {-1, false}, {3.2, true}};
    for (const auto &m : meze)
        EXPECT_EQ(TSeznDrevinHmotnMN::jeVSeznamu(m.hmotnatost), m.uveden) << m.hmotnatost;

    // Over the stand tables: a thicket of spruce has mean stems far below
    // the limit, a mature spruce far above it.
    auto odd = oddeleniSEtazemi(2, {{{{"VEK", "90"}},
                                     {{{"DR_ZKR", "SM"}, {"ZAST", "60"}, {"VYSKA", "30"}, {"TLOUSTKA", "36"}},
                                      {{"DR_ZKR", "BK"}, {"ZAST", "40"}, {"VYSKA", "4"}, {"TLOUSTKA", "3"}}}}});
    TSeznDrevinHmotnMN set;
    PripoctiSeznam(set, *odd);
    const auto rows = RadkySeznamu<TSeznDrevinHmotn>(set);
    ASSERT_EQ(rows.size(), 1u);
    // The storey's key is followed by the species code in three places, so several species of one
    // storey get different names.
    EXPECT_EQ(rows[0]->GetName(), QStringLiteral("DrevHmotn --2A1 1  1 SM "));
    EXPECT_EQ(rows[0]->NDR_ZKR.trimmed(), QStringLiteral("SM"));
    EXPECT_EQ(rows[0]->NZAST, 60);
    // The volume comes from the stand tables, so it is checked against a bound of ten times the
    // limit and not against an exact figure.
    EXPECT_GT(rows[0]->NHmotnatost, 0.5);
    EXPECT_EQ(rows[0]->NEtaz, QStringLiteral(" 1 "));
}

TEST_F(StoreyListsTest, StockMethodsOtherThan0And4AreListed)
{
    // The choice works by exclusion: 0 and 4 are left out and other values are listed, 9 among
    // them.
    for (int zpusob : {0, 1, 2, 3, 4, 5, 9}) {
        auto odd = oddeleniSEtazemi(2, {{{{"M_Z_ZASOBY", QString::number(zpusob)}}}});
        TZpusobZjZasobMN set;
        PripoctiSeznam(set, *odd);
        const bool uveden = zpusob != 0 && zpusob != 4;
        ASSERT_EQ(set.GetCount(), uveden ? 1 : 0) << zpusob;
        if (uveden) {
            EXPECT_EQ(RadkySeznamu<TZpusobZjZasob>(set)[0]->NM_Z_ZASOBY, zpusob);
        }
    }
}

TEST_F(StoreyListsTest, ClearCutStoreysOfIndexLettersWithoutSpecies)
{
    const Hodnoty smrk{{"DR_ZKR", "SM"}, {"ZAST", "100"}};
    const struct {
        const char *etaz;
        bool natvrdo; // stored as read, not in its normal form
        int vek;
        bool sDrevinou;
        bool uveden;
    } cases[] = {
        {"v", false, 0, false, true},  {"x", false, 0, false, true}, {"y", false, 0, false, true},
        {"z", false, 0, false, true},  {"1v", false, 0, false, true}, {"v", false, 0, true, false},
        {"v", false, 1, false, false}, {"V", true, 0, false, false}, {"1", false, 0, false, false},
    };
    for (const auto &c : cases) {
        EtazPopis popis{{{"VEK", QString::number(c.vek)}, {"ETAZ_PP", "0.75"}}};
        if (c.sDrevinou)
            popis.dreviny.push_back(smrk);
        auto odd = oddeleniSEtazemi(2, {popis});
        // Points into the compartment, so changing the designation here reaches the list that is
        // run next.
        TEtaz *etaz = EtazeOddeleni(*odd)[0];
        // The capital "V" has to be stored directly, because the ordinary setter brings a
        // designation to its normal form and the case would then test something else.
        if (c.natvrdo)
            etaz->SetETAZNatvrdo(QString::fromLatin1(c.etaz));
        else
            etaz->SetETAZ(QString::fromLatin1(c.etaz));
        THoliny_vxyzMN set;
        PripoctiSeznam(set, *odd);
        ASSERT_EQ(set.GetCount(), c.uveden ? 1 : 0) << c.etaz << " age " << c.vek << " species " << c.sDrevinou;
        if (c.uveden) {
            EXPECT_DOUBLE_EQ(RadkySeznamu<THoliny_vxyz>(set)[0]->NEtaz_PP1, 0.75) << c.etaz;
        }
    }
}

TEST_F(StoreyListsTest, LowStockingStoreysOlderThan20ThatMustCarryMzd)
{
    // A regeneration-felling area makes MZD required; without it a storey
    // of these ages needs none.
    const struct {
        // Three conditions together: stocking of at most 6, age above 20 and MZD required. The
        // second case fails on stocking 7, the third on age 20, and the fourth has no felling area
        // at age 21. At 95 the age alone requires MZD, so a felling area of 0 does no harm.
        int zakm, vek;
        const char *toP;
        bool uveden;
    } cases[] = {
        {6, 21, "0.5", true}, {7, 21, "0.5", false}, {6, 20, "0.5", false}, {6, 21, "0", false},
        {0, 95, "0", true}, // older than 80: MZD required by age
    };
    for (const auto &c : cases) {
        auto odd = oddeleniSEtazemi(7, {{{{"ZAKM", QString::number(c.zakm)},
                                          {"VEK", QString::number(c.vek)},
                                          {"TO_P", c.toP},
                                          {"HS", "25"}},
                                         {{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"DR_ZAS_CEL", "120"}, {"DR_TO", "40"}}}}});
        // Confirms first that the storey requires MZD exactly where the case assumes it; otherwise
        // a wrong count below could come from the test data and not from the list.
        EXPECT_EQ(EtazeOddeleni(*odd)[0]->MusiBytMZD(), QString::fromLatin1(c.toP) != QLatin1String("0") || c.vek > 80);
        TMytEtZakm6MN set;
        PripoctiSeznam(set, *odd);
        ASSERT_EQ(set.GetCount(), c.uveden ? 1 : 0) << c.zakm << " " << c.vek << " " << c.toP;
        if (!c.uveden)
            continue;
        const TMytEtZakm6 *r = RadkySeznamu<TMytEtZakm6>(set)[0];
        EXPECT_EQ(r->NHS, QStringLiteral("25"));
        EXPECT_EQ(r->NZAKM, c.zakm);
        EXPECT_DOUBLE_EQ(r->NPlochaTezby, QString::fromLatin1(c.toP).toDouble());
        // The felling volume is the DR_TO of the only species, 40.
        EXPECT_EQ(r->NObjemTezby, 40);
        // The stock is computed by the storey, so the row is compared with the storey's own answer
        // and not with a fixed number.
        EXPECT_EQ(r->NZas_Celk, EtazeOddeleni(*odd)[0]->Etaz_ZAS_CELK());
    }
}

TEST_F(StoreyListsTest, SortKeysPadNumbersWithZeros)
{
    TZpusobZjZasob z;
    z.NM_Z_ZASOBY = 3;
    z.NOdd = 12;
    z.NDil = QStringLiteral("A");
    z.NPor = QStringLiteral("1");
    z.NPSK = QStringLiteral("2");
    z.NEtaz = QStringLiteral(" 1 ");
    TMytEtZakm6 m;
    m.NHS = QStringLiteral("25");
    m.NOdd = 7;
    m.NDil = QStringLiteral("B");
    m.NPor = QStringLiteral("3");
    m.NPSK = QStringLiteral("1");
    m.NEtaz = QStringLiteral("v");
    TMytEtZakm6 dlouhy;
    // Both texts have five characters for four places, to show what happens when a value outgrows
    // its padding.
    dlouhy.NHS = QStringLiteral("12345");
    dlouhy.NOdd = 12345;
    // The first key is "03" for the method, "0012" for the compartment, then "A", "1", "2" and " 1
    // " as they stand. The second is "0025" and "0007", then "B", "3", "1" and "v". Zeros make
    // texts of equal width sort as numbers; letters and blanks are not padded.
    const struct {
        const TElement *radek;
        const char *vlastnost;
        const char *klic;
    } cases[] = {
        {&z, "M_Z_ZASOBYOddDilPorPSK", "030012A12 1 "},
        {&m, "HSODDDILPOR", "00250007B31v"},
        {&dlouhy, "HSODDDILPOR", "1234512345"}, // longer texts stay as they are
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.radek->GetPropertyStringByName(QString::fromLatin1(c.vlastnost)), QString::fromLatin1(c.klic))
            << c.klic;
}

TEST_F(StoreyListsTest, ListTablesReadBackByPxlibWithARepeatedDesignationOnce)
{
    // Both storeys have method 2 and age 0 without species, so both belong in each of the two
    // lists. Their areas of 0.4 and 0.6 ha tell which one reaches the table.
    auto odd = oddeleniSPorosty(4, {{{}, {{{{"PSK_P", "1.5"}},
                                          {{{{"M_Z_ZASOBY", "2"}, {"VEK", "0"}, {"ETAZ_PP", "0.4"}, {"ZAKM", "5"},
                                             {"TO_P", "0.3"}, {"HS", "45"}}},
                                           {{{"M_Z_ZASOBY", "2"}, {"VEK", "0"}, {"ETAZ_PP", "0.6"}}}}}}}});
    // The second storey carries the first one's designation "v".
    for (TEtaz *e : EtazeOddeleni(*odd))
        e->SetETAZNatvrdo(QStringLiteral(" v "));
    TZpusobZjZasobMN zp;
    THoliny_vxyzMN hol;
    PripoctiSeznam(zp, *odd);
    PripoctiSeznam(hol, *odd);
    // The lists themselves keep both rows; it is only in writing the table that the repeated
    // designation is reduced to one record.
    ASSERT_EQ(zp.GetCount(), 2);
    ASSERT_EQ(hol.GetCount(), 2);
    QTemporaryDir dir;
    testing::CapturedProtocol protokol;
    ASSERT_TRUE(zp.DoTabulky(dir.filePath(QStringLiteral("ZpZZasob.db"))));
    ASSERT_TRUE(hol.DoTabulky(dir.filePath(QStringLiteral("Hol_vxyz.db"))));
    EXPECT_EQ(protokol.lines.size(), 2) << "one line per table: " << protokol.lines.join('\n').toStdString();
    const auto z = readWithPxlib(dir.filePath(QStringLiteral("ZpZZasob.db")), dir.filePath(QStringLiteral("ZpZZasob.px")));
    EXPECT_EQ(z.fieldNames, (QStringList{"M_Z_ZASOBY", "ODD", "DIL", "POR", "PSK", "ETAZ", "PSK_P"}));
    // This table has no ID field, so two rows equal from M_Z_ZASOBY to ETAZ share one key. One
    // record is stored and the protocol gets a line about the table.
    ASSERT_EQ(z.rows.size(), 1u);
    EXPECT_EQ(z.rows[0].value(0).toInt(), 2);
    EXPECT_DOUBLE_EQ(z.rows[0].value(6).toDouble(), 1.5);
    const auto h = readWithPxlib(dir.filePath(QStringLiteral("Hol_vxyz.db")), dir.filePath(QStringLiteral("Hol_vxyz.px")));
    EXPECT_EQ(h.fieldNames, (QStringList{"ODD", "DIL", "POR", "PSK", "ETAZ", "ETAZ_PP"}));
    ASSERT_EQ(h.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(h.rows[0].value(5).toDouble(), 0.4) << "the first of the two";

    // The low-stocking and volume tables with their fields (the storey's
    // stock is listed, not stored).
    TMytEtZakm6MN myt;
    myt.SetProvadetVypocet(true);
    // Adds a row directly, without a compartment, since only the fields of the table matter here.
    auto *r = myt.radekTypu<TMytEtZakm6>(QStringLiteral("x"));
    r->NHS = QStringLiteral("45");
    r->NOdd = 4;
    r->NZAKM = 5;
    // Set to a value that must not appear: the field list below has no column for the stock.
    r->NZas_Celk = 99;
    r->NPlochaTezby = 0.3;
    r->NObjemTezby = 17;
    ASSERT_TRUE(myt.DoTabulky(dir.filePath(QStringLiteral("MytZakm6.db"))));
    const auto m = readWithPxlib(dir.filePath(QStringLiteral("MytZakm6.db")));
    EXPECT_EQ(m.fieldNames, (QStringList{"HS", "ODD", "DIL", "POR", "PSK", "ETAZ", "ZAKM", "PSK_P", "PL_TEZBY",
                                         "OBJ_TEZBY"}));
    ASSERT_EQ(m.rows.size(), 1u);
    EXPECT_EQ(m.rows[0].value(0).toString(), QStringLiteral("45"));
    EXPECT_EQ(m.rows[0].value(6).toInt(), 5);
    EXPECT_DOUBLE_EQ(m.rows[0].value(8).toDouble(), 0.3);
    EXPECT_EQ(m.rows[0].value(9).toInt(), 17);

    TSeznDrevinHmotnMN hm;
    hm.SetProvadetVypocet(true);
    // Two species with the same storey data; the table tells them apart by ID, so both records
    // remain, and the second one, BK, has ID 1.
    for (const char *kod : {"SM", "BK"}) {
        auto *d = hm.radekTypu<TSeznDrevinHmotn>(QString::fromLatin1(kod));
        d->NOdd = 4;
        d->NDR_ZKR = QString::fromLatin1(kod);
        d->NZAST = 50;
        d->NHmotnatost = 0.25;
    }
    ASSERT_TRUE(hm.DoTabulky(dir.filePath(QStringLiteral("DrevHmot.db"))));
    const auto t = readWithPxlib(dir.filePath(QStringLiteral("DrevHmot.db")));
    EXPECT_EQ(t.fieldNames, (QStringList{"ODD", "DIL", "POR", "PSK", "ETAZ", "ID", "DR_ZKR", "ZAST", "Hmotnat"}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1].value(5).toInt(), 1);
    EXPECT_EQ(t.rows[1].value(6).toString(), QStringLiteral("BK"));
    EXPECT_DOUBLE_EQ(t.rows[1].value(8).toDouble(), 0.25);
}

} // namespace
} // namespace pluvo
