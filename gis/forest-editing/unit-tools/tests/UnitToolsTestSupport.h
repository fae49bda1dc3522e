#pragma once

// Small forest maps for the unit tools' tests, built from a grid of
// designated cells: every cell edge between two cells of different stand
// groups (or between a group and no group) is one TopoL line of "LIN_DET";
// the stand-group areas are built from those lines by the geometry kernel
// and given to the groups the cells name, so lines and areas share their
// polylines as on a read map. GEOS is the independent reference of the
// areas the tools build.

#include "platform/geometry/testing/GeometryTestSupport.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

typedef struct GEOSContextHandle_HS *GEOSContextHandle_t;
typedef struct GEOSGeom_t GEOSGeometry;

namespace pluvo {
class TAreaCollection;
class TGeometry;
class TOwnerEntity;
class TPolyLineCollection;
class TTopolLineElement;
class Tgis_ForestModel;
class Tgis_ParcelModel;
class Tgis_Porost;
} // namespace pluvo

namespace pluvo::unittest {

// The classes of the object model, geometry, TopoL objects, both map
// models and the unit tools, registered once.
void registerUnitToolClasses();

class UnitToolsTest : public test::GeometryTest {
protected:
    void SetUp() override;
    port::ScriptedHost host;
};

// A cell's designation: "ODD/DIL/POR/PSK" of management unit 1, district
// 1, optionally ":KU" (the cadastral area of the group's parcel group);
// "LHC#ODD/DIL/POR/PSK" in another management unit; empty for no group.
struct UnitMap {
    // rows[0] is the northern row; every row has the same number of cells.
    UnitMap(const std::vector<std::vector<QString>> &rows, double cell = 100.0);
    ~UnitMap();
    UnitMap(const UnitMap &) = delete;
    UnitMap &operator=(const UnitMap &) = delete;

    // The line whose middle lies at the point (within 1 mm), or none.
    TTopolLineElement *lineAt(double x, double y) const;
    // The stand of a designation "ODD/DIL/POR".
    Tgis_Porost *stand(const QString &path) const;

    std::unique_ptr<TOwnerEntity> data; // "DATA": the layers, the models
    Tgis_ForestModel *model = nullptr;  // "LHC"
    Tgis_ParcelModel *parcels = nullptr;
    TPolyLineCollection *linDet = nullptr;
    TAreaCollection *areDet = nullptr;
    double cell;
    int columns = 0;
    int rows = 0;
};

// Two stands of sub-compartment 1/A, each cell 100 m: stand 1 of groups 1
// (the western column) and 2, stand 2 of group 1 (the eastern column);
// the groups of stand 1 with the cadastral suffixes given.
std::vector<std::vector<QString>> TwoStands(const QString &ku1 = QString(), const QString &ku2 = QString());

// GEOS beside our areas.
class Geos {
public:
    Geos();
    ~Geos();
    Geos(const Geos &) = delete;
    Geos &operator=(const Geos &) = delete;
    // The polygon (or multipolygon) of an area geometry; owned by the
    // caller (free with destroy), none for other geometries.
    GEOSGeometry *of(const TGeometry *geometry) const;
    // Why GEOS finds the area's polygon, as given (not made valid), not
    // valid; empty when it is valid.
    std::string invalidity(const TGeometry *geometry) const;
    // The union of the stand's groups' areas.
    GEOSGeometry *unionOfGroups(const Tgis_Porost &stand) const;
    double area(const GEOSGeometry *g) const;
    // Area of the symmetric difference.
    double symDifference(const GEOSGeometry *a, const GEOSGeometry *b) const;
    void destroy(GEOSGeometry *g) const;

private:
    GEOSContextHandle_t m_h;
};

// Every stand of the layer that has stand groups has one area equal to
// GEOS's union of its groups' areas (area, and symmetric difference below
// 0.01 m²); answers how many stands had groups.
int ExpectStandsAreTheirGroupsUnions(TEntity *stands);

} // namespace pluvo::unittest
