// Felling-area, felling-volume and stock corrections: the limits of each
// rule from its edge cases, removed storeys and groups, and the bark check
// totals.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// One stand with one group and one storey that fills it, at stocking 10. Tests change single
// fields through the raw pointers, which the fixture never deletes.
struct Skupina {
    MaleOddeleni m;
    TPorost *por = nullptr;
    TPorostniSkupina *psk = nullptr;
    TEtaz *etaz = nullptr;
    explicit Skupina(double area = 1.5, int age = 60)
    {
        por = m.porost("A", "1");
        psk = m.skupina(*por, "1", area);
        etaz = m.etaz(*psk, "1", age, area, 10);
    }
};

// A felling area close to the storey area is taken as the whole storey. The limits differ by kind
// of felling, and only a snapped regeneration felling also raises the species' felling volume to
// its full stock.
TEST(TezbyAZasoby, WholeStoreyFellingAreasSnapToTheStoreyArea)
{
    struct Case {
        const char *property;
        double area, expected;
        bool clearFelled;
    };
    // Against 1.5 ha, a thinning 0.01 short snaps and one 0.02 short stays, while 1.4995 is too
    // close to be changed. A regeneration felling still snaps at 0.02 short, stays at 0.04 short,
    // and is cut back when larger than the storey.
    const Case cases[] = {
        {"TV_P", 1.495, 1.50, false}, {"TV_P", 1.49, 1.50, false},   {"TV_P", 1.48, 1.48, false},
        {"TV_P", 1.4995, 1.4995, false}, {"PRO_P", 1.49, 1.50, false}, {"TO_P", 1.48, 1.50, true},
        {"TO_P", 1.46, 1.46, false},   {"TO_P", 1.60, 1.50, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.area));
        Skupina s(1.5);
        // A pointer to member lets one loop set and check whichever of the three areas the case
        // names.
        double TEtaz::*field = QByteArray(c.property) == "TV_P"    ? &TEtaz::FTV_P
                               : QByteArray(c.property) == "PRO_P" ? &TEtaz::FPRO_P
                                                                   : &TEtaz::FTO_P;
        s.etaz->*field = c.area;
        TDrevina *row = s.m.drevina(*s.etaz, "SM", 100);
        // Stock and felling volume start apart, so 500 after the run can only come from the stock
        // and 100 means the volume was left alone.
        row->FDR_ZAS_CEL2 = 500;
        row->FDR_TO2 = 100;
        ASSERT_TRUE(s.m.spust(QStringLiteral("OpravTezbyCele")).uspech);
        EXPECT_DOUBLE_EQ(s.etaz->*field, c.expected);
        EXPECT_EQ(row->FDR_TO2, c.clearFelled ? 500 : 100);
    }
}

// The felling area rises from 1.20 to 1.21, and the afforestation, which starts slightly lower at
// 1.195, has to end at the same 1.21.
TEST(TezbyAZasoby, AfforestationFollowsTheSnappedFellingArea)
{
    Skupina s(1.21);
    s.etaz->FTO_P = 1.20;
    s.etaz->ZalesneniMN()->SetNovyPrvek(QStringLiteral("SM"));
    // The row just added is the current one, so its area is set through Aktualni().
    s.etaz->ExistujiciZalesneniMN()->Aktualni()->FZAL_P = 1.195;
    ASSERT_DOUBLE_EQ(s.etaz->ZAL_P(), 1.195);
    ASSERT_TRUE(s.m.spust(QStringLiteral("OpravTezbyCele")).uspech);
    EXPECT_DOUBLE_EQ(s.etaz->FTO_P, 1.21);
    // The tolerance allows for binary rounding and is far below the 0.015 by which the area has to
    // move.
    EXPECT_NEAR(s.etaz->ZAL_P(), 1.21, 1e-9);
}

