// Where a map's coordinates could live, measured before the storage was
// chosen, and the chosen storage as built beside the sketches: a shapefile of 100,000 polygons of 10 vertices (1,000,000
// vertices, closing vertices included), written by GDAL/OGR, is read into
// four storages in one run, alternating, and each is walked and freed:
//   - elements: the line elements as the shapefile import fills them (in
//     runs): their coordinates in a block each now, vertex elements before;
//   - per line: each ring's coordinates in one block of doubles of its own;
//   - per layer: the coordinates of the whole layer in one block, each ring
//     a range (first, count) in it;
//   - OGR: OGR's own reading of the file into its in-memory geometries
//     (the reference).
// The fill is the read of the file's records into the storage (the file
// comes from the page cache, read whole); the walk reads every coordinate
// of every ring as areas from lines and the quadtree's fill do (the ring's
// box, length and area); the free lets go of the whole layer. The three
// sketches of our own decode the same records the same way, so that only
// the storage differs; the line and area elements a map keeps beside the
// coordinates are not part of the two block sketches (they are the same in
// both). Times are CPU times of this thread, medians over the passes; the
// memory a layer holds is printed per vertex.

#include "platform/core/elements/ElementSlots.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/exchange/shapefile/ShapeRecords.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/plane/VertexPool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

#include "OgrPolygonLayer.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <ogr_api.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

using namespace pluvo;

namespace {

using bench::kPolygons;
using bench::kRing;
constexpr long kVertices = long(kPolygons) * (kRing + 1);

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The bytes of the heap in use, with the slabs of the vertex pool and of
// the element slots (today's elements live there).
double heldBytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) +
           double(VertexPool::GetStats().slabs) * double(VertexPool::kSlabSize) +
           double(ElementSlots::GetStats().slabs) * double(ElementSlots::kSlabSize);
}

// ------------------------------------------------------------- the file

// The polygon records of the file, each handed to `ring` as its
// coordinates (x, y, x, y ... as doubles) and their count. The bench reads
// the file it wrote itself; a record that does not fit ends the walk.
template <typename Ring> long forEachRing(const QByteArray &file, Ring ring)
{
    if (file.size() < shp::kHeaderSize)
        return 0;
    std::vector<double> xy;
    long vertices = 0;
    const char *at = file.constData() + shp::kHeaderSize;
    const char *end = file.constData() + file.size();
    while (end - at >= shp::kRecordHeaderSize) {
        TShpFileRecHeader header;
        header.assign(at);
        const qint64 length = header.RecLength();
        const char *content = at + 8;
        if (length < 4 || end - content < length)
            break;
        at = content + length;
        if (header.ShapeType() != shp::kPolygon || length < 4 + TShpPolygonRec::Size)
            continue;
        TShpPolygonRec head;
        head.assign(content + 4);
        const qint64 parts = head.NumParts(), points = head.NumPoints();
        const char *coordinates = content + 4 + TShpPolygonRec::Size + 4 * parts;
        if (parts < 0 || points < 0 || coordinates + 16 * points > at)
            continue;
        xy.resize(size_t(2 * points));
        std::memcpy(xy.data(), coordinates, size_t(16 * points));
        ring(xy.data(), int(points));
        vertices += points;
    }
    return vertices;
}

QByteArray readWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

struct Box {
    double minX, minY, maxX, maxY;
};

Box boxOf(const double *xy, int count)
{
    Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int i = 0; i < count; ++i) {
        b.minX = std::min(b.minX, xy[2 * i]);
        b.maxX = std::max(b.maxX, xy[2 * i]);
        b.minY = std::min(b.minY, xy[2 * i + 1]);
        b.maxY = std::max(b.maxY, xy[2 * i + 1]);
    }
    return b;
}

