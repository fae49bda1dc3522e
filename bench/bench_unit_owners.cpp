// The owner list of a whole plan built by the unit (bench/Gen98BenchStore.h:
// 300 compartments, 600 stands, 150,000 species rows): every compartment
// loaded and both owner walkers run over it, the stands entered under
// their owners through the list's key index. Its reference, in the same
// run, is the plain walk that loads the same compartments and does
// nothing with them. Goal: at most 1.3 times the plain walk and at most
// 10 s; the ratio is printed.

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/Owners.h"
#include "forest/unit/e_LesniCelek.h"

#include "Gen98BenchStore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

std::unique_ptr<TLesniCelek> openBenchUnit()
{
    bench::Gen98BenchStore &s = bench::benchStore();
    auto unit = std::make_unique<TLesniCelek>();
    unit->SetProgramovyAdresar(s.folder.program());
    unit->NajdiTypDatLHP(false, s.folder.source(), true, false, false, true);
    return unit;
}

double plainWalkSeconds(int &compartments)
{
    auto unit = openBenchUnit();
    const auto start = Clock::now();
    compartments = 0;
    unit->nactiPrvniOddeleni();
    for (;;) {
        if (unit->AktualniOddeleni())
            ++compartments;
        if (unit->KonecOddeleni())
            break;
        unit->nactiOddeleni();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_OwnerListBesidePlainWalk(benchmark::State &state)
{
    double walkSeconds = 0;
    double ownerSeconds = 0;
    int compartments = 0;
    int owners = 0;
    int stands = 0;
    for (auto _ : state) {
        state.PauseTiming();
        walkSeconds += plainWalkSeconds(compartments);
        auto unit = openBenchUnit();
        state.ResumeTiming();
        const auto start = Clock::now();
        unit->NactiSeznamMajitelu();
        ownerSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        owners = 0;
        stands = 0;
        for (TElement *e : unit->CiselPluvo()->majetkyMN()->Children()) {
            ++owners;
            stands += ElementAs<Tmajetky>(e)->MajPoPorostechMN()->GetCount();
        }
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    const double ratio = ownerSeconds / walkSeconds;
    state.counters["compartments"] = compartments;
    state.counters["owners"] = owners;
    state.counters["stands"] = stands;
    state.counters["walk_s"] = walkSeconds / n;
    state.counters["owners_s"] = ownerSeconds / n;
    state.counters["ratio"] = ratio;
    std::printf("owner list %.2f s, plain walk %.2f s, ratio %.2f (goal: at most 1.3 and 10 s)\n", ownerSeconds / n,
                walkSeconds / n, ratio);
}
BENCHMARK(BM_OwnerListBesidePlainWalk)->Unit(benchmark::kSecond)->Iterations(2);

} // namespace
