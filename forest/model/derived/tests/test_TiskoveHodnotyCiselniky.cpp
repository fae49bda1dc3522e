// The print and exchange forms that look codes up, on both code-list
// engines over the fixture code lists, and the unit code through the
// installation's mapping tables.

#include "forest/model/testing/ForestTestSupport.h"

#include "../../../codelists/tests/CodeListTestSupport.h"
#include "forest/codelists/CodeListLookup.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/sets/ForestText.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;
using pluvo::testing::CodeListWorld;
using pluvo::testing::Engine;

namespace {

class TiskNaObouStrojich : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        world = std::make_unique<CodeListWorld>(GetParam());
        stand = header.PorostVzdy();
        group = header.PorostniSkupinaVzdy();
        land = header.BezlesiVzdy();
    }
    void TearDown() override { world.reset(); }
    // The name the engine's list gives a code; the marker of a missing list
    // where the list is missing or (a database without the table) cannot be
    // read, and of a missing row where the code is not in it.
    QString nazev(CodeList list, const char *code) const
    {
        try {
            return LookupCodeText(world->table(list), QStringLiteral("Kod"), QString::fromLatin1(code),
                                  QStringLiteral("POPIS"));
        } catch (const std::exception &) {
            return QLatin1String(kMissingTableMarker) + QString::fromLatin1(code);
        }
    }
    std::unique_ptr<CodeListWorld> world;
    TLHC header;
    TPorost *stand = nullptr;
    TPorostniSkupina *group = nullptr;
    TBezlesi *land = nullptr;
};

TEST_P(TiskNaObouStrojich, NamesOfTheProtectionCodes)
{
    group->FCHKO_KOD = 3;
    group->FCHKO_Z_KOD = 2;
    group->FPP_KOD = 5;
    group->SetEVL_KOD(QStringLiteral("31$32"));
    group->SetNPP_KOD(QStringLiteral("11"));
    const QString chko = nazev(CodeList::TB_CHKO, "3");
    const QString evl31 = nazev(CodeList::TB_EVL, "31");
    const QString evl32 = nazev(CodeList::TB_EVL, "32");
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("CHKO_Nazev_DUN")), chko);
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("EVL_NazevMN_DUN")), evl31 + QStringLiteral("@$&") + evl32);
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("OCHR_PRIR_Nazvy")),
              QStringLiteral("Evropsky významná lokalita: ") + evl31 + QStringLiteral("@$&") +
                  QStringLiteral("Evropsky významná lokalita: ") + evl32 + QStringLiteral("@$&") +
                  QStringLiteral("Chráněná krajinná oblast: ") + chko + QStringLiteral("  2.zóna @$&") +
                  QStringLiteral("Národní přírodní památka: ") + nazev(CodeList::TB_NPP, "11") +
                  QStringLiteral("@$&") + QStringLiteral("Přírodní památka: ") + nazev(CodeList::TB_PP, "5") +
                  QStringLiteral("@$&"));
    // Lines: two EVL, one NPP, CHKO, its zone, PP; no park, so no 2020 zone.
    EXPECT_EQ(group->OCHR_PRIR_pocet_RadkuProTisk(), 6);
    // A code the list does not hold reads the lookup's marker, on a list
    // that is there or not.
    group->FPR_KOD = 99;
    EXPECT_TRUE(group->PR_Nazev_DUN().startsWith(QLatin1Char('*')));
    EXPECT_TRUE(group->PR_Nazev_DUN().endsWith(QStringLiteral("99")));
}

