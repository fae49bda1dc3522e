// Areas from lines of a unit of 10,000 stands with 1,000 islands, and GEOS
// polygonize on the same lines in the same run, alternating; the ratio is
// printed. Both sides get lines that meet exactly at their ends; building
// the inputs is not timed.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/areas/tests/StandLayers.h"
#include "platform/geometry/e_PolyElement.h"
#include "platform/geometry/topology/TopologyRegistration.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

void geosQuiet(const char *, void *) {}

const StandLayer &unit()
{
    static const StandLayer layer = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitTopologyModule();
        InitAreasModule();
        return MakeStandLayer(100, 100, 1000, 0, 42, 0);
    }();
    return layer;
}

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
            lines.push_back(GEOSGeom_createLineString_r(h, seq));
        }
        state.ResumeTiming();

        auto t = std::chrono::steady_clock::now();
        int ourFaces = 0;
        {
            TAreasFromClearLines tool;
            tool.SetInput(layer.get());
            tool.DoIt();
            if (auto *areas = dynamic_cast<TEntity *>(tool.Output()))
                ourFaces = areas->GetCount();
            ours += seconds(t);
            state.PauseTiming();
        }
        state.ResumeTiming();
        t = std::chrono::steady_clock::now();
        GEOSGeometry *polygons = GEOSPolygonize_r(h, lines.data(), unsigned(lines.size()));
        theirs += seconds(t);

        state.PauseTiming();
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
    state.counters["ours_vs_geos"] = ours / theirs;
}
BENCHMARK(BM_AreasFromLinesRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
