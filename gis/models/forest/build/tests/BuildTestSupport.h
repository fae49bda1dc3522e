#pragma once

// The fixture of the builders' tests: a world of the program's class with
// a scripted host, the classes of the sample map and the builders
// registered; in-memory layers of TopoL objects, and the sample's blocks
// written into a temporary folder.

#include "gis/models/forest/build/tests/SampleForestSupport.h"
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

} // namespace pluvo::buildtest
