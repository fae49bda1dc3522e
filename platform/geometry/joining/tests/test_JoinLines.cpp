#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/joining/e_RegisteredGeometryElement.h"
#include "platform/geometry/joining/e_TopLinQTrees.h"
#include "platform/geometry/joining/t_JoinLines.h"
#include "platform/geometry/joining/tests/JoiningTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class JoinLines : public JoiningWorldTest {
protected:
    void TearDown() override
    {
        delete tree;
        layer.reset();
        JoiningWorldTest::TearDown();
    }

    TPolyLineElement *add(std::initializer_list<TDoubleCoord> points)
    {
        TPolyLineElement *line = makeLine(points);
        layer->AddElement(line);
        return line;
    }

    void join(TJoinLines &tool)
    {
        tool.SetInput(layer.get());
        tool.DoIt();
        pump();
        tree = dynamic_cast<TQTreeTopLin *>(tool.Output());
    }
    void join(double snap = 0.0)
    {
        TJoinLines tool;
        tool.SetSnapDistance(snap);
        join(tool);
    }

    std::vector<std::vector<TDoubleCoord>> piecesSorted() const { return sortedPieces(*layer); }

    std::unique_ptr<TPolyLineString> layer = std::make_unique<TPolyLineString>();
    TQTreeTopLin *tree = nullptr;
};

TEST_F(JoinLines, AGridOfCrossingLinesGivesAPieceBetweenEveryTwoCrossings)
{
    for (int k = 1; k <= 10; ++k) {
        add({{0, 10.0 * k}, {110, 10.0 * k}});
        add({{10.0 * k, 0}, {10.0 * k, 110}});
    }
    join();
    const std::vector<TPolyLineElement *> pieces = linesOf(*layer);
    EXPECT_EQ(pieces.size(), 220u);
    std::map<int, int> nodesOfDegree;
    for (const auto &[point, degree] : endDegrees(pieces))
        ++nodesOfDegree[degree];
    EXPECT_EQ(nodesOfDegree, (std::map<int, int>{{1, 40}, {4, 100}}));
    for (const TPolyLineElement *piece : pieces) {
        EXPECT_EQ(piece->GetCoordsCount(), 2);
        EXPECT_NEAR(piece->GetLength(), 10.0, 1e-9);
        EXPECT_TRUE(piece->IsDone());
    }
    // Every piece is in the index handed out.
    ASSERT_NE(tree, nullptr);
    EXPECT_GE(tree->ElementsCount(), 220);
}

// The cut lines leave the layer together: its list is swept once for the
// whole run, and it reads exactly as when each cut line's place is taken
// out as it is freed (a layer with a child field keeps its list exact at
// once). Pieces of many cuts, lines along others and whole lines dropped
// are in the mix.
TEST_F(JoinLines, CutLinesLeaveTheLayerInOneSweepAndInTheOrderOfFreesOneByOne)
{
    const auto run = [this](bool heldBack) {
        layer = std::make_unique<TPolyLineString>();
        delete tree;
        tree = nullptr;
        for (int k = 1; k <= 6; ++k) {
            add({{0, 10.0 * k}, {70, 10.0 * k}});
            add({{10.0 * k, 0}, {10.0 * k, 35}, {10.0 * k, 70}});
        }
        add({{0, 20}, {70, 20}});             // digitised twice
        add({{5, 30}, {65, 30}, {65, 5}});    // along a line, then across
        TPolyLineElement *aside = add({{500, 500}, {510, 500}});
        ChildField<TPolyLineElement> exact;
        if (!heldBack)
            exact.exchange(*layer, aside);
        const int sweepsBefore = layer->RemovalSweeps();
        join();
        const int sweeps = layer->RemovalSweeps() - sweepsBefore;
        EXPECT_EQ(sweeps, heldBack ? 1 : 0);
        std::vector<std::vector<TDoubleCoord>> order;
        for (TElement *e : layer->Children()) {
            auto *line = dynamic_cast<TPolyLineElement *>(e);
            EXPECT_TRUE(line && line->IsMyOwner(layer.get())) << "a listed line is alive and owned";
            std::vector<TDoubleCoord> points;
            for (int i = 0; line && i < line->GetCoordsCount(); ++i)
                points.push_back({line->GetCoord(i)->x(), line->GetCoord(i)->y()});
            order.push_back(points);
        }
        return order;
    };
    const auto oneByOne = run(false);
    const auto swept = run(true);
    EXPECT_GT(oneByOne.size(), 50u);
    EXPECT_EQ(swept, oneByOne);
}

