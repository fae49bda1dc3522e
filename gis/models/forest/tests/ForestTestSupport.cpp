/*
 * Registers the classes the map tests need and builds their fixtures: rectangles as areas and a
 * small forest made through the model's own create calls, which go on from its current units.
 */
#include "ForestTestSupport.h"

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"

namespace pluvo::test {

void registerGisClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerGeometryClasses();
    InitFormsModule();
    InitGisParcelsModule();
    InitGisForestModule();
}

TAreaElement *rectArea(double x0, double y0, double x1, double y1)
{
    return makeArea({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

std::unique_ptr<Tgis_ForestModel> makeSmallForest()
{
    auto model = std::make_unique<Tgis_ForestModel>();
    model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
    model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"));
    model->CreatePorost(1, 1, 1, QStringLiteral("A"), QStringLiteral("2"));
    model->CreatePorost(1, 1, 1, QStringLiteral("B"), QStringLiteral("1"));
    // Lands in district 1, which the calls above left current.
    model->CreateOddeleniCislo(2);
    // Starts again from the top, so that district 2 and its compartment are reached through
    // management unit 1.
    model->SetActualLHC(nullptr);
    model->CreateLHCCislo(1);
    model->CreateLSCislo(2);
    model->CreateOddeleniCislo(12);
    // Hands the model over with no management unit current.
    model->SetActualLHC(nullptr);
    return model;
}

} // namespace pluvo::test
