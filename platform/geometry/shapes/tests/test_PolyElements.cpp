// Geometries: points, texts, vertex lists and polylines, shared vertices,
// lengths, areas, label points, hit tests, done marks and identities.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/TreeCheck.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/plane/VertexPool.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QRegularExpression>

using namespace pluvo;
using namespace pluvo::test;

class PolyElements : public GeometryTest {};

TEST_F(PolyElements, LinesBuiltFromAnotherLineShareItsVertexObjects)
{
    std::unique_ptr<TPolyLineElement> a(makeLine({{0, 0}, {10, 0}, {10, 10}}));
    auto b = std::make_unique<TPolyLineElement>();
    b->AddPolyLine(a.get(), false);
    ASSERT_EQ(b->GetCoordsCount(), 3);
    EXPECT_EQ(b->GetCoord(0), a->GetCoord(2));
    EXPECT_EQ(b->GetCoord(2), a->GetCoord(0));
    EXPECT_EQ(a->GetCoord(1)->GetOwnersCount(), 2);

    // Moving a shared vertex moves it in both lines.
    a->SetX(1, 20);
    EXPECT_EQ(b->GetX(1), 20);
    b->RecalculateRect();
    EXPECT_EQ(b->MaxX(), 20);

    // Freeing one line leaves the vertices alive in the other.
    T2DCoordinate *first = a->GetCoord(0);
    a.reset();
    EXPECT_EQ(b->GetCoordsCount(), 3);
    EXPECT_EQ(first->GetOwnersCount(), 1);
    EXPECT_EQ(b->GetLength(), std::sqrt(200.0) + 20);

    // A vertex freed directly leaves every line that holds it.
    auto c = std::make_unique<TPolyLineElement>();
    c->AddElement(first);
    delete first;
    EXPECT_EQ(b->GetCoordsCount(), 2);
    EXPECT_EQ(c->GetCoordsCount(), 0);
}

TEST_F(PolyElements, LengthAndAreaFollowTheVertexOrder)
{
    struct Case {
        const char *what;
        std::vector<TDoubleCoord> points;
        double length, area;
    };
    const Case cases[] = {
        {"open triangle", {{0, 0}, {3, 0}, {3, 4}}, 7, -6},
        {"closed triangle", {{0, 0}, {3, 0}, {3, 4}, {0, 0}}, 12, -6},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 3, 1},
        {"anti-clockwise square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 3, -1},
        {"repeated vertices", {{0, 0}, {0, 0}, {0, 2}, {2, 2}, {2, 2}, {2, 0}}, 6, 4},
        {"collinear", {{0, 0}, {1, 1}, {2, 2}}, 2 * std::sqrt(2.0), 0},
        {"one vertex", {{5, 5}}, 0, 0},
        {"none", {}, 0, 0},
    };
    for (const Case &c : cases) {
        TPolyLineElement line;
        for (const TDoubleCoord &p : c.points)
            line.AddXY(p.X, p.Y);
        EXPECT_DOUBLE_EQ(line.GetLength(), c.length) << c.what;
        EXPECT_DOUBLE_EQ(line.GetArea(), c.area) << c.what;
        EXPECT_DOUBLE_EQ(line.GetAreaFromBegin(true), c.area) << c.what;
        EXPECT_DOUBLE_EQ(line.GetAreaFromBegin(false), -c.area) << c.what;
        EXPECT_EQ(line.GetPropertyStringByName("CoordsCount"), QString::number(c.points.size()));
    }
}

