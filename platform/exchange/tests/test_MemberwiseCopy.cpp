// The member-wise copies of lines and line objects against the copy through
// the property list: for every class that has one and for elements in
// several states (as made, every stored value set, a box of zero size with
// a name, holding a geometry or vertices), both copies read the same in
// every published property. A descendant that adds a property is copied
// through the list.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/StoredValues.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"

#include <functional>
#include <map>
#include <memory>

namespace pluvo {

// A line object of a class that adds a stored value of its own.
class TCopyTestSlopedLine : public TTopolLineElement {
    PLUVO_CLASS(TCopyTestSlopedLine, TTopolLineElement)
public:
    int Sklon() const { return m_sklon; }
    void SetSklon(int v) { m_sklon = v; }

private:
    int m_sklon = 0;
};

PLUVO_DEFINE_CLASS(TCopyTestSlopedLine, TTopolLineElement, "test")

void TCopyTestSlopedLine::declareProperties(PropertyTable<TCopyTestSlopedLine> &t)
{
    t.add("Sklon", &Self::Sklon, &Self::SetSklon);
}

} // namespace pluvo

using namespace pluvo;
using namespace pluvo::test;

namespace {

class MemberwiseCopy : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        InitJoiningModule();
        InitExchangeModule();
    }
};

// Every published value the element reads, by name. An element value
// reads as the element itself, none or the other element's address (its
// text would be a reference number given on reading, different per copy).
std::map<QString, QString> copyTestReadAll(const TElement &e)
{
    std::map<QString, QString> values;
    for (const PropInfo *p : e.classInfo().properties()) {
        if (!p->hasGetter())
            continue;
        if (p->kind == tkClass) {
            const TElement *object = p->getter(&e).object;
            values[p->name] = object == &e ? QStringLiteral("itself")
                              : object     ? QString::number(quintptr(object), 16)
                                           : QStringLiteral("none");
        } else {
            values[p->name] = GetStoredPropertyText(&e, *p);
        }
    }
    return values;
}

// Writes a value of its own into every property a copy takes over.
void copyTestSetEveryStoredValue(TElement &e)
{
    int n = 0;
    for (const PropInfo *p : e.classInfo().properties()) {
        if (!p->storedDeclared() || !p->hasGetter() || !p->hasSetter())
            continue;
        ++n;
        PropValue v;
        switch (p->kind) {
        case tkInteger:
        case tkInt64:
            v.ordinal = 3 + n;
            break;
        case tkEnumeration:
        case tkChar:
        case tkWChar:
            v.ordinal = p->enumInfo ? 1 : 'A' + n;
            break;
        case tkFloat:
            v.real = 10.25 + 3.5 * n;
            break;
        case tkString:
        case tkUString:
            v.text = p->name == QLatin1String("LinesOriginesHex") ? QStringLiteral("A5")
                                                                  : QStringLiteral("hodnota %1").arg(n);
            break;
        default:
            continue;
        }
        WriteStoredValue(*p, &e, v);
    }
}

struct CopyTestState {
    const char *name;
    // Whether the state applies to an element of the class.
    std::function<bool(const TElement &)> applies;
    std::function<void(TElement &)> make;
};

const CopyTestState kCopyTestStates[] = {
    {"as made", [](const TElement &) { return true; }, [](TElement &) {}},
    {"every stored value", [](const TElement &) { return true; }, copyTestSetEveryStoredValue},
    {"named, box of zero size", [](const TElement &e) { return e.Is<TRectEntity>(); },
     [](TElement &e) {
         e.SetName(QStringLiteral("Hranice"));
         static_cast<TRectEntity &>(e).SetByDoubleRect({5, 7, 5, 7});
     }},
    {"holding a geometry", [](const TElement &e) { return e.Is<TGeometryElement>(); },
     [](TElement &e) {
         copyTestSetEveryStoredValue(e);
         static_cast<TGeometryElement &>(e).SetGeometry(makeLine({{0, 0}, {10, 0}, {10, 5}}));
     }},
    {"with vertices", [](const TElement &e) { return e.Is<TPolyLineElement>(); },
     [](TElement &e) {
         copyTestSetEveryStoredValue(e);
         auto &line = static_cast<TPolyLineElement &>(e);
         if (e.Is<TMultiPolyLineElement>()) {
             line.AddElement(makeLine({{0, 0}, {4, 3}}));
             line.AddElement(makeLine({{4, 3}, {9, -1}}));
         } else {
             line.AddXY(1, 2);
             line.AddXY(6, 2);
             line.AddXY(6, 8);
         }
         line.RecalculateRect();
     }},
};

