// TopoL map objects: type letters by class and by geometry, the attribute
// file of a registered object (pieces of a divided object keep the
// object's kind), the text's start point and text, areas in hectares and
// the export elements reading another element's properties.

#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/exchange/topol/e_Registers.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The tests build elements in memory and compare what their getters return, both through typed
// calls and through properties addressed by name. Most use a free-standing element. The attribute
// file test registers elements in a block first, because a file name comes from the block's name,
// a type letter and the kind together. Geometries, pieces and property objects made with new are
// handed over and never deleted here.
class TopolElements : public topol::test::TopolWorldTest {};

} // namespace

// ObjectType() of a line or area element is fixed by its class, while PhysicalObjectType() follows
// the geometry and is a space when there is none. For a plain TTopoLElement both follow the
// geometry.
TEST_F(TopolElements, TypeLettersByClassAndByGeometry)
{
    TTopolLineElement bare;
    EXPECT_EQ(bare.PhysicalObjectType(), QLatin1Char(' '));
    EXPECT_EQ(bare.ObjectType(), QLatin1Char('L'));
    EXPECT_EQ(bare.Delka(), 0);
    EXPECT_EQ(bare.DBFName(), QString());

    struct Case {
        TGeometry *geometry;
        char letter;
    } const cases[] = {
        {new TPointElement, 'B'},
        {new TTextElement, 'T'},
        {makeLine({{0, 0}, {3, 4}}), 'L'},
        {makeArea({{0, 0}, {10, 0}, {10, 10}, {0, 0}}), 'P'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letter);
        TTopoLElement plain;
        plain.SetGeometry(c.geometry);
        EXPECT_EQ(plain.ObjectType(), QLatin1Char(c.letter));
        EXPECT_EQ(plain.PhysicalObjectType(), QLatin1Char(c.letter));
    }
    TTopolAreaElement area;
    // Class and geometry disagree on purpose here: the area class still answers P, the point
    // inside it B, and a point yields zero hectares.
    area.SetGeometry(new TPointElement);
    EXPECT_EQ(area.ObjectType(), QLatin1Char('P'));
    EXPECT_EQ(area.PhysicalObjectType(), QLatin1Char('B'));
    EXPECT_EQ(area.Hektars(), 0);
}

// The name is the block name, a backslash, the type letter, the kind padded to four digits and
// .DBF. Kind 3 of a line gives L0003.DBF; the text is never given a kind, so it gets T0000.DBF.
TEST_F(TopolElements, AttributeFileByBlockTypeAndTheFirstElementsKind)
{
    TTopolBlockRegister block;
    block.SetName(QStringLiteral("C:\\DATA\\B"));
    auto *line = new TTopolLineElement;
    line->SetCislo(8);
    line->SetDruh(3);
    line->SetGeometry(makeLine({{0, 0}, {3, 4}}));
    block.RegisterObject(line);
    EXPECT_EQ(line->DBFName(), QStringLiteral("C:\\DATA\\B\\L0003.DBF"));
    // From 0,0 to 3,4 the length is the square root of 9 + 16, which is 5.
    EXPECT_EQ(line->Delka(), 5);

    auto *text = new TTopolTextElement;
    text->SetCislo(1);
    text->SetGeometry(new TTextElement);
    block.RegisterObject(text);
    EXPECT_EQ(text->DBFName(), QStringLiteral("C:\\DATA\\B\\T0000.DBF"));

    // A piece given another kind still reads the object's file and record.
    auto *piece = new TTopolLineElement;
    piece->SetCislo(100);
    piece->SetDruh(5);
    piece->SetGeometry(makeLine({{3, 4}, {6, 8}}));
    // The message is posted, so pump() has to run before the piece is asked for its file.
    line->PostMsgToOwners(tm_DivideGeometry, piece, false);
    pump();
    EXPECT_EQ(piece->DBFName(), QStringLiteral("C:\\DATA\\B\\L0003.DBF"));
    // The number is that of the divided line, 8, not the 100 set on the piece.
    EXPECT_EQ(piece->OrigNo(), 8);

    EXPECT_EQ(TopolDBFFileName(QStringLiteral("D:\\B1"), QLatin1Char('P'), 12), QStringLiteral("D:\\B1\\P0012.DBF"));
}

// Druh and Group are two names for one value: 7 written by name shows in both, and SetGroup(9)
// changes Druh. An unknown property name reads as an empty string.
TEST_F(TopolElements, OwnPropertiesAndTheGroup)
{
    TTopolLineElement line;
    ASSERT_TRUE(line.HasPropertyByName(QStringLiteral("Druh")));
    line.SetPropertyStringByName(QStringLiteral("Druh"), QStringLiteral("7"));
    EXPECT_EQ(line.Druh(), 7);
    EXPECT_EQ(line.Group(), 7);
    line.SetGroup(9);
    EXPECT_EQ(line.Druh(), 9);
    EXPECT_EQ(line.GetPropertyStringByName(QStringLiteral("NIC")), QString());
    EXPECT_EQ(line.GetRightAreaNoForBegin(true), 0);
    line.SetLeftArea(4);
    line.SetRightArea(6);
    // True selects the left area and false the right one; an area not yet set reads as 0.
    EXPECT_EQ(line.GetRightAreaNoForBegin(true), 4);
    EXPECT_EQ(line.GetRightAreaNoForBegin(false), 6);
}

