// The storey rules: the MZD values and when MZD and DTO are required under
// the unit's rules, bare land and index letters, the checks of a stand's
// storey designations with their protocol lines, and the clean-ups of
// species, afforestation and damage rows.

#include "forest/model/testing/ForestTestSupport.h"
#include "platform/core/testing/CapturedProtocol.h"

#include "forest/model/computations/PravidlaEtazi.h"
#include "platform/core/elements/PluvoErrors.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Checks the storey rules on a small plan that is rebuilt for each test: one unit, the stand "a"
// and one stand group. The tests add storeys and species rows through the two helpers, write
// fields directly to reach a rule's limit, then ask the rule through its method and in places by
// property name. The case tables put values on both sides of a limit. Rules that report to the
// protocol are read back from its captured lines.
class PravidlaEtazi : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        stand = header.PorostVzdy();
        stand->SetPOR(QStringLiteral("a"));
        group = AddGroup(*stand, "1", "3K", "3K1", 2.0);
    }
    // The switch is global, so a test that sets it would otherwise change what MZD_xml gives in
    // the tests that run after it.
    void TearDown() override { VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt = false; }
    // The new element becomes the current one of its set, which is why Etaz() returns it. Age 40
    // and area 1.0 are defaults for a test to overwrite.
    TEtaz *addStorey(TPorostniSkupina &g, const char *designation, int age = 40)
    {
        g.EtazMN()->SetNovyPrvekVzdy(QString::fromLatin1(designation));
        TEtaz *storey = g.EtazMN()->Etaz();
        storey->FVEK = age;
        storey->FETAZ_PS = 1.0;
        return storey;
    }
    TDrevina *addSpecies(TEtaz &storey, const char *code, int share)
    {
        storey.DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        TDrevina *row = storey.Drevina();
        row->SetDR_ZKR(QString::fromLatin1(code));
        row->FZAST = share;
        return row;
    }
    pluvo::testing::CapturedProtocol protocol;
    TLHC header;
    TPorost *stand = nullptr;
    TPorostniSkupina *group = nullptr;
};

} // namespace

// A gap reads as 0 through MZDi, as an empty text through MZDs and as -1 through MZDProp, which
// tells it from a given 0.
TEST_F(PravidlaEtazi, MzdTextsReadAGapAsNothingOrZero)
{
    TEtaz *storey = addStorey(*group, "1", 90);
    storey->SetMZDs(QString());
    EXPECT_EQ(storey->GetPropertyIntByName(QStringLiteral("MZDi")), 0);
    EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("MZDs")), QString());
    EXPECT_EQ(storey->MZDProp(), -1);
    // At 90 years the value is required, so the gap is exported as 0 until the switch turns it
    // into an empty text.
    ASSERT_TRUE(storey->MusiBytMZD());
    EXPECT_EQ(storey->MZD_xml(), QStringLiteral("0"));
    VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt = true;
    EXPECT_EQ(storey->MZD_xml(), QString());

    storey->SetPropertyStringByName(QStringLiteral("MZD_xml"), QStringLiteral(" 25 "));
    EXPECT_EQ(storey->MZDs(), QStringLiteral("25"));
    EXPECT_EQ(storey->MZD_xml(), QStringLiteral("25"));
    // A value stored where none is required is not exported.
    storey->FVEK = 30;
    EXPECT_EQ(storey->MZD_xml(), QString());
    // A text that is no whole number is refused and the value kept.
    EXPECT_THROW(storey->SetMZDs(QStringLiteral("2a")), EPluvoError);
    EXPECT_EQ(storey->MZDi(), 25);
}