TEST_F(MemberwiseCopy, EqualsTheCopyThroughThePropertyListForEveryStateAndClass)
{
    QStringList classes;
    for (const ClassInfo *c : DefinedClasses()) {
        if (!c->copyStored)
            continue;
        classes << c->name;
        for (const CopyTestState &state : kCopyTestStates) {
            std::unique_ptr<TElement> source(c->create());
            ASSERT_TRUE(source);
            if (!state.applies(*source))
                continue;
            state.make(*source);
            std::unique_ptr<TElement> typed(CopyElement(source.get()));
            std::unique_ptr<TElement> generic(CopyElementByPropertyList(source.get()));
            ASSERT_TRUE(typed && generic);
            EXPECT_EQ(&typed->classInfo(), c);
            const auto typedValues = copyTestReadAll(*typed);
            const auto genericValues = copyTestReadAll(*generic);
            for (const auto &[name, value] : genericValues)
                EXPECT_EQ(typedValues.at(name), value) << c->name.toStdString() << ", " << state.name << ": "
                                                       << name.toStdString();
            if (std::string_view(state.name) == "every stored value") {
                std::unique_ptr<TElement> fresh(c->create());
                EXPECT_NE(typedValues, copyTestReadAll(*fresh)) << c->name.toStdString();
            }
            // The copy holds no vertices or geometry of the original.
            const auto children = [](const TElement &e) {
                const auto *entity = dynamic_cast<const TEntity *>(&e);
                return entity ? entity->GetCount() : 0;
            };
            EXPECT_EQ(children(*typed), children(*generic)) << c->name.toStdString() << ", " << state.name;
        }
    }
    for (const char *name : {"TPolyLineElement", "TMultiPolyLineElement", "TTopolLineElement"})
        EXPECT_TRUE(classes.contains(QLatin1String(name))) << name;
}

// The values a line object's copy must carry, read back from the copy.
TEST_F(MemberwiseCopy, ALineObjectCopyCarriesItsCodesAndIdentity)
{
    TTopolLineElement line;
    line.SetCislo(123456);
    line.SetDruh(-5);
    line.SetBarva(12);
    line.SetZnacka(-25536);
    line.SetVyber(true);
    line.SetPresnost(200);
    line.SetSymbol(1002);
    line.SetLeftArea(17);
    line.SetRightArea(-3);
    line.SetIsDone(true);
    line.SetUUID(QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"));
    line.SetUID(QStringLiteral("DET-7"));
    line.SetTimeStamp(45000.5);
    line.SetIndex(9);
    line.SetGeometry(makeLine({{0, 0}, {3, 4}}));
    std::unique_ptr<TTopolLineElement> copy(ElementAs<TTopolLineElement>(CopyElement(&line)));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Cislo(), 123456);
    EXPECT_EQ(copy->Druh(), -5);
    EXPECT_EQ(copy->Barva(), 12);
    EXPECT_EQ(copy->Znacka(), -25536);
    EXPECT_TRUE(copy->Vyber());
    EXPECT_EQ(copy->Presnost(), 200);
    EXPECT_EQ(copy->Symbol(), 1002);
    EXPECT_EQ(copy->LeftArea(), 17);
    EXPECT_EQ(copy->RightArea(), -3);
    EXPECT_TRUE(copy->IsDone());
    EXPECT_EQ(copy->UUID(), line.UUID());
    EXPECT_EQ(copy->UID(), QStringLiteral("DET-7"));
    EXPECT_EQ(copy->TimeStamp(), 45000.5);
    EXPECT_EQ(copy->Index(), 9);
    EXPECT_EQ(copy->Geometry(), nullptr);
}

TEST_F(MemberwiseCopy, ADescendantAddingAValueIsCopiedThroughItsPropertyList)
{
    EXPECT_EQ(TCopyTestSlopedLine::staticClass().copyStored, nullptr);
    TCopyTestSlopedLine line;
    line.SetSklon(35);
    line.SetLeftArea(4);
    line.SetCislo(88);
    std::unique_ptr<TCopyTestSlopedLine> copy(ElementAs<TCopyTestSlopedLine>(CopyElement(&line)));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Sklon(), 35);
    EXPECT_EQ(copy->LeftArea(), 4);
    EXPECT_EQ(copy->Cislo(), 88);
}

} // namespace
