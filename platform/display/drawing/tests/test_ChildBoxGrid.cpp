// The grid of children's boxes a walk asks for the children on a sheet:
// every box that touches or overlaps the rectangle answers once, no other
// does, whatever the boxes' sizes (points, boxes over many cells, boxes
// that are not finite) and wherever the rectangle lies.

#include "platform/display/drawing/ChildBoxGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>

using namespace pluvo;

namespace {

bool gridTestTouches(const TDoubleRect &a, const TDoubleRect &b)
{
    return a.MinX <= b.MaxX && b.MinX <= a.MaxX && a.MinY <= b.MaxY && b.MinY <= a.MaxY;
}

// The positions the grid answers, sorted; a position answered twice shows
// as a repeat.
std::vector<int> gridTestAsked(const ChildBoxGrid &grid, const TDoubleRect &r)
{
    std::vector<int> out;
    grid.Touching(r, out);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(ChildBoxGrid, AnswersEveryTouchingBoxOnceWhereverTheRectangleLies)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0, 1000), size(0, 30);
    std::vector<ChildBoxGrid::Entry> entries;
    for (int i = 0; i < 600; ++i) {
        const double x = place(random), y = place(random);
        // Every tenth a point, every fiftieth a box over much of the map.
        const double w = i % 10 == 0 ? 0 : i % 50 == 1 ? 400 : size(random);
        const double h = i % 10 == 0 ? 0 : i % 50 == 1 ? 300 : size(random);
        entries.push_back({i * 3, {x, y, x + w, y + h}});
    }
    // Edges on whole numbers, so that rectangles can touch them exactly.
    entries.push_back({5000, {100, 100, 200, 150}});
    entries.push_back({5001, {200, 150, 200, 150}});
    // Not fileable: never answers.
    entries.push_back({6000, {nan, 0, 10, 10}});
    entries.push_back({6001, {10, 10, 0, 0}});
    entries.push_back({6002, {0, 0, inf, 10}});
    const std::vector<ChildBoxGrid::Entry> all = entries;
    const ChildBoxGrid grid(std::move(entries));
    EXPECT_EQ(grid.Count(), int(all.size()) - 3);

    const struct {
        const char *what;
        TDoubleRect r;
    } cases[] = {
        {"a sheet inside", {300, 300, 420, 470}},
        {"touching the right edge of a box", {200, 120, 260, 130}},
        {"touching a corner and a point", {200, 150, 210, 160}},
        {"touching the left edge from outside", {60, 120, 100, 130}},
        {"a point rectangle", {150, 120, 150, 120}},
        {"over the whole map", {-10, -10, 2000, 2000}},
        {"left of the map", {-500, 0, -1, 1000}},
        {"above the map", {0, 1500, 1000, 1600}},
        {"over an edge of the map", {950, -50, 1100, 50}},
        {"without bounds", {-inf, -inf, inf, inf}},
        {"a strip to infinity", {500, -inf, 501, inf}},
        {"not a number", {nan, 0, 100, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> expected;
        for (const ChildBoxGrid::Entry &e : all)
            if (ChildBoxGrid::Fileable(e.box) && gridTestTouches(e.box, c.r))
                expected.push_back(e.position);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(gridTestAsked(grid, c.r), expected);
    }
    std::vector<int> every;
    grid.All(every);
    EXPECT_EQ(std::set<int>(every.begin(), every.end()).size(), all.size() - 3);
}

TEST(ChildBoxGrid, BoxesWithoutExtentOnOneLineOrOnePoint)
{
    const struct {
        const char *what;
        std::vector<ChildBoxGrid::Entry> entries;
        TDoubleRect r;
        std::vector<int> expected;
    } cases[] = {
        {"all at one point", {{0, {5, 5, 5, 5}}, {1, {5, 5, 5, 5}}}, {5, 5, 6, 6}, {0, 1}},
        {"all at one point, missed", {{0, {5, 5, 5, 5}}, {1, {5, 5, 5, 5}}}, {5.5, 5, 6, 6}, {}},
        {"on a horizontal line", {{0, {0, 2, 10, 2}}, {1, {20, 2, 30, 2}}, {2, {40, 2, 50, 2}}}, {25, 0, 45, 2}, {1, 2}},
        {"on a vertical line", {{0, {3, 0, 3, 10}}, {1, {3, 20, 3, 30}}}, {0, 10, 3, 19}, {0}},
        {"nothing filed", {}, {0, 0, 1, 1}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ChildBoxGrid grid(c.entries);
        EXPECT_EQ(gridTestAsked(grid, c.r), c.expected);
    }
}
