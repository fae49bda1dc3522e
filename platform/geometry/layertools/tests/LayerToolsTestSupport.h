#pragma once

// Shared pieces of the layer tools' tests: a world with the layer tools
// registered, map objects made of lines, layers that free what they hold,
// and tools built from a tool model the way start scripts build them.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

#include <initializer_list>
#include <utility>

namespace pluvo::test {

class LayerToolsTest : public GeometryWorldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A map object named `name` whose geometry is a line through the
    // points, its label point computed (the middle of the line's length).
    static TGeometryElement *makeObject(const QString &name, std::initializer_list<TDoubleCoord> points);
    // A line layer, owned by the object model so that the world frees it.
    TPolyLineCollection *makeLayer(const QString &name);

    // A tool of the class built from a tool model the way a start script
    // builds it: a technology's model gets a tool model of that class
    // whose property models carry the values as texts (an element is
    // written as its reference number). The technology hangs in the main
    // tool; the tool is answered.
    TTool *buildByModel(const QString &className, std::initializer_list<std::pair<QString, QString>> values);
    // An element as a property model's value text.
    static QString ref(const TElement *element);
};

} // namespace pluvo::test
