// Map objects: the geometry they own and forward to, their identities,
// attached property lists, the layers that hold them, and the copy made in
// every layer when an object's geometry is cut (message 64).

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/shapes/LineDivision.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <cmath>
#include <functional>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A map object that gathers its geometries into one multi-polyline.
class TMultiLineObject : public TGeometryElement {
public:
    bool GetMultiElement() const override { return true; }
    const ClassInfo *GetMultiElementClass() const override { return &TMultiPolyLineElement::staticClass(); }
};

// A map object that notes what its copy looks like when it is asked to
// finish it.
class TWatchedObject : public TPropertyGeometryElement {
public:
    void AfterCopy(TGeometryElement *copy) override
    {
        seenGeometry = copy->Geometry();
        seenOwners = copy->GetOwnersCount();
        seenProperties = static_cast<TPropertyGeometryElement *>(copy)->Properties() != nullptr;
        TPropertyGeometryElement::AfterCopy(copy);
    }
    TGeometry *seenGeometry = nullptr;
    int seenOwners = -1;
    bool seenProperties = true;
};

TPropertyGeometryElement *objectWithLine(const QString &name)
{
    auto *object = new TPropertyGeometryElement;
    object->SetName(name);
    object->SetGeometry(makeLine({{0, 0}, {10, 0}, {20, 0}}));
    return object;
}

} // namespace

class GeometryElements : public GeometryTest {};

TEST_F(GeometryElements, BoxAndHitTestsAreTheGeometrys)
{
    TGeometryElement object;
    object.SetByDoubleRect({1, 2, 3, 4});
    EXPECT_TRUE(object.NoGeometry());
    EXPECT_TRUE(object.StoresOwnBox());
    EXPECT_FALSE(object.IsHitByXY(2, 3, 1));
    EXPECT_EQ(object.Angle(), 0);
    object.SetAngle(1.5); // ignored without a geometry
    EXPECT_EQ(object.Angle(), 0);

    auto *line = makeLine({{10, 10}, {20, 10}});
    object.SetGeometry(line);
    // The object's own box is gone; every box property is the line's.
    EXPECT_EQ(object.GetRect(), line->GetRect());
    EXPECT_EQ(object.MinX(), 10);
    EXPECT_FALSE(object.StoresOwnBox());
    object.SetAngle(0.25);
    object.SetGIndex(7);
    EXPECT_EQ(line->Angle(), 0.25);
    EXPECT_EQ(object.GIndex(), 7);
    EXPECT_TRUE(object.IsHitByXY(15, 10.5, 1));
    EXPECT_EQ(object.GetSimpleGeometryByXY(15, 10.5, 1), line);
    EXPECT_TRUE(object.IsOverRegionEx(12, 5, 13, 15));
    object.SetDeltaX(5);
    EXPECT_EQ(line->MinX(), 15);
}

TEST_F(GeometryElements, MinXActsOnTheRectangleNotOnThePointsOwnSetter)
{
    TGeometryElement object;
    auto *point = new TPointElement;
    point->SetMinX(5);
    point->SetMinY(5);
    object.SetGeometry(point);
    object.SetPropertyStringByName(QStringLiteral("MinX"), QStringLiteral("2"));
    EXPECT_EQ(point->MinX(), 2);
    EXPECT_EQ(point->MaxX(), 5); // a point's own setter would have moved it too
}

TEST_F(GeometryElements, GeometryIsFoundByNameInAnyCaseAndByClassAfterLoading)
{
    TGeometryElement object;
    auto *decoy = new TOwnerElement;
    decoy->SetName(QStringLiteral("geometry"));
    object.AddElement(decoy);
    auto *line = makeLine({{0, 0}, {1, 1}});
    object.AddElement(line); // as a model file adds it: a plain child
    EXPECT_EQ(object.Geometry(), line);
    EXPECT_EQ(object.FindElementName(QStringLiteral("geometry")), line);
    EXPECT_EQ(object.FindElementName(QStringLiteral("GeOmEtRy")), line);
    // Freed by someone else, it is no longer the geometry.
    object.FreeElement(line);
    EXPECT_EQ(object.Geometry(), nullptr);
    EXPECT_TRUE(object.NoGeometry());
}

