// The set of recognised seed stands on compartments built in memory: which
// species become rows in either selection mode, the altitudinal zone, the
// registration number and the proposed felling volume of a row, the list
// of species codes, and the two selectors.

#include "forest/reports/statistics/e_UznanePorosty.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Oddeleni.h"

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using stattest::EtazPopis;
using stattest::Hodnoty;
using stattest::PorostPopis;
using stattest::SkupinaPopis;

// Each test gets its own instance, so a set starts empty in every test that uses the member. Rows
// come about in two ways: the compartment tests gate a set, choose the mode, hand it a compartment
// and let it add that, while the selector test puts finished rows in by hand and uses the fixture
// only for its registration.
class UznanePorostyTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the compartments built in memory find the
    // registration already done.
    static void SetUpTestSuite() { stattest::registruj(); }

    // The rows the set makes of the compartment in the mode.
    std::vector<TUznanePorosty *> radky(TOddeleni &odd, bool tiskAB)
    {
        // The gate, the mode and the input compartment are all set before the compartment is
        // added, since the adding call takes no arguments and can work only from what the set
        // holds.
        sada.SetProvadetVypocet(true);
        sada.SetTiskAB(tiskAB);
        sada.SetinputOddeleni(&odd);
        sada.PripoctiOddeleni();
        // The compartment belongs to the caller and may die before the set, so the set does not
        // keep its address.
        sada.SetinputOddeleni(nullptr);
        return sada.Radky();
    }

    // The pointers radky() returns are read while this set is alive, and the tests then ask the
    // same set for its list of codes.
    TUznanePorostyMN sada;
};

TEST_F(UznanePorostyTest, SpeciesTakenByPhenotypeClassAndSelectedStand)
{
    // With TiskAB on, a species is taken for class A or B, or for any class once VYB_STR is
    // filled: "C" alone is left out, "C" with "1" comes in. With TiskAB off only class C counts
    // and VYB_STR changes nothing, so "B" with "2" stays out.
    const struct {
        const char *fenotyp;
        const char *vybStr;
        bool tiskAB;
        bool vzat;
    } pripady[] = {
        {"A", "", true, true},   {"B", "", true, true},    {"C", "", true, false}, {"C", "1", true, true},
        {"", "", true, false},   {"", "V", true, true},    {"C", "", false, true}, {"C", "1", false, true},
        {"A", "", false, false}, {"B", "2", false, false},
        // No stored class in a storey of 90 years (above the age limit of
        // 60): the species reads class "C".
        {"", "", false, true},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(::testing::Message()
                     << "class '" << p.fenotyp << "' VYB_STR '" << p.vybStr << "' TiskAB " << p.tiskAB);
        // A new set for each case, so the count below is that of one species and not a sum over
        // the cases before it.
        TUznanePorostyMN nova;
        auto odd = stattest::oddeleniSEtazemi(
            1, {{{{"VEK", "90"}, {"ETAZ_PP", "1"}},
                 {{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"GEN_KLAS", p.fenotyp}, {"VYB_STR", p.vybStr}}}}});
        nova.SetProvadetVypocet(true);
        nova.SetTiskAB(p.tiskAB);
        nova.SetinputOddeleni(odd.get());
        nova.PripoctiOddeleni();
        EXPECT_EQ(nova.GetCount(), p.vzat ? 1 : 0);
    }
}

