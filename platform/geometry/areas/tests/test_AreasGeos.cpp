// Areas from lines beside GEOS polygonize, an independent implementation:
// the same layers give the same number of faces and the same total area.

#include "platform/geometry/areas/tests/AreasTestSupport.h"
#include "platform/geometry/areas/tests/StandLayers.h"

#include <geos_c.h>

#include <random>

using namespace pluvo;
using namespace pluvo::test;

namespace {

void geosQuiet(const char *, void *) {}

// Face count and summed polygon area as GEOS reports them. GEOS subtracts holes from a polygon's
// area, so an island is counted once, as its own face.
struct Polygonized {
    int faces = 0;
    double area = 0;
};

// Copies each line into a GEOS line string, polygonizes them all and sums the faces. A null result
// from the polygonizer leaves both totals at zero, and since the handlers are silent, a failure
// shows only as a mismatch in the caller's checks.
Polygonized PolygonizeWithGeos(const std::vector<LayerLine> &lines)
{
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(h, geosQuiet, nullptr);
    GEOSContext_setErrorMessageHandler_r(h, geosQuiet, nullptr);
    std::vector<GEOSGeometry *> geoms;
    for (const LayerLine &line : lines) {
        GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(line.size()), 2);
        for (size_t i = 0; i < line.size(); ++i)
            GEOSCoordSeq_setXY_r(h, seq, unsigned(i), line[i].x, line[i].y);
        // The line string takes ownership of the sequence, so the sequence is not destroyed here.
        geoms.push_back(GEOSGeom_createLineString_r(h, seq));
    }
    Polygonized result;
    if (GEOSGeometry *polygons = GEOSPolygonize_r(h, geoms.data(), unsigned(geoms.size()))) {
        result.faces = GEOSGetNumGeometries_r(h, polygons);
        for (int i = 0; i < result.faces; ++i) {
            double a = 0;
            // The face stays owned by the collection; destroying the collection frees it, so it
            // must not be destroyed on its own.
            GEOSArea_r(h, GEOSGetGeometryN_r(h, polygons, i), &a);
            result.area += a;
        }
        GEOSGeom_destroy_r(h, polygons);
    }
    // Polygonizing does not take over its input lines. They are freed here, before the context
    // that each destroy call needs is finished.
    for (GEOSGeometry *g : geoms)
        GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    return result;
}

void addLines(LineLayer &layer, const std::vector<LayerLine> &lines)
{
    for (const LayerLine &line : lines) {
        std::vector<TDoubleCoord> points;
        for (const LayerPoint &p : line)
            points.push_back({p.x, p.y});
        layer.add(points);
    }
}

class AreasGeos : public AreaTest {};

TEST_F(AreasGeos, StandLayersGiveTheFacesAndAreaOfPolygonize)
{
    struct Case {
        const char *what;
        int columns, rows, islands, slivers;
        unsigned seed;
    };
    const Case cases[] = {
        {"a few stands", 3, 2, 1, 1, 1},
        {"three hundred stands", 20, 15, 25, 12, 7},
        {"islands in most stands", 12, 10, 90, 0, 11},
        {"many slivers", 15, 10, 5, 60, 23},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const StandLayer stands = MakeStandLayer(c.columns, c.rows, c.islands, c.slivers, c.seed);
        // GEOS gets the exact lines and the area builder the moved ones, so the results agree only
        // if the builder still joins the moved lines into the same faces.
        const Polygonized geos = PolygonizeWithGeos(stands.exact);
        LineLayer layer;
        addLines(layer, stands.moved);
        AreaRun run(layer.get());
        // Checks the reference itself against the generator's own face count, so a wrong
        // expectation can be told from a fault in the area builder.
        EXPECT_EQ(geos.faces, stands.faces);
        EXPECT_EQ(run.count(), geos.faces);
        EXPECT_NEAR(run.totalArea(), geos.area, 1e-6 * geos.area);
    }
}

// Lines that overshoot or stop short of their neighbours by less than the
// snap distance: the whole run (cleaning included) gives the faces GEOS
// finds on the lines as they were meant.
TEST_F(AreasGeos, OvershootsAndUndershootsAreCleanedAway)
{
    // The last argument, 0.004, stays below 0.01, the snap distance the cleaning falls back to
    // when it is set to 0.
    const StandLayer stands = MakeStandLayer(12, 10, 10, 0, 3, 0.004);
    const Polygonized geos = PolygonizeWithGeos(stands.exact);
    LineLayer layer;
    addLines(layer, stands.moved);
    TCreateAreasFromLinesTool tool;
    tool.SetInput(layer.get());
    tool.DoIt();
    auto *areas = dynamic_cast<TEntity *>(tool.Output());
    ASSERT_NE(areas, nullptr);
    double total = 0;
    for (TElement *e : areas->Children())
        total += static_cast<TAreaElement *>(e)->GetArea();
    EXPECT_EQ(areas->GetCount(), geos.faces);
    // The total comes from the moved lines after cleaning and the reference from the exact ones,
    // so the margin is relative and ten times wider than in the other comparisons here.
    EXPECT_NEAR(total, geos.area, 1e-5 * geos.area);
}

// Random lines: a tangle of closed rings and chords, already noded, so
// that both sides see the same network.
TEST_F(AreasGeos, RandomRingsWithChordsGiveTheFacesOfPolygonize)
{
    // The generator is seeded once, outside the loop, so the five rounds draw different layers
    // while a rerun with the same standard library repeats them.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(0, 1000), size(5, 40);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::vector<LayerLine> lines;
        // Disjoint squares on a coarse lattice, some split by a diagonal,
        // some holding a smaller square.
        for (int k = 0; k < 40; ++k) {
            // Squares start at most 50 into their lattice cell and are under 40 wide, so they end
            // within 90 of the cell's corner and cannot reach the next cell, 100 across or 150 up.
            // For example, k = 9 is column 1, row 1, with its cell at (100, 150).
            const double x = 100.0 * (k % 8) + place(random) / 20, y = 150.0 * (k / 8) + place(random) / 20;
            const double s = size(random);
            // Two half rings, rather than one closed line, put line ends at both opposite corners,
            // where a chord can then start and end.
            lines.push_back({{x, y}, {x, y + s}, {x + s, y + s}});
            lines.push_back({{x + s, y + s}, {x + s, y}, {x, y}});
            if (k % 3 == 0)
                lines.push_back({{x, y}, {x + s / 2, y + s / 3}, {x + s, y + s}});
            if (k % 4 == 1)
                lines.push_back({{x + s / 4, y + s / 4},
                                 {x + s / 4, y + s / 2},
                                 {x + s / 2, y + s / 2},
                                 {x + s / 2, y + s / 4},
                                 {x + s / 4, y + s / 4}});
        }
        const Polygonized geos = PolygonizeWithGeos(lines);
        LineLayer layer;
        addLines(layer, lines);
        AreaRun run(layer.get());
        EXPECT_EQ(run.count(), geos.faces);
        EXPECT_NEAR(run.totalArea(), geos.area, 1e-6 * geos.area);
    }
}

} // namespace
