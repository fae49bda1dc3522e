// The published properties of every geometry class: their order (which
// model files store) and which of them are stored. Also the registration
// order of the classes.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/coords/e_ColorPalette.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_InstanceProperties.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/geometry/shapes/t_SortElements.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// One row of expectations: a class and the two name lists it must yield. The first test rebuilds
// both lists from the class's PropInfo entries and compares them whole, so a missing, extra or
// moved name fails just as a misspelled one does.
struct ClassTable {
    const ClassInfo *cls;
    // Names from ownProperties in their declared order. A class that publishes nothing of its own
    // has an empty list here, as T2DCoordinate does.
    QStringList own;
    // The names of own that pass the stored condition in the loop below, in the same relative
    // order: this list can leave names out but cannot add or reorder them.
    QStringList stored;
};

// Turns "CS X Y" into the three names CS, X and Y. Long rows are written as adjacent literals that
// the compiler joins, so a piece that is continued needs its trailing space: without it the last
// name of one piece and the first of the next would run together.
QStringList split(const char *names)
{
    return QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts);
}

} // namespace

class PublishedProperties : public GeometryTest {};

// The checks are EXPECT and not ASSERT, so a class that differs does not hide the ones after it
// and one run reports them all.
TEST_F(PublishedProperties, EachClassListsItsOwnPropertiesInOrderAndStoresTheWritableOnes)
{
    // A property added to one of these classes needs its name at the same place in the own list,
    // and in the stored list too if it has a getter, a setter and a stored declaration.
    // TRectEntity shows how far the two can differ: 25 names of its own, of which 7 are stored.
    const ClassTable tables[] = {
        {&TCoordinate::staticClass(), split("CS X Y"), split("CS X Y")},
        {&T2DCoordinate::staticClass(), {}, {}},
        {&T3DCoordinate::staticClass(), split("Z"), split("Z")},
        {&TRectangle::staticClass(), split("MinX MinY MaxX MaxY Height Width DoubleRect"),
         split("MinX MinY MaxX MaxY Height Width")},
        {&TRectEntity::staticClass(),
         split("Index MinX MinY MaxX MaxY IsValid Width Height CenterX CenterY X Y RelRefX RelRefY "
               "DeltaRefX DeltaRefY AbsRefX AbsRefY HorizAllign VertAllign RefPosition DeltaX DeltaY "
               "UpdateNoReset UpdateByElement"),
         split("Index MinX MinY Width Height AbsRefX AbsRefY")},
        {&TSelectedElement::staticClass(), split("SelectName"), {}},
        {&TPathRectInfoElement::staticClass(), split("Path aTime CheckSum aTimeString A L P T R"),
         split("Path aTime CheckSum A L P T R")},
        {&TDrawRectangle::staticClass(), split("PenColor PenStyle PenWidth BrushColor BrushStyle"),
         split("PenColor PenStyle PenWidth BrushColor BrushStyle")},
        {&TText::staticClass(), split("Text Orientation Color FontName FontStyle Charset"),
         split("Text Orientation Color FontName FontStyle Charset")},
        {&TGeometry::staticClass(), split("UUID TimeStamp TimeStampString UID NewUUID IsDone Angle GIndex"),
         split("UUID TimeStamp UID Angle GIndex")},
        {&TPointElement::staticClass(), {}, {}},
        {&TTextElement::staticClass(), split("Text"), split("Text")},
        {&TPolyElement::staticClass(), split("CoordsCount Length LastLength Area RecalculateLabelProps"), {}},
        {&TPolyLineElement::staticClass(), {}, {}},
        {&TMultiPolyLineElement::staticClass(), split("LinesOriginesHex"), split("LinesOriginesHex")},
        {&TGeometryString::staticClass(), {}, {}},
        {&TBGIBaseElement::staticClass(), split("Cislo Druh Barva Znacka Presnost"),
         split("Cislo Druh Barva Znacka Presnost")},
        {&TRectBGIElement::staticClass(), {}, {}},
        {&TBGIText::staticClass(), split("CodePage Veta"), split("CodePage Veta")},
        {&TAreaElement::staticClass(),
         split("Holes NextHole IsHole HoleOwnerArea RealWholeArea RealArea WholeArea SavedArea SameFAI "
               "FixedArea FixedAreaIndex SwapBorder"),
         split("Holes IsHole FixedArea FixedAreaIndex")},
        {&THolesEntity::staticClass(), split("OwnerArea"), {}},
        {&TMultiAreaElement::staticClass(), {}, {}},
        {&TPolyLineAreaElement::staticClass(), split("LinesOriginesHex"), split("LinesOriginesHex")},
        {&TGeometryElement::staticClass(),
         split("UUID TimeStamp TimeStampString UID NewUUID SpaceID Group Geometry NextGeometry NoGeometry "
               "MultiElement Angle GIndex"),
         split("UUID TimeStamp UID")},
        {&TPropertyGeometryElement::staticClass(), split("Properties"), {}},
        {&TProperties::staticClass(), {}, {}},
        {&TDynamicProperties::staticClass(), {}, {}},
        {&TGeometryElementCollection::staticClass(), split("Color UseColor Symbol UseSymbol BlockName TYPE"),
         split("Color UseColor Symbol UseSymbol BlockName TYPE")},
        {&TAreaCollection::staticClass(), {}, {}},
        {&TComplicatedGECollection::staticClass(),
         split("Properties Color UseColor Symbol UseSymbol Text Visible Enabled ObjectType"),
         split("Color UseColor Symbol UseSymbol Text Visible Enabled ObjectType")},
        {&TProperty::staticClass(), split("Instance PropIndex IsStored TypeKind PropString PropLongInt"),
         split("PropIndex PropString")},
        {&TInstanceProperties::staticClass(),
         split(
             "Instance InstClassName PropCount PropName PropIndex ActualProperty PropString PropKind IsList"),
         split("Instance PropName PropIndex PropString")},
        {&TWCS::staticClass(), {}, {}},
        {&TWCSLibrary::staticClass(), {}, {}},
        {&TWCSWorld::staticClass(), split("ColorPalette"), split("ColorPalette")},
        {&TOverlayGeometryElement::staticClass(),
         split("A1 A2 IsA1 IsA2 IsEmpty IsFull Area FixedArea FixedAreaIndex"),
         {}},
        {&TSortElements::staticClass(), split("PropertyName PropertyName1 Down"), split("PropertyName PropertyName1 Down")},
    };
    for (const ClassTable &t : tables) {
        QStringList own, stored;
        for (const PropInfo &p : t.cls->ownProperties) {
            own << p.name;
            // Being writable is not enough: a property with getter and setter still counts as
            // unstored when its declaration does not mark it stored. DoubleRect of TRectangle
            // fails at least one of the three conditions, so it appears in own only.
            if (p.hasGetter() && p.hasSetter() && p.storedDeclared())
                stored << p.name;
        }
        // The class name goes into the message because the failing line is the same for every row
        // of the table.
        EXPECT_EQ(own, t.own) << t.cls->name.toStdString();
        EXPECT_EQ(stored, t.stored) << t.cls->name.toStdString();
    }
}

