// Cleaning tools on layers at the size of a large map:
//   - duplicate areas: 10,000 stands on a 100 x 100 grid of 100 m squares,
//     every twentieth one drawn twice, and 1,000 small stands inside
//     others; the copies go, the stands inside stay;
//   - degenerate lines: 100,000 lines, every tenth one of a single vertex.
// Each layer is built anew before every run (outside the timing).

#include "platform/core/startup/CoreRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/geometry/cleaning/t_ClearNoValidLines.h"
#include "platform/geometry/cleaning/t_DuplicateAreas.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/script/run/ScriptRegistration.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

using namespace pluvo;

namespace {

constexpr int kSide = 100;       // stands per row and column
constexpr double kStand = 100.0; // metres
constexpr int kCopyEvery = 20;   // every twentieth stand is drawn twice
constexpr int kInsideEvery = 10; // every tenth stand holds a small stand
constexpr int kLines = 100000;
constexpr int kBadLineEvery = 10;

void registerOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterCoreClasses();
    InitGeometryModule();
    InitScriptModule();
    InitCleaningModule();
}

void addArea(TEntity &layer, double x, double y, double side)
{
    auto *area = new TAreaElement;
    area->AddXY(x, y);
    area->AddXY(x, y + side);
    area->AddXY(x + side, y + side);
    area->AddXY(x + side, y);
    area->RecalculateRect();
    auto *object = new TGeometryElement;
    object->SetGeometry(area);
    layer.AddElement(object);
}

TAreaCollection *standLayer()
{
    auto *layer = new TAreaCollection;
    int n = 0;
    for (int row = 0; row < kSide; ++row)
        for (int col = 0; col < kSide; ++col, ++n) {
            const double x = col * kStand, y = row * kStand;
            addArea(*layer, x, y, kStand);
            if (n % kCopyEvery == 0)
                addArea(*layer, x, y, kStand);
            if (n % kInsideEvery == 0)
                addArea(*layer, x + 30, y + 30, 40);
        }
    return layer;
}

void BM_DuplicateAreas(benchmark::State &state)
{
    registerOnce();
    const int expectedCopies = kSide * kSide / kCopyEvery;
    for (auto _ : state) {
        state.PauseTiming();
        TAreaCollection *layer = standLayer();
        const int before = layer->GetCount();
        TFreeDuplicateGeometryAreas tool;
        tool.SetInput(layer);
        tool.SetWithoutPrompt(true);
        tool.SetNoProgress(true);
        state.ResumeTiming();
        tool.DoIt();
        state.PauseTiming();
        if (before - layer->GetCount() != expectedCopies) {
            std::fprintf(stderr, "duplicate areas: %d freed, %d expected\n", before - layer->GetCount(),
                         expectedCopies);
            std::abort();
        }
        delete layer;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DuplicateAreas)->Unit(benchmark::kMillisecond);

void BM_ClearNoValidLines(benchmark::State &state)
{
    registerOnce();
    for (auto _ : state) {
        state.PauseTiming();
        auto *layer = new TPolyLineCollection;
        for (int i = 0; i < kLines; ++i) {
            auto *line = new TPolyLineElement;
            line->AddXY(i, 0);
            if (i % kBadLineEvery != 0)
                line->AddXY(i, 10);
            line->RecalculateRect();
            auto *object = new TGeometryElement;
            object->SetGeometry(line);
            layer->AddElement(object);
        }
        TClearNoValidLines tool;
        tool.SetInput(layer);
        tool.SetWithoutPrompt(true);
        tool.SetNoProgress(true);
        state.ResumeTiming();
        tool.DoIt();
        state.PauseTiming();
        if (tool.ErrorCount() != kLines / kBadLineEvery)
            std::abort();
        delete layer;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClearNoValidLines)->Unit(benchmark::kMillisecond);

} // namespace
