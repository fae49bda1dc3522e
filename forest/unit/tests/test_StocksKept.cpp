// The computed and control stocks a view reads by name after a storey's area
// changed, over both plan stores: the recomputation keeps each row's answer
// and storey, and every read must still follow an edit of the storey, its
// undo, a save and the compartment read back from the store.

#include "forest/mensuration/StandTables.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/unit/e_LesniCelek.h"
#include "platform/core/elements/Reflection.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace pluvo {
namespace {

// The four stocks as a view's column reads them: by the property's
// whole-number reader, found by name.
std::array<qint64, 4> stocksByName(const TDrevina &row)
{
    static const char *const names[] = {"VypoctenaDR_ZAS_HAzTabulek", "VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS",
                                        "KontrolniDR_ZAS_HADleETAZ_PS", "KontrolniDR_ZAS_CEL"};
    std::array<qint64, 4> out{};
    for (size_t i = 0; i < out.size(); ++i) {
        const PropInfo *p = TDrevina::staticClass().property(QString::fromLatin1(names[i]));
        EXPECT_TRUE(p && p->ordinalGetter) << names[i];
        out[i] = p && p->ordinalGetter ? p->ordinalGetter(&row) : -1;
    }
    return out;
}

// The same four from the stand tables for a row given by share ("0").
std::array<qint64, 4> stocksOfTables(const TDrevina &row, const TEtaz &storey)
{
    const double net = forest::ComputeStandTableValues(row.FDR_ZKR, row.FVYSKA, row.FTLOUSTKA).netStock;
    const double perHectare = storey.FZAKM / 10.0 * (row.FZAST / 100.0 * net);
    const qint64 ha = RoundHalfEvenToInt(perHectare);
    const qint64 total = RoundHalfEvenToInt(perHectare * storey.FETAZ_PS);
    return {ha, total, ha, total};
}

// Every row given by share, with a height and a diameter of its own.
void giveRowsByShare(TOddeleni &odd)
{
    int n = 0;
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->EtazMN()))
                    for (TDrevina *row : ChildrenOf<TDrevina>(etaz->DrevinaMN())) {
                        ++n;
                        row->FZPZADZAS = QStringLiteral("0");
                        row->FVYSKA = 12 + 3 * n % 20;
                        row->FTLOUSTKA = 14 + 7 * n % 30;
                    }
}

TEtaz *firstStorey(TOddeleni &odd)
{
    auto *dil = ChildAt<TDilec>(odd.DilecMN(), 0);
    auto *por = dil ? ChildAt<TPorost>(dil->PorostMN(), 0) : nullptr;
    auto *psk = por ? ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 0) : nullptr;
    return psk ? ChildAt<TEtaz>(psk->EtazMN(), 0) : nullptr;
}

class StocksKept : public ::testing::TestWithParam<int> {
protected:
    port::ScriptedHost host;
    gen98::testing::StoreFolder gen98Folder;
    lite::testing::LiteFolder liteFolder;

    // The unit over the store of the case (0 generation 98, 1 SQLite), with
    // the compartment written into it first when one is given.
    std::unique_ptr<TLesniCelek> unitOver(TOddeleni *written)
    {
        auto u = std::make_unique<TLesniCelek>();
        if (GetParam() == 0) {
            if (written) {
                gen98Folder.create();
                auto m = gen98Folder.open();
                EXPECT_TRUE(m && UlozOddeleni_DB98(*written, *m, BezBarvy1));
            }
            u->SetProgramovyAdresar(gen98Folder.program());
            u->NajdiTypDatLHP(false, gen98Folder.source(), true, false, false, true);
        } else {
            if (written) {
                auto m = liteFolder.open();
                EXPECT_TRUE(m && UlozOddeleni_DBVCL(*written, *m, BezBarvy1));
            }
            u->SetProgramovyAdresar(QFileInfo(liteFolder.codeLists()).path() + QStringLiteral("/.."));
            u->NajdiTypDatLHP(false, QFileInfo(liteFolder.source()).path(), true, false, false, true);
        }
        return u;
    }
};

TEST_P(StocksKept, ReadsAfterAnAreaChangeFollowAnEditItsUndoASaveAndTheStoreReadBack)
{
    for (int &answer : TOVolumeQuestionState)
        answer = 2;
    auto made = gen98::testing::makeCompartment(1, 4, 2);
    giveRowsByShare(*made);
    auto unit = unitOver(made.get());
    ASSERT_TRUE(unit->nactiSE()) << host.messages().join('\n').toStdString();
    ASSERT_TRUE(unit->OddeleniDleCisla(QStringLiteral("1")));
    TEtaz *storey = firstStorey(*unit->AktualniOddeleni());
    ASSERT_NE(storey, nullptr);
    ASSERT_GE(storey->DrevinaMN()->GetCount(), 2);

    const auto checkRows = [](const TEtaz &s, const char *when) {
        SCOPED_TRACE(when);
        int withStock = 0;
        for (TDrevina *row : ChildrenOf<TDrevina>(s.ExistujiciDrevinaMN())) {
            const std::array<qint64, 4> expected = stocksOfTables(*row, s);
            // The first read may compute, the second is the kept answer.
            EXPECT_EQ(stocksByName(*row), expected) << qPrintable(row->FDR_ZKR);
            EXPECT_EQ(stocksByName(*row), expected) << qPrintable(row->FDR_ZKR);
            withStock += expected[1] > 0;
        }
        EXPECT_GT(withStock, 0);
    };
    storey->FETAZ_PS = storey->FETAZ_PS * 1.5 + 0.25;
    upravZasobyZakmZastDleetaz_PS(*storey);
    checkRows(*storey, "recomputed");
    const double area = storey->FETAZ_PS;
    const int stocking = storey->FZAKM;

    storey->FETAZ_PS = area / 3;
    checkRows(*storey, "area edited");
    storey->FZAKM = stocking > 1 ? stocking - 1 : 9;
    checkRows(*storey, "stocking edited");
    storey->FETAZ_PS = area;
    storey->FZAKM = stocking;
    checkRows(*storey, "edits undone");

    ASSERT_TRUE(unit->UlozOddeleni()) << host.messages().join('\n').toStdString();
    auto again = unitOver(nullptr);
    ASSERT_TRUE(again->nactiSE()) << host.messages().join('\n').toStdString();
    ASSERT_TRUE(again->OddeleniDleCisla(QStringLiteral("1")));
    TEtaz *back = firstStorey(*again->AktualniOddeleni());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FZAKM, stocking);
    EXPECT_NEAR(back->FETAZ_PS, area, 0.005);
    checkRows(*back, "read back from the store");
    // The first unit's storey is still read right beside the one read back.
    checkRows(*storey, "first unit after the store was read back");
}

INSTANTIATE_TEST_SUITE_P(BothStores, StocksKept, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == 0 ? "Generation98" : "Lite");
                         });

} // namespace
} // namespace pluvo
