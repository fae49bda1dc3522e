/*
 * Builds the fixtures that the forest check tests run on, and turns the resulting error elements
 * into text that can be compared. Map objects all pass through addObject, which wraps a geometry,
 * names it and puts it into a layer. The grid builder makes the shared lines first and then
 * borders the cells with those same line pointers, so neighbouring cells meet on one line object.
 * Class registration is process-wide and has to come before a test's world is set up, as the
 * CheckTest fixture does.
 */
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"

#include "gis/forest-editing/checks/ChecksRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/tests/DisplayTestSupport.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"

namespace pluvo::test {

// Runs before every test of the fixture, but the static flag lets the module initialisers through
// only once per process.
void registerCheckClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerDisplayClasses();
    InitTopologyModule();
    InitAreasModule();
    InitJoiningModule();
    InitExchangeModule();
    InitGisParcelsModule();
    InitForestChecksModule();
}

TGeometryElement *addObject(TEntity &layer, TGeometry *geometry, const QString &name)
{
    auto *object = new TGeometryElement;
    if (!name.isEmpty())
        object->SetName(name);
    object->SetGeometry(geometry);
    // A layer with a bounding rectangle has to grow it with each object; other containers take a
    // plain add.
    if (auto *rect = ElementAs<TRectEntity>(&layer))
        rect->AddAndUpdateRect(object);
    else
        layer.AddElement(object);
    return object;
}

TGeometryElement *addLine(TEntity &layer, std::initializer_list<TDoubleCoord> points, const QString &name)
{
    return addObject(layer, makeLine(points), name);
}

TGeometryElement *addArea(TEntity &layer, std::initializer_list<TDoubleCoord> points, const QString &name)
{
    auto *area = makeArea(points);
    // The label point is derived from the ring before the area joins its layer; makeCellGrid sets
    // its own at the cell centres instead.
    PlaceAreaLabelPoint(area);
    return addObject(layer, area, name);
}

CellGrid makeCellGrid(int nx, int ny, double size, TDoubleCoord origin)
{
    CellGrid grid;
    // CellGrid::cell() computes j * nx + i, so the width must be stored or lookups would land in
    // the wrong row.
    grid.nx = nx;
    // Corners come from integer indices by one formula, so lines that meet have exactly equal end
    // coordinates.
    auto at = [&](int i, int j) { return TDoubleCoord{origin.X + i * size, origin.Y + j * size}; };
    // Both arrays run row by row. With nx = 3 and ny = 2 there are 3 * 3 = 9 horizontal and 4 * 2
    // = 8 vertical edges.
    std::vector<TPolyLineElement *> horizontal(size_t((nx + 0) * (ny + 1)));
    std::vector<TPolyLineElement *> vertical(size_t((nx + 1) * (ny + 0)));
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i < nx; ++i) {
            auto *line = makeLine({at(i, j), at(i + 1, j)});
            horizontal[size_t(j * nx + i)] = line;
            addObject(*grid.lines, line, QStringLiteral("h%1/%2").arg(i).arg(j));
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            auto *line = makeLine({at(i, j), at(i, j + 1)});
            vertical[size_t(j * (nx + 1) + i)] = line;
            addObject(*grid.lines, line, QStringLiteral("v%1/%2").arg(i).arg(j));
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Walks bottom, right, top, left; the last two edges run against their line's own
            // direction, hence false. For cell (1, 0) with nx = 3 these are horizontal[1],
            // vertical[2], horizontal[4] and vertical[1].
            TPolyLineAreaElement *area = makeBorder({{horizontal[size_t(j * nx + i)], true},
                                                     {vertical[size_t(j * (nx + 1) + i + 1)], true},
                                                     {horizontal[size_t((j + 1) * nx + i)], false},
                                                     {vertical[size_t(j * (nx + 1) + i)], false}});
            area->SetAbsRefX(origin.X + (i + 0.5) * size);
            area->SetAbsRefY(origin.Y + (j + 0.5) * size);
            grid.cells.push_back(addObject(*grid.areas, area, QStringLiteral("%1/%2").arg(i).arg(j)));
        }
    return grid;
}

// A null collection gives an empty list, so a check that made no errors can be compared directly.
QStringList errorNames(const TEntity *errors)
{
    QStringList names;
    if (errors)
        for (TElement *e : errors->Children())
            names << e->GetName();
    return names;
}

QStringList errorPositions(const TEntity *errors)
{
    QStringList positions;
    // Elements of other types are left out, so this list can be shorter than the one from
    // errorNames.
    if (errors)
        for (TElement *e : errors->Children())
            if (auto *error = ElementAs<TErrorGeometryElement>(e))
                positions << FloatToText(error->ErrX()) + QLatin1Char(';') + FloatToText(error->ErrY());
    return positions;
}

} // namespace pluvo::test
