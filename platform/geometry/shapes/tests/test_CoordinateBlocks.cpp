// Lines keeping their coordinates as values, in one block: every reading
// answers as for the same line built of vertex elements without making
// any; asking for an element makes them all, after which the line is an
// ordinary vertex list (moves, sharing, weak references, frees).

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/TreeCheck.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/geometry/plane/VertexPool.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A zigzag of n points, closed by the first point again when asked.
std::vector<double> zigzag(int n, bool closed = false)
{
    std::vector<double> xy;
    for (int i = 0; i < n; ++i) {
        xy.push_back(i * 1.5 + std::sin(i) * 0.25);
        xy.push_back((i % 3) * 2.0 + (i / 1000) * 0.125);
    }
    if (closed && n > 0) {
        xy.push_back(xy[0]);
        xy.push_back(xy[1]);
    }
    return xy;
}

// The line filled in bulk: its coordinates go into a block. Reserved
// first, an empty line keeps an empty block.
template <typename Line> Line *heldLine(const std::vector<double> &xy)
{
    auto *line = new Line;
    line->ReserveVertices(int(xy.size() / 2) + 1);
    line->AddXYs(xy.data(), int(xy.size() / 2));
    return line;
}

// The same line of vertex elements, added one by one.
template <typename Line> Line *elementLine(const std::vector<double> &xy)
{
    auto *line = new Line;
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        line->AddXY(xy[i], xy[i + 1]);
    return line;
}

std::vector<double> walked(const TPolyElement &line, bool begin)
{
    std::vector<double> out;
    line.WalkOrientedVertices(begin, [&](double x, double y) {
        out.push_back(x);
        out.push_back(y);
        return true;
    });
    return out;
}

// Every reading of the two lines, compared to the last bit.
void expectSameReadings(TPolyLineElement &held, TPolyLineElement &elements)
{
    const int n = elements.GetCoordsCount();
    ASSERT_EQ(held.GetCoordsCount(), n);
    EXPECT_EQ(held.GetCount(), n);
    EXPECT_EQ(held.NoElements(), n == 0);
    for (int i : {0, 1, n / 2, n - 2, n - 1, n, -1}) {
        EXPECT_EQ(held.GetX(i), elements.GetX(i)) << i;
        EXPECT_EQ(held.GetY(i), elements.GetY(i)) << i;
        for (bool begin : {true, false}) {
            double hx, hy, ex, ey;
            EXPECT_EQ(held.GetOrientedCoord(i, begin, hx, hy), elements.GetOrientedCoord(i, begin, ex, ey));
            EXPECT_EQ(hx, ex);
            EXPECT_EQ(hy, ey);
        }
    }
    EXPECT_EQ(walked(held, true), walked(elements, true));
    EXPECT_EQ(walked(held, false), walked(elements, false));
    EXPECT_EQ(held.GetLength(), elements.GetLength());
    EXPECT_EQ(held.LastLength(), elements.LastLength());
    EXPECT_EQ(held.GetArea(), elements.GetArea());
    EXPECT_EQ(held.GetAreaFromBegin(false), elements.GetAreaFromBegin(false));
    EXPECT_EQ(held.GetSubAreaValue(true), elements.GetSubAreaValue(true));
    EXPECT_EQ(held.GetSubAreaValue(false), elements.GetSubAreaValue(false));
    held.RecalculateRect();
    elements.RecalculateRect();
    EXPECT_EQ(held.MinX(), elements.MinX());
    EXPECT_EQ(held.MinY(), elements.MinY());
    EXPECT_EQ(held.MaxX(), elements.MaxX());
    EXPECT_EQ(held.MaxY(), elements.MaxY());
    for (double along : {0.0, 0.7, held.GetLength() / 3, held.GetLength() + 1}) {
        double hx, hy, ha, ex, ey, ea;
        held.GivePointPropsForLength(along, hx, hy, ha);
        elements.GivePointPropsForLength(along, ex, ey, ea);
        EXPECT_EQ(hx, ex);
        EXPECT_EQ(hy, ey);
        EXPECT_EQ(ha, ea);
    }
    // Points on a vertex, on a segment, beside the line and far off.
    const double points[][2] = {
        {0, 0}, {0.75, 1}, {1.5, 2.4}, {elements.GetX(n / 2), elements.GetY(n / 2)}, {-50, 9}};
    for (const auto &p : points) {
        EXPECT_EQ(held.IsHitByXY(p[0], p[1], 0.3), elements.IsHitByXY(p[0], p[1], 0.3));
        EXPECT_EQ(held.IsOverRegionEx(p[0] - 0.1, p[1] - 0.1, p[0] + 0.1, p[1] + 0.1),
                  elements.IsOverRegionEx(p[0] - 0.1, p[1] - 0.1, p[0] + 0.1, p[1] + 0.1));
    }
}

} // namespace

