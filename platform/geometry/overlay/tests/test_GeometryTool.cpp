// Union, difference and intersection of two areas: the parameter checks and
// their error codes, and the union of areas bordered by shared lines.

#include "OverlayTestSupport.h"

#include "platform/core/elements/WeakRef.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/overlay/StageTool.h"
#include "platform/geometry/overlay/t_GeometryTool.h"

#include <algorithm>
#include <functional>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class GeometryTools : public OverlayTest {};

// Two unit squares side by side, bordered by lines: the left one by a line
// round its three outer sides and the middle line, the right one by the
// middle line (walked the other way) and a line round its outer sides.
struct TwoSquares {
    TPolyLineElement *leftOuter = makeLine({{1, 0}, {0, 0}, {0, 1}, {1, 1}});
    TPolyLineElement *middle = makeLine({{1, 1}, {1, 0}});
    TPolyLineElement *rightOuter = makeLine({{1, 0}, {2, 0}, {2, 1}, {1, 1}});
    Owned<TPolyLineAreaElement> left{makeBorder({{leftOuter, true}, {middle, true}})};
    Owned<TPolyLineAreaElement> right{makeBorder({{middle, false}, {rightOuter, false}})};
};

} // namespace

// Which classes the union takes, and the reasons it gives for the others.
TEST_F(GeometryTools, UnionChecksItsParametersAndAnswersTheirReasons)
{
    using Make = std::function<TGeometry *()>;
    const Make none = [] { return nullptr; };
    const Make plain = [] { return makeArea({{0, 0}, {0, 1}, {1, 1}}); };
    const Make bordered = [] { return makeBorder({{makeLine({{0, 0}, {0, 1}, {1, 1}, {0, 0}}), true}}); };
    const Make line = [] { return makeLine({{0, 0}, {1, 1}}); };
    const Make multi = [] { return new TMultiAreaElement; };
    struct Case {
        const char *what;
        Make first, second;
        int error;
    };
    const Case cases[] = {
        {"no first geometry", none, plain, gte_MissingGeometry},
        {"no second geometry", bordered, none, gte_MissingGeometry},
        {"plain area and bordered area", plain, bordered, gte_DifferentClasses},
        {"bordered area and plain area", bordered, plain, gte_DifferentClasses},
        {"two plain areas: not available", plain, plain, gte_NotAvailable},
        {"two lines", line, line, gte_BadParameters},
        {"area and line", bordered, line, gte_BadParameters},
        {"two multi-areas", multi, multi, gte_BadParameters},
    };
    for (const Case &c : cases) {
        Owned<TGeometry> g1(c.first());
        Owned<TGeometry> g2(c.second());
        TGeometryUnion tool;
        tool.SetGeometry1(g1.get());
        tool.SetGeometry2(g2.get());
        tool.DoIt();
        EXPECT_EQ(tool.Error(), c.error) << c.what;
        EXPECT_EQ(tool.Output(), nullptr) << c.what;
    }
}

TEST_F(GeometryTools, AreasTouchingAtAVertexOnlyShareNoLine)
{
    Owned<TPolyLineAreaElement> a(makeBorder({{makeLine({{0, 0}, {0, 1}, {1, 1}, {0, 0}}), true}}));
    Owned<TPolyLineAreaElement> b(makeBorder({{makeLine({{1, 1}, {2, 1}, {2, 2}, {1, 1}}), true}}));
    TGeometryUnion tool;
    tool.SetGeometry1(a.get());
    tool.SetGeometry2(b.get());
    tool.DoIt();
    EXPECT_EQ(tool.Error(), gte_NoSharedLine);
    EXPECT_EQ(tool.Output(), nullptr);
}

// The base refuses everything; difference and intersection are not
// available whatever they get, and clear an earlier result.
TEST_F(GeometryTools, DifferenceAndIntersectionAreNotAvailable)
{
    TwoSquares squares;
    TGeometryTool base;
    EXPECT_FALSE(base.CHeckParameters());
    EXPECT_EQ(base.Error(), gte_BadParameters);

    TGeometryDifference difference;
    TGeometryIntersection intersection;
    for (TGeometryTool *tool : std::initializer_list<TGeometryTool *>{&difference, &intersection}) {
        tool->SetError(42);
        EXPECT_FALSE(tool->CHeckParameters());
        EXPECT_EQ(tool->Error(), 42) << "the check leaves Error alone";
        tool->SetGeometry1(squares.left.get());
        tool->SetGeometry2(squares.right.get());
        tool->SetOutput(new TAreaElement);
        tool->DoIt();
        EXPECT_EQ(tool->Error(), gte_NotAvailable);
        EXPECT_EQ(tool->Output(), nullptr);
    }
}

