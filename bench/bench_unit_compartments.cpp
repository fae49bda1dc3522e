// A generation-98 plan store of 300 compartments and 150,000 species rows
// (the store of bench_paradox_compartments) used through the forest
// management unit, as the application and scripts use it:
// - opening the unit (detection of the folder's kind, binding of the data
//   module, the compartment list) and walking every compartment with the
//   unit's walk (goal: at most 2 s), beside pxlib reading the rows of every
//   data table in the same run (the ratio is printed);
// - the unit's re-save of one compartment after one species row was edited
//   (goal: at most 50 ms), with the rows it rewrote and appended counted
//   (the edited row and its stand group's row).

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/e_LesniCelek.h"

#include "Gen98BenchStore.h"

#include "platform/port/ui/ScriptedHost.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace pluvo;
using namespace pluvo::gen98::testing;

using bench::kCompartments;
using bench::kSpeciesRows;
using bench::speciesOf;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::unique_ptr<TLesniCelek> openUnit(const StoreFolder &folder)
{
    auto unit = std::make_unique<TLesniCelek>();
    unit->SetProgramovyAdresar(folder.program());
    unit->NajdiTypDatLHP(false, folder.source(), true, false, false, true);
    return unit;
}

// Our unit opened and walked, then the store's compartment reader alone,
// then pxlib reading the rows of every data table, in turn; the
// benchmark's time is the unit's, the counters give the reader's and
// pxlib's times and the ratios.
void BM_OpenUnitAndWalkEveryCompartmentBesidePxlib(benchmark::State &state)
{
    bench::Gen98BenchStore &s = bench::benchStore();
    int compartments = 0;
    int species = 0;
    std::size_t rows = 0;
    double ourSeconds = 0;
    double pxlibSeconds = 0;
    double readerSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        compartments = 0;
        species = 0;
        {
            auto unit = openUnit(s.folder);
            unit->nactiPrvniOddeleni();
            for (;;) {
                if (TOddeleni *odd = unit->AktualniOddeleni()) {
                    ++compartments;
                    species += speciesOf(*odd);
                }
                if (unit->KonecOddeleni())
                    break;
                unit->nactiOddeleni();
            }
        }
        const double ours = secondsSince(start);
        // The store's reader alone over the same rows, without the unit,
        // from a freshly opened data module as the unit's walk has it.
        const auto readerStart = Clock::now();
        {
            auto m = s.folder.open();
            m->TB_ODD.first();
            Gen98CompartmentReader reader(*m, BezBarvy1);
            while (auto odd = reader.next())
                benchmark::DoNotOptimize(speciesOf(*odd));
        }
        readerSeconds += secondsSince(readerStart);
        const auto pxlibStart = Clock::now();
        rows = 0;
        for (const auto &[file, table] : s.folder.rowsByPxlib())
            rows += table.size();
        pxlibSeconds += secondsSince(pxlibStart);
        ourSeconds += ours;
        state.SetIterationTime(ours);
    }
    if (compartments != kCompartments || species != kSpeciesRows)
        state.SkipWithError("the walk did not deliver every compartment and species row");
    const double passes = double(state.iterations());
    state.counters["compartments"] = compartments;
    state.counters["species"] = species;
    state.counters["pxlib_rows"] = double(rows);
    state.counters["pxlib_ms"] = pxlibSeconds / passes * 1000.0;
    state.counters["ours_per_pxlib"] = ourSeconds / pxlibSeconds;
    state.counters["reader_ms"] = readerSeconds / passes * 1000.0;
    state.counters["unit_per_reader"] = ourSeconds / readerSeconds;
}
BENCHMARK(BM_OpenUnitAndWalkEveryCompartmentBesidePxlib)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// Each pass loads compartment 150 through the unit, edits the height of one
// species row and saves through the unit; only the save is timed. The rows
// rewritten and appended by the last save are counted: the species row and
// its stand group's row (a group is written again whenever anything below
// it changed). A share (ZAST) would be a worse choice of value: the storey's
// shares are kept at 100 %, so another species row would change with it.
void BM_UnitResaveOfOneEditedSpeciesRow(benchmark::State &state)
{
    bench::Gen98BenchStore &s = bench::benchStore();
    auto unit = openUnit(s.folder);
    unit->nactiPrvniOddeleni();
    int value = 1;
    Gen98SaveCounts counts;
    for (auto _ : state) {
        state.PauseTiming();
        if (!unit->OddeleniDleCisla(QStringLiteral("150"))) {
            state.SkipWithError("compartment 150 not found");
            break;
        }
        TOddeleni *odd = unit->AktualniOddeleni();
        auto *dil = ChildAt<TDilec>(odd->DilecMN(), 1);
        auto *psk = ChildAt<TPorostniSkupina>(ChildAt<TPorost>(dil->PorostMN(), 0)->PorostniSkupinaMN(), 2);
        auto *dr = ChildAt<TDrevina>(ChildAt<TEtaz>(psk->EtazMN(), 1)->DrevinaMN(), 7);
        gen98::setProp(*dr, "VYSKA", 10 + (value++ % 20));
        state.ResumeTiming();
        if (!unit->UlozOddeleni()) {
            state.SkipWithError("save failed");
            break;
        }
        counts = PosledniUlozeni_DB98();
    }
    state.counters["rows_rewritten"] = counts.rewritten;
    state.counters["rows_appended"] = counts.appended;
}
BENCHMARK(BM_UnitResaveOfOneEditedSpeciesRow)->Iterations(20)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
