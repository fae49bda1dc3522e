// Label points inside areas: the widest run of the middle raster row,
// holes, U shapes, thin slivers retried on larger rasters and by the line
// scan, areas smaller than a pixel, errors falling back to the centre of
// the rectangle, and the placer of every area below an element.

#include "AreasTestSupport.h"

#include "platform/display/areas/LabelPoints.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The folder is held by pointer so that it is created only after the base SetUp has run; as a
// plain member it would be constructed before it. It then lives until the fixture of that one test
// is destroyed.
class LabelPoints : public DisplayWorldTest {
protected:
    void SetUp() override
    {
        DisplayWorldTest::SetUp();
        folder = std::make_unique<ServiceFolder>();
    }
    std::unique_ptr<ServiceFolder> folder;
};

// Returns a bare pointer: each caller wraps the area in a unique_ptr or hands it to a parent with
// AddElement. The holes are passed to the area and not kept here.
TAreaElement *ring(std::initializer_list<TDoubleCoord> points, std::initializer_list<std::initializer_list<TDoubleCoord>> holes = {})
{
    auto *area = makeArea(points);
    for (const auto &h : holes)
        area->AddHole(makeArea(h));
    return area;
}

// The placer changes the area it is given instead of returning a point, so the result is read back
// from the area's AbsRefX and AbsRefY. Output must be the very same object, not a copy.
TDoubleCoord place(TAreaElement *area)
{
    TAreaPointPlacer placer;
    placer.SetInput(area);
    placer.DoIt();
    EXPECT_EQ(placer.Output(), area);
    return {area->AbsRefX(), area->AbsRefY()};
}

// An area whose inside test fails: every step of the placement that asks
// raises.
class TBrokenArea : public TAreaElement {
public:
    bool XYIsInsideNoHoles(double, double) const override { throw EPluvoError(QStringLiteral("rozbitá plocha")); }
};

// An area no point is inside of: every raster attempt fails.
class TNeverInsideArea : public TAreaElement {
public:
    bool XYIsInsideNoHoles(double, double) const override { return false; }
};

} // namespace

// The inside test answers false for every point, so no raster candidate can be accepted. The line
// scan must still deliver a point from the border crossings alone.
TEST_F(LabelPoints, WhenEveryRasterFailsTheLineScanPlacesThePointAndReportsIt)
{
    std::unique_ptr<TNeverInsideArea> area(new TNeverInsideArea);
    for (const TDoubleCoord &q : {TDoubleCoord{0, 0}, {40, 0}, {40, 10}, {0, 10}})
        area->AddXY(q.X, q.Y);
    // The expected height of 5 is half of the rectangle's 0 to 10, so the rectangle has to match
    // the added points before the placer runs.
    area->RecalculateRect();
    const TDoubleCoord p = place(area.get());
    // The crossings of the line at half height: 0 and 40.
    EXPECT_DOUBLE_EQ(p.X, 20);
    EXPECT_DOUBLE_EQ(p.Y, 5);
    // The report is looked up in the main tool's protocol only after the pending events have been
    // pumped. The comparison is with the whole list, so a second report, or one for each failed
    // raster, would fail the test.
    pump();
    EXPECT_EQ(dynamic_cast<TOldMainTool *>(world->MainTool())->Protocol(),
              QStringList{QStringLiteral("Chyba umístění pop.bodu u plochy \n20.00 ; 5.00")});
}

