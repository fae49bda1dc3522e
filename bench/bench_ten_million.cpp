// The bench map scaled up: a grid of stand-group areas whose every cell edge
// is a line of 10 vertices (the inner ones bent a little) shared in place by
// the rings beside it, each ring 37 vertices. The areas and the lines are
// written once by GDAL/OGR as two shapefiles; our shapefile import reads
// both into layers and the whole view is drawn on a 1920 × 1080 bitmap
// (areas filled, lines stroked). Printed: the vertices, the times of the
// read (the first apart: it takes its memory fresh from the system), the
// drawing and the free, and the peak resident size of the process (goal
// ≤ 2 GB at 10,000,000 vertices), with its rise above what the process
// held before the read.
//
// Beside it OGR reads the same two shapefiles, holding every feature until
// the end as our layers do, in a child process forked before each of our
// reads, so that neither side's peak holds the other's memory.
//
// Two sizes, three passes each: 1,000,000 vertices and 10,000,000 (a
// forest office's region); --benchmark_filter=/1000000/ runs the small one
// alone. The whole run takes some 15 s.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/e_Device.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/display/renderers/t_GeneralInterprets.h"
#include "platform/display/renderers/t_NodeAreaInterprets.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/dbase/DbaseRegistration.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"
#include "platform/exchange/shapefile/t_ShapeFileImport.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/plane/VertexPool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "OffscreenApplication.h"
#include "ResidentMemory.h"

#include <benchmark/benchmark.h>
#include <ogr_api.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace pluvo;

