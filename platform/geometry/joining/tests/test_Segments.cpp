/*
 * Checks the line segments that joining works on, the list that holds them, the points sorted
 * along a segment and the protocol writer. A segment refers to a line by index, so moving its end
 * writes into the line itself, and dividing or deleting it through the list changes the line's
 * vertices. The tests build short lines with round coordinates and compare positions, indexes and
 * flags with values worked out by hand. Lines held by unique_ptr are declared before the segments
 * and lists that refer to them, so they are destroyed after them.
 */
#include "platform/core/elements/PluvoErrors.h"
#include "platform/geometry/joining/t_ProtocolTool.h"
#include "platform/geometry/joining/tests/JoiningTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class Segments : public JoiningTest {};

TEST_F(Segments, NeighbouringSegmentsShareTheVertexBetweenThem)
{
    // Three vertices make two segments. Segment 0 ends at vertex 1 and segment 1 begins there, so
    // an X2 of 11 written through the first must be read as X1 by the second and as GetX(1) by the
    // line.
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {10, 0}, {20, 0}}));
    TTopLinAbscissa first(line.get(), 0), second(line.get(), 1);
    first.SetX2(11);
    first.SetY2(1);
    EXPECT_EQ(second.X1(), 11);
    EXPECT_EQ(second.Y1(), 1);
    EXPECT_EQ(line->GetX(1), 11);

    struct Case {
        int index;
        bool first, last;
    };
    // With only two segments each one is an end of the line, so IsMargin holds for both while
    // IsFirst and IsLast tell them apart.
    for (const Case &c : {Case{0, true, false}, Case{1, false, true}}) {
        TTopLinAbscissa a(line.get(), c.index);
        EXPECT_EQ(a.IsFirst(), c.first) << c.index;
        EXPECT_EQ(a.IsLast(), c.last) << c.index;
        EXPECT_TRUE(a.IsMargin());
    }
    // A segment made without a line must answer with neutral values: number -1 and length 0.
    TTopLinAbscissa none;
    EXPECT_EQ(none.LineNo(), -1);
    EXPECT_EQ(none.Length(), 0.0);
}

TEST_F(Segments, SegmentOfAFreedLineReadsAsNone)
{
    // A raw pointer, because the test frees the line itself while the segment still refers to it.
    auto *line = makeLine({{0, 0}, {10, 0}});
    TTopLinAbscissa a(line, 0);
    delete line;
    // The refresh comes before any read. After it the line and its vertices are expected as none,
    // and a join is refused with false.
    a.RefreshLine();
    EXPECT_EQ(a.Line(), nullptr);
    EXPECT_EQ(a.Vertex(true), nullptr);
    EXPECT_FALSE(a.JoinToPoint(true, 1.0, 0, 0));
}

TEST_F(Segments, ASegmentGivenItsLinesNumberReadsTheLineAsOneThatLooksItUp)
{
    // The segments of one line are made, or moved to a piece, with the
    // line's number made once: each must read the line, its cached line and
    // its number as a segment that looked the number up, and none once the
    // line is gone.
    using Make = std::function<std::unique_ptr<TTopLinAbscissa>(TPolyLineElement *,
                                                                const WeakRef<TPolyLineElement> &)>;
    struct Case {
        const char *what;
        Make make;
    };
    const std::vector<Case> cases = {
        {"made with the number",
         [](TPolyLineElement *line, const WeakRef<TPolyLineElement> &ref) {
             return std::make_unique<TTopLinAbscissa>(line, ref, 1);
         }},
        {"moved with the number",
         [](TPolyLineElement *line, const WeakRef<TPolyLineElement> &ref) {
             // This line is freed when the lambda returns, so the moved segment must depend on
             // nothing of it. The expected X2 is 20, from vertex 2 of the new line, and not 7.
             std::unique_ptr<TPolyLineElement> other(makeLine({{5, 5}, {6, 6}, {7, 7}}));
             auto a = std::make_unique<TTopLinAbscissa>(other.get(), 1);
             a->SetLineWithRef(line, ref);
             return a;
         }},
    };
    for (const Case &c : cases) {
        auto *line = makeLine({{0, 0}, {10, 0}, {20, 0}});
        // The number is made while the line lives and is handed to the maker, whereas the segment
        // below gets only the line and serves as the yardstick.
        const WeakRef<TPolyLineElement> ref(line);
        TTopLinAbscissa looked(line, 1);
        std::unique_ptr<TTopLinAbscissa> a = c.make(line, ref);
        EXPECT_EQ(a->Line(), line) << c.what;
        EXPECT_EQ(a->CachedLine(), line) << c.what;
        EXPECT_EQ(a->LineNo(), looked.LineNo()) << c.what;
        EXPECT_EQ(a->X2(), looked.X2()) << c.what;
        delete line;
        a->RefreshLine();
        EXPECT_EQ(a->Line(), nullptr) << c.what;
        EXPECT_EQ(a->CachedLine(), nullptr) << c.what;
    }
}

