/*
 * Turns a text grid into a small forest map and measures the areas built on it against GEOS.
 * UnitMap draws a line wherever neighbouring cells name different groups, lets
 * TAreasFromClearLines form areas from the lines and gives each area to the group named by the
 * cell under its reference point. Geos converts such areas into GEOS polygons for union, area and
 * difference, and ExpectStandsAreTheirGroupsUnions combines these into one check per stand. The
 * classes must be registered before a map is built, which UnitToolsTest::SetUp does. GEOS
 * geometries are raw pointers that must be destroyed while their Geos object still lives.
 */
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"

#include "gis/forest-editing/unit-tools/UnitToolsRegistration.h"
#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/layertools/LayerToolsRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/SpatialRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"

#include <geos_c.h>

#include <cmath>

namespace pluvo::unittest {

void registerUnitToolClasses()
{
    // The initialiser of a function-local static runs once per process, so each test's SetUp may
    // call this without registering the classes again.
    static const bool done = [] {
        test::registerGeometryClasses();
        InitTopologyModule();
        InitAreasModule();
        RegisterQuadTreeClasses();
        InitLayerToolsModule();
        InitExchangeModule();
        InitGisParcelsModule();
        InitGisForestModule();
        InitForestBuildModule();
        InitForestUnitToolsModule();
        return true;
    }();
    (void)done;
}

void UnitToolsTest::SetUp()
{
    test::GeometryTest::SetUp();
    registerUnitToolClasses();
}

namespace {

// Compartment 0 doubles as the mark for no group, so a real cell needs a non-zero compartment
// number.
struct CellName {
    int lhc = 1;
    int odd = 0;
    QString dil, por, psk;
    int ku = 0;
    bool empty() const { return odd == 0; }
};

// For example, "2#1/A/1/3:700" gives lhc 2, odd 1, dil "A", por "1", psk "3" and ku 700. Without
// "#" the management unit stays 1, and pieces left out become empty strings or 0 because value()
// tolerates a missing index.
CellName parseCell(const QString &text)
{
    CellName c;
    if (text.isEmpty())
        return c;
    const QStringList kuSplit = text.split(QLatin1Char(':'));
    QString path = kuSplit[0];
    if (const int hash = path.indexOf(QLatin1Char('#')); hash >= 0) {
        c.lhc = path.left(hash).toInt();
        path = path.mid(hash + 1);
    }
    const QStringList parts = path.split(QLatin1Char('/'));
    c.odd = parts.value(0).toInt();
    c.dil = parts.value(1);
    c.por = parts.value(2);
    c.psk = parts.value(3);
    c.ku = kuSplit.value(1).toInt();
    return c;
}

} // namespace

// The steps depend on each other: lines come from the grid, areas from the lines and groups from
// the areas. If no areas come out, the constructor returns early and the model stays without
// groups.
UnitMap::UnitMap(const std::vector<std::vector<QString>> &grid, double size) : cell(size)
{
    rows = int(grid.size());
    columns = rows ? int(grid[0].size()) : 0;
    // Cell (c, r) with r counted from the south.
    auto at = [&](int c, int r) -> QString {
        // Cells beyond the grid read as no group, so the outer rim of the map gets its border
        // lines from the same comparison as the inner edges.
        if (c < 0 || r < 0 || c >= columns || r >= rows)
            return QString();
        // The grid is written north first while y grows northwards, so the rows are flipped: with
        // two rows, r = 0 reads grid[1].
        return grid[size_t(rows - 1 - r)][size_t(c)];
    };
    // The cadastral suffix is left out of the comparison, so cells that differ only in it are not
    // separated by a line and become one area.
    auto groupOf = [](const QString &text) { return text.section(QLatin1Char(':'), 0, 0); };

    data = std::make_unique<TOwnerEntity>();
    data->SetName(QStringLiteral("DATA"));
    linDet = new TPolyLineCollection;
    linDet->SetName(QStringLiteral("LIN_DET"));
    data->AddElement(linDet);
    areDet = new TAreaCollection;
    areDet->SetName(QStringLiteral("ARE_DET"));
    data->AddElement(areDet);
    parcels = new Tgis_ParcelModel;
    parcels->SetName(QStringLiteral("Parcely"));
    data->AddElement(parcels);
    model = new Tgis_ForestModel;
    model->SetName(QStringLiteral("LHC"));
    data->AddElement(model);

    // Each cell edge becomes a separate two-point line, even along a longer straight border.
    // lineAt relies on this: the edge from (100, 0) to (100, 100) is found at (100, 50).
    auto line = [&](double x0, double y0, double x1, double y1) {
        auto *polyline = new TPolyLineElement;
        polyline->AddXY(x0, y0);
        polyline->AddXY(x1, y1);
        polyline->RecalculateRect();
        auto *object = new TTopolLineElement;
        object->SetGeometry(polyline);
        linDet->AddAndUpdateRect(object);
    };
    // r runs up to and including rows because n rows have n + 1 horizontal edges; the cells above
    // and below each edge are compared. The next loop does the same for columns.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (groupOf(at(c, r)) != groupOf(at(c, r - 1)))
                line(c * cell, r * cell, (c + 1) * cell, r * cell);
    for (int c = 0; c <= columns; ++c)
        for (int r = 0; r < rows; ++r)
            if (groupOf(at(c, r)) != groupOf(at(c - 1, r)))
                line(c * cell, r * cell, c * cell, (r + 1) * cell);

    TAreasFromClearLines build;
    build.SetNoProgress(true);
    build.SetInput(linDet);
    build.DoIt();
    auto *areas = ElementAs<TEntity>(build.Output());
    if (!areas)
        return;
    // Walks a copy of the child list, so the loop does not depend on the list staying unchanged
    // while AddGeometry passes the areas on.
    for (TElement *e : std::vector<TElement *>(areas->Children())) {
        auto *area = ElementAs<TAreaElement>(e);
        if (!area)
            continue;
        // Maps the area's reference point back to its cell: with 100 m cells, (250, 50) gives
        // column 2, row 0. The point has to lie inside the area's own cells for the name to be
        // right.
        const int c = int(std::floor(area->GetX() / cell)), r = int(std::floor(area->GetY() / cell));
        const CellName name = parseCell(at(c, r));
        if (name.empty())
            continue;
        Tgis_PorostniSkupina *group = model->CreateSkupina(name.lhc, 1, name.odd, name.dil, name.por, name.psk);
        group->AddGeometry(area);
        // A group met again for a second, separate area must not enter the layer twice.
        if (areDet->IndexOf(group) < 0)
            areDet->AddAndUpdateRect(group);
        if (name.ku) {
            Tgis_Katastr *katastr = parcels->CreateKatastrCislo(name.ku);
            group->SetSkupinaParcel(katastr->CreateSkupinaParcelCislo(1));
        }
    }
    model->SetUpdateAll(true);
}

// Defined here because the header only forward-declares TOwnerEntity, and destroying the
// unique_ptr needs the complete type.
UnitMap::~UnitMap() = default;

// Both rows are the same, so no line is drawn between them and each group becomes one area of 100
// m by 200 m.
std::vector<std::vector<QString>> TwoStands(const QString &ku1, const QString &ku2)
{
    const QString g1 = QStringLiteral("1/A/1/1") + ku1, g2 = QStringLiteral("1/A/1/2") + ku2;
    return {{g1, g2, QStringLiteral("1/A/2/1")}, {g1, g2, QStringLiteral("1/A/2/1")}};
}

TTopolLineElement *UnitMap::lineAt(double x, double y) const
{
    for (TElement *e : linDet->Children()) {
        auto *object = ElementAs<TTopolLineElement>(e);
        auto *line = object ? ElementAs<TPolyLineElement>(object->Geometry()) : nullptr;
        if (!line || line->GetCoordsCount() < 2)
            continue;
        const double mx = (line->GetX(0) + line->GetX(line->GetLastIndex())) / 2;
        const double my = (line->GetY(0) + line->GetY(line->GetLastIndex())) / 2;
        if (std::abs(mx - x) < 1e-3 && std::abs(my - y) < 1e-3)
            return object;
    }
    return nullptr;
}

// Finds the stand by moving the model's current selection from the outer unit to the inner one, so
// each call changes that selection. Management unit and district are fixed at 1; stands made with
// another "LHC#" prefix are out of reach.
Tgis_Porost *UnitMap::stand(const QString &path) const
{
    const QStringList parts = path.split(QLatin1Char('/'));
    model->SetActualLHC(nullptr);
    model->SetLHC_Cislo(1);
    model->SetLS_Cislo(1);
    model->SetOddeleni_Cislo(parts.value(0).toInt());
    model->SetDilec_Name(parts.value(1));
    model->SetPorost_Name(parts.value(2));
    return model->ActualPorost();
}

// ---------------------------------------------------------------- GEOS

namespace {
void geosSilent(const char *, void *) {}

GEOSGeometry *geosRing(GEOSContextHandle_t h, const TPolyElement &ring, bool hole)
{
    const int n = ring.GetCoordsCount();
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(ring.GetX(i), ring.GetY(i));
    // GEOS requires a linear ring to end at its starting point, so an open square of four points
    // gets a fifth.
    if (!points.empty() && points.front() != points.back())
        points.push_back(points.front());
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(points.size()), 2);
    for (size_t i = 0; i < points.size(); ++i) {
        GEOSCoordSeq_setX_r(h, seq, unsigned(i), points[i].first);
        GEOSCoordSeq_setY_r(h, seq, unsigned(i), points[i].second);
    }
    (void)hole;
    // The ring takes over the coordinate sequence, so it is not freed here.
    return GEOSGeom_createLinearRing_r(h, seq);
}

// Areas bordered by polylines are first converted into plain ones, from which the rings are read.
// With makeValid off, the polygon keeps its defects, which invalidity needs in order to report
// them.
GEOSGeometry *geosPolygon(GEOSContextHandle_t h, const TAreaElement &area, bool makeValid = true)
{
    // Owns the converted copy that rings may point to, so it has to live until the shell has been
    // read.
    std::unique_ptr<TAreaElement> plain;
    const TAreaElement *rings = &area;
    if (auto *bordered = ElementAs<TPolyLineAreaElement>(const_cast<TAreaElement *>(&area))) {
        plain.reset(bordered->CreateAreaElement());
        rings = plain.get();
    }
    std::vector<GEOSGeometry *> holes;
    rings->ForEachHole([&](TAreaElement *hole) {
        std::unique_ptr<TAreaElement> plainHole;
        const TAreaElement *ring = hole;
        if (auto *b = ElementAs<TPolyLineAreaElement>(hole)) {
            plainHole.reset(b->CreateAreaElementNoHole());
            ring = plainHole.get();
        }
        holes.push_back(geosRing(h, *ring, true));
    });
    GEOSGeometry *shell = geosRing(h, *rings, false);
    // The polygon takes ownership of the shell and the holes; only the pointer array remains ours.
    GEOSGeometry *polygon = GEOSGeom_createPolygon_r(h, shell, holes.data(), unsigned(holes.size()));
    if (!makeValid)
        return polygon;
    // GEOSMakeValid_r returns a new geometry and leaves its input alone, so the input is destroyed
    // separately.
    GEOSGeometry *valid = GEOSMakeValid_r(h, polygon);
    GEOSGeom_destroy_r(h, polygon);
    return valid;
}
} // namespace

