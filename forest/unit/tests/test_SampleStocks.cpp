// The stocks of the sample plan when its stand groups' areas are written
// again, as a person or a script writes them: the same area keeps every
// stored stock, a doubled area gives the by-share species the stand tables'
// stocks of the doubled storey area (never 0 over a stored stock).

#include "app/sample/SamplePlan.h"
#include "app/sample/tests/SamplePlanOnce.h"
#include "app/sample/SampleProject.h"

#include "forest/mensuration/StandTables.h"
#include "forest/model/ForestModelModule.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace pluvo {
namespace {

// Writes the area of each stand group in a copied plan through SetPSK_P_QOB and compares its
// species rows before and after. forEachGroup loads compartment after compartment and hands each
// group with species to the test's check, where speciesOf lists the rows and stocksOf takes copies
// that outlast the write. Copies and rows are matched by index, so the row order must not change
// in between. Equality of Stocks is exact, the floating-point basal area included.
struct Stocks {
    int table, perHectare, total, stems;
    double basalArea;
    bool operator==(const Stocks &) const = default;
};

// The values are placed by position and four of them are integers, so a changed field order in
// Stocks would still build and mix them up.
Stocks stocksOf(const TDrevina &row)
{
    return {row.FZAS_TAB_HA2, row.FDR_ZAS_HA2, row.FDR_ZAS_CEL2, row.FPOCET_KMENU, row.FVYCETNI_ZAKLADNA};
}

std::string named(const TDrevina &row)
{
    return row.CeleOznaceni().toStdString();
}

// Gathers the groups of one compartment in tree order. The pointers are borrowed from the
// compartment and are used just while it is the current one.
std::vector<TPorostniSkupina *> groupsOf(TOddeleni &odd)
{
    std::vector<TPorostniSkupina *> out;
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN()))
                out.push_back(psk);
    return out;
}

// Lists the rows storey by storey, so a group with two storeys gives one flat list; the owning
// storey is still reached through the row.
std::vector<TDrevina *> speciesOf(TPorostniSkupina &group)
{
    std::vector<TDrevina *> out;
    for (TEtaz *etaz : ChildrenOf<TEtaz>(group.ExistujiciEtazMN()))
        for (TDrevina *row : ChildrenOf<TDrevina>(etaz->ExistujiciDrevinaMN()))
            out.push_back(row);
    return out;
}

class SampleStocks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vorem::sample::RegisterSampleClasses();
        // The program's module initialisation of the forest model.
        InitForestModelModule();
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a plan that
        // was not written or not recognised.
        ASSERT_TRUE(dir.isValid());
        const QString sample = dir.filePath(QStringLiteral("vzor"));
        QString reason;
        ASSERT_TRUE(vorem::sample::test::WriteSamplePlanCopy(sample, dir.path(), &reason)) << reason.toStdString();
        unit = std::make_unique<TLesniCelek>();
        unit->SetProgramovyAdresar(dir.path());
        unit->NajdiTypDatLHP(false, vorem::sample::SamplePlanFolder(sample), true, false, false, true);
        ASSERT_EQ(unit->GetTypDatLHP(), qob98);
    }
    // Every stand group with species rows of every compartment, compartment
    // by compartment.
    template <typename Check> int forEachGroup(Check check)
    {
        // The count lets a test prove that the walk met real data; a loop over nothing would
        // otherwise pass.
        int groups = 0;
        unit->nactiPrvniOddeleni();
        while (true) {
            TOddeleni *odd = unit->AktualniOddeleni();
            if (!odd)
                break;
            for (TPorostniSkupina *group : groupsOf(*odd)) {
                // Groups without species have nothing to compare and are left out of the count.
                if (speciesOf(*group).empty())
                    continue;
                check(*group);
                ++groups;
            }
            // Asked after the groups are handled, so the last compartment is still checked before
            // the loop ends.
            if (unit->KonecOddeleni())
                break;
            unit->nactiOddeleni();
        }
        return groups;
    }

    port::ScriptedHost host;
    QTemporaryDir dir;
    // Declared last and so destroyed first, while its folder and the host still exist.
    std::unique_ptr<TLesniCelek> unit;
};

