#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"

#include "gis/forest-editing/checks/ChecksRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/tests/DisplayTestSupport.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"

namespace pluvo::test {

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
    area->CalculateLabelProps();
    return addObject(layer, area, name);
}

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
    if (errors)
        for (TElement *e : errors->Children())
            if (auto *error = ElementAs<TErrorGeometryElement>(e))
                positions << FloatToText(error->ErrX()) + QLatin1Char(';') + FloatToText(error->ErrY());
    return positions;
}

} // namespace pluvo::test