TEST_F(JoinLines, ALineCrossingAnOldLineCutsBothAtTheCrossing)
{
    TPolyLineElement *old = add({{0, 0}, {10, 0}});
    TPolyLineElement *line = add({{4, -5}, {4, 5}});
    const qint32 oldRef = ElementHandles::refOf(old), lineRef = ElementHandles::refOf(line);
    join();
    // The four pieces were announced to the layer, the cut lines are gone.
    EXPECT_EQ(ElementHandles::elementOf(oldRef), nullptr);
    EXPECT_EQ(ElementHandles::elementOf(lineRef), nullptr);
    EXPECT_EQ(piecesSorted(), (std::vector<std::vector<TDoubleCoord>>{
                                  {{0, 0}, {4, 0}}, {{4, -5}, {4, 0}}, {{4, 0}, {4, 5}}, {{4, 0}, {10, 0}}}));
}

TEST_F(JoinLines, ALineAlongAnOldLineLosesTheSharedSegmentsAndCutsTheOldLine)
{
    add({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}});
    add({{10, 10}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {40, 10}});
    join();
    EXPECT_EQ(piecesSorted(), (std::vector<std::vector<TDoubleCoord>>{{{0, 0}, {10, 0}},
                                                                      {{10, 0}, {20, 0}, {30, 0}, {40, 0}},
                                                                      {{10, 10}, {10, 0}},
                                                                      {{40, 0}, {40, 10}},
                                                                      {{40, 0}, {50, 0}}}));
}

TEST_F(JoinLines, AnEndNearALineMeetsItThere)
{
    // The later line in the layer is done first. A line done later takes
    // the old end into itself; a line ending near a line already done is
    // snapped onto it and cuts it.
    struct Case {
        const char *what;
        std::initializer_list<TDoubleCoord> first, second;
        std::vector<std::vector<TDoubleCoord>> pieces;
    };
    for (const Case &c : {Case{"old end inserted",
                               {{0, 0}, {10, 0}},
                               {{5, 0.3}, {5, 10}},
                               {{{0, 0}, {5, 0.3}}, {{5, 0.3}, {5, 10}}, {{5, 0.3}, {10, 0}}}},
                          Case{"new end snapped",
                               {{5, 0.3}, {5, 10}},
                               {{0, 0}, {10, 0}},
                               {{{0, 0}, {5, 0}}, {{5, 0}, {5, 10}}, {{5, 0}, {10, 0}}}}}) {
        layer = std::make_unique<TPolyLineString>();
        delete tree;
        add(c.first);
        add(c.second);
        join(0.5);
        EXPECT_EQ(piecesSorted(), c.pieces) << c.what;
    }
}

TEST_F(JoinLines, AShortLineIsNeitherIndexedNorChanged)
{
    TPolyLineElement *shortLine = add({{5, -1}, {5, 1}});
    add({{0, 0}, {10, 0}});
    TJoinLines tool;
    tool.SetMinLength(3);
    join(tool);
    EXPECT_EQ(piecesSorted(), (std::vector<std::vector<TDoubleCoord>>{{{0, 0}, {10, 0}}, {{5, -1}, {5, 1}}}));
    EXPECT_FALSE(shortLine->IsDone());
    EXPECT_EQ(shortLine->GetOwnersCount(), 1); // the layer only
}

TEST_F(JoinLines, FixedLinesAreNeverCut)
{
    TPolyLineString fixed;
    auto *border = makeLine({{0, 0}, {10, 0}});
    fixed.AddElement(border);
    add({{4, -5}, {4, 5}});
    TJoinLines tool;
    tool.SetFixedLines(&fixed);
    join(tool);
    EXPECT_EQ(piecesSorted(), (std::vector<std::vector<TDoubleCoord>>{{{4, -5}, {4, 0}}, {{4, 0}, {4, 5}}}));
    EXPECT_EQ(border->GetLength(), 10.0);
    EXPECT_EQ(pointsOf(*border).front(), (TDoubleCoord{0, 0}));
    EXPECT_EQ(pointsOf(*border).back(), (TDoubleCoord{10, 0}));
    delete tree;
    tree = nullptr;
}