TEST_F(Segments, DividingAndDeletingKeepTheIndexesOfTheLine)
{
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    std::unique_ptr<TPolyLineElement> other(makeLine({{0, 5}, {10, 5}}));
    // The list holds the line's three segments at positions 0 to 2 and the other line's single
    // segment at position 3.
    auto list = makeList(line.get(), {other.get()});
    ASSERT_EQ(list->GetCount(), 4);

    // Segment 0 from x 0 to 10 is cut at 5. It keeps the part up to 5, and the new segment takes 5
    // to 10, so it must go in directly behind, at position 1.
    list->InsertAbsc(1, list->GetAbsc(0)->CreateDividedWith(5, 0));
    EXPECT_EQ(line->GetCoordsCount(), 5);
    EXPECT_TRUE(list->GetAbsc(1)->IsNew());
    // The segments behind the cut must move up by one: the one that ran from 10 to 20 had index 1
    // and now has 2.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->GetIndex(i), i) << i;
    EXPECT_EQ(list->GetIndex(4), 0); // the other line's segment keeps its index
    EXPECT_EQ(list->GetAbsc(0)->X2(), 5);
    EXPECT_EQ(list->GetAbsc(1)->X2(), 10);
    EXPECT_TRUE(list->IsChanged());

    list->DeleteAbsc(1); // the vertex (5, 0) leaves the line again
    EXPECT_EQ(pointsOf(*line), (std::vector<TDoubleCoord>{{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    // The indexes close up again after the deletion, so the run of the first line ends at position
    // 2 and has length 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->GetIndex(i), i) << i;
    EXPECT_EQ(list->GetLastAbscIndexForSameLine(0), 2);
    EXPECT_EQ(list->FirstRunLength(), 3);
    EXPECT_TRUE(list->ContainLine(other.get()));
}

// A list emptied for the next line (the comparator keeps one list for all
// lines) holds none of its former lines: an old line that it listed would
// otherwise never be gathered near the next new line.
TEST_F(Segments, AnEmptiedListHoldsNoneOfItsFormerLines)
{
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {10, 0}, {20, 0}}));
    std::unique_ptr<TPolyLineElement> other(makeLine({{0, 5}, {10, 5}}));
    auto list = makeList(line.get(), {other.get()});
    ASSERT_TRUE(list->ContainLine(other.get()));
    list->FreeAll();
    EXPECT_FALSE(list->ContainLine(line.get()));
    EXPECT_FALSE(list->ContainLine(other.get()));
    // Filled again the other way round, it answers as a new list would.
    list->AddElement(new TTopLinAbscissa(other.get(), 0));
    // The line's segments 0 and 1 now stand at positions 1 and 2, behind the other line's only
    // segment, which makes the first run one long.
    for (int i = 0; i < 2; ++i)
        list->AddElement(new TTopLinAbscissa(line.get(), i));
    EXPECT_EQ(list->FirstRunLength(), 1);
    EXPECT_TRUE(list->ContainLine(line.get()));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->PositionOf(list->GetAbsc(i)), i) << i;
    // Position 1 holds the line's segment 0. After the cut its segments fill positions 1 to 3 with
    // indexes 0 to 2, so each index is the position less one.
    list->InsertAbsc(2, list->GetAbsc(1)->CreateDividedWith(5, 0));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(list->GetIndex(i), i - 1) << i;
}

TEST_F(Segments, EndPropsTellRunEndsLineEndsAndCuts)
{
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    std::unique_ptr<TPolyLineElement> other(makeLine({{0, 5}, {10, 5}, {20, 5}}));
    auto list = makeList(line.get(), {other.get()});
    // Both marks sit on the last segment of a line: position 2 for the first line, position 4 for
    // the second. The logical end is expected one position earlier, at 1 and 3, while the marked
    // segments report the entity end and the physical end.
    list->GetAbsc(2)->SetIsNewEnd(true);
    list->GetAbsc(4)->SetIsDeleted(true);
    struct Case {
        int position;
        bool entityEnd, logicaly, physicaly;
    };
    for (const Case &c :
         {Case{0, false, false, false}, Case{1, false, true, false}, Case{2, true, false, true},
          Case{3, false, true, false}, Case{4, true, false, true}}) {
        bool entityEnd, logicaly, physicaly;
        list->GiveEndProps(c.position, entityEnd, logicaly, physicaly);
        EXPECT_EQ(entityEnd, c.entityEnd) << c.position;
        EXPECT_EQ(logicaly, c.logicaly) << c.position;
        EXPECT_EQ(physicaly, c.physicaly) << c.position;
    }
}

