// Shapefile export and import of 100,000 polygons of 10 vertices each
// (1,000,000 vertices, closing vertices included) with one numeric field,
// ours and GDAL/OGR's alternating in the same run; the ratio is printed as
// the counter ours_vs_ogr (goal ≤ 1.0, each side ≤ 1 s); the import also
// gives the ratio of CPU times (cpu_ratio), the first read apart from the
// later ones (the first takes its memory fresh from the system) and our
// page faults. The memory an imported layer holds is printed per vertex
// (BM_ShapefileLayerMemory).

#include "platform/core/elements/ElementSlots.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/dbase/DbaseRegistration.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/exchange/shapefile/t_ExportSHPFile.h"
#include "platform/exchange/shapefile/t_ShapeFileImport.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/plane/VertexPool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

#include "OgrPolygonLayer.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <ogr_api.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

using namespace pluvo;

namespace {

using bench::kPolygons;
using bench::kRing;

std::unique_ptr<TGeometryElementCollection> shapeBenchLayer()
{
    static const bool registered = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitJoiningModule();
        InitExchangeModule();
        InitDbaseModule();
        InitTopolModule();
        InitShapefileModule();
        return true;
    }();
    (void)registered;
    auto layer = std::make_unique<TGeometryElementCollection>();
    double x[kRing + 1], y[kRing + 1];
    for (int i = 0; i < kPolygons; ++i) {
        bench::PolygonRing(i, x, y);
        auto *area = new TAreaElement;
        area->ReserveVertices(kRing + 1);
        for (int k = 0; k <= kRing; ++k)
            area->AddXY(x[k], y[k]);
        area->RecalculateRect();
        auto *element = new TGeometryElement;
        element->SetGeometry(area);
        layer->AddAndUpdateRect(element);
    }
    return layer;
}

double shapeBenchSeconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The CPU time of this thread in seconds: the ratio it gives moves less
// than wall time on a machine other work shares.
double shapeBenchCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The page faults this thread has taken.
long shapeBenchFaults()
{
    struct rusage use {};
    getrusage(RUSAGE_THREAD, &use);
    return use.ru_minflt + use.ru_majflt;
}

// Every feature with its geometry's vertices; the vertex count.
long ogrRead(const QString &path)
{
    OGRDataSourceH ds = OGROpen(path.toLocal8Bit().constData(), 0, nullptr);
    OGRLayerH layer = OGR_DS_GetLayer(ds, 0);
    long vertices = 0;
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        if (OGRGeometryH g = OGR_F_GetGeometryRef(feature))
            vertices += OGR_G_GetPointCount(OGR_G_GetGeometryRef(g, 0));
        OGR_F_Destroy(feature);
    }
    OGR_DS_Destroy(ds);
    return vertices;
}

void oursWrite(TGeometryElementCollection &layer, const QString &path)
{
    TExportSHPFile tool;
    tool.SetLayer(&layer);
    tool.SetFileName(path);
    tool.SetExportDBF(true);
    tool.SetNextFieldDef(QStringLiteral("CISLO,N,8"));
    tool.TransferModel()->AddNameString(QStringLiteral("RecNo"), QStringLiteral("CISLO"));
    tool.DoIt();
}

// Our import of the file into out; the vertex count.
long shapeBenchImport(const QString &path, TGeometryElementCollection &out)
{
    TShapeFileImport tool;
    tool.SetFileName(path);
    tool.SetOutput(&out);
    tool.DoIt();
    // A ring its record keeps is counted there: asking for the geometry
    // would make the area.
    long vertices = 0;
    for (TElement *e : out.Children())
        if (auto *shape = ElementAs<TSHPAreaElement>(e); shape && shape->HoldsRing())
            vertices += shape->HeldRingCount();
        else if (auto *g = ElementAs<TGeometryElement>(e))
            if (auto *area = ElementAs<TAreaElement>(g->Geometry()))
                vertices += area->CoordsCount();
    return vertices;
}

// The import and the free of the layer it made, as a reader's caller pays;
// freeSeconds (when given) takes the part of the time the free took.
long oursRead(const QString &path, double *freeSeconds = nullptr)
{
    auto out = std::make_unique<TGeometryElementCollection>();
    const long vertices = shapeBenchImport(path, *out);
    const auto t = std::chrono::steady_clock::now();
    out.reset();
    if (freeSeconds)
        *freeSeconds = shapeBenchSeconds(t);
    return vertices;
}

// The bytes of the heap in use, the vertex pool's slabs and the slabs of
// element slots in use (a reader makes its elements there).
double shapeBenchHeldBytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) +
           double(VertexPool::GetStats().slabs) * double(VertexPool::kSlabSize) +
           double(ElementSlots::GetStats().slabs) * double(ElementSlots::kSlabSize);
}

