// The map checks of the map window on a map of 20,000 stand-group areas
// (a grid of 200 × 100 cells of 20 m whose edges are shared line objects,
// every 20th row edge with a planted segment of 0.2 m): the checks a run
// starts with (missing areas, overlapping areas, short segments) made and
// run by hand, beside the same checks run by the window's check session,
// which also gathers the errors into the list and the drawn layer, and the
// error layer drawn by the error renderer over a picture of the whole map
// (1600 × 1000). Goal: the run with its error layer drawn at most 1.5 times
// the checks alone; both times and the ratio are printed.

#include "app/shell/checks/MapChecks.h"
#include "bench/OffscreenApplication.h"
#include "gis/forest-editing/checks/ChecksRegistration.h"
#include "gis/forest-editing/checks/t_AreaExistsCheck.h"
#include "gis/forest-editing/checks/t_AreaOverlayCheck.h"
#include "gis/forest-editing/checks/t_ErrorGeometryElementInterpret.h"
#include "gis/forest-editing/checks/t_SpatialChecks.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/topology/TopologyRegistration.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace pluvo;

namespace {

constexpr int kCellsX = 200, kCellsY = 100;
constexpr double kCell = 20.0;
// Counts horizontal edges through all rows, not rows: 200 × 101 = 20,200 edges give 1,010 planted
// segments, ten in each row.
constexpr int kFaultEvery = 20;

double secondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Members are destroyed in reverse order, so the areas go before the lines whose polylines their
// borders were built from.
struct CheckMap {
    std::unique_ptr<TPolyLineCollection> lines;
    std::unique_ptr<TAreaCollection> areas;
};

// Wraps a bare geometry in a new element, the form in which both collections take their members;
// nothing here deletes it, so the caller must place it.
TGeometryElement *object(TGeometry *geometry)
{
    auto *e = new TGeometryElement;
    e->SetGeometry(geometry);
    return e;
}

CheckMap makeCheckMap()
{
    CheckMap map{std::make_unique<TPolyLineCollection>(), std::make_unique<TAreaCollection>()};
    map.lines->SetName(QStringLiteral("Linie"));
    map.areas->SetName(QStringLiteral("Plochy"));
    std::vector<TPolyLineElement *> horizontal, vertical;
    // Returns the raw polyline after its wrapper has gone into the collection, so that the borders
    // below can refer to the same line object instead of a copy.
    auto edge = [&](double x0, double y0, double x1, double y1, bool fault) {
        auto *line = new TPolyLineElement;
        line->AddXY(x0, y0);
        // The extra vertex sits at 0.2 / 20 = 1 % of the edge: an edge from x = 40 to 60 gets one
        // at 40.2, leaving segments of 0.2 m and 19.8 m.
        if (fault)
            line->AddXY(x0 + (x1 - x0) * 0.2 / kCell, y0 + (y1 - y0) * 0.2 / kCell);
        line->AddXY(x1, y1);
        line->RecalculateRect();
        map.lines->AddAndUpdateRect(object(line));
        return line;
    };
    // Stored row by row, with one row more than there are cells: the edge under cell (i, j) is at
    // j * kCellsX + i.
    for (int j = 0; j <= kCellsY; ++j)
        for (int i = 0; i < kCellsX; ++i)
            horizontal.push_back(
                edge(i * kCell, j * kCell, (i + 1) * kCell, j * kCell, (j * kCellsX + i) % kFaultEvery == 0));
    // Stored column by column, unlike the horizontal edges: the edge left of cell (i, j) is at i *
    // kCellsY + j. No faults are planted here.
    for (int i = 0; i <= kCellsX; ++i)
        for (int j = 0; j < kCellsY; ++j)
            vertical.push_back(edge(i * kCell, j * kCell, i * kCell, (j + 1) * kCell, false));
    for (int j = 0; j < kCellsY; ++j)
        for (int i = 0; i < kCellsX; ++i) {
            // The four edges form a closed ring: low y, right, high y, left. The last two are
            // stored in the opposite direction to the ring, hence false. Cell (3, 2) takes
            // horizontal 403, vertical 402, horizontal 603 and vertical 302.
            auto *border = new TPolyLineAreaElement;
            border->AddPolyLine(horizontal[size_t(j * kCellsX + i)], true);
            border->AddPolyLine(vertical[size_t((i + 1) * kCellsY + j)], true);
            border->AddPolyLine(horizontal[size_t((j + 1) * kCellsX + i)], false);
            border->AddPolyLine(vertical[size_t(i * kCellsY + j)], false);
            border->RecalculateRect();
            // The reference point is the middle of the cell, so it lies inside its own border:
            // cell (3, 2) gets (70, 50).
            border->SetAbsRefX((i + 0.5) * kCell);
            border->SetAbsRefY((j + 0.5) * kCell);
            map.areas->AddAndUpdateRect(object(border));
        }
    return map;
}

const CheckMap &checkMap()
{
    // Runs once, on the first call; the application, the class registrations and the world must be
    // in place before the first geometry is made. Later calls return the same map.
    static const CheckMap map = [] {
        bench::StartOffscreenApplication<QGuiApplication>("bench_map_checks");
        RegisterCoreClasses();
        InitGeometryModule();
        InitTopologyModule();
        InitAreasModule();
        InitDisplayModule();
        InitForestChecksModule();
        TOldMainTool::NewWithWorld();
        return makeCheckMap();
    }();
    return map;
}

// The three checks by hand, fresh each time; answers the errors found.
int checksAlone(const CheckMap &map)
{
    int found = 0;
    TCHeckAreaExists missing;
    missing.SetCreateErrorElements(true);
    missing.SetFullCheck(true);
    missing.SetLines(map.lines.get());
    missing.SetAreas(map.areas.get());
    missing.DoIt();
    // The error collection may be null, which counts as no errors.
    found += missing.ErrorsIfAny() ? missing.ErrorsIfAny()->GetCount() : 0;
    TCheck_ARE_Overlay overlay;
    overlay.SetCreateErrorElements(true);
    overlay.SetFullCheck(true);
    overlay.SetAreas(map.areas.get());
    overlay.DoIt();
    found += overlay.ErrorsIfAny() ? overlay.ErrorsIfAny()->GetCount() : 0;
    TCheckAndCreateErrorElements each;
    auto *segments = new TCheckPolyDistance;
    // The limit lies between the planted 0.2 m and the next shortest segment, 19.8 m, so only the
    // planted ones fall below it; the maximum is too large for any segment here to reach.
    segments->SetMinValue(0.5);
    segments->SetMaxValue(1e12);
    each.AddTool(segments);
    each.SetInput(map.lines.get());
    each.DoIt();
    each.EndProgress();
    found += segments->ErrorsIfAny() ? segments->ErrorsIfAny()->GetCount() : 0;
    return found;
}

void BM_MapChecksWithErrorLayerDrawn(benchmark::State &state)
{
    const CheckMap &map = checkMap();
    TBitmapDevice device;
    device.Page()->SetColor(0xFFFFFF);
    device.SetBitmapWidth(1600);
    device.SetBitmapHeight(1000);
    // The map measures 4,000 × 2,000 m; one cell of margin on each side keeps its outer edges off
    // the picture's border. The bitmap size is set first because the projection is fitted to the
    // device's page.
    device.Projection()->ChangeProjectionByRect({-kCell, -kCell, (kCellsX + 1) * kCell, (kCellsY + 1) * kCell},
                                                device.Page());
    MapCheckChoice choice;
    choice.lines = map.lines.get();
    choice.areas = map.areas.get();
    // Each kind keeps its own default switch and value, pushed in the order of MapCheckKinds(), so
    // both lists stay parallel to it.
    for (const MapCheckKind &kind : MapCheckKinds()) {
        choice.on.push_back(kind.on);
        choice.values.push_back(kind.value);
    }
    double alone = 0, withLayer = 0;
    int foundAlone = 0, foundRun = 0;
    // Both variants run in every iteration and are timed by hand, since the benchmark's own time
    // covers the two together.
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        foundAlone = checksAlone(map);
        alone += secondsSince(start);

        start = std::chrono::steady_clock::now();
        auto *session = new TMapCheckSession;
        foundRun = session->Run(choice);
        device.Clear();
        TErrorGeometryElementInterpret renderer;
        renderer.Reset(&device);
        for (TElement *error : session->DrawnErrors()->Children())
            renderer.Process(error);
        // Closed before the clock is read, so that finishing the drawing counts; the session,
        // whose errors were drawn, is deleted outside the measured time.
        renderer.Close();
        withLayer += secondsSince(start);
        delete session;
    }
    const double n = double(state.iterations());
    // Rounds up because edge 0 already carries a fault: (20,200 + 19) / 20 = 1,010. The sum
    // matches only if the other two checks add nothing.
    const int expected = (kCellsX * (kCellsY + 1) + kFaultEvery - 1) / kFaultEvery;
    // Compares the counts of the last iteration; on a mismatch the benchmark is marked as failed
    // and no times or ratio are reported.
    if (foundAlone != expected || foundRun != expected) {
        std::fprintf(stderr, "errors: alone %d, run %d, planted %d\n", foundAlone, foundRun, expected);
        state.SkipWithError("the checks did not find the planted segments alone");
        return;
    }
    state.counters["checks_s"] = alone / n;
    state.counters["run_and_layer_s"] = withLayer / n;
    state.counters["ratio"] = withLayer / alone;
    std::printf("map checks on %d areas, %d errors: checks alone %.3f s, run with its error layer drawn %.3f s, "
                "ratio %.2f (goal <= 1.5)\n",
                kCellsX * kCellsY, foundRun, alone / n, withLayer / n, withLayer / alone);
}
BENCHMARK(BM_MapChecksWithErrorLayerDrawn)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The generated main starts no Qt application; the first checkMap() call does.
BENCHMARK_MAIN();