// Lists of every length up to a few steps of the walk, whose segments are
// the hypotenuses of Pythagorean triples: the length and the area are whole
// numbers, so every segment counted once, in its own direction, gives them
// exactly. Every third vertex has a height (another vertex class, made apart
// from the pool).
TEST_F(PolyElements, LengthAndAreaCountEverySegmentOfListsOfAnyLength)
{
    struct Step {
        int dx, dy, length;
    };
    const Step steps[] = {{3, 4, 5}, {12, -5, 13}, {-8, 15, 17}, {24, 7, 25}, {-20, -21, 29}, {4, 3, 5}};
    for (int n = 0; n <= 13; ++n) {
        TPolyLineElement line;
        long long x = 100, y = -50, length = 0, doubledArea = 0;
        std::vector<std::pair<long long, long long>> points;
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                const Step &s = steps[size_t(i - 1) % std::size(steps)];
                x += s.dx;
                y += s.dy;
                length += s.length;
            }
            points.emplace_back(x, y);
            if (i % 3 == 2)
                line.AddElement(new T3DCoordinate(double(x), double(y), 1000.0 + i));
            else
                line.AddXY(double(x), double(y));
        }
        for (size_t i = 0; i < points.size(); ++i) {
            const auto &[ax, ay] = points[i];
            const auto &[bx, by] = points[(i + 1) % points.size()];
            doubledArea += (bx - ax) * (by + ay);
        }
        EXPECT_EQ(line.GetLength(), double(length)) << n << " vertices";
        EXPECT_EQ(line.GetArea(), double(doubledArea) / 2) << n << " vertices";
        EXPECT_EQ(line.GetAreaFromBegin(false), -double(doubledArea) / 2) << n << " vertices";
    }
}

// The length and area of a plain list are the segments summed in two
// running sums, odd and even segments, added at the end: the published
// values stay the same to the last bit however the walk is carried out.
TEST_F(PolyElements, LengthAndAreaOfAPlainListAreTheSumsOfOddAndEvenSegments)
{
    for (int n : {2, 3, 50, 51}) {
        TPolyLineElement line;
        for (int i = 0; i < n; ++i)
            line.AddXY(-700000.0 + i * 3.1, -1100000.0 + 10.0 * std::sin(i * 0.7));
        double length[2] = {0, 0}, area[2] = {0, 0};
        for (int i = 1; i < n; ++i) {
            const double ax = line.GetX(i - 1), ay = line.GetY(i - 1), bx = line.GetX(i), by = line.GetY(i);
            length[(i - 1) % 2] += GetPointDistance(ax, ay, bx, by);
            area[(i - 1) % 2] += (bx - ax) * (by + ay);
        }
        const double closing = (line.GetX(0) - line.GetX(n - 1)) * (line.GetY(n - 1) + line.GetY(0)) * 0.5;
        EXPECT_EQ(line.GetLength(), length[0] + length[1]) << n << " vertices";
        EXPECT_EQ(line.GetArea(), (area[0] + area[1]) * 0.5 + closing) << n << " vertices";
    }
}

TEST_F(PolyElements, AreaOfARingWithHolesAndLengthOfAllItsRings)
{
    // The outer ring clockwise, two holes in either direction; the area of
    // the whole is the outer area less the absolute areas of the holes.
    std::unique_ptr<TPolyLineElement> outer(makeLine({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}));
    std::unique_ptr<TPolyLineElement> hole1(makeLine({{1, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}));
    std::unique_ptr<TPolyLineElement> hole2(makeLine({{5, 5}, {5, 8}, {9, 8}, {9, 5}, {5, 5}}));
    EXPECT_EQ(outer->GetArea(), 100);
    EXPECT_EQ(hole1->GetArea(), -4);
    EXPECT_EQ(hole2->GetArea(), 12);
    EXPECT_EQ(outer->GetArea() - std::abs(hole1->GetArea()) - std::abs(hole2->GetArea()), 84);
    EXPECT_EQ(outer->GetLength() + hole1->GetLength() + hole2->GetLength(), 40 + 8 + 14);
}

TEST_F(PolyElements, SubAreaLeavesOutTheClosingTerm)
{
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    EXPECT_EQ(line->GetSubAreaValue(true), 1); // the closing term (0 - 1) * 0 / 2 is 0 here
    std::unique_ptr<TPolyLineElement> raised(makeLine({{0, 1}, {0, 2}, {1, 2}, {1, 1}}));
    EXPECT_EQ(raised->GetSubAreaValue(true), 2);
    EXPECT_EQ(raised->GetSubAreaValue(false), -2);
    EXPECT_EQ(raised->GetArea(), 1);
    std::unique_ptr<TPolyLineElement> one(makeLine({{3, 3}}));
    EXPECT_EQ(one->GetSubAreaValue(true), 0);
}

TEST_F(PolyElements, AreaThatOverflowsIsReportedWithTheSumReached)
{
    port::ScriptedHost host;
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {0, 2}, {1e308, 1e308}, {1e308, 0}}));
    const double area = line->GetArea();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("GetCalculatedArea Error")});
    EXPECT_EQ(area, 0); // the first term, 0 * 2 / 2; the second leaves the numbers
}