class CoordinateBlocks : public GeometryTest {};

TEST_F(CoordinateBlocks, AHeldLineAnswersAsTheSameLineOfElementsWithoutMakingThem)
{
    const struct {
        const char *what;
        int vertices;
        bool closed;
    } cases[] = {
        {"no vertex", 0, false},
        {"one vertex", 1, false},
        {"two vertices", 2, false},
        {"a ring of 3 closed", 3, true},
        {"100,000 vertices", 100000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> xy = zigzag(c.vertices, c.closed);
        std::unique_ptr<TPolyLineElement> held(heldLine<TPolyLineElement>(xy));
        std::unique_ptr<TPolyLineElement> elements(elementLine<TPolyLineElement>(xy));
        ASSERT_TRUE(held->HoldsCoords());
        // No vertex element to answer with; the values are read in place.
        EXPECT_EQ(held->DirectVertices(), nullptr);
        EXPECT_EQ(held->HeldXY() != nullptr, c.vertices > 0);
        expectSameReadings(*held, *elements);
        // Nothing above made an element.
        EXPECT_TRUE(held->HoldsCoords());
        EXPECT_EQ(held->WholeCount(), elements->WholeCount());

        // An area of the same ring answers the same area, inside and hit.
        std::unique_ptr<TAreaElement> heldArea(heldLine<TAreaElement>(xy));
        std::unique_ptr<TAreaElement> elementArea(elementLine<TAreaElement>(xy));
        EXPECT_EQ(heldArea->GetArea(), elementArea->GetArea());
        EXPECT_EQ(heldArea->RealWholeArea(), elementArea->RealWholeArea());
        for (double x : {0.5, 1.6, 3.0})
            for (double y : {0.5, 1.0, 3.5}) {
                EXPECT_EQ(heldArea->XYIsInside(x, y), elementArea->XYIsInside(x, y));
                EXPECT_EQ(heldArea->IsHitByXY(x, y, 0.2), elementArea->IsHitByXY(x, y, 0.2));
            }
        heldArea->SetSwapBorder(true);
        elementArea->SetSwapBorder(true);
        EXPECT_EQ(heldArea->RealWholeArea(), elementArea->RealWholeArea());
        EXPECT_EQ(walked(*heldArea, true), walked(*elementArea, true));
        EXPECT_TRUE(heldArea->HoldsCoords());

        // Made into elements, the line reads the same again and its
        // vertices are the line's alone.
        const auto &made = held->Children();
        EXPECT_FALSE(held->HoldsCoords());
        ASSERT_EQ(int(made.size()), c.vertices + (c.closed ? 1 : 0));
        for (const TElement *v : made) {
            ASSERT_TRUE(v->Is<T2DCoordinate>());
            EXPECT_EQ(v->GetOwnersCount(), 1);
        }
        expectSameReadings(*held, *elements);
    }
}

// However the block grows (the room promised, then more than promised;
// point by point; runs across the size a small block has), the line reads
// every value it was given, in order, and keeps them as values.
TEST_F(CoordinateBlocks, ABlockGrownAnyWayKeepsEveryValue)
{
    const struct {
        const char *what;
        int promised;
        std::vector<int> runs;
    } cases[] = {
        {"the room promised, filled in pieces", 70, {30, 30, 10}},
        {"more than promised", 3, {2, 2, 1, 60}},
        {"point by point", 0, std::vector<int>(130, 1)},
        {"runs across a small block's size", 0, {60, 5, 1, 200}},
        {"one run of 100,000", 0, {100000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int total = 0;
        for (int n : c.runs)
            total += n;
        const std::vector<double> xy = zigzag(total);
        auto line = std::make_unique<TPolyLineElement>();
        if (c.promised > 0)
            line->ReserveVertices(c.promised);
        int at = 0;
        for (int n : c.runs) {
            if (n == 1)
                line->AppendXY(xy[size_t(2 * at)], xy[size_t(2 * at + 1)]);
            else
                line->AddXYs(xy.data() + 2 * at, n);
            at += n;
            ASSERT_EQ(line->GetCoordsCount(), at);
        }
        ASSERT_TRUE(line->HoldsCoords());
        ASSERT_NE(line->HeldXY(), nullptr);
        EXPECT_TRUE(std::equal(xy.begin(), xy.end(), line->HeldXY()));
        std::unique_ptr<TPolyLineElement> elements(elementLine<TPolyLineElement>(xy));
        expectSameReadings(*line, *elements);
    }
}

// A line made with room for its vertices behind it reads what it was given,
// outgrows the room into a block of its own, has its elements made and
// keeps them as values again, and goes in one piece, whatever the count.
TEST_F(CoordinateBlocks, ALineMadeWithRoomBehindItGrowsAndGoesAsAnyOther)
{
    for (const int room : {1, 2, 11, 40, 53, 54, 200, 5000}) {
        SCOPED_TRACE(room);
        const std::vector<double> xy = zigzag(room + 7);
        std::unique_ptr<TAreaElement> area(TPolyElement::MakeWithRoom<TAreaElement>(room));
        EXPECT_EQ(area->GetCoordsCount(), 0);
        area->AddXYs(xy.data(), room);
        ASSERT_TRUE(area->HoldsCoords());
        EXPECT_TRUE(std::equal(xy.begin(), xy.begin() + 2 * room, area->HeldXY()));
        // Past the room, point by point and in a run.
        area->AppendXY(xy[size_t(2 * room)], xy[size_t(2 * room + 1)]);
        area->AddXYs(xy.data() + 2 * (room + 1), 6);
        ASSERT_EQ(area->GetCoordsCount(), room + 7);
        EXPECT_TRUE(std::equal(xy.begin(), xy.end(), area->HeldXY()));
        std::unique_ptr<TAreaElement> elements(elementLine<TAreaElement>(xy));
        EXPECT_EQ(area->RealWholeArea(), elements->RealWholeArea());

        // A line that never outgrows its room, made into elements and back.
        std::unique_ptr<TPolyLineElement> line(TPolyElement::MakeWithRoom<TPolyLineElement>(room));
        line->AddXYs(xy.data(), room);
        {
            const KeptChildrenScope scope;
            ASSERT_EQ(int(line->Children().size()), room);
            EXPECT_FALSE(line->HoldsCoords());
            EXPECT_EQ(line->GetX(room - 1), xy[size_t(2 * room - 2)]);
        }
        ASSERT_TRUE(line->HoldsCoords());
        EXPECT_TRUE(std::equal(xy.begin(), xy.begin() + 2 * room, line->HeldXY()));
    }
    // No room asked for: an empty line as any other.
    std::unique_ptr<TPolyLineElement> empty(TPolyElement::MakeWithRoom<TPolyLineElement>(0));
    EXPECT_EQ(empty->GetCoordsCount(), 0);
    EXPECT_EQ(empty->Get(0), nullptr);
}

TEST_F(CoordinateBlocks, EveryRoadToAVertexElementMakesThemAllAndWritesGoToThem)
{
    enum class Road { GetCoord, Children, Get, AddXY, InsertXY, AddPolyLineIntoIt };
    const struct {
        const char *what;
        Road road;
    } cases[] = {
        {"GetCoord", Road::GetCoord}, {"Children", Road::Children},
        {"Get", Road::Get},           {"AddXY", Road::AddXY},
        {"InsertXY", Road::InsertXY}, {"another line appended", Road::AddPolyLineIntoIt},
    };
    const std::vector<double> xy = zigzag(5);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TPolyLineElement> line(heldLine<TPolyLineElement>(xy));
        std::unique_ptr<TPolyLineElement> other(elementLine<TPolyLineElement>({100, 100}));
        ASSERT_TRUE(line->HoldsCoords());
        switch (c.road) {
        case Road::GetCoord:
            EXPECT_NE(line->GetCoord(2), nullptr);
            break;
        case Road::Children:
            EXPECT_EQ(line->Children().size(), 5u);
            break;
        case Road::Get:
            EXPECT_NE(line->Get(4), nullptr);
            break;
        case Road::AddXY:
            line->AddXY(100, 100);
            break;
        case Road::InsertXY:
            line->InsertXY(5, 100, 100);
            break;
        case Road::AddPolyLineIntoIt:
            line->AddPolyLine(other.get(), true);
            break;
        }
        EXPECT_FALSE(line->HoldsCoords());
        EXPECT_EQ(line->HeldXY(), nullptr);
        ASSERT_NE(line->DirectVertices(), nullptr);
        for (int i = 0; i < 5; ++i) {
            const T2DCoordinate *v = line->GetCoord(i);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->x(), xy[size_t(2 * i)]);
            EXPECT_EQ(v->y(), xy[size_t(2 * i + 1)]);
            EXPECT_TRUE(v->IsMyOwner(line.get()));
        }
        const int n =
            c.road == Road::GetCoord || c.road == Road::Children || c.road == Road::Get ? 5 : 6;
        ASSERT_EQ(line->GetCoordsCount(), n);
        if (n == 6) {
            EXPECT_EQ(line->GetX(5), 100);
        }

        // A vertex element moved moves the line: values, walk and box.
        const std::uint64_t generation = VertexGeneration::Current();
        line->GetCoord(1)->setXY(-40, 70);
        EXPECT_GT(VertexGeneration::Current(), generation);
        EXPECT_EQ(line->GetX(1), -40);
        EXPECT_EQ(walked(*line, true)[3], 70);
        line->RecalculateRect();
        EXPECT_EQ(line->MinX(), -40);
        EXPECT_EQ(line->MaxY(), n == 5 ? 70 : 100);
        std::vector<double> now;
        for (int i = 0; i < n; ++i) {
            now.push_back(line->GetX(i));
            now.push_back(line->GetY(i));
        }
        std::unique_ptr<TPolyLineElement> same(heldLine<TPolyLineElement>(now));
        EXPECT_EQ(line->GetLength(), same->GetLength());
    }
}

TEST_F(CoordinateBlocks, AValueWrittenIntoTheBlockIsAMoveOfTheVertex)
{
    std::unique_ptr<TPolyLineElement> line(heldLine<TPolyLineElement>(zigzag(4)));
    const std::uint64_t generation = VertexGeneration::Current();
    line->SetX(2, 50);
    line->SetY(2, -8);
    line->SetX(9, 1); // out of range: nothing
    EXPECT_GT(VertexGeneration::Current(), generation);
    EXPECT_TRUE(line->HoldsCoords());
    EXPECT_EQ(line->GetX(2), 50);
    EXPECT_EQ(line->GetY(2), -8);
    EXPECT_EQ(line->GetCoordsCount(), 4);
    line->RecalculateRect();
    EXPECT_EQ(line->MaxX(), 50);
    EXPECT_EQ(line->MinY(), -8);
    // The element made afterwards carries the written value.
    EXPECT_EQ(line->GetCoord(2)->x(), 50);
}

// A line made ready for its vertices (ReserveVertices) and then given them
// one by one as elements keeps the room asked for: its list grows once.
TEST_F(CoordinateBlocks, ARoomReservedForALineGoesToItsListWhenItTakesElements)
{
    TPolyLineElement line;
    line.ReserveVertices(20);
    const std::vector<double> xy = zigzag(20);
    for (size_t i = 0; i < xy.size(); i += 2)
        line.AddXY(xy[i], xy[i + 1]);
    EXPECT_FALSE(line.HoldsCoords());
    ASSERT_EQ(line.GetCoordsCount(), 20);
    EXPECT_EQ(line.Children().capacity(), 20u);
    EXPECT_EQ(line.GetX(19), xy[38]);
}

// A line's vertices shared into another line (AddPolyLine) are one set of
// elements: a move through either line, or through a vertex element a
// script holds, is seen through the other; a weak reference to a vertex
// reads none once every line holding it is freed.
TEST_F(CoordinateBlocks, SharedVerticesMoveInEveryLineAndDieWithTheLastOne)
{
    const std::vector<double> xy = zigzag(6);
    std::unique_ptr<TPolyLineElement> a(heldLine<TPolyLineElement>(xy));
    auto b = std::make_unique<TPolyLineElement>();
    b->AddPolyLine(a.get(), false);
    EXPECT_FALSE(a->HoldsCoords());
    EXPECT_FALSE(b->HoldsCoords());
    ASSERT_EQ(b->GetCoordsCount(), 6);
    EXPECT_EQ(b->GetCoord(0), a->GetCoord(5));
    EXPECT_EQ(a->GetCoord(0)->GetOwnersCount(), 2);

    b->SetX(0, 99);
    EXPECT_EQ(a->GetX(5), 99);
    WeakRef<T2DCoordinate> scripts(a->GetCoord(2));
    scripts->SetY(-3);
    EXPECT_EQ(b->GetY(3), -3);
    b->RecalculateRect();
    EXPECT_EQ(b->MinY(), -3);

    WeakRef<T2DCoordinate> end(b->GetCoord(5));
    a.reset();
    EXPECT_EQ(scripts.get(), b->GetCoord(3));
    EXPECT_EQ(b->GetCoord(3)->GetOwnersCount(), 1);
    b.reset();
    EXPECT_TRUE(scripts.lost());
    EXPECT_TRUE(end.lost());

    // A vertex taken by a weak reference from a held line alone reads none
    // once that line is freed.
    std::unique_ptr<TPolyLineElement> c(heldLine<TPolyLineElement>(xy));
    WeakRef<T2DCoordinate> taken(c->GetCoord(4));
    const qint32 number = ElementHandles::refOf(c->GetCoord(4));
    c.reset();
    EXPECT_TRUE(taken.lost());
    EXPECT_EQ(ElementHandles::elementOf(number), nullptr);
}

// A ring closed by the same vertex element at both ends: made from the
// block, then its first vertex added again. It answers as the held ring
// with the first point repeated, and moving the vertex moves both ends.
TEST_F(CoordinateBlocks, ARingClosedByTheSameVertexAtBothEnds)
{
    const std::vector<double> open = zigzag(4);
    std::unique_ptr<TAreaElement> ring(heldLine<TAreaElement>(open));
    ring->AddElement(ring->GetCoord(0));
    std::unique_ptr<TAreaElement> held(heldLine<TAreaElement>(zigzag(4, true)));
    ASSERT_EQ(ring->GetCoordsCount(), 5);
    EXPECT_EQ(ring->GetCoord(0), ring->GetCoord(4));
    EXPECT_EQ(ring->GetArea(), held->GetArea());
    EXPECT_EQ(ring->GetLength(), held->GetLength());
    ring->GetCoord(4)->setXY(-1, -1);
    EXPECT_EQ(ring->GetX(0), -1);
    EXPECT_EQ(ring->GetY(0), -1);
    held->SetX(0, -1);
    held->SetY(0, -1);
    held->SetX(4, -1);
    held->SetY(4, -1);
    EXPECT_EQ(ring->GetArea(), held->GetArea());
    // Freed, the ring frees the vertex it lists twice once.
    ring.reset();
}

// A layer of held lines, some made into elements, some sharing vertices
// with another line of the layer, freed at once or emptied: each block
// and each vertex goes once (AddressSanitizer reports a second free or a
// leak), references to vertices read none, no slot of the vertex pool is
// left taken.
TEST_F(CoordinateBlocks, ALayerOfHeldLinesFreedInBulk)
{
    const bool tracked = ElementTrackingEnabled();
    const QStringList faultsBefore = CheckElementTrees();
    for (bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "emptied" : "deleted");
        const long long poolBefore = VertexPool::GetStats().liveSlots;
        auto layer = std::make_unique<TRectEntity>();
        std::vector<TPolyLineElement *> lines;
        for (int i = 0; i < 300; ++i) {
            TPolyLineElement *line = heldLine<TPolyLineElement>(zigzag(3 + i % 40));
            layer->AddElement(line);
            lines.push_back(line);
        }
        std::vector<WeakRef<T2DCoordinate>> refs;
        for (int i = 0; i < 300; i += 7)
            refs.emplace_back(lines[size_t(i)]->GetCoord(1));
        for (int i = 1; i < 300; i += 11) {
            auto *sharing = new TPolyLineElement;
            sharing->AddPolyLine(lines[size_t(i)], i % 2 == 0);
            layer->AddElement(sharing);
        }
        int held = 0;
        for (TPolyLineElement *line : lines)
            held += line->HoldsCoords() ? 1 : 0;
        EXPECT_GT(held, 200);
        if (emptied) {
            layer->FreeAll();
            EXPECT_EQ(layer->GetCount(), 0);
        }
        layer.reset();
        for (const auto &ref : refs)
            EXPECT_TRUE(ref.lost());
        EXPECT_EQ(VertexPool::GetStats().liveSlots, poolBefore);
        if (tracked) {
            EXPECT_EQ(CheckElementTrees(), faultsBefore);
        }
    }
}

