// The two-layer overlay beside GEOS, an independent implementation: on
// random and real-looking stand layers both find the same faces (pieces
// larger than a sliver) with the same total area.

#include "OverlaySummary.h"
#include "OverlayTestSupport.h"

#include "platform/geometry/overlay/t_CreateOverlayAreas.h"

#include <cmath>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class OverlayBesideGeos : public OverlayWorldTest {};

// Faces of at most this area are slivers: areas from lines drop faces of
// 0.001 and less, and a border snapped by the cleaning may open or close
// one of that size.
constexpr double kSliver = 0.01;

struct GeosCase {
    const char *what;
    StandGrid a, b;
    // Faces up to this area are slivers; the total areas may differ by this
    // much besides rounding.
    double sliver = kSliver;
    double areaTolerance = 0.0;
    // When above 0, GEOS gets the second layer's stands snapped onto the
    // first's within this distance, as the line cleaning joins them.
    double snap = 0.0;
};

void expectSameAsGeos(const GeosCase &c)
{
    const StandLayer a = MakeStandLayer(c.a);
    const StandLayer b = MakeStandLayer(c.b);
    GeosOverlay geos;
    const std::vector<GEOSGeometry *> standsA = geos.stands(a);
    std::vector<GEOSGeometry *> standsB = geos.stands(b);
    if (c.snap > 0)
        standsB = geos.snapped(standsB, standsA, c.snap);
    const FaceSummary expected = geos.overlay(standsA, standsB, c.sliver);

    const LayerElements ours1 = BuildLayerElements(a);
    const LayerElements ours2 = BuildLayerElements(b);
    TCreateOverlayAreas tool;
    SetOverlayInputs(tool, ours1, ours2);
    tool.DoIt();
    ASSERT_EQ(tool.Error(), ove_Done) << c.what;
    const FaceSummary actual = SummariseOverlay(tool, c.sliver);

    EXPECT_EQ(actual.faces, expected.faces) << c.what;
    EXPECT_NEAR(actual.area, expected.area, 1e-6 * expected.area + c.areaTolerance) << c.what;
}

} // namespace

// Line ends off their junction are snapped back onto it: the faces are the
// same and the areas agree to rounding.
TEST_F(OverlayBesideGeos, SameFacesAndAreaAsGeos)
{
    std::vector<GeosCase> cases;
    cases.push_back({"random layers", MakeStandGrid(12, 12, 10, 0, 0, 7, 20),
                     MakeStandGrid(9, 10, 13.7, 3.1, -4.3, 8, 14)});
    {
        // A few hundred stands with islands and lakes, border lines that end
        // short of or past their junction, beside a layer of other stands.
        GeosCase real{"real-looking layers", MakeStandGrid(60, 60, 10, 0, 0, 11, 300),
                      MakeStandGrid(46, 44, 13.3, -7.7, 5.9, 12, 200)};
        real.a.islands = 20;
        real.a.lakes = 10;
        real.a.slipEvery = 7;
        real.b.islands = 10;
        real.b.lakes = 5;
        real.b.slipEvery = 5;
        cases.push_back(real);
    }
    for (const GeosCase &c : cases)
        expectSameAsGeos(c);
}

// The same jittered grid under both layers, other stands on it, the second
// layer moved by less than the snapping distance: the cleaning snaps the
// near borders together. GEOS alone keeps thin slivers between them, and
// two stretches of one stand pair that meet only at a grid vertex stay
// one polygon through the sliver there; with the second layer snapped
// onto the first it finds the faces of the cleaned lines.
TEST_F(OverlayBesideGeos, BordersNearerThanTheSnappingDistanceSnapTogether)
{
    GeosCase near{"borders nearer than the snapping distance", MakeStandGrid(30, 30, 10, 0, 0, 5, 60),
                  MakeStandGrid(30, 30, 10, 0.003, 0, 5, 45)};
    near.sliver = 1.0;
    near.snap = 0.01;
    // The strip along the grid's outer border moves with the snap.
    near.areaTolerance = 0.003 * 4 * 300;
    expectSameAsGeos(near);
}
