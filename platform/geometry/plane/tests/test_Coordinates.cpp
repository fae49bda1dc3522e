// Coordinate elements and the box TRectangle.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <memory>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

class Coordinates : public GeometryTest {};

TEST_F(Coordinates, BaseCoordinateAnswersMinusOneAndIgnoresSetters)
{
    TCoordinate c;
    c.SetX(5);
    c.SetY(6);
    c.SetZ(7);
    EXPECT_EQ(c.GetX(), -1);
    EXPECT_EQ(c.GetY(), -1);
    EXPECT_EQ(c.GetZ(), -1);
    EXPECT_EQ(c.GetPropertyStringByName("X"), QStringLiteral("-1"));
}

TEST_F(Coordinates, DuplicateKeepsClassValuesAndSystem)
{
    T3DCoordinate c(1.5, -2.25, 300);
    c.SetCS(7);
    std::unique_ptr<TCoordinate> copy(c.CreateDuplicate());
    ASSERT_EQ(copy->ClassName(), QStringLiteral("T3DCoordinate"));
    EXPECT_EQ(copy->GetX(), 1.5);
    EXPECT_EQ(copy->GetY(), -2.25);
    EXPECT_EQ(copy->GetZ(), 300);
    EXPECT_EQ(copy->CS(), 7);
    EXPECT_EQ(copy->GetOwnersCount(), 0);

    std::unique_ptr<TElement> env(c.CreateEnvelope());
    auto *e = dynamic_cast<T3DCoordinate *>(env.get());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetX(), 1.5);
    EXPECT_EQ(e->GetZ(), 300);
    EXPECT_EQ(e->GetID(), 0);

    const TDoubleRect r = c.GetRegion();
    EXPECT_EQ(r, (TDoubleRect{1.5, -2.25, 1.5, -2.25}));
}

TEST_F(Coordinates, VertexKeepsItsHoldersAndLeavesThemWhenFreed)
{
    TOwnerEntity a, b;
    auto *v = new T2DCoordinate(1, 2);
    a.AddElement(v);
    b.AddElement(v);
    EXPECT_EQ(v->GetOwnersCount(), 2);
    a.FreeElement(v); // only detached: b still holds it
    EXPECT_EQ(v->GetOwnersCount(), 1);
    EXPECT_EQ(b.GetCount(), 1);
    a.AddElement(v);
    delete v; // freed directly: leaves both holders
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(b.GetCount(), 0);
}

TEST_F(Coordinates, NewBoxIsEmptyAndFirstPointMakesAValidBoxOfZeroSize)
{
    TRectangle r;
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{1e30, 1e30, -1e30, -1e30}));
    r.UpdateByXY(5, 7);
    EXPECT_TRUE(r.IsValid());
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{5, 7, 5, 7}));
    EXPECT_EQ(r.Width(), 0);

    TRectEntity e;
    e.GetRect()->UpdateByXY(5, 7);
    EXPECT_EQ(e.Width(), 0.00001);
    EXPECT_EQ(e.Height(), 0.00001);
    EXPECT_EQ(e.GetMaxLength(), 0);
    r.Reset();
    EXPECT_FALSE(r.IsValid());
}

TEST_F(Coordinates, ValidityOfBoxes)
{
    struct Case {
        TDoubleRect box;
        bool valid;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, true},
        {{0, 0, 0, 0}, true},
        {{1, 0, 0, 1}, false},      // inverted X
        {{0, 1, 1, 0}, false},      // inverted Y
        {{0, 0, 1e30, 1}, false},   // exactly 1e30
        {{-1e30, 0, 1, 1}, false},  // exactly -1e30
        {{0, 0, 9.99e29, 1}, true}, // just below
        {{1e30, 1e30, -1e30, -1e30}, false},
    };
    for (const Case &c : cases) {
        TRectangle r(c.box);
        EXPECT_EQ(r.IsValid(), c.valid) << ::testing::PrintToString(c.box);
    }
}

