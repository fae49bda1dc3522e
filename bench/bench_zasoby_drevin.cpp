// Recomputing the stocks and then the shares of 150,000 species rows
// (50,000 storeys of three rows) from the stand tables (target: 0.5 s for
// one round).

#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "platform/core/startup/CoreRegistration.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace pluvo;

namespace {

// The storeys are built once, before the timed loop, so a round times the two computations alone;
// later rounds work on the same objects as the rounds before left them.
void BM_RecomputeStocksAndShares(benchmark::State &state)
{
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
    // The argument counts species rows, three to a storey: 150,000 gives 50,000 storeys.
    const int storeys = int(state.range(0)) / 3;
    std::vector<std::unique_ptr<TEtaz>> unit;
    unit.reserve(std::size_t(storeys));
    const char *codes[] = {"SM", "BK", "JD"};
    const int shares[] = {50, 30, 20};
    for (int i = 0; i < storeys; ++i) {
        auto storey = std::make_unique<TEtaz>();
        storey->FETAZ_PS = 2.5 + (i % 7);
        storey->FETAZ_PP = storey->FETAZ_PS;
        storey->FZAKM = 8;
        for (int k = 0; k < 3; ++k) {
            storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(codes[k]));
            // The fields below must land on the row just added, so this relies on Drevina()
            // answering that one.
            TDrevina *row = storey->Drevina();
            row->FDR_ZKR = QString::fromLatin1(codes[k]);
            // The shift is the same for all three rows, so the shares of storeys 0, 1 and 2 add up
            // to 97, 100 and 103.
            row->FZAST = shares[k] + (i % 3) - 1;
            row->FVYSKA = 12 + (i + k) % 20;
            row->FTLOUSTKA = 14 + (i + 2 * k) % 30;
            row->FZPZADZAS = QStringLiteral("0");
        }
        unit.push_back(std::move(storey));
    }
    for (auto _ : state) {
        for (const auto &storey : unit) {
            vypoctiZasobyEtaze(*storey);
            VypoctiZastoupeni(*storey);
        }
    }
    // A constant shown beside the result; nothing here compares the measured time with it.
    state.counters["target_s"] = 0.5;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_RecomputeStocksAndShares)->Arg(150000)->Unit(benchmark::kMillisecond)->UseRealTime();
