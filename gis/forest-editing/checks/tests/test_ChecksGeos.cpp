// The layer checks beside GEOS on generated layers of a few hundred
// elements: the missing areas against polygonize and point-in-polygon, the
// overlaps against containment of label points, and the approaches against
// distances of line pairs that do not merely meet at their ends.

#include "gis/forest-editing/checks/t_AreaExistsCheck.h"
#include "gis/forest-editing/checks/t_AreaOverlayCheck.h"
#include "gis/forest-editing/checks/t_LineApproachChecks.h"
#include "gis/forest-editing/checks/tests/ChecksTestSupport.h"
#include "platform/geometry/areas/t_AreasFromLines.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <random>
#include <set>

namespace pluvo::test {
namespace {

// Checks three layer checks against GEOS on pseudo-random layers. Each test builds a cell grid,
// disturbs it, runs the check and works out the expected errors a second time from the same
// elements, turned into GEOS objects by lineOf, polygonOf and pointAt. One context handle serves a
// whole test: SetUp opens it, and TearDown first destroys the geometries listed in made. The
// message handlers do nothing, so a GEOS failure shows only in a return value. Fixed seeds bring
// back the same layer on every run.
void geosChecksQuiet(const char *, void *) {}

class ChecksGeos : public CheckTest {
protected:
    void SetUp() override
    {
        CheckTest::SetUp();
        h = GEOS_init_r();
        GEOSContext_setNoticeMessageHandler_r(h, geosChecksQuiet, nullptr);
        GEOSContext_setErrorMessageHandler_r(h, geosChecksQuiet, nullptr);
    }
    void TearDown() override
    {
        // The geometries go before the handle, because destroying them still needs the context.
        for (GEOSGeometry *g : made)
            GEOSGeom_destroy_r(h, g);
        GEOS_finish_r(h);
        CheckTest::TearDown();
    }
    // Takes over ownership and hands the pointer back, so that a creating call can be wrapped in
    // place. Only geometries the caller owns may come here; a part of a collection or the ring of
    // a polygon would be destroyed twice.
    GEOSGeometry *keep(GEOSGeometry *g)
    {
        made.push_back(g);
        return g;
    }
    GEOSGeometry *lineOf(const TPolyElement *poly)
    {
        GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(poly->GetCoordsCount()), 2);
        for (int i = 0; i < poly->GetCoordsCount(); ++i)
            GEOSCoordSeq_setXY_r(h, seq, unsigned(i), poly->GetX(i), poly->GetY(i));
        // The line string takes over the coordinate sequence, so only the line is kept.
        return keep(GEOSGeom_createLineString_r(h, seq));
    }
    GEOSGeometry *polygonOf(const TPolyElement *ring)
    {
        const int n = ring->GetCoordsCount();
        GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(n + 1), 2);
        // The area's ring does not repeat its first vertex, while a GEOS linear ring must be
        // closed. One more coordinate is written and the modulo leads back to the start: for four
        // corners the indices are 0, 1, 2, 3, 0.
        for (int i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(h, seq, unsigned(i), ring->GetX(i % n), ring->GetY(i % n));
        return keep(GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0));
    }
    GEOSGeometry *pointAt(double x, double y) { return keep(GEOSGeom_createPointFromXY_r(h, x, y)); }

    GEOSContextHandle_t h = nullptr;
    std::vector<GEOSGeometry *> made;
};

TEST_F(ChecksGeos, MissingAreasAgreeWithPolygonizeAndPointInPolygon)
{
    CellGrid grid = makeCellGrid(16, 14, 40);
    std::mt19937 random(7);
    std::set<int> removed;
    // The set ignores an index drawn twice, so the loop runs until 17 different cells are chosen.
    while (removed.size() < 17)
        removed.insert(int(random() % grid.cells.size()));
    // Only the areas go. Their border lines stay, so two removed neighbours remain two closed
    // faces and do not merge into one.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        grid.areas->FreeElement(grid.cells[size_t(*it)]);
    TCHeckAreaExists check;
    check.SetCreateErrorElements(true);
    check.SetLines(grid.lines.get());
    check.SetAreas(grid.areas.get());
    check.DoIt();

    std::vector<GEOSGeometry *> lines;
    for (TElement *e : grid.lines->Children())
        lines.push_back(lineOf(ElementAs<TPolyElement>(ElementAs<TGeometryElement>(e)->Geometry())));
    std::vector<GEOSGeometry *> areas;
    for (TElement *e : grid.areas->Children())
        areas.push_back(polygonOf(ElementAs<TPolyElement>(ElementAs<TGeometryElement>(e)->Geometry())));
    // The collection owns the faces, so it alone is kept and the faces are borrowed from it.
    GEOSGeometry *faces = keep(GEOSPolygonize_r(h, lines.data(), unsigned(lines.size())));
    std::vector<const GEOSGeometry *> missing;
    for (int f = 0; f < GEOSGetNumGeometries_r(h, faces); ++f) {
        const GEOSGeometry *face = GEOSGetGeometryN_r(h, faces, f);
        // A point on the surface lies within the face whatever its shape, so a neighbour that only
        // shares a border does not contain it.
        GEOSGeometry *inside = keep(GEOSPointOnSurface_r(h, face));
        bool covered = false;
        // GEOS predicates return 1 for true, 0 for false and 2 for an exception, hence the
        // comparison with 1.
        for (GEOSGeometry *a : areas)
            covered = covered || GEOSContains_r(h, a, inside) == 1;
        if (!covered)
            missing.push_back(face);
    }
    // GEOS must first find as many uncovered faces as cells were removed; only then is its result
    // a measure for the check.
    ASSERT_EQ(missing.size(), removed.size());
    ASSERT_EQ(check.Errors()->GetCount(), int(missing.size()));
    // Each error element lies on one of the faces GEOS found.
    for (TElement *e : check.Errors()->Children()) {
        TGeometry *g = ElementAs<TErrorGeometryElement>(e)->Geometry();
        GEOSGeometry *label = pointAt(g->GetX(), g->GetY());
        int holders = 0;
        for (const GEOSGeometry *face : missing)
            holders += GEOSContains_r(h, face, label) == 1;
        EXPECT_EQ(holders, 1) << qPrintable(e->GetName());
    }
}