Geos::Geos() : m_h(GEOS_init_r())
{
    // With silent handlers, a failing GEOS call shows only in its return value, such as a null
    // geometry.
    GEOSContext_setNoticeMessageHandler_r(m_h, geosSilent, nullptr);
    GEOSContext_setErrorMessageHandler_r(m_h, geosSilent, nullptr);
}

Geos::~Geos()
{
    GEOS_finish_r(m_h);
}

// Calls itself for the parts of a multi-area and merges them pairwise. Null parts are skipped, and
// a multi-area with no usable part gives null.
GEOSGeometry *Geos::of(const TGeometry *geometry) const
{
    if (auto *multi = ElementAs<TMultiAreaElement>(const_cast<TGeometry *>(geometry))) {
        GEOSGeometry *result = nullptr;
        for (TElement *part : multi->Children()) {
            GEOSGeometry *p = of(ElementAs<TGeometry>(part));
            if (!p)
                continue;
            if (!result) {
                result = p;
                continue;
            }
            GEOSGeometry *u = GEOSUnion_r(m_h, result, p);
            // GEOSUnion_r does not consume its operands, so both are freed once the union exists.
            GEOSGeom_destroy_r(m_h, result);
            GEOSGeom_destroy_r(m_h, p);
            result = u;
        }
        return result;
    }
    if (auto *area = ElementAs<TAreaElement>(const_cast<TGeometry *>(geometry)))
        return geosPolygon(m_h, *area);
    return nullptr;
}

