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

StandGrid grid(int columns, int rows, double cell, double x, double y, unsigned seed, int seeds)
{
    StandGrid g;
    g.columns = columns;
    g.rows = rows;
    g.cell = cell;
    g.originX = x;
    g.originY = y;
    g.seed = seed;
    g.seeds = seeds;
    return g;
}

} // namespace

TEST_F(OverlayBesideGeos, SameFacesAndAreaAsGeos)
{
    struct Case {
        const char *what;
        StandGrid a, b;
    };
    std::vector<Case> cases;
    cases.push_back({"random layers", grid(12, 12, 10, 0, 0, 7, 20), grid(9, 10, 13.7, 3.1, -4.3, 8, 14)});
    {
        // A few hundred stands with islands and lakes, border lines that end
        // short of or past their junction, beside a layer of other stands.
        Case real{"real-looking layers", grid(60, 60, 10, 0, 0, 11, 300),
                  grid(46, 44, 13.3, -7.7, 5.9, 12, 200)};
        real.a.islands = 20;
        real.a.lakes = 10;
        real.a.slipEvery = 7;
        real.b.islands = 10;
        real.b.lakes = 5;
        real.b.slipEvery = 5;
        cases.push_back(real);
    }
    for (const Case &c : cases) {
        const StandLayer a = MakeStandLayer(c.a);
        const StandLayer b = MakeStandLayer(c.b);
        GeosOverlay geos;
        const FaceSummary expected = geos.overlay(geos.stands(a), geos.stands(b), kSliver);

        const LayerElements ours1 = BuildLayerElements(a);
        const LayerElements ours2 = BuildLayerElements(b);
        TCreateOverlayAreas tool;
        SetOverlayInputs(tool, ours1, ours2);
        tool.DoIt();
        ASSERT_EQ(tool.Error(), ove_Done) << c.what << host.messages().join('\n').toStdString();
        const FaceSummary actual = SummariseOverlay(tool, kSliver);

        EXPECT_EQ(actual.faces, expected.faces) << c.what;
        // Line ends off their junction are snapped back onto it: the areas
        // agree to rounding.
        EXPECT_NEAR(actual.area, expected.area, 1e-6 * expected.area) << c.what;
    }
}
