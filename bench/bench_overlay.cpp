// The two-layer overlay of two stand layers of 10,000 areas each (about
// ten jittered cells a stand, with islands, lakes and border lines ending
// off their junctions), ours and GEOS's on the same layers in one run,
// with the ratio of the two times. Both must find the same faces.

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/overlay/OverlayRegistration.h"
#include "platform/geometry/overlay/t_CreateOverlayAreas.h"
#include "platform/geometry/overlay/tests/OverlaySummary.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Passed to both our summary and the GEOS overlay. The two face counts are comparable only while
// both use the same value.
constexpr double kSliver = 0.01;

// Settings common to both layers; only the size, origin and seed differ between them.
StandGrid grid(int columns, int rows, double cell, double x, double y, unsigned seed)
{
    StandGrid g = MakeStandGrid(columns, rows, cell, x, y, seed, 10000);
    g.clearingShare = 0.0;
    g.islands = 300;
    g.lakes = 100;
    g.slipEvery = 9;
    return g;
}

// The elements are built from a and b, so these must stay declared first: members initialise in
// declaration order. The differing cell sizes (10.0 and 10.9) and the shifted origin keep the two
// grids from lining up.
struct Layers {
    StandLayer a = MakeStandLayer(grid(320, 320, 10.0, 0.0, 0.0, 21));
    StandLayer b = MakeStandLayer(grid(300, 290, 10.9, -13.1, -7.3, 22));
    LayerElements ours1 = BuildLayerElements(a);
    LayerElements ours2 = BuildLayerElements(b);
};

Layers &layers()
{
    // The lambda runs once, on the first call. Classes are registered first, then the world is
    // looked up by its class name, and only then are the layers built. The static is a plain
    // pointer, so no destructor runs on the layers at exit.
    static Layers *made = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitTopologyModule();
        InitJoiningModule();
        InitAreasModule();
        InitScriptModule();
        InitCleaningModule();
        InitOverlayModule();
        // The program's world: pieces cut off lines reach their layers
        // through its message loop.
        auto *mainTool = new TOldMainTool;
        mainTool->CreateWorld(GetRegisteredClass(QStringLiteral("TWCSWorld")));
        return new Layers;
    }();
    return *made;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_OverlayRatio(benchmark::State &state)
{
    // Fetched before the loop, so registration and layer building stay out of the timings.
    Layers &l = layers();
    double ours = 0, theirs = 0, prepare = 0, pieces = 0, final = 0;
    FaceSummary mine, reference;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        auto *tool = new TCreateOverlayAreas;
        tool->SetNoProgress(true);
        SetOverlayInputs(*tool, l.ours1, l.ours2);
        // The stages one by one, as DoIt runs them, each timed.
        tool->PrepareQTree();
        // The clock started before the tool was created, so this stage also includes construction
        // and setting the inputs.
        prepare += seconds(t);
        auto stage = std::chrono::steady_clock::now();
        // A stage runs only if the one before ended with ove_Done. After a failure the rest are
        // skipped and the check below aborts the run.
        if (tool->Error() == ove_Done)
            tool->MakeNewAreas();
        pieces += seconds(stage);
        stage = std::chrono::steady_clock::now();
        if (tool->Error() == ove_Done)
            tool->MakeFinalAreas();
        final += seconds(stage);
        ours += seconds(t);
        // Pausing affects only the benchmark's own clock. The counters use separate readings, so
        // the summary, the tool's deletion and the conversion of stands to GEOS geometries enter
        // neither side of the ratio.
        state.PauseTiming();
        if (tool->Error() != ove_Done) {
            std::fprintf(stderr, "the overlay failed with error %d\n", tool->Error());
            std::abort();
        }
        // Reads the results out of the tool, so it has to come before the delete.
        mine = SummariseOverlay(*tool, kSliver);
        delete tool;
        GeosOverlay geos;
        const std::vector<GEOSGeometry *> a = geos.stands(l.a);
        const std::vector<GEOSGeometry *> b = geos.stands(l.b);
        state.ResumeTiming();
        t = std::chrono::steady_clock::now();
        reference = geos.overlay(a, b, kSliver);
        theirs += seconds(t);
    }
    const double n = double(state.iterations());
    state.counters["stands_a"] = l.a.stands;
    state.counters["stands_b"] = l.b.stands;
    state.counters["faces"] = mine.faces;
    state.counters["geos_faces"] = reference.faces;
    state.counters["ours_s"] = ours / n;
    state.counters["netting_s"] = prepare / n;
    state.counters["pieces_s"] = pieces / n;
    state.counters["covering_s"] = final / n;
    state.counters["geos_s"] = theirs / n;
    state.counters["ours_vs_geos"] = ours / theirs;
    // The tolerance is relative: for a reference area of 10,000,000, a difference of up to 1,000
    // passes without a message.
    if (std::abs(mine.area - reference.area) > 1e-4 * reference.area)
        std::fprintf(stderr, "total areas differ: ours %.3f, GEOS %.3f\n", mine.area, reference.area);
}
// With a single iteration, the per-pass averages above are simply that one pass's times.
BENCHMARK(BM_OverlayRatio)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
