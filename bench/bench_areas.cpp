// Areas from lines of a unit of 10,000 stands with 1,000 islands, and GEOS
// polygonize on the same lines in the same run, alternating; the ratio is
// printed. Both sides get lines that meet exactly at their ends; building
// the inputs is not timed.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/areas/t_SubAreas.h"
#include "platform/geometry/areas/tests/StandLayers.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/geometry/topology/t_TopologySteps.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Takes both the notices and the errors of GEOS and drops them, so a failed call shows itself only
// in its return value; the null check after polygonizing relies on that.
void geosQuiet(const char *, void *) {}

const StandLayer &unit()
{
    // The registrations sit in the initializer, so they run once and before the first element is
    // made, as ourLayer() reaches its points through unit(). Both area benchmarks share the layer
    // and so work on the same lines.
    static const StandLayer layer = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitTopologyModule();
        InitAreasModule();
        return MakeStandLayer(100, 100, 1000, 0, 42, 0);
    }();
    return layer;
}

// Builds a new layer from the shared points at each call and hands it to the caller, so nothing a
// run does to its lines reaches the next run.
std::unique_ptr<TPolyLineString> ourLayer()
{
    auto layer = std::make_unique<TPolyLineString>();
    for (const LayerLine &points : unit().exact) {
        auto *line = new TPolyLineElement;
        for (const LayerPoint &p : points)
            line->AddXY(p.x, p.y);
        line->RecalculateRect();
        layer->AddAndUpdateRect(line);
    }
    return layer;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_AreasFromLinesRatio(benchmark::State &state)
{
    const StandLayer &stands = unit();
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(h, geosQuiet, nullptr);
    GEOSContext_setErrorMessageHandler_r(h, geosQuiet, nullptr);
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TPolyLineString> layer = ourLayer();
        std::vector<GEOSGeometry *> lines;
        for (const LayerLine &points : stands.exact) {
            GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(points.size()), 2);
            for (size_t i = 0; i < points.size(); ++i)
                GEOSCoordSeq_setXY_r(h, seq, unsigned(i), points[i].x, points[i].y);
            // The line string takes over the coordinate sequence, so the cleanup below destroys
            // the lines alone.
            lines.push_back(GEOSGeom_createLineString_r(h, seq));
        }
        state.ResumeTiming();

        auto t = std::chrono::steady_clock::now();
        int ourFaces = 0;
        {
            TAreasFromClearLines tool;
            tool.SetInput(layer.get());
            tool.DoIt();
            // No output, or one that is not a TEntity, leaves the count at 0, which then has to
            // match the other two counts.
            if (auto *areas = dynamic_cast<TEntity *>(tool.Output()))
                ourFaces = areas->GetCount();
            // Read while the tool still lives, so freeing it is not counted; the pause that
            // follows keeps its destructor out of the benchmark's own time as well. The GEOS
            // result is likewise destroyed after its stopwatch is read.
            ours += seconds(t);
            state.PauseTiming();
        }
        state.ResumeTiming();
        t = std::chrono::steady_clock::now();
        // Polygonize borrows the lines and returns a new geometry, so the lines and the result are
        // destroyed separately below.
        GEOSGeometry *polygons = GEOSPolygonize_r(h, lines.data(), unsigned(lines.size()));
        theirs += seconds(t);

        state.PauseTiming();
        // A null result becomes -1, which no real count equals. The ratio is reported only if both
        // sides found as many faces as the layer was made with; otherwise the process aborts.
        const int geosFaces = polygons ? GEOSGetNumGeometries_r(h, polygons) : -1;
        if (ourFaces != geosFaces || ourFaces != stands.faces) {
            std::fprintf(stderr, "faces: ours %d, GEOS %d, made %d\n", ourFaces, geosFaces, stands.faces);
            std::abort();
        }
        GEOSGeom_destroy_r(h, polygons);
        for (GEOSGeometry *g : lines)
            GEOSGeom_destroy_r(h, g);
        layer.reset();
        state.ResumeTiming();
    }
    GEOS_finish_r(h);
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["geos_s"] = theirs / n;
    // Quotient of the sums over all rounds; under 1 means less time than GEOS. It rests on the two
    // stopwatches, as the benchmark's own time covers both sides together.
    state.counters["ours_vs_geos"] = ours / theirs;
}
BENCHMARK(BM_AreasFromLinesRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

// The steps of the area run one by one, each its own counter (seconds).
void BM_AreasFromLinesSteps(benchmark::State &state)
{
    // Called for its side effect: the stands and the registrations are made before the loop
    // starts.
    unit();
    std::map<std::string, double> took;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TPolyLineString> layer = ourLayer();
        state.ResumeTiming();
        auto t = std::chrono::steady_clock::now();
        // Adds the time since the previous lap to the step's sum and restarts the clock, so the
        // laps follow without gaps and making a tool counts towards the step that uses it. The
        // digits leading the names keep the map in the order of the steps.
        auto lap = [&](const char *name) {
            took[name] += seconds(t);
            t = std::chrono::steady_clock::now();
        };
        TReadLinesIntoQTree reader;
        reader.SetInput(layer.get());
        reader.DoIt();
        lap("1_read");
        TPutNodesIntoQTree put;
        // From here to the faces, the steps work on the one tree taken from the reader, each on
        // what the step before left there. Moving or leaving out a step changes the input of the
        // later ones.
        put.SetInput(reader.Tree());
        put.DoIt();
        lap("2_nodes");
        TNodesConector connect;
        connect.SetInput(reader.Tree());
        connect.DoIt();
        lap("3_connect");
        // Two tools run before the next lap, so 4_release holds the time of both.
        TRemoveSingleLinesInQTree dangling;
        dangling.SetInput(reader.Tree());
        dangling.DoIt();
        TDeleteDirectRelationsToLinesInQTree release;
        release.SetInput(reader.Tree());
        release.DoIt();
        lap("4_release");
        // Held by pointer, unlike the other tools, so that its release can be a lap of its own.
        // The hole step takes its store as input, so it must not be reset before that step is
        // done.
        auto faces = std::make_unique<TCreateAreasForQTree>();
        faces->SetInput(reader.Tree());
        faces->DoIt();
        lap("5_faces");
        TSubAreasLinear holes;
        holes.SetInput(faces->Store());
        holes.DoIt();
        lap("6_holes");
        if (auto *areas = dynamic_cast<TEntity *>(holes.Output()))
            for (TElement *e : areas->Children())
                PlaceAreaLabelPoint(static_cast<TAreaElement *>(e));
        lap("7_labels");
        faces.reset();
        lap("8_free_area_tree");
    }
    for (const auto &[name, s] : took)
        state.counters[name] = s / double(state.iterations());
}
BENCHMARK(BM_AreasFromLinesSteps)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

