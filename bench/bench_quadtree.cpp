// The quadtree on a layer at the size of a large map: 100,000 rectangles
// (stands, parcels, symbols) over 100 x 100 km. Three pieces of work, each
// done by the quadtree and by GEOS's STRtree on the same rectangles in the
// same run, alternating, and the ratios printed:
//   - building the index over the layer;
//   - 100,000 window queries (a screen's worth of map each), every element
//     over the window counted once;
//   - 100,000 point queries: the element nearest to the point within a
//     tolerance, as picking and snapping ask.
// Both sides read the elements' boxes the same way; both answers are
// checked to be the same.
//
// A fourth run builds the index over lines: 10 long lines of 200,000
// vertices (boundaries winding over the map) among 20,000 short lines
// (target 0.2 s), beside STRtree over the same lines.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/spatial/LineRunBoxes.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace pluvo;

namespace {

constexpr int kElements = 100000;
constexpr int kQueries = 100000;
constexpr double kExtent = 100000.0; // metres
constexpr double kTolerance = 10.0;

void registerOnce()
{
    static bool done = false;
    if (!done) {
        RegisterCoreClasses();
        InitGeometryModule();
        done = true;
    }
}

// The window sizes queried: an element's own box (what topology, overlays
// and cleaning ask), a close view, and a user's selection rectangle over
// a district of the map.
struct WindowSize {
    const char *name;
    double min, max; // side in metres
};
constexpr WindowSize kWindowSizes[] = {
    {"element", 10, 150}, {"close_view", 100, 1000}, {"selection", 200, 3000}};

struct Data {
    std::unique_ptr<TOwnerEntity> layer;
    std::vector<TRectEntity *> elements;
    std::vector<TDoubleRect> windows[std::size(kWindowSizes)];
    std::vector<TDoubleCoord> points;
};

const Data &data()
{
    static Data d = [] {
        registerOnce();
        Data out;
        out.layer = std::make_unique<TOwnerEntity>();
        std::mt19937_64 rng(2024);
        std::uniform_real_distribution<double> where(0, kExtent);
        std::uniform_real_distribution<double> size(10, 150);
        for (int i = 0; i < kElements; ++i) {
            auto *e = new TRectEntity;
            const double x = where(rng), y = where(rng);
            e->SetByDoubleRect({x, y, x + size(rng), y + size(rng)});
            out.layer->AddElement(e);
            out.elements.push_back(e);
        }
        for (size_t s = 0; s < std::size(kWindowSizes); ++s) {
            std::uniform_real_distribution<double> side(kWindowSizes[s].min, kWindowSizes[s].max);
            for (int i = 0; i < kQueries; ++i) {
                const double x = where(rng), y = where(rng);
                out.windows[s].push_back({x, y, x + side(rng), y + side(rng)});
            }
        }
        for (int i = 0; i < kQueries; ++i)
            out.points.push_back({where(rng), where(rng)});
        return out;
    }();
    return d;
}

// The distance from the point to the element's box (0 inside).
double boxDistance(const TRectEntity *e, double x, double y)
{
    const TRectangle *r = e->GetRect();
    const double dx = std::max({r->MinX() - x, 0.0, x - r->MaxX()});
    const double dy = std::max({r->MinY() - y, 0.0, y - r->MaxY()});
    return std::sqrt(dx * dx + dy * dy);
}

// ----------------------------------------------------------------- ours

std::unique_ptr<TRectEntityQTree> buildOurs()
{
    auto tree = std::make_unique<TRectEntityQTree>();
    for (TRectEntity *e : data().elements)
        tree->Extend(e);
    return tree;
}

// The elements of one query, each once: the walker returns an element
// once for every leaf that holds it, and its callers skip the repeats. A
// small open-addressing set, grown when a query brings many.
class Distinct {
public:
    void clear()
    {
        if (m_count)
            std::fill(m_slots.begin(), m_slots.end(), nullptr);
        m_count = 0;
    }
    void add(const TElement *e)
    {
        if (m_count * 2 >= m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        size_t slot = (quintptr(e) >> 4) * 0x9E3779B97F4A7C15ull >> 32 & mask;
        while (m_slots[slot]) {
            if (m_slots[slot] == e)
                return;
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = e;
        ++m_count;
    }
    size_t size() const { return m_count; }

private:
    void grow()
    {
        std::vector<const TElement *> kept;
        for (const TElement *e : m_slots)
            if (e)
                kept.push_back(e);
        m_slots.assign(m_slots.size() * 2, nullptr);
        m_count = 0;
        for (const TElement *e : kept)
            add(e);
    }
    std::vector<const TElement *> m_slots = std::vector<const TElement *>(64, nullptr);
    size_t m_count = 0;
};

long long windowsOurs(TRectEntityQTree &tree, size_t size)
{
    long long found = 0;
    TQTreeWalker walker;
    Distinct seen;
    for (const TDoubleRect &w : data().windows[size]) {
        seen.clear();
        for (TElement *e = walker.GetFirstElementForRectangle(&tree, w.MinX, w.MinY, w.MaxX, w.MaxY, 0); e;
             e = walker.GetNextElement())
            seen.add(e);
        found += (long long)seen.size();
    }
    return found;
}

double nearestOurs(TRectEntityQTree &tree)
{
    double sum = 0;
    TQTreeWalker walker;
    for (const TDoubleCoord &p : data().points) {
        double best = kTolerance;
        const TElement *nearest = nullptr;
        for (TElement *e = walker.GetFirstElementForRectangle(&tree, p.X, p.Y, p.X, p.Y, kTolerance); e;
             e = walker.GetNextElement()) {
            const double d = boxDistance(static_cast<TRectEntity *>(e), p.X, p.Y);
            if (d <= best) {
                best = d;
                nearest = e;
            }
        }
        if (nearest)
            sum += best + 1;
    }
    return sum;
}

// ----------------------------------------------------------------- GEOS

struct Geos {
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry *> boxes;
    Geos()
    {
        for (const TRectEntity *e : data().elements)
            boxes.push_back(GEOSGeom_createRectangle_r(h, e->MinX(), e->MinY(), e->MaxX(), e->MaxY()));
    }
    ~Geos()
    {
        for (GEOSGeometry *g : boxes)
            GEOSGeom_destroy_r(h, g);
        GEOS_finish_r(h);
    }
    GEOSGeometry *envelope(double minX, double minY, double maxX, double maxY) const
    {
        return GEOSGeom_createRectangle_r(h, minX, minY, maxX, maxY);
    }
};

Geos &geos()
{
    static Geos g;
    return g;
}

void noItem(void *, void *) {}

GEOSSTRtree *buildGeos()
{
    Geos &g = geos();
    GEOSSTRtree *tree = GEOSSTRtree_create_r(g.h, 10);
    const std::vector<TRectEntity *> &elements = data().elements;
    for (size_t i = 0; i < elements.size(); ++i)
        GEOSSTRtree_insert_r(g.h, tree, g.boxes[i], elements[i]);
    // The tree is built by its first query.
    GEOSGeometry *probe = g.envelope(0, 0, 0, 0);
    GEOSSTRtree_query_r(g.h, tree, probe, noItem, nullptr);
    GEOSGeom_destroy_r(g.h, probe);
    return tree;
}

void collect(void *item, void *out)
{
    static_cast<std::vector<void *> *>(out)->push_back(item);
}

long long windowsGeos(GEOSSTRtree *tree, size_t size)
{
    Geos &g = geos();
    long long found = 0;
    std::vector<void *> seen;
    for (const TDoubleRect &w : data().windows[size]) {
        seen.clear();
        GEOSGeometry *q = g.envelope(w.MinX, w.MinY, w.MaxX, w.MaxY);
        GEOSSTRtree_query_r(g.h, tree, q, collect, &seen);
        GEOSGeom_destroy_r(g.h, q);
        found += (long long)seen.size();
    }
    return found;
}

struct Nearest {
    double x, y, best;
    const void *nearest;
};

void closer(void *item, void *state)
{
    auto *n = static_cast<Nearest *>(state);
    const double d = boxDistance(static_cast<TRectEntity *>(item), n->x, n->y);
    if (d <= n->best) {
        n->best = d;
        n->nearest = item;
    }
}

double nearestGeos(GEOSSTRtree *tree)
{
    Geos &g = geos();
    double sum = 0;
    for (const TDoubleCoord &p : data().points) {
        Nearest n{p.X, p.Y, kTolerance, nullptr};
        GEOSGeometry *q = g.envelope(p.X - kTolerance, p.Y - kTolerance, p.X + kTolerance, p.Y + kTolerance);
        GEOSSTRtree_query_r(g.h, tree, q, closer, &n);
        GEOSGeom_destroy_r(g.h, q);
        if (n.nearest)
            sum += n.best + 1;
    }
    return sum;
}

// ------------------------------------------------------------ the runs

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void same(double ours, double theirs, const char *what)
{
    if (std::abs(ours - theirs) > 1e-6 * std::max(1.0, std::abs(theirs))) {
        std::fprintf(stderr, "%s: the quadtree answers %.6f, GEOS %.6f\n", what, ours, theirs);
        std::abort();
    }
}

void report(benchmark::State &state, double ours, double theirs)
{
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["geos_ms"] = theirs / n * 1e3;
    state.counters["ours_vs_geos"] = ours / theirs;
}

void BM_BuildRatio(benchmark::State &state)
{
    data();
    geos();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        std::unique_ptr<TRectEntityQTree> tree = buildOurs();
        ours += seconds(t);
        t = std::chrono::steady_clock::now();
        GEOSSTRtree *strtree = buildGeos();
        theirs += seconds(t);
        state.PauseTiming();
        tree.reset();
        GEOSSTRtree_destroy_r(geos().h, strtree);
        state.ResumeTiming();
    }
    report(state, ours, theirs);
}
BENCHMARK(BM_BuildRatio)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WindowQueryRatio(benchmark::State &state)
{
    const size_t size = size_t(state.range(0));
    state.SetLabel(kWindowSizes[size].name);
    std::unique_ptr<TRectEntityQTree> tree = buildOurs();
    GEOSSTRtree *strtree = buildGeos();
    const long long found = windowsOurs(*tree, size);
    same(double(found), double(windowsGeos(strtree, size)), "window queries");
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(windowsOurs(*tree, size));
        ours += seconds(t);
        t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(windowsGeos(strtree, size));
        theirs += seconds(t);
    }
    GEOSSTRtree_destroy_r(geos().h, strtree);
    report(state, ours, theirs);
    state.counters["found_per_query"] = double(found) / kQueries;
}
BENCHMARK(BM_WindowQueryRatio)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NearestQueryRatio(benchmark::State &state)
{
    std::unique_ptr<TRectEntityQTree> tree = buildOurs();
    GEOSSTRtree *strtree = buildGeos();
    same(nearestOurs(*tree), nearestGeos(strtree), "nearest within the tolerance");
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(nearestOurs(*tree));
        ours += seconds(t);
        t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(nearestGeos(strtree));
        theirs += seconds(t);
    }
    GEOSSTRtree_destroy_r(geos().h, strtree);
    report(state, ours, theirs);
}
BENCHMARK(BM_NearestQueryRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

namespace {

// ------------------------------------------------------------ long lines

constexpr int kLongLines = 10;
constexpr int kLongVertices = 200000;
constexpr int kShortLines = 20000;

struct LineLayer {
    std::unique_ptr<TOwnerEntity> layer;
    std::vector<TPolyLineElement *> lines;
    std::vector<GEOSGeometry *> geometries;
};

// Built once and kept for the whole run.
const LineLayer &lineLayer()
{
    static LineLayer *d = [] {
        registerOnce();
        auto *made = new LineLayer;
        LineLayer &out = *made;
        out.layer = std::make_unique<TOwnerEntity>();
        std::mt19937_64 rng(515);
        std::uniform_real_distribution<double> where(0, kExtent);
        std::uniform_real_distribution<double> step(-1.0, 1.0);
        const auto add = [&out](const std::vector<TDoubleCoord> &points) {
            auto *line = new TPolyLineElement;
            GEOSCoordSequence *s = GEOSCoordSeq_create_r(geos().h, unsigned(points.size()), 2);
            for (size_t i = 0; i < points.size(); ++i) {
                line->AddXY(points[i].X, points[i].Y);
                GEOSCoordSeq_setXY_r(geos().h, s, unsigned(i), points[i].X, points[i].Y);
            }
            line->RecalculateRect();
            out.layer->AddElement(line);
            out.lines.push_back(line);
            GEOSGeometry *geometry = GEOSGeom_createLineString_r(geos().h, s);
            // GEOS works out a geometry's envelope at its first use and
            // keeps it: worked out here, so that each build of STRtree, the
            // first one included, does the same work.
            double xMin = 0;
            GEOSGeom_getXMin_r(geos().h, geometry, &xMin);
            out.geometries.push_back(geometry);
        };
        // A long line winds as a slow spiral-like walk over much of the map.
        for (int l = 0; l < kLongLines; ++l) {
            std::vector<TDoubleCoord> points;
            double x = where(rng), y = where(rng), heading = step(rng) * 3.2;
            for (int k = 0; k < kLongVertices; ++k) {
                heading += step(rng) * 0.05;
                x = std::clamp(x + 2.0 * std::cos(heading), 0.0, kExtent);
                y = std::clamp(y + 2.0 * std::sin(heading), 0.0, kExtent);
                points.push_back({x, y});
            }
            add(points);
        }
        for (int i = 0; i < kShortLines; ++i) {
            std::vector<TDoubleCoord> points;
            double x = where(rng), y = where(rng);
            for (int k = 0; k < 5; ++k) {
                points.push_back({x, y});
                x += 20 * step(rng);
                y += 20 * step(rng);
            }
            add(points);
        }
        return made;
    }();
    return *d;
}

void BM_LongLinesBuildRatio(benchmark::State &state)
{
    state.SetLabel(state.range(0) == 0 ? "one scope" : "TAddEntityToQTree");
    const LineLayer &d = lineLayer();
    double ours = 0, theirs = 0;
    long long held = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        auto tree = std::make_unique<TRectEntityQTree>();
        if (state.range(0) == 0) {
            // One build with no message loop on the way.
            const QTreeBuildScope scope;
            for (TPolyLineElement *line : d.lines)
                tree->Extend(line);
        } else {
            // As the layer tools build it: the tool lets the message loop
            // run 30 times on the way, and the run boxes are made anew
            // after each.
            TAddEntityToQTree add;
            add.SetNoProgress(true);
            add.SetInput(d.layer.get());
            add.SetOutput(tree.get());
            add.DoIt();
        }
        ours += seconds(t);
        t = std::chrono::steady_clock::now();
        Geos &g = geos();
        GEOSSTRtree *strtree = GEOSSTRtree_create_r(g.h, 10);
        for (size_t i = 0; i < d.lines.size(); ++i)
            GEOSSTRtree_insert_r(g.h, strtree, d.geometries[i], d.lines[i]);
        GEOSGeometry *probe = g.envelope(0, 0, 0, 0);
        GEOSSTRtree_query_r(g.h, strtree, probe, noItem, nullptr);
        GEOSGeom_destroy_r(g.h, probe);
        theirs += seconds(t);
        state.PauseTiming();
        GEOSSTRtree_destroy_r(g.h, strtree);
        held = 0;
        const std::function<void(const TQTree &)> count = [&](const TQTree &cell) {
            if (cell.HasQuarters()) {
                for (int i = 0; i < 4; ++i)
                    if (const TQTree *q = cell.Quarter(i))
                        count(*q);
                return;
            }
            held += (long long)cell.HeldElements().size();
        };
        count(*tree);
        tree.reset();
        state.ResumeTiming();
    }
    report(state, ours, theirs);
    state.counters["leaf_entries"] = double(held);
}
BENCHMARK(BM_LongLinesBuildRatio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