TEST_F(JoinLines, AssigningTheProtocolEmptiesTheFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("spoj.txt"));
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("stará data\n");
    }
    TJoinLines tool;
    tool.SetProtocol(name);
    EXPECT_EQ(QFile(name).size(), 0);
    EXPECT_EQ(tool.Protocol(), name);
}

TEST_F(JoinLines, InputThatIsNoRectEntityDoesNothing)
{
    TJoinLines tool;
    TParameters notALayer;
    tool.SetInput(&notALayer);
    tool.DoIt();
    EXPECT_EQ(tool.Output(), nullptr);
}

} // namespace

namespace {

// A cut line's map object is replaced by copies of it, one for each
// piece: every object left in the layer has a geometry, and the names
// (the attributes) go with the pieces.
TEST_F(JoinLines, PiecesOfMapObjectsBecomeCopiesOfTheObjects)
{
    auto *objects = new TPolyLineCollection;
    world->AddElement(objects);
    TRectEntity lines;
    for (const auto &points :
         {std::vector<TDoubleCoord>{{0, 0}, {10, 0}}, std::vector<TDoubleCoord>{{4, -5}, {4, 5}}}) {
        auto *object = new TPropertyGeometryElement;
        object->SetName(QStringLiteral("hranice %1").arg(objects->GetCount() + 1));
        TPolyLineElement *line = lineOf(points);
        object->SetGeometry(line);
        objects->AddElement(object);
        lines.AddElement(line);
    }
    TJoinLines tool;
    tool.SetInput(&lines);
    tool.DoIt();
    pump();
    std::unique_ptr<TElement> tree(tool.Output());
    std::map<QString, std::pair<int, double>> pieces;
    for (TElement *e : objects->Children()) {
        auto *object = static_cast<TGeometryElement *>(e);
        auto *line = dynamic_cast<TPolyLineElement *>(object->Geometry());
        ASSERT_NE(line, nullptr) << object->GetName().toStdString();
        ++pieces[object->GetName()].first;
        pieces[object->GetName()].second += line->GetLength();
    }
    using Pieces = std::map<QString, std::pair<int, double>>;
    EXPECT_EQ(pieces,
              (Pieces{{QStringLiteral("hranice 1"), {2, 10.0}}, {QStringLiteral("hranice 2"), {2, 10.0}}}));
}

} // namespace

namespace pluvo::test {

// Stand-ins of an exchange block's object owner and object register.
class TObjectOwner : public TOwnerEntity {
    PLUVO_CLASS(TObjectOwner, TOwnerEntity)
public:
    // Takes in the copies of its objects made for pieces of their lines.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        if (message && message->Message() == tm_DivideGeometry && message->Data()) {
            AddElement(message->Data());
            handled = true;
            return;
        }
        TOwnerEntity::HandleMessage(message, handled);
    }
};
class TObjectRegister : public TOwnerEntity {
    PLUVO_CLASS(TObjectRegister, TOwnerEntity)
};
PLUVO_DEFINE_CLASS_NOPROPS(TObjectOwner, TOwnerEntity, "test_JoinLines")
PLUVO_DEFINE_CLASS_NOPROPS(TObjectRegister, TOwnerEntity, "test_JoinLines")

} // namespace pluvo::test

