#pragma once

// What the code-list benchmarks share: the code-list facade on one engine
// (the benchmark's program folder prepared first, then the program-wide
// stores set up as a program does, its table loaded by a first lookup the
// caller gives) and the counters comparing the two engines with libsqlite3
// alone.

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/CodeListDatabase.h"
#include "forest/codelists/TypDatLHP.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace pluvo::bench {

struct CodeListEngine {
    std::unique_ptr<tciselnik_TB> store;
    std::unique_ptr<CodeListDatabase> database;
    tciselnik facade;
    CodeListEngine(bool sqlite, const std::function<void()> &prepareProgramFolder,
                   const std::function<void(tciselnik &)> &firstLookup)
    {
        prepareProgramFolder();
        store = std::make_unique<tciselnik_TB>();
        SetGlobalCiselnikTB(store.get());
        if (sqlite) {
            database = std::make_unique<CodeListDatabase>();
            database->naplnCiselnikVCL();
        }
        SetGlobalTypDatLHP(sqlite ? DBlite : NeniLHP);
        firstLookup(facade);
    }
    ~CodeListEngine()
    {
        SetGlobalTypDatLHP(NeniLHP);
        SetGlobalCiselnikTB(nullptr);
        SetGlobalCiselnikVCL(nullptr);
    }
};

// The seconds of each engine and of libsqlite3, and their ratios.
inline void ReportEngineRatio(benchmark::State &state, double paradox, double sqlite, double reference)
{
    state.counters["paradox_s"] = paradox;
    state.counters["sqlite_s"] = sqlite;
    state.counters["libsqlite3_s"] = reference;
    state.counters["sqlite/paradox"] = sqlite / paradox;
    state.counters["codelists/libsqlite3"] = sqlite / reference;
}

// The lookups on one engine, timed by `lookups` (its seconds for `count`).
template <typename Engine>
void RunLookupsOnEngine(benchmark::State &state, double (*lookups)(Engine &), int count)
{
    const bool sqlite = state.range(0) != 0;
    Engine engine(sqlite);
    for (auto _ : state)
        state.SetIterationTime(lookups(engine));
    state.SetLabel(sqlite ? "SQLite code-list database" : "Paradox code lists");
    state.counters["lookups/s"] = benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate);
}

// The same lookups on both engines and by libsqlite3 alone, in one run.
template <typename Engine>
void RunEngineRatio(benchmark::State &state, double (*lookups)(Engine &), double (*reference)())
{
    double paradox = 0, sqlite = 0, alone = 0;
    for (auto _ : state) {
        {
            Engine e(false);
            paradox = lookups(e);
        }
        {
            Engine e(true);
            sqlite = lookups(e);
        }
        alone = reference();
        state.SetIterationTime(paradox + sqlite);
    }
    ReportEngineRatio(state, paradox, sqlite, alone);
}

} // namespace pluvo::bench