// Order and names can stay as they are while a property's type changes, which the first test would
// not notice. This one pins the kind and the byte mark for a sample of properties.
TEST_F(PublishedProperties, KindsThatModelFilesRecord)
{
    struct Case {
        const ClassInfo *cls;
        const char *name;
        TypeKind kind;
        // Tells apart properties that share tkInteger: CS and Druh have the same kind, but CS is
        // marked as a byte and Druh is not.
        bool isByte;
    };
    // Strings come in two kinds here, tkUString for HorizAllign and tkLString for Veta, so
    // exchanging one string type for the other counts as a change.
    const Case cases[] = {
        {&TCoordinate::staticClass(), "CS", tkInteger, true},
        {&TRectangle::staticClass(), "DoubleRect", TypeKind(14), false},
        {&TRectEntity::staticClass(), "RefPosition", tkInteger, true},
        {&TRectEntity::staticClass(), "HorizAllign", tkUString, false},
        {&TRectEntity::staticClass(), "UpdateByElement", tkClass, false},
        {&TText::staticClass(), "FontStyle", tkSet, false},
        {&TText::staticClass(), "Charset", tkInteger, true},
        {&TDrawRectangle::staticClass(), "PenStyle", tkEnumeration, false},
        {&TPathRectInfoElement::staticClass(), "aTime", tkFloat, false},
        {&TPathRectInfoElement::staticClass(), "A", tkEnumeration, false},
        {&TGeometry::staticClass(), "IsDone", tkEnumeration, false},
        {&TBGIBaseElement::staticClass(), "Druh", tkInteger, false},
        {&TBGIText::staticClass(), "CodePage", tkEnumeration, false},
        {&TBGIText::staticClass(), "Veta", tkLString, false},
        {&TAreaElement::staticClass(), "Holes", tkClass, false},
        {&TAreaElement::staticClass(), "FixedAreaIndex", tkInteger, true},
        {&TAreaElement::staticClass(), "SwapBorder", tkEnumeration, false},
        {&TGeometryElement::staticClass(), "Geometry", tkClass, false},
        {&TComplicatedGECollection::staticClass(), "UseSymbol", tkInteger, false},
        {&TWCSWorld::staticClass(), "ColorPalette", tkClass, false},
    };
    for (const Case &c : cases) {
        const PropInfo *p = c.cls->property(QString::fromLatin1(c.name));
        // ASSERT ends the test at the first name not found, because the next lines read through p.
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->kind, c.kind) << c.name;
        EXPECT_EQ(p->isByte, c.isByte) << c.name;
    }
}