namespace {

// Lines of one block are compared only with lines of other blocks when
// CompareOnlyDifferentSource is set.
TEST_F(JoinLines, OnlyLinesOfDifferentBlocksAreComparedWhenAsked)
{
    RegisterElementClasses<TObjectOwner, TObjectRegister>();
    struct Case {
        bool onlyDifferent;
        std::map<QString, int> pieces;
    };
    for (const Case &c :
         {Case{false, {{"a1", 3}, {"a2", 2}, {"b1", 2}}}, Case{true, {{"a1", 2}, {"a2", 1}, {"b1", 2}}}}) {
        TObjectRegister blockA, blockB;
        auto *ownerA = new TObjectOwner, *ownerB = new TObjectOwner;
        blockA.AddElement(ownerA);
        blockB.AddElement(ownerB);
        TRectEntity lines;
        const auto addObject = [&](TObjectOwner *owner, const char *name, std::vector<TDoubleCoord> points) {
            auto *object = new TRegisteredGeometryElement;
            object->SetName(QString::fromLatin1(name));
            TPolyLineElement *line = lineOf(points);
            object->SetGeometry(line);
            owner->AddElement(object);
            lines.AddElement(line);
        };
        addObject(ownerA, "a1", {{0, 0}, {10, 0}});
        addObject(ownerA, "a2", {{3, -5}, {3, 5}});
        addObject(ownerB, "b1", {{7, -5}, {7, 5}});
        EXPECT_EQ(ObjectRegisterOfLine(lines.Get(0)), &blockA);

        TJoinLines tool;
        tool.SetCompareOnlyDifferentSource(c.onlyDifferent);
        tool.SetInput(&lines);
        tool.DoIt();
        pump();
        std::unique_ptr<TElement> tree(tool.Output());
        std::map<QString, int> pieces;
        for (TObjectOwner *owner : {ownerA, ownerB})
            for (TElement *e : owner->Children())
                ++pieces[e->GetName()];
        EXPECT_EQ(pieces, c.pieces) << c.onlyDifferent;
    }
}

} // namespace

namespace {

// Objects held where no copy is taken in: the pieces still all reach the
// index, and the objects stay (their attributes are not lost).
TEST_F(JoinLines, PiecesSurviveHoldersThatTakeNoCopies)
{
    TOwnerEntity holder;
    TRectEntity lines;
    for (const auto &points :
         {std::vector<TDoubleCoord>{{0, 0}, {10, 0}}, std::vector<TDoubleCoord>{{4, -5}, {4, 5}}}) {
        auto *object = new TPropertyGeometryElement;
        TPolyLineElement *line = lineOf(points);
        object->SetGeometry(line);
        holder.AddElement(object);
        lines.AddElement(line);
    }
    TJoinLines tool;
    tool.SetInput(&lines);
    tool.DoIt();
    pump();
    std::unique_ptr<TQTree> index(dynamic_cast<TQTree *>(tool.Output()));
    ASSERT_NE(index, nullptr);
    std::set<const TElement *> pieces;
    TQTreeWalker walker;
    for (TElement *e = walker.GetFirstElementForRectangle(index.get(), -10, -10, 20, 20, 0); e;
         e = walker.GetNextElement())
        pieces.insert(e);
    EXPECT_EQ(pieces.size(), 4u);
    EXPECT_EQ(holder.GetCount(), 2);
}

} // namespace

