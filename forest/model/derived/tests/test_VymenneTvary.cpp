// The exchange-file forms: two-decimal texts with and without rounding
// first, number readings with either separator, empty texts for missing
// codes, the damage extent in tens, the unit code through the mapping
// tables and the felling quotas corrected during an export.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/derived/VymenneTvary.h"
#include "forest/model/sets/ForestText.h"
#include "platform/core/text/ProgramPaths.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The base for the tests of single properties: SetUp builds one branch from the header down to one
// damage, and the pointers name its elements. The tree under header holds those elements, not the
// fixture, so a test must not use a pointer once its element has been replaced in its set.
class VymenneTvary : public ::testing::Test {
protected:
    // The order runs from the top down, as each SetNovyPrvek makes its element the current one,
    // which the next line fetches through Etaz(), Drevina() or Poskozeni(). PorostniSkupinaVzdy
    // also makes the compartment, sub-compartment and stand above the group.
    void SetUp() override
    {
        EnsureForestClasses();
        group = header.PorostniSkupinaVzdy();
        group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
        storey = group->Etaz();
        storey->DrevinaMN()->SetNovyPrvek(QStringLiteral("SM"));
        row = storey->Drevina();
        row->PoskozeniMN()->SetNovyPrvek(QStringLiteral("1"));
        damage = row->Poskozeni();
    }
    TLHC header;
    TPorostniSkupina *group = nullptr;
    TEtaz *storey = nullptr;
    TDrevina *row = nullptr;
    TPoskozeni *damage = nullptr;
};

TEST_F(VymenneTvary, AreasAreRoundedFirstOnlyWhereTheFormSaysSo)
{
    // 0.125 and 0.375 are exact in binary, so each lies precisely halfway between two hundredths
    // and the result shows how the form settles a tie, not an error of representation.
    storey->FTO_P = 0.125;
    storey->FETAZ_PP = 0.375;
    EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("TO_P_XML")), QStringLiteral("0.12"));
    EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("ETAZ_PP_XML")), DvaDesetinnaMista(0.375));
    EXPECT_EQ(DvaDesetinnaMistaZaokrouhlene(0.375), QStringLiteral("0.38"));
    // The decimals are filled up with a zero, and thousands are not separated.
    EXPECT_EQ(DvaDesetinnaMista(1234.5), QStringLiteral("1234.50"));
    header.FMVYCH_DO40 = 12.3;
    EXPECT_EQ(header.GetPropertyStringByName(QStringLiteral("MVYCH_DO40_XML")), QStringLiteral("12.30"));
}