// A volume one off the computed 100 is accepted as rounding, so 99 and 101 stay, while 98 is
// replaced. A blue value stays however far off it is, as the 50 shows.
TEST(TezbyAZasoby, SpeciesFellingVolumesThatAreNotBlue)
{
    struct Case {
        int stored;
        bool blue;
        int expected;
    };
    // Stock 200 per hectare over a felling area of 0.5 ha gives 100.
    const Case cases[] = {{99, false, 99}, {101, false, 101}, {98, false, 100}, {50, true, 50}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        Skupina s(1.0);
        s.etaz->FTO_P = 0.5;
        TDrevina *row = s.m.drevina(*s.etaz, "SM", 100);
        row->FDR_ZAS_HA2 = 200;
        row->FDR_ZAS_CEL2 = 200;
        row->FDR_TO2 = c.stored;
        if (c.blue)
            row->SetBarva(QStringLiteral("DR_TO"), clAqua);
        ASSERT_TRUE(s.m.spust(QStringLiteral("OpravTezbyDrBile")).uspech);
        EXPECT_EQ(row->FDR_TO2, c.expected);
    }
}

// The table fits a factor of 0.8 with rounding to the nearest whole number after each run: 15
// gives 12, then 9.6 becomes 10. The second run starts from the rounded result of the first.
TEST(TezbyAZasoby, ThinningsScaledDownEachStepRounded)
{
    struct Case {
        int before, once, twice;
    };
    const Case cases[] = {{5, 4, 3}, {3, 2, 2}, {15, 12, 10}, {100, 80, 64}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        Skupina s;
        TDrevina *row = s.m.drevina(*s.etaz, "SM", 100);
        row->FDR_TV2 = c.before;
        row->FN_ObjemHaTV2 = c.before;
        row->FN_ProcentoTV = c.before;
        ASSERT_TRUE(s.m.spust(QStringLiteral("UberProbirky")).uspech);
        // The area volume and the percentage are checked after one run, the volume per hectare
        // after two.
        EXPECT_EQ(row->FDR_TV2, c.once);
        EXPECT_EQ(row->FN_ProcentoTV, c.once);
        ASSERT_TRUE(s.m.spust(QStringLiteral("UberProbirky")).uspech);
        EXPECT_EQ(row->FN_ObjemHaTV2, c.twice);
    }
}

