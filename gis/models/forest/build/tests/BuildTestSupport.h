#pragma once

// The fixture of the builders' tests: a world of the program's class with
// a scripted host, the classes of the sample map and the builders
// registered; in-memory layers of TopoL objects, and the sample's blocks
// written into a temporary folder.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <vector>

namespace pluvo {
class TAreaCollection;
class TOwnerEntity;
class TTopolAreaElement;
class TTopolLineElement;
class TTopolPointElement;
class Tgis_ForestModel;
class Tgis_ForestUnit;
class Tgis_PorostniSkupina;
class Tgis_ParcelModel;
class TRectEntity;
} // namespace pluvo

namespace pluvo::buildtest {

using test::namesOf;

class BuildTest : public test::GeometryWorldTest {
protected:
    static void SetUpTestSuite();
    // The sample with its blocks in a temporary folder (once per test);
    // the folder, empty when it could not be written.
    QString writeSample();
    // The sample's south-west compartment, 300 m square.
    static TDoubleRect sampleCorner();

    std::unique_ptr<QTemporaryDir> dir;
};

// A map area of the group (the TopoL kind) over the ring, its label point
// at the ring's first vertex moved a little inside (towards the average of
// the vertices).
TTopolAreaElement *topolArea(int group, std::initializer_list<TDoubleCoord> ring);
TTopolLineElement *topolLine(int group, std::initializer_list<TDoubleCoord> points);
TTopolPointElement *topolPoint(int group, TDoubleCoord at);
// A read layer as the reading leaves it: an entity named `kind` holding
// the collection.
TOwnerEntity *layerOf(const char *kind, TEntity *collection);
// Sets text attributes of a map object (its attached list, made when
// missing): pairs of name and value.
void setAttributes(TElement *object, std::initializer_list<std::pair<const char *, QString>> values);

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
