// The forest-model selector over the map of a 300-compartment unit: 3,000
// stand groups, ten in each compartment (one sub-compartment, five stands
// of two groups), each a 20 × 50 m area, compartments of 100 × 100 m in
// 20 columns and 15 rows. The boxes of the units above are updated as the
// builders leave them.
//
// - BM_SelectorSpreadMoves: 1,000 moves to points spread over the whole
//   map, each landing on another group, so each runs a full search.
//   Reported: the mean and the longest move (goal: every move ≤ 1 ms) and
//   the share of points on a group found.
// - BM_SelectorFollowingMouse: 1,000 moves of 1 m steps, as the mouse
//   moves; most stay on the group found before and take the fast path.

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/t_ForestModelSelector.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

using namespace pluvo;

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 15;
constexpr double kCompartment = 100.0;

void registerOnce()
{
    static bool done = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitFormsModule();
        InitGisParcelsModule();
        InitGisForestModule();
        return true;
    }();
    (void)done;
}

TAreaElement *rectangle(double x0, double y0, double x1, double y1)
{
    auto *area = new TAreaElement;
    area->AddXY(x0, y0);
    area->AddXY(x1, y0);
    area->AddXY(x1, y1);
    area->AddXY(x0, y1);
    area->RecalculateRect();
    return area;
}

std::unique_ptr<Tgis_ForestModel> benchForest()
{
    auto model = std::make_unique<Tgis_ForestModel>();
    for (int c = 0; c < kColumns * kRows; ++c) {
        const double x0 = (c % kColumns) * kCompartment, y0 = (c / kColumns) * kCompartment;
        for (int g = 0; g < 10; ++g) {
            const int stand = g / 2 + 1, group = g % 2 + 1;
            Tgis_PorostniSkupina *unit = model->CreateSkupina(1, 1 + c / 100, c + 1, QStringLiteral("A"),
                                                              QString::number(stand), QString::number(group));
            const double x = x0 + g * 10.0;
            unit->SetGeometry(rectangle(x, y0, x + 10.0, y0 + 100.0));
        }
    }
    model->SetUpdateAll(true);
    return model;
}

struct SelectorRun {
    std::unique_ptr<Tgis_ForestModel> model;
    TForestModelSelector selector;
    SelectorRun() : model(benchForest())
    {
        selector.SetForestModel(model.get());
        selector.SetFrameClassName(QStringLiteral("Tgis_PorostniSkupina"));
    }
};

void BM_SelectorSpreadMoves(benchmark::State &state)
{
    registerOnce();
    SelectorRun run;
    std::mt19937 random(65);
    std::uniform_real_distribution<double> xs(0.5, kColumns * kCompartment - 0.5), ys(0.5, kRows * kCompartment - 0.5);
    std::vector<std::pair<double, double>> points(1000);
    for (auto &p : points)
        p = {xs(random), ys(random)};
    double longest = 0, total = 0;
    int found = 0, moves = 0;
    for (auto _ : state) {
        for (const auto &[x, y] : points) {
            const auto start = std::chrono::steady_clock::now();
            run.selector.SetX(x);
            run.selector.SetY(y);
            run.selector.DoIt();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longest = std::max(longest, ms);
            total += ms;
            found += run.selector.ActualFrame() != nullptr;
            ++moves;
        }
    }
    state.counters["mean_move_ms"] = total / moves;
    state.counters["longest_move_ms"] = longest;
    state.counters["found_share"] = double(found) / moves;
    state.counters["full_searches"] = run.selector.FullSearches();
    if (longest > 1.0)
        state.SkipWithError("a selector move took more than 1 ms");
}
BENCHMARK(BM_SelectorSpreadMoves)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SelectorFollowingMouse(benchmark::State &state)
{
    registerOnce();
    SelectorRun run;
    double longest = 0;
    for (auto _ : state) {
        double x = 3.0, y = 50.0;
        for (int i = 0; i < 1000; ++i) {
            const auto start = std::chrono::steady_clock::now();
            run.selector.SetX(x);
            run.selector.SetY(y);
            run.selector.DoIt();
            longest = std::max(longest,
                               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            x += 1.0;
        }
    }
    state.counters["longest_move_ms"] = longest;
    state.counters["full_searches"] = run.selector.FullSearches();
}
BENCHMARK(BM_SelectorFollowingMouse)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
