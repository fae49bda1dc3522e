#pragma once

// Layers of map objects for the cleaning tests: the world of the program
// with the cleaning classes registered, and objects made from point lists.

#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

namespace pluvo::test {

class CleaningTest : public GeometryWorldTest {
protected:
    void SetUp() override;

    // A layer of the class, named, held by the world (so paths reach it).
    template <typename Layer = TGeometryElementCollection> Layer *makeLayer(const QString &name)
    {
        auto *layer = new Layer;
        layer->SetName(name);
        world->AddElement(layer);
        return layer;
    }
    // A named map object holding the geometry, added to the layer.
    TGeometryElement *addObject(TEntity &layer, const QString &name, TGeometry *geometry);
    // A square area object of the side with its lower-left corner at (x, y).
    TGeometryElement *addSquare(TEntity &layer, const QString &name, double x, double y, double side);
    // A point object at (x, y).
    TGeometryElement *addPoint(TEntity &layer, const QString &name, double x, double y);
};

} // namespace pluvo::test
