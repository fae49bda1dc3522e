// Values of the printed plan derived by fixed rules: number phrases, line
// counts, storey summaries, codes cut from designations, the stand-type
// letter, the forms for the other forestry data system, and the protection
// columns of a stand and its groups.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/derived/TiskoveHodnoty.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/stored/HodnotyPrvku.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Czech uses one form for 1, another for 2 to 4 and a third from 5 up, chosen by the whole number:
// 12 goes with 5, not with 2. Zero and negative counts give no phrase. PocetCastiSlovne also stays
// silent for a single part, where the second function prints "1 část."
TEST(TiskoveFraze, PartsAndFellingAreasInCzech)
{
    struct Case {
        int n;
        const char *parts;
        const char *partsDobrevan;
        const char *fellings;
    };
    const Case cases[] = {
        {-1, "", "", ""},
        {0, "", "", ""},
        {1, "", "1 část.", "1 těžební plocha."},
        {2, "2 části.", "2 části.", "2 těžební plochy."},
        {4, "4 části.", "4 části.", "4 těžební plochy."},
        {5, "5 částí.", "5 částí.", "5 těžebních ploch."},
        {12, "12 částí.", "12 částí.", "12 těžebních ploch."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PocetCastiSlovne(c.n), QString::fromUtf8(c.parts)) << c.n;
        EXPECT_EQ(PocetCastiSlovneDleDobrevana(c.n), QString::fromUtf8(c.partsDobrevan)) << c.n;
        EXPECT_EQ(PocetCastiTezbySlovne(c.n), QString::fromUtf8(c.fellings)) << c.n;
    }
}

// The letter depends on digit and letter together: 6K gives "F" but 3K gives "*", the answer for
// no match. The comparison is case-sensitive, so "6k" does not match, and neither does a type with
// its letter missing.
TEST(TiskoveFraze, StandTypeLetterOfTheForestSiteType)
{
    const std::pair<const char *, const char *> cases[] = {
        {"6K", "F"}, {"6k", "*"}, {"5", "*"},  {"3K", "*"}, {"", "*"},   {"0R", "C"}, {"0Z", "A"},
        {"5U", "J"}, {"6R", "O"}, {"7T", "O"}, {"8R", "B"}, {"8Z", "E"}, {"9R", "C"}, {"9Z", "*"},
    };
    for (const auto &[slt, letter] : cases)
        EXPECT_EQ(PorostZeSLT(QString::fromLatin1(slt)), QString::fromLatin1(letter)) << slt;
}

// Builds one stand with a known designation and one group in it. The numbers reappear in the
// expected keys: 901001 with department 12, part B and stand 3 gives "901001_12B3".
class TiskoveHodnoty : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        header.FLHC_KOD = 901001;
        stand = header.PorostVzdy();
        stand->OwnerDilec()->OwnerOddeleni()->SetODD(12);
        stand->OwnerDilec()->SetDIL(QStringLiteral("B"));
        stand->SetPOR(QStringLiteral("3"));
        group = AddGroup(*stand, "1", "6K", "6K1", 1.0);
    }
    // Etaz() returns the storey just added, so the helper must be called again for each new storey
    // and the result kept by the caller.
    TEtaz *storey(TPorostniSkupina &g, const char *code)
    {
        g.EtazMN()->SetNovyPrvek(QString::fromLatin1(code));
        return g.Etaz();
    }
    // Passes the code to SetNovyPrvek and sets the share, nothing else; a test that needs the
    // abbreviation, diameter or height sets those fields itself.
    TDrevina *species(TEtaz &s, const char *code, int share)
    {
        s.DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        TDrevina *row = s.Drevina();
        row->FZAST = share;
        return row;
    }
    // Holds no list until a test adds one with codes(), which names its rows "nazev" plus the
    // code.
    BoundCodeLists lists;
    TLHC header;
    TPorost *stand = nullptr;
    TPorostniSkupina *group = nullptr;
};