TEST_F(PolyElements, PointAlongTheLineAndTheLabelPoint)
{
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {10, 0}, {10, 10}}));
    struct Case {
        double at;
        TDoubleCoord p;
        double angle;
    };
    const Case cases[] = {
        {10, {10, 0}, kPi},              // at a vertex: the next segment's start
        {20, {10, 10}, 0},               // the end
        {25, {10, 10}, 0},               // past the end
        {5, {5, 0}, kTwoPi + kPi / 2},   // +X direction is 2π
        {-2, {-2, 0}, kTwoPi + kPi / 2}, // backwards along the first segment
        {15, {10, 5}, kPi},
    };
    for (const Case &c : cases) {
        double x, y, a;
        line->GivePointPropsForLength(c.at, x, y, a);
        EXPECT_EQ((TDoubleCoord{x, y}), c.p) << c.at;
        EXPECT_DOUBLE_EQ(a, c.angle) << c.at;
    }
    const TDoubleRect before = line->GetRect()->DoubleRect();
    line->SetPropertyStringByName("RecalculateLabelProps", "TRUE");
    EXPECT_EQ(line->GetRect()->DoubleRect(), before);
    EXPECT_EQ(line->GetX(), 10);
    EXPECT_EQ(line->GetY(), 0);
    EXPECT_DOUBLE_EQ(line->Angle(), kPi);

    TPolyLineElement empty;
    double x = 1, y = 1, a = 1;
    empty.GivePointPropsForLength(3, x, y, a);
    EXPECT_EQ((std::array<double, 3>{x, y, a}), (std::array<double, 3>{0, 0, 0}));
    std::unique_ptr<TPolyLineElement> single(makeLine({{4, 6}}));
    single->GiveLabelProps(x, y, a);
    EXPECT_EQ((TDoubleCoord{x, y}), (TDoubleCoord{4, 6}));
}

TEST_F(PolyElements, HitTestsOfPointsAndLines)
{
    TPointElement point;
    point.SetMinX(10);
    point.SetMinY(10);
    EXPECT_EQ(point.GetRect()->DoubleRect(), (TDoubleRect{10, 10, 10, 10}));
    EXPECT_FALSE(point.IsHitByXY(10, 13, 3)); // 3 is not below 3
    EXPECT_TRUE(point.IsHitByXY(10, 12.9, 3));
    EXPECT_TRUE(point.IsHitByXY(10, 12.9, -3));
    T2DCoordinate near(10, 11);
    EXPECT_TRUE(point.IsHit(&near, 2));
    EXPECT_FALSE(point.IsHit(nullptr, 2));
    EXPECT_EQ(point.GetSimpleGeometryByXY(10, 11, 2), &point);
    EXPECT_EQ(point.GetSimpleGeometryByXY(10, 20, 2), nullptr);

    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {10, 0}}));
    struct Case {
        TDoubleCoord p;
        double tolerance;
        bool hit;
    };
    const Case cases[] = {
        {{5, 0.5}, 1, true},   // near the segment
        {{11, 0}, 1, true},    // a vertex within 1, bounds included
        {{11.5, 0}, 1, false}, // beyond
        {{5, 1}, 1, false},    // the segment distance must be below the tolerance
        {{0, 1}, 1, true},     // the vertex distance may equal it
    };
    for (const Case &c : cases)
        EXPECT_EQ(line->IsHitByXY(c.p.X, c.p.Y, c.tolerance), c.hit) << c.p.X << ' ' << c.p.Y;

    TTextElement text;
    text.SetByDoubleRect({0, 0, 4, 1});
    EXPECT_TRUE(text.IsHitByXY(4, 1, 0));
    EXPECT_FALSE(text.IsHitByXY(4.1, 1, 100));
}

