// The summary workbooks of the bench store in its variant with spread
// values (300 compartments, 150,000 species rows), after the statistics
// run of their sets:
// - the run over every block this program makes, block by block and as a
//   whole (goal: the workbooks of the statistics at most 5 s; the figures
//   are printed);
// - the statistics run beside it, for scale.
// The sets of blocks 54 to 61 are gated too: the blocks this program does
// not make yet are passed by and cost nothing.

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/workbooks/BlokySestav.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/unit/e_LesniCelek.h"

#include "StatisticsBenchSupport.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

// The unit after the statistics of every set of blocks 47 to 61, with the
// rotation set behind block 48; made once.
TLesniCelek &celekPoVypoctech()
{
    static std::unique_ptr<TLesniCelek> celek = [] {
        auto unit = std::make_unique<TLesniCelek>();
        unit->SetProgramovyAdresar(bench::workbookStore().folder.program());
        unit->NajdiTypDatLHP(false, bench::workbookStore().folder.source(), true, false, false, true);
        StatistickaSadaCelku(*unit, QStringLiteral("PlochyObmytObnDobaMN"))->SetProvadetVypocet(true);
        for (const BlokSestavy &b : BlokySestavLCR())
            if (b.cislo >= 47)
                if (TStatistickaMnozina *sada = StatistickaSadaCelku(*unit, QString::fromLatin1(b.slot)))
                    sada->SetProvadetVypocet(true);
        const auto start = Clock::now();
        if (!ProvedVypocty(*unit)) {
            std::fprintf(stderr, "%s\n",
                         qPrintable(bench::workbookStore().host.messages().join(QLatin1Char('\n'))));
            std::abort();
        }
        std::printf("statistics of the workbooks' sets: %.3f s\n", bench::secondsSince(start));
        return unit;
    }();
    return *celek;
}

void BM_WorkbooksOfTheStatistics(benchmark::State &state)
{
    TLesniCelek &celek = celekPoVypoctech();
    int sestav = 0;
    double nejdele = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        sestav = int(VystupDoExceluProSestavyLCR(celek).size());
        const double s = bench::secondsSince(start);
        nejdele = std::max(nejdele, s);
        state.SetIterationTime(s);
    }
    if (sestav == 0) {
        std::fprintf(stderr, "no workbook written\n");
        std::abort();
    }
    state.counters["workbooks"] = sestav;
    std::printf("workbooks of the statistics: %d in %.3f s at most (goal <= 5 s)\n", sestav, nejdele);
}
BENCHMARK(BM_WorkbooksOfTheStatistics)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Each block this program makes alone, in the order of the run.
void BM_WorkbookBlockByBlock(benchmark::State &state)
{
    TLesniCelek &celek = celekPoVypoctech();
    for (auto _ : state) {
        double celkem = 0;
        for (const BlokSestavy &b : BlokySestavLCR()) {
            if (!b.vyplneni && !b.vlastniKroky)
                continue;
            TStatistickaMnozina *sada = StatistickaSadaCelku(celek, QString::fromLatin1(b.slot));
            if (!sada || !sada->ProvadetVypocet())
                continue;
            const auto start = Clock::now();
            const QStringList zapsane =
                ProvedBlokySestav(celek, {b}, bench::workbookStore().folder.program());
            const double s = bench::secondsSince(start);
            celkem += s;
            std::printf("  block %2d %-18s %7.3f s (%lld rows in its set)\n", b.cislo, b.vystup, s,
                        static_cast<long long>(sada->GetCount()));
            if (zapsane.isEmpty()) {
                std::fprintf(stderr, "block %d wrote nothing\n", b.cislo);
                std::abort();
            }
        }
        state.SetIterationTime(celkem);
    }
}
BENCHMARK(BM_WorkbookBlockByBlock)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
