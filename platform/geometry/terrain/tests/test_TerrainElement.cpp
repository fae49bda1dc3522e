// The terrain triangle: height range, slope against the horizontal and the
// direction of the downhill vector, by hand-checkable triangles.

#include "platform/geometry/terrain/tests/TerrainTestSupport.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/terrain/e_TerrainGeometryElement.h"

#include <cmath>
#include <numbers>

namespace pluvo::test {
namespace {

struct Corner {
    double x, y, z;
};

class TerrainElement : public TerrainTest {
protected:
    // Puts the corners into a new area, as 3D vertices carrying z when threeD is set, else as
    // plain x, y vertices with z dropped. The element goes onto the fixture's owned list, and the
    // tests use the returned pointer without deleting it. An empty list gives an element over an
    // area with no vertices.
    TTerrainGeometryElement *triangle(std::initializer_list<Corner> corners, bool threeD = true)
    {
        auto *area = new TAreaElement;
        for (const Corner &c : corners) {
            if (threeD)
                area->AddElement(new T3DCoordinate(c.x, c.y, c.z));
            else
                area->AddXY(c.x, c.y);
        }
        area->RecalculateRect();
        auto *t = new TTerrainGeometryElement;
        t->SetGeometry(area);
        owned.push_back(t);
        return t;
    }
};

constexpr double pi = std::numbers::pi;

TEST_F(TerrainElement, SlopeOrientationAndHeightsOfTriangles)
{
    // Angles are in radians, the orientation running counter-clockwise from +x to the downhill
    // side: 0 is east, pi west, 3 * pi / 2 south. The first row is the plane z = 10 - x, a drop of
    // 1 per unit, so its slope is atan(1) = pi / 4.
    struct Case {
        const char *what;
        std::initializer_list<Corner> corners;
        double slope, orientation, minZ, maxZ;
    } cases[] = {
        // A plane falling 1 m per metre towards +x.
        {"falls east at 45°", {{0, 0, 10}, {0, 10, 10}, {10, 0, 0}}, pi / 4, 0, 0, 10},
        // Rising 5 m over 10 m towards +y: falls south.
        {"falls south", {{0, 0, 5}, {10, 0, 5}, {0, 10, 10}}, std::atan(0.5), 3 * pi / 2, 5, 10},
        // Three different heights: z = x / 2 along x, the same plane.
        {"three heights", {{0, 0, 0}, {10, 4, 5}, {20, -3, 10}}, std::atan(0.5), pi, 0, 10},
        {"flat within 0.0001", {{0, 0, 7}, {10, 0, 7.00005}, {0, 10, 6.99995}}, 0, 0, 7, 7},
        // Gentle: 1 m over 100 m is nearly flat, not nearly a wall.
        {"gentle", {{0, 0, 1}, {0, 100, 1}, {100, 0, 0}}, std::atan(0.01), 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TTerrainGeometryElement *t = triangle(c.corners);
        // Writing TRUE to this property runs the computation, so the results below must be read
        // after it.
        t->SetPropertyStringByName(QStringLiteral("Calculate"), QStringLiteral("TRUE"));
        EXPECT_NEAR(t->Slope(), c.slope, 1e-9);
        EXPECT_NEAR(t->Orientation(), c.orientation, 1e-9);
        EXPECT_EQ(t->MinZ(), c.minZ);
        EXPECT_EQ(t->MaxZ(), c.maxZ);
        // Z is the middle of the height range, not the mean of the corners: heights 10, 10 and 0
        // give 5, where the mean would be 6.67.
        EXPECT_EQ(t->Z(), (c.minZ + c.maxZ) / 2);
    }
}

TEST_F(TerrainElement, WithoutThreeHeightsEverythingIsZero)
{
    // Three corners without heights, two corners with them, and no corners at all.
    TTerrainGeometryElement *plain = triangle({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, false);
    TTerrainGeometryElement *two = triangle({{0, 0, 3}, {10, 0, 5}});
    TTerrainGeometryElement *none = triangle({});
    for (TTerrainGeometryElement *t : {plain, two, none}) {
        // Nonzero values go in first, so the zeros below show that Calculate clears old results
        // instead of leaving them.
        t->SetSlope(1);
        t->SetMaxZ(9);
        t->Calculate();
        EXPECT_EQ(t->Slope(), 0);
        EXPECT_EQ(t->MaxZ(), 0);
        EXPECT_EQ(t->Orientation(), 0);
    }
}

TEST_F(TerrainElement, DegreesReadAndWriteTheRadians)
{
    TTerrainGeometryElement *t = triangle({});
    // The degree properties need no geometry and no Calculate: 30 becomes pi / 6 at once.
    t->SetPropertyStringByName(QStringLiteral("Slope_DEG"), QStringLiteral("30"));
    t->SetPropertyStringByName(QStringLiteral("Orientation_DEG"), QStringLiteral("270"));
    EXPECT_NEAR(t->Slope(), pi / 6, 1e-12);
    EXPECT_NEAR(t->Orientation(), 3 * pi / 2, 1e-12);
    EXPECT_NEAR(t->Slope_DEG(), 30, 1e-12);
}

} // namespace
} // namespace pluvo::test
