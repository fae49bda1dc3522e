// Areas of the areal elements, their exchange texts, the sums of the
// composite levels by kind of land (removed rows count in none), the use
// breakdown and a stand's cadastre breakdown.

#include "forest/model/testing/ForestTestSupport.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// GoogleTest builds a new fixture for each test, so every test begins with a host of its own. The
// message checks therefore see only what their own test caused.
class Plochy : public ::testing::Test {
protected:
    void SetUp() override { EnsureForestClasses(); }
    port::ScriptedHost host;
};

double number(const TElement *e, const char *name)
{
    return GetPropertyTextByName(e, QString::fromLatin1(name)).toDouble();
}

// A stored stand (its removed rows wait for the store).
TPorost *storedStand(TDilec &part, const QString &designation)
{
    // SetNovyPrvek makes the new row the current one, which is why part.Porost() on the next line
    // returns it. The original designation is set equal to the present one; this is what marks the
    // stand as stored.
    part.PorostMN()->SetNovyPrvek(designation);
    TPorost *stand = part.Porost();
    stand->SetPOR(designation);
    stand->SetPuvodni_oznaceni(designation);
    return stand;
}

// Writes the area fields directly, so values with more than two decimals such as 0.333 stay
// unrounded until they are read. The cadastre code left at 0 still counts as one cadastral area in
// the breakdown.
TPorostniSkupina *addGroup(TPorost *stand, const QString &designation, double area, double measured = 0,
                           int cadastre = 0)
{
    stand->PorostniSkupinaMN()->SetNovyPrvek(designation);
    TPorostniSkupina *group = stand->PorostniSkupina();
    group->SetPSK(designation);
    group->FPlocha = area;
    group->FVymera = measured;
    group->FKU_KOD1 = cadastre;
    return group;
}

// One number goes into both area fields, so a bare row adds the same amount to the plain and to
// the measured sums.
TBezlesi *addBare(TPorost *stand, const QString &designation, double area, const QString &use)
{
    stand->BezlesiMN()->SetNovyPrvek(designation);
    TBezlesi *row = stand->Bezlesi();
    row->FPlocha = area;
    row->FVymera = area;
    row->FVYUZITI = use;
    return row;
}

} // namespace

TEST_F(Plochy, AreaOfOneElementAndItsExchangeTexts)
{
    TPorostniSkupina group;
    group.FPlocha = 1.234;
    group.FVymera = 1.1;
    // Plocha() reads two decimals, 1.234 as 1.23. With the flag set below it answers from FVymera
    // instead, so 1.1 comes back although FPlocha is unchanged.
    EXPECT_DOUBLE_EQ(group.Plocha(), 1.23);
    EXPECT_EQ(GetPropertyTextByName(&group, QStringLiteral("PSK_P")), QStringLiteral("1.23"));
    group.FPouzivatPlochuJakoVymeru = true;
    EXPECT_DOUBLE_EQ(group.Plocha(), 1.1);
    EXPECT_EQ(GetPropertyTextByName(&group, QStringLiteral("Plocha")), QStringLiteral("1.1"));
    group.FPouzivatPlochuJakoVymeru = false;

    struct Text {
        double value;
        const char *area, *measured;
    };
    // Values under 0.00005, negatives included, give an empty text, while 0.00005 itself is
    // written as zeros. The measured text has four decimals but keeps only two of the value:
    // 1.23456 gives 1.2300. At 0.125 the texts go down to 0.12, unlike Plocha() below.
    const Text texts[] = {
        {0.00004, "", ""},          {0.00005, "0.00", "0.0000"}, {2.5, "2.50", "2.5000"},
        {1.23456, "1.23", "1.2300"}, {0.125, "0.12", "0.1200"},   {-1, "", ""},
    };
    for (const Text &t : texts) {
        group.FPlocha = t.value;
        group.FVymera = t.value;
        group.FPlocha0 = t.value;
        EXPECT_EQ(group.Plocha_XML(), QString::fromLatin1(t.area)) << t.value;
        EXPECT_EQ(GetPropertyTextByName(&group, QStringLiteral("PSK_V_XML")), QString::fromLatin1(t.measured))
            << t.value;
        EXPECT_EQ(GetPropertyTextByName(&group, QStringLiteral("PSK_P0_XML")), QString::fromLatin1(t.measured));
    }
    // Area rounding adds 0.50000001 before truncating: 0.125 reads 0.13.
    group.FPlocha = 0.125;
    // In hundredths, 12.5 + 0.50000001 = 13.00000001, cut to 13.
    EXPECT_DOUBLE_EQ(group.Plocha(), 0.13);

    // The setters read either separator, blanks removed; no number is 0.
    EXPECT_TRUE(SetPropertyTextByName(&group, QStringLiteral("PSK_P_XML"), QStringLiteral(" 1,25 ")));
    EXPECT_DOUBLE_EQ(group.FPlocha, 1.25);
    TOstatni other;
    SetPropertyTextByName(&other, QStringLiteral("OP_V_XML"), QStringLiteral("3.5"));
    EXPECT_DOUBLE_EQ(other.FVymera, 3.5);
    // The value written as OP_V_XML is read back as OST_V_XML: both names work on FVymera.
    EXPECT_EQ(GetPropertyTextByName(&other, QStringLiteral("OST_V_XML")), QStringLiteral("3.5000"));
    SetPropertyTextByName(&other, QStringLiteral("OST_P0_XML"), QStringLiteral("x"));
    EXPECT_EQ(other.FPlocha0, 0);
}