// Under dleTramveky2011 a regeneration area of 0.005 asks for MZD and 0.004 does not; with a
// regeneration start of 60, age 60 does and 59 does not. Bare land of 0.05 ha is exempt unless a
// value is given, and the sown storey is exempt despite its 90 years. Under normalne even 0.01 ha
// of bare land needs it, and at age 0 a blank FHOS lifts the duty.
TEST_F(PravidlaEtazi, MzdRequiredUnderEachRuleOfTheUnit)
{
    struct Case {
        const char *what;
        TZpusobVyplneniPovinnehoMZD rule;
        int age;
        double regenerationArea;
        int regenerationStart;
        const char *afforestation;
        double area;
        int mzd;  // -1: none given
        bool bare; // no species rows
        const char *hos;
        bool required;
    };
    const Case cases[] = {
        {"old storey", dleTramveky2011, 90, 0, 0, "-", 1.0, -1, false, "", true},
        {"young storey", dleTramveky2011, 50, 0, 0, "-", 1.0, -1, false, "", false},
        {"regeneration area", dleTramveky2011, 50, 0.005, 0, "-", 1.0, -1, false, "", true},
        {"regeneration area at the limit", dleTramveky2011, 50, 0.004, 0, "-", 1.0, -1, false, "", false},
        {"regeneration age reached", dleTramveky2011, 60, 0, 60, "-", 1.0, -1, false, "", true},
        {"regeneration age not reached", dleTramveky2011, 59, 0, 60, "-", 1.0, -1, false, "", false},
        {"small bare land without MZD", dleTramveky2011, 0, 0, 0, "1", 0.05, -1, true, "", false},
        {"small bare land with MZD", dleTramveky2011, 0, 0, 0, "1", 0.05, 20, true, "", true},
        {"bare land from 0.081 ha", dleTramveky2011, 0, 0, 0, "4", 0.081, -1, true, "", true},
        {"sown storey with species", dleTramveky2011, 90, 0, 0, "6", 0.05, -1, false, "", false},
        {"normal: old storey", normalne, 81, 0, 0, "-", 1.0, -1, false, "", true},
        {"normal: managed stand at age 0", normalne, 0, 0, 0, "2", 1.0, -1, false, "H 1", true},
        {"normal: unmanaged stand at age 0", normalne, 0, 0, 0, "2", 1.0, -1, false, " ", false},
        {"normal: small bare land", normalne, 0, 0, 0, "-", 0.01, -1, true, "", true},
        {"normal: young storey", normalne, 30, 0, 0, "-", 1.0, 20, false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The rule is set on the unit, so each case gets a unit of its own.
        TLHC unit;
        unit.SetZpusobVyplneniPovinnehoMZD(c.rule);
        TPorost *s = unit.PorostVzdy();
        s->FHOS = QString::fromLatin1(c.hos);
        TPorostniSkupina *g = AddGroup(*s, "1", "3K", "3K1", 2.0);
        TEtaz *storey = addStorey(*g, "1", c.age);
        storey->FTO_P = c.regenerationArea;
        storey->FPOC_OBNOVY = c.regenerationStart;
        storey->FZAL_DRUH = QString::fromLatin1(c.afforestation);
        storey->FETAZ_PS = c.area;
        storey->FMZD = c.mzd;
        if (!c.bare)
            addSpecies(*storey, "SM", 100);
        EXPECT_EQ(storey->MusiBytMZD(), c.required);
        EXPECT_EQ(storey->GetPropertyBooleanByName(QStringLiteral("MusiBytMZD")), c.required);
    }
}

// At 79 years an area of 0.002 needs DTO and 0.001 does not. At 80 and 90 an area of 0.5 is still
// free, while 1.5 at 90 needs it. Reasons 3 and " 6" need it with no area at all, reason 7 does
// not.
TEST_F(PravidlaEtazi, DtoRequiredForYoungFellingsReasonsAndLargeAreas)
{
    struct Case {
        int age;
        double regenerationArea;
        const char *reason;
        bool required;
    };
    const Case cases[] = {
        {90, 0.5, "", false}, {90, 1.5, "", true},  {90, 0, "3", true},   {40, 0, " 6", true},
        {90, 0, "7", false},  {79, 0.002, "", true}, {79, 0.001, "", false}, {80, 0.5, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.age) + " " + std::to_string(c.regenerationArea) + " " + c.reason);
        TEtaz *storey = addStorey(*group, "1", c.age);
        storey->FTO_P = c.regenerationArea;
        storey->FTO_DUVOD = QString::fromLatin1(c.reason);
        EXPECT_EQ(storey->MusiBytDTO(), c.required);
    }
    // A felling volume of a species makes a young storey need its reason.
    TEtaz *young = addStorey(*group, "2", 50);
    addSpecies(*young, "SM", 100)->FDR_TO2 = 30;
    EXPECT_TRUE(young->MusiBytDTO());
}

// The afforestation kind stays the same throughout; the first species row alone ends the bare
// land.
TEST_F(PravidlaEtazi, BareLandAndIndexLetters)
{
    TEtaz *storey = addStorey(*group, "1", 0);
    storey->FZAL_DRUH = QStringLiteral("1");
    EXPECT_TRUE(storey->GetPropertyBooleanByName(QStringLiteral("JeHolina")));
    addSpecies(*storey, "SM", 100);
    EXPECT_FALSE(storey->GetPropertyBooleanByName(QStringLiteral("JeHolina")));
    // A letter is not enough for this question: 1v and 1x count, 1a does not.
    for (const auto &[designation, indexed] : {std::pair{"1v", true}, {"1x", true}, {"1 ", false}, {"1a", false}}) {
        storey->SetETAZNatvrdo(QString::fromLatin1(designation));
        EXPECT_EQ(storey->GetPropertyBooleanByName(QStringLiteral("JeIndex_vxyz")), indexed) << designation;
    }
}