TEST_F(ChecksGeos, OverlapsAgreeWithContainmentOfLabelPoints)
{
    CellGrid grid = makeCellGrid(15, 15, 40);
    std::mt19937 random(11);
    // Squares inside some cells, over two cells, or far from all.
    std::vector<TGeometryElement *> planted;
    for (int k = 0; k < 40; ++k) {
        // Each draw has a statement of its own, which fixes the order of the draws. Corners fall
        // on 10 to 569 and sides are 3 to 17 long, so a square reaches 586 at most.
        const double x = double(random() % 560) + 10;
        const double y = double(random() % 560) + 10;
        const double side = 3 + double(random() % 15);
        planted.push_back(addArea(*grid.areas, {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}},
                                  QStringLiteral("P%1").arg(k)));
    }
    TCheck_ARE_Overlay check;
    check.SetCreateErrorElements(true);
    check.SetAreas(grid.areas.get());
    check.DoIt();

    // GEOS: the pairs in which one area holds the other's label point.
    std::vector<GEOSGeometry *> polygons;
    std::vector<GEOSGeometry *> labels;
    // Polygons, labels and elements share one index, which lets a pair found by GEOS be traced
    // back to its element.
    for (TElement *e : grid.areas->Children()) {
        TGeometry *g = ElementAs<TGeometryElement>(e)->Geometry();
        polygons.push_back(polygonOf(ElementAs<TPolyElement>(g)));
        labels.push_back(pointAt(g->GetX(), g->GetY()));
    }
    std::set<const TGeometry *> expected;
    const auto &elements = grid.areas->Children();
    std::set<size_t> partner;
    for (size_t i = 0; i < polygons.size(); ++i)
        for (size_t j = i + 1; j < polygons.size(); ++j)
            if (GEOSContains_r(h, polygons[i], labels[j]) == 1 || GEOSContains_r(h, polygons[j], labels[i]) == 1) {
                // Reported once, on the later one, which is not tested itself.
                if (partner.count(i) || partner.count(j))
                    continue;
                // Say areas 3 and 230 overlap: 230 is expected and becomes a partner. A later pair
                // of 230 and 240 is then skipped, and 240 is expected only if it also overlaps an
                // area that is not a partner.
                expected.insert(ElementAs<TGeometryElement>(elements[j])->Geometry());
                partner.insert(j);
            }
    std::set<const TGeometry *> found;
    for (TElement *e : check.Errors()->Children())
        found.insert(ElementAs<TErrorGeometryElement>(e)->Geometry());
    // Two empty sets would be equal too, so the layer must really hold overlaps.
    EXPECT_GT(expected.size(), 10u);
    EXPECT_EQ(found, expected);
}

TEST_F(ChecksGeos, ApproachesAgreeWithDistancesOfLinePairs)
{
    CellGrid grid = makeCellGrid(12, 12, 40);
    std::mt19937 random(5);
    // Short lines near grid lines (not touching), crossing them, or apart.
    for (int k = 0; k < 60; ++k) {
        const double x = double(random() % 4400) / 10 + 10;
        const double y = double(random() % 4400) / 10 + 10;
        // The cast to int comes before the subtraction, since the generator's values are unsigned
        // and would wrap below zero. The offsets run from -10 to 9.9.
        const double dx = double(int(random() % 200) - 100) / 10;
        const double dy = double(int(random() % 200) - 100) / 10;
        addLine(*grid.lines, {{x, y}, {x + dx, y + dy}}, QStringLiteral("K%1").arg(k));
    }
    constexpr double tolerance = 0.5;
    TCheck_LIN_Approaching check;
    check.SetCreateErrorElements(true);
    check.SetTolerance(tolerance);
    check.SetLines(grid.lines.get());
    check.DoIt();

    std::vector<GEOSGeometry *> lines;
    const auto &elements = grid.lines->Children();
    for (TElement *e : elements)
        lines.push_back(lineOf(ElementAs<TPolyElement>(ElementAs<TGeometryElement>(e)->Geometry())));
    std::set<const TGeometry *> expected;
    // Pairs are taken in both orders because the check reports both lines of an approach, each on
    // its own geometry.
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = 0; j < lines.size(); ++j) {
            if (i == j)
                continue;
            double d = 0;
            GEOSDistance_r(h, lines[i], lines[j], &d);
            // The pattern holds when the interiors do not meet, neither interior touches the
            // other's ends, and the ends share a point. Grid lines joined at a node have distance
            // 0 but match it and are skipped; crossing lines share an interior point and are
            // expected.
            if (d > tolerance || GEOSRelatePattern_r(h, lines[i], lines[j], "FF*F0****") == 1)
                continue;
            expected.insert(ElementAs<TGeometryElement>(elements[i])->Geometry());
        }
    std::set<const TGeometry *> found;
    for (TElement *e : check.Errors()->Children())
        found.insert(ElementAs<TErrorGeometryElement>(e)->Geometry());
    EXPECT_GT(expected.size(), 5u);
    EXPECT_EQ(found, expected);
}

} // namespace
} // namespace pluvo::test