TEST_F(Plochy, StandSoilRoundsTheRunningSum)
{
    TDilec part;
    TPorost *stand = storedStand(part, QStringLiteral("a"));
    for (const char *d : {"1", "2", "3"})
        addGroup(stand, QString::fromLatin1(d), 0.333, 0.333);
    // 0.333, then 0.33 + 0.333, then 0.66 + 0.333.
    EXPECT_NEAR(number(stand, "POR_V"), 0.993, 1e-12);
    // Rounding each group first gives 3 * 0.33 = 0.99. The measured sum above rounds only what has
    // been added up so far, so its last addition stays unrounded: 0.66 + 0.333 = 0.993. A plain
    // sum would be 0.999.
    EXPECT_NEAR(stand->PorostniPuda(), 0.99, 1e-12); // each group reads 0.33
    EXPECT_NEAR(part.PorostniPuda(), 0.99, 1e-12);
    EXPECT_NEAR(part.PorostniPuda_V(), 0.993, 1e-12);
}

TEST_F(Plochy, SumsByKindOfLandThroughTheLevels)
{
    TOddeleni compartment;
    compartment.DilecMN()->SetNovyPrvek(QStringLiteral("A"));
    TDilec *part = compartment.Dilec();
    TPorost *a = storedStand(*part, QStringLiteral("a"));
    TPorost *b = storedStand(*part, QStringLiteral("b"));
    addGroup(a, QStringLiteral("1"), 2.0, 2.1);
    addGroup(b, QStringLiteral("1"), 3.0, 3.2);
    addBare(a, QStringLiteral("1"), 0.5, QStringLiteral("RP"));
    b->JinyPozemekMN()->SetNovyPrvek(QStringLiteral("1"));
    b->JinyPozemek()->FPlocha = 0.25;
    b->JinyPozemek()->FVymera = 0.3;
    b->OstatniMN()->SetNovyPrvek(QStringLiteral("1"));
    b->Ostatni()->FPlocha = 0.75;

    EXPECT_NEAR(compartment.PorostniPuda(), 5.0, 1e-12);
    EXPECT_NEAR(compartment.PlochaBEZLESI(), 0.5, 1e-12);
    EXPECT_NEAR(compartment.PlochaOSTATNI(), 0.75, 1e-12);
    // Groups 5.0, bare land 0.5 and other land 0.25 make 5.75; the OSTATNI row's 0.75 stays out.
    // Forest land below leaves out the other land as well: 5.0 + 0.5 = 5.5.
    EXPECT_NEAR(number(&compartment, "PlochaPUPFL"), 5.75, 1e-12);
    EXPECT_NEAR(number(&compartment, "VymeraPUPFL"), 2.1 + 3.2 + 0.5 + 0.3, 1e-12);
    EXPECT_NEAR(compartment.PlochaLesnichPozemku(), 5.5, 1e-12);
    EXPECT_NEAR(compartment.PlochaJinychPozemku(), 0.25, 1e-12);
    EXPECT_NEAR(number(b, "POR_P"), 3.0, 1e-12);
}

