/*
 * Builds the map objects that the terrain tests feed to the network tool: addContour and addSpot
 * make a geometry, withHeight wraps it in an element whose height is a text property, and the
 * layer then takes the element.
 */
#include "platform/geometry/terrain/tests/TerrainTestSupport.h"

#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/terrain/TerrainRegistration.h"

namespace pluvo::test {

void TerrainTest::SetUp()
{
    GeometryToolTest::SetUp();
    InitTerrainModule();
}

namespace {
TPropertyGeometryElement *withHeight(TGeometry *geometry, const QString &height)
{
    auto *element = new TPropertyGeometryElement;
    element->SetGeometry(geometry);
    auto *properties = new TDynamicProperties;
    element->SetProperties(properties);
    properties->SetPropertyStringByName(QStringLiteral("VYSKA"), height);
    return element;
}
} // namespace

TPropertyGeometryElement *TerrainTest::addContour(TRectEntity *layer, const QString &height,
                                                  std::initializer_list<std::pair<double, double>> points)
{
    auto *line = new TPolyLineElement;
    for (const auto &[x, y] : points)
        line->AddXY(x, y);
    // Must follow the last AddXY. With an empty point list, the caller adds the points later and
    // repeats this call on the line itself.
    line->RecalculateRect();
    TPropertyGeometryElement *element = withHeight(line, height);
    layer->AddAndUpdateRect(element);
    return element;
}

TPropertyGeometryElement *TerrainTest::addSpot(TRectEntity *layer, const QString &height, double x, double y)
{
    auto *point = new TPointElement;
    // MinX and MinY alone give the point its position.
    point->SetMinX(x);
    point->SetMinY(y);
    TPropertyGeometryElement *element = withHeight(point, height);
    layer->AddAndUpdateRect(element);
    return element;
}

} // namespace pluvo::test