TEST_F(GeometryTools, PositionalParametersAreTheTwoGeometries)
{
    TGeometryUnion tool;
    EXPECT_EQ(tool.NumberToPropertyName(1), "Geometry1");
    EXPECT_EQ(tool.NumberToPropertyName(2), "Geometry2");
    for (int other : {0, 3, -1})
        EXPECT_EQ(tool.NumberToPropertyName(other), QString()) << other;
}

// The result is the tool's own: a new result frees the one before, and a
// geometry parameter is only referred to.
TEST_F(GeometryTools, OutputIsOwnedAndGeometriesAreReferences)
{
    TGeometryUnion tool;
    auto *first = new TAreaElement;
    tool.SetOutput(first);
    WeakRef<TElement> firstRef(first);
    tool.SetOutput(new TAreaElement);
    EXPECT_EQ(firstRef.get(), nullptr);

    auto *geometry = new TAreaElement;
    tool.SetGeometry1(geometry);
    delete geometry;
    EXPECT_EQ(tool.Geometry1(), nullptr);
}

namespace {

// Runs the union of the two areas; the first one's reference point at
// (x, y).
void unite(TGeometryUnion &tool, TPolyLineAreaElement *first, TPolyLineAreaElement *second, double x,
           double y)
{
    first->SetAbsRefX(x);
    first->SetAbsRefY(y);
    tool.SetGeometry1(first);
    tool.SetGeometry2(second);
    tool.DoIt();
}

std::vector<TElement *> bordersOf(const TElement *area)
{
    std::vector<TElement *> lines;
    if (const auto *entity = dynamic_cast<const TEntity *>(area))
        for (TElement *child : entity->Children())
            if (child->Is<TPolyLineElement>())
                lines.push_back(child);
    return lines;
}

} // namespace

// The shared middle line drops out: the united area is bordered by the two
// outer lines themselves, and outlives the tool's working collections.
TEST_F(GeometryTools, UnionOfTwoSquaresDropsTheirSharedLine)
{
    TwoSquares squares;
    TGeometryUnion tool;
    unite(tool, squares.left.get(), squares.right.get(), 0.5, 0.5);
    ASSERT_EQ(tool.Error(), gte_Done);
    auto *united = dynamic_cast<TPolyLineAreaElement *>(tool.Output());
    ASSERT_NE(united, nullptr);
    EXPECT_NEAR(united->GetArea(), 2.0, 1e-9);
    std::vector<TElement *> borders = bordersOf(united);
    std::sort(borders.begin(), borders.end());
    std::vector<TElement *> outer{squares.leftOuter, squares.rightOuter};
    std::sort(outer.begin(), outer.end());
    EXPECT_EQ(borders, outer);
    // The two areas keep their own borders.
    EXPECT_EQ(bordersOf(squares.left.get()).size(), 2u);
}

// A line walked twice by one area (a slit into it) counts as shared and
// leaves the border of the union.
TEST_F(GeometryTools, ASlitIsASharedLine)
{
    TPolyLineElement *outer = makeLine({{0.5, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {0.5, 1}});
    TPolyLineElement *slit = makeLine({{0.5, 1}, {0.5, 0.5}});
    Owned<TPolyLineAreaElement> slitted(makeBorder({{outer, true}, {slit, true}, {slit, false}}));
    Owned<TPolyLineAreaElement> apart(
        makeBorder({{makeLine({{5, 5}, {5, 6}, {6, 6}, {6, 5}, {5, 5}}), true}}));
    TGeometryUnion tool;
    unite(tool, slitted.get(), apart.get(), 0.25, 0.25);
    ASSERT_EQ(tool.Error(), gte_Done);
    EXPECT_EQ(bordersOf(tool.Output()), std::vector<TElement *>{outer});
}

// The lines are united, but no area of them lies at the first geometry's
// reference point: an error, not an empty success.
TEST_F(GeometryTools, UnionWithoutAnAreaAtTheReferencePointIsAnError)
{
    TwoSquares squares;
    TGeometryUnion tool;
    unite(tool, squares.left.get(), squares.right.get(), 7.0, 7.0);
    EXPECT_EQ(tool.Error(), gte_NoResult);
    EXPECT_EQ(tool.Output(), nullptr);
}