TEST_F(Plochy, RemovedRowsLeaveTheSumsAndComeBackWithTheirValues)
{
    TDilec part;
    TPorost *stand = storedStand(part, QStringLiteral("a"));
    addGroup(stand, QStringLiteral("1"), 1.5, 1.5);
    TPorostniSkupina *second = addGroup(stand, QStringLiteral("2"), 2.25, 2.0);
    second->FPSK_TEXT = QStringLiteral("poznámka");
    TBezlesi *bare = addBare(stand, QStringLiteral("1"), 0.5, QStringLiteral("RP"));

    stand->PresunDoSmazPorostniSkupinu(second);
    stand->PresunDoSmazBezlesi(bare);
    ASSERT_TRUE(stand->GetMaSmazany());
    EXPECT_NEAR(stand->PorostniPuda(), 1.5, 1e-12);
    EXPECT_NEAR(part.PlochaPUPFL(), 1.5, 1e-12);
    EXPECT_NEAR(part.PlochaBEZLESI(), 0.0, 1e-12);
    // Position 1 is the use code RP. Its only row was the removed bare one, so the area falls to
    // 0.
    stand->SetPoradiAktualnihoVyuziti(1);
    EXPECT_EQ(stand->PlochaVyuziti(), 0.0);
    EXPECT_EQ(stand->PocetKatastruZeSkupin(), 1);

    // Taken back into the live set, the group counts again as it was.
    stand->SmazanyPorostniSkupinaMN()->RemoveElement(second);
    // RemoveElement only detaches the group, which is why the same pointer can be added again. The
    // bare row stays removed, and the sums return to 1.5 + 2.25 = 3.75 and 1.5 + 2.0 = 3.5.
    stand->PorostniSkupinaMN()->AddElement(second);
    EXPECT_NEAR(stand->PorostniPuda(), 3.75, 1e-12);
    EXPECT_NEAR(stand->PorostniPuda_V(), 3.5, 1e-12);
    // The designation was set as "2" and reads back padded with blanks.
    EXPECT_EQ(second->PSK(), QStringLiteral(" 2 "));
    EXPECT_EQ(second->FPSK_TEXT, QStringLiteral("poznámka"));
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(Plochy, UseBreakdownByUseCode)
{
    TOddeleni compartment;
    compartment.DilecMN()->SetNovyPrvek(QStringLiteral("A"));
    TPorost *stand = storedStand(*compartment.Dilec(), QStringLiteral("a"));
    addBare(stand, QStringLiteral("1"), 0.5, QStringLiteral("RP"));
    addBare(stand, QStringLiteral("2"), 0.25, QStringLiteral("RP"));
    TBezlesi *wrong = addBare(stand, QStringLiteral("3"), 1.0, QStringLiteral("XX"));
    stand->JinyPozemekMN()->SetNovyPrvek(QStringLiteral("1"));
    stand->JinyPozemek()->FPlocha = 2.0;
    stand->JinyPozemek()->FVYUZITI = QStringLiteral("DJ");
    stand->OstatniMN()->SetNovyPrvek(QStringLiteral("1"));
    stand->Ostatni()->FPlocha = 4.0;
    stand->Ostatni()->FVYUZITI = QStringLiteral("RP"); // other areal rows are not part of it

    const auto &rows = compartment.PrepocitejVyuziti();
    // Stops the test on a wrong size, because front() and back() must not be called on an empty
    // container.
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(rows.front().Klasifikator, QStringLiteral("RP"));
    EXPECT_EQ(rows.back().Klasifikator, QStringLiteral("DJ"));
    EXPECT_EQ(compartment.FPocetVPoli, 18);
    compartment.SetPoradiAktualnihoVyuziti(1);
    // Positions count from 1. RP takes 0.5 + 0.25 from the bare rows; the row with the code XX is
    // in no sum, and position 19, past the last row, reads 0.
    EXPECT_NEAR(compartment.PlochaVyuziti(), 0.75, 1e-12);
    compartment.SetPoradiAktualnihoVyuziti(18);
    EXPECT_NEAR(compartment.PlochaVyuziti(), 2.0, 1e-12);
    compartment.SetPoradiAktualnihoVyuziti(19);
    EXPECT_EQ(compartment.PlochaVyuziti(), 0.0);
    // Each recomputation reports the wrong use code again.
    EXPECT_EQ(host.messages(), QStringList(4, wrong->CeleOznaceni() + QStringLiteral(" je chybné využití XX")));
}

TEST_F(Plochy, CadastreBreakdownOfAStandHasEveryArea)
{
    TDilec part;
    TPorost *stand = storedStand(part, QStringLiteral("a"));
    addGroup(stand, QStringLiteral("1"), 1.0, 0, 100);
    addGroup(stand, QStringLiteral("2"), 2.0, 0, 200);
    addGroup(stand, QStringLiteral("3"), 4.0, 0, 100);
    EXPECT_EQ(number(stand, "PocetKatastruZeSkupin"), 2);
    // The cadastre breakdown is stepped through with the same position as the use breakdown. Code
    // 100 comes first and joins groups 1 and 3: 1.0 + 4.0 = 5.0.
    stand->SetPoradiAktualnihoVyuziti(1);
    EXPECT_EQ(stand->CisloAktualnihoKatastruZeSkupin(), QStringLiteral("100"));
    EXPECT_NEAR(stand->PlochaAktualnihoKatastruZeSkupin(), 5.0, 1e-12);
    // No cadastral list is loaded: the lookup answers its marker text.
    EXPECT_TRUE(stand->NazevAktualnihoKatastruZeSkupin().startsWith(QLatin1Char('*')));
    // Only two codes exist so far, so position 3 is past the end and reads an empty text.
    stand->SetPoradiAktualnihoVyuziti(3);
    EXPECT_EQ(stand->CisloAktualnihoKatastruZeSkupin(), QString());

    // More than forty cadastral areas: none is lost.
    for (int i = 0; i < 41; ++i)
        addGroup(stand, QStringLiteral("%1").arg(10 + i), 0.5, 0, 1000 + i);
    // The loop adds the codes 1000 to 1040, 41 new ones beside 100 and 200, which makes 43. The
    // last position must hold the last code with its single group of 0.5.
    EXPECT_EQ(stand->PocetKatastruZeSkupin(), 43);
    stand->SetPoradiAktualnihoVyuziti(43);
    EXPECT_EQ(stand->CisloAktualnihoKatastruZeSkupin(), QStringLiteral("1040"));
    EXPECT_NEAR(stand->PlochaAktualnihoKatastruZeSkupin(), 0.5, 1e-12);
}