TEST_F(PolyElements, RegionTestOfLinesUsesSegmentBoxes)
{
    // An L-shaped line whose box covers the region while no segment box does.
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 10}, {0, 0}, {10, 0}}));
    EXPECT_TRUE(line->IsOverRegion(4, 4, 6, 6));
    EXPECT_FALSE(line->IsOverRegionEx(4, 4, 6, 6));
    EXPECT_TRUE(line->IsOverRegionEx(4, 0, 6, 6)); // touches the bottom segment
    std::unique_ptr<TPolyLineElement> one(makeLine({{5, 5}}));
    EXPECT_FALSE(one->IsOverRegionEx(0, 0, 10, 10));
}

TEST_F(PolyElements, VertexAccessOutOfRange)
{
    std::unique_ptr<TPolyLineElement> line(makeLine({{1, 2}, {3, 4}}));
    EXPECT_EQ(line->GetX(5), 0);
    EXPECT_EQ(line->GetY(-1), 0);
    line->SetX(5, 9); // nothing
    EXPECT_EQ(line->GetCoord(2), nullptr);
    EXPECT_EQ(line->GetOrientedCoordElement(0, false), line->GetCoord(1));
    EXPECT_EQ(line->GetOrientedCoordElement(2, false), nullptr);
    double x = 7, y = 7;
    EXPECT_FALSE(line->GetOrientedCoord(3, true, x, y));
    EXPECT_EQ((TDoubleCoord{x, y}), (TDoubleCoord{0, 0}));
    EXPECT_THROW(line->InsertXY(5, 0, 0), std::out_of_range);
    line->InsertXY(1, 2, 2);
    EXPECT_EQ(pointsOf(*line), (std::vector<TDoubleCoord>{{1, 2}, {2, 2}, {3, 4}}));
    EXPECT_DOUBLE_EQ(line->LastLength(), std::sqrt(5.0));
    std::unique_ptr<TPolyLineElement> single(makeLine({{1, 2}}));
    EXPECT_EQ(single->LastLength(), 0);
}

TEST_F(PolyElements, ChildrenThatAreNoVerticesArePassedOver)
{
    std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    ASSERT_TRUE(line->DirectVertices());
    auto *stranger = new TOwnerEntity;
    line->InsertElement(2, stranger);
    EXPECT_FALSE(line->DirectVertices());
    EXPECT_EQ(line->GetCoord(2), nullptr);
    EXPECT_EQ(line->GetLength(), 3);
    EXPECT_EQ(line->GetArea(), 1);
    line->FreeElement(stranger);
    EXPECT_TRUE(line->DirectVertices()); // checked again and found clean
    EXPECT_EQ(line->GetArea(), 1);
}

TEST_F(PolyElements, BoxIsRecalculatedFromTheVertices)
{
    std::unique_ptr<TPolyLineElement> line(makeLine({{3, -1}, {-2, 4}, {0, 0}}));
    EXPECT_EQ(line->GetRect()->DoubleRect(), (TDoubleRect{-2, -1, 3, 4}));
    line->SetX(0, 30);
    EXPECT_EQ(line->MaxX(), 3); // not kept up to date by itself
    line->RecalculateRect();
    EXPECT_EQ(line->MaxX(), 30);
    TPolyLineElement empty;
    empty.RecalculateRect();
    EXPECT_FALSE(empty.IsValid());
}

