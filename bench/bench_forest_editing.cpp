// Two runs of the forest map's editing tools on the bench map (3,000 cells
// of 40 m on jittered grid nodes):
//
// - TRepairSRF on 3,000 hatched areas, one per cell, the hatch equal in
//   blocks of 2 × 2 cells, every line end moved so that the ends at a node
//   lie up to 0.0005 m apart and the borders no longer meet exactly
//   (EDIT_NO_JITTER set in the environment leaves them exact). GEOS does
//   the same work in the same run: the line ends brought together within
//   the tolerance, the lines noded and polygonized, each face given the
//   old hatch under its inside point and the faces of equal hatch united.
//   Both must give the 750 blocks.
// - TFindDETforTEZ filing 10,000 felling areas under the stand groups of
//   the cells, beside GEOS finding the cell under each felling's point
//   through an STR tree and prepared polygons.
// - TEditorSRFPloch on the 3,000 cells as frames: a click into a cell that
//   a construction line halves, answered by the dialog holding the half
//   under the click (goal: within 0.1 s), beside GEOS noding and
//   polygonizing the same lines and taking the face under the click.

#include "bench/BenchClock.h"
#include "bench/ForestBenchMap.h"
#include "gis/forest-editing/checks/ChecksRegistration.h"
#include "gis/forest-editing/checks/t_RepairSRF.h"
#include "gis/forest-editing/editors/ForestEditorsRegistration.h"
#include "gis/forest-editing/editors/t_EditorSRFPloch.h"
#include "gis/forest-editing/editors/t_FindDETforTEZ.h"
#include "bench/OffscreenApplication.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/forms/t_MapView.h"
#include "platform/forms/t_PluvoDialog.h"
#include "platform/display/e_Page.h"
#include "gis/forest-editing/unit-tools/UnitToolsRegistration.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/layertools/LayerToolsRegistration.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

namespace pluvo {

// The felling dialog the click reaches: it notes when it ran and the face
// it was handed, and cancels.
class BenchSrfDialog : public TPluvoDialog {
    PLUVO_CLASS(BenchSrfDialog, TPluvoDialog)
public:
    // The clock is read before anything else, so the time BM_SrfEditorClick measures ends on entry
    // to the dialog and leaves out reading the face's area. No window opens and nothing waits for
    // an answer.
    void DoIt() override
    {
        reached = std::chrono::steady_clock::now();
        auto *face = ElementAs<TAreaElement>(Input());
        faceArea = face ? face->GetArea() : -1;
        SetResult(2);
    }
    std::chrono::steady_clock::time_point reached;
    // -1 stands for no face: either the input was no area or the dialog has not run since the
    // value was last reset. BM_SrfEditorClick puts it back to -1 before each click and aborts on a
    // negative value.
    double faceArea = -1;
};
PLUVO_DEFINE_CLASS_NOPROPS(BenchSrfDialog, TPluvoDialog, "bench_forest_editing")

} // namespace pluvo

using namespace pluvo;

