// Value rules of areal elements and stands: multi-value code sets, header
// and code values, statuses by position, nature protection and the
// prevailing types by area.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Gives each test a fresh header with one stand and one group below it. stand and group point into
// the header's tree, so the fixture doesn't delete them. host records the messages the rules show,
// which tests count through host.calls.
class HodnotyPrvku : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs before the first child elements are made, and again for every test in the process.
        EnsureForestClasses();
        stand = header.PorostVzdy();
        group = header.PorostniSkupinaVzdy();
    }
    // The mode is a global that outlives the fixture, so it goes back to empty (the default) to
    // keep one test's mode out of the next.
    void TearDown() override { Katastr6mist9Mist.clear(); }
    TPorostniSkupina *addGroup(const char *designation, const char *slt, const char *lt, double area)
    {
        return AddGroup(*stand, designation, slt, lt, area);
    }
    // Goes through the accessor that may answer null, so a stand without a status set counts as 0
    // rows.
    int statusCount() const
    {
        const TZvlStMN *set = stand->ExistujiciZvlStMn();
        return set ? set->GetCount() : 0;
    }
    port::ScriptedHost host;
    TLHC header;
    TPorost *stand = nullptr;
    TPorostniSkupina *group = nullptr;
};

} // namespace

TEST_F(HodnotyPrvku, CodeSetsAndTheirTextForms)
{
    TNasobny_LongIntMN *evl = group->EVL_KODmn();
    // Replacing from a text keeps order and duplicates, so three codes are stored.
    // PridejCislo_LongInt below adds only a missing value, so 12 leaves the count at 3.
    NastavNasobnaCisla(*evl, QStringLiteral("12$7$12"), QStringLiteral("$"));
    EXPECT_EQ(NasobneHodnoty(evl, QStringLiteral("$")), QStringLiteral("12$7$12"));
    PridejCislo_LongInt(*evl, QStringLiteral("12"));
    EXPECT_EQ(evl->GetCount(), 3);
    EXPECT_EQ(NasobneHodnoty(evl, QStringLiteral("/")), QStringLiteral("12/7/12"));

    // Blanks go before the split. The separator isn't stored with the codes, so a set written with
    // "$" can be read or rewritten with "/".
    NastavNasobnaCisla(*evl, QStringLiteral(" 12 / 7 "), QStringLiteral("/"));
    EXPECT_EQ(NasobneHodnoty(evl, QStringLiteral("/")), QStringLiteral("12/7"));
    NastavNasobnaCisla(*evl, QStringLiteral("12/7/"),
                       QStringLiteral("/")); // a trailing separator adds nothing
    EXPECT_EQ(evl->GetCount(), 2);

    // No NPP set exists yet: a null set gives an empty text, which the exchange form turns into
    // "0".
    EXPECT_EQ(NulaKdyzPrazdne(NasobneHodnoty(group->ExistujiciNPP_KODmn(), QStringLiteral("$"))),
              QStringLiteral("0"));
    // The word acts as a command here and empties the set instead of adding a value.
    PridejCislo_LongInt(*evl, QStringLiteral("VymazVse"));
    EXPECT_EQ(evl->GetCount(), 0);

    // A blank text adds nothing, but a text without digits counts as the value 0. "abc" adds 0 and
    // "x" finds it already there, so a single "0" remains.
    TNasobny_VlastnikMN *owners = group->Nasobny_VlastnikMN();
    PridejCislo_TEL(*owners, QStringLiteral("   "));
    EXPECT_EQ(owners->GetCount(), 0);
    PridejCislo_TEL(*owners, QStringLiteral("abc"));
    PridejCislo_TEL(*owners, QStringLiteral("x"));
    EXPECT_EQ(NasobneHodnoty(owners, QStringLiteral("/")), QStringLiteral("0"));
    NastavVlastniky(*owners, QStringLiteral("5$6"), QStringLiteral("$"));
    EXPECT_EQ(NasobneHodnoty(owners, QStringLiteral("/")), QStringLiteral("5/6"));

    // Zeros at both ends check that deleting one row doesn't make the pass miss another. The
    // cleaning must also leave a set that was not made as null instead of creating it.
    NastavNasobnaCisla(*evl, QStringLiteral("0/4/0"), QStringLiteral("/"));
    SmazNulyVNasOchrPrirVPrvku(*group);
    EXPECT_EQ(NasobneHodnoty(evl, QStringLiteral("/")), QStringLiteral("4"));
    EXPECT_EQ(group->ExistujiciNPP_KODmn(), nullptr); // never made here
}