TEST_F(PolyElements, DoneMarkAndIdentities)
{
    TPolyLineElement line;
    EXPECT_FALSE(line.IsDone());
    line.SetPropertyStringByName("IsDone", "TRUE");
    EXPECT_EQ(line.GetID(), 0);
    EXPECT_TRUE(line.IsDone());
    line.SetIsDone(false);
    EXPECT_EQ(line.GetID(), -1);
    line.SetID(-5); // a pass mark counts as done
    EXPECT_TRUE(line.IsDone());

    EXPECT_TRUE(line.UUID().isEmpty());
    line.SetPropertyStringByName("NewUUID", "FALSE");
    EXPECT_TRUE(line.UUID().isEmpty());
    line.SetPropertyStringByName("NewUUID", "TRUE");
    static const QRegularExpression form(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    EXPECT_TRUE(form.match(line.UUID()).hasMatch()) << line.UUID().toStdString();
    const QString first = line.UUID();
    line.CreateUUID();
    EXPECT_NE(line.UUID(), first);

    line.SetTimeStamp(45000.5); // 15 March 2023, noon
    EXPECT_FALSE(line.TimeStampString().isEmpty());
    EXPECT_NE(line.TimeStampString(), TPolyLineElement().TimeStampString());
}

TEST_F(PolyElements, GeometriesSharingAPartAreNotIsolated)
{
    auto *border = makeLine({{0, 0}, {1, 1}});
    TGeometryString big, small, other;
    big.AddElement(border);
    small.AddElement(border);
    other.AddElement(makeLine({{0, 0}, {1, 1}}));
    EXPECT_FALSE(small.IsIsolatedFrom(&big));
    EXPECT_TRUE(other.IsIsolatedFrom(&big));
    EXPECT_TRUE(TGeometry().IsIsolatedFrom(&big));
}

TEST_F(PolyElements, PieceCutOffJoinsAGeometryString)
{
    TPolyLineString lines;
    auto *piece = makeLine({{0, 0}, {1, 0}});
    TPluvoMessage *message = TPluvoMessage::CreateAll(tm_DivideGeometry, nullptr, &lines, piece, false);
    bool handled = true;
    lines.HandleMessage(message, handled);
    EXPECT_EQ(lines.GetCount(), 1);
    EXPECT_EQ(lines.Get(0), piece);
    // Another code: nothing.
    message->SetMessage(tm_DivideGeometry + 1);
    lines.HandleMessage(message, handled);
    EXPECT_EQ(lines.GetCount(), 1);
    delete message;
}

// Vertices made in runs (AddXYs, what the readers of whole layers use) are
// vertex elements like those AddXY makes one by one: owned by their line,
// shared, moved, freed alone or with the layer.
TEST_F(PolyElements, VerticesMadeInRunsAreSharedMovedAndFreedLikeAnyOther)
{
    // More points than one run takes, so the line is filled in several.
    constexpr int kPoints = 600;
    const long long poolBefore = VertexPool::GetStats().liveSlots;
    std::vector<double> xy;
    for (int i = 0; i < kPoints; ++i) {
        xy.push_back(i * 2.0);
        xy.push_back(i % 7);
    }
    auto layer = std::make_unique<TRectEntity>();
    auto *inRuns = new TPolyLineElement;
    inRuns->AddXY(-1, -1);
    inRuns->AddXYs(xy.data(), kPoints);
    inRuns->AddXYs(xy.data(), 0);
    layer->AddElement(inRuns);
    auto oneByOne = std::make_unique<TPolyLineElement>();
    oneByOne->AddXY(-1, -1);
    for (int i = 0; i < kPoints; ++i)
        oneByOne->AddXY(xy[size_t(2 * i)], xy[size_t(2 * i + 1)]);
    ASSERT_EQ(inRuns->GetCoordsCount(), kPoints + 1);
    for (int i = 0; i <= kPoints; ++i) {
        T2DCoordinate *v = inRuns->GetCoord(i);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->ClassName(), QStringLiteral("T2DCoordinate"));
        EXPECT_EQ(v->GetOwnersCount(), 1);
        EXPECT_TRUE(v->IsMyOwner(inRuns));
        EXPECT_EQ(v->GetX(), oneByOne->GetX(i));
        EXPECT_EQ(v->GetY(), oneByOne->GetY(i));
    }
    EXPECT_EQ(inRuns->GetLength(), oneByOne->GetLength());
    EXPECT_EQ(inRuns->GetArea(), oneByOne->GetArea());

    // A second line of the layer shares the first one's vertices; a vertex
    // moved through it is moved in the first.
    auto *sharing = new TPolyLineElement;
    sharing->AddPolyLine(inRuns, true);
    layer->AddElement(sharing);
    const std::uint64_t generation = VertexGeneration::Current();
    sharing->SetX(10, 1000);
    sharing->SetY(10, 2000);
    EXPECT_GT(VertexGeneration::Current(), generation);
    EXPECT_EQ(inRuns->GetX(10), 1000);
    EXPECT_EQ(inRuns->GetY(10), 2000);
    double walkedX = 0;
    int walked = 0;
    inRuns->WalkVertices([&](double x, double) {
        if (walked++ == 10)
            walkedX = x;
        return true;
    });
    EXPECT_EQ(walkedX, 1000);

    // A shared vertex freed alone leaves both lines, and a reference to it
    // reads none.
    T2DCoordinate *alone = inRuns->GetCoord(20);
    EXPECT_EQ(alone->GetOwnersCount(), 2);
    WeakRef<T2DCoordinate> ref;
    ref = alone;
    EXPECT_EQ(ref.get(), alone);
    delete alone;
    EXPECT_TRUE(ref.lost());
    EXPECT_EQ(inRuns->GetCoordsCount(), kPoints);
    EXPECT_EQ(sharing->GetCoordsCount(), kPoints);
    for (int i = 0; i < kPoints; ++i)
        EXPECT_NE(inRuns->GetCoord(i), alone);

    // The layer freed whole frees every vertex once, the shared ones too
    // (a second free or a vertex left over is the sanitizer's report).
    WeakRef<T2DCoordinate> last(inRuns->GetCoord(kPoints - 1));
    layer.reset();
    EXPECT_TRUE(last.lost());
    // Every slot the layer's vertices and boxes took is back in the pool
    // once the free has ended.
    oneByOne.reset();
    EXPECT_EQ(VertexPool::GetStats().liveSlots, poolBefore);
}