TEST_F(TiskoveHodnoty, CarePlanLinesCountSpeciesRowsAndStoreysWithout)
{
    TEtaz *upper = storey(*group, "1");
    species(*upper, "SM", 50);
    species(*upper, "BK", 30);
    species(*upper, "MD", 20);
    storey(*group, "2");
    EXPECT_EQ(group->PocetRadkuProPlanPece(), 6);
    EXPECT_EQ(group->GetPropertyIntByName(QStringLiteral("PocetRadkuProPlanPece")), 6);
    // A group without storeys has no lines at all, so the count does not start from a fixed
    // heading.
    EXPECT_EQ(AddGroup(*stand, "2", "", "", 1.0)->PocetRadkuProPlanPece(), 0);
}

// The summary puts FVEK after V and FZAKM after Z, then for the species its share, FTLOUSTKA after
// D and FVYSKA after H. A storey without species ends after the head, which keeps its trailing
// blank: "V0Z0 ".
TEST_F(TiskoveHodnoty, StoreySummaryAndKey)
{
    TEtaz *s = storey(*group, "1");
    s->FVEK = 80;
    s->FZAKM = 9;
    TDrevina *row = species(*s, "SM", 70);
    row->FDR_ZKR = QStringLiteral("SM");
    row->FTLOUSTKA = 28;
    row->FVYSKA = 26;
    EXPECT_EQ(s->ETAZzkrPopis(), QStringLiteral("V80Z9  SM 70%D28H26"));
    EXPECT_EQ(s->GetPropertyStringByName(QStringLiteral("TAG_NPS")),
              QStringLiteral("901001_12B3") + group->FPSK.remove(QLatin1Char(' ')) + QStringLiteral("_") +
                  s->FETAZ.trimmed());
    // Outside the hierarchy the missing parts read as 0 and empty.
    TEtaz loose;
    // The blanks around the 2 are there to show that the key trims the storey code.
    loose.SetETAZNatvrdo(QStringLiteral(" 2 "));
    EXPECT_EQ(loose.TAG_NPS(), QStringLiteral("0_0_2"));
    EXPECT_EQ(loose.ETAZzkrPopis(), QStringLiteral("V0Z0 "));
}

// HSi is the number itself, CIL_HSzHS its tens and hundreds digits, CIL_HSzHS_TVL everything but
// the last digit. For 1245 that is 1245, 24 and 124; the two short forms part only from four
// digits up. Text that is no number gives 0 in all three.
TEST_F(TiskoveHodnoty, ManagementSetNumbers)
{
    struct Case {
        const char *hs;
        int hsi, cil, tvl;
    };
    const Case cases[] = {{"245", 245, 24, 24}, {"1245", 1245, 24, 124}, {" 45 ", 45, 4, 4}, {"abc", 0, 0, 0},
                          {"", 0, 0, 0}};
    TEtaz *s = storey(*group, "1");
    for (const Case &c : cases) {
        s->FHS = QString::fromLatin1(c.hs);
        EXPECT_EQ(s->GetPropertyIntByName(QStringLiteral("HSi")), c.hsi) << c.hs;
        EXPECT_EQ(s->GetPropertyIntByName(QStringLiteral("CIL_HSzHS")), c.cil) << c.hs;
        EXPECT_EQ(s->GetPropertyIntByName(QStringLiteral("CIL_HSzHS_TVL")), c.tvl) << c.hs;
    }
}

TEST_F(TiskoveHodnoty, CodesCutFromTheDesignation)
{
    // The inner blank matters: STP drops blanks anywhere in the designation, not just at its ends,
    // so " 1 a" becomes "1a".
    group->SetPSKnatvrdo(QStringLiteral(" 1 a"));
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("STP")), QStringLiteral("1a"));
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("TYP_POR")), QStringLiteral("1"));
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("TVL")), QStringLiteral("3"));
    // "F" comes from the site type 6K given to the group in SetUp and does not depend on the
    // designation.
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("PorostZeSLT")), QStringLiteral("F"));
    group->SetPSKnatvrdo(QStringLiteral("7"));
    EXPECT_EQ(group->STP(), QStringLiteral("7"));
    // A designation of blanks counts as empty, so both codes cut from it are empty too.
    group->SetPSKnatvrdo(QStringLiteral("  "));
    EXPECT_EQ(group->STP(), QString());
    EXPECT_EQ(group->TYP_POR(), QString());
}

