// Compartments of a generation-98 plan store: a store of 300 compartments
// and 150,000 species rows written by our writer; reading every compartment
// into the forest model (goal: at most 2 s), beside pxlib reading the rows of
// every data table in the same run (the ratio is printed); and the re-save of one compartment
// after one species value changed (goal: at most 50 ms), which rewrites
// only that species' row.

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include "BenchClock.h"
#include "Gen98BenchStore.h"

#include "platform/port/ui/ScriptedHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace pluvo;
using namespace pluvo::gen98::testing;

using bench::kCompartments;
using bench::speciesOf;

bench::Gen98BenchStore &unit()
{
    return bench::benchStore();
}

void BM_WriteWholeStore(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(unit().writeSeconds);
    state.counters["compartments"] = kCompartments;
}
BENCHMARK(BM_WriteWholeStore)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Our reader of every compartment, then pxlib reading the rows of every data
// table, in turn; the benchmark's time is ours, the counters give pxlib's
// time and the ratio.
void BM_ReadEveryCompartmentBesidePxlib(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const auto secondsSince = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    auto m = unit().folder.open();
    int species = 0;
    std::size_t rows = 0;
    double ourSeconds = 0;
    double pxlibSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        species = 0;
        m->TB_ODD.first();
        Gen98CompartmentReader reader(*m, BezBarvy1);
        while (auto odd = reader.next())
            species += speciesOf(*odd);
        const double ours = secondsSince(start);
        const auto pxlibStart = Clock::now();
        rows = 0;
        for (const auto &[file, table] : unit().folder.rowsByPxlib())
            rows += table.size();
        pxlibSeconds += secondsSince(pxlibStart);
        ourSeconds += ours;
        state.SetIterationTime(ours);
    }
    const double passes = double(state.iterations());
    state.counters["species"] = species;
    state.counters["pxlib_rows"] = double(rows);
    state.counters["pxlib_ms"] = pxlibSeconds / passes * 1000.0;
    state.counters["ours_per_pxlib"] = ourSeconds / pxlibSeconds;
}
BENCHMARK(BM_ReadEveryCompartmentBesidePxlib)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ResaveOneEditedCompartment(benchmark::State &state)
{
    auto m = unit().folder.open();
    int value = 1;
    int rewritten = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto odd = NactiOddeleniDleCisla_DB98(QStringLiteral("150"), *m, BezBarvy1);
        auto *dil = ChildAt<TDilec>(odd->DilecMN(), 1);
        auto *psk = ChildAt<TPorostniSkupina>(ChildAt<TPorost>(dil->PorostMN(), 0)->PorostniSkupinaMN(), 2);
        auto *dr = ChildAt<TDrevina>(ChildAt<TEtaz>(psk->EtazMN(), 1)->DrevinaMN(), 7);
        gen98::setProp(*dr, "ZAST", 30 + (value++ % 50));
        state.ResumeTiming();
        if (!UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1))
            state.SkipWithError("save failed");
        rewritten = PosledniUlozeni_DB98().rewritten;
    }
    state.counters["rows rewritten"] = rewritten;
}
BENCHMARK(BM_ResaveOneEditedCompartment)->Iterations(20)->Unit(benchmark::kMillisecond);

// The first storey of the compartment's first stand group, the storey the
// re-save benchmarks edit.
TEtaz *firstStorey(TOddeleni &odd)
{
    auto *dil = ChildAt<TDilec>(odd.DilecMN(), 0);
    auto *psk = ChildAt<TPorostniSkupina>(ChildAt<TPorost>(dil->PorostMN(), 0)->PorostniSkupinaMN(), 0);
    return ChildAt<TEtaz>(psk->EtazMN(), 0);
}

// A store of one compartment (number 1) whose storeys hold
// speciesPerStorey species each, written whole.
struct StoreOfOneCompartment {
    port::ScriptedHost host;
    StoreFolder folder;
    std::unique_ptr<TOvr98> m;
    bool written = false;

    explicit StoreOfOneCompartment(int speciesPerStorey)
    {
        folder.create();
        m = folder.open();
        written = UlozOddeleni_DB98(*makeCompartment(1, speciesPerStorey, 1), *m, BezBarvy1);
    }

    // The store, or none when it could not be written (the benchmark then
    // says so).
    static std::unique_ptr<StoreOfOneCompartment> make(benchmark::State &state, int speciesPerStorey)
    {
        auto store = std::make_unique<StoreOfOneCompartment>(speciesPerStorey);
        if (store->written)
            return store;
        state.SkipWithError("write failed");
        return nullptr;
    }
};