std::string Geos::invalidity(const TGeometry *geometry) const
{
    auto *area = ElementAs<TAreaElement>(const_cast<TGeometry *>(geometry));
    if (!area)
        return "no area";
    GEOSGeometry *polygon = geosPolygon(m_h, *area, false);
    if (!polygon)
        return "no polygon";
    std::string reason;
    // GEOSisValid_r returns 1 for valid, 0 for invalid and 2 for an exception, so anything but 1
    // counts as a finding.
    if (GEOSisValid_r(m_h, polygon) != 1) {
        char *text = GEOSisValidReason_r(m_h, polygon);
        reason = text ? text : "invalid";
        GEOSFree_r(m_h, text);
    }
    GEOSGeom_destroy_r(m_h, polygon);
    return reason;
}

GEOSGeometry *Geos::unionOfGroups(const Tgis_Porost &stand) const
{
    std::vector<GEOSGeometry *> parts;
    if (TEntity *items = stand.Items())
        for (TElement *e : items->Children())
            if (auto *group = ElementAs<Tgis_PorostniSkupina>(e))
                if (GEOSGeometry *g = of(group->Geometry()))
                    parts.push_back(g);
    GEOSGeometry *collection =
        GEOSGeom_createCollection_r(m_h, GEOS_GEOMETRYCOLLECTION, parts.data(), unsigned(parts.size()));
    // The collection already owns the parts, so destroying it frees them too; the union is a
    // separate geometry that goes to the caller.
    GEOSGeometry *result = GEOSUnaryUnion_r(m_h, collection);
    GEOSGeom_destroy_r(m_h, collection);
    return result;
}

