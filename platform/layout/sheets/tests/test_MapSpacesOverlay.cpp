// The state map grid drawn over a view: cells by series, the grid lines
// from the truncated origin, and the overlap lines on either side.

#include "platform/layout/sheets/e_MapSpacesOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pluvo::test {
namespace {

int smoOverlayCount(const std::vector<TSmoGridLine> &lines, bool overlap, bool vertical, double at)
{
    return int(std::count_if(lines.begin(), lines.end(), [&](const TSmoGridLine &l) {
        return l.Overlap == overlap && (vertical ? l.X1 == l.X2 && l.X1 == at : l.Y1 == l.Y2 && l.Y1 == at);
    }));
}

} // namespace

TEST(MapSpacesOverlay, CellsBySeriesWithTheBaseMapSheetForAnyOtherValue)
{
    for (auto [scale, w, h] : {std::tuple{10000, 5000.0, 4000.0}, {25000, 12500.0, 10000.0},
                               {50000, 25000.0, 20000.0}, {5000, 2500.0, 2000.0}, {0, 2500.0, 2000.0}}) {
        EXPECT_EQ(SmoGridCell(scale).W, w) << scale;
        EXPECT_EQ(SmoGridCell(scale).H, h) << scale;
    }
}

TEST(MapSpacesOverlay, GridLinesStartAtTheTruncatedOriginTowardsZero)
{
    // Negative internal coordinates: trunc goes towards zero, so the first
    // vertical line is the first multiple at or right of the view's left
    // edge (-702500 for -702500.25), none is lost to the left.
    const auto lines = SmoGridLines(-702500.25, -1100900.0, -696000.0, -1096000.0, 0, false, 0, 0);
    std::vector<double> xs, ys;
    for (const auto &l : lines) {
        EXPECT_FALSE(l.Overlap);
        (l.X1 == l.X2 ? xs : ys).push_back(l.X1 == l.X2 ? l.X1 : l.Y1);
    }
    EXPECT_EQ(xs, (std::vector<double>{-702500, -700000, -697500}));
    EXPECT_EQ(ys, (std::vector<double>{-1100000, -1098000, -1096000}));
    // An empty or reversed view draws nothing.
    EXPECT_TRUE(SmoGridLines(10, 0, 0, 10, 0, true, 100, 100).empty());
}

TEST(MapSpacesOverlay, OverlapLinesFlankEveryGridLineAndTheOneJustOutsideTheView)
{
    // A view 50 m right of a grid line at 5000: the grid line itself starts
    // the grid (the device clips it), its left companion is left out and its
    // right companion at 5100 falls inside and is drawn.
    const auto lines = SmoGridLines(5050, 4000, 12000, 9000, 0, true, 100, 100);
    EXPECT_EQ(smoOverlayCount(lines, true, true, 5100), 1);
    EXPECT_EQ(smoOverlayCount(lines, true, true, 4900), 0);
    EXPECT_EQ(smoOverlayCount(lines, false, true, 5000), 1);
    for (double x : {7500.0, 10000.0}) {
        EXPECT_EQ(smoOverlayCount(lines, false, true, x), 1) << x;
        EXPECT_EQ(smoOverlayCount(lines, true, true, x - 100), 1) << x;
        EXPECT_EQ(smoOverlayCount(lines, true, true, x + 100), 1) << x;
    }
    // Horizontal lines: 4000 is on the bottom edge, its lower companion is
    // outside; 8000's upper companion at 8100 is inside.
    EXPECT_EQ(smoOverlayCount(lines, false, false, 4000), 1);
    EXPECT_EQ(smoOverlayCount(lines, true, false, 3900), 0);
    EXPECT_EQ(smoOverlayCount(lines, true, false, 4100), 1);
    EXPECT_EQ(smoOverlayCount(lines, true, false, 8100), 1);
    EXPECT_EQ(smoOverlayCount(lines, true, false, 9100), 0);
    for (const auto &l : lines) {
        if (l.Overlap) {
            EXPECT_TRUE(l.X1 >= 5050 && l.X2 <= 12000 && l.Y1 >= 4000 && l.Y2 <= 9000) << l.X1 << ' ' << l.Y1;
        }
    }
}

TEST(MapSpacesOverlay, OnlyAWholeSectionNumberFromOneToTwentyIsSearched)
{
    for (auto [text, section] : {std::pair{"1", 1}, {" 20 ", 20}, {"7", 7}})
        EXPECT_EQ(SectionOfText(QString::fromLatin1(text)), section) << text;
    for (const char *text : {"", "0", "21", "x", "3.5", "-1"})
        EXPECT_EQ(SectionOfText(QString::fromLatin1(text)), std::nullopt) << text;
}

} // namespace pluvo::test
