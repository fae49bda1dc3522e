// Areas: a square with a hole and the signs of its values, inside and hit
// tests, multi-areas, and areas bordered by lines shared with their
// neighbours, with a border line cut in two.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/TreeCheck.h"
#include "platform/core/elements/e_PluvoMessage.h"

#include <cmath>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The 10 x 10 square, clockwise (X to the right, Y up) or anti-clockwise,
// with a 2 x 2 hole at (4, 4) that runs anti-clockwise.
TAreaElement *squareWithHole(bool clockwise)
{
    TAreaElement *square = clockwise ? makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}})
                                     : makeArea({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    square->AddHole(makeArea({{4, 4}, {6, 4}, {6, 6}, {4, 6}}));
    return square;
}

// Hands message 64 from `sender` with the piece to every owner of the
// sender, as the world delivers it.
void announcePiece(TPolyLineElement *sender, TPolyLineElement *piece)
{
    for (int i = 0; i < sender->GetOwnersCount(); ++i) {
        TElement *owner = sender->GetOwnerEntity(i);
        TPluvoMessage *message = TPluvoMessage::CreateAll(tm_DivideGeometry, sender, owner, piece, false);
        bool handled = false;
        owner->HandleMessage(message, handled);
        delete message;
    }
}

} // namespace

class AreaElements : public GeometryTest {};

TEST_F(AreaElements, ValuesOfASquareWithAHoleKeepTheirSigns)
{
    struct Case {
        bool clockwise;
        double realWhole, whole, area, real;
    };
    const Case cases[] = {
        {true, 100, 100, 96, 96},
        // The outer ring's sign stays; the hole moves RealArea further from 0.
        {false, -100, 100, 96, -104},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TAreaElement> square(squareWithHole(c.clockwise));
        EXPECT_DOUBLE_EQ(square->RealWholeArea(), c.realWhole);
        EXPECT_DOUBLE_EQ(square->WholeArea(), c.whole);
        EXPECT_DOUBLE_EQ(square->Area(), c.area);
        EXPECT_DOUBLE_EQ(square->RealArea(), c.real);
        EXPECT_DOUBLE_EQ(square->GetPropertyStringByName(QStringLiteral("Area")).toDouble(), c.area);
    }
}

TEST_F(AreaElements, SavedAreaIsTheLastWholeAreaRead)
{
    std::unique_ptr<TAreaElement> square(squareWithHole(true));
    EXPECT_EQ(square->SavedArea(), 0);
    square->Area();
    EXPECT_EQ(square->SavedArea(), 100);
    auto *hole = static_cast<TAreaElement *>(square->Holes()->Get(0));
    EXPECT_EQ(hole->SavedArea(), 4);
    hole->SetX(1, 7); // the hole grows to 3 x 2
    hole->SetX(2, 7);
    hole->WholeArea();
    EXPECT_EQ(hole->SavedArea(), 6);
    EXPECT_EQ(square->SavedArea(), 100);
}

TEST_F(AreaElements, HolesKnowTheirAreaAndTheContainerGrows)
{
    std::unique_ptr<TAreaElement> square(squareWithHole(true));
    auto *holes = dynamic_cast<THolesEntity *>(square->Holes());
    ASSERT_TRUE(holes);
    EXPECT_EQ(holes->OwnerArea(), square.get());
    auto *hole = static_cast<TAreaElement *>(holes->Get(0));
    EXPECT_TRUE(hole->IsHole());
    EXPECT_EQ(hole->HoleOwnerArea(), square.get());
    EXPECT_EQ(square->HoleOwnerArea(), nullptr);
    EXPECT_FALSE(square->IsHole());
    EXPECT_EQ(holes->GetRect()->DoubleRect(), (TDoubleRect{4, 4, 6, 6}));
    // The container is the area's own, not one of its vertices.
    EXPECT_EQ(square->GetCount(), 4);
    EXPECT_EQ(square->CoordsCount(), 4);
}