TEST_F(TopolElements, TopolProcessingMarkIsItsOwnBesideTheRegisteredOne)
{
    // By name a TopoL object's IsDone is the mark of the TopoL level; the
    // joining tools' mark of the registered element stays apart.
    struct Case {
        const char *name;
        bool byName;
        bool registered;
        bool expectTopol, expectRegistered;
    } const cases[] = {
        {"set by name", true, false, true, false},
        {"set on the registered element", false, true, false, true},
        {"both", true, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTopolAreaElement area;
        if (c.byName)
            area.SetPropertyStringByName(QStringLiteral("IsDone"), QStringLiteral("True"));
        // The cast is needed because TTopolAreaElement hides the base class's IsDone; without it
        // the call would reach the TopoL mark.
        if (c.registered)
            static_cast<TRegisteredGeometryElement &>(area).SetIsDone(true);
        EXPECT_EQ(area.IsDone(), c.expectTopol);
        EXPECT_EQ(static_cast<TRegisteredGeometryElement &>(area).IsDone(), c.expectRegistered);
        EXPECT_EQ(area.GetPropertyStringByName(QStringLiteral("IsDone")),
                  c.expectTopol ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // Published once: a model file writes the mark once.
    const auto &properties = TTopolAreaElement::staticClass().properties();
    // The base class has a mark of the same name, so listing both would give a count of 2.
    EXPECT_EQ(std::count_if(properties.begin(), properties.end(),
                            [](const PropInfo *p) { return p->name == QLatin1String("IsDone"); }),
              1);
}

TEST_F(TopolElements, TextStartPointAndText)
{
    TTopolTextElement text;
    TCoordinate *start = text.StartPoint();
    ASSERT_TRUE(start);
    EXPECT_EQ(text.StartPoint(), start);
    EXPECT_EQ(text.Text(), QString());
    // Without a geometry there is nowhere to keep the text, so the call has no effect. The start
    // point, in contrast, exists already and repeated calls return the same object.
    text.SetText(QStringLiteral("bez geometrie"));
    EXPECT_EQ(text.Text(), QString());
    text.SetGeometry(new TTextElement);
    text.SetText(QStringLiteral("Hájovna"));
    EXPECT_EQ(text.Text(), QStringLiteral("Hájovna"));
    EXPECT_EQ(text.GetPropertyStringByName(QStringLiteral("Text")), QStringLiteral("Hájovna"));
    text.SetStartPoint(new T2DCoordinate(1, 2));
    EXPECT_EQ(text.StartPoint()->GetX(), 1);
}

TEST_F(TopolElements, AreaInHectaresAndFixedArea)
{
    TTopolAreaElement area;
    area.SetFixedArea(5); // nothing to write into
    EXPECT_EQ(area.FixedArea(), 0);
    area.SetGeometry(makeArea({{0, 0}, {250, 0}, {250, 100}, {0, 100}, {0, 0}}));
    // 250 × 100 is 25,000 square units, and 10,000 of them make a hectare, hence 2.5.
    EXPECT_DOUBLE_EQ(area.Hektars(), 2.5);
    area.SetFixedArea(2.4);
    area.SetFixedAreaIndex(3);
    // 2.4 differs from the computed 2.5, so this value can only be the one that was set.
    EXPECT_EQ(area.FixedArea(), 2.4);
    EXPECT_EQ(area.FixedAreaIndex(), 3);
}

TEST_F(TopolElements, ExportElementReadsWhatItLacksFromAnother)
{
    TTopolLineElement source;
    source.SetCislo(4);
    source.SetDruh(2);
    auto *props = new TProperties;
    source.SetProperties(props);
    TTopolExportPointElement point;
    EXPECT_EQ(point.SourceTopolElement(), &point);
    EXPECT_EQ(point.GetPropertyStringByName(QStringLiteral("LeftArea")), QString());
    point.SetExportProperties(&source);
    EXPECT_EQ(point.SourceTopolElement(), &source);
    // Set after the source was attached, yet the point reads 11: the value is fetched from the
    // source on each request, not copied on attaching.
    source.SetLeftArea(11);
    EXPECT_EQ(point.GetPropertyStringByName(QStringLiteral("LeftArea")), QStringLiteral("11"));
    // Its own property wins.
    EXPECT_EQ(point.GetPropertyStringByName(QStringLiteral("Druh")), QStringLiteral("0"));
    EXPECT_EQ(point.ObjectType(), QLatin1Char('B'));
    TTopolExportAreaElement area;
    EXPECT_EQ(area.ObjectType(), QLatin1Char('P'));
}

