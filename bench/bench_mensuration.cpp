// The table values a plan's statistics compute for every species row: the
// mean-tree volume, the stand-table values (stock, net stock), both table
// basal areas (the new one with the stock by the main-species equations),
// each species row's table values computed once, for 150,000
// species rows of mixed codes, heights and diameters. Goal: 0.2 s for all.

#include "forest/mensuration/StandTables.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <vector>

using namespace pluvo::forest;

namespace {

constexpr int kRows = 150000;

struct Row {
    QString code;
    double h, d;
};

const std::vector<Row> &rows()
{
    static const std::vector<Row> r = [] {
        const QStringList codes = {QStringLiteral("SM"),  QStringLiteral("BO"), QStringLiteral("BK"),
                                   QStringLiteral("DB"),  QStringLiteral("MD"), QStringLiteral("JD"),
                                   QStringLiteral("BR"),  QStringLiteral("OL"), QStringLiteral("TP"),
                                   QStringLiteral("HB"),  QStringLiteral("AK"), QStringLiteral("JS"),
                                   QStringLiteral("DG"),  QStringLiteral("BOK"), QStringLiteral("VRC"),
                                   QStringLiteral("KR"),  QStringLiteral("SMP"), QStringLiteral("JV")};
        std::vector<Row> out;
        out.reserve(kRows);
        quint32 state = 12345;
        for (int i = 0; i < kRows; ++i) {
            state = state * 1664525u + 1013904223u;
            const double h = 3 + (state >> 8) % 400 / 10.0;  // 3 .. 43 m
            const double d = 4 + (state >> 16) % 600 / 10.0; // 4 .. 64 cm
            out.push_back({codes[int(state % quint32(codes.size()))], h, d});
        }
        return out;
    }();
    return r;
}

void BM_StocksVolumesBasalAreas(benchmark::State &state)
{
    const std::vector<Row> &r = rows();
    for (auto _ : state) {
        double sum = 0;
        for (const Row &row : r) {
            const drevina m = ModelSpeciesOfCode(row.code);
            sum += MeanTreeVolume(row.code, row.h, row.d);
            const StandTableValues t = ComputeStandTableValuesOf(m, row.h, row.d);
            sum += t.stock + t.netStock;
            sum += TableBasalAreaOf(t, row.d);
            sum += TableBasalAreaNewOf(m, t, row.h, row.d);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_StocksVolumesBasalAreas)->Unit(benchmark::kMillisecond);

} // namespace
