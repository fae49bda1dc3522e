// Line joining beside GEOS's noding (GEOSNode) of the same lines in the
// same run; the times and their ratio are printed:
//   - a layer of 2,000 lines of 100 vertices each (200,000 vertices) that
//     cross about 10,000 times (target 10 s);
//   - one long line (20,000 or 100,000 vertices, a unit's boundary) crossed
//     by 500 lines of 100 vertices, cleaned with the self test on (target
//     1 s and at most GEOS's time for 100,000 vertices).

#include "platform/core/startup/CoreRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/joining/AbscGrid.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/joining/e_TopLinQTrees.h"
#include "platform/geometry/joining/t_JoinLines.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

using namespace pluvo;

namespace {

constexpr int kLines = 2000;
constexpr int kVertices = 100;
// Lines of a tenth of the area's side, half running east and half north,
// cross each other in about one case of a hundred: 1,000 x 1,000 x 0.01.
constexpr double kSide = 10000.0;
constexpr double kLength = 1000.0;
constexpr double kWiggle = 0.3;

using Points = std::vector<std::pair<double, double>>;

const std::vector<Points> &lines()
{
    static const std::vector<Points> all = [] {
        std::mt19937 random(2111);
        std::uniform_real_distribution<double> place(0.0, kSide - kLength);
        std::uniform_real_distribution<double> across(0.0, kSide);
        std::vector<Points> result;
        for (int i = 0; i < kLines; ++i) {
            const bool east = i % 2 == 0;
            const double start = place(random), at = across(random);
            Points points;
            for (int k = 0; k < kVertices; ++k) {
                const double along = start + kLength * k / (kVertices - 1);
                const double side = at + ((k % 2) ? kWiggle : -kWiggle);
                points.emplace_back(east ? along : side, east ? side : along);
            }
            result.push_back(std::move(points));
        }
        return result;
    }();
    return all;
}

void registerOnce()
{
    static const bool done = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitJoiningModule();
        return true;
    }();
    (void)done;
}

std::unique_ptr<TPolyLineString> makeLayer()
{
    auto layer = std::make_unique<TPolyLineString>();
    for (const Points &points : lines()) {
        auto *line = new TPolyLineElement;
        for (const auto &[x, y] : points)
            line->AddXY(x, y);
        line->RecalculateRect();
        layer->AddElement(line);
    }
    layer->GetRect()->SetMinX(0);
    layer->GetRect()->SetMinY(0);
    layer->GetRect()->SetMaxX(kSide);
    layer->GetRect()->SetMaxY(kSide);
    return layer;
}

void collect(const TQTree &cell, std::unordered_set<const TElement *> &out)
{
    if (cell.HasQuarters()) {
        for (int i = 0; i < 4; ++i)
            if (const TQTree *q = cell.Quarter(i))
                collect(*q, out);
        return;
    }
    const LeafContents &held = cell.HeldElements();
    for (size_t i = 0; i < held.size(); ++i)
        out.insert(held.element(i));
}

void geosQuiet(const char *, void *) {}

// GEOS's noding of the lines; the number of pieces.
int geosNode(const std::vector<Points> &input)
{
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(h, geosQuiet, nullptr);
    GEOSContext_setErrorMessageHandler_r(h, geosQuiet, nullptr);
    std::vector<GEOSGeometry *> parts;
    for (const Points &points : input) {
        GEOSCoordSequence *s = GEOSCoordSeq_create_r(h, unsigned(points.size()), 2);
        for (size_t i = 0; i < points.size(); ++i) {
            GEOSCoordSeq_setX_r(h, s, unsigned(i), points[i].first);
            GEOSCoordSeq_setY_r(h, s, unsigned(i), points[i].second);
        }
        parts.push_back(GEOSGeom_createLineString_r(h, s));
    }
    GEOSGeometry *all =
        GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size()));
    GEOSGeometry *noded = GEOSNode_r(h, all);
    const int pieces = noded ? GEOSGetNumGeometries_r(h, noded) : -1;
    if (noded)
        GEOSGeom_destroy_r(h, noded);
    GEOSGeom_destroy_r(h, all);
    GEOS_finish_r(h);
    return pieces;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The mean times of both sides, their ratio and the pieces of each.
