// The checks of the forest map's delivery run on the bench map (3,000
// stand-group areas whose cell edges are shared line objects): missing
// areas (the lines closed into areas against the area layer), overlapping
// areas, segment lengths over the line layer, lines against areas, lost
// border lines and the approach of lines. GEOS computes the same gaps
// (polygonize, then a point on each face looked up in an STRtree of the
// areas), overlaps (STRtree, prepared containment of label points) and
// approaches (STRtree of the lines, distances of candidate pairs that do
// not merely meet at their ends) in the same run, alternating; building
// the inputs is not timed. The ratio compares those three parts; the
// whole run of our checks is printed beside it.

#include "bench/ForestBenchMap.h"
#include "gis/forest-editing/checks/ChecksRegistration.h"
#include "gis/forest-editing/checks/t_AreaExistsCheck.h"
#include "gis/forest-editing/checks/t_AreaOverlayCheck.h"
#include "gis/forest-editing/checks/t_LineApproachChecks.h"
#include "gis/forest-editing/checks/t_LineAreaChecks.h"
#include "gis/forest-editing/checks/t_SpatialChecks.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace pluvo;

namespace {

void benchGeosQuiet(const char *, void *) {}

double benchSeconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The bench map with its areas bordered by the line objects themselves, as
// a forest map's stand-group areas are: each area walks its four cell
// edges (the same line objects as the line layer), its label point kept.
bench::ForestBenchMap makeBorderedMap()
{
    bench::ForestBenchMap map = bench::makeForestBenchMap();
    constexpr int nx = bench::kMapCellsX;
    constexpr int ny = bench::kMapCellsY;
    const std::vector<TElement *> lines = map.lines->Children();
    auto lineAt = [&lines](int index) {
        return ElementAs<TPolyLineElement>(ElementAs<TGeometryElement>(lines[size_t(index)])->Geometry());
    };
    auto horizontal = [&](int i, int j) { return lineAt(j * nx + i); };
    auto vertical = [&](int i, int j) { return lineAt((ny + 1) * nx + i * ny + j); };
    const std::vector<TElement *> areas = map.areas->Children();
    for (size_t k = 0; k < areas.size(); ++k) {
        const int i = int(k) % nx;
        const int j = ny - 1 - int(k) / nx;
        auto *object = ElementAs<TGeometryElement>(areas[k]);
        const double x = object->Geometry()->GetX();
        const double y = object->Geometry()->GetY();
        auto *border = new TPolyLineAreaElement;
        border->AddPolyLine(horizontal(i, j), true);
        border->AddPolyLine(vertical(i + 1, j), true);
        border->AddPolyLine(horizontal(i, j + 1), false);
        border->AddPolyLine(vertical(i, j), false);
        border->RecalculateRect();
        object->SetGeometry(border);
        border->SetAbsRefX(x);
        border->SetAbsRefY(y);
    }
    map.areas->ResetAndUpdate();
    return map;
}

const bench::ForestBenchMap &benchMap()
{
    static const bench::ForestBenchMap map = [] {
        bench::registerMapClasses();
        InitExchangeModule();
        InitForestChecksModule();
        return makeBorderedMap();
    }();
    return map;
}

// The map as GEOS geometries: lines, area rings and label points.
struct GeosMap {
    GEOSContextHandle_t h = nullptr;
    std::vector<GEOSGeometry *> lines;
    std::vector<GEOSGeometry *> areas;
    std::vector<GEOSGeometry *> labels;