// The walk's arithmetic on a ring in a block: its box, length and area.
double walkRing(const double *xy, int count)
{
    const Box b = boxOf(xy, count);
    double length = 0, area = 0;
    for (int i = 1; i < count; ++i) {
        const double dx = xy[2 * i] - xy[2 * i - 2], dy = xy[2 * i + 1] - xy[2 * i - 1];
        length += std::sqrt(dx * dx + dy * dy);
        area += dx * (xy[2 * i + 1] + xy[2 * i - 1]);
    }
    return length + std::abs(area) * 0.5 + (b.maxX - b.minX) + (b.maxY - b.minY);
}

// ------------------------------------------------------------ the storages

// The line elements as the import makes them.
struct ElementLayer {
    std::unique_ptr<TGeometryElementCollection> layer = std::make_unique<TGeometryElementCollection>();

    void fill(const QByteArray &file)
    {
        forEachRing(file, [this](const double *xy, int count) {
            auto *area = new TAreaElement;
            area->ReserveVertices(count);
            area->AddXYs(xy, count);
            area->RecalculateRect();
            auto *element = new TGeometryElement;
            element->SetGeometry(area);
            layer->AddAndUpdateRect(element);
        });
    }
    double walk() const
    {
        double sum = 0;
        for (const TElement *e : layer->Children()) {
            const auto *area =
                static_cast<const TAreaElement *>(static_cast<const TGeometryElement *>(e)->Geometry());
            const TRectangle *r = area->GetRect();
            sum += area->GetLength() + std::abs(area->GetArea()) + (r->MaxX() - r->MinX()) +
                   (r->MaxY() - r->MinY());
        }
        return sum;
    }
};

// One block of doubles for each ring.
struct PerLineLayer {
    struct Line {
        Box box;
        int count;
        std::unique_ptr<double[]> xy;
    };
    std::vector<Line> lines;

    void fill(const QByteArray &file)
    {
        forEachRing(file, [this](const double *xy, int count) {
            std::unique_ptr<double[]> block(new double[size_t(2 * count)]);
            std::memcpy(block.get(), xy, sizeof(double) * size_t(2 * count));
            lines.push_back({boxOf(xy, count), count, std::move(block)});
        });
    }
    double walk() const
    {
        double sum = 0;
        for (const Line &l : lines)
            sum += walkRing(l.xy.get(), l.count);
        return sum;
    }
};

// One block of doubles for the whole layer; each ring a range in it.
struct PerLayerLayer {
    struct Range {
        Box box;
        std::uint32_t first, count;
    };
    std::vector<double> xy;
    std::vector<Range> lines;

    void fill(const QByteArray &file)
    {
        forEachRing(file, [this](const double *ring, int count) {
            const size_t first = xy.size() / 2;
            xy.insert(xy.end(), ring, ring + 2 * count);
            lines.push_back({boxOf(ring, count), std::uint32_t(first), std::uint32_t(count)});
        });
    }
    double walk() const
    {
        double sum = 0;
        const double *all = xy.data();
        for (const Range &r : lines)
            sum += walkRing(all + 2 * size_t(r.first), int(r.count));
        return sum;
    }
};

// OGR's in-memory geometries, read by OGR from the same file.
struct OgrLayer {
    std::vector<OGRGeometryH> polygons;
    ~OgrLayer()
    {
        for (OGRGeometryH g : polygons)
            OGR_G_DestroyGeometry(g);
    }

    long fill(const QString &path)
    {
        long vertices = 0;
        OGRDataSourceH ds = OGROpen(path.toLocal8Bit().constData(), 0, nullptr);
        OGRLayerH layer = OGR_DS_GetLayer(ds, 0);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            if (OGRGeometryH g = OGR_F_StealGeometry(feature)) {
                vertices += OGR_G_GetPointCount(OGR_G_GetGeometryRef(g, 0));
                polygons.push_back(g);
            }
            OGR_F_Destroy(feature);
        }
        OGR_DS_Destroy(ds);
        return vertices;
    }
    double walk() const
    {
        double sum = 0;
        OGREnvelope e;
        for (OGRGeometryH g : polygons) {
            OGR_G_GetEnvelope(g, &e);
            sum += OGR_G_Length(OGR_G_GetGeometryRef(g, 0)) + OGR_G_Area(g) + (e.MaxX - e.MinX) +
                   (e.MaxY - e.MinY);
        }
        return sum;
    }
};