TEST_F(GeometryElements, ReplacingTheGeometryFreesOnlyWhatNoOneElseHolds)
{
    TGeometryElement object;
    auto *first = makeLine({{0, 0}, {1, 1}});
    object.SetGeometry(first);
    TPolyLineString keeper;
    keeper.AddElement(first); // a second holder
    object.SetGeometry(makeLine({{5, 5}, {6, 6}}));
    EXPECT_EQ(first->GetOwnersCount(), 1);
    EXPECT_EQ(object.GetCount(), 1);
    // Setting the same geometry again keeps it.
    TGeometry *second = object.Geometry();
    object.SetGeometry(second);
    EXPECT_EQ(object.Geometry(), second);
    EXPECT_EQ(object.GetCount(), 1);
}

TEST_F(GeometryElements, AMultiElementObjectGathersItsGeometries)
{
    TMultiLineObject object;
    auto *first = makeLine({{0, 0}, {10, 0}});
    auto *second = makeLine({{10, 0}, {10, 10}});
    object.AddGeometry(first);
    EXPECT_EQ(object.Geometry(), first);
    object.SetPropertyStringByName(QStringLiteral("NextGeometry"),
                                   QString::number(ElementHandles::refOf(second)));
    auto *multi = dynamic_cast<TMultiPolyLineElement *>(object.Geometry());
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->GetCount(), 2);
    EXPECT_EQ(multi->Get(0), first);
    EXPECT_EQ(multi->Get(1), second);
    EXPECT_EQ(first->GetOwnersCount(), 1); // the multi-line alone holds it now
    EXPECT_EQ(object.GetCount(), 1);
    EXPECT_EQ(multi->GetRect()->DoubleRect(), (TDoubleRect{0, 0, 10, 10}));

    // A multi-line given whole brings its parts.
    auto *more = new TMultiPolyLineElement;
    auto *third = makeLine({{10, 10}, {0, 10}});
    more->AddPolyLine(third, true);
    object.AddGeometry(more);
    EXPECT_EQ(multi->GetCount(), 3);
    EXPECT_EQ(multi->Get(2), third);
    delete more;
    EXPECT_EQ(third->GetOwnersCount(), 1);
}

TEST_F(GeometryElements, IdentityIsTheObjectsOwn)
{
    TGeometryElement object;
    object.SetGeometry(makeLine({{0, 0}, {1, 1}}));
    object.SetPropertyStringByName(QStringLiteral("NewUUID"), QStringLiteral("True"));
    EXPECT_EQ(object.UUID().size(), 38);
    EXPECT_TRUE(object.Geometry()->UUID().isEmpty());
    EXPECT_EQ(object.SpaceID(), -1);
    object.SetGroupProp(5);
    EXPECT_EQ(object.Group(), -1);
    EXPECT_FALSE(object.MultiElement());
}

