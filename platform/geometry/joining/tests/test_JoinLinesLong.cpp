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