TEST_F(VymenneTvary, AreaTextsReadEitherSeparator)
{
    struct Case {
        const char *property;
        const char *text;
        // A pointer to member lets one loop check setters that write to different fields.
        double TEtaz::*field;
        double expected;
    };
    // Comma and full stop both mark the decimals, blanks are dropped even inside the number (" 2
    // ,5 " gives 2.5, "1 234,5" gives 1234.5), and a text without a number or an empty one gives
    // 0.
    const Case cases[] = {
        {"TV_P_XML", "1,5", &TEtaz::FTV_P, 1.5},          {"TV_P_XML", "1.5", &TEtaz::FTV_P, 1.5},
        {"TV_P_XML", "bez cisla", &TEtaz::FTV_P, 0.0},    {"PRO_P_XML", "0.25", &TEtaz::FPRO_P, 0.25},
        {"ETAZ_PS_XML", " 2 ,5 ", &TEtaz::FETAZ_PS, 2.5}, {"ETAZ_PP_XML", "", &TEtaz::FETAZ_PP, 0.0},
        {"TVYB_P_XML", "1 234,5", &TEtaz::FTVYB_P, 1234.5},
    };
    for (const Case &c : cases) {
        // The field starts from -1, so that an expected 0.0 proves the setter wrote it; a setter
        // that left the field alone on a bad text would fail here.
        storey->*c.field = -1.0;
        storey->SetPropertyStringByName(QString::fromLatin1(c.property), QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(storey->*c.field, c.expected) << c.property << " " << c.text;
    }
    header.SetPropertyStringByName(QStringLiteral("VYCH_DO40_XML"), QStringLiteral(" 3,25"));
    EXPECT_DOUBLE_EQ(header.FVYCH_DO40, 3.25);
}

TEST_F(VymenneTvary, AfforestationAreaAndStemVolume)
{
    EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("ZAL_P_xml")), QString()); // no rows: no area
    // Shares of 60 and 40 make 100, so the two rows together carry the full area and their sum can
    // be compared with the area entered.
    for (const auto &[code, share] : {std::pair{"SM", 60}, std::pair{"BK", 40}}) {
        storey->ZalesneniMN()->SetNovyPrvek(QString::fromLatin1(code));
        auto *r = dynamic_cast<TZalesneni *>(storey->ZalesneniMN()->AktualniPrvek());
        r->SetZAL_DR(QString::fromLatin1(code));
        r->FZAL_DR_P = share;
    }
    // Written, the text is the storey's afforestation area spread over the
    // rows; read, the rows' area with two decimals and a full stop.
    const struct {
        const char *written;
        double entered;
        const char *read;
    } cases[] = {{"0,5", 0.5, "0.50"}, {"0.5", 0.5, "0.50"}, {"1234.5", 1234.5, "1234.50"}, {"x", 0.0, ""}};
    // The text "x" comes last, after a non-zero area, so it also shows that an unreadable text
    // clears the earlier area; the read is then empty, not "0.00".
    for (const auto &c : cases) {
        storey->SetPropertyStringByName(QStringLiteral("ZAL_P_xml"), QString::fromLatin1(c.written));
        EXPECT_DOUBLE_EQ(storey->FZAL_P_QOB, c.entered) << c.written;
        EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("ZAL_P_xml")), QString::fromLatin1(c.read))
            << c.written;
    }

    row->SetDR_ZKR(QStringLiteral("SM"));
    row->FVYSKA = 24;
    row->FTLOUSTKA = 30;
    // The expected text is built from HMOT itself, which ties the two properties together without
    // fixing the volume; the next check rules out that both are merely zero.
    EXPECT_EQ(row->GetPropertyStringByName(QStringLiteral("HMOT_XML")),
              DvaDesetinnaMista(row->GetPropertyStringByName(QStringLiteral("HMOT")).toDouble()));
    EXPECT_NE(row->HMOT_XML(), QStringLiteral("0.00"));
    // Without a height the volume reads "0.00", where a missing code would read as an empty text.
    row->FVYSKA = 0;
    EXPECT_EQ(row->HMOT_XML(), QStringLiteral("0.00"));
}

TEST_F(VymenneTvary, StoreyCodeWithoutBlanksAndNormalisedOnWrite)
{
    storey->SetPropertyStringByName(QStringLiteral("ETAZ_XML"), QStringLiteral("2"));
    EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("ETAZ_XML")), QStringLiteral("2"));
    EXPECT_NE(storey->FETAZ, QStringLiteral("2")); // padded in the stored normal form
}

TEST_F(VymenneTvary, MissingCodesReadEmpty)
{
    EXPECT_EQ(row->GetPropertyStringByName(QStringLiteral("BON_A_XML")), QString());
    EXPECT_EQ(row->GetPropertyStringByName(QStringLiteral("BON_R_XML")), QString());
    EXPECT_EQ(damage->GetPropertyStringByName(QStringLiteral("POSKOZ_D_xml")), QString());
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("SCHU_KOD_XML")), QString());
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("KU_KOD_xml")), QString());
    // The letter is skipped and the digit kept, so "x3" stores 3.
    row->SetPropertyStringByName(QStringLiteral("BON_R_XML"), QStringLiteral("x3"));
    EXPECT_EQ(row->FBON_R, 3);
    // Read, it is the relative class of the table at the storey's age and
    // the absolute index, not the value written.
    EXPECT_EQ(row->BON_R_XML(), QString());
    // With age 50 and absolute index 30 the class read is 2, although FBON_R still holds the 3
    // written above.
    storey->FVEK = 50;
    row->FBON_A = 30;
    EXPECT_EQ(row->BON_R_XML(), QStringLiteral("2"));
    // KATUZE_KOD and KU_KOD_xml are two names over FKU_KOD1: one is written here, the other read
    // back.
    group->SetPropertyStringByName(QStringLiteral("KATUZE_KOD"), QStringLiteral("712345"));
    EXPECT_EQ(group->FKU_KOD1, 712345);
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("KU_KOD_xml")), QStringLiteral("712345"));
    group->SetPropertyStringByName(QStringLiteral("SCHU_KOD_XML"), QStringLiteral("abc"));
    EXPECT_EQ(group->FSCHU_KOD, 0);
}