// An identity reads as a new one's until some value is written, and a copy
// takes the whole identity: values the source never had are cleared in the
// copy, an empty text stays empty rather than none, and a negative zero
// time stamp stays negative.
TEST_F(GeometryElements, AnIdentityCopiesWholeWhetherItWasWrittenOrNot)
{
    struct Case {
        const char *what;
        std::function<void(TGeometryElement &)> write;
    };
    const Case cases[] = {
        {"never written", [](TGeometryElement &) {}},
        {"a UID only", [](TGeometryElement &o) { o.SetUID(QStringLiteral("1A")); }},
        {"an empty UUID", [](TGeometryElement &o) { o.SetUUID(QLatin1String("")); }},
        {"a negative zero time stamp", [](TGeometryElement &o) { o.SetTimeStamp(-0.0); }},
        {"all three", [](TGeometryElement &o) {
             o.CreateUUID();
             o.SetTimeStamp(45000.25);
             o.SetUID(QStringLiteral("u"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TGeometryElement source;
        c.write(source);
        TGeometryElement copy;
        copy.SetUUID(QStringLiteral("{stary}"));
        copy.SetTimeStamp(1.5);
        copy.SetUID(QStringLiteral("stary"));
        source.CopyIdentityTo(copy);
        EXPECT_EQ(copy.UUID(), source.UUID());
        EXPECT_EQ(copy.UUID().isNull(), source.UUID().isNull());
        EXPECT_EQ(copy.UID(), source.UID());
        EXPECT_EQ(copy.UID().isNull(), source.UID().isNull());
        EXPECT_EQ(std::signbit(copy.TimeStamp()), std::signbit(source.TimeStamp()));
        EXPECT_EQ(copy.TimeStamp(), source.TimeStamp());
        EXPECT_EQ(copy.GetPropertyStringByName(QStringLiteral("TimeStampString")),
                  source.GetPropertyStringByName(QStringLiteral("TimeStampString")));
        // The copy owns its values: writing the source again leaves it alone.
        const QString uid = copy.UID();
        source.SetUID(QStringLiteral("jiny"));
        EXPECT_EQ(copy.UID(), uid);
    }
    TGeometryElement fresh;
    EXPECT_TRUE(fresh.UUID().isNull());
    EXPECT_TRUE(fresh.UID().isNull());
    EXPECT_EQ(fresh.TimeStamp(), 0.0);
    EXPECT_FALSE(std::signbit(fresh.TimeStamp()));
}

TEST_F(GeometryElements, DynamicPropertiesKeepOneTypedValueEach)
{
    TDynamicProperties list;
    list.SetPropertyIntByName(QStringLiteral("N"), 3);
    list.SetPropertyIntByName(QStringLiteral("n"), 3);
    list.SetPropertyBooleanByName(QStringLiteral("Lesni"), true);
    list.SetPropertyStringByName(QStringLiteral("Kod"), QStringLiteral("2B"));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.Get(0)->Is<TIntegerElement>());
    EXPECT_TRUE(list.Get(1)->Is<TBooleanElement>());
    EXPECT_TRUE(list.Get(2)->Is<TStringElement>());
    EXPECT_EQ(list.GetPropertyIntByName(QStringLiteral("N")), 3);
    EXPECT_EQ(list.GetPropertyLongIntByName(QStringLiteral("N")), 3);
    EXPECT_TRUE(list.GetPropertyBooleanByName(QStringLiteral("Lesni")));
    EXPECT_EQ(list.GetPropertyStringByName(QStringLiteral("N")), QStringLiteral("3"));
    // An existing value takes any type through its own conversions.
    list.SetPropertyStringByName(QStringLiteral("N"), QStringLiteral("12"));
    EXPECT_EQ(list.GetPropertyIntByName(QStringLiteral("N")), 12);
    EXPECT_EQ(list.GetCount(), 3);
    // Never set: empty, 0, false.
    EXPECT_FALSE(list.HasPropertyByName(QStringLiteral("Chybi")));
    EXPECT_EQ(list.GetPropertyStringByName(QStringLiteral("Chybi")), QString());
    EXPECT_EQ(list.GetPropertyIntByName(QStringLiteral("Chybi")), 0);
    EXPECT_FALSE(list.GetPropertyBooleanByName(QStringLiteral("Chybi")));

    std::unique_ptr<TDynamicProperties> copy(list.MakeSelfCopy());
    ASSERT_EQ(copy->GetCount(), 3);
    EXPECT_NE(copy->Get(0), list.Get(0));
    EXPECT_EQ(copy->GetPropertyStringByName(QStringLiteral("Kod")), QStringLiteral("2B"));
    EXPECT_EQ(copy->Get(1)->GetName(), QStringLiteral("Lesni"));
}

TEST_F(GeometryElements, PropertiesByNameFallThroughToTheAttachedList)
{
    std::unique_ptr<TPropertyGeometryElement> object(objectWithLine(QStringLiteral("porost")));
    EXPECT_TRUE(object->NoProperties());
    // Without a list, a name the class does not publish goes nowhere.
    object->SetPropertyStringByName(QStringLiteral("X1"), QStringLiteral("5"));
    EXPECT_FALSE(object->HasPropertyByName(QStringLiteral("X1")));

    object->SetProperties(new TDynamicProperties);
    object->SetPropertyStringByName(QStringLiteral("X1"), QStringLiteral("5"));
    object->SetPropertyStringByName(QStringLiteral("X1"), QStringLiteral("5"));
    ASSERT_EQ(object->Properties()->GetCount(), 1);
    EXPECT_TRUE(object->Properties()->Get(0)->Is<TStringElement>());
    EXPECT_EQ(object->GetPropertyStringByName(QStringLiteral("X1")), QStringLiteral("5"));
    EXPECT_TRUE(object->HasPropertyByName(QStringLiteral("x1")));
    // An own property is written to the object, never to the list.
    object->SetPropertyStringByName(QStringLiteral("UID"), QStringLiteral("12"));
    EXPECT_EQ(object->UID(), QStringLiteral("12"));
    EXPECT_EQ(object->Properties()->GetCount(), 1);
    // An own property that is empty reads through to the list.
    object->Properties()->SetPropertyStringByName(QStringLiteral("UUID"), QStringLiteral("z listu"));
    EXPECT_EQ(object->GetPropertyStringByName(QStringLiteral("UUID")), QStringLiteral("z listu"));

    // A new list replaces the old one, which goes.
    auto *other = new TDynamicProperties;
    object->SetProperties(other);
    EXPECT_EQ(object->Properties(), other);
    EXPECT_EQ(object->GetClassCount(TProperties::staticClass()), 1);
    EXPECT_EQ(object->GetPropertyStringByName(QStringLiteral("X1")), QString());
}

// The attached list is whichever TProperties child the object has, however
// it came there, and none once that child is gone by any road.
TEST_F(GeometryElements, TheAttachedListIsFollowedWhereverItComesFromAndGoes)
{
    struct Case {
        const char *what;
        std::function<void(TPropertyGeometryElement &, TProperties *)> put;
        std::function<void(TPropertyGeometryElement &, TProperties *)> drop;
    };
    const Case cases[] = {
        {"set and set to none",
         [](TPropertyGeometryElement &o, TProperties *l) { o.SetProperties(l); },
         [](TPropertyGeometryElement &o, TProperties *) { o.SetProperties(nullptr); }},
        {"added as a child and freed by the object",
         [](TPropertyGeometryElement &o, TProperties *l) { o.AddElement(l); },
         [](TPropertyGeometryElement &o, TProperties *l) { o.FreeElement(l); }},
        {"set and freed from outside",
         [](TPropertyGeometryElement &o, TProperties *l) { o.SetProperties(l); },
         [](TPropertyGeometryElement &, TProperties *l) { delete l; }},
        {"added as a child and taken out",
         [](TPropertyGeometryElement &o, TProperties *l) { o.AddElement(l); },
         [](TPropertyGeometryElement &o, TProperties *l) {
             o.RemoveElement(l);
             delete l;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TPropertyGeometryElement> object(objectWithLine(QStringLiteral("porost")));
        // Setting none where there is none changes nothing.
        object->SetProperties(nullptr);
        EXPECT_EQ(object->GetCount(), 1);
        EXPECT_EQ(object->Properties(), nullptr);
        auto *list = new TDynamicProperties;
        list->SetPropertyStringByName(QStringLiteral("Kod"), QStringLiteral("2B"));
        const WeakRef<TProperties> ref(list);
        c.put(*object, list);
        EXPECT_EQ(object->Properties(), list);
        EXPECT_EQ(object->GetPropertyStringByName(QStringLiteral("Kod")), QStringLiteral("2B"));
        c.drop(*object, list);
        EXPECT_FALSE(ref);
        EXPECT_EQ(object->Properties(), nullptr);
        EXPECT_TRUE(object->NoProperties());
        EXPECT_EQ(object->GetCount(), 1);
        EXPECT_EQ(object->GetPropertyStringByName(QStringLiteral("Kod")), QString());
        // A later list is taken as the first was.
        auto *later = new TDynamicProperties;
        c.put(*object, later);
        EXPECT_EQ(object->Properties(), later);
    }
}

// A geometry's direction and index read 0 until written and read back as
// written (a negative zero direction included); a copy of the stored values
// takes both whole, clearing what the source never had.
TEST_F(GeometryElements, DirectionAndIndexReadAsWrittenAndCopyWhole)
{
    struct Case {
        const char *what;
        double angle;
        int index;
    };
    const Case cases[] = {
        {"never written", 0.0, 0},
        {"a negative zero direction", -0.0, 0},
        {"an index only", 0.0, -3},
        {"a direction only", 1.25, 0},
        {"both", -2.5, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TPolyLineElement> line(makeLine({{0, 0}, {1, 1}}));
        EXPECT_EQ(line->Angle(), 0.0);
        EXPECT_FALSE(std::signbit(line->Angle()));
        EXPECT_EQ(line->GIndex(), 0);
        line->SetAngle(c.angle);
        line->SetGIndex(c.index);
        EXPECT_EQ(line->Angle(), c.angle);
        EXPECT_EQ(std::signbit(line->Angle()), std::signbit(c.angle));
        EXPECT_EQ(line->GIndex(), c.index);
        EXPECT_EQ(line->GetPropertyStringByName(QStringLiteral("GIndex")), QString::number(c.index));

        std::unique_ptr<TPolyLineElement> copy(makeLine({{5, 5}, {6, 6}}));
        copy->SetAngle(0.5);
        copy->SetGIndex(9);
        line->CopyStoredGeometryTo(*copy);
        EXPECT_EQ(copy->Angle(), c.angle);
        EXPECT_EQ(std::signbit(copy->Angle()), std::signbit(c.angle));
        EXPECT_EQ(copy->GIndex(), c.index);
        // The copy owns its values.
        line->SetAngle(3.0);
        line->SetGIndex(1);
        EXPECT_EQ(copy->Angle(), c.angle);
        EXPECT_EQ(copy->GIndex(), c.index);
        // Written back to 0, the values read 0 again.
        line->SetAngle(0.0);
        line->SetGIndex(0);
        EXPECT_EQ(line->Angle(), 0.0);
        EXPECT_EQ(line->GIndex(), 0);
    }
}

TEST_F(GeometryElements, LayersOfEachKindTakeInPieces)
{
    TAreaCollection layer;
    layer.SetColor(12);
    layer.SetUseColor(true);
    auto *object = new TGeometryElement;
    TPluvoMessage *message = TPluvoMessage::CreateAll(tm_DivideGeometry, nullptr, &layer, object, false);
    bool handled = false;
    layer.HandleMessage(message, handled);
    delete message;
    EXPECT_EQ(layer.GetCount(), 1);
    EXPECT_EQ(layer.Get(0), object);
}

TEST_F(GeometryElements, ComplicatedCollectionMakesNamedSubLayers)
{
    TComplicatedGECollection root;
    TComplicatedGECollection *stands = root.GetLayer(QStringLiteral("stands"));
    ASSERT_TRUE(stands);
    EXPECT_EQ(stands->GetName(), QStringLiteral("stands"));
    EXPECT_EQ(stands->ObjectType(), QStringLiteral("S"));
    EXPECT_EQ(root.GetLayer(QStringLiteral("STANDS")), stands);
    EXPECT_EQ(root.GetCount(), 1);
    // A child of that name that is no sub-layer gives way.
    auto *other = new TOwnerElement;
    other->SetName(QStringLiteral("čáry"));
    root.AddElement(other);
    TComplicatedGECollection *lines = root.GetLayer(QStringLiteral("čáry"));
    EXPECT_EQ(root.GetCount(), 2);
    EXPECT_EQ(root.GetLayers(1), lines);
    EXPECT_EQ(lines->ObjectType(), QStringLiteral("Č"));
    EXPECT_EQ(root.GetLayer(QString()), nullptr);
    EXPECT_EQ(root.GetCount(), 2);

    EXPECT_EQ(root.Properties(), nullptr);
    root.CHeckProperties();
    TDynamicProperties *list = root.Properties();
    ASSERT_TRUE(list);
    root.CHeckProperties();
    EXPECT_EQ(root.Properties(), list);
}

// ------------------------------------------------------------ message 64

class SplitObjects : public GeometryWorldTest {
protected:
    // The cut: the line keeps its part from x = 10 on, the part before is
    // the new piece, announced to the line's holders.
    TPolyLineElement *cut(TGeometryElement &object)
    {
        auto *line = static_cast<TPolyLineElement *>(object.Geometry());
        auto *piece = makeLine({{0, 0}, {10, 0}});
        line->FreeElementIndex(0);
        line->RecalculateRect();
        line->PostMsgToOwners(tm_DivideGeometry, piece, false);
        pump();
        return piece;
    }
};

TEST_F(SplitObjects, AnObjectInThreeLayersLeavesOneCopyInEach)
{
    TPolyLineCollection *layers[] = {new TPolyLineCollection, new TPolyLineCollection,
                                     new TPolyLineCollection};
    for (int i = 0; i < 3; ++i) {
        layers[i]->SetName(QStringLiteral("vrstva %1").arg(i + 1));
        world->AddElement(layers[i]);
    }
    // Layers hold objects of their own before and after the shared one.
    layers[0]->AddElement(objectWithLine(QStringLiteral("jen v první")));
    TPropertyGeometryElement *object = objectWithLine(QStringLiteral("porost 1A"));
    object->SetUID(QStringLiteral("1A"));
    object->CreateUUID();
    object->SetTimeStamp(45000.5);
    object->SetIndex(4);
    object->SetProperties(new TDynamicProperties);
    object->SetPropertyStringByName(QStringLiteral("DRUH"), QStringLiteral("smrk"));
    for (TPolyLineCollection *layer : layers)
        layer->AddElement(object);
    layers[2]->AddElement(objectWithLine(QStringLiteral("jen ve třetí")));

    TPolyLineElement *piece = cut(*object);

    // One new object, appended to each layer: the holders' order.
    EXPECT_EQ(namesOf(*layers[0]), (QStringList{QStringLiteral("jen v první"), QStringLiteral("porost 1A"),
                                                QStringLiteral("porost 1A")}));
    EXPECT_EQ(namesOf(*layers[1]), (QStringList{QStringLiteral("porost 1A"), QStringLiteral("porost 1A")}));
    EXPECT_EQ(namesOf(*layers[2]), (QStringList{QStringLiteral("porost 1A"), QStringLiteral("jen ve třetí"),
                                                QStringLiteral("porost 1A")}));
    auto *copy = dynamic_cast<TPropertyGeometryElement *>(layers[0]->Get(2));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, object);
    EXPECT_EQ(layers[1]->Get(1), copy);
    EXPECT_EQ(layers[2]->Get(2), copy);
    ASSERT_EQ(copy->GetOwnersCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy->GetOwnerEntity(i), layers[i]);

    // The copy carries the object's identities and attributes and the piece.
    EXPECT_EQ(copy->Geometry(), piece);
    EXPECT_EQ(copy->UID(), QStringLiteral("1A"));
    EXPECT_EQ(copy->UUID(), object->UUID());
    EXPECT_EQ(copy->TimeStamp(), 45000.5);
    EXPECT_EQ(copy->Index(), 4);
    EXPECT_EQ(copy->GetPropertyStringByName(QStringLiteral("DRUH")), QStringLiteral("smrk"));
    EXPECT_NE(copy->Properties(), object->Properties());
    EXPECT_EQ(copy->GetRect()->DoubleRect(), (TDoubleRect{0, 0, 10, 0}));
    EXPECT_EQ(object->GetRect()->DoubleRect(), (TDoubleRect{10, 0, 20, 0}));
    EXPECT_EQ(host.messages(), QStringList());
}

TEST_F(SplitObjects, AGeometryStringBesideTheObjectTakesThePieceFirst)
{
    // The line is held by a geometry string as well as by the object: the
    // string is its first holder and hears of the piece first.
    auto *layer = new TPolyLineCollection;
    world->AddElement(layer);
    auto *strings = new TPolyLineString;
    world->AddElement(strings);
    auto *line = makeLine({{0, 0}, {10, 0}, {20, 0}});
    strings->AddElement(line);
    auto *object = new TPropertyGeometryElement;
    object->SetGeometry(line);
    layer->AddElement(object);
    ASSERT_EQ(line->GetOwnerEntity(0), strings);

    TPolyLineElement *piece = cut(*object);
    EXPECT_EQ(strings->GetCount(), 2);
    EXPECT_EQ(strings->Get(1), piece);
    ASSERT_EQ(layer->GetCount(), 2);
    EXPECT_EQ(static_cast<TGeometryElement *>(layer->Get(1))->Geometry(), piece);
    EXPECT_EQ(piece->GetOwnersCount(), 2);
}

TEST_F(SplitObjects, PiecesOfOtherGeometriesAndObjectsInNoLayerMakeNoCopy)
{
    auto *layer = new TPolyLineCollection;
    world->AddElement(layer);
    TPropertyGeometryElement *object = objectWithLine(QStringLiteral("linie"));
    layer->AddElement(object);
    // A message from a line that is not the object's geometry.
    TPolyLineElement stranger;
    auto *piece = makeLine({{0, 0}, {1, 0}});
    TPluvoMessage *message = TPluvoMessage::CreateAll(tm_DivideGeometry, &stranger, object, piece, false);
    bool handled = false;
    object->HandleMessage(message, handled);
    delete message;
    pump();
    EXPECT_EQ(layer->GetCount(), 1);
    delete piece;

    // An object no layer holds has nowhere to put a copy.
    std::unique_ptr<TPropertyGeometryElement> loose(objectWithLine(QStringLiteral("volná")));
    TPolyLineElement *cutPiece = cut(*loose);
    EXPECT_EQ(cutPiece->GetOwnersCount(), 0);
    delete cutPiece;
}

TEST_F(SplitObjects, TheCopyGetsThePieceBeforeItIsFinishedAndOnlyThenGoesToTheLayers)
{
    auto *layer = new TPolyLineCollection;
    world->AddElement(layer);
    auto *object = new TWatchedObject;
    object->SetGeometry(makeLine({{0, 0}, {10, 0}, {20, 0}}));
    object->SetProperties(new TDynamicProperties);
    layer->AddElement(object);

    TPolyLineElement *piece = cut(*object);
    // When it was finished the copy held the piece, had no list of its own
    // yet (copying does not copy children) and was in no layer.
    EXPECT_EQ(object->seenGeometry, piece);
    EXPECT_EQ(object->seenOwners, 0);
    EXPECT_FALSE(object->seenProperties);
    ASSERT_EQ(layer->GetCount(), 2);
    auto *copy = dynamic_cast<TPropertyGeometryElement *>(layer->Get(1));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Geometry(), piece);
    EXPECT_TRUE(copy->Properties());
}

TEST_F(SplitObjects, EachCutAppendsItsCopyAfterTheCopiesBefore)
{
    TPolyLineCollection *layers[] = {new TPolyLineCollection, new TPolyLineCollection,
                                     new TPolyLineCollection};
    for (TPolyLineCollection *layer : layers)
        world->AddElement(layer);
    auto *object = new TPropertyGeometryElement;
    object->SetName(QStringLiteral("hranice"));
    object->SetGeometry(makeLine({{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    // Held by the layers in the order 3, 1, 2: the copies follow that order.
    for (int i : {2, 0, 1})
        layers[i]->AddElement(object);

    // Two cuts: the line keeps (20, 0)-(30, 0).
    auto *line = static_cast<TPolyLineElement *>(object->Geometry());
    TPolyLineElement *pieces[2];
    for (int k = 0; k < 2; ++k) {
        pieces[k] = makeLine({{10.0 * k, 0}, {10.0 * k + 10, 0}});
        line->FreeElementIndex(0);
        line->RecalculateRect();
        line->PostMsgToOwners(tm_DivideGeometry, pieces[k], false);
        pump();
    }
    for (TPolyLineCollection *layer : layers) {
        ASSERT_EQ(layer->GetCount(), 3);
        EXPECT_EQ(layer->Get(0), object);
        EXPECT_EQ(static_cast<TGeometryElement *>(layer->Get(1))->Geometry(), pieces[0]);
        EXPECT_EQ(static_cast<TGeometryElement *>(layer->Get(2))->Geometry(), pieces[1]);
        EXPECT_EQ(layer->Get(1), layers[0]->Get(1));
    }
    auto *first = static_cast<TGeometryElement *>(layers[0]->Get(1));
    ASSERT_EQ(first->GetOwnersCount(), 3);
    EXPECT_EQ(first->GetOwnerEntity(0), layers[2]);
    EXPECT_EQ(first->GetOwnerEntity(1), layers[0]);
    EXPECT_EQ(first->GetOwnerEntity(2), layers[1]);
    EXPECT_EQ(first->GetName(), QStringLiteral("hranice"));
    EXPECT_EQ(object->GetRect()->DoubleRect(), (TDoubleRect{20, 0, 30, 0}));
}

// A line of a plain layer (a rect entity, which takes no pieces in itself)
// bordering two areas, walked by them in opposite directions, divided at
// its inner vertex: the layer holds the copy of the line's map object
// around the new piece, and each area walks both pieces over the same
// vertices as before.
TEST_F(SplitObjects, ALineDividedAtAVertexStaysWholeInItsPlainLayerAndInTheAreasItBorders)
{
    auto *layer = new TRectEntity;
    layer->SetName(QStringLiteral("hranice"));
    world->AddElement(layer);
    auto *line = makeLine({{0, 0}, {0, 5}, {0, 10}});
    auto *object = new TPropertyGeometryElement;
    object->SetName(QStringLiteral("hranice skupin"));
    object->SetGeometry(line);
    layer->AddAndUpdateRect(object);
    auto *west = makeLine({{0, 10}, {-10, 10}, {-10, 0}, {0, 0}});
    auto *east = makeLine({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    for (TPolyLineElement *l : {west, east})
        layer->AddAndUpdateRect(l);
    std::unique_ptr<TPolyLineAreaElement> left(makeBorder({{line, true}, {west, true}}));
    std::unique_ptr<TPolyLineAreaElement> right(makeBorder({{line, false}, {east, true}}));
    const std::vector<TDoubleCoord> leftBefore = pointsOf(*left), rightBefore = pointsOf(*right);

    EXPECT_EQ(DivideLineAtVertex(*line, 0, layer), nullptr) << "not an inner vertex";
    EXPECT_EQ(DivideLineAtVertex(*line, 2, layer), nullptr);
    TPolyLineElement *piece = DivideLineAtVertex(*line, 1, layer);
    ASSERT_TRUE(piece);
    EXPECT_EQ(pointsOf(*piece), (std::vector<TDoubleCoord>{{0, 0}, {0, 5}}));
    EXPECT_EQ(pointsOf(*line), (std::vector<TDoubleCoord>{{0, 5}, {0, 10}}));
    EXPECT_EQ(pointsOf(*left), leftBefore);
    EXPECT_EQ(pointsOf(*right), rightBefore);
    EXPECT_EQ(left->GetCount(), 3);
    EXPECT_EQ(right->GetCount(), 3);
    ASSERT_EQ(layer->GetCount(), 4);
    auto *copy = dynamic_cast<TPropertyGeometryElement *>(layer->Get(3));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Geometry(), piece);
    EXPECT_EQ(copy->GetName(), QStringLiteral("hranice skupin"));
}
