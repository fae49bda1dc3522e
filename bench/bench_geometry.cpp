// A line layer at the size of a real map unit: 20,000 polylines of 50
// vertices (a million vertex elements). Built, walked (length and area of
// every line) and freed; the walk is measured beside the same loop over a
// plain std::vector<QPointF> per line and beside GEOS on the same lines, and
// the ratios are printed. Memory: every allocation of the process is
// counted, so the bytes and heap blocks a vertex costs are reported. The
// storage of vertex elements is set beside a sketch of the other design
// (coordinates in one block, lines of handles into it): built and walked
// (BM_DesignRatio).

#include "platform/core/startup/CoreRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/plane/VertexPool.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QPointF>

#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

// ------------------------------------------------- counting every allocation

namespace {
// Counting costs time: it is on only while memory is measured.
std::atomic<bool> g_counting{false};
std::atomic<long long> g_blocks{0};    // heap blocks taken less those given back
std::atomic<long long> g_heapBytes{0}; // their bytes as the allocator hands them out, headers included

long long heapSize(void *p)
{
    return static_cast<long long>(malloc_usable_size(p) + sizeof(void *));
}

void *counted(std::size_t size)
{
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    if (g_counting.load(std::memory_order_relaxed)) {
        g_blocks.fetch_add(1, std::memory_order_relaxed);
        g_heapBytes.fetch_add(heapSize(p), std::memory_order_relaxed);
    }
    return p;
}

void released(void *p)
{
    if (!p)
        return;
    if (g_counting.load(std::memory_order_relaxed)) {
        g_blocks.fetch_sub(1, std::memory_order_relaxed);
        g_heapBytes.fetch_sub(heapSize(p), std::memory_order_relaxed);
    }
    std::free(p);
}
} // namespace