    explicit GeosMap(const bench::ForestBenchMap &map)
    {
        h = GEOS_init_r();
        GEOSContext_setNoticeMessageHandler_r(h, benchGeosQuiet, nullptr);
        GEOSContext_setErrorMessageHandler_r(h, benchGeosQuiet, nullptr);
        auto sequence = [this](const TPolyElement *poly) {
            const int n = poly->GetCoordsCount();
            GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(n), 2);
            for (int i = 0; i < n; ++i)
                GEOSCoordSeq_setXY_r(h, seq, unsigned(i), poly->GetX(i), poly->GetY(i));
            return seq;
        };
        for (TElement *e : map.lines->Children())
            if (auto *line = ElementAs<TPolyElement>(ElementAs<TGeometryElement>(e)->Geometry()))
                lines.push_back(GEOSGeom_createLineString_r(h, sequence(line)));
        for (TElement *e : map.areas->Children()) {
            TGeometry *g = ElementAs<TGeometryElement>(e)->Geometry();
            auto *area = ElementAs<TAreaElement>(g);
            // The border walk, repeated vertices dropped and the ring closed.
            std::vector<TDoubleCoord> ring;
            for (int i = 0; i < area->GetCoordsCount(); ++i) {
                const TDoubleCoord p{area->GetX(i), area->GetY(i)};
                if (ring.empty() || ring.back().X != p.X || ring.back().Y != p.Y)
                    ring.push_back(p);
            }
            if (ring.front().X != ring.back().X || ring.front().Y != ring.back().Y)
                ring.push_back(ring.front());
            GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(ring.size()), 2);
            for (size_t i = 0; i < ring.size(); ++i)
                GEOSCoordSeq_setXY_r(h, seq, unsigned(i), ring[i].X, ring[i].Y);
            areas.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0));
            labels.push_back(GEOSGeom_createPointFromXY_r(h, g->GetX(), g->GetY()));
        }
    }
    ~GeosMap()
    {
        for (auto *list : {&lines, &areas, &labels})
            for (GEOSGeometry *g : *list)
                GEOSGeom_destroy_r(h, g);
        GEOS_finish_r(h);
    }
};

struct GeosFindings {
    int gaps = 0;
    int overlaps = 0;
    int approaches = 0;
};

struct GeosQuery {
    std::vector<size_t> found;
};

void benchCollect(void *item, void *data)
{
    static_cast<GeosQuery *>(data)->found.push_back(reinterpret_cast<size_t>(item));
}

GeosFindings geosChecks(const GeosMap &g, double tolerance)
{
    GEOSContextHandle_t h = g.h;
    GeosFindings out;
    // Overlaps: an area holding another area's label point.
    GEOSSTRtree *areaTree = GEOSSTRtree_create_r(h, 10);
    for (size_t i = 0; i < g.areas.size(); ++i)
        GEOSSTRtree_insert_r(h, areaTree, g.areas[i], reinterpret_cast<void *>(i));
    std::vector<const GEOSPreparedGeometry *> prepared;
    for (GEOSGeometry *a : g.areas)
        prepared.push_back(GEOSPrepare_r(h, a));
    GeosQuery query;
    for (size_t i = 0; i < g.areas.size(); ++i) {
        query.found.clear();
        GEOSSTRtree_query_r(h, areaTree, g.areas[i], benchCollect, &query);
        for (size_t k : query.found)
            if (k != i && GEOSPreparedContains_r(h, prepared[i], g.labels[k]) == 1)
                ++out.overlaps;
    }
    // Gaps: the faces of the line network without an area at a point of
    // theirs.
    GEOSGeometry *faces = GEOSPolygonize_r(h, g.lines.data(), unsigned(g.lines.size()));
    for (int f = 0; faces && f < GEOSGetNumGeometries_r(h, faces); ++f) {
        GEOSGeometry *point = GEOSPointOnSurface_r(h, GEOSGetGeometryN_r(h, faces, f));
        query.found.clear();
        GEOSSTRtree_query_r(h, areaTree, point, benchCollect, &query);
        bool covered = false;
        for (size_t k : query.found)
            covered = covered || GEOSPreparedContains_r(h, prepared[k], point) == 1;
        out.gaps += covered ? 0 : 1;
        GEOSGeom_destroy_r(h, point);
    }
    if (faces)
        GEOSGeom_destroy_r(h, faces);
    for (const GEOSPreparedGeometry *p : prepared)
        GEOSPreparedGeom_destroy_r(h, p);
    GEOSSTRtree_destroy_r(h, areaTree);
    // Approaches: pairs of lines nearer than the tolerance that do not
    // merely meet at their ends.
    GEOSSTRtree *lineTree = GEOSSTRtree_create_r(h, 10);
    for (size_t i = 0; i < g.lines.size(); ++i)
        GEOSSTRtree_insert_r(h, lineTree, g.lines[i], reinterpret_cast<void *>(i));
    for (size_t i = 0; i < g.lines.size(); ++i) {
        double x0, y0, x1, y1;
        GEOSGeom_getXMin_r(h, g.lines[i], &x0);
        GEOSGeom_getYMin_r(h, g.lines[i], &y0);
        GEOSGeom_getXMax_r(h, g.lines[i], &x1);
        GEOSGeom_getYMax_r(h, g.lines[i], &y1);
        GEOSGeometry *box =
            GEOSGeom_createRectangle_r(h, x0 - tolerance, y0 - tolerance, x1 + tolerance, y1 + tolerance);
        query.found.clear();
        GEOSSTRtree_query_r(h, lineTree, box, benchCollect, &query);
        GEOSGeom_destroy_r(h, box);
        for (size_t k : query.found) {
            if (k == i)
                continue;
            double d = 0;
            GEOSDistance_r(h, g.lines[i], g.lines[k], &d);
            if (d > tolerance)
                continue;
            // Touching only at end points is a proper joint.
            if (GEOSRelatePattern_r(h, g.lines[i], g.lines[k], "FF*F0****") == 1)
                continue;
            ++out.approaches;
        }
    }
    GEOSSTRtree_destroy_r(h, lineTree);
    return out;
}