// The holes container is the area's without being its child: the debug
// check of the ownership bookkeeping counts it as held by the area, given,
// replaced, shared by a second area or left by the first.
TEST_F(AreaElements, AnAreasHolesContainerCountsAsHeldByIt)
{
    if (!ElementTrackingEnabled())
        GTEST_SKIP() << "the ownership bookkeeping is not tracked in this build";
    const QStringList faultsBefore = CheckElementTrees();
    std::unique_ptr<TAreaElement> square(squareWithHole(true));
    EXPECT_EQ(CheckElementTrees(), faultsBefore) << "a hole given";
    auto *other = new THolesEntity;
    other->AddAndUpdateRect(makeArea({{1, 1}, {2, 1}, {2, 2}, {1, 2}}));
    square->SetHoles(other);
    EXPECT_EQ(CheckElementTrees(), faultsBefore) << "the container replaced";
    std::unique_ptr<TAreaElement> twin(makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    twin->SetHoles(other);
    EXPECT_EQ(CheckElementTrees(), faultsBefore) << "the container shared";
    square.reset();
    EXPECT_EQ(CheckElementTrees(), faultsBefore) << "one holder gone";
    EXPECT_EQ(twin->Holes(), other);
}

TEST_F(AreaElements, InsideTestsLeaveOutHolesAndBorders)
{
    std::unique_ptr<TAreaElement> square(squareWithHole(true));
    struct Case {
        double x, y;
        bool inside;
    };
    const Case cases[] = {
        {2, 2, true},       {5, 5, false}, // in the hole
        {0, 5, false},                     // on the outer ring
        {4, 5, true},                      // on the hole's ring: the hole does not hold it
        {11, 5, false},                    // outside
        {9.99, 9.99, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(square->XYIsInside(c.x, c.y), c.inside) << c.x << ", " << c.y;
    EXPECT_TRUE(square->XYIsInsideNoHoles(5, 5));
    EXPECT_EQ(square->GetHoleByXY(5, 5), square->Holes()->Get(0));
    EXPECT_EQ(square->GetHoleByXY(2, 2), nullptr);
}

TEST_F(AreaElements, HitMeansInsideOrWithinTheToleranceOfTheBorder)
{
    std::unique_ptr<TAreaElement> square(squareWithHole(true));
    struct Case {
        double x, y, tolerance;
        bool hit;
    };
    const Case cases[] = {
        // Inside, half a unit from the box's edge: a tolerance of 1 must not
        // turn it away.
        {0.5, 5, 1, true},      {5, 9.5, 1, true}, {5, 5, 0.5, false}, // in the hole, 1 from its border
        {5, 5, 1.5, true},                                             // in the hole, near its border
        {10.5, 5, 1, true},                                            // outside, near the outer border
        {10.5, 5, -1, true},    // a negative tolerance counts as its size
        {12, 5, 1, false},      // too far out
        {10.9, 10.9, 1, false}, // beyond the corner by more than 1
        {2, 2, 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(square->IsHitByXY(c.x, c.y, c.tolerance), c.hit)
            << c.x << ", " << c.y << " ~ " << c.tolerance;
    EXPECT_EQ(square->GetSimpleGeometryByXY(0.5, 5, 1), square.get());
}

TEST_F(AreaElements, SwappingTheBorderReversesTheRing)
{
    std::unique_ptr<TAreaElement> square(makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    square->SetPropertyStringByName(QStringLiteral("SwapBorder"), QStringLiteral("True"));
    EXPECT_EQ(pointsOf(*square), (std::vector<TDoubleCoord>{{10, 0}, {10, 10}, {0, 10}, {0, 0}}));
    EXPECT_DOUBLE_EQ(square->RealWholeArea(), -100);
}

TEST_F(AreaElements, TheHolesContainerGoesWithItsLastHolder)
{
    auto *square = squareWithHole(true);
    TRectEntity *holes = square->Holes();
    auto *other = makeArea({{0, 0}, {0, 1}, {1, 1}});
    other->SetHoles(holes); // a second holder
    EXPECT_EQ(holes->GetOwnersCount(), 2);
    delete square;
    EXPECT_EQ(holes->GetOwnersCount(), 1);
    EXPECT_EQ(other->Holes(), holes);
    EXPECT_EQ(static_cast<THolesEntity *>(holes)->OwnerArea(), other);
    delete other; // frees the container and its hole (ASan checks)
}

TEST_F(AreaElements, AHolesContainerFreedElsewhereOrOutlivingItsAreaIsNoDanglingLink)
{
    // Freed by someone else: the area reads no holes and frees cleanly.
    auto *square = squareWithHole(true);
    delete square->Holes();
    EXPECT_EQ(square->Holes(), nullptr);
    EXPECT_DOUBLE_EQ(square->Area(), 100);
    EXPECT_TRUE(square->XYIsInside(5, 5));
    delete square;

    // Kept by a layer after its area is gone: it names no area any more.
    TRectEntity keeper;
    square = squareWithHole(true);
    auto *holes = static_cast<THolesEntity *>(square->Holes());
    keeper.AddElement(holes);
    delete square;
    EXPECT_EQ(keeper.Get(0), holes);
    EXPECT_EQ(holes->OwnerArea(), nullptr);
    EXPECT_EQ(static_cast<TAreaElement *>(holes->Get(0))->HoleOwnerArea(), nullptr);
}

TEST_F(AreaElements, AnAreaNeverHoldsItselfAmongItsHoles)
{
    std::unique_ptr<TAreaElement> outer(makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    auto *inner = makeArea({{1, 1}, {1, 2}, {2, 2}});
    outer->AddHole(outer.get());
    EXPECT_EQ(outer->Holes(), nullptr);
    outer->AddHole(inner);
    // The inner area may not take a container that holds it.
    inner->SetHoles(outer->Holes());
    EXPECT_EQ(inner->Holes(), nullptr);
    inner->AddHole(outer.get());
    EXPECT_EQ(inner->Holes(), nullptr);
    outer->SetHoles(outer.get());
    EXPECT_NE(outer->Holes(), outer.get());
}

TEST_F(AreaElements, MultiAreaSumsItsPartsAndTestsEachOfThem)
{
    std::unique_ptr<TMultiAreaElement> multi(new TMultiAreaElement);
    TAreaElement *parts[] = {squareWithHole(true), makeArea({{20, 0}, {20, 10}, {30, 10}, {30, 0}}),
                             makeArea({{40, 0}, {40, 5}, {45, 5}, {45, 0}})};
    const quint8 indexes[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i) {
        parts[i]->SetFixedArea(10.0 * (i + 1));
        parts[i]->SetFixedAreaIndex(indexes[i]);
        multi->AddAndUpdateRect(parts[i]);
    }
    EXPECT_DOUBLE_EQ(multi->Area(), 96 + 100 + 25);
    EXPECT_DOUBLE_EQ(multi->FixedArea(), 60);
    EXPECT_EQ(multi->FixedAreaIndex(), 1);
    EXPECT_FALSE(multi->SameFAI());
    parts[2]->SetFixedAreaIndex(1);
    EXPECT_TRUE(multi->SameFAI());
    // No ring of its own: its vertex walk is empty.
    EXPECT_EQ(multi->RealWholeArea(), 0);

    EXPECT_TRUE(multi->XYIsInside(25, 5));
    EXPECT_FALSE(multi->XYIsInside(5, 5));  // in the first part's hole
    EXPECT_FALSE(multi->XYIsInside(15, 5)); // between the parts
    EXPECT_TRUE(multi->IsHitByXY(20.5, 5, 1));
    EXPECT_EQ(multi->GetSimpleGeometryByXY(42, 2, 0), parts[2]);
    EXPECT_EQ(multi->GetSimpleGeometryByXY(15, 5, 1), nullptr);

    TMultiAreaElement empty;
    EXPECT_TRUE(empty.SameFAI());
    EXPECT_EQ(empty.FixedAreaIndex(), 0);
}

TEST_F(AreaElements, BorderOfThreeLinesWalksItsDistinctVertices)
{
    auto *ab = makeLine({{0, 0}, {0, 10}});
    auto *bc = makeLine({{0, 10}, {10, 0}});
    auto *ca = makeLine({{10, 0}, {0, 0}});
    std::unique_ptr<TPolyLineAreaElement> area(makeBorder({{ab, true}, {bc, true}, {ca, true}}));
    EXPECT_EQ(area->CoordsCount(), 3);
    EXPECT_EQ(pointsOf(*area), (std::vector<TDoubleCoord>{{0, 0}, {0, 10}, {10, 0}}));
    EXPECT_DOUBLE_EQ(area->Length(), 10 + std::sqrt(200.0));
    EXPECT_DOUBLE_EQ(area->RealWholeArea(), 50);
    EXPECT_EQ(area->GetRect()->DoubleRect(), (TDoubleRect{0, 0, 10, 10}));

    std::unique_ptr<TAreaElement> plain(area->CreateAreaElementNoHole());
    EXPECT_EQ(plain->ClassName(), QStringLiteral("TAreaElement"));
    EXPECT_EQ(pointsOf(*plain), (std::vector<TDoubleCoord>{{0, 0}, {0, 10}, {10, 0}, {0, 0}}));
    EXPECT_EQ(plain->GetRect()->DoubleRect(), area->GetRect()->DoubleRect());
    // Copies: the border's vertices stay the lines' own.
    EXPECT_NE(plain->GetCoord(0), ab->GetCoord(0));
    EXPECT_EQ(ab->GetCoord(0)->GetOwnersCount(), 1);
}

// The border walk closes while each line ends where the next begins, in
// walk orientation: a line walked the other way still closes it, an end
// carried past its node, an end taken off, or a wrong origin opens it.
TEST_F(AreaElements, TheBorderIsClosedWhileEachLineEndsWhereTheNextBegins)
{
    const struct {
        const char *what;
        std::vector<TDoubleCoord> middle;
        bool begin;
        bool closed;
    } cases[] = {
        {"as drawn", {{0, 10}, {10, 0}}, true, true},
        {"drawn the other way, walked from its end", {{10, 0}, {5, 5}, {0, 10}}, false, true},
        {"within the tolerance of the node", {{0, 10}, {10.00005, 0}}, true, true},
        {"carried on past its node", {{0, 10}, {10, 0}, {14, -3}}, true, false},
        {"its end taken off", {{0, 10}, {5, 5}}, true, false},
        {"walked from the wrong end", {{0, 10}, {10, 0}}, false, false},
        {"a single vertex", {{0, 10}}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto *ab = makeLine({{0, 0}, {0, 10}});
        auto *bc = new TPolyLineElement;
        for (const TDoubleCoord &p : c.middle)
            bc->AddXY(p.X, p.Y);
        auto *ca = makeLine({{10, 0}, {0, 0}});
        std::unique_ptr<TPolyLineAreaElement> area(makeBorder({{ab, true}, {bc, c.begin}, {ca, true}}));
        EXPECT_EQ(area->BorderIsClosed(1e-4), c.closed);
    }
    // An island: one line closing on itself.
    std::unique_ptr<TPolyLineAreaElement> island(makeBorder({{makeLine({{0, 0}, {0, 10}, {10, 0}, {0, 0}}), true}}));
    EXPECT_TRUE(island->BorderIsClosed(1e-4));
    EXPECT_FALSE(TPolyLineAreaElement().BorderIsClosed(1e-4)) << "no border at all";
}

TEST_F(AreaElements, BorderWalkFollowsTheOriginOfEachLine)
{
    // The same triangle, its middle line drawn the other way.
    auto *ab = makeLine({{0, 0}, {0, 10}});
    auto *cb = makeLine({{10, 0}, {5, 5}, {0, 10}});
    auto *ca = makeLine({{10, 0}, {0, 0}});
    std::unique_ptr<TPolyLineAreaElement> area(makeBorder({{ab, true}, {cb, false}, {ca, true}}));
    EXPECT_EQ(area->LinesOriginesHex(), QStringLiteral("05"));
    EXPECT_EQ(pointsOf(*area), (std::vector<TDoubleCoord>{{0, 0}, {0, 10}, {5, 5}, {10, 0}}));
    for (int i = 0; i < area->CoordsCount(); ++i)
        EXPECT_EQ(area->GetX(i), pointsOf(*area)[size_t(i)].X) << i;
    EXPECT_TRUE(area->XYIsInside(2, 2));
    EXPECT_FALSE(area->XYIsInside(7, 7));
    EXPECT_TRUE(area->HasLine(cb, false));

    // Swapped: the lines in the opposite order, each walked the other way.
    const double before = area->RealWholeArea();
    area->SetSwapBorder(true);
    EXPECT_EQ(area->Get(0), ca);
    EXPECT_EQ(area->Get(2), ab);
    EXPECT_EQ(area->LinesOriginesHex(), QStringLiteral("02"));
    EXPECT_EQ(pointsOf(*area), (std::vector<TDoubleCoord>{{0, 0}, {10, 0}, {5, 5}, {0, 10}}));
    EXPECT_DOUBLE_EQ(area->RealWholeArea(), -before);
}

TEST_F(AreaElements, ConvertedAreaTakesItsValuesAndLineBorderedHoles)
{
    auto *outer = makeBorder(
        {{makeLine({{0, 0}, {0, 10}, {10, 10}}), true}, {makeLine({{10, 10}, {10, 0}, {0, 0}}), true}});
    auto *lineHole = makeBorder({{makeLine({{2, 2}, {3, 2}, {3, 3}, {2, 2}}), true}});
    auto *plainHole = makeArea({{6, 6}, {7, 6}, {7, 7}});
    outer->AddHole(lineHole);
    outer->AddHole(plainHole);
    outer->SetFixedArea(99.5);
    outer->SetFixedAreaIndex(3);
    outer->SetRelRefX(0.5);
    std::unique_ptr<TPolyLineAreaElement> owner(outer);

    std::unique_ptr<TAreaElement> plain(outer->CreateAreaElement());
    EXPECT_EQ(plain->FixedArea(), 99.5);
    EXPECT_EQ(plain->FixedAreaIndex(), 3);
    EXPECT_EQ(plain->RelRefX(), 0.5);
    ASSERT_TRUE(plain->Holes());
    // Only the hole bordered by lines is converted.
    ASSERT_EQ(plain->Holes()->GetCount(), 1);
    auto *hole = static_cast<TAreaElement *>(plain->Holes()->Get(0));
    EXPECT_EQ(pointsOf(*hole), (std::vector<TDoubleCoord>{{2, 2}, {3, 2}, {3, 3}, {2, 2}}));
    EXPECT_TRUE(hole->IsHole());

    // The inside test of the bordered area leaves out both holes.
    EXPECT_FALSE(outer->XYIsInside(6.8, 6.5));
    EXPECT_FALSE(outer->XYIsInside(2.9, 2.5));
    EXPECT_TRUE(outer->XYIsInside(5, 5));
    EXPECT_DOUBLE_EQ(outer->Area(), 100 - 0.5 - 0.5);
}

// Two squares side by side, bordered by lines; the line between them is
// shared, walked downwards by the left square and upwards by the right one.
class SharedBorder : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        shared = makeLine({{10, 10}, {10, 0}});
        left.reset(makeBorder({{makeLine({{0, 0}, {0, 10}}), true},
                               {makeLine({{0, 10}, {10, 10}}), true},
                               {shared, true},
                               {makeLine({{10, 0}, {0, 0}}), true}}));
        right.reset(makeBorder({{shared, false},
                                {makeLine({{10, 10}, {20, 10}}), true},
                                {makeLine({{20, 10}, {20, 0}}), true},
                                {makeLine({{20, 0}, {10, 0}}), true}}));
    }

    TPolyLineElement *shared = nullptr;
    std::unique_ptr<TPolyLineAreaElement> left;
    std::unique_ptr<TPolyLineAreaElement> right;
};

TEST_F(SharedBorder, NeighboursShareTheLineAndSplitThePlaneAlongIt)
{
    EXPECT_EQ(shared->GetOwnersCount(), 2);
    EXPECT_DOUBLE_EQ(left->RealWholeArea(), 100);
    EXPECT_DOUBLE_EQ(right->RealWholeArea(), 100);
    struct Case {
        double x, y;
        bool inLeft, inRight;
    };
    const Case cases[] = {
        {5, 5, true, false},
        {15, 5, false, true},
        {10, 5, false, false}, // on the shared line
        {25, 5, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(left->XYIsInside(c.x, c.y), c.inLeft) << c.x;
        EXPECT_EQ(right->XYIsInside(c.x, c.y), c.inRight) << c.x;
    }
    // Near the shared line both are hit.
    EXPECT_TRUE(left->IsHitByXY(10.2, 5, 0.5));
    EXPECT_TRUE(right->IsHitByXY(9.8, 5, 0.5));
}

TEST_F(SharedBorder, APieceCutOffTheSharedLineKeepsBothBordersClosed)
{
    // The shared line gets a middle vertex, then is cut there: the line
    // keeps its second half, the first half is announced as a new piece.
    shared->InsertXY(1, 10, 5);
    auto *piece = makeLine({{10, 10}, {10, 5}});
    shared->FreeElementIndex(0);
    shared->RecalculateRect();
    announcePiece(shared, piece);

    EXPECT_EQ(piece->GetOwnersCount(), 2);
    // Walked from its start by the left square: the piece comes before it.
    EXPECT_EQ(left->IndexOf(piece), 2);
    EXPECT_EQ(left->IndexOf(shared), 3);
    // Walked from its end by the right one: the piece comes after it, also
    // walked from its end.
    EXPECT_EQ(right->IndexOf(shared), 0);
    EXPECT_EQ(right->IndexOf(piece), 1);
    EXPECT_TRUE(right->HasLine(piece, false));
    EXPECT_EQ(pointsOf(*left), (std::vector<TDoubleCoord>{{0, 0}, {0, 10}, {10, 10}, {10, 5}, {10, 0}}));
    EXPECT_EQ(pointsOf(*right), (std::vector<TDoubleCoord>{{10, 0}, {10, 5}, {10, 10}, {20, 10}, {20, 0}}));
    EXPECT_DOUBLE_EQ(left->Area(), 100);
    EXPECT_DOUBLE_EQ(right->Area(), 100);
    EXPECT_TRUE(left->XYIsInside(9, 7));
    EXPECT_TRUE(right->XYIsInside(11, 7));
}

TEST_F(SharedBorder, RemovingABorderLineTakesItsFlagAlong)
{
    // Removing the right square's first line moves the other flags down.
    right->RemoveElement(shared);
    EXPECT_EQ(shared->GetOwnersCount(), 1);
    EXPECT_EQ(right->LinesOriginesHex(), QStringLiteral("07"));
    EXPECT_EQ(right->CoordsCount(), 3);
}