TEST_F(HodnotyPrvku, HeaderAndCodeValues)
{
    struct LhoCase {
        const char *written, *stored;
    };
    // Only an "A", after trimming and upper-casing, is stored as "A". The whole text counts, not
    // its first letter: "ANO" becomes "N", and so does an empty text.
    for (const LhoCase &c : {LhoCase{"a ", "A"}, LhoCase{"N", "N"}, LhoCase{"ANO", "N"}, LhoCase{"", "N"}}) {
        SetLHO(header, QString::fromUtf8(c.written));
        EXPECT_EQ(header.FLHO, QString::fromLatin1(c.stored)) << c.written;
    }

    // An ORP code is kept with 200000 added, 1234 as 201234, and LES_URAD takes the offset off
    // again.
    SetORP(*group, 1234);
    EXPECT_EQ(group->FLES_URAD, 201234);
    EXPECT_EQ(group->LES_URAD(), 1234);
    // The office-code write by the cadastre mode: an ORP code stored, then a
    // forest-office code stored.
    struct OfficeCase {
        const char *mode;
        int before, expected;
    };
    // In "dleDat" the value already stored decides: over 201234 the code 5678 becomes 205678, over
    // 1234 it stays 5678. "KU9mist" stores the plain code whatever was there, and "ku6mist" adds
    // 200000, which also shows that the mode's letter case doesn't matter.
    const OfficeCase offices[] = {
        {"dleDat", 201234, 205678}, {"dleDat", 1234, 5678},    {"KU9mist", 201234, 5678},
        {"KU9mist", 1234, 5678},    {"ku6mist", 1234, 205678}, {"", 201234, 205678}, // empty: the default
        {"", 1234, 5678},           {"dleDat", 1234, 210000}, // an ORP code is stored unchanged
    };
    for (const OfficeCase &c : offices) {
        Katastr6mist9Mist = QString::fromLatin1(c.mode);
        group->FLES_URAD = c.before;
        // The expected value also picks the code to write: the row expecting 210000 writes 210000,
        // the others write 5678.
        SetLES_URADDleRezimu(*group, c.expected == 210000 ? 210000 : 5678);
        EXPECT_EQ(group->FLES_URAD, c.expected) << c.mode << " " << c.before;
    }

    // Positions count after the blanks are gone, so " 3k4e " has k second and e fourth. The third
    // character keeps its case, and a text too short for a position passes unchanged.
    EXPECT_EQ(NormalniLT(QStringLiteral(" 3k4e ")), QStringLiteral("3K4e"));
    EXPECT_EQ(NormalniLT(QStringLiteral("3kbE")), QStringLiteral("3Kbe"));
    EXPECT_EQ(NormalniLT(QStringLiteral("k")), QStringLiteral("k"));
    // With no stored series, the type 3K4 gives the series 3K, and STAN_RADA takes its second
    // character. Without a forest type either, the answer is empty.
    group->FLT = QStringLiteral("3K4");
    group->FSLT.clear();
    EXPECT_EQ(SLTCteni(*group), QStringLiteral("3K"));
    EXPECT_EQ(STAN_RADA(*group), QStringLiteral("K"));
    group->FLT.clear();
    EXPECT_EQ(SLTCteni(*group), QString());
    // The value reads back as two digits: the letter is lost and 5 is padded to 05.
    SetCHS(*group, QStringLiteral("x5"));
    EXPECT_EQ(CHS(*group), QStringLiteral("05"));

    // The first digit goes to FMAJ_DRUH and the rest to the code. Reading pads the code to five
    // digits, so kind 2 with code 45 gives 200045 below.
    SetVLASTNIK(*stand, QStringLiteral("312345"));
    EXPECT_EQ(stand->FMAJ_DRUH, 3);
    EXPECT_EQ(VLASTNIK(*stand), QStringLiteral("312345"));
    // Four characters are refused with one message, and the owner stored before stays.
    SetVLASTNIK(*stand, QStringLiteral("1234"));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_TRUE(host.calls[0].text.endsWith(QStringLiteral(" není vlastník \"1234\" šestimístný.")));
    EXPECT_EQ(VLASTNIK(*stand), QStringLiteral("312345"));
    stand->FMAJ_DRUH = 2;
    stand->FMAJ_KOD = QStringLiteral("45");
    EXPECT_EQ(VLASTNIK(*stand), QStringLiteral("200045"));

    // Merging keeps the smallest non-zero urgency: 2, then 1, while 3 is larger and 0 doesn't
    // count. The method merge below keeps the largest, so 3 written after 5 changes nothing.
    TEtaz *storey = header.EtazVzdy();
    for (const char *urgency : {"2", "1", "3", "0"})
        SetTO_NAL_P0135(*storey, QString::fromLatin1(urgency));
    EXPECT_EQ(storey->FTO_NAL, QStringLiteral("1"));
    for (const char *method : {"2", "5", "3"})
        SetTO_ZPUSOB_P0135(*storey, QString::fromLatin1(method));
    EXPECT_EQ(storey->FTO_ZPUSOB, QStringLiteral("5"));

    // Blanks are ignored in the stored designation as well as in the searched name.
    TPorostniSkupina *spaced = addGroup("1 a", "", "", 1.0);
    EXPECT_EQ(PorostniSkupinaJmenem(*stand, QStringLiteral("1a")), spaced);
    EXPECT_EQ(PorostniSkupinaJmenem(*stand, QStringLiteral(" 1 a ")), spaced);
}