TEST_F(UznanePorostyTest, RowsCarryZoneRegistrationAndProposedFelling)
{
    // A storey of 90 years with rotation 100 and a regeneration period of
    // 20 years fells 25 % of its stock in the decade.
    const Hodnoty etaz{
        {"VEK", "90"}, {"ZAKM", "9"}, {"OBMYTI", "100"}, {"OBN_DOBA", "20"}, {"ETAZ_PP", "2"}};
    // One stand in region 16 with three groups that differ in where the zone can come from: LVS 5,
    // LVS 0 with a forest type, and LVS 0 without one. Four species in all, hence four rows.
    auto odd = stattest::oddeleniSPorosty(
        7,
        {PorostPopis{
            {{"LES_OBL", "16"}},
            {SkupinaPopis{{{"LVS", "5"}, {"LT", "3K1"}, {"PSK_P", "2"}},
                          {EtazPopis{etaz,
                                     {{{"DR_ZKR", "SM"},
                                       {"ZAST", "60"},
                                       {"GEN_KLAS", "A"},
                                       {"DR_TO", "40"},
                                       {"DR_ZAS_CEL", "200"},
                                       {"BON_A", "28"}},
                                      {{"DR_ZKR", "BK"},
                                       {"ZAST", "40"},
                                       {"GEN_KLAS", "B"},
                                       {"DR_TO", "60"},
                                       {"DR_ZAS_CEL", "200"}}}}}},
             SkupinaPopis{{{"LVS", "0"}, {"LT", "3K1"}, {"PSK_P", "1"}},
                          {EtazPopis{etaz, {{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"GEN_KLAS", "A"}}}}}},
             SkupinaPopis{
                 {{"LVS", "0"}, {"PSK_P", "1"}},
                 {EtazPopis{etaz,
                            {{{"DR_ZKR", "DB"}, {"ZAST", "100"}, {"GEN_KLAS", "A"}, {"VYB_STR", "1"}}}}}}}}});
    TEtaz *prvni =
        ChildrenOf<TEtaz>(ChildrenOf<TPorostniSkupina>(
                              ChildrenOf<TPorost>(
                                  ChildrenOf<TDilec>(odd->ExistujiciDilecMN()).front()->ExistujiciPorostMN())
                                  .front()
                                  ->ExistujiciPorostniSkupinaMN())
                              .front()
                              ->ExistujiciEtazMN())
            .front();
    // The expected felling volumes below rest on this share, so the test stops here if it differs.
    ASSERT_EQ(prvni->PROC_HS(), 25);

    const std::vector<TUznanePorosty *> r = radky(*odd, true);
    // The loop below indexes the rows and the four expected entries together, so a wrong count
    // must end the test.
    ASSERT_EQ(r.size(), 4u);
    // The proposal is the larger of the regeneration felling and the share of the stock: 25 % of
    // 200 is 50, which beats 40 but not 60. The area is the species' share of the storey's 2 ha,
    // not of the group's: 60 % gives 1.2, 40 % gives 0.8, and the full 2.0 stands in groups whose
    // PSK_P is 1.
    const struct {
        const char *drevina, *pasmo, *evidZacatek;
        int navrh;
        double plochaDreviny;
    } ocekavane[] = {
        // 25 % of 200 m3 above the 40 m3 of regeneration felling.
        {"SM", "5", "CZ-2-2A- SM....-..-5", 50, 1.2},
        // The 60 m3 of regeneration felling above the 50 of the share.
        {"BK", "5", "CZ-2-2B- BK....-..-5", 60, 0.8},
        // No zone: the forest type's first character.
        {"SM", "3", "CZ-2-2A- SM....-..-3", 0, 2.0},
        // Neither: nothing between the mask and the region; a selected
        // stand's number.
        {"DB", "", "CZ-2-1A- DB....-..-", 0, 2.0},
    };
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i]->Drevina, QLatin1String(ocekavane[i].drevina));
        EXPECT_EQ(r[i]->vyskovePasmo, QLatin1String(ocekavane[i].pasmo));
        // Only the beginning is compared, because the region's number follows it.
        EXPECT_TRUE(r[i]->EvidCisloUznaneJednotky.startsWith(QLatin1String(ocekavane[i].evidZacatek)))
            << r[i]->EvidCisloUznaneJednotky.toStdString();
        EXPECT_EQ(r[i]->NavrhOmezMytTez, ocekavane[i].navrh);
        EXPECT_DOUBLE_EQ(r[i]->PlochaDreviny, ocekavane[i].plochaDreviny);
        // Running numbers start at 1 and follow the order of the rows through all groups of the
        // stand.
        EXPECT_EQ(r[i]->poradoveCisloPorostu, int(i) + 1);
        EXPECT_EQ(r[i]->oblastProvenience, QStringLiteral("16"));
        EXPECT_EQ(r[i]->Oddeleni, 7);
        EXPECT_EQ(r[i]->vek, 90);
        EXPECT_EQ(r[i]->Zakm, 9);
        EXPECT_EQ(r[i]->PuvodPorostu, 0);
        EXPECT_TRUE(r[i]->OchranLhuta.isEmpty());
        EXPECT_TRUE(r[i]->Poznamka.isEmpty());
    }
    EXPECT_EQ(r[0]->bonita, 28);
    EXPECT_EQ(r[0]->Zast, 60);
    // The description of the storey with the row's species current: its
    // site index first.
    EXPECT_TRUE(r[0]->PopisBonVekZakmZast.startsWith(QStringLiteral("28 90 9")))
        << r[0]->PopisBonVekZakmZast.toStdString();
    EXPECT_TRUE(r[0]->PopisZast.contains(QStringLiteral("SM"))) << r[0]->PopisZast.toStdString();
    EXPECT_TRUE(r[0]->PopisZast.contains(QStringLiteral("BK"))) << r[0]->PopisZast.toStdString();
    // Codes stand in the order they first appear, not by alphabet, and SM is named once although
    // it has two rows.
    EXPECT_EQ(sada.ZkrUznanychDrevin(), QStringLiteral("SM,BK,DB"));
    EXPECT_EQ(sada.GetPropertyStringByName(QStringLiteral("ZkrUznanychDrevin")), QStringLiteral("SM,BK,DB"));
}