namespace {

constexpr double kCell = 40.0;
constexpr int kEdge = 10;                      // vertices of a cell edge's line
constexpr int kRingVertices = 4 * (kEdge - 1) + 1; // closing vertex included
constexpr int kWidth = 1920, kHeight = 1080;

// Cells a side of the square grid whose lines and rings hold about
// `vertices` vertices.
int gridSide(double vertices)
{
    // Per cell: two edges' lines and one ring.
    return int(std::lround(std::sqrt(vertices / (2.0 * kEdge + kRingVertices))));
}

long gridVertices(int n)
{
    return 2L * n * (n + 1) * kEdge + long(n) * n * kRingVertices;
}

double jitter(int i, int j, int salt)
{
    quint32 h = quint32(i) * 73856093u ^ quint32(j) * 19349663u ^ quint32(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return double(h % 10000) / 10000.0 - 0.5;
}

// Grid node (i, j), moved a little inside the grid.
void node(int n, int i, int j, double &x, double &y)
{
    x = -700000.0 + i * kCell + (i > 0 && i < n ? jitter(i, j, 1) * 12.0 : 0.0);
    y = -1100000.0 + j * kCell + (j > 0 && j < n ? jitter(i, j, 2) * 12.0 : 0.0);
}

// The kEdge vertices of the edge from node (i, j) to the next node to the
// east (horizontal) or to the north, the inner ones bent off the straight
// line by the edge's own amount.
void edge(int n, bool horizontal, int i, int j, double *x, double *y)
{
    double x0, y0, x1, y1;
    node(n, i, j, x0, y0);
    node(n, horizontal ? i + 1 : i, horizontal ? j : j + 1, x1, y1);
    const double bend = jitter(i, j, horizontal ? 3 : 4) * 4.0;
    for (int k = 0; k < kEdge; ++k) {
        const double t = double(k) / (kEdge - 1);
        const double off = (k == 0 || k == kEdge - 1) ? 0.0 : bend * std::sin(M_PI * t);
        x[k] = x0 + (x1 - x0) * t + (horizontal ? 0.0 : off);
        y[k] = y0 + (y1 - y0) * t + (horizontal ? off : 0.0);
    }
}

// The ring of cell (i, j), clockwise: up the west edge, east along the
// north one, down the east one, back along the south one.
void ring(int n, int i, int j, double *x, double *y)
{
    double ex[kEdge], ey[kEdge];
    int at = 0;
    auto put = [&](bool reverse) {
        for (int k = 0; k < kEdge - 1; ++k) {
            const int m = reverse ? kEdge - 1 - k : k;
            x[at] = ex[m];
            y[at] = ey[m];
            ++at;
        }
    };
    edge(n, false, i, j, ex, ey);
    put(false);
    edge(n, true, i, j + 1, ex, ey);
    put(false);
    edge(n, false, i + 1, j, ex, ey);
    put(true);
    edge(n, true, i, j, ex, ey);
    put(true);
    x[at] = x[0];
    y[at] = y[0];
}

OGRLayerH ogrCreate(OGRDataSourceH &ds, const std::string &path, OGRwkbGeometryType type)
{
    OGRSFDriverH driver = OGRGetDriverByName("ESRI Shapefile");
    ds = OGR_Dr_CreateDataSource(driver, path.c_str(), nullptr);
    OGRLayerH layer = OGR_DS_CreateLayer(ds, "ogr", nullptr, type, nullptr);
    OGRFieldDefnH field = OGR_Fld_Create("CISLO", OFTInteger);
    OGR_Fld_SetWidth(field, 8);
    OGR_L_CreateField(layer, field, 1);
    OGR_Fld_Destroy(field);
    return layer;
}

void ogrAdd(OGRLayerH layer, int number, OGRGeometryH geometry)
{
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldInteger(feature, 0, number);
    OGR_F_SetGeometryDirectly(feature, geometry);
    if (OGR_L_CreateFeature(layer, feature) != OGRERR_NONE)
        std::abort();
    OGR_F_Destroy(feature);
}

// The areas and the lines of an n × n grid written by OGR.
void ogrWriteMap(int n, const std::string &areasPath, const std::string &linesPath)
{
    OGRDataSourceH ds = nullptr;
    OGRLayerH layer = ogrCreate(ds, areasPath, wkbPolygon);
    double x[kRingVertices], y[kRingVertices];
    int number = 0;
    for (int j = n - 1; j >= 0; --j)
        for (int i = 0; i < n; ++i) {
            ring(n, i, j, x, y);
            OGRGeometryH r = OGR_G_CreateGeometry(wkbLinearRing);
            OGR_G_SetPoints(r, kRingVertices, x, sizeof(double), y, sizeof(double), nullptr, 0);
            OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
            OGR_G_AddGeometryDirectly(polygon, r);
            ogrAdd(layer, ++number, polygon);
        }
    OGR_DS_Destroy(ds);
    layer = ogrCreate(ds, linesPath, wkbLineString);
    number = 0;
    auto line = [&](bool horizontal, int i, int j) {
        edge(n, horizontal, i, j, x, y);
        OGRGeometryH g = OGR_G_CreateGeometry(wkbLineString);
        OGR_G_SetPoints(g, kEdge, x, sizeof(double), y, sizeof(double), nullptr, 0);
        ogrAdd(layer, ++number, g);
    };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i < n; ++i)
            line(true, i, j);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j < n; ++j)
            line(false, i, j);
    OGR_DS_Destroy(ds);
}

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// What the reference's side sends back from its process.
struct OgrSide {
    double readSeconds = 0;
    double freeSeconds = 0;
    double peakBytes = 0;
    double baseBytes = 0;
    long vertices = 0;
};

// OGR's read of both files with every feature held until the end.
OgrSide ogrReadMap(const std::string &areasPath, const std::string &linesPath)
{
    OgrSide side;
    bench::ResetPeakResident();
    side.baseBytes = bench::CurrentResidentBytes();
    const auto t = Clock::now();
    std::vector<OGRFeatureH> features;
    std::vector<OGRDataSourceH> sources;
    for (const std::string *path : {&areasPath, &linesPath}) {
        OGRDataSourceH ds = OGROpen(path->c_str(), 0, nullptr);
        if (!ds)
            std::abort();
        sources.push_back(ds);
        OGRLayerH layer = OGR_DS_GetLayer(ds, 0);
        while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
            if (OGRGeometryH g = OGR_F_GetGeometryRef(feature))
                side.vertices += OGR_G_GetGeometryCount(g) > 0 ? OGR_G_GetPointCount(OGR_G_GetGeometryRef(g, 0))
                                                               : OGR_G_GetPointCount(g);
            features.push_back(feature);
        }
    }
    side.readSeconds = seconds(t);
    side.peakBytes = bench::PeakResidentBytes();
    const auto f = Clock::now();
    for (OGRFeatureH feature : features)
        OGR_F_Destroy(feature);
    for (OGRDataSourceH ds : sources)
        OGR_DS_Destroy(ds);
    side.freeSeconds = seconds(f);
    return side;
}

