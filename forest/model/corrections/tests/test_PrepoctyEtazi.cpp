// Storey shares, stocking and real areas after a change of the storey
// areas, the tending volume of fully thinned species, the stored current
// increment, and the sorts by share: the values each writes, that nothing
// else changes, and that a failed run puts every row back in its place.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/computations/UpravaEtazi.h"
#include "forest/model/corrections/ProchazeniOddeleni.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The changed values of a run, "Class.property: old → new" without the
// element's designation.
QStringList zmenyHodnot(const Snimek &before, const Snimek &after)
{
    QStringList out;
    // Cuts each line at its first slash and keeps everything after it, which drops the
    // designation; a later slash would survive.
    for (const QString &line : RozdilHodnot(before, after))
        out << line.section(QLatin1Char('/'), 1);
    return out;
}

// The operations work in opposite directions. The one named with ZakmNaPS derives stocking and
// stock per hectare from the storey area, the one named with ZAS_CEL derives the total stock from
// the stock per hectare, and the last sets the real area alone. With one storey in the group, the
// real area equals the group area in every case.
TEST(PrepoctyEtazi, SharesStockingAndStocksFromTheStoreyArea)
{
    // In the first case 0.5 of 1 ha gives a share of 50, stocking 5 / 0.5 = 10 and stock 50 / 0.5
    // = 100 per hectare. In the ZAS_CEL case 0.5 of 1.25 ha gives a share of 40, and 81 x 0.5 =
    // 40.5 rounds half to even to 40. A storey area of 0, or one of 1.0004 against 1.0, leaves
    // share, stocking and stock as they are.
    struct Case {
        const char *operation;
        double groupArea, storeyArea;
        int stocking, perHectare, total;
        // Compared as an ordered list, so a new expected change has to stand where the comparison
        // reports it, here by class and then property name.
        QStringList changes;
    };
    const Case cases[] = {
        {"prepoctiPodil_ET_parcPl_ZakmNaPS_ET", 1.0, 0.5, 5, 80, 50,
         {QStringLiteral("TDrevina.DR_ZAS_HA: 80 → 100"), QStringLiteral("TEtaz.ETAZ_PP: 0 → 1"),
          QStringLiteral("TEtaz.PODIL_ET: 100 → 50"), QStringLiteral("TEtaz.ZAKM: 5 → 10"), QStringLiteral("TEtaz.ZAKM_XML: 5 → 10")}},
        // Without stock, stocking 7 on half the group gives 14: capped.
        {"prepoctiPodil_ET_parcPl_ZakmNaPS_ET", 2.0, 1.0, 7, 0, 0,
         {QStringLiteral("TEtaz.ETAZ_PP: 0 → 2"), QStringLiteral("TEtaz.PODIL_ET: 100 → 50"),
          QStringLiteral("TEtaz.ZAKM: 7 → 10"), QStringLiteral("TEtaz.ZAKM_XML: 7 → 10")}},
        // With stock the stocking may exceed 10.
        {"prepoctiPodil_ET_parcPl_ZakmNaPS_ET", 2.0, 1.0, 7, 0, 10,
         {QStringLiteral("TDrevina.DR_ZAS_HA: 0 → 10"), QStringLiteral("TEtaz.ETAZ_PP: 0 → 2"),
          QStringLiteral("TEtaz.PODIL_ET: 100 → 50"), QStringLiteral("TEtaz.ZAKM: 7 → 14"), QStringLiteral("TEtaz.ZAKM_XML: 7 → 14")}},
        // A storey covering its group keeps its values; the real area still
        // follows the group.
        {"prepoctiPodil_ET_parcPl_ZakmNaPS_ET", 1.0, 1.0004, 5, 80, 50, {QStringLiteral("TEtaz.ETAZ_PP: 0 → 1")}},
        {"prepoctiPodil_ET_parcPl_ZAS_CEL_NaPS_ET", 1.25, 0.5, 5, 81, 50,
         {QStringLiteral("TDrevina.DR_ZAS_CEL: 50 → 40"), QStringLiteral("TEtaz.ETAZ_PP: 0 → 1.25"),
          QStringLiteral("TEtaz.PODIL_ET: 100 → 40")}},
        {"prepoctiPodil_ET_parcPl_ZAS_CEL_NaPS_ET", 1.0, 0.0, 5, 81, 50, {QStringLiteral("TEtaz.ETAZ_PP: 0 → 1")}},
        {"prepoctiETAZ_PPzPSK_PdleLCR", 1.0, 0.5, 5, 81, 50, {QStringLiteral("TEtaz.ETAZ_PP: 0 → 1")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.operation << " " << c.groupArea << "/" << c.storeyArea);
        MaleOddeleni m;
        TPorostniSkupina *psk = m.skupina(*m.porost("A", "1"), "1", c.groupArea);
        TEtaz *storey = m.etaz(*psk, "1", 40, c.storeyArea, c.stocking);
        TDrevina *row = m.drevina(*storey, "SM", 100);
        row->FDR_ZAS_HA2 = c.perHectare;
        row->FDR_ZAS_CEL2 = c.total;
        const Snimek before = Vyfot(*m.odd);
        const VysledekOperace r = m.spust(QString::fromLatin1(c.operation));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_EQ(zmenyHodnot(before, Vyfot(*m.odd)), c.changes);
        // The group itself is not marked: only the storeys changed.
        EXPECT_FALSE(psk->BylEditovan());
    }
}

// A side storey keeps its own area, and the storeys above one another share what is left of the
// group. The weights are 0.6 x 10 = 6 and 0.6 x 5 = 3, so 0.8 ha splits into 0.533 and 0.267,
// stored as 0.53 and 0.27. Together with 0.2 that is again the 1 ha of the group.
TEST(PrepoctyEtazi, RealAreasSplitByStockingAndSideStoreys)
{
    MaleOddeleni m;
    TPorostniSkupina *psk = m.skupina(*m.porost("A", "1"), "1", 1.0);
    TEtaz *upper = m.etaz(*psk, "1", 80, 0.6, 10);
    TEtaz *lower = m.etaz(*psk, "2", 20, 0.6, 5);
    TEtaz *side = m.etaz(*psk, "3", 20, 0.2, 5);
    // A non-blank value here is what makes this storey a side storey; the other two leave it
    // unset.
    side->FEtVedle = QStringLiteral("A");
    for (TEtaz *e : {upper, lower, side})
        m.drevina(*e, "SM", 100);
    ASSERT_TRUE(m.spust(QStringLiteral("prepoctiETAZ_PPzPSK_PdleLCR")).uspech);
    // (1 - 0.2) spread by stocking x area: 6 : 3.
    EXPECT_DOUBLE_EQ(upper->FETAZ_PP, 0.53);
    EXPECT_DOUBLE_EQ(lower->FETAZ_PP, 0.27);
    EXPECT_DOUBLE_EQ(side->FETAZ_PP, 0.2);
    // A second run finds nothing to change.
    const VysledekOperace again = m.spust(QStringLiteral("prepoctiETAZ_PPzPSK_PdleLCR"));
    // The rounded areas must reproduce themselves, otherwise each run would report changes again.
    EXPECT_EQ(again.pocetZmen, 0);
}

// A percentage typed by the user, shown by its colour, yields the tending volume as a share of the
// total stock: 50 % of 205 and 30 % of 205. The tending area is not a factor in this; it matters
// by switching the computation off when it covers the group, where 1.0004 ha still counts as 1 ha.
// The volume per hectare is written at 100 % and otherwise keeps its 9.
TEST(PrepoctyEtazi, TendingVolumeOfTypedPercentages)
{
    struct Case {
        double tendingArea;
        bool blue;
        int percent;
        int expectedTV, expectedPerHectareTV;
    };
    // Total stock 205, per hectare 410, a group of 1 ha, tending volume 7
    // and per hectare 9 before.
    const Case cases[] = {
        {0.5, true, 50, 102, 9},     // 102.5 rounded half to even
        {0.5, true, 100, 205, 410},  // fully thinned: the whole stock
        {0.5, false, 100, 7, 9},     // a computed percentage is no source
        {1.0004, true, 100, 7, 9},   // tending over the whole group
        {0.0, true, 30, 62, 9},      // 61.5 rounded half to even
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tendingArea << " " << c.blue << " " << c.percent);
        MaleOddeleni m;
        TEtaz *storey = m.etaz(*m.skupina(*m.porost("A", "1"), "1", 1.0), "1", 40, 0.5);
        storey->FTV_P = c.tendingArea;
        TDrevina *row = m.drevina(*storey, "SM", 100);
        row->FDR_ZAS_CEL2 = 205;
        row->FDR_ZAS_HA2 = 410;
        // Starting values that no computation here yields, so an untouched field can be told from
        // a rewritten one.
        row->FDR_TV2 = 7;
        row->FN_ObjemHaTV2 = 9;
        row->FN_ProcentoTV = c.percent;
        // The colour on the percentage is the sole difference between the second and third case,
        // and it decides whether the row is recomputed.
        if (c.blue)
            row->SetBarva(QStringLiteral("N_ProcentoTV"), clAqua);
        const Snimek before = Vyfot(*m.odd);
        ASSERT_TRUE(m.spust(QStringLiteral("OpravProbirky100")).uspech);
        EXPECT_EQ(row->FDR_TV2, c.expectedTV);
        EXPECT_EQ(row->FN_ObjemHaTV2, c.expectedPerHectareTV);
        // Guards the other properties: a changed value outside the two tending volumes fails.
        // Cases that change nothing pass with an empty list.
        for (const QString &line : zmenyHodnot(before, Vyfot(*m.odd)))
            EXPECT_TRUE(line.startsWith(QStringLiteral("TDrevina.DR_TV:")) ||
                        line.startsWith(QStringLiteral("TDrevina.N_ObjemHaTV:")))
                << line.toStdString();
    }
}

