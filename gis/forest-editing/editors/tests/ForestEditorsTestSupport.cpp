/*
 * Builds the fixture in layers: the base world first, then the class registrations, then the
 * project tree each test starts from.
 */
#include "gis/forest-editing/editors/tests/ForestEditorsTestSupport.h"

#include "gis/forest-editing/editors/ForestEditorsRegistration.h"
#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

namespace pluvo::test {

void ForestEditorsTest::SetUp()
{
    WorldTest::SetUp();
    // The static's initialiser runs for the first test only; later tests in the same process reuse
    // the registrations.
    static const bool registered = [] {
        registerGeometryClasses();
        InitGisParcelsModule();
        InitGisForestModule();
        InitForestEditorsModule();
        return true;
    }();
    (void)registered;
    data = new TOwnerEntity;
    data->SetName(QStringLiteral("DATA"));
    world->ObjectModel()->AddElement(data);
    model = new Tgis_ForestModel;
    model->SetName(QStringLiteral("LHC"));
    data->AddElement(model);
}

} // namespace pluvo::test