// Registry numbers must run on without a gap in the order of the list, and each name must also
// create an element of just that class.
TEST_F(PublishedProperties, ClassesAreRegisteredInModuleOrder)
{
    // A class registered between two of these needs its name at that place in the list, otherwise
    // the class after it is one number too high and fails.
    const char *order[] = {"TCoordinate",
                           "T2DCoordinate",
                           "T3DCoordinate",
                           "TRectangle",
                           "TRectEntity",
                           "TText",
                           "TDrawRectangle",
                           "TSelectedElement",
                           "TPathRectInfoElement",
                           "TGeometry",
                           "TPointElement",
                           "TTextElement",
                           "TPolyElement",
                           "TPolyLineElement",
                           "TMultiPolyLineElement",
                           "TGeometryString",
                           "TPolyLineString",
                           "TPointString",
                           "TTextString",
                           "TAreaString",
                           "TAreaElement",
                           "THolesEntity",
                           "TMultiAreaElement",
                           "TPolyLineAreaElement",
                           "TGeometryElement",
                           "TPropertyGeometryElement",
                           "TProperties",
                           "TDynamicProperties",
                           "TProperty",
                           "TInstanceProperties",
                           "TGeometryElementCollection",
                           "TPointCollection",
                           "TPolyLineCollection",
                           "TTextCollection",
                           "TAreaCollection",
                           "TComplicatedGECollection",
                           "TColorPalette",
                           "TWCS",
                           "TGeographic_WCS",
                           "TJTSK",
                           "TGauss_Kruger",
                           "TWCSLibrary",
                           "TWCSWorld",
                           "TBGIBaseElement",
                           "TRectBGIElement",
                           "TBGIText",
                           "TOverlayGeometryElement"};
    TPluvoClasses *registry = PluvoClasses();
    // Stands for "no class seen yet". The first number may therefore be anything, and only the
    // steps are checked: if TCoordinate had 10, T2DCoordinate would have to have 11 and
    // T3DCoordinate 12.
    int previous = -2;
    for (const char *name : order) {
        TPluvoClass *entry = registry->GetPluvoClassByName(QString::fromLatin1(name));
        ASSERT_TRUE(entry) << name;
        if (previous != -2) {
            EXPECT_EQ(entry->GetID(), previous + 1) << name;
        }
        // Taken from the entry itself and not counted up, so a single gap is reported once and not
        // again for all the names after it.
        previous = entry->GetID();
        // An entry in the registry does not show that its class can be created, so an element is
        // made by name as well; the unique_ptr frees it at the end of the pass.
        std::unique_ptr<TElement> made(CreateElementByClassName(QString::fromLatin1(name)));
        ASSERT_TRUE(made) << name;
        // Catches a name that is tied to the creator of another class, for example one that yields
        // a base class.
        EXPECT_EQ(made->ClassName(), QString::fromLatin1(name));
        // The element's own number is a different thing from the class number read above: a newly
        // made element has -1 whatever its class.
        EXPECT_EQ(made->GetID(), -1);
    }
}

// TSortElements still has a ClassInfo with published properties, which the first table reads
// through staticClass(). Publishing properties and being found by name are separate matters.
TEST_F(PublishedProperties, TheSortToolIsABaseAndNotCreatedByName)
{
    EXPECT_EQ(GetRegisteredClass(QStringLiteral("TSortElements")), nullptr);
}