// The reference run in a forked child, its figures read back through a
// pipe; the child touches no Qt and no element of ours.
OgrSide ogrReadMapApart(const std::string &areasPath, const std::string &linesPath)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    const pid_t child = fork();
    if (child < 0)
        std::abort();
    if (child == 0) {
        close(fds[0]);
        const OgrSide side = ogrReadMap(areasPath, linesPath);
        const bool sent = write(fds[1], &side, sizeof side) == ssize_t(sizeof side);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    OgrSide side;
    const bool got = read(fds[0], &side, sizeof side) == ssize_t(sizeof side);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the OGR side failed\n");
        std::abort();
    }
    return side;
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    bench::StartOffscreenApplication<QGuiApplication>("bench_ten_million");
    RegisterCoreClasses();
    InitGeometryModule();
    InitJoiningModule();
    InitExchangeModule();
    InitDbaseModule();
    InitTopolModule();
    InitShapefileModule();
    InitDisplayModule();
    InitDisplayRenderersModule();
    RegisterDisplayLinesClasses();
    OGRRegisterAll();
}

// Our import of one file into a layer of the map.
long importInto(const std::string &path, TEntity &map)
{
    auto *layer = new TGeometryElementCollection;
    map.AddElement(layer);
    TShapeFileImport tool;
    tool.SetFileName(QString::fromStdString(path));
    tool.SetOutput(layer);
    tool.DoIt();
    long vertices = 0;
    for (TElement *e : layer->Children())
        if (auto *g = ElementAs<TGeometryElement>(e))
            if (auto *poly = ElementAs<TPolyElement>(g->Geometry()))
                vertices += poly->CoordsCount();
    return vertices;
}

// The walk of the map's layers and objects down to their shapes, not into a
// shape's vertices: asking a line for its children would turn its
// coordinate block into vertex elements.
class ShapesWalker : public TGeneralInterpret {
public:
    bool QGoInside(TElement *element) override
    {
        return ElementAs<TEntity>(element) && !ElementAs<TGeometry>(element);
    }
};

// The whole map on the bitmap: areas filled, lines stroked in black.
void drawWhole(TEntity &map, int n, QImage &picture)
{
    const double side = n * kCell;
    auto dev = std::make_unique<TBitmapDevice>();
    dev->Page()->SetColor(0xFFFFFF);
    dev->SetBitmapWidth(kWidth);
    dev->SetBitmapHeight(kHeight);
    // The grid's height over the bitmap's, a tenth to spare.
    const double scale = side * 1.1 / kHeight * 3779.5275590551;
    const TDoubleCoord centre{-700000.0 + side / 2, -1100000.0 + side / 2};
    dev->Projection()->ChangeProjection(centre, dev->Page(), scale);
    dev->Projection()->SetVirtualScale(scale);
    TOwnerEntity holder;
    holder.AddElement(dev.get());
    {
        ShapesWalker walker;
        walker.SetProcessClassName(QStringLiteral("TPolyElement"));
        auto *fill = new TAreaElementInterpret;
        fill->SetColor(0x80FF80);
        walker.SetNextInterpret(fill);
        walker.SetNextInterpret(new TPolyLineElementInterpret);
        walker.Reset(dev.get());
        dev->Reset();
        walker.SetInput(&map);
        walker.DoIt();
        walker.Close();
        dev->Close();
    }
    picture = dev->Bitmap()->copy();
    holder.RemoveElement(dev.get());
}

// Pixels of the picture that are not the white page.
long drawnPixels(const QImage &picture)
{
    long drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return drawn;
}