// A row that is not a stand takes its owner from the stand in the same hierarchy. A loose row
// finds none and reads "0" and 0.
TEST_F(TiskoveHodnoty, OwnerOfNonStandRowsAndTheDistrictKey)
{
    stand->FMAJ_KOD = QStringLiteral("123456");
    stand->FMAJ_DRUH = 3;
    TJinyPozemek *other = header.JinyPozemekVzdy();
    EXPECT_EQ(other->GetPropertyStringByName(QStringLiteral("MAJ_KOD_JP")), QStringLiteral("123456"));
    EXPECT_EQ(other->GetPropertyIntByName(QStringLiteral("MAJ_DRUH_JP")), 3);
    TBezlesi loose;
    EXPECT_EQ(loose.GetPropertyStringByName(QStringLiteral("MAJ_KOD")), QStringLiteral("0"));
    EXPECT_EQ(loose.MAJ_DRUH(), 0);

    // The levels are separated by "$"; the district key joins the second and third with "_" and
    // leaves out the first.
    stand->SetORG_UROVEN(QStringLiteral("1$22$333"));
    EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("Revir_usek")), QStringLiteral("22_333"));
    // The two are the group from SetUp and the other land created above. The loose row hangs in no
    // hierarchy and is not counted.
    EXPECT_EQ(stand->pocetSkupBzlJpOst(), 2);
    EXPECT_EQ(stand->OwnerDilec()->OwnerOddeleni()->pocetSkupBzlJpOst(), 2);
}

// The two markers tell the failures apart: *zz1* when the list itself is missing, *zz2* when the
// list is there but has no row for the code, as for 7 in a list of 1 and 2.
TEST_F(TiskoveHodnoty, GeneticOriginNameAndRegion)
{
    TDrevina *row = species(*storey(*group, "1"), "SM", 100);
    row->FGEN_PUVOD = 2;
    EXPECT_TRUE(row->GEN_PUVOD_NAZEV().startsWith(QStringLiteral("*zz1*"))); // no code list
    lists.codes(CodeList::TB_Gen_PUV, "GenPuv", {"1", "2"});
    EXPECT_EQ(row->GetPropertyStringByName(QStringLiteral("GEN_PUVOD_NAZEV")), QStringLiteral("nazev 2"));
    row->FGEN_PUVOD = 7;
    EXPECT_TRUE(row->GEN_PUVOD_NAZEV().startsWith(QStringLiteral("*zz2*")));
    // The region is cut to three characters, so "1234" gives "123" and shorter texts stay whole.
    // Only the first pair names its type; the bare braces after it take theirs from it.
    for (const auto &[region, shortForm] : {std::pair{"12", "12"}, {"123", "123"}, {"1234", "123"}, {"", ""}}) {
        row->FGEN_PUVOD_OBLAST = QString::fromLatin1(region);
        EXPECT_EQ(row->GEN_PUVOD_OBLAST_ZKR(), QString::fromLatin1(shortForm)) << region;
    }
}