// Below 80 years a reason of 0 or blank is replaced: by 4 while the age is under the start of
// regeneration (60 against 70), by 6 once it is reached (75 against 70). At exactly 80 nothing
// changes, and a reason already given, such as 2, is kept.
TEST(TezbyAZasoby, FellingReasonOfYoungStoreys)
{
    struct Case {
        int age, start;
        const char *reason, *expected;
    };
    const Case cases[] = {{60, 70, "0", "4"}, {75, 70, " ", "6"}, {80, 90, "0", "0"}, {60, 70, "2", "2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.age);
        Skupina s(1.0, c.age);
        // Each case has a regeneration felling area, so the table says nothing about storeys
        // without one.
        s.etaz->FTO_P = 0.3;
        s.etaz->FPOC_OBNOVY = c.start;
        s.etaz->FTO_DUVOD = QString::fromLatin1(c.reason);
        ASSERT_TRUE(s.m.spust(QStringLiteral("OpravDuvodTez0Ml80LetNa4a6")).uspech);
        EXPECT_EQ(s.etaz->FTO_DUVOD, QString::fromLatin1(c.expected));
    }
}

// The first group's only storey has no species rows, hence no felling volume, so the storey goes
// and then the emptied group. The second group loses its bare storey but stays, because the other
// one has 40 to fell.
TEST(TezbyAZasoby, StoreysWithoutFellingVolumesAndTheirEmptiedGroupsGoToTheDeletedSets)
{
    Skupina s;
    s.etaz->SetPuvodni_oznaceni(QStringLiteral("1"));
    s.psk->SetPuvodni_oznaceni(QStringLiteral("1"));
    TPorostniSkupina *kept = s.m.skupina(*s.por, "2", 1.0);
    TEtaz *felled = s.m.etaz(*kept, "1", 90, 1.0);
    s.m.drevina(*felled, "SM", 100)->FDR_TO2 = 40;
    TEtaz *bare = s.m.etaz(*kept, "2", 20, 1.0);
    bare->SetPuvodni_oznaceni(QStringLiteral("2"));
    const VysledekOperace r = s.m.spust(QStringLiteral("SmazEtazeKdeNejsouKubikyTezby"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(Designations(*s.por->ExistujiciPorostniSkupinaMN()), QStringList{kept->PSK()});
    EXPECT_EQ(s.por->SmazanyPorostniSkupinaMN()->GetCount(), 1);
    EXPECT_EQ(kept->ExistujiciEtazMN()->GetCount(), 1);
    EXPECT_EQ(kept->SmazanyEtazMN()->GetCount(), 1);
    // Three removals are logged: the first group's storey, that group itself and the bare storey
    // of the kept group.
    EXPECT_EQ(r.protokol.filter(QStringLiteral("odstraněno")).size(), 3) << r.protokol.join('\n').toStdString();
}

// The tending area is what regeneration leaves of the group: 1.5 - 0.5 = 1.0 ha. With 2.0 ha of
// regeneration the difference would be -0.5 and is held at zero.
TEST(TezbyAZasoby, TendingAreasFromTheGroupAreaNeverBelowZero)
{
    struct Case {
        double regeneration, tending;
    };
    const Case cases[] = {{0.5, 1.0}, {2.0, 0.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.regeneration);
        Skupina s(1.5);
        // A storey area of zero has to be filled from the group's 1.5 ha, as checked after the
        // run.
        s.etaz->FETAZ_PS = 0.0;
        s.etaz->FTO_P = c.regeneration;
        s.etaz->FPRO_POC = 1;
        TDrevina *row = s.m.drevina(*s.etaz, "SM", 100);
        row->FN_ObjemHaTV2 = 30;
        ASSERT_TRUE(s.m.spust(QStringLiteral("doplnPlochyProbirek")).uspech);
        EXPECT_DOUBLE_EQ(s.etaz->FETAZ_PS, 1.5);
        EXPECT_DOUBLE_EQ(s.etaz->FTV_P, c.tending);
        EXPECT_DOUBLE_EQ(s.etaz->FPRO_P, c.tending);
        // The thinning volume is recomputed from the tending area, 30 per hectare on 1.0 ha giving
        // 30, and falls to 0 with it.
        EXPECT_EQ(row->FDR_TV2, int(30 * c.tending));
    }
}

// With method 4 the table stock is scaled by share and stocking: 400 * 50 % * 9/10 = 180 per
// hectare, and 180 * 2.5 ha = 450. With method 3 the stored 7 and 8 have to stay.
TEST(TezbyAZasoby, StocksFromShareAndStockingOnlyForThatMethod)
{
    struct Case {
        int method, perHectare, total;
    };
    const Case cases[] = {{4, 180, 450}, {3, 7, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        Skupina s(2.5);
        s.etaz->FM_Z_ZASOBY = c.method;
        s.etaz->FZAKM = 9;
        TDrevina *row = s.m.drevina(*s.etaz, "SM", 50);
        row->FZAS_TAB_HA2 = 400;
        // Blue marks the table value as typed, so the run has to keep the 400 on which the
        // expected stocks rest.
        row->SetBarva(QStringLiteral("ZAS_TAB_HA"), clAqua);
        row->FDR_ZAS_HA2 = 7;
        row->FDR_ZAS_CEL2 = 8;
        ASSERT_TRUE(s.m.spust(QStringLiteral("ZasobyZeZastAZakm")).uspech);
        EXPECT_EQ(row->FZAS_TAB_HA2, 400);
        EXPECT_EQ(row->FDR_ZAS_HA2, c.perHectare);
        EXPECT_EQ(row->FDR_ZAS_CEL2, c.total);
    }
}

// Codes are compared whole once blanks are taken out, so "S M" counts as SM but "SMX" does not. SM
// keeps 80 of 100. For BK the result fits a factor of 0.3 with rounding: 105 gives 31.5, stored as
// 32.
TEST(TezbyAZasoby, ZoneTwoCByCodeWithoutBlanks)
{
    struct Case {
        const char *code;
        int stock, kept;
    };
    const Case cases[] = {{"SM", 100, 80}, {"S M", 100, 80}, {"SMX", 100, 100}, {"DB", 100, 100}, {"BK", 105, 32}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Skupina s;
        TDrevina *row = s.m.drevina(*s.etaz, "SM", 100);
        // The row is created as plain SM and only then given the code under test, so each case
        // differs in nothing but code and stock.
        row->FDR_ZKR = QString::fromLatin1(c.code);
        row->FDR_ZAS_HA2 = c.stock;
        row->FDR_ZAS_CEL2 = c.stock;
        ASSERT_TRUE(s.m.spust(QStringLiteral("UberZasobyvZone2C")).uspech);
        EXPECT_EQ(row->FDR_ZAS_HA2, c.kept);
        EXPECT_EQ(row->FDR_ZAS_CEL2, c.kept);
    }
}

// Stocking drops from 9 to 8 only above 80 years, so 81 qualifies and 80 does not. The management
// set has to match as a whole: "451p" is left alone even at 120 years.
TEST(TezbyAZasoby, LowerStockingOfOldStandsOfFourManagementSets)
{
    struct Case {
        int age;
        const char *set;
        int stocking;
    };
    const Case cases[] = {{81, "451", 8}, {80, "451", 9}, {120, "451p", 9}, {120, "453", 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.age));
        Skupina s(1.0, c.age);
        s.etaz->FZAKM = 9;
        s.etaz->FHS = QString::fromLatin1(c.set);
        TDrevina *row = s.m.drevina(*s.etaz, "SM", 100);
        // Height and diameter are given because the stock and stem count compared below are
        // computed for this row.
        row->FVYSKA = 28;
        row->FTLOUSTKA = 32;
        ASSERT_TRUE(s.m.spust(QStringLiteral("SnizZakmProPirmu1")).uspech);
        EXPECT_EQ(s.etaz->FZAKM, c.stocking);
        // A lowered stocking also has to bring the stock per hectare and the stem count in line
        // with it. Both are compared with the row's own computed values, read after the run.
        if (c.stocking == 8) {
            EXPECT_EQ(row->FDR_ZAS_HA2, row->VypoctenaDR_ZAS_HAzTabulek());
            EXPECT_EQ(row->FPOCET_KMENU, row->POCET_KMENUVypocteny());
        }
    }
}

TEST(TezbyAZasoby, BarkCheckTotals)
{
    {
        // With no species rows the ten totals are still written, each as zero.
        Skupina s;
        const VysledekOperace r = s.m.spust(QStringLiteral("Odkorneni"));
        ASSERT_TRUE(r.uspech);
        ASSERT_EQ(r.protokol.size(), 10);
        for (const QString &line : r.protokol)
            EXPECT_TRUE(line.endsWith(QStringLiteral(" = 0"))) << line.toStdString();
    }
    Skupina s;
    TDrevina *row = s.m.drevina(*s.etaz, "SM", 100);
    row->FVYSKA = 25;
    row->FTLOUSTKA = 30;
    const int controlHa = row->KontrolniDR_ZAS_HADleETAZ_PS();
    const int controlTotal = row->KontrolniDR_ZAS_CEL();
    // Guards the checks below: with a control value of zero, the zero stock would make them pass
    // or fail for the wrong reason.
    ASSERT_GT(controlHa, 0);
    // The stock per hectare equals the control value and counts as correct, while the total is
    // converted to over bark and has to be counted as entered with bark. One row thus feeds two
    // different totals.
    row->FDR_ZAS_HA2 = controlHa;
    row->FDR_ZAS_CEL2 = forest::VolumeUnderToOverBark(controlTotal, QStringLiteral("SM"));
    const VysledekOperace r = s.m.spust(QStringLiteral("Odkorneni"));
    ASSERT_TRUE(r.uspech);
    // The list is searched for a whole equal line, so a longer number that merely starts with the
    // same digits does not match.
    EXPECT_TRUE(r.protokol.contains(QStringLiteral("spravneZAS_HA = %1").arg(controlHa)));
    EXPECT_TRUE(r.protokol.contains(QStringLiteral("prikorZAS_CEL = %1").arg(row->FDR_ZAS_CEL2)));
    EXPECT_TRUE(r.protokol.contains(QStringLiteral("spravneZAS_CEL = 0")));
}

// Every row is stocked about a tenth above its control value, as if bark were included. Rows
// covering 100 % of the storey are reset to the control values, a single row covering 40 % is not.
TEST(TezbyAZasoby, StocksEnteredWithBarkAreResetWhenMostOfTheStoreyShowsIt)
{
    struct Case {
        std::vector<int> shares;
        bool reset;
    };
    const Case cases[] = {{{50, 50}, true}, {{40}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shares.size());
        Skupina s;
        std::vector<TDrevina *> rows;
        for (int share : c.shares) {
            TDrevina *row = s.m.drevina(*s.etaz, rows.empty() ? "SM" : "BO", share);
            row->FVYSKA = 25;
            row->FTLOUSTKA = 30;
            // The cast cuts off the fraction, so the stored stock may lie slightly under 1.1 times
            // the control value.
            row->FDR_ZAS_HA2 = int(row->KontrolniDR_ZAS_HADleETAZ_PS() * 1.1);
            row->FDR_ZAS_CEL2 = int(row->KontrolniDR_ZAS_CEL() * 1.1);
            rows.push_back(row);
        }
        // Stocks are noted before the run, since the case without a reset has to find exactly
        // these values again.
        std::vector<int> before;
        for (TDrevina *row : rows)
            before.push_back(row->FDR_ZAS_HA2);
        ASSERT_TRUE(s.m.spust(QStringLiteral("OpravOdkorneni")).uspech);
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i]->FDR_ZAS_HA2, c.reset ? rows[i]->KontrolniDR_ZAS_HADleETAZ_PS() : before[i]);
    }
}

// An even start moves up by one, 60 to 61, and an odd one stays, so a second run would change
// nothing. Zero is left as it is.
TEST(TezbyAZasoby, RegenerationStartMadeOdd)
{
    struct Case {
        int start, expected;
    };
    const Case cases[] = {{0, 0}, {60, 61}, {61, 61}, {100, 101}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        Skupina s;
        s.etaz->FPOC_OBNOVY = c.start;
        ASSERT_TRUE(s.m.spust(QStringLiteral("UpravPOC_OBNOVYna1")).uspech);
        EXPECT_EQ(s.etaz->FPOC_OBNOVY, c.expected);
    }
}

TEST(TezbyAZasoby, MzdClearedWhereNoneIsRequired)
{
    Skupina s(1.0, 20);
    s.etaz->FMZD = 25;
    // Checks the precondition: clearing is expected only because this 20-year storey requires no
    // MZD.
    ASSERT_FALSE(s.etaz->MusiBytMZD());
    ASSERT_TRUE(s.m.spust(QStringLiteral("SmazMZD")).uspech);
    EXPECT_EQ(s.etaz->MZDs(), QString());
}

} // namespace

