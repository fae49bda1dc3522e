// Line joining beside GEOS's noding, an independent implementation: on
// random layers of crossing lines both give the same pieces.

#include "platform/geometry/joining/e_TopLinQTrees.h"
#include "platform/geometry/joining/t_JoinLines.h"
#include "platform/geometry/joining/tests/JoiningTestSupport.h"

#include <geos_c.h>

#include <random>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Set for both notices and errors, so GEOS prints nothing and a failed call shows only in what it
// returns.
void geosQuiet(const char *, void *) {}

struct GeosNoding {
    size_t pieces = 0;
    double length = 0.0;
};

// The lines noded by GEOS: the number of pieces and their total length.
GeosNoding geosNode(const std::vector<std::vector<TDoubleCoord>> &lines)
{
    // Calls on the geometries go through this context, so it is finished last, after everything
    // made with it is destroyed.
    GEOSContextHandle_t h = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(h, geosQuiet, nullptr);
    GEOSContext_setErrorMessageHandler_r(h, geosQuiet, nullptr);
    std::vector<GEOSGeometry *> parts;
    for (const auto &points : lines) {
        GEOSCoordSequence *s = GEOSCoordSeq_create_r(h, unsigned(points.size()), 2);
        for (size_t i = 0; i < points.size(); ++i) {
            GEOSCoordSeq_setX_r(h, s, unsigned(i), points[i].X);
            GEOSCoordSeq_setY_r(h, s, unsigned(i), points[i].Y);
        }
        // The line string takes over the coordinate sequence, and the collection below takes over
        // the line strings. Destroying the collection therefore frees them all, while the pointer
        // array stays with the vector.
        parts.push_back(GEOSGeom_createLineString_r(h, s));
    }
    GEOSGeometry *all =
        GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts.data(), unsigned(parts.size()));
    // Returns null on failure; the result then keeps its zeros, which the comparison with the
    // joined pieces shows as a mismatch.
    GEOSGeometry *noded = GEOSNode_r(h, all);
    GeosNoding result;
    if (noded) {
        result.pieces = size_t(GEOSGetNumGeometries_r(h, noded));
        GEOSLength_r(h, noded, &result.length);
        GEOSGeom_destroy_r(h, noded);
    }
    GEOSGeom_destroy_r(h, all);
    GEOS_finish_r(h);
    return result;
}

class JoinLinesGeos : public JoiningWorldTest {};

TEST_F(JoinLinesGeos, RandomCrossingLinesGiveTheSamePiecesAsGeosNoding)
{
    // The fixed seed gives the same layers on every run with the same standard library.
    std::mt19937 random(14);
    std::uniform_real_distribution<double> coordinate(0.0, 1000.0);
    for (const int count : {5, 40, 120}) {
        std::vector<std::vector<TDoubleCoord>> lines;
        for (int i = 0; i < count; ++i) {
            // Two-vertex lines never cross themselves, which GEOS would
            // node and line joining leaves alone.
            lines.push_back(
                {{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}});
        }
        auto layer = std::make_unique<TPolyLineString>();
        for (const auto &points : lines) {
            auto *line = new TPolyLineElement;
            for (const TDoubleCoord &p : points)
                line->AddXY(p.X, p.Y);
            line->RecalculateRect();
            layer->AddElement(line);
        }
        TJoinLines tool;
        tool.SetInput(layer.get());
        tool.DoIt();
        pump();
        std::unique_ptr<TElement> tree(tool.Output());

        double length = 0.0;
        // The pieces are read from the input layer, because the tool cuts the lines in place; the
        // output tree is held only to be freed.
        const std::vector<TPolyLineElement *> pieces = linesOf(*layer);
        for (const TPolyLineElement *piece : pieces)
            length += piece->GetLength();
        const GeosNoding expected = geosNode(lines);
        // A crossing of two lines at inner points adds two pieces: 5 lines with 3 such crossings
        // give 5 + 2 * 3 = 11.
        EXPECT_EQ(pieces.size(), expected.pieces) << count;
        // Cutting keeps the total length except for the rounding of the crossing points, hence a
        // tolerance relative to the length.
        EXPECT_NEAR(length, expected.length, 1e-6 * expected.length) << count;
    }
}

} // namespace