// A model file holds a held line exactly as the same line of elements:
// the same bytes, and the save makes no element of it. Loaded, the lines
// keep their coordinates as values again (a vertex two lines share comes
// back as one element of both) and save to the same bytes.
TEST_F(CoordinateBlocks, AHeldLineIsSavedByteForByteAsItsElementsAndLoadedIntoABlock)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<double> xy = zigzag(700);
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const auto save = [&](bool held, const char *name) {
        auto layer = std::make_unique<TRectEntity>();
        auto *line = held ? heldLine<TPolyLineElement>(xy) : elementLine<TPolyLineElement>(xy);
        line->RecalculateRect();
        layer->AddElement(line);
        auto *area =
            held ? heldLine<TAreaElement>(zigzag(5, true)) : elementLine<TAreaElement>(zigzag(5, true));
        area->RecalculateRect();
        layer->AddElement(area);
        // The third line shares the area's third vertex, between two of
        // its own.
        auto *sharing = held ? heldLine<TPolyLineElement>({40, 40}) : elementLine<TPolyLineElement>({40, 40});
        sharing->AddElement(area->GetCoord(2));
        sharing->AddXY(41, 41);
        sharing->RecalculateRect();
        layer->AddElement(sharing);
        const QString path = dir.filePath(QString::fromLatin1(name));
        SaveModelFile(layer.get(), path);
        EXPECT_EQ(line->HoldsCoords(), held);
        return bytesOf(path);
    };
    const QByteArray fromElements = save(false, "prvky.zuk");
    const QByteArray fromHeld = save(true, "hodnoty.zuk");
    ASSERT_FALSE(fromElements.isEmpty());
    EXPECT_EQ(fromHeld, fromElements);

    std::unique_ptr<TElement> loaded(LoadModelFile(dir.filePath(QStringLiteral("hodnoty.zuk"))));
    auto *layer = dynamic_cast<TRectEntity *>(loaded.get());
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->GetCount(), 3);
    auto *line = dynamic_cast<TPolyLineElement *>(layer->Children().at(0));
    auto *area = dynamic_cast<TAreaElement *>(layer->Children().at(1));
    auto *sharing = dynamic_cast<TPolyLineElement *>(layer->Children().at(2));
    ASSERT_TRUE(line && area && sharing);
    EXPECT_TRUE(line->HoldsCoords());
    ASSERT_EQ(line->GetCoordsCount(), 700);
    for (int i = 0; i < 700; ++i) {
        ASSERT_EQ(line->GetX(i), xy[size_t(2 * i)]);
        ASSERT_EQ(line->GetY(i), xy[size_t(2 * i + 1)]);
    }
    ASSERT_EQ(sharing->GetCoordsCount(), 3);
    EXPECT_EQ(sharing->GetCoord(1), area->GetCoord(2));
    EXPECT_EQ(area->GetCoord(2)->GetOwnersCount(), 2);
    EXPECT_EQ(sharing->GetX(2), 41);
    const QString again = dir.filePath(QStringLiteral("znovu.zuk"));
    SaveModelFile(layer, again);
    EXPECT_EQ(bytesOf(again), fromElements);
}

