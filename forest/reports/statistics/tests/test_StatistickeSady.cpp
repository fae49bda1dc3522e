// The statistic sets on compartments built in memory: the row lookup by
// name, the gate, and the edge cases of the age-degree, stock, dead-tree,
// afforestation, tending and count sets.

#include "forest/reports/statistics/RustNormalnihoLesa.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/e_PevneRadky.h"
#include "forest/reports/statistics/e_VekoveStupne.h"
#include "forest/reports/statistics/tests/StatFixture.h"
#include "forest/unit/LesniCelekStatSlots.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using namespace stattest;

// Shared base of the set tests. The registration runs once for the whole suite, while googletest
// builds a fresh fixture object for each test, so no set or row carries over from one test to the
// next.
class StatisticSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registruj(); }

    // Adds one compartment to a set with the gate switched on. The input pointer is cleared
    // afterwards because the caller still owns the compartment and may destroy it before the set.
    // The rows stay in the set, so a second call adds to them, and the gate is left on.
    template <typename S> static void pripocti(S &set, TOddeleni &odd)
    {
        set.SetProvadetVypocet(true);
        set.SetinputOddeleni(&odd);
        set.PripoctiOddeleni();
        set.SetinputOddeleni(nullptr);
    }

    // Constructed before the test body runs and destroyed after it, so a scripted host exists for
    // as long as the sets do.
    port::ScriptedHost host;
};

