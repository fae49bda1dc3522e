// All names of the derived state map at a point (GetSMONamesByCoord) over a
// system of 200 1:50000 sheets (20 columns x 10 rows of the national grid),
// for 100,000 points spread over them. Beside it in the same run, the
// reference: a flat scan of the same 200 boxes for the sheet, then the same
// five texts composed; the ratio is printed. Target: at most 10 µs a point.

#include "platform/layout/sheets/e_MapSheetClasses.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace pluvo;

constexpr int kPoints = 100000;

struct SheetNamesBench {
    std::unique_ptr<TSMO> smo{new TSMO};
    // Parallel to sheets: index i in both vectors means the same sheet, so the two must be filled
    // together.
    std::vector<TDoubleRect> boxes;
    std::vector<TSMO_50 *> sheets;
    std::vector<TDoubleCoord> points;

    SheetNamesBench()
    {
        RegisterLayoutSheetClasses();
        for (int col = 20; col < 40; ++col)
            for (int row = 30; row < 40; ++row) {
                // The first sheet gets "S2030" and "List 20-30". Rows stay below 100, so col * 100
                // + row is different for each sheet.
                TSMO_50 *s = smo->Add_SMO_50_ByName(col, row, QStringLiteral("S%1").arg(col * 100 + row),
                                                    QStringLiteral("List %1-%2").arg(col).arg(row));
                sheets.push_back(s);
                boxes.push_back(s->GetRect()->DoubleRect());
            }
        // The seed is fixed, so each run measures the same points.
        quint32 state = 4242;
        auto next = [&] {
            // The unsigned product wraps modulo 2^32. Dropping the low 8 bits leaves 24, so the
            // result lies in [0, 1).
            state = state * 1664525u + 1013904223u;
            return double(state >> 8) / double(1u << 24);
        };
        // X falls in [-1000000, -500000) and Y in [-800000, -600000).
        for (int i = 0; i < kPoints; ++i)
            points.push_back({-1000000 + 500000 * next(), -800000 + 200000 * next()});
    }

    qsizetype ours() const
    {
        // The text lengths are summed and returned so that the compiler cannot drop the composing
        // as unused work.
        qsizetype sum = 0;
        QString n50, n25, n10, n5, n2;
        for (const TDoubleCoord &p : points) {
            smo->GetSMONamesByCoord(p.X, p.Y, n50, n25, n10, n5, n2);
            sum += n50.size() + n25.size() + n10.size() + n5.size() + n2.size();
        }
        return sum;
    }

    qsizetype reference() const
    {
        qsizetype sum = 0;
        QString n50, n25, n10, n5, n2;
        for (const TDoubleCoord &p : points) {
            n50 = n10 = n5 = n2 = QStringLiteral(" ");
            for (size_t i = 0; i < boxes.size(); ++i) {
                const TDoubleRect &b = boxes[i];
                // The lower edges are excluded and the upper ones included, so a point on an edge
                // shared by two boxes matches only one of them.
                if (b.MinX < p.X && p.X <= b.MaxX && b.MinY < p.Y && p.Y <= b.MaxY) {
                    // Counted from the MaxX and MaxY edges: a point 8000 below MaxX and 11000
                    // below MaxY gives c = 3, r = 5.
                    const int c = int((b.MaxX - p.X) / 2500), r = int((b.MaxY - p.Y) / 2000);
                    const QString lead = sheets[i]->Zkratka() + QLatin1Char(' ');
                    n50 = sheets[i]->GetName();
                    n25 = QString::number(TSMO_50::QuarterOf(c, r));
                    n5 = lead + QString::number(c) + QLatin1Char('-') + QString::number(r);
                    // Rounded down to even numbers, so 3-5 in n5 becomes 2-4 here.
                    n10 = lead + QString::number(c - c % 2) + QLatin1Char('-') + QString::number(r - r % 2);
                    n2 = QStringLiteral(" / ") + QString::number(1);
                    break;
                }
            }
            sum += n50.size() + n25.size() + n10.size() + n5.size() + n2.size();
        }
        return sum;
    }
};

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_SheetNamesByPoint(benchmark::State &state)
{
    // Built before the loop, so making the sheets and points is not timed.
    SheetNamesBench bench;
    double ours = 0, reference = 0;
    for (auto _ : state) {
        // Each half has its own clock, because the benchmark's own time covers both together.
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench.ours());
        ours += seconds(t);
        t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench.reference());
        reference += seconds(t);
    }
    const double n = double(state.iterations()) * kPoints;
    state.counters["us_per_point"] = ours / n * 1e6;
    state.counters["reference_us_per_point"] = reference / n * 1e6;
    // Above 1 means the lookup is slower than the flat scan.
    state.counters["ours_vs_reference"] = ours / reference;
}
BENCHMARK(BM_SheetNamesByPoint)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