TEST_F(TiskoveHodnoty, FormsForDunovarAreEmptyForZeroCodes)
{
    lists.codes(CodeList::TB_PO, "PO", {"5"});
    lists.codes(CodeList::TB_CHKO, "CHKO", {"8"});
    lists.codes(CodeList::TB_EVL, "EVL", {"11", "12"});
    const char *dun[] = {"PO_Nazev_DUN",    "CHKO_Nazev_DUN", "CHKO_Z_KOD_DUN",  "NP_Nazev_DUN",
                         "NP_Z_KOD1_DUN",   "PP_Nazev_DUN",   "PR_Nazev_DUN",    "SCHU_Nazev_DUN",
                         "EVL_NazevMN_DUN", "NPP_NazevMN_DUN", "NPR_NazevMN_DUN"};
    for (const char *name : dun)
        EXPECT_EQ(group->GetPropertyStringByName(QString::fromLatin1(name)), QString()) << name;
    // The exception among these forms: a missing 2020 zone reads "0" instead of an empty text.
    EXPECT_EQ(group->NP_Z_KOD2020_DUN(), QStringLiteral("0"));

    group->FPO_KOD = 5;
    group->FCHKO_KOD = 8;
    group->FCHKO_Z_KOD = 2;
    // Codes in the list are separated by "$", their names in the printed form by "@$&".
    group->SetEVL_KOD(QStringLiteral("11$12"));
    EXPECT_EQ(group->PO_Nazev_DUN(), QStringLiteral("nazev 5"));
    EXPECT_EQ(group->CHKO_Nazev_DUN(), QStringLiteral("nazev 8"));
    EXPECT_EQ(group->CHKO_Z_KOD_DUN(), QStringLiteral("2"));
    EXPECT_EQ(group->EVL_NazevMN_DUN(), QStringLiteral("nazev 11@$&nazev 12"));
    // With no 2020 zone entered, the letter is derived from the older zone number: 2 gives "B".
    group->FNP_Z_KOD1 = 2;
    EXPECT_EQ(group->NP_Z_KOD2020_DUN(), QStringLiteral("B"));
}

// ------------------------------------------------------------ protection columns

class OchranaProTisk : public TiskoveHodnoty {
protected:
    // Replaces the base SetUp, so it has to call it first: the stand and the first group come from
    // there. It ends with two groups and one unforested row under the same protection, a uniform
    // state from which a test changes what it needs.
    void SetUp() override
    {
        TiskoveHodnoty::SetUp();
        lists.codes(CodeList::TB_CHKO, "CHKO", {"5"});
        lists.codes(CodeList::TB_NP, "NP", {"3"});
        lists.codes(CodeList::TB_PP, "PP", {"7", "8"});
        lists.codes(CodeList::TB_EVL, "EVL", {"11", "12"});
        lists.codes(CodeList::TB_PO, "PO", {"4"});
        group2 = AddGroup(*stand, "2", "6K", "6K1", 1.0);
        land = header.BezlesiVzdy();
        land->FBZL = 1;
        for (TLesniPlosnyPrvek *e : elements()) {
            e->FCHKO_KOD = 5;
            e->FCHKO_Z_KOD = 2;
        }
    }
    // Must not be called before group2 and land are set, as it would hand out null pointers.
    std::vector<TLesniPlosnyPrvek *> elements() { return {group, group2, land}; }
    TPorostniSkupina *group2 = nullptr;
    TBezlesi *land = nullptr;
};

// A line belongs either to the stand or to its groups. All three elements agree on area 5 and zone
// 2, so the stand prints it and the groups return nothing, which keeps the line from appearing
// twice.
TEST_F(OchranaProTisk, ProtectionSharedByTheWholeStandIsPrintedOnce)
{
    const QString line = QStringLiteral("Chráněná krajinná oblast: nazev 5  2.zóna @$&");
    EXPECT_EQ(stand->OchrCHKO_NP_Nazvy(false), line);
    EXPECT_EQ(stand->OCHR_PRIR_pocet_RadkuProTisk(false), 1);
    for (TPorostniSkupina *g : {group, group2}) {
        EXPECT_EQ(g->OchrCHKO_NP_Nazvy(false), QString());
        EXPECT_EQ(g->OCHR_PRIR_pocet_RadkuProTisk(false), 0);
    }
}

TEST_F(OchranaProTisk, ProtectionThatDiffersIsPrintedWithEachGroup)
{
    // A different zone is enough to break the agreement, although the area code is still 5
    // everywhere; the stand then gives up the whole line, not just its zone.
    group2->FCHKO_Z_KOD = 3;
    EXPECT_EQ(stand->OchrCHKO_NP_Nazvy(false), QString());
    EXPECT_EQ(group->OchrCHKO_NP_Nazvy(false), QStringLiteral("Chráněná krajinná oblast: nazev 5  2.zóna @$&"));
    EXPECT_EQ(group2->OchrCHKO_NP_Nazvy(false), QStringLiteral("Chráněná krajinná oblast: nazev 5  3.zóna @$&"));
    EXPECT_EQ(group2->OCHR_PRIR_pocet_RadkuProTisk(false), 1);
    EXPECT_EQ(stand->OCHR_PRIR_pocet_RadkuProTisk(false), 0);
}

