// Island areas: the outer border of a group of reference areas rebuilt as
// an area of its own.

#include "LayerToolsTestSupport.h"

#include "platform/geometry/layertools/t_IslandAreas.h"

#include <memory>

namespace pluvo::test {
namespace {

class IslandAreas : public LayerToolsTest {
protected:
    // Three 10 x 10 squares side by side along the x axis, bordered by
    // shared lines: the two western ones are reference stands (their
    // objects of the reference class), the eastern one is not.
    void SetUp() override
    {
        LayerToolsTest::SetUp();
        layer = makeLayer(QStringLiteral("PLOCHY"));
        TPolyLineElement *x[4], *bottom[3], *top[3];
        for (int i = 0; i < 4; ++i)
            x[i] = makeLine({{10.0 * i, 0}, {10.0 * i, 10}});
        for (int i = 0; i < 3; ++i) {
            bottom[i] = makeLine({{10.0 * i, 0}, {10.0 * i + 10, 0}});
            top[i] = makeLine({{10.0 * i, 10}, {10.0 * i + 10, 10}});
        }
        between = x[1];
        for (int i = 0; i < 3; ++i) {
            TGeometryElement *object = i < 2 ? new TPropertyGeometryElement : new TGeometryElement;
            object->SetName(QString::number(i));
            object->SetGeometry(
                makeBorder({{bottom[i], true}, {x[i + 1], true}, {top[i], false}, {x[i], false}}));
            layer->AddElement(object);
        }
    }

    TPolyLineCollection *layer = nullptr;
    TPolyLineElement *between = nullptr;
};

TEST_F(IslandAreas, TheOuterBorderOfTheReferenceAreasBecomesOneIsland)
{
    auto tool = std::unique_ptr<TCreateIslandAreas>(new TCreateIslandAreas);
    tool->SetInput(layer);
    tool->SetRefAreaClassName(QStringLiteral("TPropertyGeometryElement"));
    // The line between the two reference squares goes, the line between a
    // reference square and the other one stays.
    EXPECT_TRUE(tool->TestLine(between));
    EXPECT_FALSE(tool->TestLine(dynamic_cast<TPolyLineElement *>(
        dynamic_cast<TPolyLineAreaElement *>(dynamic_cast<TGeometryElement *>(layer->Get(2))->Geometry())
            ->Get(3))));
    tool->DoIt();

    auto *islands = dynamic_cast<TEntity *>(tool->Output());
    ASSERT_NE(islands, nullptr);
    ASSERT_EQ(islands->GetCount(), 1);
    auto *island = dynamic_cast<TAreaElement *>(islands->Get(0));
    ASSERT_NE(island, nullptr);
    EXPECT_EQ(island->GetName(), QStringLiteral("1"));
    // The 20 x 10 rectangle of the two reference squares.
    EXPECT_DOUBLE_EQ(std::abs(island->GetArea()), 200.0);
    EXPECT_EQ((TDoubleRect{island->MinX(), island->MinY(), island->MaxX(), island->MaxY()}),
              (TDoubleRect{0, 0, 20, 10}));
    EXPECT_EQ(layer->GetCount(), 3) << "the stands stay as they were";
    EXPECT_EQ(tool->FindElementName(QStringLiteral("Lines")), nullptr) << "the working lines are freed";
}

TEST_F(IslandAreas, WithoutAReferenceClassNothingIsMadeAndAModelBuildsTheTool)
{
    auto tool = std::unique_ptr<TCreateIslandAreas>(new TCreateIslandAreas);
    tool->SetInput(layer);
    tool->SetRefAreaClassName(QStringLiteral("TNoSuchClass"));
    tool->DoIt();
    EXPECT_EQ(tool->Output(), nullptr);

    TTool *built =
        buildByModel(QStringLiteral("TCreateIslandAreas"),
                     {{QStringLiteral("RefAreaClassName"), QStringLiteral("TPropertyGeometryElement")},
                      {QStringLiteral("ClearHoles"), QStringLiteral("True")}});
    ASSERT_NE(built, nullptr);
    built->SetInput(layer);
    built->DoIt();
    auto *islands = dynamic_cast<TEntity *>(built->Output());
    ASSERT_NE(islands, nullptr);
    EXPECT_EQ(islands->GetCount(), 1);
}

} // namespace
} // namespace pluvo::test