namespace {

// The counts are of cells; the grid nodes run from 0 to kNx and from 0 to kNy inclusive, one more
// than the cells along each axis.
constexpr int kNx = bench::kMapCellsX, kNy = bench::kMapCellsY;
// Both sides of the repair use this one tolerance, TRepairSRF through SetTolerance and GEOS
// through snapEnd. It has to stay above the widest gap the jitter can open between two ends at a
// node, about 0.0005 m, or the borders would not close.
constexpr double kTolerance = 0.001;
// This is the full width of the shift, which editJitter centres on zero: 0.00035 gives ±0.000175 m
// per axis, and two ends pushed to opposite corners lie 0.00035 × √2 ≈ 0.000495 m apart. The
// environment is read once, during static initialisation, so the variable must be set before the
// program starts.
static double kJitterSpan = std::getenv("EDIT_NO_JITTER") ? 0.0 : 0.00035;

// Installed for both notices and errors, so GEOS prints nothing between the figures; a failure
// then shows only in the returned geometries and in the comparison of the results.
void editGeosQuiet(const char *, void *) {}

void registerEditClasses()
{
    // The initialiser of a function-local static runs once per process, so every benchmark can
    // call this first, whichever of them a filter selects, and the classes and modules are still
    // registered a single time.
    static const bool done = [] {
        bench::registerMapClasses();
        // The pieces the line cleaning cuts reach their collections
        // through the world's message loop.
        if (!World())
            TOldMainTool::NewWithWorld();
        InitJoiningModule();
        InitLayerToolsModule();
        InitExchangeModule();
        InitForestUnitToolsModule();
        InitForestChecksModule();
        InitForestEditorsModule();
        return true;
    }();
    (void)done;
}

// Integer division makes the blocks: cells (4,2) and (5,3) both give 2 + 1 = 3, and 3 % 3 + 1 = 1.
// A step to the next block along one axis changes the sum by one, so blocks that share a side
// differ in hatch and never merge. Diagonal neighbours can be equal, but they meet only in a
// corner, which leaves them separate polygons.
int editHatch(int i, int j)
{
    return 1 + (i / 2 + j / 2) % 3;
}

// A point moved by a fixed pseudo-random amount of at most 0.000175 m per
// axis: two ends at one node lie at most 0.0005 m apart.
TDoubleCoord editJitter(TDoubleCoord p, int salt)
{
    // The shift depends on the position and on the salt. Two line ends at the same node have the
    // same position, so it is the different salt that sends them to different places; with one
    // salt for all, the ends would move together and still meet. The second axis takes salt + 1
    // and other factors so that dx and dy are not tied to each other.
    const double dx = (bench::detail::mapJitter(int(p.X * 7), int(p.Y * 3), salt) - 0.5) * kJitterSpan;
    const double dy = (bench::detail::mapJitter(int(p.Y * 5), int(p.X * 11), salt + 1) - 0.5) * kJitterSpan;
    return {p.X + dx, p.Y + dy};
}

// The hatched layer: areas built from the cell edges, one hatched area per
// cell, then every line's ends jittered.
struct HatchedBenchLayer {
    HatchedBenchLayer()
    {
        // The order matters: the lines are laid with exact ends, the faces are formed and hatched
        // while those ends still coincide, and only then are the ends moved. Each salt value
        // serves one coordinate of one line.
        int salt = 0;
        auto line = [&](TDoubleCoord a, TDoubleCoord b) {
            auto *polyline = new TPolyLineElement;
            polyline->AddXY(a.X, a.Y);
            polyline->AddXY(b.X, b.Y);
            polyline->RecalculateRect();
            lines->AddElement(polyline);
        };
        // Each edge of the grid is laid once, the kNx × (kNy + 1) edges along i here and the (kNx
        // + 1) × kNy edges along j below, so two neighbouring cells have one common line rather
        // than two on top of each other.
        for (int j = 0; j <= kNy; ++j)
            for (int i = 0; i < kNx; ++i)
                line(bench::detail::mapNode(i, j), bench::detail::mapNode(i + 1, j));
        for (int i = 0; i <= kNx; ++i)
            for (int j = 0; j < kNy; ++j)
                line(bench::detail::mapNode(i, j), bench::detail::mapNode(i, j + 1));
        lines->ResetAndUpdate();
        TAreasFromClearLines build;
        build.SetNoProgress(true);
        build.SetInput(lines.get());
        build.DoIt();
        auto *areas = ElementAs<TEntity>(build.Output());
        // The loop walks a copy of the child list, because handing an area to its hatched element
        // may change the list it came from.
        for (TElement *e : std::vector<TElement *>(areas->Children())) {
            auto *area = ElementAs<TAreaElement>(e);
            // A cell of 40 m covers about 1,600 m², so a face above 3,000 m² cannot be a single
            // cell, as an outline round the whole grid would not be. The absolute value makes the
            // test independent of the ring's direction.
            if (!area || std::abs(area->GetArea()) > 3000)
                continue;
            const TDoubleCoord origin = bench::detail::mapNode(0, 0);
            // The cell is found from the area's own point: 90 m east of node (0,0) gives floor(90
            // / 40) = 2. The nodes themselves are jittered, so this relies on the point lying well
            // inside its cell.
            const int i = int(std::floor((area->GetX() - origin.X) / 40.0));
            const int j = int(std::floor((area->GetY() - origin.Y) / 40.0));
            auto *hatched = new TSRFPlocha;
            hatched->SetZnacka(qint16(editHatch(i, j)));
            hatched->SetGeometry(area);
            layer->AddAndUpdateRect(hatched);
        }
        for (TElement *e : lines->Children()) {
            auto *polyline = static_cast<TPolyLineElement *>(e);
            for (int k = 0; k < polyline->GetCoordsCount(); ++k) {
                // The salt is raised for every coordinate, which is what parts the ends that met
                // at a node. The rectangles of the line, of the line collection and of the layer
                // are recomputed afterwards, since all of them were taken from the old positions.
                const TDoubleCoord moved = editJitter({polyline->GetX(k), polyline->GetY(k)}, ++salt);
                polyline->SetX(k, moved.X);
                polyline->SetY(k, moved.Y);
            }
            polyline->RecalculateRect();
        }
        lines->ResetAndUpdate();
        layer->ResetAndUpdate();
    }
    // The hatched areas are freed while the lines still exist. Members are destroyed in reverse
    // order of declaration, so the layer collection goes before the lines too; keep `lines`
    // declared first.
    ~HatchedBenchLayer() { layer->FreeAll(); }

