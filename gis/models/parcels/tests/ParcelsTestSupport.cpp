/*
 * Registers the classes the parcel tests need and builds the small shapes and parcels they share.
 */
#include "ParcelsTestSupport.h"

#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"

namespace pluvo::test {

void registerParcelClasses()
{
    // The lambda initialises a function static, so it runs at the first call and later calls pass
    // over it; SetUp can therefore call it before each test.
    static bool done = [] {
        registerGeometryClasses();
        InitFormsModule();
        InitGisParcelsModule();
        return true;
    }();
    (void)done;
}

TAreaElement *squareArea(double x0, double y0, double x1, double y1)
{
    return makeArea({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

Tgis_Parcela *addParcel(Tgis_Katastr *area, Tgis_SkupinaParcel *group, int parcis, int parpod)
{
    Tgis_Parcela *parcel = area->CreateParcelaCislo(parcis, parpod, 0, group);
    return parcel;
}

} // namespace pluvo::test