TEST(PrepoctyEtazi, StoredIncrementTakesTheComputedOne)
{
    MaleOddeleni m;
    TEtaz *storey = m.etaz(*m.skupina(*m.porost("A", "1"), "1", 1.0), "1", 40, 1.0);
    TDrevina *row = m.drevina(*storey, "SM", 100);
    row->FVYSKA = 18;
    row->FTLOUSTKA = 20;
    row->FBON_A = 28;
    row->FDR_ZAS_HA2 = 250;
    row->FDR_ZAS_CEL2 = 250;
    row->FDR_CBP = -5;
    // Computed before the run from the same inputs, so the stored field can be compared without
    // fixing the number in the test.
    const int computed = row->DR_CBP();
    // If the computed increment happened to be -5, the operation would have nothing to write and
    // the checks below would prove nothing.
    ASSERT_NE(computed, -5);
    const VysledekOperace r = m.spust(QStringLiteral("DoplnCBPdoFDR_CBP"));
    ASSERT_TRUE(r.uspech);
    EXPECT_EQ(row->FDR_CBP, computed);
    EXPECT_TRUE(row->BylEditovan());
    EXPECT_EQ(r.protokol.filter(QStringLiteral("ffDR_CBP -5 → ")).size(), 1) << r.protokol.join('\n').toStdString();
}

