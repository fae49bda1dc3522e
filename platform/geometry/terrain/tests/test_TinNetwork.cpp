// The greedy choice over plain arrays: on sheets of wavy contours it
// accepts the edges that weighing every pair in the window accepts, and on
// a sheet large enough that weighing every pair would show, the work done
// is counted (pairs looked at, crossing tests) and must stay a small
// multiple of the vertex count.

#include "platform/geometry/terrain/TinNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

TEST(TinNetwork, NearLinearRunAcceptsTheEdgesOfWeighingEveryPair)
{
    struct Case {
        const char *what;
        int lines;
        int perLine;
        double tolerance;
    } cases[] = {
        {"default tolerance over the whole sheet", 8, 120, 1000.0},
        {"tolerance of a few bands", 12, 80, 90.0},
        {"tolerance below the band spacing", 6, 60, 35.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Sheet s = wavySheet(c.lines, c.perLine);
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