// A line's free lets the vertices it alone holds go at once, without owner
// bookkeeping; whatever else may see a vertex keeps it on the slow road.
// Every way a line is emptied must leave a vertex shared with another line
// alive in that line only, let a numbered vertex go so that its number and
// weak references read none, free a vertex of a larger class and one the
// line lists twice exactly once, and leave nothing listed that was freed.
// A line that takes children of one class alone refuses a run of vertices
// of another whole, with the container's error, and keeps none of them
// (AddressSanitizer reports a run left to leak); a plain line takes it.
namespace {
class PolyOnlyOfHeights : public TPolyLineElement {
public:
    const ClassInfo *ChildClass() const override { return &T3DCoordinate::staticClass(); }
};
} // namespace

TEST_F(PolyElements, ARunOfVerticesIsRefusedWholeByALineOfAnotherChildClass)
{
    const double xy[] = {0, 0, 1, 0, 2, 1};
    PolyOnlyOfHeights typed;
    typed.AddElement(new T3DCoordinate(5, 5, 1));
    EXPECT_THROW(typed.AddXYs(xy, 3), EPluvoError);
    ASSERT_EQ(typed.GetCount(), 1);
    EXPECT_EQ(typed.GetX(0), 5);
    TPolyLineElement plain;
    plain.AddXYs(xy, 3);
    ASSERT_EQ(plain.GetCoordsCount(), 3);
    EXPECT_EQ(plain.GetY(2), 1);
    EXPECT_EQ(plain.GetCoord(1)->GetOwnersCount(), 1);
}

