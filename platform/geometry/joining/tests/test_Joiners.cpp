/*
 * Runs the joiners one at a time on small hand-made lines, without the whole joining tool around
 * them. Each test builds a new line and, where needed, old lines, puts their segments in one list,
 * sets up a joiner and runs it. The list holds the new line's segments first and the old lines'
 * after them, which is where the positions in the checks come from. A joiner may change both the
 * vertices of the lines and the segments of the list, so many tests look at both.
 */
#include "platform/geometry/joining/t_AbscJoiners.h"
#include "platform/geometry/joining/tests/JoiningTestSupport.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

class Joiners : public JoiningTest {};

// Distances and switches must be set on the joiner before this call, since DoIt works at once on
// the given list. The lines and the list stay with the caller, which reads the results from them.
template <typename Joiner> void run(Joiner &joiner, TLinesAbscEntity &list)
{
    joiner.SetInput(&list);
    joiner.DoIt();
}

TEST_F(Joiners, EndsCloserThanTheSnapDistanceMeetAtTheOldEnd)
{
    struct Case {
        double snap;
        TDoubleCoord end;
    };
    // The ends are 0.5 apart: a distance of 1.0 covers the gap and the new end moves to (10, 0),
    // while 0.4 does not and it stays at (10.5, 0).
    for (const Case &c : {Case{1.0, {10, 0}}, Case{0.4, {10.5, 0}}}) {
        std::unique_ptr<TPolyLineElement> old(makeLine({{0, 0}, {10, 0}}));
        std::unique_ptr<TPolyLineElement> line(makeLine({{10.5, 0}, {20, 0}}));
        auto list = makeList(line.get(), {old.get()});
        TPoinPointJoiner joiner;
        joiner.SetSnapDistance(c.snap);
        run(joiner, *list);
        EXPECT_EQ(pointsOf(*line).front(), c.end) << c.snap;
        EXPECT_EQ(pointsOf(*old).back(), (TDoubleCoord{10, 0})) << c.snap;
        // The new line's first segment has its beginning marked as fixed only when that end was
        // snapped.
        EXPECT_EQ(list->GetAbsc(0)->FixedBegin(), c.snap == 1.0);
    }
}

TEST_F(Joiners, AVertexSnapsToTheNearestOldVertexAndOnlyEndsKeepsInnerVertices)
{
    // The inner vertex (5, 0.3) has two old vertices near it; the nearer
    // one wins. With OnlyEnds it stays where it is.
    for (const bool onlyEnds : {false, true}) {
        // From (5, 0.3) the first old vertex is 0.4 away and the second 0.2. The farther one comes
        // first, so taking the first vertex within the distance would give the wrong answer.
        std::unique_ptr<TPolyLineElement> old(makeLine({{5.4, 0.3}, {5, 0.5}, {5, 10}}));
        std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {5, 0.3}, {10, 0}}));
        auto list = makeList(line.get(), {old.get()});
        TPoinPointJoiner joiner;
        joiner.SetSnapDistance(1);
        joiner.SetOnlyEnds(onlyEnds);
        run(joiner, *list);
        EXPECT_EQ(pointsOf(*line)[1], (onlyEnds ? TDoubleCoord{5, 0.3} : TDoubleCoord{5, 0.5})) << onlyEnds;
    }
}

TEST_F(Joiners, AVertexNearAnOldSegmentMovesOntoItAndTheOldLineGainsIt)
{
    std::unique_ptr<TPolyLineElement> old(makeLine({{0, 0}, {10, 0}}));
    std::unique_ptr<TPolyLineElement> line(makeLine({{3, 5}, {5, 0.2}, {7, 5}}));
    auto list = makeList(line.get(), {old.get()});
    TNewPointOldAbscJoiner joiner;
    joiner.SetSnapDistance(0.5);
    joiner.SetDivideOldLine(true);
    run(joiner, *list);
    // The vertex lies 0.2 from the old segment, within 0.5, and moves to the nearest point on it,
    // (5, 0).
    EXPECT_EQ(pointsOf(*line)[1], (TDoubleCoord{5, 0}));
    EXPECT_EQ(pointsOf(*old), (std::vector<TDoubleCoord>{{0, 0}, {5, 0}, {10, 0}}));
    // Two new segments and one old make three; dividing the old one adds its second half at
    // position 3, with Index 1 in the old line.
    ASSERT_EQ(list->GetCount(), 4);
    EXPECT_TRUE(list->GetAbsc(3)->IsNew());
    EXPECT_EQ(list->GetIndex(3), 1);

    // With OnlyEnds the inner vertex does not move.
    std::unique_ptr<TPolyLineElement> old2(makeLine({{0, 0}, {10, 0}}));
    std::unique_ptr<TPolyLineElement> line2(makeLine({{3, 5}, {5, 0.2}, {7, 5}}));
    auto list2 = makeList(line2.get(), {old2.get()});
    TNewPointOldAbscJoiner ends;
    ends.SetSnapDistance(0.5);
    ends.SetOnlyEnds(true);
    run(ends, *list2);
    // The ends of this line are 5 away from the old one, so nothing moves at all.
    EXPECT_EQ(pointsOf(*line2)[1], (TDoubleCoord{5, 0.2}));
}