// With true the groups alone are compared, and they agree on 7; with false the 8 of the unforested
// row counts too, and the line moves to the groups. Stand and groups have to be asked with the
// same flag: true for the stand and false for a group prints the line twice, the reverse loses it.
TEST_F(OchranaProTisk, GroupsOnlyIgnoresTheOtherRows)
{
    group->FPP_KOD = 7;
    group2->FPP_KOD = 7;
    land->FPP_KOD = 8;
    EXPECT_EQ(stand->OchrMChU_Nazvy(true), QStringLiteral("Přírodní památka: nazev 7@$&"));
    EXPECT_EQ(stand->OchrMChU_Nazvy(false), QString());
    EXPECT_EQ(group->OchrMChU_Nazvy(false), QStringLiteral("Přírodní památka: nazev 7@$&"));
    EXPECT_EQ(group->OchrMChU_Nazvy(true), QString());
}

TEST_F(OchranaProTisk, NaturaColumnListsEveryCodeOfAUniformList)
{
    for (TLesniPlosnyPrvek *e : elements()) {
        e->SetEVL_KOD(QStringLiteral("11$12"));
        e->FPO_KOD = 4;
    }
    EXPECT_EQ(stand->OchrNatura_Nazvy(false), QStringLiteral("Evropsky významná lokalita: nazev 11@$&"
                                                            "Evropsky významná lokalita: nazev 12@$&"
                                                            "Ptačí oblast: nazev 4@$&"));
    // The count is that of the longest column, not the sum: the landscape area from SetUp still
    // fills one line in its own column beside these three.
    EXPECT_EQ(stand->OCHR_PRIR_pocet_RadkuProTisk(false), 3);
    EXPECT_EQ(group->OchrNatura_Nazvy(false), QString());
}

TEST_F(OchranaProTisk, ParkWithoutZonesPrintsTheZeroZone)
{
    // Clears the landscape area set in SetUp, so that the park is the only protection left on the
    // group.
    group->FCHKO_KOD = 0;
    group->FCHKO_Z_KOD = 0;
    group->FNP_KOD = 3;
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("OCHR_PRIR_Nazvy")),
              QStringLiteral("Národní park: nazev 3  0 zóna @$&"));
    // The park and its 2020 zone line.
    EXPECT_EQ(group->OCHR_PRIR_pocet_RadkuProTisk(), 2);
    // The older zone adds its own line and also supplies the letter "A" for the 2020 zone, which
    // raises the count from 2 to 3.
    group->FNP_Z_KOD1 = 1;
    EXPECT_EQ(group->OCHR_PRIR_Nazvy(), QStringLiteral("Národní park: nazev 3  1.zóna @$&A zóna @$&"));
    EXPECT_EQ(group->OCHR_PRIR_pocet_RadkuProTisk(), 3);
}

// Uses no fixture because both fixtures add a group. With no elements to compare there is nothing
// they could share, so the stand must print nothing instead of treating the empty set as
// agreement.
TEST(OchranaProTiskBezPrvku, StandWithoutArealElementsPrintsNothing)
{
    EnsureForestClasses();
    TLHC header;
    TPorost *stand = header.PorostVzdy();
    EXPECT_EQ(stand->OchrCHKO_NP_Nazvy(false), QString());
    EXPECT_EQ(stand->OchrMChU_Nazvy(false), QString());
    EXPECT_EQ(stand->OchrNatura_Nazvy(false), QString());
    EXPECT_EQ(stand->OCHR_PRIR_pocet_RadkuProTisk(false), 0);
}

} // namespace