void *operator new(std::size_t size)
{
    return counted(size);
}
void *operator new[](std::size_t size)
{
    return counted(size);
}
void operator delete(void *p) noexcept
{
    released(p);
}
void operator delete[](void *p) noexcept
{
    released(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    released(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    released(p);
}

using namespace pluvo;

namespace {

constexpr int kLines = 20000;
constexpr int kVertices = 50;
constexpr long long kAllVertices = (long long)kLines * kVertices;

void registerOnce()
{
    static bool done = false;
    if (!done) {
        RegisterCoreClasses();
        InitGeometryModule();
        done = true;
    }
}

// The points of line i: a wandering line, neighbours a few metres apart.
QPointF pointOf(int line, int vertex)
{
    const double x = -700000.0 + (line % 200) * 50.0 + vertex * 3.0;
    const double y = -1100000.0 + (line / 200) * 50.0 + 10.0 * std::sin(vertex * 0.7 + line);
    return {x, y};
}

TRectEntity *buildLayer()
{
    auto *layer = new TRectEntity;
    for (int i = 0; i < kLines; ++i) {
        auto *line = new TPolyLineElement;
        for (int v = 0; v < kVertices; ++v) {
            const QPointF p = pointOf(i, v);
            line->AddXY(p.x(), p.y());
        }
        line->RecalculateRect();
        layer->AddAndUpdateRect(line);
    }
    return layer;
}

std::vector<std::vector<QPointF>> buildPlain()
{
    std::vector<std::vector<QPointF>> lines(kLines);
    for (int i = 0; i < kLines; ++i) {
        lines[size_t(i)].reserve(kVertices);
        for (int v = 0; v < kVertices; ++v)
            lines[size_t(i)].push_back(pointOf(i, v));
    }
    return lines;
}

double walkLayer(const TRectEntity &layer)
{
    double sum = 0;
    for (const TElement *e : layer.Children()) {
        const auto *line = static_cast<const TPolyLineElement *>(e);
        sum += line->GetLength() + line->GetArea();
    }
    return sum;
}

// The same arithmetic on plain points: segment lengths, and the trapezoid
// sum with its closing term.
double walkPlain(const std::vector<std::vector<QPointF>> &lines)
{
    double sum = 0;
    for (const std::vector<QPointF> &line : lines) {
        double length = 0, area = 0;
        for (size_t i = 1; i < line.size(); ++i) {
            length += GetPointDistance(line[i - 1].x(), line[i - 1].y(), line[i].x(), line[i].y());
            area += (line[i].x() - line[i - 1].x()) * (line[i].y() + line[i - 1].y());
        }
        if (!line.empty())
            area += (line.front().x() - line.back().x()) * (line.back().y() + line.front().y());
        sum += length + area * 0.5;
    }
    return sum;
}

double peakResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_BuildLayer(benchmark::State &state)
{
    registerOnce();
    for (auto _ : state) {
        TRectEntity *layer = buildLayer();
        state.PauseTiming();
        delete layer;
        state.ResumeTiming();
    }
    state.counters["ns_per_vertex"] = benchmark::Counter(
        double(kAllVertices), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FreeLayer(benchmark::State &state)
{
    registerOnce();
    for (auto _ : state) {
        state.PauseTiming();
        TRectEntity *layer = buildLayer();
        state.ResumeTiming();
        delete layer;
    }
    state.counters["ns_per_vertex"] = benchmark::Counter(
        double(kAllVertices), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FreeLayer)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the layer takes: every heap block made while it was built (lines,
// their boxes, child lists and owners lists) and the vertex pool's slabs,
// divided by the vertices; and what is left once it is freed.
void BM_LayerMemory(benchmark::State &state)
{
    registerOnce();
    double bytes = 0, blocks = 0, left = 0, poolBytes = 0;
    for (auto _ : state) {
        g_counting = true;
        const long long b0 = g_blocks.load(), h0 = g_heapBytes.load();
        const VertexPool::Stats p0 = VertexPool::GetStats();
        TRectEntity *layer = buildLayer();
        const VertexPool::Stats p1 = VertexPool::GetStats();
        const double slabBytes = double(p1.slabs - p0.slabs) * double(VertexPool::kSlabSize);
        poolBytes = slabBytes;
        bytes = double(g_heapBytes.load() - h0) + slabBytes;
        blocks = double(g_blocks.load() - b0 + p1.slabs - p0.slabs);
        delete layer;
        left = double(g_blocks.load() - b0) + double(VertexPool::GetStats().liveSlots - p0.liveSlots);
        g_counting = false;
    }
    state.counters["vertices"] = double(kAllVertices);
    state.counters["bytes_per_vertex"] = bytes / double(kAllVertices);
    state.counters["pool_bytes_per_vertex"] = poolBytes / double(kAllVertices);
    state.counters["blocks_per_vertex"] = blocks / double(kAllVertices);
    state.counters["sizeof_vertex"] = double(sizeof(T2DCoordinate));
    state.counters["sizeof_polyline"] = double(sizeof(TPolyLineElement));
    state.counters["left_after_free"] = left;
    state.counters["peak_MB"] = peakResidentMb();
}
BENCHMARK(BM_LayerMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WalkLayer(benchmark::State &state)
{
    registerOnce();
    std::unique_ptr<TRectEntity> layer(buildLayer());
    for (auto _ : state)
        benchmark::DoNotOptimize(walkLayer(*layer));
    state.counters["ns_per_vertex"] = benchmark::Counter(
        double(kAllVertices), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkLayer)->Unit(benchmark::kMillisecond);

void BM_WalkPlainVectors(benchmark::State &state)
{
    const auto lines = buildPlain();
    for (auto _ : state)
        benchmark::DoNotOptimize(walkPlain(lines));
    state.counters["ns_per_vertex"] = benchmark::Counter(
        double(kAllVertices), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkPlainVectors)->Unit(benchmark::kMillisecond);

// The other storage design, measured as a sketch: the coordinates of the
// whole layer in one contiguous block, and each line a list of handles
// (indexes) into it, so that lines may still share a vertex. Built and
// walked beside the element layer in one run (BM_DesignRatio).
struct BlockLayer {
    std::vector<TDoubleCoord> coords;
    std::vector<std::vector<std::uint32_t>> lines;
};

BlockLayer buildBlockLayer()
{
    BlockLayer layer;
    layer.coords.reserve(size_t(kAllVertices));
    layer.lines.resize(kLines);
    for (int i = 0; i < kLines; ++i) {
        std::vector<std::uint32_t> &handles = layer.lines[size_t(i)];
        handles.reserve(kVertices);
        for (int v = 0; v < kVertices; ++v) {
            const QPointF p = pointOf(i, v);
            handles.push_back(std::uint32_t(layer.coords.size()));
            layer.coords.push_back({p.x(), p.y()});
        }
    }
    return layer;
}

double walkBlockLayer(const BlockLayer &layer)
{
    double sum = 0;
    const TDoubleCoord *c = layer.coords.data();
    for (const std::vector<std::uint32_t> &line : layer.lines) {
        double length = 0, area = 0;
        for (size_t i = 1; i < line.size(); ++i) {
            const TDoubleCoord &a = c[line[i - 1]], &b = c[line[i]];
            length += GetPointDistance(a.X, a.Y, b.X, b.Y);
            area += (b.X - a.X) * (b.Y + a.Y);
        }
        if (!line.empty()) {
            const TDoubleCoord &f = c[line.front()], &l = c[line.back()];
            area += (f.X - l.X) * (l.Y + f.Y);
        }
        sum += length + area * 0.5;
    }
    return sum;
}

// The CPU time of this thread: the machine's other work does not count.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The element layer built vertex by vertex (AddXY), in runs (AddXYs), and
// the block sketch; each walked; in one run, alternating, in CPU time.
void BM_DesignRatio(benchmark::State &state)
{
    registerOnce();
    double byVertex = 0, inRuns = 0, block = 0, walkElements = 0, walkBlock = 0;
    std::vector<double> xy(2 * kVertices);
    for (auto _ : state) {
        double t = threadSeconds();
        std::unique_ptr<TRectEntity> one(buildLayer());
        byVertex += threadSeconds() - t;
        one.reset();
        t = threadSeconds();
        auto layer = std::make_unique<TRectEntity>();
        for (int i = 0; i < kLines; ++i) {
            auto *line = new TPolyLineElement;
            for (int v = 0; v < kVertices; ++v) {
                const QPointF p = pointOf(i, v);
                xy[size_t(2 * v)] = p.x();
                xy[size_t(2 * v + 1)] = p.y();
            }
            line->AddXYs(xy.data(), kVertices);
            line->RecalculateRect();
            layer->AddAndUpdateRect(line);
        }
        inRuns += threadSeconds() - t;
        t = threadSeconds();
        const BlockLayer blocks = buildBlockLayer();
        block += threadSeconds() - t;
        t = threadSeconds();
        benchmark::DoNotOptimize(walkLayer(*layer));
        walkElements += threadSeconds() - t;
        t = threadSeconds();
        benchmark::DoNotOptimize(walkBlockLayer(blocks));
        walkBlock += threadSeconds() - t;
    }
    const double n = double(state.iterations());
    state.counters["build_by_vertex_ms"] = byVertex / n * 1e3;
    state.counters["build_in_runs_ms"] = inRuns / n * 1e3;
    state.counters["build_block_ms"] = block / n * 1e3;
    state.counters["walk_elements_ms"] = walkElements / n * 1e3;
    state.counters["walk_block_ms"] = walkBlock / n * 1e3;
}
BENCHMARK(BM_DesignRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both walks (and GEOS on the same lines) in one run, alternating, so that
// the machine's state is the same for each: the ratios are the result.
void BM_WalkRatio(benchmark::State &state)
{
    registerOnce();
    std::unique_ptr<TRectEntity> layer(buildLayer());
    const auto lines = buildPlain();
    GEOSContextHandle_t h = GEOS_init_r();
    std::vector<GEOSGeometry *> geosLines;
    for (const std::vector<QPointF> &line : lines) {
        GEOSCoordSequence *s = GEOSCoordSeq_create_r(h, unsigned(line.size() + 1), 2);
        for (size_t i = 0; i <= line.size(); ++i) {
            const QPointF &p = line[i % line.size()];
            GEOSCoordSeq_setXY_r(h, s, unsigned(i), p.x(), p.y());
        }
        geosLines.push_back(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0));
    }
    double ours = 0, plain = 0, geos = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(walkLayer(*layer));
        ours += seconds(t);
        t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(walkPlain(lines));
        plain += seconds(t);
        t = std::chrono::steady_clock::now();
        double sum = 0;
        for (GEOSGeometry *g : geosLines) {
            double length = 0, area = 0;
            GEOSLength_r(h, g, &length);
            GEOSArea_r(h, g, &area);
            sum += length + area;
        }
        benchmark::DoNotOptimize(sum);
        geos += seconds(t);
    }
    for (GEOSGeometry *g : geosLines)
        GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["plain_ms"] = plain / n * 1e3;
    state.counters["geos_ms"] = geos / n * 1e3;
    state.counters["ours_vs_plain"] = ours / plain;
    state.counters["ours_vs_geos"] = ours / geos;
}
BENCHMARK(BM_WalkRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
