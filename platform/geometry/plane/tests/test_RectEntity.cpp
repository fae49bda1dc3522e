// Rect entities: reference points, alignments, region tests and the box
// kept up to date from children.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/geometry/plane/DateTimeText.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <QLocale>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A rect entity with the box set directly.
std::unique_ptr<TRectEntity> box(double minX, double minY, double maxX, double maxY)
{
    auto e = std::make_unique<TRectEntity>();
    e->SetByDoubleRect({minX, minY, maxX, maxY});
    return e;
}

TDoubleRect rectOf(const TRectEntity &e)
{
    return e.GetRect()->DoubleRect();
}

} // namespace

class RectEntity : public GeometryTest {};

TEST_F(RectEntity, EveryReferencePositionMovesTheBoxAroundTheFixedPoint)
{
    // A 10 x 10 box at (0, 0) with the reference point at its Min corner:
    // choosing a position keeps the absolute point (0, 0) and moves the box.
    struct Case {
        TRefPosition position;
        double relX, relY;
        TDoubleRect expected;
        const char *horiz, *vert;
    };
    const Case cases[] = {
        {1, 0, 0, {0, 0, 10, 10}, "LEFT", "DOWN"},         {2, 0, 0.5, {0, -5, 10, 5}, "LEFT", "CENTER"},
        {3, 0, 1, {0, -10, 10, 0}, "LEFT", "TOP"},         {4, 0.5, 0, {-5, 0, 5, 10}, "CENTER", "DOWN"},
        {5, 0.5, 0.5, {-5, -5, 5, 5}, "CENTER", "CENTER"}, {6, 0.5, 1, {-5, -10, 5, 0}, "CENTER", "TOP"},
        {7, 1, 0, {-10, 0, 0, 10}, "RIGHT", "DOWN"},       {8, 1, 0.5, {-10, -5, 0, 5}, "RIGHT", "CENTER"},
        {9, 1, 1, {-10, -10, 0, 0}, "RIGHT", "TOP"},
    };
    for (const Case &c : cases) {
        auto e = box(0, 0, 10, 10);
        e->SetRefPosition(c.position);
        SCOPED_TRACE(int(c.position));
        EXPECT_EQ(rectOf(*e), c.expected);
        EXPECT_EQ(e->RefPosition(), c.position);
        EXPECT_EQ(e->RelRefX(), c.relX);
        EXPECT_EQ(e->RelRefY(), c.relY);
        EXPECT_EQ(e->GetX(), 0);
        EXPECT_EQ(e->GetY(), 0);
        EXPECT_EQ(e->HorizAllign(), QString::fromLatin1(c.horiz));
        EXPECT_EQ(e->VertAllign(), QString::fromLatin1(c.vert));
    }
}

TEST_F(RectEntity, PositionsOutsideTheGridChangeNothingAndOtherRatiosReadZero)
{
    auto e = box(0, 0, 10, 10);
    e->SetRefPosition(5);
    for (int p : {0, 10, 255}) {
        e->SetRefPosition(TRefPosition(p));
        EXPECT_EQ(rectOf(*e), (TDoubleRect{-5, -5, 5, 5}));
    }
    e->SetRelRefX(0.25);
    EXPECT_EQ(e->RefPosition(), 0);
    EXPECT_EQ(e->HorizAllign(), QStringLiteral("OTHER"));
    EXPECT_EQ(e->VertAllign(), QStringLiteral("CENTER"));
}

TEST_F(RectEntity, AlignmentWordsIgnoreCaseAndUnknownWordsChangeNothing)
{
    auto e = box(0, 0, 10, 4);
    e->SetPropertyStringByName("HorizAllign", "center");
    EXPECT_EQ(e->RelRefX(), 0.5);
    EXPECT_EQ(rectOf(*e), (TDoubleRect{-5, 0, 5, 4}));
    e->SetPropertyStringByName("HorizAllign", "MIDDLE");
    EXPECT_EQ(e->GetPropertyStringByName("HorizAllign"), QStringLiteral("CENTER"));
    e->SetPropertyStringByName("VertAllign", "Top");
    EXPECT_EQ(e->RelRefY(), 1);
    EXPECT_EQ(rectOf(*e), (TDoubleRect{-5, -4, 5, 0}));
    e->SetPropertyStringByName("VertAllign", "UP");
    EXPECT_EQ(e->VertAllign(), QStringLiteral("TOP"));
}