TEST_F(LabelPoints, TheWidestRunOfTheMiddleRow)
{
    // At half height the first U is cut into runs 0–30 and 60–100; the second is 40 wide against
    // 30, so its middle, 80, is expected. With equal arms the runs are 0–30 and 70–100, and the
    // tie goes to the first, giving 15. The hole leaves 0–30 and 80–100, again 15. The tolerances
    // allow for the rounding to raster pixels.
    const struct {
        const char *what;
        std::vector<TDoubleCoord> outer;
        std::vector<std::vector<TDoubleCoord>> holes;
        TDoubleCoord expected;
        double tolerance;
    } cases[] = {
        {"rectangle: the middle of its middle row", {{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {}, {50, 25}, 0.3},
        {"U with the wider arm on the right",
         {{0, 0}, {100, 0}, {100, 100}, {60, 100}, {60, 40}, {30, 40}, {30, 100}, {0, 100}}, {}, {80, 50}, 0.5},
        {"U with equal arms: the left one",
         {{0, 0}, {100, 0}, {100, 100}, {70, 100}, {70, 40}, {30, 40}, {30, 100}, {0, 100}}, {}, {15, 50}, 0.5},
        {"a hole in the centre: the wider run beside it",
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{{30, 30}, {80, 30}, {80, 70}, {30, 70}}}, {15, 50}, 0.5},
        {"rotated square: the middle",
         {{50, 0}, {100, 50}, {50, 100}, {0, 50}}, {}, {50, 50}, 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto *area = new TAreaElement;
        for (const TDoubleCoord &p : c.outer)
            area->AddXY(p.X, p.Y);
        area->RecalculateRect();
        for (const auto &h : c.holes) {
            auto *hole = new TAreaElement;
            for (const TDoubleCoord &p : h)
                hole->AddXY(p.X, p.Y);
            hole->RecalculateRect();
            area->AddHole(hole);
        }
        // Ownership is taken only once the area is complete with its holes; from here it is freed
        // even when an expectation fails.
        std::unique_ptr<TAreaElement> owned(area);
        const TDoubleCoord p = place(area);
        EXPECT_NEAR(p.X, c.expected.X, c.tolerance);
        EXPECT_NEAR(p.Y, c.expected.Y, c.tolerance);
        EXPECT_TRUE(area->XYIsInside(p.X, p.Y));
    }
}

TEST_F(LabelPoints, SliversTinyAreasAndErrors)
{
    // No exact point is expected here, only one that lies inside. At half height the first sliver
    // runs from 500 to about 500.05, while a pixel of a 500 pixel raster over 1000 units is 2
    // units wide. The crescent's middle row is inside only between 90 and 100, and the wrapped
    // area leaves a border one unit thick. The areas are allocated with the table, and the loop
    // takes each one over.
    const struct {
        const char *what;
        TAreaElement *area;
    } cases[] = {
        // The middle row of a 500 pixel raster misses these.
        {"thin diagonal sliver", ring({{0, 0}, {1000, 999.9}, {1000, 1000}})},
        {"thinner sliver", ring({{0, 0}, {5000, 4999.999}, {5000, 5000}})},
        {"crescent", ring({{0, 0}, {100, 50}, {0, 100}, {90, 50}})},
        {"area smaller than a pixel of the view", ring({{7, 7}, {7.0001, 7}, {7.0001, 7.00005}, {7, 7.00005}})},
        {"long thin horizontal strip", ring({{0, 0}, {100000, 0}, {100000, 0.001}, {0, 0.001}})},
        {"wrapped round another area",
         ring({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{{1, 1}, {99, 1}, {99, 99}, {1, 99}}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TAreaElement> owned(c.area);
        const TDoubleCoord p = place(c.area);
        EXPECT_TRUE(c.area->XYIsInside(p.X, p.Y)) << p.X << " " << p.Y;
    }
    pump();

    // An error anywhere: the centre of the area's rectangle.
    std::unique_ptr<TBrokenArea> broken(new TBrokenArea);
    // The exception from the inside test must not leave DoIt, or the test would end in place().
    // The rectangle is 10 by 4, hence the centre 5, 2.
    for (const TDoubleCoord &q : {TDoubleCoord{0, 0}, {10, 0}, {10, 4}, {0, 4}})
        broken->AddXY(q.X, q.Y);
    broken->RecalculateRect();
    const TDoubleCoord p = place(broken.get());
    EXPECT_DOUBLE_EQ(p.X, 5);
    EXPECT_DOUBLE_EQ(p.Y, 2);
}

TEST_F(LabelPoints, FindCentroidOnPixelRings)
{
    // All rings go into one list and nothing marks a hole: its crossings simply split the row. In
    // the hole case the row at 20 crosses at 0, 60, 80 and 100, giving runs 0–60 and 80–100, so 30
    // is expected. In the last case the row passes through the corners at 0 and 100, where two
    // sides meet; counted twice, they would pair up into runs of no width. A ring of two points
    // gives 0, 0.
    const struct {
        const char *what;
        std::vector<PagePoints> rings;
        QPoint expected;
    } cases[] = {
        {"no sides", {{{5, 5}, {9, 5}}}, {0, 0}},
        {"rectangle", {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}}, {50, 25}},
        {"runs of equal width: the first", {{{0, 0}, {10, 0}, {10, 20}, {0, 20}}, {{20, 0}, {30, 0}, {30, 20}, {20, 20}}}, {5, 10}},
        {"hole: the wider side", {{{0, 0}, {100, 0}, {100, 40}, {0, 40}}, {{60, 10}, {80, 10}, {80, 30}, {60, 30}}}, {30, 20}},
        {"a vertex on the middle row counted once", {{{50, 0}, {100, 20}, {50, 40}, {0, 20}}}, {50, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPolygonList list;
        for (const PagePoints &r : c.rings)
            list.AddPolygon(r);
        TAnalArea area;
        EXPECT_EQ(area.FindCentroid(list), c.expected);
    }
}

TEST_F(LabelPoints, EveryAreaBelowAnElement)
{
    std::unique_ptr<TEntity> root(new TRectEntity);
    // The inner entity is added before the first area, which is why that area is found at
    // root->Get(1) below. The root owns the whole tree, so the children stay bare pointers.
    auto *inner = new TRectEntity;
    root->AddElement(inner);
    root->AddElement(ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    inner->AddElement(ring({{20, 0}, {30, 0}, {25, 10}}));
    auto *multi = new TMultiAreaElement;
    multi->AddElement(ring({{40, 0}, {50, 0}, {50, 5}, {40, 5}}));
    multi->AddElement(ring({{60, 0}, {61, 0}, {70, 30}}));
    inner->AddElement(multi);
    TMultiAreaPointPlacer placer;
    placer.SetInput(root.get());
    placer.DoIt();
    EXPECT_EQ(placer.ProcessAreaCount(), 4) << "the multi-area's parts, not the multi-area";
    // One area directly below the root, one a level deeper and two inside the multi-area: the
    // placer has to descend through every level to reach them.
    for (TElement *e : {root->Get(1), inner->Get(0), multi->Get(0), multi->Get(1)}) {
        auto *a = static_cast<TAreaElement *>(e);
        EXPECT_TRUE(a->XYIsInside(a->AbsRefX(), a->AbsRefY()));
    }
    EXPECT_EQ(placer.GetCount(), 0) << "the run's own placer is freed";

    // No entity: nothing placed.
    TAreaElement *lone = ring({{0, 0}, {1, 0}, {1, 1}});
    std::unique_ptr<TAreaElement> owned(lone);
    placer.SetInput(lone->Get(0));
    placer.DoIt();
    // The count is still that of the previous run: a run without a usable input neither places
    // anything nor resets it.
    EXPECT_EQ(placer.ProcessAreaCount(), 4);
}

TEST_F(LabelPoints, AnAreaBoundedBySharedLinesWithAHoleOfSharedLines)
{
    // Declared before the area so that it is destroyed after it: the borders are built from these
    // lines, which belong to this entity.
    std::unique_ptr<TEntity> lines(new TRectEntity);
    // The upper line ends at 100, 60, where the lower one starts, and the lower one returns to 0,
    // 0. Only the two together, in this order, close the ring; the hole's line closes by itself.
    auto *upper = makeLine({{0, 0}, {100, 0}, {100, 60}});
    auto *lower = makeLine({{100, 60}, {0, 60}, {0, 0}});
    auto *hole = makeLine({{10, 10}, {60, 10}, {60, 50}, {10, 50}, {10, 10}});
    for (TElement *l : {static_cast<TElement *>(upper), static_cast<TElement *>(lower), static_cast<TElement *>(hole)})
        lines->AddElement(l);
    std::unique_ptr<TPolyLineAreaElement> area(makeBorder({{upper, true}, {lower, true}}));
    area->AddHole(makeBorder({{hole, true}}));
    area->RecalculateRect();
    const TDoubleCoord p = place(area.get());
    // The middle row runs 0–10 and 60–100 beside the hole: the wider one.
    EXPECT_NEAR(p.X, 80, 0.5);
    // Half of the height of 60, well within the hole's 10 to 50, so the row really is split by it.
    EXPECT_NEAR(p.Y, 30, 0.5);
    EXPECT_TRUE(area->XYIsInside(p.X, p.Y));
}