TEST_F(HodnotyPrvku, StatusPositions)
{
    struct Write {
        int position;
        const char *code;
    };
    struct Case {
        const char *name;
        std::vector<Write> writes;
        QStringList rows;
    };
    // An empty code makes no row, yet it overwrites a row that exists, so after 12 and then an
    // empty code one empty row is left. Gaps before a non-empty code are filled with "0".
    const Case cases[] = {
        {"empty first status adds nothing", {{0, ""}}, {}},
        {"empty second status adds no row", {{1, ""}}, {}},
        {"third status fills the earlier ones", {{2, "5"}}, {"0", "0", "5"}},
        {"second status fills the first", {{1, "7"}}, {"0", "7"}},
        {"an existing row takes an empty code", {{0, "12"}, {0, ""}}, {""}},
        {"overwrite in place", {{0, "12"}, {1, "13"}, {1, "14"}}, {"12", "14"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text removes all rows, so each case starts from a stand without statuses.
        SetZVL_STATUT_XML(*stand, QString());
        for (const Write &w : c.writes)
            SetZvlStatutNaPozici(*stand, w.position, QString::fromLatin1(w.code));
        // Rows are collected by count because ZvlStatutNaPozici gives an empty text both for an
        // empty row and for a missing one.
        QStringList rows;
        for (int i = 0; i < statusCount(); ++i)
            rows << ZvlStatutNaPozici(*stand, i);
        EXPECT_EQ(rows, c.rows);
    }
    EXPECT_EQ(ZvlStatutNaPozici(*stand, 2), QString());

    // An empty piece in the middle keeps its row, so positions hold, but the slash form skips it.
    // An empty piece after the last separator makes no row.
    SetZVL_STATUT_XML(*stand, QStringLiteral("1$$7"));
    EXPECT_EQ(statusCount(), 3);
    EXPECT_EQ(ZVL_STATUTLom(*stand), QStringLiteral("1/7"));
    SetZVL_STATUT_XML(*stand, QStringLiteral("1$"));
    EXPECT_EQ(statusCount(), 1);

    // Status 29 is left out of the exchange text unless FExportProLCR is set. The rows themselves
    // stay, as the second read shows.
    SetZVL_STATUT_XML(*stand, QStringLiteral("29$53$12"));
    header.FExportProLCR = false;
    EXPECT_EQ(ZVL_STATUT_XML(*stand), QStringLiteral("53$12"));
    header.FExportProLCR = true;
    EXPECT_EQ(ZVL_STATUT_XML(*stand), QStringLiteral("29$53$12"));
    EXPECT_EQ(ZVL_STATUTMezery(*stand), QStringLiteral("29 53 12"));

    // The code is compared without blanks, so " 12" is a duplicate of 12 and adds no row.
    SetZVL_STATUT_XML(*stand, QString());
    ZVL_ST_Pridej(*stand, QStringLiteral("12"));
    ZVL_ST_Pridej(*stand, QStringLiteral(" 12"));
    EXPECT_EQ(statusCount(), 1);

    // The order is by number: sorting as text would put 11 before 2.
    SetZVL_STATUT_XML(*stand, QStringLiteral("30$11$2"));
    SetridInduktDopredu(*stand->ZvlStMn());
    EXPECT_EQ(ZVL_STATUTLom(*stand), QStringLiteral("2/11/30"));

    // 13 and 45 go in either mode, while 99 goes only when the second argument is true.
    SetZVL_STATUT_XML(*stand, QStringLiteral("13$14$43$45$58$99"));
    SmazZruseneStatutyOchPrir(*stand, false);
    EXPECT_EQ(ZVL_STATUTLom(*stand), QStringLiteral("14/43/58/99"));
    SmazZruseneStatutyOchPrir(*stand, true);
    EXPECT_EQ(ZVL_STATUTLom(*stand), QStringLiteral("14/43/58"));
}

TEST_F(HodnotyPrvku, NatureProtectionTextRoundTrip)
{
    struct Case {
        const char *name;
        const char *text; // as read
    };
    // Each text is both the input and the expected output, so it must have the exact written form:
    // fixed order of kinds, codes joined by "/", and "; " after each kind, the last one included.
    const Case cases[] = {
        {"nothing", ""},
        {"EVL and CHKO", "EVL:12/34; CHKO:5; CHKO-Z:2; "},
        {"every kind",
         "EVL:1; PO:2; CHKO:3; CHKO-Z:4; NP:5; NP-Z:2; NP-Z2020:B; NPP:6/7; NPR:8; PP:9; PR:10; SCHU:11; "},
        {"later zone only", "NP:1; NP-Z2020:C; "},
        {"reserves but no park", "NPR:3; PR:4; "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cases write over one another on the same group, so an equal read also proves that kinds
        // absent from the text are cleared.
        SetOCHR_PRIR(*group, QString::fromLatin1(c.text));
        EXPECT_EQ(OCHR_PRIR(*group), QString::fromLatin1(c.text));
        // Written again from what it reads, the element reads the same.
        SetOCHR_PRIR(*group, OCHR_PRIR(*group));
        EXPECT_EQ(OCHR_PRIR(*group), QString::fromLatin1(c.text));
    }
    SetOCHR_PRIR(*group, QStringLiteral("EVL:12/34; CHKO:5; "));
    EXPECT_EQ(group->FCHKO_KOD, 5);
    EXPECT_EQ(group->FNP_KOD, 0); // "NP:" is not found inside "NPP:" or "NP-Z:"
    // A zone may come without its park: FNP_Z_KOD1 takes 3 while FNP_KOD stays 0.
    SetOCHR_PRIR(*group, QStringLiteral("NPP:4; NP-Z:3; "));
    EXPECT_EQ(group->FNP_KOD, 0);
    EXPECT_EQ(group->FNP_Z_KOD1, 3);
    EXPECT_EQ(group->FPR_KOD, 0);

    // With no later zone stored, the text derives it from the older one, here 2 to B. The fields
    // are set directly to reach that state.
    group->FNP_KOD = 1;
    group->FNP_Z_KOD1 = 2;
    group->FNP_Z_KOD_2020.clear();
    EXPECT_TRUE(OCHR_PRIR(*group).contains(QStringLiteral("NP-Z:2; NP-Z2020:B; ")));
    VynulujOchrPrirDleKategPor(*group);
    EXPECT_EQ(OCHR_PRIR(*group), QString());
    EXPECT_EQ(NP_KOD_Z_KOD(*group), QStringLiteral("00"));

    // The joined form is the code followed by the zone, 5 and 2 as "52".
    SetOCHR_PRIR(*group, QStringLiteral("EVL:12/34; CHKO:5; CHKO-Z:2; "));
    EXPECT_EQ(CHKO_KOD_Z_KOD(*group), QStringLiteral("52"));
    EXPECT_EQ(OCHR_PRIR_sumava(*group), QStringLiteral("EVL "));
    // The kind is trimmed and its case ignored, but a code must equal a whole entry: 34 matches in
    // 12/34 and 3 doesn't. "*" accepts any code present, so it fails for PO, which has none.
    EXPECT_TRUE(KodVybraneOchrPrirOdpovida(*group, QStringLiteral(" evl "), QStringLiteral("34")));
    EXPECT_FALSE(KodVybraneOchrPrirOdpovida(*group, QStringLiteral("EVL"), QStringLiteral("3")));
    EXPECT_TRUE(KodVybraneOchrPrirOdpovida(*group, QStringLiteral("EVL"), QStringLiteral("*")));
    EXPECT_FALSE(KodVybraneOchrPrirOdpovida(*group, QStringLiteral("PO"), QStringLiteral("*")));
    // A kind without a zone answers to zone "0". In the 2020 check "*" matches even though the
    // element holds no NP code.
    EXPECT_TRUE(KodVybraneZonyOdpovida1(*group, QStringLiteral("CHKO"), QStringLiteral("2")));
    EXPECT_TRUE(KodVybraneZonyOdpovida1(*group, QStringLiteral("PP"), QStringLiteral("0")));
    EXPECT_TRUE(KodVybraneZonyOdpovida2020(*group, QStringLiteral("NP"), QStringLiteral("*")));
    EXPECT_FALSE(KodVybraneZonyOdpovida2020(*group, QStringLiteral("NP"), QStringLiteral("A")));
}

TEST_F(HodnotyPrvku, PrevailingSeriesByArea)
{
    struct Group {
        const char *slt, *lt;
        double area;
    };
    struct Case {
        const char *name;
        std::vector<Group> groups;
        const char *slt;
        int lvs;
    };
    // In the third case the empty group's 5.0 is added to 3K, giving 6.0 against 2.0 for 4B. The
    // LVS answer drops the empty group instead, so 4 with 2.0 beats 3 with 1.0.
    const Case cases[] = {
        {"largest area", {{"3K", "", 2.0}, {"4B", "", 1.5}, {"3K", "", 0.5}}, "3K", 3},
        {"first of equals", {{"3K", "", 1.0}, {"4B", "", 1.0}}, "3K", 3},
        {"an empty value's area goes to the next",
         {{"", "", 5.0}, {"3K", "", 1.0}, {"4B", "", 2.0}},
         "3K",
         4},
        {"from the forest type", {{"", "5S1", 1.0}, {"3K", "", 0.5}}, "5S", 5},
        {"no groups", {}, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the group made in SetUp too, so only the areas of the case count.
        stand->PorostniSkupinaMN()->SmazVsechnyPrvkyVMnozine();
        int n = 0;
        for (const Group &g : c.groups)
            addGroup(QByteArray::number(++n).constData(), g.slt, g.lt, g.area);
        EXPECT_EQ(Prevladajici_SLT(*stand), QString::fromLatin1(c.slt));
        EXPECT_EQ(Prevladajici_LVS(*stand), c.lvs);
    }
    // More distinct values than any fixed slot count would hold.
    stand->PorostniSkupinaMN()->SmazVsechnyPrvkyVMnozine();
    // Types 1000 to 1149 have area 1.0 each; the extra group raises 1149 to 2.0. The winner is the
    // last value found, so losing any late value would change the answer.
    for (int i = 0; i < 150; ++i)
        addGroup(QByteArray::number(i).constData(), "", QByteArray::number(1000 + i).constData(), 1.0);
    addGroup("last", "", "1149", 1.0);
    EXPECT_EQ(Prevladajici_LT(*stand), QStringLiteral("1149"));

    // Two forest types that differ in case only are two values.
    stand->PorostniSkupinaMN()->SmazVsechnyPrvkyVMnozine();
    // AddGroup writes FLT directly, past the normal form, which is why the lower-case k survives
    // to be compared.
    addGroup("1", "", "3K1", 1.0);
    addGroup("2", "", "3k1", 1.5);
    EXPECT_EQ(Prevladajici_LT(*stand), QStringLiteral("3k1"));

    // Non-stocked land without its own values falls back on the stand.
    TBezlesi *land = header.BezlesiVzdy();
    stand->PorostniSkupinaMN()->SmazVsechnyPrvkyVMnozine();
    addGroup("1", "3K", "", 2.0);
    addGroup("2", "5S", "", 1.0);
    // The stand's 3K with 2.0 beats 5S with 1.0, and both reads on the land give that answer.
    EXPECT_EQ(LVS_XML(*land), 3);
    EXPECT_EQ(SLT_XML(*land), QStringLiteral("3K"));
}

TEST_F(HodnotyPrvku, StoresReachTheRulesByName)
{
    struct Case {
        TElement *element;
        const char *property, *written, *read;
    };
    TBezlesi *land = header.BezlesiVzdy();
    // Rows run in order and share elements. The empty ZVL_STATUT2 adds no row, so writing
    // ZVL_STATUT3 fills two zeros and the slash form reads 0/0/5.
    const Case cases[] = {
        {&header, "LHO", "a ", "A"},
        {&header, "LHO", "ANO", "N"},
        {land, "BZL_VYUZ1", "pastvina", "pastvina"}, // stores what is written
        {group, "LT", " 3k4e", "3K4e"},
        {group, "ORP", "1234", "1234"},
        {group, "LLES_URAD", "201234", "201234"},
        {group, "EVL_KODLom", " 12 / 7 ", "12/7"},
        {group, "EVL_KOD_XML", "0", "0"},
        {group, "EVL_KOD", "", ""},
        {group, "CISLO_TEL_XML", "", "0"},
        {group, "OCHR_PRIR", "PO:4; ", "PO:4; "},
        {stand, "ZVL_STATUT2", "", ""},
        {stand, "ZVL_STATUT3", "5", "5"},
        {stand, "ZVL_STATUTLom", nullptr, "0/0/5"},
        {stand, "VLASTNIK", "312345", "312345"},
    };
    for (const Case &c : cases) {
        const QString property = QString::fromLatin1(c.property);
        // A null text marks a row that only reads.
        if (c.written)
            c.element->SetPropertyStringByName(property, QString::fromLatin1(c.written));
        EXPECT_EQ(c.element->GetPropertyStringByName(property), QString::fromLatin1(c.read)) << c.property;
    }
    EXPECT_EQ(land->GetPropertyStringByName(QStringLiteral("BZL_VYUZ")), QStringLiteral("pastvina"));
    // An empty second status on a stand without statuses adds no row.
    stand->SetPropertyStringByName(QStringLiteral("ZVL_STATUT_XML"), QString());
    // The rows had to be cleared first, since an empty code would overwrite an existing second row
    // instead of being ignored.
    stand->SetPropertyStringByName(QStringLiteral("ZVL_STATUT2"), QString());
    EXPECT_EQ(statusCount(), 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(HodnotyPrvku, ZeroCodesAndUntypedStatusesAreRemoved)
{
    TPorostniSkupina *second = addGroup("2", "", "", 1.0);
    // The two groups hold different sets, which shows the stand-wide pass visits each group. The
    // final "0" of the second group is the exchange form of an emptied set, not a code left
    // behind.
    group->SetPropertyStringByName(QStringLiteral("EVL_KODLom"), QStringLiteral("0/5"));
    second->SetPropertyStringByName(QStringLiteral("NPR_KODLom"), QStringLiteral("0/0"));
    SmazNulyVNasOchrPrir(*stand);
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("EVL_KODLom")), QStringLiteral("5"));
    EXPECT_EQ(second->GetPropertyStringByName(QStringLiteral("NPR_KOD_XML")), QStringLiteral("0"));
    EXPECT_EQ(second->ExistujiciEVL_KODmn(), nullptr);
    EXPECT_TRUE(host.calls.empty());

    SetZVL_STATUT_XML(*stand, QStringLiteral("12$14$16"));
    TZvlStMN *set = stand->ZvlStMn();
    // Row 1 holds 14, and its colour marks the code as typed. Rows 0 and 2 have no such mark and
    // are deleted; working from the last row keeps the indexes of the rows still to be checked.
    auto *typed = dynamic_cast<TZvlSt *>(set->Get(1));
    typed->VlastnostiMNCreate();
    typed->SetBarva(QStringLiteral("ZVL_STATUT"), clAqua);
    EXPECT_TRUE(ObsahujeZvlSt(*set, QStringLiteral("16")));
    SmazBileZvlStatuty(*set);
    EXPECT_EQ(ZVL_STATUTLom(*stand), QStringLiteral("14"));
    EXPECT_FALSE(ObsahujeZvlSt(*set, QStringLiteral("16")));
}

TEST_F(HodnotyPrvku, StoreysByDesignation)
{
    // A new group has no storeys, so there is no first storey to fall back on.
    EXPECT_EQ(DvoumistnaEtaz(*addGroup("9", "", "", 1.0)), nullptr);
    TEtazMN *set = group->EtazMN();
    set->SmazVsechnyPrvkyVMnozine();
    // SetNovyPrvekVzdy makes the new storey current, so Aktualni must be asked before the next one
    // is added.
    for (const char *code : {"1", "2", "03"}) {
        set->SetNovyPrvekVzdy(QString::fromLatin1(code));
        set->Aktualni()->SetETAZNatvrdo(QString::fromLatin1(code));
    }
    TEtaz *first = ChildAt<TEtaz>(set, 0);
    TEtaz *twoDigits = ChildAt<TEtaz>(set, 2);
    EXPECT_EQ(EtazJmenem(*group, QStringLiteral(" 0 3")), twoDigits);
    EXPECT_EQ(EtazJmenem(*group, QStringLiteral("7")), nullptr);
    EXPECT_EQ(IEtaze(*twoDigits), 2);
    EXPECT_EQ(DvoumistnaEtaz(*group), twoDigits);
    // With "03" shortened to "3" no designation is longer than one character, so the answer falls
    // back to the first storey.
    twoDigits->SetETAZNatvrdo(QStringLiteral("3"));
    EXPECT_EQ(DvoumistnaEtaz(*group), first);
    // This storey belongs to no group, hence no set to have an index in.
    TEtaz loose;
    EXPECT_EQ(IEtaze(loose), -1);
}