double Geos::area(const GEOSGeometry *g) const
{
    double a = 0;
    if (g)
        GEOSArea_r(m_h, g, &a);
    return a;
}

// The difference geometry is temporary and freed here, while a and b stay with the caller.
double Geos::symDifference(const GEOSGeometry *a, const GEOSGeometry *b) const
{
    GEOSGeometry *d = GEOSSymDifference_r(m_h, a, b);
    const double result = area(d);
    if (d)
        GEOSGeom_destroy_r(m_h, d);
    return result;
}

void Geos::destroy(GEOSGeometry *g) const
{
    if (g)
        GEOSGeom_destroy_r(m_h, g);
}

// Uses EXPECT with continue because ASSERT macros need a function returning void. The returned
// count lets a test verify that stands were really compared and the loop did not pass on nothing.
int ExpectStandsAreTheirGroupsUnions(TEntity *stands)
{
    Geos geos;
    int withGroups = 0;
    for (TElement *e : stands->Children()) {
        auto *stand = ElementAs<Tgis_Porost>(e);
        EXPECT_NE(stand, nullptr);
        if (!stand || !stand->Items() || stand->Items()->GetCount() == 0)
            continue;
        ++withGroups;
        SCOPED_TRACE(QString::number(stand->OddeleniNumber()).toStdString() + stand->DilecLetter().toLatin1() +
                     stand->GetName().toStdString());
        EXPECT_NE(stand->Geometry(), nullptr);
        if (!stand->Geometry())
            continue;
        EXPECT_FALSE(stand->Geometry()->Is<TMultiAreaElement>()) << "one area a stand";
        GEOSGeometry *ours = geos.of(stand->Geometry());
        GEOSGeometry *reference = geos.unionOfGroups(*stand);
        EXPECT_NEAR(geos.area(ours), geos.area(reference), 0.01);
        // Equal size alone would accept a shape in the wrong place: two separate 100 m² squares
        // have the same area but a symmetric difference of 200 m².
        EXPECT_LT(geos.symDifference(ours, reference), 0.01);
        geos.destroy(ours);
        geos.destroy(reference);
    }
    return withGroups;
}

} // namespace pluvo::unittest
