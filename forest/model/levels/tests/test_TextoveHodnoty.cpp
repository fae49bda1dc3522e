// The text forms of the stand-level values: area texts of the rows, the
// belt and region codes for output, parcel parts in square metres, the
// office from a cadastral code and the print choice.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/levels/TextoveHodnoty.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "platform/core/text/TextHelpers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A new header for every test, so areas, codes and the plan type set by one test do not reach the
// next.
class TextoveHodnoty : public ::testing::Test {
protected:
    void SetUp() override { EnsureForestClasses(); }
    TLHC header;
};

// Writing drops the blanks, takes a comma or a point as the decimal separator and stores 0 for a
// text that is no number. Reading gives two decimals in a width of six characters.
TEST_F(TextoveHodnoty, RowAreasAsTextsOfWidthSix)
{
    struct Row {
        TLesniPlosnyPrvek *element;
        const char *area;
        const char *measured;
    };
    // All three kinds of row keep the area in FPlocha and the measured area in FVymera of their
    // common base, so one loop can test them by changing only the property names.
    const Row rows[] = {{header.BezlesiVzdy(), "BZL_P_st", "BZL_V_st"},
                        {header.JinyPozemekVzdy(), "JP_P_st", "JP_V_st"},
                        {header.OstatniVzdy(), "OST_P_st", "OST_V_st"}};
    for (const Row &r : rows) {
        const QString area = QString::fromLatin1(r.area);
        const QString measured = QString::fromLatin1(r.measured);
        r.element->SetPropertyStringByName(area, QStringLiteral(" 1,25 "));
        EXPECT_DOUBLE_EQ(r.element->FPlocha, 1.25) << r.area;
        // A new value replaces the 1.25 just read in, so the text read next is made from the
        // stored number and not from what was typed.
        r.element->SetPlocha(1.5);
        EXPECT_EQ(r.element->GetPropertyStringByName(area), FormatFloatWidth(6, 2, 1.5)) << r.area;
        EXPECT_EQ(r.element->GetPropertyStringByName(area).size(), 6) << r.area;
        r.element->SetPropertyStringByName(measured, QStringLiteral("neni"));
        EXPECT_DOUBLE_EQ(r.element->FVymera, 0.0) << r.measured;
        r.element->SetPropertyStringByName(measured, QStringLiteral("2.5"));
        EXPECT_EQ(r.element->GetPropertyStringByName(measured), FormatFloatWidth(6, 2, 2.5)) << r.measured;
    }
    TZalesneni *row = header.ZalesneniVzdy();
    // The blank stands inside the number here, which shows that blanks are removed everywhere and
    // not just trimmed from the ends.
    row->SetPropertyStringByName(QStringLiteral("ZAL_P_st"), QStringLiteral("0 ,75"));
    EXPECT_DOUBLE_EQ(row->FZAL_P, 0.75);
    EXPECT_EQ(row->GetPropertyStringByName(QStringLiteral("ZAL_P_st")), FormatFloatWidth(6, 2, 0.75));
}

// The names ending in _JP lead to the same values as the row's own methods. The office and the
// parcel number are compared with those methods and not with fixed texts, so the test asks only
// that both ways agree.
TEST_F(TextoveHodnoty, RowCodesUnderTheRowsSuffix)
{
    TJinyPozemek *other = header.JinyPozemekVzdy();
    other->SetPropertyIntByName(QStringLiteral("KU_KOD_JP"), 712345);
    EXPECT_EQ(other->FKU_KOD1, 712345);
    other->SetPropertyIntByName(QStringLiteral("LES_URAD_JP"), 205);
    EXPECT_EQ(other->GetPropertyIntByName(QStringLiteral("LES_URAD_JP")), other->LES_URAD());
    other->SetPropertyStringByName(QStringLiteral("CISLO_TEL_JP"), QStringLiteral("12/15"));
    EXPECT_EQ(other->GetPropertyStringByName(QStringLiteral("CISLO_TEL_JP")), other->CISLO_TEL_Lom());
}

