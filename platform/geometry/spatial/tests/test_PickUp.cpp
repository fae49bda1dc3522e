// Picking the point, line, area or map object under a point: which parts
// of the tree each picker walks, parts of multi-areas, exact classes.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/t_PickUpGeometry.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A map: a point, a line, an area with a property list, a multi-area of
// two squares, a line layer, and an area bordered by four lines.
class PickUp : public SpatialTest {
protected:
    // Runs before each test, so every test gets its own map. The shapes lie apart from each other,
    // with the areas side by side along x from 30 to 80, so a pick with a small tolerance has one
    // clear answer.
    void SetUp() override
    {
        SpatialTest::SetUp();
        map = std::make_unique<TRectEntity>();
        point = makePoint(10, 10);
        map->AddElement(objectOf(new TGeometryElement, point));
        line = makeLine({{0, 0}, {20, 0}});
        map->AddElement(objectOf(new TGeometryElement, line));
        area = makeArea({{30, 0}, {30, 10}, {40, 10}, {40, 0}});
        // The object is kept as well as its area because the area picker returns the geometry,
        // while the map object picker returns the object around it.
        areaObject = objectOf(new TPropertyGeometryElement, area);
        map->AddElement(areaObject);
        multi = new TMultiAreaElement;
        part1 = makeArea({{50, 0}, {50, 5}, {55, 5}, {55, 0}});
        part2 = makeArea({{60, 0}, {60, 5}, {65, 5}, {65, 0}});
        // The squares leave a gap from x = 55 to x = 60. A pick at x = 57 with tolerance 0.5
        // reaches neither part and so counts as a miss.
        multi->AddAndUpdateRect(part1);
        multi->AddAndUpdateRect(part2);
        map->AddElement(objectOf(new TGeometryElement, multi));
        auto *lines = new TPolyLineCollection;
        layerLine = makeLine({{0, 20}, {20, 20}});
        lines->AddElement(layerLine);
        lines->Update();
        map->AddElement(lines);
        border = makeLine({{70, 0}, {80, 0}});
        // The four lines meet end to end and close the square from (70, 0) to (80, 10).
        bordered = makeBorder({{makeLine({{70, 10}, {70, 0}}), true},
                               {border, false},
                               {makeLine({{80, 0}, {80, 10}}), true},
                               {makeLine({{80, 10}, {70, 10}}), true}});
        map->AddElement(bordered);
    }
    void TearDown() override
    {
        // The map goes before the base fixture is torn down, the reverse of the order in SetUp.
        map.reset();
        SpatialTest::TearDown();
    }

    // Returns the object it was given, so that creating it, setting its geometry and adding it to
    // the map fit in one expression.
    static TGeometryElement *objectOf(TGeometryElement *object, TGeometry *geometry)
    {
        object->SetGeometry(geometry);
        return object;
    }

    // Runs the picker over the map; its output, or none when nothing was hit.
    TElement *pick(TPickUpGeometry &picker, double x, double y, double tolerance)
    {
        // Input, position and tolerance are set again on each call, so one picker can serve
        // several picks. Other settings, such as a class name, stay as the test left them.
        picker.SetInput(map.get());
        picker.SetX(x);
        picker.SetY(y);
        picker.SetTolerance(tolerance);
        picker.DoIt();
        // Found() has to be asked first: after a miss Output() still holds the element of an
        // earlier hit, which would pass for a new one.
        return picker.Found() ? picker.Output() : nullptr;
    }

    // The map is a rect entity, as layers are: pickers walk rect entities.
    std::unique_ptr<TRectEntity> map;
    // These point at the elements built in SetUp, so tests can compare a pick by address.
    TPointElement *point = nullptr;
    TPolyLineElement *line = nullptr, *layerLine = nullptr, *border = nullptr;
    TAreaElement *area = nullptr, *part1 = nullptr, *part2 = nullptr;
    TMultiAreaElement *multi = nullptr;
    TGeometryElement *areaObject = nullptr;
    TPolyLineAreaElement *bordered = nullptr;
};

} // namespace