TEST_F(Joiners, AVertexNearBothAnOldVertexAndAnOldSegmentTakesTheVertex)
{
    std::unique_ptr<TPolyLineElement> old(makeLine({{0, 0}, {5, 0}, {10, 0}}));
    std::unique_ptr<TPolyLineElement> line(makeLine({{5.3, 0.2}, {5, 10}}));
    auto list = makeList(line.get(), {old.get()});
    // The vertex joiner runs first. The old vertex (5, 0) is about 0.36 away, but the old segment
    // only 0.2, at (5.3, 0), so the order decides in favour of the vertex.
    TPoinPointJoiner points;
    points.SetSnapDistance(0.5);
    run(points, *list);
    TNewPointOldAbscJoiner segments;
    segments.SetSnapDistance(0.5);
    segments.SetDivideOldLine(true);
    run(segments, *list);
    EXPECT_EQ(pointsOf(*line).front(), (TDoubleCoord{5, 0}));
    // Once the vertex stands on (5, 0), the segment joiner must not divide the old line there
    // again, although dividing is on.
    EXPECT_EQ(old->GetCoordsCount(), 3);
}

TEST_F(Joiners, ZeroSegmentsOfTheNewLineGoOldLinesStay)
{
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {0, 0}, {5, 0}, {5.1, 0}, {10, 0}}));
    std::unique_ptr<TPolyLineElement> old(makeLine({{0, 1}, {0, 1}, {5, 1}}));
    struct Case {
        double snap;
        int vertices;
    };
    // A distance of 0 removes only the repeated (0, 0), leaving 4 of 5 vertices; 0.5 also removes
    // the segment of length 0.1 at x = 5, leaving 3. The last vertex stays in both cases.
    for (const Case &c : {Case{0, 4}, Case{0.5, 3}}) {
        std::unique_ptr<TPolyLineElement> copy(makeLine({{0, 0}, {0, 0}, {5, 0}, {5.1, 0}, {10, 0}}));
        auto list = makeList(copy.get(), {old.get()});
        TDeleteZeroAbscInFirstLine cleaner;
        cleaner.SetSnapDistance(c.snap);
        run(cleaner, *list);
        EXPECT_EQ(copy->GetCoordsCount(), c.vertices) << c.snap;
        // The list must lose the same segments as the line, which has one segment fewer than
        // vertices.
        EXPECT_EQ(list->FirstRunLength(), c.vertices - 1) << c.snap;
        EXPECT_EQ(pointsOf(*copy).back(), (TDoubleCoord{10, 0}));
        EXPECT_EQ(old->GetCoordsCount(), 3);
    }
}

TEST_F(Joiners, OldVerticesNearANewSegmentAreInsertedInTheirOrder)
{
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {10, 0}}));
    std::unique_ptr<TPolyLineElement> a(makeLine({{7, 0.2}, {7, 5}}));
    std::unique_ptr<TPolyLineElement> b(makeLine({{3, -5}, {3, -0.1}}));
    // A vertex nearer to the new segment's end along it than to the
    // segment itself is left for the vertex joiner.
    std::unique_ptr<TPolyLineElement> c(makeLine({{0.1, 0.3}, {-5, 5}}));
    auto list = makeList(line.get(), {a.get(), b.get(), c.get()});
    TNewAbscOldPointJoiner joiner;
    joiner.SetSnapDistance(0.5);
    run(joiner, *list);
    // The old vertices go in by their place along the new segment, 3 before 7, although the line
    // with 7 comes first in the list. They keep their own coordinates, so the new line bends to
    // meet them.
    EXPECT_EQ(pointsOf(*line), (std::vector<TDoubleCoord>{{0, 0}, {3, -0.1}, {7, 0.2}, {10, 0}}));
    EXPECT_EQ(list->FirstRunLength(), 3);
    EXPECT_TRUE(list->GetAbsc(1)->IsNewEnd());
    EXPECT_TRUE(list->GetAbsc(2)->IsNewEnd());
}