// The re-save of a compartment whose storeys hold thousands of species rows
// each, after one species value changed: finding each species' stored row
// goes through the storey's index, so the time grows with the rows and not
// with their square (compare the time per row of the three sizes).
void BM_ResaveStoreyOfManySpecies(benchmark::State &state)
{
    const int speciesPerStorey = int(state.range(0));
    const auto store = StoreOfOneCompartment::make(state, speciesPerStorey);
    if (!store)
        return;
    auto &m = store->m;
    int value = 1;
    int rewritten = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto odd = NactiOddeleniDleCisla_DB98(QStringLiteral("1"), *m, BezBarvy1);
        TEtaz *etaz = firstStorey(*odd);
        auto *dr = ChildAt<TDrevina>(etaz->DrevinaMN(), speciesPerStorey / 2);
        gen98::setProp(*dr, "ZAST", 30 + (value++ % 50));
        state.ResumeTiming();
        if (!UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1))
            state.SkipWithError("save failed");
        rewritten = PosledniUlozeni_DB98().rewritten;
    }
    const int rows = speciesPerStorey * 4; // two sub-compartments, two storeys each
    state.counters["species rows"] = rows;
    state.counters["rows rewritten"] = rewritten;
    state.counters["per_row"] = benchmark::Counter(double(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_ResaveStoreyOfManySpecies)->Arg(1000)->Arg(2000)->Arg(4000)->Iterations(5)->Unit(benchmark::kMillisecond);

// Per-operation seconds of the two storey sizes a row compares, 1,000 and
// 4,000 species; the larger one's row prints its ratio to the smaller
// (4 for work linear in the storey's rows).
struct SizeRatio {
    const char *what;
    double seconds[2] = {0, 0};

    void record(benchmark::State &state, int speciesPerStorey, double perOperation)
    {
        seconds[speciesPerStorey == 1000 ? 0 : 1] = perOperation;
        if (speciesPerStorey == 1000 || seconds[0] <= 0)
            return;
        const double ratio = perOperation / seconds[0];
        state.counters["ratio_to_1000"] = ratio;
        std::printf("%s of %d species beside 1,000: %.4f s / %.4f s, ratio %.2f (4 is linear)\n", what,
                    speciesPerStorey, perOperation, seconds[0], ratio);
    }
};

// The read of a compartment whose storeys hold thousands of species rows
// each (every species of the first storeys with a tending row): the
// species' proposal rows and the counts of their codes are found by code,
// so the read grows with the storey's rows and not with their square.
SizeRatio g_readStorey{"Read (processor time) of storeys"};

void BM_ReadStoreyOfManySpecies(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const int speciesPerStorey = int(state.range(0));
    const auto store = StoreOfOneCompartment::make(state, speciesPerStorey);
    if (!store)
        return;
    auto &m = store->m;
    int species = 0;
    double processor = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpu = bench::ThreadCpuSeconds();
        auto odd = NactiOddeleniDleCisla_DB98(QStringLiteral("1"), *m, BezBarvy1);
        processor += bench::ThreadCpuSeconds() - cpu;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        species = odd ? speciesOf(*odd) : 0;
    }
    if (species != speciesPerStorey * 4)
        state.SkipWithError("species rows lost");
    state.counters["species rows"] = species;
    // The ratio in processor time of this thread: on a loaded machine the
    // wall clock also counts other processes' turns.
    g_readStorey.record(state, speciesPerStorey, processor / double(state.iterations()));
}
BENCHMARK(BM_ReadStoreyOfManySpecies)->Arg(1000)->Arg(4000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The re-save of a compartment after one storey was aged, its age and the
// height of every species changed: the storey row and every species row of
// the storey are written again, and each species' tending and
// renewal-felling rows are compared with the storey's new values. The time
// grows with the storey's rows, not with their square.
SizeRatio g_editedAge{"Storey"};

void BM_ResaveStoreyWithEditedAge(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const int speciesPerStorey = int(state.range(0));
    const auto store = StoreOfOneCompartment::make(state, speciesPerStorey);
    if (!store)
        return;
    auto &m = store->m;
    int age = 40;
    int rewritten = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto odd = NactiOddeleniDleCisla_DB98(QStringLiteral("1"), *m, BezBarvy1);
        TEtaz *etaz = firstStorey(*odd);
        gen98::setProp(*etaz, "VEK", ++age);
        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->DrevinaMN()))
            gen98::setProp(*dr, "VYSKA", age - 20);
        const auto start = Clock::now();
        if (!UlozZnovuOddeleni_DB98(*odd, *m, BezBarvy1))
            state.SkipWithError("save failed");
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        seconds += took;
        state.SetIterationTime(took);
        rewritten = PosledniUlozeni_DB98().rewritten;
    }
    state.counters["species rows of the storey"] = speciesPerStorey;
    state.counters["rows rewritten"] = rewritten;
    g_editedAge.record(state, speciesPerStorey, seconds / double(state.iterations()));
}
BENCHMARK(BM_ResaveStoreyWithEditedAge)
    ->Arg(1000)
    ->Arg(4000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
