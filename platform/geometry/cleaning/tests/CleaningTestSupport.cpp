/*
 * Registers the classes the cleaning tests need and builds named map objects; the square and point
 * builders only make a geometry and leave naming and adding to addObject.
 */
#include "CleaningTestSupport.h"

#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/script/run/ScriptRegistration.h"

namespace pluvo::test {

void CleaningTest::SetUp()
{
    GeometryWorldTest::SetUp();
    InitScriptModule();
    InitCleaningModule();
}

TGeometryElement *CleaningTest::addObject(TEntity &layer, const QString &name, TGeometry *geometry)
{
    auto *object = new TGeometryElement;
    object->SetName(name);
    // A null geometry is allowed and gives an object without one.
    if (geometry)
        object->SetGeometry(geometry);
    layer.AddElement(object);
    return object;
}

TGeometryElement *CleaningTest::addSquare(TEntity &layer, const QString &name, double x, double y,
                                          double side)
{
    // The four corners are listed once each; the first is not repeated at the end.
    return addObject(layer, name, makeArea({{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}}));
}

TGeometryElement *CleaningTest::addPoint(TEntity &layer, const QString &name, double x, double y)
{
    auto *point = new TPointElement;
    point->SetMinX(x);
    point->SetMinY(y);
    return addObject(layer, name, point);
}

} // namespace pluvo::test
