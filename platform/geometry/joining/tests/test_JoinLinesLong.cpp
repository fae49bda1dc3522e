// Line joining of long lines and many lines: the candidates of each
// comparison come from a grid over the segment list (AbscGrid), and the
// results are the same as those of the walk over every later segment.
// The work is bounded by the segment pairs looked at, counted, so that a
// walk over every later segment of a long line cannot come back unnoticed.

#include "platform/geometry/joining/AbscGrid.h"
#include "platform/geometry/joining/e_TopLinQTrees.h"
#include "platform/geometry/joining/t_JoinLines.h"
#include "platform/geometry/joining/tests/JoiningTestSupport.h"

#include <algorithm>
#include <climits>
#include <random>

using namespace pluvo;
using namespace pluvo::test;

namespace {

using Lines = std::vector<std::vector<TDoubleCoord>>;

// Sets the smallest list that gets a grid for the life of the guard.
class GridFrom {
public:
    explicit GridFrom(int segments) : m_was(AbscGrid::MinSegments()) { AbscGrid::SetMinSegments(segments); }
    ~GridFrom() { AbscGrid::SetMinSegments(m_was); }
    GridFrom(const GridFrom &) = delete;
    GridFrom &operator=(const GridFrom &) = delete;

private:
    int m_was;
};

class JoinLinesLong : public JoiningWorldTest {
protected:
    // The pieces of the joined layer, each as its vertices, sorted.
    Lines join(const Lines &lines, double snap, bool selfTest)
    {
        auto layer = std::make_unique<TPolyLineString>();
        for (const auto &points : lines)
            layer->AddElement(lineOf(points));
        TJoinLines tool;
        tool.SetSnapDistance(snap);
        tool.SetSelfTest(selfTest);
        tool.SetInput(layer.get());
        tool.DoIt();
        pump();
        std::unique_ptr<TElement> tree(tool.Output());
        return sortedPieces(*layer);
    }
};

// Layers where every joiner has work: lines that cross themselves and
// each other, vertices within the snapping distance of vertices and
// segments of other lines, lines digitised twice (once reversed) and
// copies moved by less than the snapping distance. Each is joined once
// with every list walked and once with every list through a grid; the
// pieces must be the same to the last bit.
TEST_F(JoinLinesLong, TheGridGivesTheSamePiecesAsTheWalk)
{
    struct Case {
        const char *name;
        int lines;
        int vertices;
        double side;
        double snap;
        bool twins;  // every line also digitised again, reversed or moved
        double step; // above 0: lines wander by steps of up to this
    };
    std::mt19937 random(2026);
    for (const Case &c : {Case{"crossing", 8, 6, 100.0, 0.0, false, 0.0},
                          Case{"crossing and snapping", 8, 6, 100.0, 1.5, false, 0.0},
                          Case{"dense snapping", 14, 4, 30.0, 1.0, false, 0.0},
                          Case{"twins", 6, 8, 100.0, 0.05, true, 0.0},
                          Case{"wandering", 10, 25, 60.0, 0.0, false, 6.0},
                          Case{"wandering and snapping", 10, 25, 60.0, 0.8, false, 6.0},
                          Case{"wandering twins", 5, 25, 60.0, 0.05, true, 6.0}}) {
        std::uniform_real_distribution<double> coordinate(0.0, c.side);
        std::uniform_real_distribution<double> jitter(-0.02, 0.02);
        std::uniform_real_distribution<double> step(-c.step, c.step);
        Lines lines;
        for (int i = 0; i < c.lines; ++i) {
            std::vector<TDoubleCoord> points;
            TDoubleCoord at{coordinate(random), coordinate(random)};
            for (int k = 0; k < c.vertices; ++k) {
                points.push_back(at);
                at = c.step > 0 ? TDoubleCoord{at.X + step(random), at.Y + step(random)}
                                : TDoubleCoord{coordinate(random), coordinate(random)};
            }
            lines.push_back(points);
            if (!c.twins)
                continue;
            std::vector<TDoubleCoord> twin = points;
            if (i % 2 == 0)
                std::reverse(twin.begin(), twin.end());
            else
                for (TDoubleCoord &p : twin)
                    p = {p.X + jitter(random), p.Y + jitter(random)};
            lines.push_back(twin);
        }
        for (const bool selfTest : {false, true}) {
            Lines walked, gridded;
            {
                const GridFrom never(INT_MAX);
                walked = join(lines, c.snap, selfTest);
            }
            {
                const GridFrom always(0);
                gridded = join(lines, c.snap, selfTest);
            }
            EXPECT_GT(walked.size(), size_t(c.lines)) << c.name;
            EXPECT_EQ(gridded, walked) << c.name << (selfTest ? " with the self test" : "");
        }
    }
}

// Lines of unit steps on whole coordinates: every vertex stands on a cell
// border of the grid (its cells are twice the middle segment long), whole
// segments run along cell edges, a vertex is repeated (a segment of no
// length), and old lines end exactly on the new line's box or just
// outside it. The new lines are long enough to be looked up through the
// grid when the comparison gathers the old segments near them; the pieces
// must be those of the walk.
TEST_F(JoinLinesLong, LinesOnCellBordersGiveTheSamePiecesThroughTheGrid)
{
    const auto staircase = [](double x, double y, int steps) {
        std::vector<TDoubleCoord> points{{x, y}};
        for (int k = 0; k < steps; ++k) {
            x += (k % 2) ? 0.0 : 1.0;
            y += (k % 2) ? 1.0 : 0.0;
            points.push_back({x, y});
        }
        return points;
    };
    const auto along = [](double y, int vertices, bool repeatOne) {
        std::vector<TDoubleCoord> points;
        for (int k = 0; k < vertices; ++k) {
            points.push_back({double(k), y});
            if (repeatOne && k == vertices / 2)
                points.push_back({double(k), y});
        }
        return points;
    };
    struct Case {
        const char *name;
        Lines lines;
    };
    const std::vector<Case> cases{
        {"a straight line along a cell edge met end to end",
         {along(0.0, 60, false), {{10.0, -5.0}, {10.0, 0.0}}, {{20.0, 0.0}, {20.0, 4.0}},
          {{30.0, 1e-9}, {30.0, 3.0}}, {{59.0, 0.0}, {62.0, 0.0}}, {{-3.0, 0.0}, {0.0, 0.0}}}},
        {"a repeated vertex in a line along a cell edge",
         {along(2.0, 50, true), {{25.0, 2.0}, {25.0, 6.0}}, {{24.0, 0.0}, {26.0, 4.0}}, along(2.0, 10, false)}},
        {"a staircase crossed and touched on cell corners",
         {staircase(0.0, 0.0, 70), {{4.0, 0.0}, {4.0, 8.0}}, {{0.0, 6.0}, {10.0, 6.0}}, {{17.0, 17.0}, {30.0, 17.0}},
          {{35.0, 35.0}, {35.0, 40.0}}, staircase(10.0, 9.0, 40)}},
        {"old lines just beside the new line's box",
         {along(0.0, 40, false), {{0.0, -1e-9}, {39.0, -1e-9}}, {{39.0 + 1e-9, -2.0}, {39.0 + 1e-9, 2.0}},
          {{-2.0, 1.0}, {-1e-12, 1.0}, {-1e-12, -1.0}}}},
    };
    for (const Case &c : cases)
        for (const double snap : {0.0, 1.0})
            for (const bool selfTest : {false, true}) {
                Lines walked, gridded;
                {
                    const GridFrom never(INT_MAX);
                    walked = join(c.lines, snap, selfTest);
                }
                {
                    const GridFrom always(0);
                    gridded = join(c.lines, snap, selfTest);
                }
                EXPECT_EQ(gridded, walked) << c.name << " snapping " << snap
                                           << (selfTest ? " with the self test" : "");
            }
}

// The grid's answers beside a box test of every segment, for rectangles
// whose sides fall on cell borders, on vertices, a hair inside and
// outside them, and for rectangles of no area: over a line along a row of
// cells (its cells kept in rows) and a staircase (its cells hashed), with
// old segments filed after the grid was made.
TEST_F(JoinLinesLong, GridLookUpsAnswerAsABoxTestOfEverySegment)
{
    struct Case {
        const char *name;
        std::vector<TDoubleCoord> newLine;
        std::vector<TDoubleCoord> oldLine;
    };
    std::vector<TDoubleCoord> straight, stairs, across;
    for (int k = 0; k < 80; ++k)
        straight.push_back({double(k), (k % 2) ? 0.5 : 0.0});
    for (int k = 0; k < 600; ++k)
        stairs.push_back({double((k + 1) / 2), double(k / 2)});
    straight.insert(straight.begin() + 40, straight[40]); // a segment of no length
    for (int k = 0; k < 12; ++k)
        across.push_back({double(3 * k), 30.0 - 3.0 * k});
    across.push_back({400.0, 400.0}); // out of every cell filed when the grid was made
    const GridFrom always(0);
    std::mt19937 random(31);
    for (const Case &c : {Case{"along a row", straight, across}, Case{"staircase", stairs, across}}) {
        std::unique_ptr<TPolyLineElement> line(lineOf(c.newLine));
        std::unique_ptr<TPolyLineElement> old(lineOf(c.oldLine));
        auto list = makeList(line.get(), {});
        AbscGrid *grid = list->Grid();
        ASSERT_NE(grid, nullptr) << c.name;
        const size_t filed = grid->FiledCount();
        for (int i = 0; i + 1 < old->GetCoordsCount(); ++i)
            list->AddElement(new TTopLinAbscissa(old.get(), i));
        ASSERT_EQ(list->Grid(), grid) << c.name;
        // Sides from the vertices' coordinates, a hair off them and halfway.
        std::vector<double> sides;
        for (const auto *points : {&c.newLine, &c.oldLine})
            for (const TDoubleCoord &p : *points)
                for (const double v : {p.X, p.Y})
                    for (const double off : {0.0, 1e-9, -1e-9, 0.5, -0.5})
                        sides.push_back(v + off);
        std::uniform_int_distribution<size_t> pick(0, sides.size() - 1);
        for (int n = 0; n < 4000; ++n) {
            double x0 = sides[pick(random)], x1 = sides[pick(random)];
            double y0 = sides[pick(random)], y1 = sides[pick(random)];
            if (n % 4 == 0)
                x1 = x0; // no width
            if (n % 8 == 0)
                y1 = y0; // a point
            const TDoubleRect r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
            std::vector<const TTopLinAbscissa *> expected;
            bool anyOfRun = false;
            for (int i = 0; i < list->GetCount(); ++i) {
                const TTopLinAbscissa *a = list->GetAbsc(i);
                if (!a->IsOverRectangle(0.0, r.MinX, r.MinY, r.MaxX, r.MaxY))
                    continue;
                expected.push_back(a);
                anyOfRun = anyOfRun || size_t(i) < filed;
            }
            std::vector<const TTopLinAbscissa *> found;
            grid->Collect(r, found);
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(found, expected) << c.name << " " << r.MinX << " " << r.MinY << " " << r.MaxX << " " << r.MaxY;
            ASSERT_EQ(grid->AnyTouches(r, filed), anyOfRun)
                << c.name << " " << r.MinX << " " << r.MinY << " " << r.MaxX << " " << r.MaxY;
        }
    }
}

// One 50,000-vertex line (a zigzag running east) crossed by 200 lines of
// 50 vertices, with the self test on: every crossing cuts both lines, and
// the joiners look at a bounded number of segment pairs per vertex (a walk
// over every later segment of the long line looks at billions).
TEST_F(JoinLinesLong, ALongLineCrossedByManyLinesIsCutInLinearWork)
{
    constexpr int kVertices = 50000;
    constexpr int kCrossing = 200;
    constexpr int kCrossingVertices = 50;
    Lines lines;
    std::vector<TDoubleCoord> along;
    for (int k = 0; k < kVertices; ++k)
        along.push_back({double(k), (k % 2) ? 0.3 : -0.3});
    lines.push_back(along);
    for (int i = 0; i < kCrossing; ++i) {
        const double x = 100.0 + 240.0 * i + 0.5;
        std::vector<TDoubleCoord> points;
        for (int k = 0; k < kCrossingVertices; ++k)
            points.push_back({x + ((k % 2) ? 0.2 : -0.2), -100.0 + 200.0 * k / (kCrossingVertices - 1)});
        lines.push_back(points);
    }
    const quint64 before = CandidateScan::HandedOut();
    const Lines pieces = join(lines, 0.01, true);
    const quint64 pairs = CandidateScan::HandedOut() - before;
    EXPECT_EQ(pieces.size(), size_t(2 * kCrossing + kCrossing + 1));
    size_t vertices = 0;
    for (const auto &piece : pieces)
        vertices += piece.size();
    // Every crossing adds one vertex to each line; each cut repeats one.
    EXPECT_EQ(vertices, size_t(kVertices + kCrossing * kCrossingVertices) + 2 * kCrossing + 2 * kCrossing);
    EXPECT_LT(pairs, 20u * (kVertices + kCrossing * kCrossingVertices));
}

} // namespace
