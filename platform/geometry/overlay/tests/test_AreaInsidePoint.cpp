// The point the overlay asks the layers at: inside the piece, never on its
// border or in one of its holes, whatever the piece's reference point.

#include "OverlayTestSupport.h"

#include "platform/geometry/overlay/AreaInsidePoint.h"
#include "platform/geometry/overlay/StageTool.h"

#include <functional>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class AreaInside : public OverlayTest {};

} // namespace

TEST_F(AreaInside, PointLiesInsideTheAreaAndOutsideItsHoles)
{
    struct Case {
        const char *what;
        // A factory rather than a finished area, so each area is built only when its case runs and
        // the loop's Owned takes it at once.
        std::function<TAreaElement *()> make;
        TDoubleCoord reference;
        // True only where the answer must be the reference point itself; false demands a different
        // point.
        bool keepsReference;
    };
    const Case cases[] = {
        {"reference point inside is kept",
         [] {
             return makeArea({{0, 0}, {0, 4}, {4, 4}, {4, 0}});
         },
         {1, 3},
         true},
        {"reference point on the border",
         [] {
             // The reference (0, 2) lies on the left side, x = 0 between y = 0 and y = 4.
             return makeArea({{0, 0}, {0, 4}, {4, 4}, {4, 0}});
         },
         {0, 2},
         false},
        {"reference point in the notch of a U",
         [] {
             // The notch spans x 2 to 8 above y = 2, so (5, 5) is within the bounding box but
             // outside the area.
             return makeArea({{0, 0}, {0, 10}, {2, 10}, {2, 2}, {8, 2}, {8, 10}, {10, 10}, {10, 0}});
         },
         {5, 5},
         false},
        {"reference point in a hole of a ring",
         [] {
             TAreaElement *ring = makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
             // The hole leaves a band one unit wide, and the box's centre falls in the hole.
             ring->AddHole(makeArea({{1, 1}, {1, 9}, {9, 9}, {9, 1}}));
             return ring;
         },
         {5, 5},
         false},
    };
    for (const Case &c : cases) {
        Owned<TAreaElement> area(c.make());
        area->SetAbsRefX(c.reference.X);
        area->SetAbsRefY(c.reference.Y);
        double x = 0, y = 0;
        ASSERT_TRUE(AreaInsidePoint(*area, x, y)) << c.what;
        EXPECT_TRUE(area->XYIsInside(x, y)) << c.what << " at " << x << " " << y;
        EXPECT_FALSE(area->IsHitByXY(x, y, 1e-6) && !area->XYIsInside(x, y)) << c.what;
        // Compared exactly, without tolerance: a kept reference must come back unchanged in both
        // coordinates.
        EXPECT_EQ(x == c.reference.X && y == c.reference.Y, c.keepsReference) << c.what;
    }
}

TEST_F(AreaInside, AnAreaWithoutExtentHasNoInsidePoint)
{
    // All three vertices lie on y = 0, so the ring encloses nothing.
    Owned<TAreaElement> flat(makeArea({{0, 0}, {5, 0}, {10, 0}}));
    double x = 0, y = 0;
    EXPECT_FALSE(AreaInsidePoint(*flat, x, y));
}