TEST_F(PolyElements, FreeingALineKeepsWhatOthersHoldAndLetsTheRestGo)
{
    enum class Way { Delete, WithItsLayer, FreeAllKeepsTheLine, LayerFreeAll };
    const struct {
        const char *what;
        Way way;
    } cases[] = {
        {"the line deleted", Way::Delete},
        {"the line freed with its layer", Way::WithItsLayer},
        {"the line emptied and kept", Way::FreeAllKeepsTheLine},
        {"the layer emptied", Way::LayerFreeAll},
    };
    const bool tracked = ElementTrackingEnabled();
    // Faults the check finds in what other tests left behind stay as they
    // are; none may be added.
    const QStringList faultsBefore = CheckElementTrees();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto other = std::make_unique<TPolyLineElement>();
        auto layer = std::make_unique<TRectEntity>();
        auto *line = new TPolyLineElement;
        layer->AddElement(line);
        // Plain vertices only the line holds, made one by one and in a run.
        line->AddXY(0, 0);
        const double xy[] = {1, 0, 2, 0, 3, 0};
        line->AddXYs(xy, 3);
        // One shared with the other line, one the line lists twice, one
        // shared and listed twice, one with a number, one of a larger
        // class.
        T2DCoordinate *shared = line->AddXY(4, 0);
        other->AddElement(shared);
        T2DCoordinate *twice = line->AddXY(5, 0);
        line->AddElement(twice);
        T2DCoordinate *sharedTwice = line->AddXY(6, 0);
        line->AddElement(sharedTwice);
        other->AddElement(sharedTwice);
        T2DCoordinate *numbered = line->AddXY(7, 0);
        WeakRef<T2DCoordinate> weak(numbered);
        const qint32 number = ElementHandles::refOf(numbered);
        ASSERT_NE(number, 0);
        auto *high = new T3DCoordinate(8, 0, 1);
        line->AddElement(high);
        WeakRef<T3DCoordinate> highRef(high);
        line->AddXY(9, 0);
        ASSERT_EQ(line->GetCoordsCount(), 12);
        const int liveBefore = LiveElementCount();

        switch (c.way) {
        case Way::Delete:
            layer->RemoveElement(line);
            delete line;
            break;
        case Way::WithItsLayer:
            layer.reset();
            break;
        case Way::FreeAllKeepsTheLine:
            line->FreeAll();
            EXPECT_EQ(line->GetCoordsCount(), 0);
            // The emptied line takes new vertices as before.
            line->AddXY(10, 10);
            EXPECT_EQ(line->GetCoordsCount(), 1);
            EXPECT_EQ(line->GetCoord(0)->GetOwnersCount(), 1);
            break;
        case Way::LayerFreeAll:
            layer->FreeAll();
            EXPECT_EQ(layer->GetCount(), 0);
            break;
        }

        // The shared vertices live on in the other line alone.
        ASSERT_EQ(other->GetCoordsCount(), 2);
        EXPECT_EQ(other->GetCoord(0), shared);
        EXPECT_EQ(other->GetCoord(1), sharedTwice);
        for (T2DCoordinate *v : {shared, sharedTwice}) {
            EXPECT_EQ(v->GetOwnersCount(), 1);
            EXPECT_TRUE(v->IsMyOwner(other.get()));
        }
        EXPECT_EQ(other->GetX(1), 6);
        // The numbered vertex and the larger one are gone for every
        // reference.
        EXPECT_TRUE(weak.lost());
        EXPECT_EQ(ElementHandles::elementOf(number), nullptr);
        EXPECT_TRUE(highRef.lost());
        // Eight vertices went, each once: the plain four, the one listed
        // twice, the numbered, the larger and the last; and the line and
        // the layer where they went too, each with the box inside it.
        if (tracked) {
            const int lineWent = (c.way == Way::Delete || c.way == Way::WithItsLayer || c.way == Way::LayerFreeAll);
            const int layerWent = c.way == Way::WithItsLayer;
            const int madeSince = c.way == Way::FreeAllKeepsTheLine ? 1 : 0;
            EXPECT_EQ(liveBefore - LiveElementCount(), 8 + 2 * (lineWent + layerWent) - madeSince);
            EXPECT_EQ(CheckElementTrees(), faultsBefore);
        }
        // The other line frees the shared vertices with itself.
        other.reset();
        if (tracked) {
            EXPECT_EQ(CheckElementTrees(), faultsBefore);
        }
    }
}

