// The management-set proposal of every storey of the generation-98 plan
// store of 300 compartments (bench/Gen98BenchStore.h: 6,000 storeys of 25
// species each), against a plan of 300 species rules, every fifth with a
// special condition read on the storey's flat view; the compartments are
// loaded through the unit (their loading timed apart).
// - the proposal of every storey by the old method (the default) and by
//   the current one (goal: at most 5 s each);
// - beside them, in the same run, the reference: the same compiled
//   conditions evaluated once on every storey; the ratio of the proposal
//   to the reference is printed (goal: at most 2).

#include "forest/model/derived/NavrhyEtaze.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/ManagementSets.h"
#include "forest/plan/NavrhHS.h"
#include "forest/plan/PlanLists.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/ForestViewsModule.h"

#include "Gen98BenchStore.h"
#include "UnitCompartments.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

constexpr int kRules = 300;
constexpr int kConditionEvery = 5;
constexpr int kGridRows = 30;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The plan's PHS tables: forest type 3K1 in column 3 of the type grid, 30
// grid rows of sets, 300 species rules over the store's species codes and
// its stands' category and status, a fifth of them with a condition on the
// storey.
void fillPlan(TCiselPluvo &plan, const QStringList &species)
{
    plan.LesTypPhsMN()->SetNovyPrvek(QStringLiteral("1"));
    ElementAs<TLesTypPhs>(plan.LesTypPhsMN()->AktualniPrvek())->SetSloupec(3, QStringLiteral("3K1"));
    for (int r = 1; r <= kGridRows; ++r) {
        plan.HospSoubPhsMN()->SetNovyPrvek(QString::number(r));
        auto *row = ElementAs<THospSoubPhs>(plan.HospSoubPhsMN()->AktualniPrvek());
        row->FCisRad1 = r;
        row->SetSloupec(1 + r % 3, QString::number(20 + r % 9) + (r % 4 == 0 ? QStringLiteral("A") : QString()));
    }
    const QString categories[] = {QStringLiteral("10a:5"), QStringLiteral("10a"), QStringLiteral("32,10a:5"),
                                  QStringLiteral("21b")};
    const QString conditions[] = {QStringLiteral("VEK > 42"), QStringLiteral("ZAKM >= 9 AND VEK < 44"),
                                  QStringLiteral("ETAZ = ' 1'"), QStringLiteral("HS = '245'"),
                                  QStringLiteral("VEK > 40 AND DR_ZKR = 'SM'")};
    for (int i = 0; i < kRules; ++i) {
        plan.DrKtgPhsMN()->SetNovyPrvek(QString::number(i + 1));
        auto *rule = ElementAs<TDrKtgPhs>(plan.DrKtgPhsMN()->AktualniPrvek());
        rule->FKtg_ZvlSt = categories[i % 4];
        QStringList main, supporting;
        for (int k = 0; k < 3; ++k) {
            main << species[(i * 7 + k) % species.size()];
            supporting << species[(i * 11 + 5 + k) % species.size()];
        }
        rule->FZkrDrev = main.join(QLatin1Char(','));
        rule->FDrevPodpur = supporting.join(QLatin1Char(','));
        rule->FCisRadku = 1 + i % kGridRows;
        rule->FMinProcento = 30 + i % 40;
        if (i % kConditionEvery == 0)
            rule->FSpecPodminka = conditions[(i / kConditionEvery) % 5];
    }
}

// Every storey of every compartment; the loading goes to `loading`.
void forEveryStorey(const std::function<void(TLHC &, TEtaz &)> &visit, double &loading)
{
    bench::forEveryCompartment(
        [&](TLesniCelek &unit, TOddeleni &odd) {
            for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
                for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN()))
                    for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                        for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->EtazMN()))
                            visit(*unit.LHC(), *etaz);
        },
        loading);
}

struct Run {
    double proposal = 0, reference = 0, loading = 0;
    int storeys = 0, proposed = 0;
    long holding = 0;
};

Run proposeEverywhere(bool oldMethod)
{
    InstallStoreyProposals();
    InstallStoreyConditions();
    PocitatHSdleVOROvePostaru = oldMethod;
    Run run;
    TCiselPluvo *plan = nullptr;
    std::vector<TCondition *> compiled;
    forEveryStorey(
        [&](TLHC &header, TEtaz &storey) {
            if (!plan) {
                plan = new TCiselPluvo;
                plan->SetName(QStringLiteral("CiselPluvo"));
                header.AddElement(plan);
                QStringList species;
                for (TDrevina *row : ChildrenOf<TDrevina>(storey.ExistujiciDrevinaMN()))
                    species << row->FDR_ZKR.trimmed();
                fillPlan(*plan, species);
                for (int i = 0; i < kRules; i += kConditionEvery) {
                    const auto *rule = ElementAs<TDrKtgPhs>(plan->DrKtgPhsMN()->Children()[size_t(i)]);
                    compiled.push_back(rule->FSpecPodminkaPrelozena.get(rule->FSpecPodminka));
                }
            }
            if (storey.ciselPluvoProp() != plan) {
                std::fprintf(stderr, "the storey does not reach the bench plan\n");
                std::abort();
            }
            auto start = Clock::now();
            const QString set = storey.HSdleVOROveNas();
            run.proposal += secondsSince(start);
            run.proposed += set.isEmpty() ? 0 : 1;
            start = Clock::now();
            for (TCondition *condition : compiled)
                run.holding += condition && PodminkaPlatiNaEtazi(storey, *condition) ? 1 : 0;
            run.reference += secondsSince(start);
            ++run.storeys;
        },
        run.loading);
    PocitatHSdleVOROvePostaru = true;
    return run;
}

void reportRun(benchmark::State &state, const Run &run, const char *method)
{
    state.SetIterationTime(run.proposal);
    state.counters["storeys"] = run.storeys;
    state.counters["proposed"] = run.proposed;
    state.counters["loading_ms"] = run.loading * 1000.0;
    state.counters["reference_ms"] = run.reference * 1000.0;
    state.counters["ratio"] = run.reference > 0 ? run.proposal / run.reference : 0.0;
    std::printf("%s: %d storeys, %d proposed, proposal %.3f s, conditions once per storey %.3f s, ratio %.2f\n",
                method, run.storeys, run.proposed, run.proposal, run.reference,
                run.reference > 0 ? run.proposal / run.reference : 0.0);
}

void BM_ProposalOfEveryStoreyOldMethod(benchmark::State &state)
{
    for (auto _ : state)
        reportRun(state, proposeEverywhere(true), "old method");
}
BENCHMARK(BM_ProposalOfEveryStoreyOldMethod)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_ProposalOfEveryStoreyCurrentMethod(benchmark::State &state)
{
    for (auto _ : state)
        reportRun(state, proposeEverywhere(false), "current method");
}
BENCHMARK(BM_ProposalOfEveryStoreyCurrentMethod)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