// For output the belt code loses its blanks and is written in capitals, so " a b " becomes "AB",
// while "-" and an empty code become "D". The region keeps its inner blank in the plain form "3 1"
// and loses it in the XML form "31".
TEST_F(TextoveHodnoty, BeltAndRegionCodesForOutput)
{
    TPorost *stand = header.PorostVzdy();
    const std::pair<const char *, const char *> belts[] = {{" a b ", "AB"}, {" - ", "D"}, {"", "D"}, {"c", "C"}};
    for (const auto &[stored, xml] : belts) {
        stand->FPAS_OHR = QString::fromLatin1(stored);
        EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("PAS_OHR_XML")), QString::fromLatin1(xml))
            << stored;
    }
    // The plain property cleans the code in the same way, although the field still holds blanks
    // and small letters.
    stand->FPAS_OHR = QStringLiteral(" a b ");
    EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("PAS_OHR")), QStringLiteral("AB"));
    stand->FLES_OBL = QStringLiteral("3 1");
    stand->FLES_PODOBL = QStringLiteral(" b");
    EXPECT_EQ(stand->LES_OBLVystup(), QStringLiteral("3 1"));
    EXPECT_EQ(stand->LES_OBL_XMLVystup(), QStringLiteral("31"));
    EXPECT_EQ(stand->LES_PODOBL_XMLVystup(), QStringLiteral("b"));
    // A plan of the 1999 old format keeps two characters and a blank.
    stand->SetTypDatLHP(TTypDatLHP::qob99);
    stand->FLES_OBL = QStringLiteral("31x");
    EXPECT_EQ(stand->LES_OBLVystup(), QStringLiteral("31 "));
    EXPECT_EQ(stand->LES_OBL_XMLVystup(), QStringLiteral("31"));
}

// Codes read by name in their output forms while the stored values stay:
// species codes trimmed (a row of dead standing trees only reads "SOJ" or
// "SOL"), the 2020 zone "0" for none, the region in the exchange forms
// without blanks.
TEST_F(TextoveHodnoty, CodesReadInTheirOutputFormsKeepTheStoredValue)
{
    // One element of each kind serves all the cases, so what a case stores is still there for
    // those after it.
    TDrevina *species = header.DrevinaVzdy();
    TZalesneni *afforestation = header.ZalesneniVzdy();
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    TPorost *stand = header.PorostVzdy();
    // The order of the cases matters. An empty store function reads another property of the value
    // stored just before, and the species cases change either the code or the percentage and keep
    // the other. Only exactly 100 switches the code: SM reads "SOJ" at 100, but "SM" at 99 and
    // 101.
    const struct {
        std::function<void()> store;
        TObecnyLesniPrvek *element;
        const char *property;
        const char *read;
    } cases[] = {
        {[&] { species->SetDR_ZKR(QStringLiteral("sm")), species->FPROC_SOUS = 100; }, species, "DR_ZKR", "SOJ"},
        {[&] { species->FPROC_SOUS = 99; }, species, "DR_ZKR", "SM"},
        {[&] { species->FPROC_SOUS = 101; }, species, "DR_ZKR", "SM"},
        {[&] { species->SetDR_ZKR(QStringLiteral("BK")), species->FPROC_SOUS = 100; }, species, "DR_ZKR", "SOL"},
        {[&] { species->SetDR_ZKR(QString()); }, species, "DR_ZKR", "SOL"},
        {[&] { species->FPROC_SOUS = 0; }, species, "DR_ZKR", ""},
        {[&] { afforestation->SetZAL_DR(QStringLiteral("s m")); }, afforestation, "ZAL_DR", "SM"},
        {[&] { group->FNP_Z_KOD_2020 = QString(); }, group, "NP_Z_KOD_2020", "0"},
        {[&] { group->FNP_Z_KOD_2020 = QStringLiteral("   "); }, group, "NP_Z_KOD_2020", "0"},
        {[&] { group->FNP_Z_KOD_2020 = QStringLiteral(" B "); }, group, "NP_Z_KOD_2020", "B"},
        {[&] { stand->FLES_OBL = QStringLiteral("3 1"); }, stand, "LES_OBL", "3 1"},
        {[] {}, stand, "LES_OBL_XML", "31"},
        {[&] { stand->FLES_PODOBL = QStringLiteral(" b"); }, stand, "LES_PODOBL", " b"},
        {[] {}, stand, "LES_PODOBL_XML", "b"},
        {[&] { stand->SetTypDatLHP(TTypDatLHP::qob99), stand->FLES_OBL = QStringLiteral("31x"); }, stand, "LES_OBL",
         "31 "},
        {[] {}, stand, "LES_OBL_XML", "31"},
    };
    for (const auto &c : cases) {
        // Each case must store right before its read, as later cases overwrite the same fields.
        c.store();
        EXPECT_EQ(c.element->GetPropertyStringByName(QString::fromLatin1(c.property)), QString::fromLatin1(c.read))
            << c.property << " " << c.read;
    }
    // The stored values stay as they were given.
    EXPECT_EQ(species->FDR_ZKR, QStringLiteral("   "));
    // The setter removed the blank inside "s m", made capitals and padded the code to three
    // characters. The getter trims that padding, so the field holds "SM " where the property reads
    // "SM".
    EXPECT_EQ(afforestation->FZAL_DR, QStringLiteral("SM "));
    EXPECT_EQ(group->FNP_Z_KOD_2020, QStringLiteral(" B "));
    // The field keeps all three characters, although the 1999 format reads them as "31 ".
    EXPECT_EQ(stand->FLES_OBL, QStringLiteral("31x"));
}

