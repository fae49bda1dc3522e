#pragma once

// Shared pieces of the terrain tests: the terrain classes and contour
// layers with a height property.

#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/layertools/tests/GeometryToolTestSupport.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace pluvo::test {

class TerrainTest : public GeometryToolTest {
protected:
    void SetUp() override;

    // A map object with a polyline of the points and the height property
    // "VYSKA" written as the text given, added to the layer.
    TPropertyGeometryElement *addContour(TRectEntity *layer, const QString &height,
                                         std::initializer_list<std::pair<double, double>> points);
    // A map object with a point geometry and the height text, added.
    TPropertyGeometryElement *addSpot(TRectEntity *layer, const QString &height, double x, double y);
};

} // namespace pluvo::test