// The stocks by the newer stand tables, run by name: each species gets what
// the stand tables' recomputation gives it, the changed values are named in
// the run's protocol, and a run failing at the second species is undone.
TEST(TezbyAZasoby, NewStandTablesRunByNameAndUndoneOnFailure)
{
    // Builds the same two rows in both fixtures, so the direct recomputation and the run by name
    // start from equal input. The stocks start at 1, a value the recomputation has to replace.
    const auto build = [](Skupina &s) {
        TDrevina *beech = s.m.drevina(*s.etaz, "BK", 60);
        TDrevina *spruce = s.m.drevina(*s.etaz, "SM", 40);
        for (TDrevina *row : {beech, spruce}) {
            row->FVYSKA = 26;
            row->FTLOUSTKA = 30;
            row->FZPZADZAS = QStringLiteral("0"); // stocks from the share
            row->FDR_ZAS_HA2 = 1;
            row->FDR_ZAS_CEL2 = 1;
        }
        return std::pair{beech, spruce};
    };
    Skupina expected;
    const auto [beechWanted, spruceWanted] = build(expected);
    // The wanted values come from calling the recomputation directly, so the test fixes no table
    // numbers and follows the tables if they change.
    vypoctiZasobyPonovu(*beechWanted);
    vypoctiZasobyPonovu(*spruceWanted);
    // Without this check, tables that give nothing would let the comparison pass with zeros on
    // both sides.
    ASSERT_GT(beechWanted->FZAS_TAB_HA2, 0);

    Skupina s;
    const auto [beech, spruce] = build(s);
    const VysledekOperace r = s.m.spust(QStringLiteral("DoplnNoveTabulky"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    for (const auto &[got, wanted] : {std::pair{beech, beechWanted}, std::pair{spruce, spruceWanted}}) {
        EXPECT_EQ(got->FZAS_TAB_HA2, wanted->FZAS_TAB_HA2);
        EXPECT_EQ(got->FDR_ZAS_HA2, wanted->FDR_ZAS_HA2);
        EXPECT_EQ(got->FDR_ZAS_CEL2, wanted->FDR_ZAS_CEL2);
        EXPECT_EQ(got->FPOCET_KMENU, wanted->FPOCET_KMENU);
        EXPECT_DOUBLE_EQ(got->FVYCETNI_ZAKLADNA, wanted->FVYCETNI_ZAKLADNA);
        EXPECT_TRUE(got->BylEditovan());
    }
    EXPECT_TRUE(r.protokol.join('\n').contains(QStringLiteral("ZAS_TAB_HA"))) << r.protokol.join('\n').toStdString();

    Skupina failing;
    const auto [first, second] = build(failing);
    (void)first;
    const Snimek before = Vyfot(*failing.m.odd);
    // The init-capture copies the pointer, because C++17 does not let a lambda capture a
    // structured binding by its plain name.
    const VysledekOperace f =
        failing.m.spust(QStringLiteral("DoplnNoveTabulky"), {}, [second = second](TObecnyLesniPrvek &e) {
            if (&e == second)
                throw ChybaZapisu(QStringLiteral("vložená chyba"));
        });
    ASSERT_FALSE(f.uspech);
    EXPECT_EQ(Rozdil(before, Vyfot(*failing.m.odd)), QStringList());
}

// Every stand group to one hectare, run by name: both areas of each group
// and the area taken from them are 1 ha, typed storey areas follow again,
// the storeys, stocks and afforestation follow the new area, and the
// changes are named in the protocol. A run failing at the second group
// puts back every value of the first one, which the recomputation changed
// all over the group.
TEST(TezbyAZasoby, StandGroupsToOneHectareRunByNameAndUndoneOnFailure)
{
    // The larger group has two storeys sharing it 80 to 20, the smaller a single one, so one run
    // has to shrink one group and enlarge the other.
    struct Plan {
        MaleOddeleni m;
        TPorostniSkupina *big = nullptr;
        TPorostniSkupina *small = nullptr;
        TEtaz *upper = nullptr;
        TEtaz *lower = nullptr;
        TEtaz *alone = nullptr;
        TDrevina *spruce = nullptr;
        TDrevina *beech = nullptr;
        Plan()
        {
            TPorost *por = m.porost("A", "1");
            big = m.skupina(*por, "1", 2.5);
            small = m.skupina(*por, "2", 0.8);
            for (TPorostniSkupina *g : {big, small}) {
                // Both stored areas start equal to the group's area, so the plan is consistent
                // before the run.
                g->FVymera = g->Plocha();
                g->FPlocha0 = g->Plocha();
                g->FKVAL_P = 3;
            }
            upper = m.etaz(*big, "1", 90, 2.0, 8);
            upper->FPODIL_ET = 80;
            // Half of the 2.0 ha storey is tended; this ratio has to survive the change of area.
            upper->FTV_P = 1.0;
            upper->FTV_PMenit = false;
            upper->SetBarva(QStringLiteral("ETAZ_PS"), clAqua); // typed, made to follow again
            lower = m.etaz(*big, "2", 30, 0.5, 6);
            lower->FPODIL_ET = 20;
            spruce = m.drevina(*upper, "SM", 100);
            spruce->FDR_ZAS_HA2 = 400;
            // The totals agree with the areas from the start: 400 * 2.0 = 800 here and 300 * 0.8 =
            // 240 for the beech.
            spruce->FDR_ZAS_CEL2 = 800;
            alone = m.etaz(*small, "1", 50, 0.8, 10);
            beech = m.drevina(*alone, "BK", 100);
            beech->FDR_ZAS_HA2 = 300;
            beech->FDR_ZAS_CEL2 = 240;
        }
    };

    Plan p;
    const VysledekOperace r = p.m.spust(QStringLiteral("NastavPlochyNa1Ha"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    for (TPorostniSkupina *g : {p.big, p.small}) {
        EXPECT_DOUBLE_EQ(g->FVymera, 1.0);
        EXPECT_DOUBLE_EQ(g->FPlocha0, 1.0);
        EXPECT_DOUBLE_EQ(g->Plocha(), 1.0);
        EXPECT_EQ(g->FKVAL_P, 1);
        EXPECT_TRUE(g->BylEditovan());
    }
    // The storeys of the larger group by their shares, the tending area
    // with its storey because the storey's colours let it follow.
    EXPECT_DOUBLE_EQ(p.upper->FETAZ_PS, 0.8);
    EXPECT_DOUBLE_EQ(p.lower->FETAZ_PS, 0.2);
    // Scaled with its storey: 1.0 * 0.8 / 2.0 = 0.4, still half of it.
    EXPECT_DOUBLE_EQ(p.upper->FTV_P, 0.4);
    // The blue mark has to be gone, or the storey area would still count as typed.
    EXPECT_FALSE(JeModraBarva(p.upper->GetBarva(QStringLiteral("ETAZ_PS"))));
    EXPECT_DOUBLE_EQ(p.alone->FETAZ_PS, 1.0);
    EXPECT_EQ(p.spruce->FDR_ZAS_CEL2, 320); // 400 m³/ha on 0.8 ha
    EXPECT_EQ(p.beech->FDR_ZAS_CEL2, 300);
    const QString protocol = r.protokol.join('\n');
    for (const char *name : {"Vymera", "Plocha0", "ETAZ_PS", "DR_ZAS_CEL"})
        EXPECT_TRUE(protocol.contains(QString::fromLatin1(name))) << name << "\n" << protocol.toStdString();

    Plan failing;
    const Snimek before = Vyfot(*failing.m.odd);
    const VysledekOperace f = failing.m.spust(QStringLiteral("NastavPlochyNa1Ha"), {},
                                              [small = failing.small](TObecnyLesniPrvek &e) {
                                                  // The failure is set on the second group, so the
                                                  // larger one has changes to take back.
                                                  if (&e == small)
                                                      throw ChybaZapisu(QStringLiteral("vložená chyba"));
                                              });
    ASSERT_FALSE(f.uspech);
    EXPECT_EQ(Rozdil(before, Vyfot(*failing.m.odd)), QStringList());
    // Besides the snapshot, the tending area, its flag and the blue colour are read directly,
    // since the run touches more than the group's own areas.
    EXPECT_DOUBLE_EQ(failing.upper->FTV_P, 1.0);
    EXPECT_FALSE(failing.upper->FTV_PMenit);
    EXPECT_TRUE(JeModraBarva(failing.upper->GetBarva(QStringLiteral("ETAZ_PS"))));
}
