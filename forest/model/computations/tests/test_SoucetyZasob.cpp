// Totals and derived values of storeys, species, afforestation and damage
// rows read by name: sums over the species (following the bark switch),
// totals over the subtree, computed stocking and reduced areas, the age
// degree, the kind of intervention, the storey-code texts of a stand group
// and the small species values.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/levels/HierarchyHelpers.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class SoucetyZasob : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        storey = header.EtazVzdy();
        storey->FETAZ_PP = 2.0;
        storey->FETAZ_PS = 2.0;
        storey->FZAKM = 10;
    }
    TDrevina *addSpecies(const char *code, int share, int total, int table)
    {
        storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        auto *row = dynamic_cast<TDrevina *>(storey->DrevinaMN()->AktualniPrvek());
        row->SetDR_ZKR(QString::fromLatin1(code));
        row->FZAST = share;
        row->FDR_ZAS_CEL2 = total;
        row->FZAS_TAB_HA2 = table;
        return row;
    }
    QString read(TElement *element, const char *name)
    {
        return element->GetPropertyStringByName(QString::fromLatin1(name));
    }

    TLHC header;
    TEtaz *storey = nullptr;
};

TEST_F(SoucetyZasob, StoreyTotalsAndTheirSubtreeTotals)
{
    TDrevina *spruce = addSpecies("SM", 60, 300, 400);
    TDrevina *beech = addSpecies("BK", 40, 200, 250);
    spruce->FDR_TO2 = 40;
    spruce->FDR_TV2 = 10;
    beech->FDR_TV2 = 5;
    spruce->FPROC_SOUS = 10;
    const std::pair<const char *, const char *> cases[] = {
        {"ZastoupeniDrevin", "100"},
        {"Etaz_TO", "40"},
        {"Etaz_TV", "15"},
        {"ZAST_SOUSI_VETAZI", "6"},               // 100 × 0.6 × 0.1
        {"RedukovanaPlochaEtDleZasoby", "1.55"}, // 300/400 + 200/250
        {"RedukovanaPlochaT0", "0.1"},            // 40/400
        {"PocitaneZakmeneniFlo", "7.75"},
        {"PocitaneZakmeneniInt", "8"},
        {"NejmensiTabulkovaZasoba", "250"},
        {"EtazZAS_CELzeZASTaZAKM", "680"}, // 400 × 0.6 × 2 + 250 × 0.4 × 2
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(read(storey, name).toDouble(), QString::fromLatin1(expected).toDouble()) << name;

    // The subtree totals from the stand (and from the storey itself).
    TPorost *stand = header.PorostVzdy();
    EXPECT_EQ(read(stand, "TezbyCelkem"), QStringLiteral("55"));
    EXPECT_EQ(read(stand, "TezbyVychovne"), QStringLiteral("15"));
    EXPECT_EQ(read(stand, "ZasobaCelkem"), QStringLiteral("500"));
    EXPECT_EQ(read(storey, "ZasobaCelkem"), QStringLiteral("500"));

    // Conifers and the rest.
    TDrevinaMN *rows = storey->DrevinaMN();
    EXPECT_EQ(rows->TO_jehlicnata(), 40);
    EXPECT_EQ(rows->TV_jehlicnata(), 10);
    EXPECT_EQ(rows->TV_listnata(), 5);
    EXPECT_EQ(rows->TO_listnata(), 0);
}

TEST_F(SoucetyZasob, AStoreyWithoutSpecies)
{
    storey->FETAZ_PS = 0.004; // below the least area: no stocking computed
    for (const char *name : {"NejmensiTabulkovaZasoba", "Etaz_TO", "PocitaneZakmeneniInt", "ZastoupeniDrevin"})
        EXPECT_EQ(read(storey, name), QStringLiteral("0")) << name;
}

TEST_F(SoucetyZasob, AgeDegreeAndKindOfIntervention)
{
    const std::pair<int, int> ages[] = {{0, 0}, {1, 1}, {10, 1}, {11, 2}, {95, 10}};
    for (const auto &[age, degree] : ages) {
        storey->FVEK = age;
        EXPECT_EQ(storey->VekovyStupen(), degree) << age;
    }
    storey->FVEK = 35;
    storey->FETAZ = QStringLiteral(" 1 ");
    EXPECT_EQ(storey->EtazPodleVeku(), QStringLiteral(" 4 ")); // in the storey-code form

    const struct {
        int to, tv;
        double tvP, proP;
        int kind;
    } cases[] = {
        {0, 0, 1.0, 1.0, 12}, {0, 0, 1.0, 0.0, 11}, {10, 5, 0.0, 0.0, 10}, {5, 5, 0.0, 0.0, 0}, {0, 0, 0.003, 0.0, 0},
    };
    for (const auto &c : cases) {
        TLHC unit;
        TEtaz *e = unit.EtazVzdy();
        TDrevina *row = unit.DrevinaVzdy();
        row->FDR_TO2 = c.to;
        row->FDR_TV2 = c.tv;
        e->FTV_P = c.tvP;
        e->FPRO_P = c.proP;
        EXPECT_EQ(read(e, "DruhVykonu").toInt(), c.kind) << c.to << "/" << c.tv << "/" << c.tvP << "/" << c.proP;
    }
}

TEST_F(SoucetyZasob, StoreyCodesOfAStandGroup)
{
    TLHC unit;
    TPorostniSkupina *group = unit.PorostniSkupinaVzdy();
    TEtazMN *storeys = group->EtazMN();
    for (const char *code : {" 1 ", " 2 ", " 1 "}) {
        storeys->SetNovyPrvek(QString::fromLatin1(code) + QString::number(storeys->GetCount()));
        auto *e = dynamic_cast<TEtaz *>(storeys->AktualniPrvek());
        e->SetETAZNatvrdo(QString::fromLatin1(code));
        e->FETAZ_PP = 0.25;
    }
    std::vector<TEtaz *> all = ChildrenOf<TEtaz>(storeys);
    all.front()->SetETAZNatvrdo(QStringLiteral("   ")); // a blank code is no code
    EXPECT_EQ(group->PSKzEtazi3(), QStringLiteral(" 2 / 1 "));
    EXPECT_EQ(group->PSKzEtaziProKont1(), QStringLiteral(" 1/ 2/  ")); // the last first, one blank off
    EXPECT_DOUBLE_EQ(group->PSK_PzEtaz_PP(), 0.75);
}

TEST_F(SoucetyZasob, SpeciesValues)
{
    TDrevina *spruce = addSpecies("SM", 50, 100, 0);
    spruce->FVYSKA = 24;
    spruce->FTLOUSTKA = 30;
    EXPECT_DOUBLE_EQ(spruce->StihlKoef(), 0.8);
    spruce->FTLOUSTKA = 0;
    EXPECT_DOUBLE_EQ(spruce->StihlKoef(), 1.0);
    EXPECT_DOUBLE_EQ(spruce->RedukovanaPlochaDrDleZasoby(), 1.0); // no table stock: by share
    EXPECT_EQ(spruce->ZastoupenizRedukPl(), 50);
    EXPECT_EQ(read(spruce, "Jehlicnaty"), QStringLiteral("True"));
    TDrevina *beech = addSpecies("BK", 50, 100, 0);
    EXPECT_EQ(read(beech, "Jehlicnaty"), QStringLiteral("False"));

    const std::pair<int, bool> spruceIndices[] = {{40, false}, {38, true}, {37, false}, {14, true}, {12, false}};
    for (const auto &[index, inOrder] : spruceIndices) {
        spruce->FBON_A = index;
        EXPECT_EQ(spruce->BON_AvPoradku(), inOrder) << index;
    }

    const std::pair<const char *, const char *> zones[] = {{"01", "0/1"}, {"", "0"}, {" 2 ", "2"}};
    for (const auto &[stored, reads] : zones) {
        spruce->FIMISE = QString::fromLatin1(stored);
        EXPECT_EQ(read(spruce, "IMISE"), QString::fromLatin1(reads)) << stored;
    }
    spruce->SetPropertyStringByName(QStringLiteral("IMISE"), QStringLiteral(" 0/1"));
    EXPECT_EQ(spruce->FIMISE, QStringLiteral("01"));
}

TEST_F(SoucetyZasob, DamageTensAndAfforestationRows)
{
    TPoskozeni *damage = header.PoskozeniVzdy();
    const std::pair<int, int> tens[] = {{0, 1}, {4, 1}, {15, 2}, {25, 2}, {30, 3}};
    for (const auto &[percent, ten] : tens) {
        damage->FPOSKOZ_R = percent;
        EXPECT_EQ(read(damage, "POSKOZ_R10").toInt(), ten) << percent;
    }
    damage->SetPropertyStringByName(QStringLiteral("POSKOZ_R10"), QStringLiteral("4"));
    EXPECT_EQ(damage->FPOSKOZ_R, 40);

    TZalesneniMN *rows = storey->ZalesneniMN();
    for (const auto &[code, share] : {std::pair{"SM", 33}, std::pair{"BK", 33}, std::pair{"MD", 34}}) {
        rows->SetNovyPrvek(QString::fromLatin1(code));
        auto *row = dynamic_cast<TZalesneni *>(rows->AktualniPrvek());
        row->SetZAL_DR(QString::fromLatin1(code));
        row->FZAL_DR_P = share;
    }
    rows->SetPropertyStringByName(QStringLiteral("PlochaZalesneni"), QStringLiteral("1"));
    QStringList areas;
    for (TZalesneni *row : ChildrenOf<TZalesneni>(rows))
        areas << QString::number(row->FZAL_P);
    EXPECT_EQ(areas, (QStringList{"0.33", "0.33", "0.34"}));
    EXPECT_EQ(read(rows, "ProcentoZalesneni"), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(rows->Pl_Jehlicnata(), 0.67);
    EXPECT_DOUBLE_EQ(rows->Pl_Listnata(), 0.33);
    EXPECT_EQ(read(storey, "ZastoupeniDrevinZal"), QStringLiteral("100"));
}

} // namespace