TEST_F(RectEntity, RelativeAndOffsetSettersKeepTheAbsolutePoint)
{
    auto e = box(0, 0, 10, 4);
    e->SetRelRefX(0.5);
    EXPECT_EQ(rectOf(*e), (TDoubleRect{-5, 0, 5, 4}));

    // The height decides DeltaRefY, also when the X extent is inverted.
    auto inverted = box(5, 0, 0, 10);
    inverted->SetDeltaRefY(4);
    EXPECT_EQ(inverted->RelRefY(), 0.4);
    // A height of 0 reads as 0.00001.
    auto flat = box(0, 0, 10, 0);
    flat->SetDeltaRefY(0.000005);
    EXPECT_DOUBLE_EQ(flat->RelRefY(), 0.5);
    // A negative width is too small to divide by: relative 0.
    inverted->SetDeltaRefX(2);
    EXPECT_EQ(inverted->RelRefX(), 0);

    // AbsRef moves the reference point, not the box.
    auto a = box(2, 3, 12, 8);
    a->SetAbsRefX(7);
    a->SetAbsRefY(5.5);
    EXPECT_EQ(rectOf(*a), (TDoubleRect{2, 3, 12, 8}));
    EXPECT_EQ(a->RefPosition(), 5);
    EXPECT_EQ(a->DeltaRefX(), 5);
    EXPECT_EQ(a->CenterX(), 7);
    EXPECT_EQ(a->CenterY(), 5.5);
}

TEST_F(RectEntity, ResizingGrowsFromMinAndKeepsTheAbsolutePoint)
{
    auto e = box(0, 0, 10, 10);
    e->SetRefPosition(5); // (-5, -5)-(5, 5), point (0, 0)
    e->SetWidth(20);
    EXPECT_EQ(rectOf(*e), (TDoubleRect{-5, -5, 15, 5}));
    EXPECT_EQ(e->GetX(), 0);
    EXPECT_EQ(e->RelRefX(), 0.25);
    e->SetHeight(40);
    EXPECT_EQ(e->MaxY(), 35);
    EXPECT_EQ(e->GetY(), 0);
}

TEST_F(RectEntity, MovingByTheReferencePoint)
{
    TRectEntity empty;
    empty.SetX(3); // an invalid box becomes a box of zero width there
    EXPECT_EQ(empty.MinX(), 3);
    EXPECT_EQ(empty.MaxX(), 3);
    EXPECT_FALSE(empty.IsValid());
    empty.SetY(4);
    EXPECT_TRUE(empty.IsValid());

    auto e = box(0, 0, 10, 10);
    e->SetRefPosition(9);
    e->SetX(100);
    e->SetY(-100);
    EXPECT_EQ(rectOf(*e), (TDoubleRect{90, -110, 100, -100}));
    e->SetPropertyStringByName("DeltaX", "1");
    e->SetPropertyStringByName("DeltaY", "-1");
    EXPECT_EQ(rectOf(*e), (TDoubleRect{91, -111, 101, -101}));
}

TEST_F(RectEntity, RegionTestsIncludeTheirBounds)
{
    auto e = box(0, 0, 10, 10);
    EXPECT_TRUE(e->IsOverRegion(10, 10, 20, 20));
    EXPECT_FALSE(e->IsOverRegion(10.5, 0, 20, 20));
    EXPECT_TRUE(e->IsOverRegionEx(-5, 10, 0, 20));
    EXPECT_TRUE(e->IsInsideRegion(0, 0, 10, 10));
    EXPECT_FALSE(e->IsInsideRegion(0, 0, 9, 10));
    EXPECT_TRUE(e->RegionIsInside(0, 0, 10, 10));
    EXPECT_FALSE(e->RegionIsInside(-1, 0, 10, 10));
    EXPECT_TRUE(e->PointIsInside(10, 0));
    EXPECT_FALSE(e->PointIsInside(10.001, 0));
    T2DCoordinate inside(5, 5);
    EXPECT_TRUE(e->IsHit(&inside, 0));
    EXPECT_FALSE(e->IsHit(nullptr, 100));
    EXPECT_TRUE(e->IsHitByXY(0, 10, 0));

    EXPECT_EQ(e->InterSectByRect({5, 5, 20, 20}), (TDoubleRect{5, 5, 10, 10}));
    EXPECT_EQ(e->InterSectByRect({10, 0, 20, 10}), (TDoubleRect{0, 0, 0, 0})); // only an edge
    EXPECT_EQ(e->InterSectByRect({20, 20, 30, 30}), (TDoubleRect{0, 0, 0, 0}));
}