// Areas are multiplied by 10000 and given as whole numbers: 0.125 reads as 1250, and 1.00004 gives
// 10000.4, which reads as 10000. The office is the digit in front of the last five of the
// cadastral code, so 712345 gives 7 and the five-digit 99999 gives 0.
TEST_F(TextoveHodnoty, ParcelPartsInSquareMetresAndTheOfficeFromACadastralCode)
{
    TCastParcely part;
    part.FCP_P0 = 0.2;
    part.FPlocha0 = 0.125;
    part.FVymera = 1.00004;
    EXPECT_EQ(part.GetPropertyIntByName(QStringLiteral("CP_P0")), 2000);
    EXPECT_EQ(part.GetPropertyIntByName(QStringLiteral("PAR_P0")), 1250);
    EXPECT_EQ(part.GetPropertyIntByName(QStringLiteral("PAR_V")), 10000);

    TBezlesi *land = header.BezlesiVzdy();
    land->SetPropertyIntByName(QStringLiteral("LES_URAD_Z_KU_KOD"), 712345);
    EXPECT_EQ(land->FLES_URAD, 7);
    // The office is still 7 from the write before, so a code without an office has to reset it to
    // 0.
    land->SetPropertyIntByName(QStringLiteral("LES_URAD_Z_KU_KOD"), 99999);
    EXPECT_EQ(land->FLES_URAD, 0);
}

// Letter case is ignored but blanks are not: "Tisknout" means Ano, while " tisknout" is not
// recognised and falls back to RozhodniSeSam, as the empty text does.
TEST(TiskovaVolba, TextsAndBack)
{
    const std::pair<const char *, TAnoNeRozhodniSeSam> cases[] = {
        {"tisknout", TAnoNeRozhodniSeSam::Ano},      {"Tisknout", TAnoNeRozhodniSeSam::Ano},
        {"NETISKNOUT", TAnoNeRozhodniSeSam::Ne},     {"podle dat", TAnoNeRozhodniSeSam::RozhodniSeSam},
        {"", TAnoNeRozhodniSeSam::RozhodniSeSam},    {" tisknout", TAnoNeRozhodniSeSam::RozhodniSeSam},
    };
    for (const auto &[text, choice] : cases)
        EXPECT_EQ(TiskovaVolbaZTextu(QString::fromLatin1(text)), choice) << text;
    // Each choice must survive the way to its text and back, so a changed text has to be changed
    // in both functions.
    for (TAnoNeRozhodniSeSam choice :
         {TAnoNeRozhodniSeSam::Ano, TAnoNeRozhodniSeSam::Ne, TAnoNeRozhodniSeSam::RozhodniSeSam})
        EXPECT_EQ(TiskovaVolbaZTextu(TextTiskoveVolby(choice)), choice);
    EXPECT_EQ(TextTiskoveVolby(TAnoNeRozhodniSeSam::RozhodniSeSam), QStringLiteral("podle dat"));
}

} // namespace