TEST(UznanePorosty, RegistrationNumberOfTheRecognisedUnit)
{
    // The digit after "CZ-2-" is 1 for a selected stand and 2 otherwise. The code is padded on the
    // left to three characters, so BK gains a blank, DBC fits and KLEN stays whole. Zone and
    // region are joined without a separator: "3" and "12" end the number as "312", and an empty
    // one simply drops out.
    const struct {
        bool vybrany;
        const char *fenotyp, *drevina, *pasmo, *kraj, *cislo;
    } pripady[] = {
        {false, "A", "BK", "5", "7", "CZ-2-2A- BK....-..-57"},
        {true, "B", "SM", "3", "12", "CZ-2-1B- SM....-..-312"},
        {false, "A", "DBC", "", "7", "CZ-2-2A-DBC....-..-7"},
        {false, "C", "KLEN", "4", "", "CZ-2-2C-KLEN....-..-4"},
    };
    for (const auto &p : pripady)
        EXPECT_EQ(EvidencniCisloUznaneJednotky(p.vybrany, QString::fromLatin1(p.fenotyp),
                                               QString::fromLatin1(p.drevina), QString::fromLatin1(p.pasmo),
                                               QString::fromLatin1(p.kraj)),
                  QString::fromLatin1(p.cislo));
}

// Rows made by hand: the selectors look at their region and species only.
TEST_F(UznanePorostyTest, SelectorsNarrowForGoodAndKeepTheRunningNumbers)
{
    // The third row is spelled in lower case with a trailing blank, to show that selection
    // compares codes loosely.
    const std::pair<const char *, int> rows[] = {{"SM", 7}, {"BK", 7}, {"sm ", 3}, {"DB", 7}, {"SM", 7}};
    // The row is filled after it was added, so the set must hold this very object.
    auto naplnena = [&](TUznanePorostyMN &s) {
        int n = 0;
        for (const auto &[drevina, kraj] : rows) {
            auto *r = new TUznanePorosty;
            s.AddElement(r);
            r->Drevina = QString::fromLatin1(drevina);
            r->Kraj = kraj;
            r->poradoveCisloPorostu = ++n;
        }
    };
    auto cisla = [](const TUznanePorostyMN &s) {
        QList<int> out;
        for (const TUznanePorosty *r : s.Radky())
            out << r->poradoveCisloPorostu;
        return out;
    };
    // Region 0 keeps every region, and "*", blanks or an empty text keep every species. Case and
    // blanks do not count: " s m " finds rows 1, 3 and 5. Region 7 leaves 1, 2, 4 and 5, of which
    // "sm" keeps 1 and 5, still under their old numbers.
    const struct {
        int kraj;
        const char *drevina;
        QList<int> zbyle;
    } pripady[] = {
        {0, "*", {1, 2, 3, 4, 5}}, {0, "  ", {1, 2, 3, 4, 5}}, {7, "", {1, 2, 4, 5}}, {3, "*", {3}},
        {0, " s m ", {1, 3, 5}},   {7, "sm", {1, 5}},          {9, "", {}},           {0, "JD", {}},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(::testing::Message() << p.kraj << " '" << p.drevina << "'");
        // Selecting drops rows for good, so every case needs a newly filled set.
        TUznanePorostyMN s;
        naplnena(s);
        s.VyberKraj(p.kraj);
        s.VyberDrevinu(QString::fromLatin1(p.drevina));
        EXPECT_EQ(cisla(s), p.zbyle);
        EXPECT_EQ(s.Kraj(), p.kraj);
        EXPECT_EQ(s.GetPropertyIntByName(QStringLiteral("Kraj")), p.kraj);
    }
    // A second selection narrows the first.
    TUznanePorostyMN s;
    naplnena(s);
    // SM leaves rows 1, 3 and 5, and region 3 then leaves row 3 alone.
    s.VyberDrevinu(QStringLiteral("SM"));
    s.VyberKraj(3);
    EXPECT_EQ(cisla(s), QList<int>{3});
    // The list gives the code as the row stores it, blank included; only the comparison evens it
    // out.
    EXPECT_EQ(s.ZkrUznanychDrevin(), QStringLiteral("sm "));
    // Four of the original rows lie in region 7, but they or their species went earlier and do not
    // come back, so nothing is left.
    s.VyberKraj(7);
    EXPECT_TRUE(s.ZkrUznanychDrevin().isEmpty());
}

} // namespace
} // namespace pluvo