TEST_F(StatisticSetTest, RowsAreFoundByNameWithoutRegardToCaseInOrderOfFirstUse)
{
    TPlochyVychZasahMN set;
    auto *a = set.radekTypu<TPlochyVychZasah>(QStringLiteral("PROBIRKAnad40"));
    auto *b = set.radekTypu<TPlochyVychZasah>(QStringLiteral("CELKEM"));
    // These two look-ups differ from the stored names in letter case. They must answer the same
    // objects and make nothing new, which the count of 2 below confirms.
    EXPECT_EQ(set.radek(QStringLiteral("PROBIRKANad40")), a);
    EXPECT_EQ(set.radek(QStringLiteral("celkem")), b);
    ASSERT_EQ(set.GetCount(), 2);
    // The stored name is the set's prefix, a space and the key, with the letter case of the first
    // request kept.
    EXPECT_EQ(set.Get(0)->GetName(), QStringLiteral("VychZasah PROBIRKAnad40"));
    // The last row asked for, here through "celkem", is the current one.
    EXPECT_EQ(set.AktualniPrvek(), b);
    // A row freed by someone else is made anew, not answered dangling.
    set.FreeElement(a);
    // The pointer a dangles from here on and may even equal the new address if the allocator
    // reuses the block. The new row is therefore judged by count and position, not compared with
    // a.
    TElement *again = set.radek(QStringLiteral("PROBIRKAnad40"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(set.GetCount(), 2);
    // Freeing the first row moved CELKEM up to index 0, and the row made anew goes to the end.
    EXPECT_EQ(set.IndexOf(again), 1);
}

// A row found once is answered again by the key text it was asked for; a
// row renamed, taken out of the set or named in another letter case since
// is judged by its name as it is now.
TEST_F(StatisticSetTest, RowsFoundAgainByTheirKeyFollowRenamesAndRemovals)
{
    TPlochyVychZasahMN set;
    TElement *a = set.radek(QStringLiteral("PROBIRKAnad40"));
    TElement *b = set.radek(QStringLiteral("CELKEM"));
    // Unlike radek, this look-up does not make a missing row; it answers null, as the checks below
    // rely on.
    ASSERT_EQ(set.existujiciRadek(QStringLiteral("PROBIRKAnad40")), a);

    // Renamed to another key: the old key finds nothing, the new one finds it.
    a->SetName(QStringLiteral("VychZasah JINY"));
    EXPECT_EQ(set.existujiciRadek(QStringLiteral("PROBIRKAnad40")), nullptr);
    EXPECT_EQ(set.existujiciRadek(QStringLiteral("JINY")), nullptr) << "never indexed under the new name";
    // Renamed in letter case only: still found, as the name look-up finds it.
    b->SetName(QStringLiteral("VychZasah celkem"));
    EXPECT_EQ(set.existujiciRadek(QStringLiteral("CELKEM")), b);
    EXPECT_EQ(set.AktualniPrvek(), b);
    b->SetName(QStringLiteral("VychZasah CELKEM"));
    EXPECT_EQ(set.existujiciRadek(QStringLiteral("CELKEM")), b);

    // Taken out of the set (still alive, owned elsewhere): not this set's row.
    TEntity elsewhere;
    // Removing takes the row out without destroying it, so b can be handed to another owner and
    // still be compared below.
    set.RemoveElement(b);
    elsewhere.AddElement(b);
    EXPECT_EQ(set.existujiciRadek(QStringLiteral("CELKEM")), nullptr);
    TElement *made = set.radek(QStringLiteral("CELKEM"));
    // Because b is still alive at its own address, a different pointer proves that a new row was
    // made.
    EXPECT_NE(made, b);
    EXPECT_EQ(set.existujiciRadek(QStringLiteral("CELKEM")), made);
    // Making the new row must not pull b back out of its new owner.
    EXPECT_EQ(elsewhere.GetCount(), 1);
}

TEST_F(StatisticSetTest, GateOffAddsNothingAndWritesNoTable)
{
    auto odd = oddeleniSEtazemi(1, {{{{"VEK", "45"}, {"ETAZ_PP", "2"}}, {}}});
    TKubikyVEK_STdrevMN set;
    // The steps are written out here because the pripocti helper would switch the gate on; a newly
    // built set has it off.
    set.SetinputOddeleni(odd.get());
    set.PripoctiOddeleni();
    EXPECT_EQ(set.GetCount(), 0);
    QTemporaryDir dir;
    // With the gate off the call reports false, and the folder must stay empty: not even an empty
    // table may be created.
    EXPECT_FALSE(set.DoTabulky(dir.filePath(QStringLiteral("KubVekDr.db"))));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The same storey is fed to three sets that group ages differently, so a change to one grouping
// must not be copied blindly to the others.
TEST_F(StatisticSetTest, AgeDegreesOfStoreys)
{
    // age -> degree row of the age-class set (0: none), stock degree,
    // dead-tree class
    const struct {
        // The area rows fit (vek + 9) / 10 in whole numbers: 10 gives 1, 11 gives 2, and 305 gives
        // 31, held at 30. The stock set uses the same degree held at 17. The dead-tree classes fit
        // vek / 10 + 1, also held at 17: 10 gives 2 and 195 gives 20, so 17.
        int vek;
        int stupen;
        int stupenZasoby;
        int tridaSousi;
    } cases[] = {
        {0, 0, 0, 1},    // degree 0 counts nowhere but dead trees count in class 1
        {10, 1, 1, 2},   // degree 1, but class 2 of the dead trees
        {11, 2, 2, 2},
        {195, 20, 17, 17}, // degree 20 adds its stock to degree 17
        {305, 30, 17, 17}, // degree 31 is counted in 30
    };
    for (const auto &c : cases) {
        // Area 2.5, stock 100 and dead volume 7 are all different, so a set that reads the wrong
        // field fails.
        auto odd = oddeleniSEtazemi(1, {{{{"VEK", QString::number(c.vek)}, {"ETAZ_PP", "2.5"}},
                                         {{{"DR_ZKR", "BK"}, {"DR_ZAS_CEL", "100"}, {"OBJ_SOUS", "7"}}}}});
        // New sets for each age, since adding accumulates and an earlier case would show up in a
        // later one.
        TPlochyVEK_STMN vek;
        TKubikyVEK_STdrevMN zasoby;
        TKubikySousiMN sous;
        pripocti(vek, *odd);
        pripocti(zasoby, *odd);
        pripocti(sous, *odd);
        double plocha = 0;
        for (int i = 0; i < vek.GetCount(); ++i) {
            const TPlochyVEK_ST *row = vek.stupen(i);
            EXPECT_EQ(row->nVEK_ST, i + 1);
            plocha += row->nPlocha1;
            // Checks every row, not just the expected one, so area that lands in a second row is
            // caught as well.
            EXPECT_DOUBLE_EQ(row->nPlocha1, i + 1 == c.stupen ? 2.5 : 0.0) << c.vek << " row " << i + 1;
        }
        // The 30 rows are there even for age 0, where none of them receives any area.
        EXPECT_EQ(vek.GetCount(), 30) << c.vek;
        EXPECT_DOUBLE_EQ(plocha, c.stupen ? 2.5 : 0.0) << c.vek;
        if (c.stupenZasoby == 0) {
            // The stock set makes a species row when there is stock to count, so age 0 leaves it
            // empty instead of holding a row of zeros.
            EXPECT_EQ(zasoby.GetCount(), 0) << c.vek;
        } else {
            ASSERT_EQ(zasoby.GetCount(), 1) << c.vek;
            auto *row = static_cast<TKubikyVEK_STdrev *>(zasoby.Get(0));
            EXPECT_EQ(row->nDrevina, QStringLiteral("BK"));
            // Degrees count from 1 and the array from 0: degree 17 is objem[16]. The total below
            // shows that nothing went elsewhere.
            EXPECT_EQ(row->stupne.objem[size_t(c.stupenZasoby - 1)], 100) << c.vek;
            EXPECT_EQ(row->celkem(), 100) << c.vek;
        }
        ASSERT_EQ(sous.GetCount(), 1) << c.vek;
        auto *s = static_cast<TKubikySousi *>(sous.Get(0));
        EXPECT_EQ(s->stupne.objem[size_t(c.tridaSousi - 1)], 7) << c.vek;
        EXPECT_EQ(s->nCelkem(), 7) << c.vek;
    }
}

TEST_F(StatisticSetTest, DeadStandingTreesTakeTheWholeStockOfSojAndTheDeadVolumeOfOthers)
{
    // For SOJ the stock of 80 counts and the dead volume of 5 is ignored, even when the stock is
    // 0. For SM it is the other way round: 5 counts and the stock plays no part.
    const struct {
        const char *kod;
        int zasoba;
        int sous;
        int ocekavano; // 0: no row
    } cases[] = {
        {"SOJ", 80, 5, 80},
        {"SM", 80, 5, 5},
        {"SM", 80, 0, 0},
        {"SOJ", 0, 5, 0},
    };
    for (const auto &c : cases) {
        auto odd = oddeleniSEtazemi(1, {{{{"VEK", "60"}, {"ETAZ_PP", "1"}},
                                         {{{"DR_ZKR", c.kod},
                                           {"DR_ZAS_CEL", QString::number(c.zasoba)},
                                           {"OBJ_SOUS", QString::number(c.sous)}}}}});
        TKubikySousiMN sous;
        pripocti(sous, *odd);
        if (c.ocekavano == 0) {
            // A zero volume must leave no row at all, not a row with zero in it.
            EXPECT_EQ(sous.GetCount(), 0) << c.kod << " " << c.zasoba << " " << c.sous;
            continue;
        }
        ASSERT_EQ(sous.GetCount(), 1) << c.kod;
        auto *s = static_cast<TKubikySousi *>(sous.Get(0));
        EXPECT_EQ(s->nCelkem(), c.ocekavano) << c.kod;
        EXPECT_EQ(s->stupne.objem[6], c.ocekavano) << c.kod; // age 60: class 7
    }
}

TEST_F(StatisticSetTest, SpruceHeightsBelowTwoMetresAndStoreysUnderTwentyStayOut)
{
    // Both limits are inclusive: age 20 and height 2 still count, age 19 and height 1 do not. "S
    // M" is taken as spruce in spite of the space inside the code.
    const struct {
        int vek;
        int vyska;
        const char *kod;
        bool pocita;
    } cases[] = {
        {20, 2, "SM", true}, {19, 12, "SM", false}, {40, 1, "SM", false},
        {40, 0, "SM", false}, {40, 12, "BK", false}, {40, 12, "S M", true},
    };
    for (const auto &c : cases) {
        auto odd = oddeleniSEtazemi(1, {{{{"VEK", QString::number(c.vek)}, {"ETAZ_PP", "1"}},
                                         {{{"DR_ZKR", c.kod}, {"ZAST", "100"}, {"VYSKA", QString::number(c.vyska)}}}}});
        TPlochyVEK_VyskaMN set;
        pripocti(set, *odd);
        EXPECT_EQ(set.GetCount(), c.pocita ? 1 : 0) << c.vek << " " << c.vyska << " " << c.kod;
        // EXPECT_EQ does not stop the test, so the count is checked again before the first row is
        // read.
        if (c.pocita && set.GetCount() == 1) {
            auto *row = static_cast<TPlochyVEK_Vyska *>(set.Get(0));
            // Age and height are padded with zeros to three digits: age 20 with height 2 gives
            // "PlochyVEK_Vyska 020_002".
            EXPECT_EQ(row->GetName(), QStringLiteral("PlochyVEK_Vyska %1_%2")
                                          .arg(c.vek, 3, 10, QLatin1Char('0'))
                                          .arg(c.vyska, 3, 10, QLatin1Char('0')));
        }
    }
}

TEST_F(StatisticSetTest, ShareClassesAndMedianHeights)
{
    // Shares of the whole spruce area: 0.5 % has class 2, 0.005 % class 11.
    TPlochyVEK_VyskaMN set;
    // Fills rows directly, without a compartment, so that the areas can be chosen exactly. The
    // area is added to the row, so a repeated age and height would accumulate.
    auto row = [&](int vek, int vyska, double plocha) {
        auto *r = set.radekTypu<TPlochyVEK_Vyska>(QString::number(vek) + "_" + QString::number(vyska));
        r->nVEK = vek;
        r->nVyska = vyska;
        r->nRedPlocha += plocha;
        return r;
    };
    // The three areas add up to 100, so each area is also its share in percent.
    auto *half = row(60, 20, 0.5);
    auto *tiny = row(200, 30, 0.005);
    auto *tall = row(62, 57, 99.495); // above 50 m: the last height class
    // The shares and their classes are derived from the total of all rows, so this has to run
    // after the last row is added and before they are read.
    set.doplnProcRedPlochy();
    // A larger share has a lower class number: 99.495 % is class 1, 0.5 % class 2 and 0.005 %
    // class 11.
    EXPECT_EQ(half->StRedPlochy, 2);
    EXPECT_EQ(tiny->StRedPlochy, 11);
    EXPECT_EQ(tall->StRedPlochy, 1);
    EXPECT_NEAR(half->nProcRedPlochy, 0.5, 1e-12);
    // A storey of 200 years stays in the last age degree of the matrix.
    double vRadku17 = 0;
    // Sums all 15 columns of age row 17, so the check does not depend on which column the height
    // of 30 falls into.
    for (int j = 1; j <= 15; ++j)
        vRadku17 += set.zastoupBonit(17, j);
    EXPECT_DOUBLE_EQ(vRadku17, 0.005);
    // The median is weighted by area over rows close in age. Age 57 reaches the row of 62, five
    // years off, whose large area gives 57 m, answered as the last class, 50. Age 56 is six years
    // off and sees the row of 60 alone, so 20. Age 205 still reaches 200, and 140 has no row near
    // it, hence -1.
    const struct {
        int vek;
        int median;
    } medians[] = {{60, 50}, {57, 50}, {56, 20}, {55, 20}, {140, -1}, {205, 30}};
    for (const auto &m : medians)
        EXPECT_EQ(set.VyskaMedianu(m.vek), m.median) << m.vek;
}

TEST_F(StatisticSetTest, NormalForestMergesOldDegreesWithTheirSpruce)
{
    TPlochyVEK_STMN vek;
    vek.SetProvadetVypocet(true);
    // Ages 45, 185 and 305 fall into degrees 5, 19 and 30, with areas 4, 1 and 2. The last two lie
    // beyond degree 17 and have to be merged into it.
    auto odd = oddeleniSEtazemi(1, {{{{"VEK", "45"}, {"ETAZ_PP", "4"}}, {}},
                                    {{{"VEK", "185"}, {"ETAZ_PP", "1"}},
                                     {{{"DR_ZKR", "SM"}, {"ZAST", "100"}, {"VYSKA", "30"}, {"BON_A", "28"}}}},
                                    {{{"VEK", "305"}, {"ETAZ_PP", "2"}}, {}}});
    pripocti(vek, *odd);
    // No rotation rows: every normal area and ratio 0.
    TPlochyObmytObnDobaMN zadne;
    // The result is a separate set of 17 rows. The source is left as it was, so it can be used
    // again below with other rotations.
    auto prazdna = vek.sNormalitou(zadne);
    ASSERT_EQ(prazdna->GetCount(), 17);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(prazdna->stupen(i)->NormalniPlocha, 0.0);
        EXPECT_EQ(prazdna->stupen(i)->PodilKNormalite, 0.0);
    }
    const TPlochyVEK_ST *st17 = prazdna->stupen(16);
    // Degree 19 brings 1 and degree 30 brings 2. The second storey has no spruce, and it must not
    // pull the average height below 30.
    EXPECT_DOUBLE_EQ(st17->nPlocha1, 3.0);
    EXPECT_DOUBLE_EQ(st17->PrumVyska, 30.0) << "the spruce of degree 19 is carried into 17";
    EXPECT_DOUBLE_EQ(st17->PrumBonita, 28.0);
    // The unit's set keeps its 30 rows and sums.
    EXPECT_EQ(vek.GetCount(), 30);

    // The rotation rows come from the same compartment, so the areas of both sets cover the same 4
    // + 1 + 2 = 7.
    TPlochyObmytObnDobaMN obmyti;
    pripocti(obmyti, *odd);
    auto s = vek.sNormalitou(obmyti);
    double normalni = 0;
    for (int i = 0; i < s->GetCount(); ++i)
        normalni += s->stupen(i)->NormalniPlocha;
    EXPECT_NEAR(normalni, 7.0, 1e-9) << "the normal forest spreads the whole area";
    // Index 4 is degree 5, the storey of 45 years. The ratio is the actual area divided by the
    // normal one.
    EXPECT_NEAR(s->stupen(4)->PodilKNormalite, 4.0 / s->stupen(4)->NormalniPlocha, 1e-12);
}

TEST_F(StatisticSetTest, NormalForestShares)
{
    // The expected value is the percentage of normal area still standing. Each decade of felling
    // takes its part of what the decades before it left, so the factors multiply: for 115 years
    // with a period of 60, 100 * 0.92 * 0.82 * 0.78 * 0.71 * 0.6 is about 25.07.
    const struct {
        int vek, obmyti, obnDoba;
        double procento;
    } cases[] = {
        {10, 100, 20, 100.0},
        {5, 100, 20, 100.0},
        {85, 100, 20, 100.0},             // no felling in the decades before rotation - 20
        {95, 100, 20, 75.0},              // the decade from rotation - 19: 25 %
        {105, 100, 20, 75.0 * 0.33},      // then 67 %
        {115, 100, 20, 0.0},              // then all
        {115, 100, 60, 100.0 * 0.92 * 0.82 * 0.78 * 0.71 * 0.6},
        {500, 100, 5, 100.0},             // a period of 0 decades fells nothing
        {500, 100, 70, 100.0},            // nor one of 7
        {500, 100, 60, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(ProcentoNormalniPlochy(c.vek, c.obmyti, c.obnDoba), c.procento, 1e-9)
            << c.vek << " " << c.obmyti << " " << c.obnDoba;
}

TEST_F(StatisticSetTest, SiteIndexCurves)
{
    // The site index is the height at 100 years, so at that age the curve returns the index
    // itself. Age 0 gives height 0.
    EXPECT_NEAR(VyskaDleBonity(100, 28), 28.0, 1e-9);
    EXPECT_EQ(VyskaDleBonity(0, 28), 0.0);
    EXPECT_LT(VyskaDleBonity(50, 28), VyskaDleBonity(80, 28));
    // The reverse look-up picks the index whose curve is nearest. At 100 years 29.0 lies midway
    // between 28 and 30, and 29.1 is closer to 30. A height of 2 still gets an index, 16, while
    // 800 gets 0.
    EXPECT_EQ(BonitniTridaZVysky(100, 28.0), 28);
    EXPECT_EQ(BonitniTridaZVysky(100, 29.0), 28) << "equal distances: the smaller index";
    EXPECT_EQ(BonitniTridaZVysky(100, 29.1), 30);
    EXPECT_EQ(BonitniTridaZVysky(100, 2.0), 16);
    EXPECT_EQ(BonitniTridaZVysky(100, 800.0), 0);
}

TEST_F(StatisticSetTest, AfforestationByKind)
{
    // The afforestation area of a storey is the sum of its afforestation
    // rows.
    auto odd = oddeleniSEtazemi(1, {{{{"VEK", "5"}, {"ZAL_DRUH", "3"}}, {}, {{{"ZAL_P", "0.3"}}, {{"ZAL_P", "0.2"}}}},
                                    {{{"VEK", "5"}, {"ZAL_DRUH", "1"}}, {}, {{{"ZAL_P", "0.001"}}}},
                                    {{{"VEK", "5"}, {"ZAL_DRUH", "9"}}, {}, {{{"ZAL_P", "0.25"}}}}});
    // Inicializace is not called here, yet the rows for kinds 1 to 5 are expected after adding.
    // Kind 9 is not one of them, so its row is appended last and has no descriptive name.
    TPlochyZAl_DRUHMN set;
    pripocti(set, *odd);
    ASSERT_EQ(set.GetCount(), 6);
    // Kind 3 gets 0.3 + 0.2 = 0.5. The storey of kind 1 has an area of 0.001, which is too small
    // to be counted, so its row stays at 0.
    const struct {
        const char *druh;
        double plocha;
        bool pojmenovan;
    } rows[] = {{"1", 0.0, true}, {"2", 0.0, true}, {"3", 0.5, true},
                {"4", 0.0, true}, {"5", 0.0, true}, {"9", 0.25, false}};
    for (int i = 0; i < 6; ++i) {
        auto *r = static_cast<TPlochyZAl_DRUH *>(set.Get(i));
        EXPECT_EQ(r->nZAl_DRUH, QString::fromLatin1(rows[i].druh));
        EXPECT_NEAR(r->nPlocha, rows[i].plocha, 1e-12) << rows[i].druh;
        EXPECT_EQ(!r->nZAl_DRUH_nazev.isEmpty(), rows[i].pojmenovan) << rows[i].druh;
    }
}

TEST_F(StatisticSetTest, CleaningsAndThinnings)
{
    // Age 40 still belongs to the thinnings up to 40, and 41 to those above. The total adds
    // cleaning and thinning, 0.5 + 1 = 1.5 in the third case, but its urgent part there is 0.5,
    // because " 1" with a leading space does not match.
    const struct {
        int vek;
        const char *pro_p, *pro_nal, *tv_p, *tv_nal;
        double pror, pod40, nad40, celkem, celkemNal;
    } cases[] = {
        {40, "0", "", "1.5", "1", 0, 1.5, 0, 1.5, 1.5},
        {41, "0", "", "1.5", "1", 0, 0, 1.5, 1.5, 1.5},
        {30, "0.5", "1", "1", " 1", 0.5, 1, 0, 1.5, 0.5}, // urgency only for the exact "1"
        {30, "0.5", "2", "0", "1", 0.5, 0, 0, 0.5, 0},
    };
    for (const auto &c : cases) {
        auto odd = oddeleniSEtazemi(1, {{{{"VEK", QString::number(c.vek)},
                                          {"PRO_P", c.pro_p},
                                          {"PRO_NAL", c.pro_nal},
                                          {"TV_P", c.tv_p},
                                          {"TV_NAL", c.tv_nal}},
                                         {}}});
        TPlochyVychZasahMN set;
        // Called before adding, so that all four rows exist even when a kind of work has no area.
        set.Inicializace();
        pripocti(set, *odd);
        ASSERT_EQ(set.GetCount(), 4);
        // This look-up makes a row if the name is not found. The second count check at the end of
        // the loop shows that every name used here met an existing row.
        auto row = [&](const char *name) { return set.radekTypu<TPlochyVychZasah>(QString::fromLatin1(name)); };
        EXPECT_NEAR(row("PROREZAVKA")->nPlocha, c.pror, 1e-12) << c.vek;
        EXPECT_NEAR(row("PROBIRKAdo40")->nPlocha, c.pod40, 1e-12) << c.vek;
        EXPECT_NEAR(row("PROBIRKANad40")->nPlocha, c.nad40, 1e-12) << c.vek;
        EXPECT_NEAR(row("CELKEM")->nPlocha, c.celkem, 1e-12) << c.vek;
        EXPECT_NEAR(row("CELKEM")->nPlochaNaleh, c.celkemNal, 1e-12) << c.vek << " " << c.tv_nal;
        EXPECT_EQ(set.GetCount(), 4);
    }
}

TEST_F(StatisticSetTest, CountsOfSpatialUnits)
{
    // The first storey has no species and counts as one, the second has two, which gives 3 in the
    // DREVINA row. The levels above the storey occur once each.
    auto odd = oddeleniSEtazemi(1, {{{{"ETAZ_PP", "1.5"}}, {}},
                                    {{{"ETAZ_PP", "2"}}, {{{"DR_ZKR", "SM"}}, {{"DR_ZKR", "BK"}}}}});
    TPlochyAPocetJPRLMN set;
    set.Inicializace();
    pripocti(set, *odd);
    const struct {
        const char *uroven;
        int pocet;
    } cases[] = {{"ODDELENI", 1}, {"DILEC", 1}, {"POROST", 1}, {"SKUPINA", 1}, {"ETAZ", 2}, {"DREVINA", 3}};
    // Stops the test on a wrong count, since the rows below are read by index and in this fixed
    // order.
    ASSERT_EQ(set.GetCount(), 6);
    for (int i = 0; i < 6; ++i) {
        auto *r = static_cast<TPlochyAPocetJPRL *>(set.Get(i));
        EXPECT_EQ(r->nJPRL, QString::fromLatin1(cases[i].uroven));
        EXPECT_EQ(r->nPocet, cases[i].pocet) << cases[i].uroven << ": a storey without species counts one";
    }
    // Index 4 is the ETAZ row, whose area is the sum over both storeys, 1.5 + 2.
    EXPECT_NEAR(static_cast<TPlochyAPocetJPRL *>(set.Get(4))->nPlocha, 3.5, 1e-12);
}

// Every statistic slot of the unit makes a set of its own class: a slot
// whose class is missing from the registry would be skipped by every run.
TEST(StatisticSlots, EverySlotMakesItsRealSetClass)
{
    // This test does not use the fixture above, so it has to register the classes itself before
    // looking them up.
    InitStatisticsModule();
    // Failures are collected and reported together, so one run names every slot that has no usable
    // class.
    QStringList missing;
    for (const StatistickySlot &slot : StatistickeSloty()) {
        const QString name = TridaStatistiky(slot);
        const ClassInfo *c = GetRegisteredClass(name);
        // A registered class is not enough: it must also descend from the statistic set base, or
        // the slot is listed as missing.
        if (!c || !c->inheritsFrom(TStatistickaMnozina::staticClass()))
            missing << QString::fromLatin1(slot.slot) + QStringLiteral(" -> ") + name;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

} // namespace
} // namespace pluvo
