// Line generalisation: which vertices stay for a tolerance, by lines whose
// distances can be checked by hand, and the run over a layer.

#include "platform/geometry/layertools/tests/GeometryToolTestSupport.h"

#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/layertools/LayerUtilityRegistration.h"
#include "platform/geometry/layertools/t_GeneralizeLines.h"

namespace pluvo::test {
namespace {

class GeneralizeLines : public GeometryToolTest {
protected:
    void SetUp() override
    {
        GeometryToolTest::SetUp();
        RegisterLayerUtilityClasses();
    }
};

using Points = std::vector<TDoubleCoord>;

TPolyLineElement *lineOf(const Points &points)
{
    auto *line = new TPolyLineElement;
    for (const TDoubleCoord &p : points)
        line->AddXY(p.X, p.Y);
    line->RecalculateRect();
    return line;
}

Points pointsOf(const TPolyElement *line)
{
    Points points;
    line->WalkVertices([&](double x, double y) {
        points.push_back({x, y});
        return true;
    });
    return points;
}

TEST_F(GeneralizeLines, KeepsEndsAndTheVerticesTheToleranceDemands)
{
    struct Case {
        const char *what;
        Points line;
        double tolerance;
        Points kept;
    } cases[] = {
        {"ten collinear vertices",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
         0.5,
         {{0, 0}, {9, 0}}},
        {"two vertices untouched", {{0, 0}, {5, 5}}, 100, {{0, 0}, {5, 5}}},
        // The bump of 2 at x = 5 is farther than 1 from the chord (0,0)-(10,0).
        {"bump above the tolerance stays", {{0, 0}, {5, 2}, {10, 0}}, 1, {{0, 0}, {5, 2}, {10, 0}}},
        // Exactly at the tolerance it still fits.
        {"bump at the tolerance goes", {{0, 0}, {5, 1}, {10, 0}}, 1, {{0, 0}, {10, 0}}},
        // Walking from the end (20,0): (15,2) lies 0.45 from the chord
        // (10,5)-(20,0), (10,5) lies 3.92 from (5,0)-(15,2), (5,0) lies
        // 2.24 from (0,0)-(10,5).
        {"zigzag, every vertex demanded",
         {{0, 0}, {5, 0}, {10, 5}, {15, 2}, {20, 0}},
         0.4,
         {{0, 0}, {5, 0}, {10, 5}, {15, 2}, {20, 0}}},
        {"zigzag, the shallow vertex goes",
         {{0, 0}, {5, 0}, {10, 5}, {15, 2}, {20, 0}},
         1,
         {{0, 0}, {5, 0}, {10, 5}, {20, 0}}},
        {"zigzag, only the peak stays",
         {{0, 0}, {5, 0}, {10, 5}, {15, 2}, {20, 0}},
         3,
         {{0, 0}, {10, 5}, {20, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPolyLineElement *line = keep(lineOf(c.line));
        TGeneralizeLines::GeneralizeLine(line, c.tolerance);
        EXPECT_EQ(pointsOf(line), c.kept);
    }
}

// A line keeping its coordinates in a block (as the readers fill lines)
// is generalized as a line of vertex elements is.
TEST_F(GeneralizeLines, ALineKeepingItsCoordinatesAsValuesIsGeneralizedToo)
{
    const double xy[] = {0, 0, 5, 0, 10, 5, 15, 2, 20, 0};
    TPolyLineElement *line = keep(new TPolyLineElement);
    line->AddXYs(xy, 5);
    ASSERT_TRUE(line->HoldsCoords());
    TGeneralizeLines::GeneralizeLine(line, 1);
    EXPECT_EQ(pointsOf(line), (Points{{0, 0}, {5, 0}, {10, 5}, {20, 0}}));
}

TEST_F(GeneralizeLines, RunsOverALayerOfMapObjectsAndBareLines)
{
    TRectEntity *layer = newLayer("LIN");
    auto *object = new TGeometryElement;
    object->SetGeometry(lineOf({{0, 0}, {1, 0.0005}, {2, 0}}));
    layer->AddElement(object);
    TPolyLineElement *bare = lineOf({{0, 0}, {0, 1}, {0, 2}, {5, 2}});
    layer->AddElement(bare);
    // A vertex shared with a line of another layer only leaves this one.
    TPolyLineElement *other = keep(new TPolyLineElement);
    other->AddElement(bare->GetCoord(1));

    TGeneralizeLines tool;
    tool.SetName(QStringLiteral("Generalizace"));
    tool.SetInput(layer);
    tool.DoIt();
    EXPECT_EQ(tool.Tolerance(), 0.001) << "0 becomes the least tolerance";
    EXPECT_EQ(tool.Comment(), QStringLiteral("Generalizace"));
    EXPECT_EQ(pointsOf(static_cast<TPolyElement *>(object->Geometry())), (Points{{0, 0}, {2, 0}}));
    EXPECT_EQ(pointsOf(bare), (Points{{0, 0}, {0, 2}, {5, 2}}));
    EXPECT_EQ(pointsOf(other), (Points{{0, 1}}));
    EXPECT_EQ(bare->MaxY(), 2);
}

TEST_F(GeneralizeLines, RunsFromAToolModel)
{
    TRectEntity *layer = newLayer("LIN");
    TPolyLineElement *line = lineOf({{0, 0}, {5, 1}, {10, 0}, {15, 3}, {20, 0}});
    layer->AddElement(line);
    auto *tool =
        dynamic_cast<TGeneralizeLines *>(runFromModel("TGeneralizeLines", {{"Tolerance", "1,5"}}, layer));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->Tolerance(), 1.5);
    // (15,3) is 3 from the chord (10,0)-(20,0) and stays; (5,1) is 1 from
    // (0,0)-(10,0) and goes.
    EXPECT_EQ(pointsOf(line), (Points{{0, 0}, {10, 0}, {15, 3}, {20, 0}}));
}

} // namespace
} // namespace pluvo::test