// ---------------------------------------------------------------- the run

struct Times {
    std::vector<double> fill, walk, free;
    double bytes = 0;

    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
};

// Fills, walks and frees one storage, timing each step; the walk's sum
// goes to `sum` so that the four can be compared.
template <typename Layer, typename Fill> void pass(Times &t, Fill fill, double &sum, bool measureMemory)
{
    malloc_trim(0);
    const double before = measureMemory ? heldBytes() : 0;
    double at = threadSeconds();
    auto layer = std::make_unique<Layer>();
    fill(*layer);
    t.fill.push_back(threadSeconds() - at);
    if (measureMemory)
        t.bytes = heldBytes() - before;
    at = threadSeconds();
    sum = layer->walk();
    t.walk.push_back(threadSeconds() - at);
    at = threadSeconds();
    layer.reset();
    t.free.push_back(threadSeconds() - at);
}

void BM_CoordinateBlocks(benchmark::State &state)
{
    static const bool registered = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        return true;
    }();
    (void)registered;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bloky.shp"));
    OGRRegisterAll();
    bench::OgrWritePolygons(path);
    const QByteArray first = readWhole(path);
    if (forEachRing(first, [](const double *, int) {}) != kVertices)
        std::abort();

    Times elements, perLine, perLayer, ogr;
    bool firstPass = true;
    for (auto _ : state) {
        double sums[4] = {};
        // The file is read whole inside each fill (from the page cache).
        pass<ElementLayer>(
            elements, [&](ElementLayer &l) { l.fill(readWhole(path)); }, sums[0], firstPass);
        pass<PerLineLayer>(
            perLine, [&](PerLineLayer &l) { l.fill(readWhole(path)); }, sums[1], firstPass);
        pass<PerLayerLayer>(
            perLayer, [&](PerLayerLayer &l) { l.fill(readWhole(path)); }, sums[2], firstPass);
        pass<OgrLayer>(
            ogr,
            [&](OgrLayer &l) {
                if (l.fill(path) != kVertices)
                    std::abort();
            },
            sums[3], firstPass);
        firstPass = false;
        // Every storage holds the same rings.
        for (int k = 1; k < 4; ++k)
            if (std::abs(sums[k] - sums[0]) > 1e-6 * std::abs(sums[0])) {
                std::fprintf(stderr, "walk %d gives %.9g, the elements %.9g\n", k, sums[k], sums[0]);
                std::abort();
            }
    }
    const struct {
        const char *name;
        const Times &t;
    } rows[] = {{"elements", elements}, {"per_line", perLine}, {"per_layer", perLayer}, {"ogr", ogr}};
    const double ogrFill = Times::median(ogr.fill), ogrWalk = Times::median(ogr.walk);
    for (const auto &row : rows) {
        const std::string n = row.name;
        state.counters[n + "_fill_ms"] = Times::median(row.t.fill) * 1e3;
        state.counters[n + "_walk_ms"] = Times::median(row.t.walk) * 1e3;
        state.counters[n + "_free_ms"] = Times::median(row.t.free) * 1e3;
        state.counters[n + "_bytes_per_vertex"] = row.t.bytes / double(kVertices);
        if (n != "ogr") {
            state.counters[n + "_fill_vs_ogr"] = Times::median(row.t.fill) / ogrFill;
            state.counters[n + "_walk_vs_ogr"] = Times::median(row.t.walk) / ogrWalk;
        }
    }
}
BENCHMARK(BM_CoordinateBlocks)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