TEST_F(SampleStocks, TheSameGroupAreaWrittenAgainKeepsEveryStoredStock)
{
    int withStock = 0;
    const int groups = forEachGroup([&](TPorostniSkupina &group) {
        std::vector<Stocks> before;
        for (const TDrevina *row : speciesOf(group)) {
            before.push_back(stocksOf(*row));
            // Adds 1 for a row with a stored total and 0 otherwise, to show that the comparison is
            // not just of zeros.
            withStock += row->FDR_ZAS_CEL2 > 0;
        }
        // Writes back the value just read. If the setter recomputed stocks even for an equal area,
        // stored values that differ from the tables would be lost.
        group.SetPSK_P_QOB(group.Plocha());
        const std::vector<TDrevina *> rows = speciesOf(group);
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(stocksOf(*rows[i]), before[i]) << named(*rows[i]);
    });
    EXPECT_GT(groups, 100);
    EXPECT_GT(withStock, 200);
}

TEST_F(SampleStocks, ADoubledGroupAreaTakesTheStandTablesStocks)
{
    int checked = 0;
    forEachGroup([&](TPorostniSkupina &group) {
        std::vector<Stocks> before;
        std::vector<double> areasBefore;
        for (const TDrevina *row : speciesOf(group)) {
            before.push_back(stocksOf(*row));
            // Kept per row, because the expected total follows the area of the row's own storey
            // and not that of the group.
            areasBefore.push_back(row->OwnerEtaz()->FETAZ_PS);
        }
        group.SetPSK_P_QOB(2 * group.Plocha());
        const std::vector<TDrevina *> rows = speciesOf(group);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const TDrevina &row = *rows[i];
            // Only rows in these two by-share modes follow the formula below. The failure leaves
            // this group's check, and the walk goes on with the next group.
            ASSERT_TRUE(ZpZadZasT(row) == dleZast || ZpZadZasT(row) == dleZastVolne) << named(row);
            const TEtaz &storey = *row.OwnerEtaz();
            const double net = forest::ComputeStandTableValues(row.FDR_ZKR, row.FVYSKA, row.FTLOUSTKA).netStock;
            // FZAKM counts in tenths and FZAST in per cent. With a net stock of 300, FZAKM 8 and
            // FZAST 50 this is 0.8 * 150 = 120 per hectare.
            const double perHectare = storey.FZAKM / 10.0 * (row.FZAST / 100.0 * net);
            EXPECT_EQ(row.FZAS_TAB_HA2, RoundHalfEvenToInt(net)) << named(row);
            EXPECT_EQ(row.FDR_ZAS_HA2, RoundHalfEvenToInt(perHectare)) << named(row);
            // The total comes from the unrounded stock per hectare: 100.4 on an area of 10 gives
            // 1004, not 1000.
            EXPECT_EQ(row.FDR_ZAS_CEL2, RoundHalfEvenToInt(perHectare * storey.FETAZ_PS)) << named(row);
            // The stock per hectare stays, the total follows the storey
            // area (to the roundings of both totals).
            EXPECT_EQ(row.FDR_ZAS_HA2, before[i].perHectare) << named(row);
            // The old total may be off by 0.5, which a doubled area makes 1, and the new total
            // adds another 0.5; 1.5 stays within the 2 allowed.
            EXPECT_NEAR(row.FDR_ZAS_CEL2, before[i].total * storey.FETAZ_PS / areasBefore[i], 2) << named(row);
            // Rows that had no stored total need not gain one. Those that had must keep a positive
            // total and gain stems.
            if (before[i].total > 0) {
                EXPECT_GT(row.FDR_ZAS_CEL2, 0) << named(row);
                EXPECT_GT(row.FPOCET_KMENU, before[i].stems) << named(row);
                ++checked;
            }
        }
    });
    EXPECT_GT(checked, 200);
}

} // namespace
} // namespace pluvo
