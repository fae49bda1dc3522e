#pragma once

// Shared pieces of the parcel model tests: the classes registered once,
// square areas, and a small model with owners and forest managers.

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

namespace pluvo::test {

// The object model's, the geometry's, the forms' and the parcel model's
// classes, registered once.
void registerParcelClasses();

class ParcelTest : public ::testing::Test {
protected:
    void SetUp() override { registerParcelClasses(); }
};

// A new area of the axis-aligned rectangle, its box computed.
TAreaElement *squareArea(double x0, double y0, double x1, double y1);

// A parcel of the area (and group, when given) with that designation.
Tgis_Parcela *addParcel(Tgis_Katastr *area, Tgis_SkupinaParcel *group, int parcis, int parpod = 0);

} // namespace pluvo::test
