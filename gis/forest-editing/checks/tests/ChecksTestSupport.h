#pragma once

// Shared pieces of the tests of the forest map checks: registration, small
// layers of map objects made from point lists, and a world with a scripted
// host for the checks that ask or tell a person.

#include "gis/forest-editing/checks/e_ErrorElements.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <memory>
#include <vector>

namespace pluvo::test {

void registerCheckClasses();

class CheckTest : public GeometryWorldTest {
protected:
    void SetUp() override
    {
        registerCheckClasses();
        GeometryWorldTest::SetUp();
    }
};

// A map object holding the geometry, named, added to the layer.
TGeometryElement *addObject(TEntity &layer, TGeometry *geometry, const QString &name = QString());
// A map object with a new line through the points.
TGeometryElement *addLine(TEntity &layer, std::initializer_list<TDoubleCoord> points,
                          const QString &name = QString());
// A map object with a new plain area (ring without the closing vertex).
TGeometryElement *addArea(TEntity &layer, std::initializer_list<TDoubleCoord> points,
                          const QString &name = QString());
// A grid of square cells bordered by shared lines: every cell edge is one
// line object of `lines`, every cell one object of `areas` whose area walks
// its four edges; label points in the middle. Cell (i, j) is named "i/j".
struct CellGrid {
    std::unique_ptr<TPolyLineCollection> lines = std::make_unique<TPolyLineCollection>();
    std::unique_ptr<TAreaCollection> areas = std::make_unique<TAreaCollection>();
    // The area objects by cell, row by row from the bottom.
    std::vector<TGeometryElement *> cells;
    int nx = 0;
    TGeometryElement *cell(int i, int j) const { return cells[size_t(j * nx + i)]; }
};
CellGrid makeCellGrid(int nx, int ny, double size, TDoubleCoord origin = {0, 0});

// The names of the error elements in the collection, in order.
QStringList errorNames(const TEntity *errors);
// The positions of the error elements, as "x;y".
QStringList errorPositions(const TEntity *errors);

} // namespace pluvo::test