TEST_F(Joiners, CrossingSegmentsAreBothCutAtTheCrossing)
{
    std::unique_ptr<TPolyLineElement> old(makeLine({{0, 0}, {10, 0}}));
    std::unique_ptr<TPolyLineElement> line(makeLine({{4, -5}, {4, 5}}));
    auto list = makeList(line.get(), {old.get()});
    TAbscAbscJoiner joiner;
    run(joiner, *list);
    EXPECT_EQ(pointsOf(*line), (std::vector<TDoubleCoord>{{4, -5}, {4, 0}, {4, 5}}));
    EXPECT_EQ(pointsOf(*old), (std::vector<TDoubleCoord>{{0, 0}, {4, 0}, {10, 0}}));
    ASSERT_EQ(list->GetCount(), 4);
    // Positions 0 and 1 are the halves of the new line, 2 and 3 those of the old; the mark is on
    // the half that begins at the crossing.
    for (int i : {1, 3})
        EXPECT_TRUE(list->GetAbsc(i)->IsNewEnd()) << i;
}

TEST_F(Joiners, ACoincidingSegmentIsDroppedAndTheOldLineCutWhereTheRunLeavesIt)
{
    struct Case {
        const char *what;
        std::initializer_list<TDoubleCoord> line;
        bool swap;
    };
    for (const Case &c : {Case{"same way", {{0, 5}, {10, 0}, {20, 0}}, false},
                          Case{"reversed", {{0, 5}, {20, 0}, {10, 0}}, true}}) {
        std::unique_ptr<TPolyLineElement> old(makeLine({{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
        std::unique_ptr<TPolyLineElement> line(makeLine(c.line));
        auto list = makeList(line.get(), {old.get()});
        TAbscAbscJoiner joiner;
        run(joiner, *list);
        // The new line's second segment covers the old line's middle one. It is only marked as
        // deleted and keeps its place in the list, so the old segments still begin at position 2.
        const TTopLinAbscissa *dropped = list->GetAbsc(1);
        EXPECT_TRUE(dropped->IsDeleted()) << c.what;
        EXPECT_EQ(dropped->Swap(), c.swap) << c.what;
        ASSERT_NE(dropped->NewAbscissa(), nullptr) << c.what;
        // The dropped segment points to the old one that replaces it, from x = 10 to 20, and Swap
        // tells whether the two run in opposite directions.
        EXPECT_EQ(dropped->NewAbscissa()->Index(), 1) << c.what;
        // The old line is cut at both ends of the shared segment.
        EXPECT_TRUE(list->GetAbsc(3)->IsNewEnd()) << c.what;
        EXPECT_TRUE(list->GetAbsc(4)->IsNewEnd()) << c.what;
    }
}

TEST_F(Joiners, LongSegmentsAreDividedIntoEqualParts)
{
    struct Case {
        double round;
        std::vector<TDoubleCoord> points;
    };
    // A length of 250 with at most 100 per part needs three parts of 83.33. With a rounding step
    // of 7 the part becomes 12 * 7 = 84, which puts the cuts at 84 and 168 and leaves 82 for the
    // last part.
    for (const Case &c : {Case{0, {{0, 0}, {250.0 / 3, 0}, {500.0 / 3, 0}, {250, 0}}},
                          Case{7, {{0, 0}, {84, 0}, {168, 0}, {250, 0}}}}) {
        std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {250, 0}}));
        auto list = makeList(line.get(), {});
        TDivideAbscs divide;
        divide.SetMaxOutputAbscLength(100);
        divide.SetRoundKoef(c.round);
        divide.SetDivideLines(true);
        run(divide, *list);
        ASSERT_EQ(line->GetCoordsCount(), 4) << c.round;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(line->GetX(i), c.points[size_t(i)].X, 1e-9) << c.round << " " << i;
        }
        EXPECT_TRUE(list->GetAbsc(2)->IsNewEnd());
    }
}

} // namespace