    std::unique_ptr<TPolyLineCollection> lines = std::make_unique<TPolyLineCollection>();
    std::unique_ptr<TAreaCollection> layer = std::make_unique<TAreaCollection>();
};

// GEOS: the same jittered lines snapped, noded and polygonized; each face
// takes the hatch of the old cell under its inside point; faces of equal
// hatch are united. Answers the number of polygons of the unions.
struct GeosRepair {
    explicit GeosRepair(const HatchedBenchLayer &hatched)
    {
        h = GEOS_init_r();
        GEOSContext_setNoticeMessageHandler_r(h, editGeosQuiet, nullptr);
        GEOSContext_setErrorMessageHandler_r(h, editGeosQuiet, nullptr);
        // The coordinates are copied out, so the GEOS side keeps the jittered lines even after
        // TRepairSRF has worked on the same layer. The object must therefore be built before the
        // repair runs.
        for (TElement *e : hatched.lines->Children()) {
            auto *polyline = static_cast<TPolyLineElement *>(e);
            std::vector<TDoubleCoord> points;
            for (int k = 0; k < polyline->GetCoordsCount(); ++k)
                points.push_back({polyline->GetX(k), polyline->GetY(k)});
            lines.push_back(std::move(points));
        }
        for (int j = 0; j < kNy; ++j)
            for (int i = 0; i < kNx; ++i) {
                // The old cells are taken from the exact nodes, not from the moved line ends. GEOS
                // wants a closed ring, hence the first node again as the fifth point.
                const TDoubleCoord ring[] = {bench::detail::mapNode(i, j), bench::detail::mapNode(i + 1, j),
                                             bench::detail::mapNode(i + 1, j + 1), bench::detail::mapNode(i, j + 1),
                                             bench::detail::mapNode(i, j)};
                GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, 5, 2);
                for (unsigned k = 0; k < 5; ++k)
                    GEOSCoordSeq_setXY_r(h, seq, k, ring[k].X, ring[k].Y);
                // The ring takes over the coordinate sequence and the polygon takes over the ring,
                // so the destructor has only the polygons to destroy.
                cells.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0));
                hatches.push_back(editHatch(i, j));
            }
    }
    ~GeosRepair()
    {
        for (GEOSGeometry *g : cells)
            GEOSGeom_destroy_r(h, g);
        // The context goes last, since destroying the polygons still needs it.
        GEOS_finish_r(h);
    }
    int run(double &area) const
    {
        // GEOS snaps a geometry to another's vertices, not its own vertices
        // to each other: the line ends are first brought together, each
        // onto the first end met within the tolerance (a hash grid of
        // tolerance cells), then GEOS nodes the lines.
        std::unordered_map<long long, std::vector<TDoubleCoord>> grid;
        // Two grid cells get different keys as long as their j values differ by less than the
        // factor. Even a shared key would only cost extra distance tests, because snapEnd measures
        // every candidate.
        auto key = [](long long i, long long j) { return i * 4000000007LL + j; };
        auto snapEnd = [&](TDoubleCoord p) {
            const long long i = (long long)std::floor(p.X / kTolerance), j = (long long)std::floor(p.Y / kTolerance);
            // A grid cell is one tolerance wide, so whatever lies within the tolerance of p is in
            // its own cell or one of the eight around it. Looking in p's cell alone would miss a
            // near end just across a cell border.
            for (long long di = -1; di <= 1; ++di)
                for (long long dj = -1; dj <= 1; ++dj)
                    if (auto it = grid.find(key(i + di, j + dj)); it != grid.end())
                        for (const TDoubleCoord &q : it->second)
                            if (std::hypot(q.X - p.X, q.Y - p.Y) <= kTolerance)
                                return q;
            // Only an end that found no partner is stored, so snapping cannot creep along a chain.
            // With ends at 0, 0.0008 and 0.0016 m, the second snaps to 0, while the third is
            // 0.0016 m from 0 and becomes a new point of its own.
            grid[key(i, j)].push_back(p);
            return p;
        };
        std::vector<GEOSGeometry *> strings;
        for (const std::vector<TDoubleCoord> &points : lines) {
            GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(points.size()), 2);
            for (size_t k = 0; k < points.size(); ++k) {
                const bool end = k == 0 || k + 1 == points.size();
                const TDoubleCoord p = end ? snapEnd(points[k]) : points[k];
                GEOSCoordSeq_setXY_r(h, seq, unsigned(k), p.X, p.Y);
            }
            strings.push_back(GEOSGeom_createLineString_r(h, seq));
        }
        // The collection takes over the line strings, so destroying `all` at the end frees them as
        // well; the vector holds nothing but the pointers.
        GEOSGeometry *all =
            GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, strings.data(), unsigned(strings.size()));
        // The union splits the lines where they meet and drops repeated pieces. The polygonizer
        // needs such noded input: it forms faces only from lines that join at their ends.
        GEOSGeometry *noded = GEOSUnaryUnion_r(h, all);
        const GEOSGeometry *input[] = {noded};
        GEOSGeometry *faces = GEOSPolygonize_r(h, input, 1);
        GEOSSTRtree *tree = GEOSSTRtree_create_r(h, 10);
        // The tree holds the cell's index disguised as a pointer, not the geometry. Index 0
        // becomes a null pointer, which does no harm because the callback turns the item back into
        // a number and never follows it.
        for (size_t k = 0; k < cells.size(); ++k)
            GEOSSTRtree_insert_r(h, tree, cells[k], reinterpret_cast<void *>(k));
        std::map<int, std::vector<GEOSGeometry *>> byHatch;
        const int n = GEOSGetNumGeometries_r(h, faces);
        for (int f = 0; f < n; ++f) {
            const GEOSGeometry *face = GEOSGetGeometryN_r(h, faces, f);
            // A point on the surface lies within the face whatever its shape, which a centroid
            // need not. The borders have moved by less than a millimetre, so this point still
            // falls into the old cell the face came from.
            GEOSGeometry *inside = GEOSPointOnSurface_r(h, face);
            // The GEOS callback is a plain function pointer, so its lambda can capture nothing;
            // everything it needs, and the answer, travels through this struct.
            struct Query {
                GEOSContextHandle_t h;
                const std::vector<GEOSGeometry *> *cells;
                const GEOSGeometry *point;
                long found = -1;
            } query{h, &cells, inside};
            GEOSSTRtree_query_r(
                h, tree, inside,
                [](void *item, void *data) {
                    auto *q = static_cast<Query *>(data);
                    const size_t k = reinterpret_cast<size_t>(item);
                    // The tree selects by bounding box only, and the boxes of jittered neighbours
                    // overlap, so the exact test decides. Once a cell is found, the remaining
                    // candidates are passed over without a test.
                    if (q->found < 0 && GEOSContains_r(q->h, (*q->cells)[k], q->point) == 1)
                        q->found = long(k);
                },
                &query);
            GEOSGeom_destroy_r(h, inside);
            // The face still belongs to `faces`, while the collection built below takes over its
            // members, so a copy goes into the list. A face whose point is in no old cell is left
            // out.
            if (query.found >= 0)
                byHatch[hatches[size_t(query.found)]].push_back(GEOSGeom_clone_r(h, face));
        }
        int polygons = 0;
        area = 0;
        for (auto &[hatch, list] : byHatch) {
            GEOSGeometry *collection =
                GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, list.data(), unsigned(list.size()));
            GEOSGeometry *united = GEOSUnaryUnion_r(h, collection);
            // Blocks of one hatch that do not share a side stay separate parts of the union, so
            // the number of parts is the number of blocks; a union that is a single polygon counts
            // as one.
            polygons += GEOSGetNumGeometries_r(h, united);
            double a = 0;
            GEOSArea_r(h, united, &a);
            area += a;
            GEOSGeom_destroy_r(h, united);
            GEOSGeom_destroy_r(h, collection);
        }
        GEOSSTRtree_destroy_r(h, tree);
        GEOSGeom_destroy_r(h, faces);
        GEOSGeom_destroy_r(h, noded);
        GEOSGeom_destroy_r(h, all);
        return polygons;
    }

    GEOSContextHandle_t h = nullptr;
    std::vector<std::vector<TDoubleCoord>> lines;
    // `cells` and `hatches` run in parallel: cell (i, j) is at index j × kNx + i in both, and that
    // index is what the search tree hands back.
    std::vector<GEOSGeometry *> cells;
    std::vector<int> hatches;
};