TEST_F(Coordinates, EmptyRectangleExtendsNothingWhileEmptyRecordStretchesToInvalid)
{
    TRectangle r(TDoubleRect{0, 0, 2, 3});
    TRectangle empty;
    r.UpdateByRectangle(&empty);
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{0, 0, 2, 3}));
    r.UpdateByDoubleRect(empty.DoubleRect());
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{-1e30, -1e30, 1e30, 1e30}));
    EXPECT_FALSE(r.IsValid());
}

TEST_F(Coordinates, CornerGivenAboveMaxIsSortedIn)
{
    TRectangle r(TDoubleRect{0, 0, 10, 10});
    r.SetMin(new T2DCoordinate(20, 5));
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{10, 5, 20, 10}));
    r.SetMax(nullptr); // made again at (0, 0) by the sort, and sorted in
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{0, 0, 10, 5}));
}

// A box keeps its values until a corner is asked for; the corner then
// holds that corner's values: what is set through it is the box's, and what
// the box is given reaches the corner; the other corner stays a value.
TEST_F(Coordinates, ACornerAskedForLaterHoldsTheBoxsValues)
{
    TRectangle r(TDoubleRect{1, 2, 3, 4});
    r.UpdateByXY(5, -1);
    T2DCoordinate *lo = r.GetMin();
    EXPECT_EQ(lo->GetX(), 1);
    EXPECT_EQ(lo->GetY(), -1);
    EXPECT_EQ(r.GetMin(), lo);
    lo->SetX(-7);
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{-7, -1, 5, 4}));
    r.Move(1, 1);
    EXPECT_EQ(lo->GetX(), -6);
    EXPECT_EQ(lo->GetY(), 0);
    r.UpdateByXY(-10, 20);
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{-10, 0, 6, 20}));
    EXPECT_EQ(lo->GetX(), -10);
    EXPECT_EQ(r.GetMax()->GetY(), 20);
    r.Reset();
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(lo->GetX(), kEmptyBoxMin);
    EXPECT_EQ(r.GetSize(), int(sizeof(TRectangle) + 2 * sizeof(T2DCoordinate)));
}

// The two corner objects are made apart: making one leaves the other's
// values in the box, and a corner given or taken away leaves the other as
// it was, made or not.
TEST_F(Coordinates, CornersMadeOneByOneLeaveTheOtherWhereItWas)
{
    TRectangle r(TDoubleRect{1, 2, 3, 4});
    T2DCoordinate *hi = r.GetMax();
    r.SetMinX(-1);
    hi->SetX(7);
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{-1, 2, 7, 4}));
    EXPECT_EQ(r.GetSize(), int(sizeof(TRectangle) + 2 * sizeof(T2DCoordinate)));

    // Taking the made corner away puts it at (0, 0); the min keeps its box values.
    r.SetMax(nullptr);
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{-1, 0, 0, 2}));

    // A corner given to a box that made none is the one read from then on.
    TRectangle given(TDoubleRect{0, 0, 5, 5});
    auto *lo = new T2DCoordinate(-2, -3);
    given.SetMin(lo);
    EXPECT_EQ(given.GetMin(), lo);
    EXPECT_EQ(given.DoubleRect(), (TDoubleRect{-2, -3, 5, 5}));
    given.SetMaxY(9);
    EXPECT_EQ(given.MaxY(), 9);
    given.SetMin(nullptr);
    EXPECT_EQ(given.DoubleRect(), (TDoubleRect{0, 0, 5, 9}));
    EXPECT_NE(given.GetMin(), nullptr);
    EXPECT_EQ(given.GetMin()->GetX(), 0);
}

