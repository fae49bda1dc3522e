// Two pieces of layer work at the size of a real map sheet, each beside
// GEOS doing the nearest work it offers on the same data, with the ratio
// printed:
//   - the terrain edge network of a hill of concentric contour rings, about
//     50,000 contour vertices 5 m apart on rings 10 m apart (GEOS: the
//     Delaunay triangulation of the same vertices, without the contours as
//     constraints), and of a sheet of 10,000 vertices on open wavy
//     contours at the default tolerance of 1000 m;
//   - the generalisation of 1,000 wavy lines of 1,000 vertices each with a
//     tolerance of 0.5 m (GEOS: Douglas-Peucker simplification of the same
//     lines with the same tolerance).

#include "platform/core/startup/CoreRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/layertools/LayerUtilityRegistration.h"
#include "platform/geometry/layertools/t_GeneralizeLines.h"
#include "platform/geometry/terrain/TerrainRegistration.h"
#include "platform/geometry/terrain/t_Create_TIN.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

using namespace pluvo;

namespace {

void registerOnce()
{
    static bool done = false;
    if (!done) {
        RegisterCoreClasses();
        InitGeometryModule();
        InitTerrainModule();
        RegisterLayerUtilityClasses();
        done = true;
    }
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// ------------------------------------------------------------------ terrain

constexpr int kRings = 89;         // rings 10 m apart: about 50,000 vertices
constexpr double kRingStep = 10.0; // metres between rings
constexpr double kSpacing = 5.0;   // metres between vertices of a ring

struct Ring {
    std::vector<std::pair<double, double>> points; // a ring's last = its first
    double height;
};

std::vector<Ring> hill()
{
    std::vector<Ring> rings;
    for (int k = 1; k <= kRings; ++k) {
        const double r = kRingStep * k;
        const int n = int(std::ceil(2 * std::numbers::pi * r / kSpacing));
        Ring ring;
        ring.height = 1000.0 - 5.0 * k;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n + 0.1 * k; // rings turned against each other
            ring.points.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        ring.points.push_back(ring.points.front());
        rings.push_back(std::move(ring));
    }
    return rings;
}

std::unique_ptr<TOwnerEntity> contourLayer(const std::vector<Ring> &rings)
{
    auto layer = std::make_unique<TOwnerEntity>();
    for (const Ring &ring : rings) {
        auto *line = new TPolyLineElement;
        for (const auto &[x, y] : ring.points)
            line->AddXY(x, y);
        line->RecalculateRect();
        auto *object = new TPropertyGeometryElement;
        object->SetGeometry(line);
        auto *properties = new TDynamicProperties;
        object->SetProperties(properties);
        properties->SetPropertyStringByName(QStringLiteral("VYSKA"), QString::number(ring.height));
        layer->AddElement(object);
    }
    return layer;
}

// The lines' vertices as GEOS points; a closed ring's last point repeats
// its first and is left out.
double geosDelaunaySeconds(GEOSContextHandle_t geos, const std::vector<Ring> &rings)
{
    std::vector<GEOSGeometry *> points;
    for (const Ring &ring : rings) {
        const bool closed = ring.points.size() > 1 && ring.points.front() == ring.points.back();
        for (size_t i = 0; i + (closed ? 1 : 0) < ring.points.size(); ++i)
            points.push_back(GEOSGeom_createPointFromXY_r(geos, ring.points[i].first, ring.points[i].second));
    }
    GEOSGeometry *all =
        GEOSGeom_createCollection_r(geos, GEOS_MULTIPOINT, points.data(), unsigned(points.size()));
    const auto start = std::chrono::steady_clock::now();
    GEOSGeometry *edges = GEOSDelaunayTriangulation_r(geos, all, 0.0, 1);
    const double s = seconds(start);
    GEOSGeom_destroy_r(geos, edges);
    GEOSGeom_destroy_r(geos, all);
    return s;
}

// The network of the lines at the tolerance (0: the default), beside GEOS
// Delaunay of the same vertices.
void runTin(benchmark::State &state, const std::vector<Ring> &lines, double tolerance, const char *what,
            double goal)
{
    registerOnce();
    GEOSContextHandle_t geos = GEOS_init_r();
    double ours = 0, theirs = 0;
    int vertices = 0, edges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TOwnerEntity> layer = contourLayer(lines);
        auto tin = std::make_unique<TCreate_TIN>();
        tin->SetLines(layer.get());
        tin->SetZ_LIN(QStringLiteral("VYSKA"));
        tin->SetTolerance(tolerance);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        tin->DoIt();
        ours = seconds(start);
        state.PauseTiming();
        vertices = tin->NVertexes();
        edges = tin->NRealEdges();
        tin.reset();
        layer.reset();
        theirs = geosDelaunaySeconds(geos, lines);
        state.ResumeTiming();
    }
    GEOS_finish_r(geos);
    state.counters["vertices"] = vertices;
    state.counters["edges"] = edges;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
    std::printf("TIN of %d vertices, %s: %d edges in %.2f s (goal %.0f s); GEOS Delaunay %.3f s; ratio %.1f\n",
                vertices, what, edges, ours, goal, theirs, theirs > 0 ? ours / theirs : 0.0);
}

void BM_TinOfContours(benchmark::State &state)
{
    runTin(state, hill(), 12, "contour rings at tolerance 12", 1);
}
BENCHMARK(BM_TinOfContours)->Iterations(1)->Unit(benchmark::kSecond);

// A map sheet of 2 x 2 km crossed by 50 wavy contours 40 m apart, 200
// vertices 10 m apart on each: 10,000 vertices at the default tolerance
// (1000 m), where every vertex sees most of the sheet.
std::vector<Ring> sheet()
{
    std::vector<Ring> lines;
    for (int k = 0; k < 50; ++k) {
        Ring line;
        line.height = 300.0 + 5.0 * k;
        for (int i = 0; i < 200; ++i) {
            const double x = 10.0 * i;
            line.points.emplace_back(x, 40.0 * k + 8.0 * std::sin(x / 90.0 + k));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void BM_TinOfSheetAtDefaultTolerance(benchmark::State &state)
{
    runTin(state, sheet(), 0, "a sheet at the default tolerance", 2);
}
BENCHMARK(BM_TinOfSheetAtDefaultTolerance)->Iterations(1)->Unit(benchmark::kSecond);

// ----------------------------------------------------------- generalisation

constexpr int kLines = 1000;
constexpr int kLineVertices = 1000;
constexpr double kTolerance = 0.5;

std::vector<std::vector<std::pair<double, double>>> wavyLines()
{
    std::mt19937 random(15);
    std::normal_distribution<double> noise(0.0, 0.3);
    std::vector<std::vector<std::pair<double, double>>> lines(kLines);
    for (int l = 0; l < kLines; ++l)
        for (int i = 0; i < kLineVertices; ++i)
            lines[size_t(l)].emplace_back(i * 2.0, l * 50.0 + 10 * std::sin(i * 0.05) + noise(random));
    return lines;
}

double geosSimplifySeconds(GEOSContextHandle_t geos,
                           const std::vector<std::vector<std::pair<double, double>>> &lines)
{
    std::vector<GEOSGeometry *> geoms;
    for (const auto &line : lines) {
        GEOSCoordSequence *seq = GEOSCoordSeq_create_r(geos, unsigned(line.size()), 2);
        for (size_t i = 0; i < line.size(); ++i)
            GEOSCoordSeq_setXY_r(geos, seq, unsigned(i), line[i].first, line[i].second);
        geoms.push_back(GEOSGeom_createLineString_r(geos, seq));
    }
    const auto start = std::chrono::steady_clock::now();
    for (GEOSGeometry *g : geoms)
        GEOSGeom_destroy_r(geos, GEOSSimplify_r(geos, g, kTolerance));
    const double s = seconds(start);
    for (GEOSGeometry *g : geoms)
        GEOSGeom_destroy_r(geos, g);
    return s;
}

void BM_GeneralizeLines(benchmark::State &state)
{
    registerOnce();
    const auto lines = wavyLines();
    GEOSContextHandle_t geos = GEOS_init_r();
    double ours = 0, theirs = 0;
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto layer = std::make_unique<TOwnerEntity>();
        for (const auto &points : lines) {
            auto *line = new TPolyLineElement;
            for (const auto &[x, y] : points)
                line->AddXY(x, y);
            line->RecalculateRect();
            layer->AddElement(line);
        }
        TGeneralizeLines tool;
        tool.SetTolerance(kTolerance);
        tool.SetInput(layer.get());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        tool.DoIt();
        ours = seconds(start);
        state.PauseTiming();
        left = 0;
        for (TElement *e : layer->Children())
            left += static_cast<TPolyLineElement *>(e)->GetCoordsCount();
        layer.reset();
        theirs = geosSimplifySeconds(geos, lines);
        state.ResumeTiming();
    }
    GEOS_finish_r(geos);
    state.counters["vertices_left"] = left;
    std::printf("Generalisation of %d vertices: %d left in %.2f s; GEOS Douglas-Peucker %.2f s; ratio %.1f\n",
                kLines * kLineVertices, left, ours, theirs, theirs > 0 ? ours / theirs : 0.0);
}
BENCHMARK(BM_GeneralizeLines)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