TEST_P(TiskNaObouStrojich, StandPrintsThePartsItsElementsShare)
{
    for (TLesniPlosnyPrvek *e : std::initializer_list<TLesniPlosnyPrvek *>{group, land}) {
        e->FNP_KOD = 4;
        e->FNP_Z_KOD_2020 = QStringLiteral("B");
        e->FPO_KOD = 1;
    }
    land->FPR_KOD = 6;
    EXPECT_EQ(stand->OchrCHKO_NP_Nazvy(false),
              QStringLiteral("Národní park: ") + nazev(CodeList::TB_NP, "4") + QStringLiteral("  B zóna @$&"));
    EXPECT_EQ(stand->OchrNatura_Nazvy(false),
              QStringLiteral("Ptačí oblast: ") + nazev(CodeList::TB_PO, "1") + QStringLiteral("@$&"));
    EXPECT_EQ(stand->OchrMChU_Nazvy(false), QString());
    EXPECT_EQ(stand->OchrMChU_Nazvy(true), QString()); // the group alone has no PR
    EXPECT_EQ(group->OchrMChU_Nazvy(false), QString());
    EXPECT_EQ(stand->OCHR_PRIR_pocet_RadkuProTisk(false), 1);
}

TEST_P(TiskNaObouStrojich, GeneticOriginIsAParadoxListOnly)
{
    group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
    group->Etaz()->DrevinaMN()->SetNovyPrvek(QStringLiteral("SM"));
    TDrevina *row = group->Etaz()->Drevina();
    row->FGEN_PUVOD = 2;
    if (GetParam() == Engine::Paradox)
        EXPECT_EQ(row->GEN_PUVOD_NAZEV(), QStringLiteral("nepůvodní"));
    else
        EXPECT_TRUE(row->GEN_PUVOD_NAZEV().startsWith(QLatin1String(kMissingTableMarker)));
}

TEST_P(TiskNaObouStrojich, OfficeOfASixDigitCadastralCode)
{
    // 600016 is in the table of areas with their ORP; 602078 reaches its
    // ORP through its municipality.
    for (int ku : {600016, 602078}) {
        const int orp = ProgramCiselnik()->VypORP(ku);
        EXPECT_NE(orp, 0) << ku;
        land->FLES_URAD = 0;
        land->SetPropertyIntByName(QStringLiteral("NactiORPzKU6"), ku);
        EXPECT_EQ(land->FLES_URAD, orp) << ku;
    }
}

INSTANTIATE_TEST_SUITE_P(Stroje, TiskNaObouStrojich, ::testing::Values(Engine::Paradox, Engine::Sqlite),
                         [](const ::testing::TestParamInfo<Engine> &info) {
                             return std::string(pluvo::testing::EngineName(info.param));
                         });

// ------------------------------------------------------------ unit code mapping

TEST(KodCelkuZMapovacichTabulek, BothDirectionsAndTheirFailures)
{
    EnsureForestClasses();
    CodeListWorld world(Engine::Paradox);
    TLHC header;
    struct Case {
        bool forEnterprise;
        int stored;
        int expected;
        bool message;
    };
    const Case cases[] = {
        {true, 901001, 1001, false},   // listed
        {true, 902002, 902002, true},  // not listed: the enterprise needs it
        {true, 903003, 903003, true},  // listed without a partner code
        {false, 1001, 901001, false},  // listed
        {false, 1002, 12, false},      // a short code taken by its digits
        {false, 1003, 1003, true},     // listed without a partner code
        {false, 1004, 1004, false},    // not listed: the state code stays
        {true, 1001, 1001, false},     // outside the mapped ranges
        {false, 901001, 901001, false},
    };
    const auto message = [](const char *table) {
        return QStringLiteral("V tabulce \"\\ciselnik\\") + QString::fromLatin1(table) +
               QStringLiteral("\" není uveden LHC_KOD A LHC_KOD_LCR exportovaného LHC. V XML bude uveden "
                              "LHC_KOD pro státní správu.");
    };
    for (const Case &c : cases) {
        header.FExportProLCR = c.forEnterprise;
        header.FLHC_KOD = c.stored;
        EXPECT_EQ(header.GetPropertyIntByName(QStringLiteral("LHC_KOD_XML")), c.expected) << c.stored;
        if (c.message) {
            // Posted by the read above: the same text is no longer new.
            EXPECT_FALSE(ProtokolJednou(message(c.forEnterprise ? "LHC_LCR.DB" : "LHC_SSL_LCR.DB"))) << c.stored;
        }
    }
}

} // namespace