TEST_F(RectEntity, BoxGrowsFromChildrenAndIsResetOnlyWhenAsked)
{
    TRectEntity layer;
    layer.AddAndUpdateRect(new T2DCoordinate(1, 1));
    auto *child = new TRectEntity;
    child->SetByDoubleRect({5, -2, 6, 0});
    layer.AddAndUpdateRect(child);
    layer.AddAndUpdateRect(new TRectEntity);  // empty: changes nothing
    layer.AddAndUpdateRect(new TOwnerEntity); // no box: changes nothing
    layer.UpdateRect(nullptr);
    EXPECT_EQ(rectOf(layer), (TDoubleRect{1, -2, 6, 1}));

    child->SetByDoubleRect({2, 0, 3, 0.5});
    layer.Update();
    EXPECT_EQ(rectOf(layer), (TDoubleRect{1, -2, 6, 1})); // only grows
    layer.ResetAndUpdate();
    EXPECT_EQ(rectOf(layer), (TDoubleRect{1, 0, 3, 1}));
    layer.SetPropertyStringByName("UpdateNoReset", "FALSE");
    EXPECT_FALSE(layer.IsValid());
    layer.SetPropertyStringByName("UpdateNoReset", "TRUE");
    EXPECT_EQ(rectOf(layer), (TDoubleRect{1, 0, 3, 1}));
}

TEST_F(RectEntity, AssignCopiesIndexAndBoxButNotTheReferencePoint)
{
    auto from = box(1, 2, 3, 4);
    from->SetIndex(17);
    from->SetRefPosition(9);
    TRectEntity to;
    to.Assign(from.get());
    EXPECT_EQ(to.Index(), 17);
    EXPECT_EQ(rectOf(to), rectOf(*from));
    EXPECT_NE(to.GetRect(), from->GetRect());
    EXPECT_EQ(to.RefPosition(), 1);

    std::unique_ptr<TElement> env(from->CreateEnvelope());
    auto *e = dynamic_cast<TRectEntity *>(env.get());
    ASSERT_TRUE(e);
    EXPECT_EQ(rectOf(*e), rectOf(*from));
}

TEST_F(RectEntity, BoxAndReferenceCoordinateAreTakenOver)
{
    TRectEntity e;
    e.SetRect(new TRectangle(TDoubleRect{0, 0, 4, 4}));
    EXPECT_EQ(e.Width(), 4);
    e.SetRect(nullptr);
    EXPECT_FALSE(e.IsValid()); // made empty again on the next read
    e.SetByDoubleRect({0, 0, 4, 4});
    e.SetRefCoordinate(new T2DCoordinate(1, 1));
    EXPECT_EQ(e.RefPosition(), 9);
    EXPECT_EQ(rectOf(e), (TDoubleRect{0, 0, 4, 4})); // taking it moves nothing
    // The box is a part of the entity; its corners and the reference
    // coordinate count as the vertices they are.
    EXPECT_EQ(e.GetSize(), int(sizeof(TRectEntity) + 3 * sizeof(T2DCoordinate)));
}