void BM_RepairSRFBesideGeos(benchmark::State &state)
{
    registerEditClasses();
    double ours = 0, theirs = 0;
    int ourAreas = 0, geosAreas = 0;
    double ourArea = 0, geosArea = 0;
    for (auto _ : state) {
        // Building and freeing the layer is kept out of the library's own timing. That timing
        // still covers both sides together, so the comparison rests on the two sums taken with the
        // clock.
        state.PauseTiming();
        auto hatched = std::make_unique<HatchedBenchLayer>();
        const GeosRepair geos(*hatched);
        state.ResumeTiming();
        auto t = std::chrono::steady_clock::now();
        {
            TRepairSRF repair;
            repair.SetNoProgress(true);
            repair.SetSRFAre(hatched->layer.get());
            repair.SetTolerance(kTolerance);
            repair.DoIt();
            // The time is taken before the areas are counted and summed, so the check does not
            // weigh on the repair. The enclosing block also destroys the tool before the clock for
            // GEOS starts.
            ours += bench::SecondsSince(t);
            ourAreas = hatched->layer->GetCount();
            ourArea = 0;
            for (TElement *e : hatched->layer->Children())
                if (auto *a = ElementAs<TAreaElement>(static_cast<TGeometryElement *>(e)->Geometry()))
                    ourArea += std::abs(a->GetArea());
        }
        t = std::chrono::steady_clock::now();
        geosAreas = geos.run(geosArea);
        theirs += bench::SecondsSince(t);
        state.PauseTiming();
        hatched.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    // The number of areas must agree exactly, the total within 1 m² of some 4.8 million (3,000
    // cells of about 1,600 m²). The figures compared are those of the last round.
    if (ourAreas != geosAreas || std::abs(ourArea - geosArea) > 1.0) {
        std::fprintf(stderr, "repair differs: areas %d/%d, area %.3f/%.3f\n", ourAreas, geosAreas, ourArea, geosArea);
        state.SkipWithError("the repair differs from GEOS");
        return;
    }
    state.counters["ours_s"] = ours / n;
    state.counters["geos_s"] = theirs / n;
    state.counters["ours_vs_geos"] = ours / theirs;
    std::printf("hatched-area repair of %d areas into %d: ours %.3f s, GEOS %.3f s, ratio %.2f\n",
                bench::kMapGroupAreas, ourAreas, ours / n, theirs / n, ours / theirs);
}
BENCHMARK(BM_RepairSRFBesideGeos)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FindDETforTEZ(benchmark::State &state)
{
    registerEditClasses();
    constexpr int kFellings = 10000;
    Tgis_ForestModel model;
    TAreaCollection det;
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry *> cells;
    std::vector<const GEOSPreparedGeometry *> prepared;
    for (int j = 0; j < kNy; ++j)
        for (int i = 0; i < kNx; ++i) {
            // Four corners are enough here, because the loop below runs to five with k % 4, which
            // returns to corner 0 and closes the ring for both the area and the GEOS sequence.
            const TDoubleCoord ring[] = {bench::detail::mapNode(i, j), bench::detail::mapNode(i + 1, j),
                                         bench::detail::mapNode(i + 1, j + 1), bench::detail::mapNode(i, j + 1)};
            auto *area = new TAreaElement;
            GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, 5, 2);
            for (unsigned k = 0; k < 5; ++k) {
                area->AddXY(ring[k % 4].X, ring[k % 4].Y);
                GEOSCoordSeq_setXY_r(h, seq, k, ring[k % 4].X, ring[k % 4].Y);
            }
            area->RecalculateRect();
            // Five cells in a row along i make one compartment, the groups in it numbered 1 to 5.
            // In row j = 0, the cell i = 7 gives compartment 0 + 7 / 5 + 1 = 2 and group 7 % 5 + 1
            // = 3.
            Tgis_PorostniSkupina *group = model.CreateSkupina(1, 1, j * kNx / 5 + i / 5 + 1, QStringLiteral("A"),
                                                              QStringLiteral("1"), QString::number(i % 5 + 1));
            group->SetGeometry(area);
            det.AddAndUpdateRect(group);
            cells.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0));
            prepared.push_back(GEOSPrepare_r(h, cells.back()));
        }
    model.SetUpdateAll(true);
    TAreaCollection tez;
    std::vector<TDoubleCoord> points;
    for (int k = 0; k < kFellings; ++k) {
        // The fellings go round the cells: 10,000 over 3,000 cells puts four into each of the
        // first 1,000 and three into each of the others.
        const int cell = k % bench::kMapGroupAreas;
        const int i = cell % kNx, j = cell / kNx;
        const TDoubleCoord a = bench::detail::mapNode(i, j), b = bench::detail::mapNode(i + 1, j + 1);
        // f runs from 0.3 to 0.7, and y uses 1 - f, so the fellings of one cell spread along its
        // falling diagonal. At f = 0.3 in a 40 m cell the centre is about 12 m in along x and 28 m
        // along y, which keeps the 2 m square clear of the borders.
        const double f = 0.3 + 0.4 * bench::detail::mapJitter(k, 1, 5);
        const double x = a.X + (b.X - a.X) * f, y = a.Y + (b.Y - a.Y) * (1 - f);
        auto *area = new TAreaElement;
        for (TDoubleCoord p : {TDoubleCoord{x - 1, y - 1}, {x + 1, y - 1}, {x + 1, y + 1}, {x - 1, y + 1}, {x - 1, y - 1}})
            area->AddXY(p.X, p.Y);
        area->RecalculateRect();
        auto *felling = new TTEZPlocha;
        felling->SetGeometry(area);
        tez.AddAndUpdateRect(felling);
        points.push_back({felling->GetX(), felling->GetY()});
    }
    // Filling the tree is not timed, but GEOS arranges an STR tree at its first query, so that
    // work falls into the first round's look-ups.
    GEOSSTRtree *tree = GEOSSTRtree_create_r(h, 10);
    for (size_t k = 0; k < cells.size(); ++k)
        GEOSSTRtree_insert_r(h, tree, cells[k], reinterpret_cast<void *>(k));
    double ours = 0, theirs = 0;
    int attached = 0, found = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        TFindDETforTEZ tool;
        tool.SetNoProgress(true);
        tool.SetDET(&det);
        tool.SetTEZ(&tez);
        // The same layers serve every round, and the check at the end looks at the last one, so a
        // repeated run has to attach all 10,000 fellings again.
        tool.DoIt();
        ours += bench::SecondsSince(t);
        attached = tool.Attached();
        t = std::chrono::steady_clock::now();
        found = 0;
        for (const TDoubleCoord &p : points) {
            GEOSGeometry *point = GEOSGeom_createPointFromXY_r(h, p.X, p.Y);
            struct Query {
                GEOSContextHandle_t h;
                const std::vector<const GEOSPreparedGeometry *> *prepared;
                const GEOSGeometry *point;
                bool hit = false;
            } query{h, &prepared, point};
            GEOSSTRtree_query_r(
                h, tree, point,
                [](void *item, void *data) {
                    auto *q = static_cast<Query *>(data);
                    if (!q->hit && GEOSPreparedContains_r(q->h, (*q->prepared)[reinterpret_cast<size_t>(item)],
                                                          q->point) == 1)
                        q->hit = true;
                },
                &query);
            found += query.hit ? 1 : 0;
            GEOSGeom_destroy_r(h, point);
        }
        theirs += bench::SecondsSince(t);
    }
    // The prepared geometries refer to the cells and must go before them, and the context goes
    // after everything made with it.
    GEOSSTRtree_destroy_r(h, tree);
    for (const GEOSPreparedGeometry *p : prepared)
        GEOSPreparedGeom_destroy_r(h, p);
    for (GEOSGeometry *g : cells)
        GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    tez.FreeAll();
    // The groups are taken out of the layer one by one instead of being freed with FreeAll like
    // the fellings, because they were created in the model.
    while (det.GetCount() > 0)
        det.RemoveElementIndex(det.GetLastIndex());
    const double n = double(state.iterations());
    if (attached != kFellings || found != kFellings) {
        std::fprintf(stderr, "attached %d, GEOS found %d of %d\n", attached, found, kFellings);
        state.SkipWithError("not every felling area found its group");
        return;
    }
    state.counters["ours_s"] = ours / n;
    state.counters["geos_s"] = theirs / n;
    state.counters["ours_vs_geos"] = ours / theirs;
    std::printf("%d felling areas filed: ours %.3f s, GEOS look-ups %.3f s, ratio %.2f\n", kFellings, ours / n,
                theirs / n, ours / theirs);
}
BENCHMARK(BM_FindDETforTEZ)->Unit(benchmark::kMillisecond)->Iterations(3);

