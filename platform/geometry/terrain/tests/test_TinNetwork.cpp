// The greedy choice over plain arrays: on sheets of wavy contours it
// accepts the edges that weighing every pair in the window accepts, and on
// a sheet large enough that weighing every pair would show, the work done
// is counted (pairs looked at, crossing tests) and must stay a small
// multiple of the vertex count.

#include "platform/geometry/terrain/TinNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace pluvo::test {
namespace {

// Wavy contours 40 m apart across the sheet, vertices 10 m apart on them,
// line ends marked, the segments fixed.
struct Sheet {
    std::vector<TinVertex> vertices;
    std::vector<TinEdge> fixed;
    std::vector<int> order;
};

Sheet wavySheet(int lines, int perLine)
{
    Sheet s;
    for (int k = 0; k < lines; ++k)
        for (int i = 0; i < perLine; ++i) {
            const double x = 10.0 * i;
            s.vertices.push_back(
                {x, 40.0 * k + 8.0 * std::sin(x / 90.0 + k), 300.0 + 5.0 * k, i == 0 || i == perLine - 1});
            if (i > 0)
                s.fixed.push_back({int(s.vertices.size()) - 2, int(s.vertices.size()) - 1, false});
        }
    for (int i = 0; i < int(s.vertices.size()); ++i)
        s.order.push_back(i);
    return s;
}

std::vector<std::tuple<int, int, bool>> edgesOf(const TinNetwork &network)
{
    std::vector<std::tuple<int, int, bool>> out;
    for (const TinEdge &e : network.Accepted())
        out.emplace_back(e.from, e.to, e.sameOrigin);
    return out;
}

TEST(TinNetwork, LargeSheetAtTheDefaultToleranceTakesWorkLinearInItsVertices)
{
    // 30 contours of 400 vertices on a sheet 4 km wide; the window
    // reaches 1000 m, so every vertex has thousands of others in it.
    // Weighing every pair (checked once: the same 23,925 edges, in over
    // two minutes) would look at about 20 million pairs.
    const Sheet s = wavySheet(30, 400);
    const long long n = (long long)s.vertices.size();
    TinNetwork network(s.vertices, s.fixed, s.order, 1000.0, 100.0);
    int turns = 0;
    ASSERT_TRUE(network.Run([&] { return ++turns > 0; }));
    EXPECT_EQ(network.Accepted().size(), 23925u);
    EXPECT_GT(turns, 0);
    EXPECT_LT(network.PairsExamined(), 100 * n);
    EXPECT_LT(network.CrossingTests(), 150 * n);
    EXPECT_LT(network.OrdinaryCandidates() + network.SameOriginCandidates(), 40 * n);
}

// Spot heights on whole metres (equal lengths everywhere, collinear runs,
// a few on one spot), three heights, every tenth marked a line end, and
// short fixed edges between some neighbours in the list; the tree's order
// scrambled.
Sheet scatteredSpots(int count, unsigned seed)
{
    Sheet s;
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        const double x = double(random() % 120), y = double(random() % 120);
        s.vertices.push_back({x, y, 200.0 + 5.0 * double(random() % 3), i % 10 == 0});
        if (i > 0 && random() % 4 == 0) {
            const TinVertex &a = s.vertices[size_t(i) - 1];
            if (std::abs(a.x - x) + std::abs(a.y - y) < 25 && (a.x != x || a.y != y))
                s.fixed.push_back({i - 1, i, false});
        }
        s.order.push_back(int((i * 7919L) % count));
    }
    return s;
}

TEST(TinNetwork, NearLinearRunAcceptsTheEdgesOfWeighingEveryPair)
{
    struct Case {
        const char *what;
        Sheet sheet;
        double tolerance;
    } cases[] = {
        {"contours, default tolerance over the whole sheet", wavySheet(8, 120), 1000.0},
        {"contours, tolerance of a few bands", wavySheet(12, 80), 90.0},
        {"contours, tolerance below the band spacing", wavySheet(6, 60), 35.0},
        {"scattered spots, default tolerance", scatteredSpots(700, 3), 1000.0},
        {"scattered spots, tolerance of a few spacings", scatteredSpots(900, 4), 18.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Sheet &s = c.sheet;
        TinNetwork fast(s.vertices, s.fixed, s.order, c.tolerance, 100.0);
        TinNetwork full(s.vertices, s.fixed, s.order, c.tolerance, 100.0);
        full.SetWeighEveryPair(true);
        ASSERT_TRUE(fast.Run([] { return true; }));
        ASSERT_TRUE(full.Run([] { return true; }));
        EXPECT_EQ(edgesOf(fast), edgesOf(full));
        EXPECT_LE(fast.PairsExamined(), full.PairsExamined());
    }
}

TEST(TinNetwork, StopsWhenTheTurnSaysSo)
{
    std::vector<TinVertex> vertices;
    for (int i = 0; i < 3000; ++i)
        vertices.push_back({double(i % 60) * 10.0, double(i / 60) * 10.0, double(i % 7), false});
    TinNetwork network(vertices, {}, std::vector<int>(vertices.size(), 0), 1000.0, 100.0);
    EXPECT_FALSE(network.Run([] { return false; }));
}

} // namespace
} // namespace pluvo::test
