// The map of the 300-compartment bench unit (bench/ForestBenchMap.h:
// 3,000 stand-group areas over shared lines, with label points) built into
// the forest map model, beside the geometry kernel's areas from the same
// lines (TAreasFromClearLines) in the same run, alternating:
//  - area mode, from the areas and their attributes (targets: at most
//    0.3 s, at most 0.5 × the areas from lines);
//  - lines-and-points mode, the areas built from the lines and designated
//    by the label points (target: at most 1.2 × the areas from lines).
// Making the map is not timed. Each prints its seconds and the ratio.

#include "ForestBenchMap.h"

#include "gis/models/forest/build/t_CreateForestModel.h"
#include "platform/geometry/areas/t_AreasFromLines.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace pluvo;

namespace {

double secondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

TOwnerEntity *readLayer(const char *kind, TEntity *collection)
{
    auto *layer = new TOwnerEntity;
    layer->SetName(QLatin1String(kind));
    layer->AddElement(collection);
    return layer;
}

// The areas from the map's lines by the geometry kernel: seconds.
double referenceRun()
{
    bench::ForestBenchMap map = bench::makeForestBenchMap();
    const auto start = std::chrono::steady_clock::now();
    TAreasFromClearLines tool;
    tool.SetNoProgress(true);
    tool.SetInput(map.lines.get());
    tool.DoIt();
    const double seconds = secondsSince(start);
    auto *areas = dynamic_cast<TEntity *>(tool.Output());
    if (!areas || areas->GetCount() < bench::kMapGroupAreas) {
        std::fprintf(stderr, "areas from lines: %d of %d\n", areas ? areas->GetCount() : -1, bench::kMapGroupAreas);
        std::abort();
    }
    return seconds;
}

// One build of the model in the mode: seconds.
double builderRun(bool byLinesAndPoints)
{
    bench::ForestBenchMap map = bench::makeForestBenchMap();
    Tgis_ForestModel model;
    TRectEntity areasLayer, linesLayer;
    TCreateForestModel tool;
    bench::setUpMapBuilder(tool, model, areasLayer, byLinesAndPoints);
    auto *data = new TRectEntity;
    if (byLinesAndPoints) {
        for (TElement *line : map.lines->Children())
            linesLayer.AddAndUpdateRect(line);
        data->AddElement(readLayer("PNT", map.points.release()));
    } else {
        // The official areas copied into the geometry, as an import does.
        tool.TransferModel()->AddNameIsValue(QStringLiteral("PSK=FIXEDAREA"));
        data->AddElement(readLayer("LIN", map.lines.release()));
        data->AddElement(readLayer("ARE", map.areas.release()));
    }
    tool.SetLinesLayer(&linesLayer);
    tool.SetData(data);
    const auto start = std::chrono::steady_clock::now();
    tool.CreateModel();
    const double seconds = secondsSince(start);
    if (tool.Error() != 0 || areasLayer.GetCount() != bench::kMapGroupAreas) {
        std::fprintf(stderr, "forest model (%s): error %d, %d units of %d\n",
                     byLinesAndPoints ? "lines and points" : "areas", tool.Error(), areasLayer.GetCount(),
                     bench::kMapGroupAreas);
        std::abort();
    }
    // The model goes before the map it shares its geometry with.
    tool.SetData(nullptr);
    return seconds;
}

void runMode(benchmark::State &state, bool byLinesAndPoints, double targetSeconds, double targetRatio)
{
    bench::registerMapClasses();
    double ours = 0, reference = 0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reference += referenceRun();
        state.ResumeTiming();
        ours += builderRun(byLinesAndPoints);
        ++rounds;
    }
    const double mean = ours / rounds, ratio = ours / reference;
    state.counters["model_s"] = mean;
    state.counters["areas_from_lines_s"] = reference / rounds;
    state.counters["ratio"] = ratio;
    std::printf("forest model, %s: %.3f s a build, %.2f × the areas from lines (targets: %s%.1f ×)\n",
                byLinesAndPoints ? "lines and points" : "area mode", mean, ratio,
                targetSeconds > 0 ? QStringLiteral("%1 s, ").arg(targetSeconds).toUtf8().constData() : "",
                targetRatio);
}

void BM_ForestModelAreaMode(benchmark::State &state)
{
    runMode(state, false, 0.3, 0.5);
}
BENCHMARK(BM_ForestModelAreaMode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ForestModelLinesAndPoints(benchmark::State &state)
{
    runMode(state, true, 0, 1.2);
}
BENCHMARK(BM_ForestModelLinesAndPoints)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