std::vector<QString> kodyDrevin(const TEtaz &storey)
{
    std::vector<QString> out;
    // Species codes in the order the storey holds its rows, trimmed so that padding does not
    // disturb the comparison.
    for (const TDrevina *row : DrevinyEtaze(storey))
        out.push_back(row->FDR_ZKR.trimmed());
    return out;
}

// Shares 20, 50, 30 must become 50, 30, 20. The single-species mark belongs to the first position
// and not to a particular species: it starts on the fir, which ends up second, and has to move to
// the spruce.
TEST(PrepoctyEtazi, SpeciesSortedByShareWithTheSingleSpeciesMarkOnTheFirst)
{
    MaleOddeleni m;
    TEtaz *storey = m.etaz(*m.skupina(*m.porost("A", "1"), "1", 1.0), "1", 40, 1.0);
    m.drevina(*storey, "BK", 20);
    m.drevina(*storey, "SM", 50);
    TDrevina *fir = m.drevina(*storey, "JD", 30);
    fir->FJedinaProTO_P = true;
    // A second storey already in descending order, 60 before 40, to show that sorting leaves it
    // alone.
    TEtaz *sorted = m.etaz(*m.skupina(*m.porost("A", "2"), "1", 1.0), "1", 40, 1.0);
    m.drevina(*sorted, "SM", 60);
    m.drevina(*sorted, "BK", 40);
    // Taken before the failing run, so the last check covers both the failed and the successful
    // one.
    const Snimek sortedBefore = Vyfot(*sorted);

    // A failure at the last write puts the rows and marks back.
    const Snimek before = Vyfot(*m.odd);
    const VysledekOperace failed = m.spust(QStringLiteral("SrovnejDrevinyPodleZastoupeni"), {},
                                           [fir](TObecnyLesniPrvek &e) {
                                               if (&e == fir)
                                                   throw ChybaZapisu(QStringLiteral("zkouška"));
                                           });
    ASSERT_FALSE(failed.uspech);
    EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
    // The order is checked by itself as well, since moving the rows back is a separate matter from
    // restoring their values.
    EXPECT_EQ(kodyDrevin(*storey), (std::vector<QString>{"BK", "SM", "JD"}));

    const VysledekOperace r = m.spust(QStringLiteral("SrovnejDrevinyPodleZastoupeni"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(kodyDrevin(*storey), (std::vector<QString>{"SM", "JD", "BK"}));
    EXPECT_TRUE(DrevinyEtaze(*storey).front()->FJedinaProTO_P);
    EXPECT_FALSE(fir->FJedinaProTO_P);
    EXPECT_TRUE(storey->BylEditovan());
    // A storey in order is not touched.
    EXPECT_EQ(Rozdil(sortedBefore, Vyfot(*sorted)), QStringList());
}

// Both operations must sort the afforestation rows, the species sort included, so the same checks
// run for each. The hook throws at the first element it receives, whichever that is.
TEST(PrepoctyEtazi, AfforestationRowsSortedByShare)
{
    for (const char *operation : {"SrovnejZalesneniPodleZastoupeni", "SrovnejDrevinyPodleZastoupeni"}) {
        SCOPED_TRACE(operation);
        MaleOddeleni m;
        TEtaz *storey = m.etaz(*m.skupina(*m.porost("A", "1"), "1", 1.0), "1", 5, 1.0);
        for (auto [code, share] : {std::pair{"BK", 30}, std::pair{"SM", 70}}) {
            storey->ZalesneniMN()->SetNovyPrvek(QString::fromLatin1(code));
            // The new row is appended last, so back() is the one just created and takes the share.
            ChildrenOf<TZalesneni>(storey->ExistujiciZalesneniMN()).back()->FZAL_DR_P = share;
        }
        // Holds the rows by pointer: the later comparisons then require the same objects in a new
        // order, not copies with equal values.
        const std::vector<TZalesneni *> rows = ChildrenOf<TZalesneni>(storey->ExistujiciZalesneniMN());
        const Snimek before = Vyfot(*m.odd);
        const VysledekOperace failed = m.spust(QString::fromLatin1(operation), {}, [](TObecnyLesniPrvek &) {
            throw ChybaZapisu(QStringLiteral("zkouška"));
        });
        ASSERT_FALSE(failed.uspech);
        EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
        EXPECT_EQ(ChildrenOf<TZalesneni>(storey->ExistujiciZalesneniMN()), rows);
        ASSERT_TRUE(m.spust(QString::fromLatin1(operation)).uspech);
        // Shares 30 and 70 swap places, so the second row comes first.
        EXPECT_EQ(ChildrenOf<TZalesneni>(storey->ExistujiciZalesneniMN()),
                  (std::vector<TZalesneni *>{rows[1], rows[0]}));
        EXPECT_TRUE(storey->BylEditovan());
    }
}

} // namespace
