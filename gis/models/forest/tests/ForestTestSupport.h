#pragma once

// Shared pieces of the forest and parcel model tests: the classes
// registered once, square areas, and a small model built by designation.

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <memory>

namespace pluvo::test {

// The object model's, the geometry's, the forms' and both map models'
// classes, registered once.
void registerGisClasses();

class GisTest : public ::testing::Test {
protected:
    void SetUp() override { registerGisClasses(); }
};

// A new area of the axis-aligned rectangle, its box computed.
TAreaElement *rectArea(double x0, double y0, double x1, double y1);

// A model with management unit 1, districts 1 and 2; compartments 1, 2
// (district 1) and 12 (district 2); compartment 1 holds sub-compartments A
// and B, A holds stands 1 and 2, stand 1 holds stand groups 1 and 2.
std::unique_ptr<Tgis_ForestModel> makeSmallForest();

} // namespace pluvo::test