// The face under the click by GEOS: the frame's ring and the cut noded,
// polygonized, the face holding the point taken. Seconds; its area.
double srfGeosFace(GEOSContextHandle_t h, const TDoubleCoord (&ring)[4], const TDoubleCoord &a,
                   const TDoubleCoord &b, const TDoubleCoord &click, double &area)
{
    const auto start = std::chrono::steady_clock::now();
    auto segment = [h](const TDoubleCoord &p, const TDoubleCoord &q) {
        GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, 2, 2);
        GEOSCoordSeq_setXY_r(h, seq, 0, p.X, p.Y);
        GEOSCoordSeq_setXY_r(h, seq, 1, q.X, q.Y);
        return GEOSGeom_createLineString_r(h, seq);
    };
    std::vector<GEOSGeometry *> lines;
    for (int k = 0; k < 4; ++k)
        lines.push_back(segment(ring[k], ring[(k + 1) % 4]));
    // The cut's ends lie on the ring only within rounding: drawn a micrometre
    // past them, so that the noding meets the ring (the ends left over
    // are dangles the polygonizer drops).
    const double length = std::hypot(b.X - a.X, b.Y - a.Y), ux = (b.X - a.X) / length, uy = (b.Y - a.Y) / length;
    // ux, uy is the unit vector along the cut: a cut from x = 0 to x = 40 is drawn from -0.000001
    // to 40.000001. The points a and b must differ, or the division by the length has no meaning.
    lines.push_back(segment(TDoubleCoord{a.X - ux * 1e-6, a.Y - uy * 1e-6}, TDoubleCoord{b.X + ux * 1e-6, b.Y + uy * 1e-6}));
    GEOSGeometry *all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size()));
    GEOSGeometry *noded = GEOSUnaryUnion_r(h, all);
    const GEOSGeometry *parts[] = {noded};
    GEOSGeometry *faces = GEOSPolygonize_r(h, parts, 1);
    GEOSGeometry *point = GEOSGeom_createPointFromXY_r(h, click.X, click.Y);
    // The area stays -1 when no face holds the click. A point on a border counts as outside every
    // face for GEOSContains, so the click has to lie off the cut and the ring.
    area = -1;
    for (int k = 0; faces && k < GEOSGetNumGeometries_r(h, faces); ++k)
        if (const GEOSGeometry *face = GEOSGetGeometryN_r(h, faces, k); GEOSContains_r(h, face, point) == 1) {
            GEOSArea_r(h, face, &area);
            break;
        }
    // The clock stops before the geometries are freed, so the seconds cover building, noding,
    // polygonizing and the choice of the face.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (GEOSGeometry *g : {point, faces, noded, all})
        GEOSGeom_destroy_r(h, g);
    return seconds;
}