TEST_F(PickUp, EachPickerFindsItsKindAndOnlyThere)
{
    TPickUpPointElement points;
    TPickUpPolyLineElement lines;
    TPickUpAreaElement areas;
    // A null expected element means a miss. The point at (10, 10) is 0.5 away from (10, 10.5), so
    // tolerance 1 finds it and 0.4 does not. The border line is only 0.2 away from (75, 0.2) and
    // still must not be picked.
    struct Case {
        const char *what;
        TPickUpGeometry *picker;
        double x, y, tolerance;
        TElement *expected;
    } cases[] = {
        {"a point within the tolerance", &points, 10, 10.5, 1, point},
        {"a point just beyond it", &points, 10, 10.5, 0.4, nullptr},
        {"points are not looked for in lines", &points, 10, 0, 1, nullptr},
        {"a line of a map object", &lines, 10, 0.3, 1, line},
        {"a line of a line layer", &lines, 10, 20.2, 0.5, layerLine},
        {"not the border lines inside an area", &lines, 75, 0.2, 1, nullptr},
        {"an area", &areas, 35, 5, 0.5, area},
        {"an area bordered by lines", &areas, 75, 5, 0.5, bordered},
        {"nothing outside every area", &areas, 45, 5, 0.5, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pick(*c.picker, c.x, c.y, c.tolerance), c.expected) << c.what;
}

TEST_F(PickUp, PartOfAMultiAreaIsPickedWithItsMultiArea)
{
    // One picker makes all the picks here, because the test is about what a run leaves behind for
    // the next.
    TPickUpAreaElement areas;
    EXPECT_EQ(pick(areas, 62, 2, 0.5), part2);
    EXPECT_TRUE(areas.Multi());
    EXPECT_EQ(areas.MultiElement(), multi);
    EXPECT_EQ(pick(areas, 52, 2, 0.5), part1);
    // A plain area afterwards clears the multi-area of the run before.
    EXPECT_EQ(pick(areas, 35, 5, 0.5), area);
    EXPECT_FALSE(areas.Multi());
    EXPECT_EQ(areas.MultiElement(), nullptr);
    // A miss leaves the output of the last hit.
    EXPECT_EQ(pick(areas, 57, 2, 0.5), nullptr);
    EXPECT_EQ(areas.Output(), area);
    EXPECT_EQ(areas.GetPropertyStringByName(QStringLiteral("Found")), QStringLiteral("False"));
}

TEST_F(PickUp, MapObjectsByExactClass)
{
    TPickUpGeometryElement objects;
    // SetUp keeps no pointer to the object around the point, so it is looked up from the point
    // through its owners.
    EXPECT_EQ(pick(objects, 10, 10.2, 1), point->FindOwnerClass(TGeometryElement::staticClass()));
    EXPECT_EQ(pick(objects, 35, 5, 0.5), areaObject) << "any map object without a class";

    // The object around the area is a TPropertyGeometryElement, so this exact class name rules it
    // out.
    objects.SetElementClassName(QStringLiteral("TGeometryElement"));
    EXPECT_EQ(objects.ElementClassName(), QStringLiteral("TGeometryElement"));
    EXPECT_EQ(pick(objects, 35, 5, 0.5), nullptr) << "a subclass does not count";
    // Setting the name as a property must act like the setter: the same pick now hits.
    objects.SetPropertyStringByName(QStringLiteral("ElementClassName"),
                                    QStringLiteral("TPropertyGeometryElement"));
    EXPECT_EQ(pick(objects, 35, 5, 0.5), areaObject);
    EXPECT_EQ(objects.ElementClass(), &TPropertyGeometryElement::staticClass());

    // An unknown name leaves no class set, which lifts the filter. The last pick shows it by
    // finding a plain TGeometryElement, which the class set before would have ruled out.
    objects.SetElementClassName(QStringLiteral("TNoSuchClass"));
    EXPECT_EQ(objects.ElementClass(), nullptr);
    EXPECT_EQ(objects.ElementClassName(), QString());
    EXPECT_EQ(pick(objects, 10, 10.2, 1), point->FindOwnerClass(TGeometryElement::staticClass()));
}

TEST_F(PickUp, TheWalkStopsAtTheFirstHit)
{
    // A second point on top of the first, later in the map.
    auto *second = makePoint(10, 10);
    // Both points are at distance 0 from the pick, so only their order in the map decides.
    map->AddElement(second);
    TPickUpPointElement points;
    EXPECT_EQ(pick(points, 10, 10, 1), point);
    auto *picker = CreateElementByClassName(QStringLiteral("TPickUpPointElement"));
    // The cast gives null both for a missing element and for one of another class, so one check
    // covers both.
    ASSERT_NE(dynamic_cast<TPickUpPointElement *>(picker), nullptr) << "created by class name";
    delete picker;
}