// The box lives inside the entity: one address for the entity's life,
// whatever is set. A box handed over gives its values and is freed (the
// leak check sees one that is not); the entity's own box handed back, or
// a geometry's box read through its map object, changes nothing.
TEST_F(RectEntity, HandedBoxGivesItsValuesToTheBoxInside)
{
    TRectEntity e;
    TRectangle *inside = e.GetRect();
    EXPECT_FALSE(e.IsValid());
    // A box handed over with its corner objects made gives their values.
    auto withCorners = [] {
        auto *r = new TRectangle(TDoubleRect{0, 0, 1, 1});
        r->GetMin()->setXY(1, 2);
        r->GetMax()->setXY(3, 5);
        return r;
    };
    struct Case {
        const char *what;
        TRectangle *given; // null: the entity's own box
        TDoubleRect expected;
        bool valid;
    };
    const Case cases[] = {
        {"a new box", new TRectangle(TDoubleRect{0, 0, 4, 4}), {0, 0, 4, 4}, true},
        {"its own box", nullptr, {0, 0, 4, 4}, true},
        {"a box with corners made", withCorners(), {1, 2, 3, 5}, true},
        {"an empty box", new TRectangle, {kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMax, kEmptyBoxMax}, false},
        {"a box again", new TRectangle(TDoubleRect{-1, -2, 1, 2}), {-1, -2, 1, 2}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        e.SetRect(c.given ? c.given : e.GetRect());
        EXPECT_EQ(e.GetRect(), inside);
        EXPECT_EQ(rectOf(e), c.expected);
        EXPECT_EQ(e.IsValid(), c.valid);
    }
    e.SetRect(nullptr);
    EXPECT_EQ(e.GetRect(), inside);
    EXPECT_FALSE(e.IsValid());
    // The box's corner objects made on reading live with it.
    inside->GetMin()->setXY(7, 8);
    EXPECT_EQ(e.MinX(), 7);
    EXPECT_EQ(e.GetSize(), int(sizeof(TRectEntity) + 2 * sizeof(T2DCoordinate)));
}

TEST_F(RectEntity, BoxAndAbsoluteReferenceSetAtOnceAsOneByOne)
{
    // The box and reference point set in one step read exactly as the box
    // taken and the absolute point set after it: boxes of zero width or
    // height, an empty (upside-down) box, a point outside, with and without
    // a reference coordinate before, with one handed over.
    struct Case {
        const char *what;
        TDoubleRect box;
        double x, y;
    } cases[] = {
        {"plain", {1, 2, 5, 10}, 2.5, 7.25},
        {"zero width", {3, 0, 3, 8}, 3, 4},
        {"zero height", {0, 6, 8, 6}, 0.1, 6},
        {"a point", {4, 4, 4, 4}, 4, 4},
        {"empty", {kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMax, kEmptyBoxMax}, 0, 0},
        {"point outside", {0, 0, 1, 1}, -3, 7},
    };
    for (const Case &c : cases) {
        for (int way = 0; way < 3; ++way) {
            TRectEntity expected;
            if (way == 1)
                expected.SetRelRefCoords(0.5, 0.5);
            expected.SetRect(new TRectangle(c.box));
            expected.SetAbsRefX(c.x);
            expected.SetAbsRefY(c.y);
            TRectEntity got;
            if (way == 1)
                got.SetRelRefCoords(0.5, 0.5);
            got.SetBoxAndAbsRef(c.box, c.x, c.y, way == 2 ? new T2DCoordinate(9, 9) : nullptr);
            EXPECT_EQ(rectOf(got), rectOf(expected)) << c.what << ' ' << way;
            EXPECT_EQ(got.RelRefX(), expected.RelRefX()) << c.what << ' ' << way;
            EXPECT_EQ(got.RelRefY(), expected.RelRefY()) << c.what << ' ' << way;
            EXPECT_EQ(got.AbsRefX(), expected.AbsRefX()) << c.what << ' ' << way;
            EXPECT_EQ(got.AbsRefY(), expected.AbsRefY()) << c.what << ' ' << way;
        }
    }
}

TEST_F(RectEntity, PublishedValuesReadAndWriteAsTexts)
{
    TRectEntity e;
    SetPropertyTextByName(&e, "MinX", "2");
    SetPropertyTextByName(&e, "MinY", "3");
    SetPropertyTextByName(&e, "Width", "10");
    SetPropertyTextByName(&e, "Height", "5");
    SetPropertyTextByName(&e, "RefPosition", "5");
    EXPECT_EQ(GetPropertyTextByName(&e, "MaxX"), QStringLiteral("7")); // moved about the centre
    EXPECT_EQ(GetPropertyTextByName(&e, "X"), QStringLiteral("2"));
    EXPECT_EQ(GetPropertyTextByName(&e, "AbsRefY"), QStringLiteral("3"));
    EXPECT_EQ(GetPropertyTextByName(&e, "IsValid"), QStringLiteral("True"));
    EXPECT_EQ(GetPropertyTextByName(&e, "RefPosition"), QStringLiteral("5"));
}

// Time stamps read in the user's short format; on a machine that chose no
// language (the C locale) in Czech, never with an English month name.
TEST(DateTimeTextTest, TimeStampsReadInCzechWhereTheMachineChoseNoLanguage)
{
    const QLocale::Language language = QLocale::system().language();
    if (language != QLocale::C && language != QLocale::Czech)
        GTEST_SKIP() << "the machine's language is " << QLocale::languageToString(language).toStdString();
    struct Case {
        double dateTime;
        const char *text;
    };
    // 45275 is 15 December 2023.
    const Case cases[] = {
        {45275.0, "15.12.23"},
        {45275.25, "15.12.23 6:00"},
        {-1.25, "29.12.99 6:00"},
    };
    for (const Case &c : cases) {
        const QString text = DateTimeText(c.dateTime);
        EXPECT_FALSE(text.contains(QStringLiteral("Dec"))) << text.toStdString();
        EXPECT_EQ(text.simplified().remove(QLatin1Char(' ')), QString::fromUtf8(c.text).remove(QLatin1Char(' ')))
            << c.dateTime;
    }
}
