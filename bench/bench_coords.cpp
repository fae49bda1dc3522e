// The national conversion at the size of a map unit's import: 100,000
// positions spread over the Czech Republic converted WGS84 -> S-JTSK and
// back, measured beside PROJ's EPSG:4326 -> EPSG:5514 transformation on the
// same positions in the same run; the ratio is printed. Target: both ways
// within one second.

#include "platform/geometry/coords/NationalConversions.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <chrono>
#include <vector>

namespace {

using namespace pluvo;

constexpr int kPoints = 100000;

struct Position {
    double latitude, longitude;
};

std::vector<Position> positions()
{
    std::vector<Position> out;
    out.reserve(kPoints);
    quint32 state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24);
    };
    for (int i = 0; i < kPoints; ++i)
        out.push_back({48.58 + 2.48 * next(), 12.09 + 6.77 * next()});
    return out;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Ours, there and back; answers the sum of the answers so nothing is
// optimised away.
double ours(const std::vector<Position> &in, std::vector<TJTSKPoint> &grid, double &forward, double &back)
{
    auto t = std::chrono::steady_clock::now();
    for (size_t i = 0; i < in.size(); ++i)
        ConvertWGS84ToJTSK(in[i].latitude, in[i].longitude, grid[i]);
    forward += seconds(t);
    t = std::chrono::steady_clock::now();
    double sum = 0;
    for (const TJTSKPoint &p : grid) {
        double lat = 0, lon = 0;
        ConvertJTSKToWGS84(p, lat, lon);
        sum += lat + lon;
    }
    back += seconds(t);
    return sum;
}

// PROJ's transformation as a user sets it up, on arrays of points.
struct ProjRun {
    PJ_CONTEXT *ctx = proj_context_create();
    PJ *op = nullptr;
    ProjRun()
    {
        proj_context_set_enable_network(ctx, 0);
        PJ *raw = proj_create_crs_to_crs(ctx, "EPSG:4326", "EPSG:5514", nullptr);
        op = proj_normalize_for_visualization(ctx, raw);
        proj_destroy(raw);
    }
    ~ProjRun()
    {
        proj_destroy(op);
        proj_context_destroy(ctx);
    }
    double run(const std::vector<Position> &in, std::vector<PJ_COORD> &work, double &forward, double &back)
    {
        for (size_t i = 0; i < in.size(); ++i)
            work[i] = proj_coord(in[i].longitude, in[i].latitude, 0, 0);
        auto t = std::chrono::steady_clock::now();
        proj_trans_array(op, PJ_FWD, work.size(), work.data());
        forward += seconds(t);
        t = std::chrono::steady_clock::now();
        proj_trans_array(op, PJ_INV, work.size(), work.data());
        back += seconds(t);
        double sum = 0;
        for (const PJ_COORD &c : work)
            sum += c.lp.lam + c.lp.phi;
        return sum;
    }
};

void BM_OursThereAndBack(benchmark::State &state)
{
    const auto in = positions();
    std::vector<TJTSKPoint> grid(in.size());
    double forward = 0, back = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ours(in, grid, forward, back));
    const double n = double(state.iterations());
    state.counters["forward_ms"] = forward / n * 1e3;
    state.counters["back_ms"] = back / n * 1e3;
    state.counters["ns_per_point"] = (forward + back) / n / kPoints * 1e9;
}
BENCHMARK(BM_OursThereAndBack)->Unit(benchmark::kMillisecond);

void BM_ProjThereAndBack(benchmark::State &state)
{
    const auto in = positions();
    std::vector<PJ_COORD> work(in.size());
    ProjRun proj;
    double forward = 0, back = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(proj.run(in, work, forward, back));
    const double n = double(state.iterations());
    state.counters["forward_ms"] = forward / n * 1e3;
    state.counters["back_ms"] = back / n * 1e3;
    state.counters["ns_per_point"] = (forward + back) / n / kPoints * 1e9;
}
BENCHMARK(BM_ProjThereAndBack)->Unit(benchmark::kMillisecond);

// Both in one run, alternating, so that the machine's state is the same for
// each: the ratio is the result.
void BM_RatioToProj(benchmark::State &state)
{
    const auto in = positions();
    std::vector<TJTSKPoint> grid(in.size());
    std::vector<PJ_COORD> work(in.size());
    ProjRun proj;
    double oursForward = 0, oursBack = 0, projForward = 0, projBack = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ours(in, grid, oursForward, oursBack));
        benchmark::DoNotOptimize(proj.run(in, work, projForward, projBack));
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = (oursForward + oursBack) / n * 1e3;
    state.counters["proj_ms"] = (projForward + projBack) / n * 1e3;
    state.counters["forward_vs_proj"] = oursForward / projForward;
    state.counters["back_vs_proj"] = oursBack / projBack;
    state.counters["ours_vs_proj"] = (oursForward + oursBack) / (projForward + projBack);
}
BENCHMARK(BM_RatioToProj)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