// A walk that has a held line's elements made within a KeptChildrenScope
// leaves the line holding its coordinates again at the scope's end, unless
// something else took one of its vertices meanwhile.
TEST_F(CoordinateBlocks, MadeVerticesGoBackIntoTheBlockWhenNothingElseHoldsThem)
{
    const std::vector<double> xy = zigzag(9);
    enum class Meanwhile { Nothing, WeakReference, SharedIntoAnotherLine };
    for (Meanwhile meanwhile :
         {Meanwhile::Nothing, Meanwhile::WeakReference, Meanwhile::SharedIntoAnotherLine}) {
        SCOPED_TRACE(int(meanwhile));
        std::unique_ptr<TPolyLineElement> line(heldLine<TPolyLineElement>(xy));
        auto other = std::make_unique<TPolyLineElement>();
        WeakRef<T2DCoordinate> ref;
        {
            KeptChildrenScope scope;
            EXPECT_EQ(line->GetCount(), 9);
            EXPECT_TRUE(line->HoldsCoords());
            EXPECT_EQ(line->Children().size(), 9u);
            EXPECT_FALSE(line->HoldsCoords());
            if (meanwhile == Meanwhile::WeakReference)
                ref = line->GetCoord(3);
            if (meanwhile == Meanwhile::SharedIntoAnotherLine)
                other->AddPolyLine(line.get(), true);
        }
        EXPECT_EQ(line->HoldsCoords(), meanwhile == Meanwhile::Nothing);
        EXPECT_EQ(line->GetCoordsCount(), 9);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(line->GetX(i), xy[size_t(2 * i)]);
            EXPECT_EQ(line->GetY(i), xy[size_t(2 * i + 1)]);
        }
        if (meanwhile == Meanwhile::WeakReference) {
            EXPECT_EQ(ref.get(), line->GetCoord(3));
        }
    }
}