TEST_F(PravidlaEtazi, StoreyDesignationChecksOverAllGroupsOfTheStand)
{
    TPorostniSkupina *second = AddGroup(*stand, "2", "3K", "3K1", 1.0);
    TPorostniSkupina *third = AddGroup(*stand, "3", "3K", "3K1", 1.0);
    addStorey(*group, "1")->SetETAZNatvrdo(QStringLiteral(" 1a"));
    addStorey(*second, "1")->SetETAZNatvrdo(QStringLiteral(" 1a"));
    addStorey(*group, "3")->SetETAZNatvrdo(QStringLiteral(" 3 "));
    addStorey(*third, "3")->SetETAZNatvrdo(QStringLiteral(" 3b"));
    // Two groups hold " 1a", so the designation is shared within the stand. The single " 3b" asked
    // for below is just the storey itself and gives false.
    EXPECT_TRUE(stand->ObsahujeShodnouEtaz(QStringLiteral(" 1a")));
    addStorey(*third, "1")->SetETAZNatvrdo(QStringLiteral(" 1a"));
    EXPECT_TRUE(stand->ObsahujeShodnouEtaz(QStringLiteral(" 1a")));
    EXPECT_FALSE(stand->ObsahujeShodnouEtaz(QStringLiteral(" 3b")));
    EXPECT_TRUE(protocol.lines.isEmpty());
    // Asked for a storey the stand lacks: odd, reported and answered true.
    EXPECT_TRUE(stand->ObsahujeShodnouEtaz(QStringLiteral(" 5c")));
    ASSERT_EQ(protocol.lines.size(), 1);
    EXPECT_TRUE(protocol.lines[0].endsWith(QStringLiteral(" podivná chyba při kontrole jedinečnosti etáže.")));

    EXPECT_EQ(stand->PocetEtaziSIndexem(QStringLiteral(" 1")), 3);
    // " 3 " is counted and " 3b" is not, because the third place holds the index.
    EXPECT_EQ(stand->PocetEtaziBezIndexu(QStringLiteral(" 3")), 1);
    EXPECT_TRUE(stand->ObsahujeEtazSIndexem(QStringLiteral(" 3")));
    // "1 a" matches the three storeys " 1a", so the position of the blank makes no difference
    // here.
    EXPECT_EQ(stand->PocetEtaziStejnehoOzn(QStringLiteral("1 a")), 3);

    // Storey 3 would need a storey 2, which the stand lacks, while 2 has its 1. For " 1" and "11"
    // the answer is true although there is no storey 0 or 10.
    EXPECT_FALSE(stand->ObsahujeOJednoMensiEtaz(QStringLiteral(" 3")));
    EXPECT_TRUE(stand->ObsahujeOJednoMensiEtaz(QStringLiteral(" 2")));
    EXPECT_TRUE(stand->ObsahujeOJednoMensiEtaz(QStringLiteral(" 1")));
    EXPECT_TRUE(stand->ObsahujeOJednoMensiEtaz(QStringLiteral("11")));

    // A short designation is named in the protocol and not counted.
    protocol.lines.clear();
    addStorey(*second, "3")->SetETAZNatvrdo(QStringLiteral(" 3"));
    EXPECT_EQ(stand->PocetEtaziBezIndexu(QStringLiteral(" 3")), 1);
    ASSERT_EQ(protocol.lines.size(), 1);
    EXPECT_TRUE(protocol.lines[0].contains(QStringLiteral(" krátké označení etáže.* 3*")));
}

// A hit needs a later letter and a lower age. For " 1b" at 30 both 1c (20) and 1d (10) qualify,
// and 1c is reported. At 10 nothing does, since 1d is equally old and not younger. A designation
// without a letter finds nothing even at 90.
TEST_F(PravidlaEtazi, YoungerStoreyWithAHigherIndex)
{
    addStorey(*group, "1", 60)->SetETAZNatvrdo(QStringLiteral(" 1a"));
    addStorey(*group, "2", 20)->SetETAZNatvrdo(QStringLiteral(" 1c"));
    addStorey(*group, "3", 10)->SetETAZNatvrdo(QStringLiteral(" 1d"));
    QString found = QStringLiteral("kept");
    EXPECT_TRUE(stand->ObsahujeMladsiEtazSVyssimIndexem(QStringLiteral(" 1b"), 30, found));
    EXPECT_TRUE(found.endsWith(QStringLiteral("Etáž:  1c")));
    found = QStringLiteral("kept");
    EXPECT_FALSE(stand->ObsahujeMladsiEtazSVyssimIndexem(QStringLiteral(" 1b"), 10, found));
    EXPECT_FALSE(stand->ObsahujeMladsiEtazSVyssimIndexem(QStringLiteral(" 1 "), 90, found));
    // The text is written on a hit; a miss leaves the caller's text untouched.
    EXPECT_EQ(found, QStringLiteral("kept"));
}