TEST_F(VymenneTvary, DamageExtentInTens)
{
    damage->SetPropertyStringByName(QStringLiteral("POSKOZ_R_xml"), QStringLiteral("3"));
    EXPECT_EQ(damage->FPOSKOZ_R, 30);
    // Tens are rounded with ties to the even number: 15 is 1.5 and gives 2, 25 is 2.5 and also
    // gives 2, 96 gives 10. An extent of 4 would round to 0 but reads as 1, so that slight damage
    // stays distinct from none, which reads as empty.
    const std::pair<int, const char *> cases[] = {{30, "3"}, {4, "1"}, {15, "2"}, {25, "2"}, {0, ""}, {96, "10"}};
    for (const auto &[stored, text] : cases) {
        damage->FPOSKOZ_R = stored;
        EXPECT_EQ(damage->POSKOZ_R_xml(), QString::fromLatin1(text)) << stored;
    }
    damage->SetPropertyStringByName(QStringLiteral("POSKOZ_D_xml"), QStringLiteral("12"));
    EXPECT_EQ(damage->POSKOZ_D(), 12);
    EXPECT_EQ(damage->POSKOZ_D_xml(), QStringLiteral("12"));
}

TEST_F(VymenneTvary, FellingQuotasAreCorrectedOnlyDuringAnExport)
{
    // The numbers keep the two corrections apart: ETAT_TV loses the 50 of FLHC_IND_TV, 400 to 350,
    // and ETAT_TO loses the remaining 150 - 50 = 100, 1000 to 900.
    header.FETAT_TO = 1000;
    header.FETAT_TV = 400;
    header.FLHC_IND = 150;
    header.FLHC_IND_TV = 50;
    EXPECT_EQ(header.GetPropertyIntByName(QStringLiteral("ETAT_TO_XML")), 1000);
    {
        // The correction lasts as long as this object, so the inner braces matter: past them the
        // reads give the stored values again.
        OpravaEtatuBehemExportu export_;
        EXPECT_EQ(header.GetPropertyIntByName(QStringLiteral("ETAT_TO_XML")), 900);
        EXPECT_EQ(header.GetPropertyIntByName(QStringLiteral("ETAT_TV_XML")), 350);
    }
    EXPECT_EQ(header.ETAT_TV_XML(), 400);
    header.SetPropertyIntByName(QStringLiteral("ETAT_TV_XML"), 77);
    EXPECT_EQ(header.FETAT_TV, 77);
}

// The unit code through the mapping tables beside the program.
class KodCelkuProXml : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        // A failed ASSERT in SetUp keeps the test body from running, so no test works with a
        // folder that could not be made.
        ASSERT_TRUE(dir.isValid());
        SetProgramFolder(dir.path() + QLatin1Char('/'));
    }
    // The program folder setting outlives the fixture, so it is reset before dir, destroyed after
    // TearDown, removes the directory it points to.
    void TearDown() override { SetProgramFolder(QString()); }
    QTemporaryDir dir;
    TLHC header;
};

TEST_F(KodCelkuProXml, NoTableIsOpenedOutsideTheMappedRanges)
{
    // Each half leaves out one condition: first a six-digit code without FExportProLCR, then
    // FExportProLCR with a five-digit code.
    header.FLHC_KOD = 123456;
    header.FExportProLCR = false;
    EXPECT_EQ(header.GetPropertyIntByName(QStringLiteral("LHC_KOD_XML")), 123456);
    header.FLHC_KOD = 12345;
    header.FExportProLCR = true;
    EXPECT_EQ(header.LHC_KOD_XML(), 12345);
}

TEST_F(KodCelkuProXml, AMissingTableKeepsTheCodeWithOneProtocolLine)
{
    header.FLHC_KOD = 123456;
    header.FExportProLCR = true;
    EXPECT_EQ(header.LHC_KOD_XML(), 123456);
    EXPECT_EQ(header.LHC_KOD_XML(), 123456);
    // The line was posted by the first read; the same text is not new.
    EXPECT_FALSE(ProtokolJednou(QStringLiteral("V tabulce \"\\ciselnik\\LHC_LCR.DB\" není uveden LHC_KOD A "
                                               "LHC_KOD_LCR exportovaného LHC. V XML bude uveden LHC_KOD pro "
                                               "státní správu.")));
}

} // namespace