struct OurFindings {
    int gaps = 0;
    int overlaps = 0;
    int approaches = 0;
    int others = 0;
    double matchedSeconds = 0;
    double wholeSeconds = 0;
};

int benchErrors(TCheckTool &check)
{
    return check.ErrorsIfAny() ? check.ErrorsIfAny()->GetCount() : 0;
}

OurFindings ourChecks(const bench::ForestBenchMap &map, double tolerance)
{
    OurFindings out;
    const auto start = std::chrono::steady_clock::now();
    {
        TCHeckAreaExists exists;
        exists.SetCreateErrorElements(true);
        exists.SetLines(map.lines.get());
        exists.SetAreas(map.areas.get());
        exists.DoIt();
        out.gaps = benchErrors(exists);
    }
    {
        TCheck_ARE_Overlay overlay;
        overlay.SetCreateErrorElements(true);
        overlay.SetAreas(map.areas.get());
        overlay.DoIt();
        out.overlaps = benchErrors(overlay);
    }
    {
        TCheck_LIN_Approaching approach;
        approach.SetCreateErrorElements(true);
        approach.SetTolerance(tolerance);
        approach.SetLines(map.lines.get());
        approach.DoIt();
        out.approaches = benchErrors(approach);
    }
    out.matchedSeconds = benchSeconds(start);
    {
        TCheckAndCreateErrorElements run;
        auto *lengths = new TCheckPolyDistance;
        lengths->SetMinValue(0.5);
        lengths->SetMaxValue(1e9);
        run.AddTool(lengths);
        run.SetInput(map.lines.get());
        run.DoIt();
        out.others += benchErrors(*lengths);
    }
    {
        TCheck_LIN_ARE linAre;
        linAre.SetCreateErrorElements(true);
        linAre.SetLines(map.lines.get());
        linAre.SetAreas(map.areas.get());
        linAre.DoIt();
        out.others += benchErrors(linAre);
    }
    {
        TCheck_ARE_LIN_LostLines lost;
        lost.SetCreateErrorElements(true);
        lost.SetLines(map.lines.get());
        lost.SetAreas(map.areas.get());
        lost.DoIt();
        out.others += benchErrors(lost);
    }
    out.wholeSeconds = benchSeconds(start);
    return out;
}

void BM_DeliveryChecksBesideGeos(benchmark::State &state)
{
    const bench::ForestBenchMap &map = benchMap();
    const GeosMap geos(map);
    constexpr double tolerance = 0.5;
    double ours = 0, whole = 0, theirs = 0;
    for (auto _ : state) {
        const OurFindings found = ourChecks(map, tolerance);
        ours += found.matchedSeconds;
        whole += found.wholeSeconds;
        const auto t = std::chrono::steady_clock::now();
        const GeosFindings reference = geosChecks(geos, tolerance);
        theirs += benchSeconds(t);
        // The bench map is clean: both sides find nothing.
        if (found.gaps != reference.gaps || found.overlaps != reference.overlaps ||
            found.approaches != reference.approaches || found.others != 0) {
            std::fprintf(stderr, "findings differ: gaps %d/%d, overlaps %d/%d, approaches %d/%d, others %d\n",
                         found.gaps, reference.gaps, found.overlaps, reference.overlaps, found.approaches,
                         reference.approaches, found.others);
            state.SkipWithError("findings differ from GEOS");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["geos_s"] = theirs / n;
    state.counters["whole_run_s"] = whole / n;
    state.counters["ours_vs_geos"] = ours / theirs;
    std::printf("checks on %d areas: ours %.3f s, GEOS %.3f s, ratio %.2f; whole run of our checks %.3f s\n",
                bench::kMapGroupAreas, ours / n, theirs / n, ours / theirs, whole / n);
}
BENCHMARK(BM_DeliveryChecksBesideGeos)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