// Corners are kept apart from their box, each box's its own: boxes side by
// side (of entities, in a list, alone) read their own corners whatever was
// made or freed around them, and a corner goes with its box (a reference to
// it then reads none; ASan: each once).
TEST_F(Coordinates, CornersAreEachBoxsOwnAndGoWithIt)
{
    std::vector<std::unique_ptr<TRectEntity>> entities;
    std::vector<std::unique_ptr<TRectangle>> boxes;
    std::vector<WeakRef<T2DCoordinate>> mins, maxes;
    for (int i = 0; i < 6; ++i) {
        const double d = 10.0 * i;
        TRectangle *r = nullptr;
        if (i % 2 == 0) {
            entities.push_back(std::make_unique<TRectEntity>());
            r = entities.back()->GetRect();
            r->UpdateByDoubleRect({d, d, d + 1, d + 1});
        } else {
            boxes.push_back(std::make_unique<TRectangle>(TDoubleRect{d, d, d + 1, d + 1}));
            r = boxes.back().get();
        }
        mins.emplace_back(r->GetMin());
        maxes.emplace_back(i % 3 == 0 ? r->GetMax() : nullptr);
    }
    const auto boxOf = [&](int i) -> TRectangle * {
        if (i % 2 != 0)
            return boxes[size_t(i / 2)].get();
        const auto &entity = entities[size_t(i / 2)];
        return entity ? entity->GetRect() : nullptr;
    };
    entities[1].reset();
    boxes[1].reset();
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const double d = 10.0 * i;
        TRectangle *r = boxOf(i);
        if (!r) {
            EXPECT_EQ(mins[size_t(i)].get(), nullptr);
            EXPECT_EQ(maxes[size_t(i)].get(), nullptr);
            continue;
        }
        ASSERT_EQ(r->GetMin(), mins[size_t(i)].get());
        EXPECT_EQ(r->DoubleRect(), (TDoubleRect{d, d, d + 1, d + 1}));
        r->GetMin()->SetX(d - 5);
        EXPECT_EQ(r->MinX(), d - 5);
        if (maxes[size_t(i)].get()) {
            EXPECT_EQ(r->GetMax(), maxes[size_t(i)].get());
        }
    }
}

TEST_F(Coordinates, GrowingMovingAndMeasuring)
{
    TRectangle r(TDoubleRect{-2, -1, 2, 1});
    r.GrowbyKoef(3); // (1 + 3) / 2 times as large about the centre
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{-4, -2, 4, 2}));
    r.Grow(-20, 2); // the width does not go below 0
    EXPECT_EQ(r.Width(), 0);
    EXPECT_EQ(r.Height(), 6);
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{6, -3, 6, 3}));
    r.Move(1, 1);
    EXPECT_EQ(r.DoubleRect(), (TDoubleRect{7, -2, 7, 4}));
    EXPECT_EQ(r.Dimension(), 6);
    EXPECT_EQ(r.CenterCoord(), (TDoubleCoord{7, 1}));

    TRectangle unit(TDoubleRect{0, 0, 1, 1});
    EXPECT_EQ(unit.AsDoubleRect(), (TDoubleRect{-10, -10, 11, 11}));
    EXPECT_EQ(unit.GetPropertyStringByName("Width"), QStringLiteral("1"));
}

TEST_F(Coordinates, OverlapCountsTouchingBoxes)
{
    TRectangle a(TDoubleRect{0, 0, 1, 1});
    TRectangle touching(TDoubleRect{1, 1, 2, 2});
    TRectangle apart(TDoubleRect{1.0001, 0, 2, 1});
    EXPECT_TRUE(a.IsOverlap(&touching));
    EXPECT_FALSE(a.IsOverlap(&apart));
    EXPECT_FALSE(a.IsOverlap(nullptr));
}

TEST_F(Coordinates, AssignAndDuplicateCopyTheFourValues)
{
    TRectangle a(TDoubleRect{1, 2, 3, 4});
    TRectangle b;
    b.Assign(&a);
    EXPECT_EQ(b.DoubleRect(), a.DoubleRect());
    T2DCoordinate notABox(9, 9);
    b.Assign(&notABox);
    EXPECT_EQ(b.DoubleRect(), a.DoubleRect());
    std::unique_ptr<TRectangle> copy(a.CreateDuplicate());
    EXPECT_EQ(copy->DoubleRect(), a.DoubleRect());
    EXPECT_EQ(a.GetSize(), int(sizeof(TRectangle) + 2 * sizeof(T2DCoordinate)));
}