void report(benchmark::State &state, double ours, double theirs, size_t ourPieces, int geosPieces)
{
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["geos_s"] = theirs / n;
    state.counters["ours_vs_geos"] = ours / theirs;
    state.counters["our_pieces"] = double(ourPieces);
    state.counters["geos_pieces"] = double(geosPieces);
}

void BM_JoinLinesRatio(benchmark::State &state)
{
    registerOnce();
    lines();
    double ours = 0, theirs = 0;
    size_t ourPieces = 0;
    int geosPieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TPolyLineString> layer = makeLayer();
        state.ResumeTiming();
        auto t = std::chrono::steady_clock::now();
        TJoinLines tool;
        tool.SetInput(layer.get());
        tool.DoIt();
        ours += seconds(t);
        t = std::chrono::steady_clock::now();
        geosPieces = geosNode(lines());
        theirs += seconds(t);
        state.PauseTiming();
        std::unique_ptr<TQTree> tree(dynamic_cast<TQTree *>(tool.Output()));
        std::unordered_set<const TElement *> pieces;
        if (tree)
            collect(*tree, pieces);
        ourPieces = pieces.size();
        tree.reset();
        layer.reset();
        state.ResumeTiming();
    }
    report(state, ours, theirs, ourPieces, geosPieces);
}
BENCHMARK(BM_JoinLinesRatio)->Unit(benchmark::kSecond)->Iterations(2);

// ------------------------------------------------------------ a long line

constexpr int kCrossing = 500;
constexpr int kCrossingVertices = 100;

// The long line runs east with a vertex every metre, zigzagging 0.3 m; the
// crossing lines run north over it at random places, 1 km long. The long
// line comes first in the layer, so that it is cleaned last, against all
// the crossing lines.
std::vector<Points> longLineLayer(int vertices)
{
    std::mt19937 random(77);
    std::uniform_real_distribution<double> place(1.0, double(vertices) - 2.0);
    std::vector<Points> result;
    Points along;
    for (int k = 0; k < vertices; ++k)
        along.emplace_back(double(k), (k % 2) ? kWiggle : -kWiggle);
    result.push_back(std::move(along));
    for (int i = 0; i < kCrossing; ++i) {
        const double x = place(random);
        Points points;
        for (int k = 0; k < kCrossingVertices; ++k)
            points.emplace_back(x + ((k % 2) ? 0.2 : -0.2), -500.0 + 1000.0 * k / (kCrossingVertices - 1));
        result.push_back(std::move(points));
    }
    return result;
}

void BM_LongLineRatio(benchmark::State &state)
{
    registerOnce();
    const std::vector<Points> all = longLineLayer(int(state.range(0)));
    double ours = 0, theirs = 0;
    quint64 handedOut = 0;
    size_t ourPieces = 0;
    int geosPieces = 0;
    for (auto _ : state) {
        auto layer = std::make_unique<TPolyLineString>();
        for (const Points &points : all) {
            auto *line = new TPolyLineElement;
            for (const auto &[x, y] : points)
                line->AddXY(x, y);
            line->RecalculateRect();
            layer->AddElement(line);
        }
        layer->ResetAndUpdate();
        const quint64 handedBefore = CandidateScan::HandedOut();
        auto t = std::chrono::steady_clock::now();
        TJoinLines tool;
        tool.SetSelfTest(true);
        tool.SetSnapDistance(0.01);
        tool.SetInput(layer.get());
        tool.DoIt();
        ours += seconds(t);
        handedOut = CandidateScan::HandedOut() - handedBefore;
        t = std::chrono::steady_clock::now();
        geosPieces = geosNode(all);
        theirs += seconds(t);
        std::unique_ptr<TQTree> tree(dynamic_cast<TQTree *>(tool.Output()));
        std::unordered_set<const TElement *> pieces;
        if (tree)
            collect(*tree, pieces);
        ourPieces = pieces.size();
    }
    report(state, ours, theirs, ourPieces, geosPieces);
    // Segment pairs the joiners looked at, per vertex of the layer.
    state.counters["pairs_per_vertex"] =
        double(handedOut) / double(state.range(0) + kCrossing * kCrossingVertices);
}
BENCHMARK(BM_LongLineRatio)->Arg(20000)->Arg(100000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