namespace {

// The line extractor without duplicates over a layer of 80,400 lines, each
// met twice (once in the layer, once in a second collection under it),
// beside the same lines gathered once into a vector through a hash set.
constexpr int kExtracted = 80400;

void BM_LineExtractorNoDuplicatesRatio(benchmark::State &state)
{
    // This benchmark does not go through unit(), so it registers what it needs itself and can also
    // run alone under a filter.
    RegisterCoreClasses();
    InitGeometryModule();
    auto layer = std::make_unique<TOwnerEntity>();
    auto *again = new TOwnerEntity;
    std::vector<TElement *> all;
    for (int i = 0; i < kExtracted; ++i) {
        auto *line = new TPolyLineElement;
        line->AddXY(i, 0);
        line->AddXY(i, 10);
        line->RecalculateRect();
        layer->AddElement(line);
        again->AddElement(line);
        all.push_back(line);
    }
    layer->AddElement(again);
    double ours = 0, reference = 0;
    int found = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        TLineExtractor extractor;
        extractor.SetNoDuplicates(true);
        extractor.SetInput(layer.get());
        extractor.DoIt();
        // No collection counts as 0 lines, which fails the check after the loop.
        found = extractor.Lines() ? extractor.Lines()->GetCount() : 0;
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        t = std::chrono::steady_clock::now();
        std::unordered_set<const TElement *> seen;
        std::vector<TElement *> kept;
        // Two passes imitate the two meetings: 160,800 inserts, of which the 80,400 of the first
        // pass succeed and are kept.
        for (int pass = 0; pass < 2; ++pass)
            for (TElement *e : all)
                if (seen.insert(e).second)
                    kept.push_back(e);
        benchmark::DoNotOptimize(kept.data());
        reference += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    }
    if (found != kExtracted)
        state.SkipWithError("the extractor did not find every line once");
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["hash_set_ms"] = reference / n * 1e3;
    state.counters["ours_vs_hash_set"] = ours / reference;
}
BENCHMARK(BM_LineExtractorNoDuplicatesRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