TEST_F(Segments, ProjectionOntoASegmentNeedsAFootInsideAndADistanceBelowTheTolerance)
{
    std::unique_ptr<TPolyLineElement> old(makeLine({{0, 0}, {10, 0}}));
    TTopLinAbscissa target(old.get(), 0);
    struct Case {
        const char *what;
        TDoubleCoord p;
        bool joins;
    };
    // The tolerance is 0.5 and the bound is exclusive: 0.2 above the segment joins, exactly 0.5
    // does not. A foot at x 10.3 lies past the end at 10, and a foot on the vertex (0, 0) does not
    // count as inside.
    for (const Case &c :
         {Case{"inside", {5, 0.2}, true}, Case{"at the tolerance", {5, 0.5}, false},
          Case{"foot beyond the end", {10.3, 0.2}, false}, Case{"on the old vertex", {0, 0}, false}}) {
        std::unique_ptr<TPolyLineElement> line(makeLine({c.p, {5, 9}}));
        TTopLinAbscissa a(line.get(), 0);
        double x = 0, y = 0;
        // A successful join moves the begin vertex onto the target, here from y 0.2 to 0, and
        // fixes it. A refused one must leave it unfixed.
        EXPECT_EQ(a.JoinToAbsc(true, target, x, y, 0.5), c.joins) << c.what;
        EXPECT_EQ(a.FixedBegin(), c.joins) << c.what;
        if (c.joins) {
            EXPECT_EQ(line->GetY(0), 0.0) << c.what;
            // A fixed vertex never moves again.
            EXPECT_FALSE(a.JoinToAbscPoint(true, target, 10, true)) << c.what;
        }
    }
}

TEST_F(Segments, AnOldVertexNearerToAnEndThanToTheSegmentIsDangerous)
{
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {10, 0}}));
    TTopLinAbscissa q(line.get(), 0);
    struct Case {
        TDoubleCoord old;
        bool nearPoint, danger;
    };
    // With tolerance 0.5, (5, 0.3) is near the segment and far from both ends. (0.2, 0.3) is also
    // 0.3 from the segment but only about 0.36 from the end (0, 0), which makes it dangerous. (5,
    // 1) is too far away to be near at all.
    for (const Case &c :
         {Case{{5, 0.3}, true, false}, Case{{0.2, 0.3}, true, true}, Case{{5, 1}, false, false}}) {
        std::unique_ptr<TPolyLineElement> other(makeLine({c.old, {5, 9}}));
        TTopLinAbscissa o(other.get(), 0);
        double fx = 0, fy = 0, x = 0, y = 0;
        bool danger = false, nearPoint = false;
        q.RelationToPoint(o, true, fx, fy, x, y, danger, nearPoint, 0.5);
        EXPECT_EQ(nearPoint, c.nearPoint) << c.old.X;
        EXPECT_EQ(danger, c.danger) << c.old.X;
    }
}

TEST_F(Segments, PointsOfASegmentAreSortedByTheirFootsDistanceTiesAfter)
{
    TPointsLine points;
    // The last coordinate pair is the foot. The foot at 2 is added second but must come first. The
    // two feet at 7 tie, so the point with y 1, added earlier, stays ahead of the one with y -1.
    points.AddPoint(7, 1, 7, 0, nullptr);
    points.AddPoint(2, 1, 2, 0, nullptr);
    points.AddPoint(7, -1, 7, 0, nullptr);
    ASSERT_EQ(points.GetCount(), 3);
    EXPECT_EQ(points.GetPoint(0)->X(), 2);
    EXPECT_EQ(points.GetPoint(1)->Y(), 1);
    EXPECT_EQ(points.GetPoint(2)->Y(), -1);
}

TEST_F(Segments, ProtocolLinesAreAppendedAndAnUnopenableFileRaises)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("spoj.txt"));
    TProtocolTool tool;
    tool.SetProtocol(name);
    tool.WriteProtocolLine(QStringLiteral("nic")); // without UseProtocol nothing is written
    EXPECT_FALSE(QFile::exists(name));
    tool.SetUseProtocol(true);
    tool.WriteProtocolLine(QStringLiteral("první"));
    tool.WriteProtocolLine(QStringLiteral("druhá"));
    // The file is read while the tool still exists, so each written line must have reached the
    // disk by the time its call returns.
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("první\ndruhá\n"));

    // The scripted host collects the message so that the test can read it. It is a local object,
    // so it is taken off again before the scope ends, and before the ASSERT that could leave the
    // test early.
    port::ScriptedHost host;
    port::setHost(&host);
    // The fresh temporary directory has no such subdirectory, so the open fails. The message names
    // the line being written, not the path.
    tool.SetProtocol(dir.filePath(QStringLiteral("chybí/spoj.txt")));
    EXPECT_THROW(tool.WriteProtocolLine(QStringLiteral("řádek")), EPluvoError);
    port::setHost(nullptr);
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_EQ(host.messages().last(), QStringLiteral("Protocol řádek open error"));
}

} // namespace