void BM_TenMillionVertices(benchmark::State &state)
{
    setUp();
    const int n = gridSide(double(state.range(0)));
    QTemporaryDir dir;
    const std::string areasPath = dir.filePath(QStringLiteral("plochy.shp")).toStdString();
    const std::string linesPath = dir.filePath(QStringLiteral("linie.shp")).toStdString();
    auto t = Clock::now();
    ogrWriteMap(n, areasPath, linesPath);
    const double writeSeconds = seconds(t);
    // Times are medians of the passes, sizes the largest; the first read
    // of ours takes its memory fresh from the system (OGR's always does, in
    // a new child), later ones take again what the pass before gave back.
    std::vector<double> ogrRead, ogrFree, read, areasRead, draw, free;
    double ogrPeak = 0, ogrRise = 0, peak = 0, rise = 0, areasRise = 0, readRise = 0, drawVertexElements = 0;
    long vertices = 0, ogrVertices = 0, drawn = 0;
    for (auto _ : state) {
        const OgrSide theirs = ogrReadMapApart(areasPath, linesPath);
        ogrRead.push_back(theirs.readSeconds);
        ogrFree.push_back(theirs.freeSeconds);
        // The first child is forked before our first read: later ones
        // start with what our kept slabs hold, which is no part of OGR's.
        if (ogrRead.size() == 1)
            ogrPeak = theirs.peakBytes;
        ogrRise = std::max(ogrRise, theirs.peakBytes - theirs.baseBytes);
        ogrVertices = theirs.vertices;

        bench::ResetPeakResident();
        const double base = bench::CurrentResidentBytes();
        t = Clock::now();
        auto map = std::make_unique<TOwnerEntity>();
        vertices = importInto(areasPath, *map);
        areasRead.push_back(seconds(t));
        areasRise = std::max(areasRise, bench::PeakResidentBytes() - base);
        vertices += importInto(linesPath, *map);
        read.push_back(seconds(t));
        readRise = std::max(readRise, bench::PeakResidentBytes() - base);
        t = Clock::now();
        const long long slotsBefore = VertexPool::GetStats().liveSlots;
        QImage picture;
        drawWhole(*map, n, picture);
        draw.push_back(seconds(t));
        drawVertexElements = double(VertexPool::GetStats().liveSlots - slotsBefore);
        peak = std::max(peak, bench::PeakResidentBytes());
        rise = std::max(rise, bench::PeakResidentBytes() - base);
        t = Clock::now();
        map.reset();
        free.push_back(seconds(t));
        drawn = drawnPixels(picture);
    }
    if (vertices != gridVertices(n) || ogrVertices != vertices || drawn < long(kWidth) * kHeight / 4) {
        std::fprintf(stderr, "vertices: ours %ld, OGR %ld, grid %ld; %ld pixels drawn\n", vertices, ogrVertices,
                     gridVertices(n), drawn);
        std::abort();
    }
    constexpr double MB = 1024.0 * 1024.0;
    state.counters["vertices"] = double(vertices);
    state.counters["ogr_write_s"] = writeSeconds;
    state.counters["ours_first_read_s"] = read.front();
    state.counters["ours_read_s"] = median(read);
    state.counters["ours_areas_read_s"] = median(areasRead);
    state.counters["ours_areas_rise_MB"] = areasRise / MB;
    state.counters["ours_read_rise_MB"] = readRise / MB;
    state.counters["ours_draw_s"] = median(draw);
    // Vertex elements the drawing made and left (the walk reads the
    // coordinate blocks in place).
    state.counters["ours_draw_vertex_elements"] = drawVertexElements;
    state.counters["ours_free_s"] = median(free);
    state.counters["ours_peak_MB"] = peak / MB;
    state.counters["ours_rise_MB"] = rise / MB;
    state.counters["ogr_read_s"] = median(ogrRead);
    state.counters["ogr_free_s"] = median(ogrFree);
    state.counters["ogr_peak_MB"] = ogrPeak / MB;
    state.counters["ogr_rise_MB"] = ogrRise / MB;
    state.counters["read_vs_ogr"] = median(read) / median(ogrRead);
    state.counters["rise_vs_ogr"] = rise / ogrRise;
    state.counters["drawn_pixels"] = double(drawn);
}
BENCHMARK(BM_TenMillionVertices)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