// A layer of lines made in runs, freed at once: a vertex two lines of the
// layer share goes with the second of them only, once; a vertex a script
// holds as well (its variable list, a second owner) outlives the layer and
// its weak reference still reads it; a vertex the script only refers to
// (by number) goes with its line and its reference reads none. Each vertex
// is freed exactly once (AddressSanitizer reports a second free), however
// the layer goes.
TEST_F(PolyElements, ALayerFreedAtOnceFreesEachVertexOnceAndKeepsWhatAScriptHolds)
{
    // The layer deleted, the layer emptied, each line emptied in turn.
    enum class Way { Delete, FreeAll, EachLineFreeAll };
    const bool tracked = ElementTrackingEnabled();
    const QStringList faultsBefore = CheckElementTrees();
    for (const Way way : {Way::Delete, Way::FreeAll, Way::EachLineFreeAll}) {
        SCOPED_TRACE(int(way));
        auto layer = std::make_unique<TRectEntity>();
        auto script = std::make_unique<TEntity>(); // what a script's variables hold
        constexpr int kLines = 40, kRun = 30;
        std::vector<TPolyLineElement *> lines;
        for (int i = 0; i < kLines; ++i) {
            auto *line = new TPolyLineElement;
            double xy[2 * kRun];
            for (int k = 0; k < kRun; ++k) {
                xy[2 * k] = i * 100.0 + k;
                xy[2 * k + 1] = i;
            }
            line->AddXYs(xy, kRun);
            layer->AddElement(line);
            lines.push_back(line);
        }
        // Each line ends at the next line's first vertex, which the two share.
        for (int i = 0; i + 1 < kLines; ++i)
            lines[size_t(i)]->AddElement(lines[size_t(i + 1)]->GetCoord(0));
        T2DCoordinate *held = lines[3]->GetCoord(5);
        script->AddElement(held);
        WeakRef<T2DCoordinate> heldRef(held);
        T2DCoordinate *referred = lines[7]->GetCoord(9);
        WeakRef<T2DCoordinate> referredRef(referred);
        ASSERT_TRUE(referredRef.get());
        const int liveBefore = LiveElementCount();

        switch (way) {
        case Way::Delete:
            layer.reset();
            break;
        case Way::FreeAll:
            layer->FreeAll();
            break;
        case Way::EachLineFreeAll:
            for (TPolyLineElement *line : lines) {
                line->FreeAll();
                EXPECT_EQ(line->GetCoordsCount(), 0);
            }
            break;
        }

        EXPECT_EQ(heldRef.get(), held);
        EXPECT_EQ(held->GetOwnersCount(), 1);
        EXPECT_TRUE(held->IsMyOwner(script.get()));
        EXPECT_EQ(held->x(), 305);
        EXPECT_EQ(held->y(), 3);
        EXPECT_TRUE(referredRef.lost());
        // Every vertex but the held one went, each once; with the layer
        // the lines too, each with the box inside it.
        if (tracked) {
            const int linesWent = way == Way::EachLineFreeAll ? 0 : kLines;
            const int layerWent = way == Way::Delete ? 1 : 0;
            EXPECT_EQ(liveBefore - LiveElementCount(), kLines * kRun - 1 + 2 * (linesWent + layerWent));
            EXPECT_EQ(CheckElementTrees(), faultsBefore);
        }
        // The script's list frees the vertex with itself.
        script.reset();
        EXPECT_TRUE(heldRef.lost());
        layer.reset();
        if (tracked) {
            EXPECT_EQ(CheckElementTrees(), faultsBefore);
        }
    }
}