// Every row at 0 gets 1 and the largest share pays for them all, so the sum stays: in 50, 50, 0, 0
// the second 50 gives 2 and ends at 48. When the largest cannot pay, as in 1 and 0, no row
// changes. With no row at 0, or no rows, there is nothing to do and the answer is true.
TEST_F(PravidlaEtazi, OnePercentForEmptyRowsOrRefused)
{
    struct Case {
        std::vector<int> shares;
        std::vector<int> after;
        bool done;
    };
    const Case cases[] = {
        {{70, 30, 0}, {69, 30, 1}, true},
        {{50, 50, 0, 0}, {50, 48, 1, 1}, true}, // the last of equal largest gives
        {{100}, {100}, true},
        {{1, 0}, {1, 0}, false},                // the largest would keep nothing
        {{0, 0}, {0, 0}, false},
        {{}, {}, true},
    };
    for (const Case &c : cases) {
        TEtaz *storey = addStorey(*group, "1");
        // The longest case has four shares; a fifth would read past the end of this array.
        const char *codes[] = {"SM", "BK", "JD", "DB"};
        for (size_t i = 0; i < c.shares.size(); ++i)
            addSpecies(*storey, codes[i], c.shares[i]);
        TDrevinaMN *rows = storey->DrevinaMN();
        EXPECT_EQ(rows->Dopln1procentoDoRadkuBezZastoupeni(), c.done);
        std::vector<int> after;
        for (TDrevina *row : ChildrenOf<TDrevina>(rows))
            after.push_back(row->FZAST);
        EXPECT_EQ(after, c.after);
    }
    // The afforestation rows follow the same rule through their own set, also where the shares do
    // not add up to 100: 80 and 0 become 79 and 1.
    TEtaz *storey = addStorey(*group, "2");
    for (const auto &[code, share] : {std::pair{"BK", 80}, {"DB", 0}}) {
        storey->ZalesneniMN()->SetNovyPrvek(QString::fromLatin1(code));
        storey->Zalesneni()->FZAL_DR_P = share;
    }
    EXPECT_TRUE(storey->ZalesneniMN()->Dopln1procentoDoRadkuBezZastoupeni());
    EXPECT_EQ(storey->GetIZalesneni(0)->FZAL_DR_P, 79);
    EXPECT_EQ(storey->GetIZalesneni(1)->FZAL_DR_P, 1);
}

// A mark has to travel with its species. SM is added last with the largest share, and after the
// sort it stands first and still carries its mark.
TEST_F(PravidlaEtazi, SortsMoveTheSingleSpeciesMarksAndDuplicateDamageGoes)
{
    TEtaz *storey = addStorey(*group, "1");
    addSpecies(*storey, "BK", 10);
    addSpecies(*storey, "JD", 20);
    addSpecies(*storey, "SM", 70)->FJedinaProTO_P = true;
    storey->SrovnejDrevinyPodleZastoupeni();
    EXPECT_EQ(storey->GetIDrevina(0)->DR_ZKR().trimmed(), QStringLiteral("SM"));
    EXPECT_TRUE(storey->GetIDrevina(0)->FJedinaProTO_P);
    storey->GetIDrevina(1)->FJedinaProTV_P = true;
    storey->GetIDrevina(2)->FJedinaProTV_P = true;
    // With two rows marked neither is preferred: both lose the mark.
    storey->SmazVicenezJednuJedinouProTV_P();
    EXPECT_FALSE(storey->GetIDrevina(1)->FJedinaProTV_P);
    EXPECT_FALSE(storey->GetIDrevina(2)->FJedinaProTV_P);

    TDrevina *species = storey->GetIDrevina(0);
    TPoskozeniMN *damage = species->PoskozeniMN();
    int row = 0;
    // The rows are named 1 to 5, so the repeats can be found by their code but not by their name.
    for (int code : {3, 5, 3, 5, 7}) {
        damage->SetNovyPrvek(QString::number(++row));
        species->Poskozeni()->FPOSKOZ_D = code;
    }
    damage->ZrusDuplicitniPoskozeni();
    std::vector<int> codes;
    for (TPoskozeni *row : ChildrenOf<TPoskozeni>(damage))
        codes.push_back(row->FPOSKOZ_D);
    EXPECT_EQ(codes, (std::vector<int>{3, 5, 7}));
}
