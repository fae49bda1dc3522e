// The stands' areas of the bench unit's map (bench/ForestBenchMap.h: 3,000
// stand-group areas over shared lines, 600 stands of five groups) built
// from the stand-group lines by TCreateLHCGeometry, beside GEOS polygonize
// of the same lines in the same run, alternating. Targets: at most 1 s a
// run and at most 1.0 × GEOS. Building the map and its forest model (the
// stand groups' areas from the lines and label points) is not timed; nor
// is making GEOS's line strings.

#include "ForestBenchGeos.h"
#include "ForestBenchMap.h"

#include "gis/forest-editing/unit-tools/UnitToolsRegistration.h"
#include "gis/forest-editing/unit-tools/t_CreateLHCGeometry.h"
#include "gis/models/forest/build/t_CreateForestModel.h"
#include "platform/geometry/layertools/LayerToolsRegistration.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace pluvo;

namespace {

void unitGeometryGeosQuiet(const char *, void *) {}

double secondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// GEOS polygonize of the map's lines: seconds.
double geosRun(GEOSContextHandle_t h)
{
    bench::ForestBenchMap map = bench::makeForestBenchMap();
    return bench::geosPolygonizeMapLines(h, map.lines->Children());
}

// The stands' areas from the lines: seconds.
double ourRun()
{
    bench::ForestBenchMap map = bench::makeForestBenchMap();
    Tgis_ForestModel model;
    TRectEntity groupsLayer, linesLayer;
    auto builder = std::make_unique<TCreateForestModel>();
    bench::setUpMapBuilder(*builder, model, groupsLayer, true);
    for (TElement *line : map.lines->Children())
        linesLayer.AddAndUpdateRect(line);
    auto *data = new TRectEntity;
    auto *points = new TOwnerEntity;
    points->SetName(QStringLiteral("PNT"));
    points->AddElement(map.points.release());
    data->AddElement(points);
    builder->SetLinesLayer(&linesLayer);
    builder->SetData(data);
    builder->CreateModel();
    if (builder->Error() != 0 || groupsLayer.GetCount() != bench::kMapGroupAreas) {
        std::fprintf(stderr, "forest model: error %d, %d groups\n", builder->Error(), groupsLayer.GetCount());
        std::abort();
    }
    // The builder's node network goes with it: the map is then as read.
    builder->SetData(nullptr);
    builder.reset();

    TAreaCollection stands;
    TPolyLineCollection standLines;
    TCreateLHCGeometry tool;
    tool.SetNoProgress(true);
    tool.SetWithoutFinishPrompt(true);
    tool.SetUnitClassName(QStringLiteral("Tgis_Porost"));
    tool.SetLIN_DET(&linesLayer);
    tool.SetARE_Unit(&stands);
    tool.SetLIN_Unit(&standLines);
    tool.SetForestModel(&model);
    const auto start = std::chrono::steady_clock::now();
    tool.DoIt();
    const double seconds = secondsSince(start);
    constexpr int kStands = bench::kMapGroupAreas / 5;
    if (tool.Error() != 0 || tool.AreasAssigned() != kStands || stands.GetCount() != kStands) {
        std::fprintf(stderr, "stands: error %d, %d lines, %d areas built, %d assigned, %d stands\n", tool.Error(), tool.LinesGathered(), tool.AreasBuilt(), tool.AreasAssigned(),
                     stands.GetCount());
        std::abort();
    }
    return seconds;
}

void BM_CreateLHCGeometry(benchmark::State &state)
{
    bench::registerMapClasses();
    InitLayerToolsModule();
    InitForestUnitToolsModule();
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(h, unitGeometryGeosQuiet, nullptr);
    GEOSContext_setErrorMessageHandler_r(h, unitGeometryGeosQuiet, nullptr);
    double ours = 0, reference = 0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reference += geosRun(h);
        state.ResumeTiming();
        ours += ourRun();
        ++rounds;
    }
    GEOS_finish_r(h);
    const double mean = ours / rounds, ratio = ours / reference;
    state.counters["ours_s"] = mean;
    state.counters["geos_polygonize_s"] = reference / rounds;
    state.counters["ratio"] = ratio;
    std::printf("stands from stand-group lines: %.3f s a run, GEOS polygonize %.3f s, %.2f × (targets: 1 s, 1.0 ×)\n",
                mean, reference / rounds, ratio);
}
BENCHMARK(BM_CreateLHCGeometry)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

