// The flat view over the generation-98 plan store of 300 compartments
// (bench/Gen98BenchStore.h), every compartment loaded through the unit
// (its loading timed apart), on every stand the first stand group, storey
// and species row current:
// - every readable column of the view read by name, some 372,000 reads
//   (goal: at most 1 s);
// - beside it, in the same run, the value columns the view forwards read
//   by name from the elements themselves, the chain walked once per stand,
//   and the same columns read through the view, the two sides going first
//   in every other compartment (goal: the view at most 1.5 times the
//   elements);
// - the 339 columns of the default query catalogue read by name on every
//   stand, printed.

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/e_KolonkaDotazu.h"
#include "forest/views/e_LHCPrezCele.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/Reflection.h"

#include "Gen98BenchStore.h"
#include "UnitCompartments.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void firstCurrent(TLesniMnozina *set)
{
    if (set && set->GetCount() > 0)
        set->SetAktualniPrvek(set->Get(0));
}

// Every stand of every compartment, the chain put on it; the compartments'
// loading is added to `loading`.
void forEveryStand(const std::function<void(TLHC &, TPorost &)> &visit, double &loading)
{
    bench::forEveryCompartment(
        [&](TLesniCelek &unit, TOddeleni &odd) {
            for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN())) {
                odd.DilecMN()->SetAktualniPrvek(dil);
                for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN())) {
                    dil->PorostMN()->SetAktualniPrvek(por);
                    firstCurrent(por->ExistujiciPorostniSkupinaMN());
                    if (auto *group = dynamic_cast<TPorostniSkupina *>(por->PorostniSkupinaMN()->AktualniPrvek())) {
                        firstCurrent(group->ExistujiciEtazMN());
                        if (auto *storey = dynamic_cast<TEtaz *>(group->EtazMN()->AktualniPrvek()))
                            firstCurrent(storey->ExistujiciDrevinaMN());
                    }
                    visit(*unit.LHC(), *por);
                }
            }
        },
        loading);
}

QStringList readableColumns()
{
    QStringList names;
    for (const PropInfo *p : TLHCPrezCele::staticClass().properties())
        if (p->hasGetter() && p->declaringClass == &TLHCPrezCele::staticClass())
            names << p->name;
    return names;
}

void BM_EveryColumnOfEveryStand(benchmark::State &state)
{
    const QStringList names = readableColumns();
    for (auto _ : state) {
        double loading = 0;
        double reading = 0;
        long reads = 0;
        int stands = 0;
        TLHCPrezCele view;
        forEveryStand(
            [&](TLHC &unit, TPorost &) {
                view.LHCpc = &unit;
                const auto start = Clock::now();
                for (const QString &name : names)
                    benchmark::DoNotOptimize(GetPropertyTextByName(&view, name));
                reading += secondsSince(start);
                reads += names.size();
                ++stands;
            },
            loading);
        state.SetIterationTime(reading);
        state.counters["stands"] = stands;
        state.counters["reads"] = double(reads);
        state.counters["loading_ms"] = loading * 1000.0;
        state.counters["us_per_read"] = reading / double(reads) * 1e6;
    }
}
BENCHMARK(BM_EveryColumnOfEveryStand)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The forwarded columns through the view, by name. Apart from the reads
// from the elements (and not inlined) so that an instruction count of each
// side can be taken from one run.
[[gnu::noinline]] void readThroughView(const TLHCPrezCele &view, const std::vector<int> &columns)
{
    for (int i : columns)
        benchmark::DoNotOptimize(GetPropertyTextByName(&view, QString::fromLatin1(flatview::SloupceHodnot()[i].nazev)));
}

// The same properties read by name from the elements of the chain, walked
// once: the element of every level first.
[[gnu::noinline]] void readFromElements(const TLHCPrezCele &view, const std::vector<int> &columns)
{
    TElement *levels[16] = {};
    for (int level = 0; level < 16; ++level)
        levels[level] = view.PrvekKdyzJe(flatview::Uroven(level));
    for (int i : columns) {
        const flatview::SloupecHodnoty &c = flatview::SloupceHodnot()[i];
        if (TElement *e = levels[int(c.uroven)])
            benchmark::DoNotOptimize(GetPropertyTextByName(e, QString::fromLatin1(c.vlastnost)));
    }
}

// The forwarded columns through the view beside the same properties read
// from the elements of the chain, walked once per stand.
void BM_ForwardedColumnsBesideTheElements(benchmark::State &state)
{
    using flatview::Rezim;
    std::vector<int> columns;
    for (int i = 0; i < flatview::PocetSloupcuHodnot(); ++i)
        if (flatview::SloupceHodnot()[i].rezim != Rezim::JenZapis)
            columns.push_back(i);
    for (auto _ : state) {
        double loading = 0, viewSeconds = 0, elementSeconds = 0;
        long reads = 0;
        int compartments = 0, lastCompartment = -1;
        TLHCPrezCele view;
        forEveryStand(
            [&](TLHC &unit, TPorost &) {
                view.LHCpc = &unit;
                // The side that reads a stand first finds its elements, the
                // code lists and the property tables out of the caches (the
                // compartment's loading has passed through them), the side
                // after it finds them in: the sides take turns at going
                // first compartment by compartment, so that each pays the
                // first reads of half the compartments.
                const TOddeleni *odd = unit.OddeleniKdyzJe();
                const int number = odd ? odd->ODD() : 0;
                if (number != lastCompartment) {
                    lastCompartment = number;
                    ++compartments;
                }
                const auto viewSide = [&] {
                    const auto start = Clock::now();
                    readThroughView(view, columns);
                    viewSeconds += secondsSince(start);
                };
                const auto elementSide = [&] {
                    const auto start = Clock::now();
                    readFromElements(view, columns);
                    elementSeconds += secondsSince(start);
                };
                if (compartments % 2 == 1) {
                    viewSide();
                    elementSide();
                } else {
                    elementSide();
                    viewSide();
                }
                reads += long(columns.size());
            },
            loading);
        state.SetIterationTime(viewSeconds);
        state.counters["reads"] = double(reads);
        state.counters["elements_ms"] = elementSeconds * 1000.0;
        state.counters["view_per_elements"] = viewSeconds / elementSeconds;
    }
}
BENCHMARK(BM_ForwardedColumnsBesideTheElements)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// The default query's columns of every stand by name; the first stand's
// values are printed once.
void BM_QueryColumnsOfEveryStand(benchmark::State &state)
{
    TKolonkaDotazuMN query;
    query.NovyDotaz();
    QStringList names;
    for (TElement *e : query.Children())
        names << dynamic_cast<TKolonkaDotazu *>(e)->FKolonka;
    static bool printed = false;
    for (auto _ : state) {
        double loading = 0, reading = 0;
        long reads = 0;
        TLHCPrezCele view;
        forEveryStand(
            [&](TLHC &unit, TPorost &) {
                view.LHCpc = &unit;
                const auto start = Clock::now();
                QStringList values;
                for (const QString &name : names)
                    values << GetPropertyTextByName(&view, name);
                reading += secondsSince(start);
                reads += names.size();
                if (!printed) {
                    printed = true;
                    for (qsizetype i = 0; i < names.size(); ++i)
                        std::printf("%s=%s%s", qPrintable(names[i]), qPrintable(values[i]),
                                    i + 1 < names.size() ? "; " : "\n");
                }
            },
            loading);
        state.SetIterationTime(reading);
        state.counters["reads"] = double(reads);
        state.counters["loading_ms"] = loading * 1000.0;
    }
}
BENCHMARK(BM_QueryColumnsOfEveryStand)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
