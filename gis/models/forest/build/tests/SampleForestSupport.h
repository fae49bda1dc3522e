#pragma once

// The sample's forest map model and parcel groups built from its blocks,
// and how tests name the units of a forest model. Apart from the
// builders' fixture, so that tests on other fixtures can use them.

#include <QString>

#include <vector>

namespace pluvo {
class TRectEntity;
class Tgis_ForestModel;
class Tgis_ForestUnit;
class Tgis_ParcelModel;
class Tgis_PorostniSkupina;
} // namespace pluvo

namespace pluvo::buildtest {

// "901001/1/12/A/a/3": the unit's management unit, district, compartment,
// sub-compartment, stand and (for a stand group) its own name.
QString pathOf(const Tgis_ForestUnit *unit);
// The forest model built from the stand areas of the sample written into
// `folder` (POROSTY.BLK), the stand groups' areas in `standGroups`, the
// lines in `borders`; false when the builder failed.
bool BuildSampleForest(const QString &folder, Tgis_ForestModel &forest, TRectEntity &standGroups,
                       TRectEntity &borders);
// The two parcel groups of the sample's SKUPINY.BLK with their areas in a
// parcel model; false unless both were read.
bool BuildSampleParcelGroups(const QString &folder, Tgis_ParcelModel &parcels);
// Every stand group of the model, in tree order.
std::vector<Tgis_PorostniSkupina *> standGroupsOf(Tgis_ForestModel &model);

} // namespace pluvo::buildtest