void BM_SrfEditorClick(benchmark::State &state)
{
    registerEditClasses();
    bench::StartOffscreenApplication<QGuiApplication>("bench_forest_editing");
    RegisterElementClasses<BenchSrfDialog>();
    // The levels under the object model: the cells' faces, bordered by the
    // shared lines, as frames, an empty target and loop layer, one
    // construction line halving a middle cell.
    auto *data = new TOwnerEntity;
    data->SetName(QStringLiteral("BENCHSRF"));
    World()->ObjectModel()->AddElement(data);
    const WeakRef<TOwnerEntity> dataRef(data);
    bench::ForestBenchMap map = bench::makeForestBenchMap();
    // The lines leave the map and become part of the tree under BENCHSRF, which from then on owns
    // them; the map would otherwise delete them a second time.
    TPolyLineCollection *borders = map.lines.release();
    borders->SetName(QStringLiteral("Linie"));
    data->AddElement(borders);
    auto *frames = new TRectEntity;
    frames->SetName(QStringLiteral("Ramce"));
    data->AddElement(frames);
    {
        TCreateAreasFromLinesTool former;
        former.SetNoProgress(true);
        former.SetInput(borders);
        former.DoIt();
        auto *faces = dynamic_cast<TEntity *>(former.Output());
        // As in the hatched layer, a copy of the children is walked while the faces are handed to
        // their frames. If the tool gives no entity, the list is empty and no frames are made.
        for (TElement *e : faces ? std::vector<TElement *>(faces->Children()) : std::vector<TElement *>())
            if (auto *face = dynamic_cast<TAreaElement *>(e); face && !face->IsHole()) {
                auto *frame = new TGeometryElement;
                frame->SetGeometry(face);
                frames->AddAndUpdateRect(frame);
            }
    }
    // These names, with "Ramce" above, are the last parts of the level paths given to the editor
    // below; a name changed here must be changed there too.
    for (const char *name : {"Tezby", "Konstrukce", "SLU"}) {
        auto *level = new TRectEntity;
        level->SetName(QString::fromLatin1(name));
        data->AddElement(level);
    }
    const int ci = kNx / 2, cj = kNy / 2;
    const TDoubleCoord ring[] = {bench::detail::mapNode(ci, cj), bench::detail::mapNode(ci + 1, cj),
                                 bench::detail::mapNode(ci + 1, cj + 1), bench::detail::mapNode(ci, cj + 1)};
    // The cut joins the middles of the two sides that run along j, so it parts the cell into a
    // half next to nodes 0 and 1 and a half next to nodes 2 and 3.
    const TDoubleCoord a{(ring[0].X + ring[3].X) / 2, (ring[0].Y + ring[3].Y) / 2};
    const TDoubleCoord b{(ring[1].X + ring[2].X) / 2, (ring[1].Y + ring[2].Y) / 2};
    auto *cut = new TPolyLineElement;
    cut->AddXY(a.X, a.Y);
    cut->AddXY(b.X, b.Y);
    cut->RecalculateRect();
    static_cast<TRectEntity *>(data->FindElementName(QStringLiteral("Konstrukce")))->AddAndUpdateRect(cut);

    auto *device = new TImageCanvasDevice;
    data->AddElement(device);
    device->ResizeBitmap(1000, 800);
    frames->ResetAndUpdate();
    device->Projection()->ChangeProjectionByRect(
        TDoubleRect{frames->MinX() - 10, frames->MinY() - 10, frames->MaxX() + 10, frames->MaxY() + 10},
        device->Page());
    auto editor = std::make_unique<TEditorSRFPloch>();
    editor->SetDevice(device);
    editor->SetFrameLevelName(QStringLiteral("ObjectModel.BENCHSRF.Ramce"));
    editor->SetTargetLevelName(QStringLiteral("ObjectModel.BENCHSRF.Tezby"));
    editor->SetConstructLevelName(QStringLiteral("ObjectModel.BENCHSRF.Konstrukce"));
    editor->SetSluLevelName(QStringLiteral("ObjectModel.BENCHSRF.SLU"));
    auto *dialog = new BenchSrfDialog;
    editor->SetDialog(dialog);
    // The activation is timed apart, so that whatever the editor prepares in it is reported on its
    // own and not counted in the clicks.
    const auto activation = std::chrono::steady_clock::now();
    editor->On_Activate();
    const double activationSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - activation).count();
    if (!editor->FrameQT()) {
        std::fprintf(stderr, "the editor found no frame level\n");
        std::abort();
    }
    // A click a quarter into the cell, in the half before the cut.
    const TDoubleCoord click{(ring[0].X + ring[1].X + a.X + b.X) / 4, (ring[0].Y + ring[1].Y + a.Y + b.Y) / 4};
    const QPoint at = device->Projection()->GetPagePoint(click.X, click.Y);
    // The click is rounded to a pixel, and 800,000 pixels over some 4.8 million m² make a pixel at
    // least 6 m², over 2 m across. GEOS is therefore asked about the pixel's model point. The
    // click was aimed about 10 m from the cut, so the rounding leaves it in the same half.
    const TDoubleCoord model = device->Projection()->GetModelPoint(at.x(), at.y());

    GEOSContextHandle_t h = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(h, editGeosQuiet, nullptr);
    GEOSContext_setErrorMessageHandler_r(h, editGeosQuiet, nullptr);
    double ours = 0, theirs = 0, worst = 0;
    int n = 0;
    for (auto _ : state) {
        double geosArea = 0;
        theirs += srfGeosFace(h, ring, a, b, model, geosArea);
        // Without this reset the face of the previous click would still be there, and a click that
        // never reached the dialog would pass the comparison.
        dialog->faceArea = -1;
        const auto start = std::chrono::steady_clock::now();
        // The button's release follows a move to the same pixel, as from a real mouse. The
        // messages are deleted here after the editor has handled them.
        for (int code : {tm_MouseMove, tm_MouseUp}) {
            TPluvoMessage *event =
                TPluvoMouseEvent::Create(code, nullptr, editor.get(), mbLeft, 0, at.x(), at.y(), true);
            bool handled = false;
            editor->HandleMessage(event, handled);
            delete event;
        }
        // The time ends when the dialog is entered, not when the message returns, so the editor's
        // work after the cancelled dialog is left out. If the dialog was not reached, this value
        // means nothing, but the next check aborts before it is used.
        const double seconds = std::chrono::duration<double>(dialog->reached - start).count();
        // The half cell has about 800 m², and the two faces must agree to 0.01 m²; the other half
        // or the uncut cell would normally be far off that.
        if (dialog->faceArea < 0 || std::abs(dialog->faceArea - geosArea) > 0.01) {
            std::fprintf(stderr, "the dialog's face %.3f m2, GEOS's %.3f m2\n", dialog->faceArea, geosArea);
            std::abort();
        }
        ours += seconds;
        worst = std::max(worst, seconds);
        ++n;
        state.SetIterationTime(seconds);
    }
    GEOS_finish_r(h);
    // The editor goes first, since it works with the device and levels that belong to the tree
    // freed next. The weak reference lets the tree be freed only if it still exists.
    editor.reset();
    if (TOwnerEntity *d = dataRef.get())
        World()->ObjectModel()->FreeElement(d);
    state.counters["ours_s"] = ours / n;
    state.counters["worst_s"] = worst;
    state.counters["geos_face_s"] = theirs / n;
    state.counters["activation_s"] = activationSeconds;
    std::printf("hatched-area editor over %d frames: click to the dialog's face %.4f s (worst %.4f s, goal 0.1 s), "
                "GEOS noding and polygonizing the same lines %.5f s, %.1f x; activation %.3f s\n",
                bench::kMapGroupAreas, ours / n, worst, theirs / n, ours / theirs, activationSeconds);
}
// With manual time the library reports only the seconds set in the loop, so the GEOS face and the
// comparison do not enter the benchmark's own figure.
BENCHMARK(BM_SrfEditorClick)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
