// The reports that read the plan data themselves, each over the bench store
// in its variant with spread values (300 compartments, 6,000 stand groups,
// 150,000 species rows); goal: each report at most 5 s (the figures are
// printed):
// - the government-regulation lists, with a parcel table of two parcels
//   for every stand group;
// - each of the four care plans;
// - the run of the recognised seed stands with its nine forms.

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_UznanePorosty.h"
#include "forest/reports/workbooks/PlanPece.h"
#include "forest/reports/workbooks/UznanePorostySestavy.h"
#include "forest/reports/workbooks/VladniNarizeni.h"
#include "forest/unit/e_LesniCelek.h"

#include "forest/reports/workbooks/tests/TabulkaParcel.h"

#include "StatisticsBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

constexpr double kCilPrimeSestavy = 5.0;

std::unique_ptr<TLesniCelek> celekPrimych()
{
    auto unit = std::make_unique<TLesniCelek>();
    bench::openUnitOn(*unit, bench::workbookStore());
    return unit;
}

// The parcel table: two parcels for every stand group of the store, made
// once.
const QString &tabulkaParcelPrimych()
{
    static const QString cesta = [] {
        const QString tabulka =
            QDir(bench::workbookStore().folder.root()).filePath(QStringLiteral("P0333.DBF"));
        auto unit = celekPrimych();
        int n = 0;
        primetest::zapisTabulkuParcel(tabulka, [&](const std::function<void(const bde::Row &)> &pridej) {
            ProjdiOddeleniZdroje(*unit, [&](TOddeleni &odd) {
                for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
                    for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
                        for (TPorostniSkupina *psk :
                             ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN()))
                            for (int k = 1; k <= 2; ++k)
                                pridej({odd.ODD(), dil->DIL(), por->POR(), psk->PSK(),
                                        QString::number(1000 + (++n)), QString::number(k)});
            });
        });
        std::printf("parcel table: %d rows\n", n);
        return tabulka;
    }();
    return cesta;
}

// With BENCH_KEEP_WORKBOOKS naming a folder, the workbooks a report wrote
// are copied there, named after the report, so that the output of two
// builds can be compared file by file.
void ponechejSesity(const char *nazev, const QStringList &soubory)
{
    const QByteArray slozka = qgetenv("BENCH_KEEP_WORKBOOKS");
    if (slozka.isEmpty())
        return;
    QDir cil(QString::fromLocal8Bit(slozka));
    cil.mkpath(QStringLiteral("."));
    for (const QString &soubor : soubory) {
        const QString kopie =
            cil.filePath(QString::fromLatin1(nazev).replace(QLatin1Char(' '), QLatin1Char('_')) +
                         QLatin1Char('-') + QFileInfo(soubor).fileName());
        QFile::remove(kopie);
        QFile::copy(soubor, kopie);
    }
}

// Runs the report once per iteration on a unit opened anew; aborts when it
// wrote nothing. The report answers the workbooks it wrote.
// The processor time of the process so far (every thread), in seconds: on
// a busy machine it tells more than the time on the clock.
double casProcesoru()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

template <typename Sestava>
void merPrimouSestavu(benchmark::State &state, const char *nazev, Sestava &&sestava)
{
    double nejdele = 0, procesor = 0;
    int souboru = 0;
    for (auto _ : state) {
        auto unit = celekPrimych();
        const auto start = Clock::now();
        const double startProcesoru = casProcesoru();
        const QStringList soubory = sestava(*unit);
        souboru = int(soubory.size());
        const double s = bench::secondsSince(start);
        procesor = std::max(procesor, casProcesoru() - startProcesoru);
        nejdele = std::max(nejdele, s);
        state.SetIterationTime(s);
        ponechejSesity(nazev, soubory);
    }
    if (souboru == 0) {
        std::fprintf(stderr, "%s wrote nothing: %s\n", nazev,
                     qPrintable(bench::workbookStore().host.messages().join(QLatin1Char('\n'))));
        std::abort();
    }
    state.counters["workbooks"] = souboru;
    std::printf("%s: %d workbooks in %.3f s at most (goal <= %.0f s), processor time %.3f s\n", nazev, souboru,
                nejdele, kCilPrimeSestavy, procesor);
}

void BM_GovernmentRegulationLists(benchmark::State &state)
{
    const QString parcely = tabulkaParcelPrimych();
    merPrimouSestavu(state, "government regulation",
                     [&](TLesniCelek &unit) { return VystupDoExceluProVladniNarizeni(unit, 0, parcely); });
}
BENCHMARK(BM_GovernmentRegulationLists)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CarePlan(benchmark::State &state)
{
    const auto rozvrzeni = RozvrzeniPlanuPece(state.range(0));
    static const char *const nazvy[] = {"care plan PlanPece2", "care plan PlanPece", "care plan PlanPeceVyhl",
                                        "care plan PlanPeceVyh11"};
    merPrimouSestavu(state, nazvy[state.range(0)], [&](TLesniCelek &unit) {
        const QString plan = VystupDoExceluProPlanPece(unit, rozvrzeni);
        return plan.isEmpty() ? QStringList() : QStringList{plan};
    });
}
BENCHMARK(BM_CarePlan)->DenseRange(0, 3)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RecognisedSeedStands(benchmark::State &state)
{
    merPrimouSestavu(state, "recognised seed stands", [&](TLesniCelek &unit) {
        UznanePorostyCelku(unit)->SetProvadetVypocet(true);
        if (!provedVypoctyProUznanePorosty(unit, true))
            return QStringList();
        std::printf("  recognised stand rows: %d\n", UznanePorostyCelku(unit)->GetCount());
        return VystupDoExceluProUznanePorosty_29_2004sb(unit) +
               VystupDoExceluProUznanePorosty_29_2004sbPlZn2014(unit) +
               VystupDoExceluProUznanePorosty_44_2010sb(unit);
    });
}
BENCHMARK(BM_RecognisedSeedStands)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