void BM_ShapefileExportRatio(benchmark::State &state)
{
    OGRRegisterAll();
    std::unique_ptr<TGeometryElementCollection> layer = shapeBenchLayer();
    QTemporaryDir dir;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        oursWrite(*layer, dir.filePath(QStringLiteral("nase.shp")));
        ours += shapeBenchSeconds(t);
        t = std::chrono::steady_clock::now();
        bench::OgrWritePolygons(dir.filePath(QStringLiteral("ogr.shp")));
        theirs += shapeBenchSeconds(t);
    }
    // Both files hold the same records.
    if (oursRead(dir.filePath(QStringLiteral("nase.shp"))) != ogrRead(dir.filePath(QStringLiteral("ogr.shp")))) {
        std::fprintf(stderr, "the two exports differ\n");
        std::abort();
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["ogr_s"] = theirs / n;
    state.counters["ours_vs_ogr"] = ours / theirs;
}
BENCHMARK(BM_ShapefileExportRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShapefileImportRatio(benchmark::State &state)
{
    OGRRegisterAll();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ogr.shp"));
    bench::OgrWritePolygons(path);
    double ours = 0, theirs = 0, oursCpu = 0, theirsCpu = 0, oursFirst = 0, theirsFirst = 0, oursFaults = 0;
    double oursFree = 0, oursFirstFaults = 0;
    bool first = true;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        double cpu = shapeBenchCpu();
        const long faults = shapeBenchFaults();
        double freeNow = 0;
        const long ourVertices = oursRead(path, &freeNow);
        const double oursNow = shapeBenchSeconds(t);
        ours += oursNow;
        oursFree += freeNow;
        oursCpu += shapeBenchCpu() - cpu;
        const double faultsNow = double(shapeBenchFaults() - faults);
        oursFaults += faultsNow;
        if (first)
            oursFirstFaults = faultsNow;
        t = std::chrono::steady_clock::now();
        cpu = shapeBenchCpu();
        const long ogrVertices = ogrRead(path);
        const double theirsNow = shapeBenchSeconds(t);
        theirs += theirsNow;
        theirsCpu += shapeBenchCpu() - cpu;
        if (first) {
            oursFirst = oursNow;
            theirsFirst = theirsNow;
            first = false;
        }
        if (ourVertices != ogrVertices || ourVertices != long(kPolygons) * (kRing + 1)) {
            std::fprintf(stderr, "vertices: ours %ld, OGR %ld\n", ourVertices, ogrVertices);
            std::abort();
        }
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["ogr_s"] = theirs / n;
    state.counters["ours_vs_ogr"] = ours / theirs;
    state.counters["ours_cpu_s"] = oursCpu / n;
    state.counters["ogr_cpu_s"] = theirsCpu / n;
    state.counters["cpu_ratio"] = oursCpu / theirsCpu;
    // The first read of the process takes its memory fresh from the system
    // (page faults); later ones take again what the one before gave back.
    state.counters["ours_first_s"] = oursFirst;
    state.counters["ogr_first_s"] = theirsFirst;
    if (n > 1) {
        state.counters["ours_later_s"] = (ours - oursFirst) / (n - 1);
        state.counters["ogr_later_s"] = (theirs - theirsFirst) / (n - 1);
        // The reads that take again the memory the one before gave back:
        // the ratio without the system's price of fresh memory.
        state.counters["later_vs_ogr"] = (ours - oursFirst) / (theirs - theirsFirst);
    }
    state.counters["ours_page_faults"] = oursFaults / n;
    state.counters["ours_first_page_faults"] = oursFirstFaults;
    // Of our time, what the free of the layer takes (OGR frees each feature
    // as it reads the next).
    state.counters["ours_free_s"] = oursFree / n;
}
BENCHMARK(BM_ShapefileImportRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the imported layer holds (its records, geometries, boxes, child
// lists and vertices) per vertex, and the vertices' own share (the pool's
// slots); the slabs of the pool and of element slots count whole.
void BM_ShapefileLayerMemory(benchmark::State &state)
{
    OGRRegisterAll();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ogr.shp"));
    bench::OgrWritePolygons(path);
    double bytes = 0, poolBytes = 0;
    long vertices = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double before = shapeBenchHeldBytes();
        const long long slabsBefore = VertexPool::GetStats().slabs;
        auto out = std::make_unique<TGeometryElementCollection>();
        vertices = shapeBenchImport(path, *out);
        bytes = shapeBenchHeldBytes() - before;
        poolBytes = double(VertexPool::GetStats().slabs - slabsBefore) * double(VertexPool::kSlabSize);
        state.PauseTiming();
        out.reset();
        state.ResumeTiming();
    }
    state.counters["vertices"] = double(vertices);
    state.counters["bytes_per_vertex"] = bytes / double(vertices);
    state.counters["pool_bytes_per_vertex"] = poolBytes / double(vertices);
    state.counters["vertex_object_bytes"] = double(sizeof(T2DCoordinate));
}
BENCHMARK(BM_ShapefileLayerMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