namespace {

// With SelfTest a line is also cut where it crosses itself.
TEST_F(JoinLines, SelfTestCutsALineWhereItCrossesItself)
{
    struct Case {
        bool selfTest;
        std::vector<std::vector<TDoubleCoord>> pieces;
    };
    for (const Case &c :
         {Case{false, {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}},
          Case{true, {{{0, 0}, {5, 5}}, {{5, 5}, {0, 10}}, {{5, 5}, {10, 10}, {10, 0}, {5, 5}}}}}) {
        layer = std::make_unique<TPolyLineString>();
        delete tree;
        add({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
        TJoinLines tool;
        tool.SetSelfTest(c.selfTest);
        join(tool);
        EXPECT_EQ(piecesSorted(), c.pieces) << c.selfTest;
    }
}

} // namespace

namespace {

// A line digitised twice, either way round, is kept once and whole.
TEST_F(JoinLines, ALineDigitisedTwiceIsKeptOnce)
{
    for (const bool reversed : {false, true}) {
        layer = std::make_unique<TPolyLineString>();
        delete tree;
        add({{0, 0}, {10, 0}, {20, 5}});
        if (reversed)
            add({{20, 5}, {10, 0}, {0, 0}});
        else
            add({{0, 0}, {10, 0}, {20, 5}});
        join();
        ASSERT_EQ(linesOf(*layer).size(), 1u) << reversed;
        EXPECT_EQ(linesOf(*layer).front()->GetCoordsCount(), 3) << reversed;
    }
}

} // namespace

namespace {

// Borders of two stands that meet only at a vertex, with the same borders
// of a second layer moved by less than the snapping distance: the copies
// are kept once and all four borders end at one shared vertex, so the two
// stands' faces touch at a point and no sliver joins them.
TEST_F(JoinLines, BordersMovedByLessThanTheSnappingDistanceMeetAtOneVertex)
{
    struct Case {
        double dx, dy;
        bool movedFirst; // the moved layer is done first
    };
    for (const Case &c :
         {Case{0.003, 0, true}, Case{0.003, 0, false}, Case{0, -0.004, true}, Case{0.002, 0.003, false}}) {
        layer = std::make_unique<TPolyLineString>();
        delete tree;
        tree = nullptr;
        const auto moved = [&](double x, double y) { return TDoubleCoord{x + c.dx, y + c.dy}; };
        const auto addLayer = [&](bool shift) {
            const auto at = [&](double x, double y) { return shift ? moved(x, y) : TDoubleCoord{x, y}; };
            add({at(0, 10), at(10, 10), at(10, 20)});
            add({at(10, 0), at(10, 10), at(20, 10)});
        };
        // The later line in the layer is done first.
        addLayer(!c.movedFirst);
        addLayer(c.movedFirst);
        join(0.01);
        const std::vector<TPolyLineElement *> pieces = linesOf(*layer);
        EXPECT_EQ(pieces.size(), 4u) << c.dx << " " << c.dy;
        std::map<int, int> nodesOfDegree;
        for (const auto &[point, degree] : endDegrees(pieces))
            ++nodesOfDegree[degree];
        EXPECT_EQ(nodesOfDegree, (std::map<int, int>{{1, 4}, {4, 1}})) << c.dx << " " << c.dy;
        for (const TPolyLineElement *piece : pieces)
            EXPECT_EQ(piece->GetCoordsCount(), 2) << c.dx << " " << c.dy;
    }
}

} // namespace

namespace {

// Pairs of lines where a comparison that looked at cheap keys first (ends,
// boxes, vertex counts) or at a short line's segments without their index
// could answer otherwise than the full comparison: the old line is done
// first, then the new one is compared with it. Each case gives the pieces
// the layer must hold afterwards, sorted.
TEST_F(JoinLines, LinePairsThatAgreeInCheapKeysAreJoinedByTheirGeometry)
{
    using Points = std::vector<std::pair<double, double>>;
    using Pieces = std::vector<Points>;
    // A zigzag of n segments from (0, -1), its vertices alternately below
    // and above the axis, crossing it at every segment's middle.
    const auto zigzag = [](int n) {
        Points points;
        for (int i = 0; i <= n; ++i)
            points.push_back({double(i), i % 2 ? 1.0 : -1.0});
        return points;
    };
    // The pieces of a zigzag of n segments cut where it crosses the axis,
    // and of the axis from 0 to n cut at the crossings.
    const auto zigzagPieces = [](int n) {
        Pieces pieces;
        Points axis{{0, 0}};
        for (int i = 0; i < n; ++i) {
            const double mid = i + 0.5;
            const double from = i % 2 ? 1.0 : -1.0;
            if (i == 0)
                pieces.push_back({{0, -1}, {mid, 0}});
            pieces.push_back({{mid, 0}, {i + 1.0, -from}});
            if (i + 1 < n)
                pieces.back().push_back({i + 1.5, 0});
            axis.push_back({mid, 0});
        }
        for (size_t i = 0; i + 1 < axis.size(); ++i)
            pieces.push_back({axis[i], axis[i + 1]});
        pieces.push_back({axis.back(), {double(n), 0}});
        std::sort(pieces.begin(), pieces.end());
        return pieces;
    };
    struct Case {
        const char *name;
        Points old, added;
        double snap;
        Pieces pieces;
    };
    const Case cases[] = {
        // The same ends and box, another middle: both kept, uncut.
        {"same ends, other middle", {{0, 0}, {5, 3}, {10, 0}}, {{0, 0}, {5, -3}, {10, 0}}, 0.01,
         {{{0, 0}, {5, -3}, {10, 0}}, {{0, 0}, {5, 3}, {10, 0}}}},
        // The same ends and vertex count, the middle vertex a little off the
        // old one but farther than the snapping distance.
        {"same ends, middle off by more than the snap", {{0, 0}, {5, 3}, {10, 0}}, {{0, 0}, {5, 3.1}, {10, 0}},
         0.01, {{{0, 0}, {5, 3}, {10, 0}}, {{0, 0}, {5, 3.1}, {10, 0}}}},
        // Within the snapping distance the middle vertex meets the old one.
        {"same ends, middle within the snap", {{0, 0}, {5, 3}, {10, 0}}, {{0, 0}, {5, 3.004}, {10, 0}}, 0.01,
         {{{0, 0}, {5, 3}, {10, 0}}}},
        // The same line the other way round is kept once.
        {"reversed", {{0, 0}, {5, 3}, {10, 0}}, {{10, 0}, {5, 3}, {0, 0}}, 0.01, {{{0, 0}, {5, 3}, {10, 0}}}},
        // One more vertex on the old line's segment: the new line goes, and
        // the old line keeps no vertex there (a division that cuts nothing
        // is undone).
        {"one extra collinear vertex", {{0, 0}, {10, 0}}, {{0, 0}, {4, 0}, {10, 0}}, 0.01, {{{0, 0}, {10, 0}}}},
        // A closed line digitised again from another vertex is kept once.
        {"closed line starting elsewhere", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}}, 0.01,
         {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {0, 10}, {10, 10}}}},
        // The same box and vertex count, the other diagonal: cut at the
        // crossing.
        {"equal boxes, other shape", {{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, 0.01,
         {{{0, 0}, {5, 5}}, {{0, 10}, {5, 5}}, {{5, 5}, {10, 0}}, {{5, 5}, {10, 10}}}},
        // An old end within the snapping distance of a new segment's middle
        // becomes the new line's vertex, cutting it there; one just beyond
        // it does not.
        {"old end within the snap of a new segment", {{5, 0.006}, {5, 8}}, {{0, 0}, {10, 0}}, 0.01,
         {{{0, 0}, {5, 0.006}}, {{5, 0.006}, {5, 8}}, {{5, 0.006}, {10, 0}}}},
        {"old end beyond the snap of a new segment", {{5, 0.012}, {5, 8}}, {{0, 0}, {10, 0}}, 0.01,
         {{{0, 0}, {10, 0}}, {{5, 0.012}, {5, 8}}}},
        // A new line of as many segments as are walked, and one more, which
        // is looked up through its index: both cut at every crossing.
        {"walked new line crossing an old line", {{0, 0}, {32, 0}}, zigzag(32), 0.0, zigzagPieces(32)},
        {"indexed new line crossing an old line", {{0, 0}, {33, 0}}, zigzag(33), 0.0, zigzagPieces(33)},
    };
    for (const Case &c : cases) {
        layer = std::make_unique<TPolyLineString>();
        delete tree;
        tree = nullptr;
        // The later line in the layer is done first.
        const auto line = [](const Points &points) {
            std::vector<TDoubleCoord> coords;
            for (const auto &[x, y] : points)
                coords.push_back({x, y});
            return lineOf(coords);
        };
        layer->AddElement(line(c.added));
        layer->AddElement(line(c.old));
        join(c.snap);
        // Each piece read from its lesser end, the pieces sorted.
        const auto normal = [](Pieces pieces) {
            for (Points &piece : pieces)
                if (piece.back() < piece.front())
                    std::reverse(piece.begin(), piece.end());
            std::sort(pieces.begin(), pieces.end());
            return pieces;
        };
        Pieces pieces;
        for (const std::vector<TDoubleCoord> &piece : piecesSorted()) {
            pieces.emplace_back();
            for (const TDoubleCoord &p : piece)
                pieces.back().push_back({p.X, p.Y});
        }
        EXPECT_EQ(normal(pieces), normal(c.pieces)) << c.name;
    }
}

} // namespace
