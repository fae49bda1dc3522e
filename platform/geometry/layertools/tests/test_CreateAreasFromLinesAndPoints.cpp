// Map objects made from the areas of a line layer, one per label point:
// which points make objects, what the objects take from them, and the
// numbered errors of bad input.

#include "platform/geometry/layertools/tests/AreaToolTestSupport.h"

#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/layertools/t_CreateAreasFromLinesAndPoints.h"

namespace pluvo::test {
namespace {

// Runs TCreateAreasFromLinesAndPoints on lines that enclose two areas of 100 each and on a layer
// of four numbered points. SetUp builds both inputs anew for each test, and the tests hand them
// over either by setters or as the properties of a tool model. After the run Error is read first,
// then Areas for the plain areas and AreasEntity for the map objects built on them. The bad-input
// test breaks one input at a time, so that each error number can be tied to its own check.
class CreateAreasFromLinesAndPoints : public AreaToolTest {
protected:
    void SetUp() override
    {
        AreaToolTest::SetUp();
        lines = twoSquares();
        points = newLayer("BODY");
        // The second point falls in the area of the first; the last in none.
        for (auto [x, y, number] : {std::tuple{5.0, 5.0, "1"}, std::tuple{6.0, 6.0, "2"},
                                    std::tuple{15.0, 4.0, "3"}, std::tuple{30.0, 30.0, "4"}}) {
            auto *point = new TPointElement;
            // The point's position is set through its box minimum. The first test expects the same
            // pair back as the reference position of the made object, such as (15, 4) for point
            // "3".
            point->SetMinX(x);
            point->SetMinY(y);
            auto *object = new TPropertyGeometryElement;
            object->SetGeometry(point);
            auto *properties = new TDynamicProperties;
            object->SetProperties(properties);
            // CISLO exists only as a dynamic property of the point's object, so its value reaches
            // a new object only if a transfer row names it.
            properties->SetPropertyStringByName(QStringLiteral("CISLO"), QString::fromUtf8(number));
            points->AddElement(object);
        }
    }

    TRectEntity *lines = nullptr;
    TRectEntity *points = nullptr;
};

TEST_F(CreateAreasFromLinesAndPoints, OneObjectPerAreaClaimedByAPoint)
{
    for (bool noLines : {false, true}) {
        SCOPED_TRACE(noLines);
        TCreateAreasFromLinesAndPoints tool;
        tool.SetInput(lines);
        tool.SetPointsEntity(points);
        tool.SetAreaClassName(QStringLiteral("TGeometryElement"));
        tool.SetNoLines(noLines);
        auto *row = new TStringElement;
        // A transfer row has the source property as its name and the target property as its value.
        // Here the CISLO of a point becomes the Name of the object, so the point with "1" gives an
        // object named "1".
        row->SetName(QStringLiteral("CISLO"));
        row->SetValue(QStringLiteral("Name"));
        tool.TransferModel()->AddElement(row);
        tool.DoIt();
        ASSERT_EQ(tool.Error(), 0);
        EXPECT_EQ(tool.AreaClass(), QStringLiteral("TGeometryElement"));
        ASSERT_NE(tool.Areas(), nullptr);
        EXPECT_EQ(tool.Areas()->GetCount(), 2);
        TEntity *made = tool.AreasEntity();
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->GetCount(), 2);
        // Point "2" at (6, 6) lies in the area already claimed by "1", and "4" at (30, 30) lies in
        // no area, so only "1" and "3" leave objects.
        const QString names[] = {QStringLiteral("1"), QStringLiteral("3")};
        const TDoubleCoord refs[] = {{5, 5}, {15, 4}};
        for (int i = 0; i < 2; ++i) {
            auto *object = dynamic_cast<TGeometryElement *>(made->Children()[size_t(i)]);
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->GetName(), names[i]);
            auto *area = dynamic_cast<TAreaElement *>(object->Geometry());
            ASSERT_NE(area, nullptr);
            EXPECT_NEAR(area->GetArea(), 100, 1e-9);
            // With NoLines set the area must be of another class than the one built of border
            // lines, yet its size stays 100.
            EXPECT_EQ(area->Is<TPolyLineAreaElement>(), !noLines);
            EXPECT_NEAR(object->GetX(), refs[i].X, 1e-9);
            EXPECT_NEAR(object->GetY(), refs[i].Y, 1e-9);
        }
    }
}

TEST_F(CreateAreasFromLinesAndPoints, BadInputGivesTheNumberOfTheFirstFailedCheck)
{
    TRectEntity *empty = newLayer("PRÁZDNÁ");
    TOwnerElement *notAnEntity = keep(new TOwnerElement);
    struct Case {
        const char *what;
        TElement *input;
        TEntity *points;
        const char *className;
        TElement *output;
        int error;
    } cases[] = {
        {"no lines", empty, points, "TGeometryElement", nullptr, 1},
        {"no points", lines, empty, "TGeometryElement", nullptr, 2},
        {"unknown class", lines, points, "TNeznama", nullptr, 3},
        {"no map object class", lines, points, "TPolyLineElement", nullptr, 3},
        {"output no entity", lines, points, "TGeometryElement", notAnEntity, 4},
    };
    // Each case has a single fault and a fresh tool. Number 3 covers both a class name that is
    // unknown and a known class that is no map object.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TCreateAreasFromLinesAndPoints tool;
        tool.SetInput(c.input);
        tool.SetPointsEntity(c.points);
        tool.SetAreaClassName(QString::fromUtf8(c.className));
        // The first test sets no output and ends with error 0, so number 4 means an output of the
        // wrong type, not a missing one.
        tool.SetOutput(c.output);
        tool.DoIt();
        EXPECT_EQ(tool.Error(), c.error);
        EXPECT_EQ(tool.Areas(), nullptr);
    }
}

TEST_F(CreateAreasFromLinesAndPoints, RunsFromAToolModel)
{
    // No DoIt follows, as the helper has already run the tool. The points travel as reference
    // text, and without any transfer row two objects are still expected.
    auto *tool = dynamic_cast<TCreateAreasFromLinesAndPoints *>(runFromModel(
        "TCreateAreasFromLinesAndPoints",
        {{"PointsEntity", refText(points)}, {"AreaClassName", "TPropertyGeometryElement"}}, lines));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->Error(), 0);
    ASSERT_NE(tool->AreasEntity(), nullptr);
    EXPECT_EQ(tool->AreasEntity()->GetCount(), 2);
}

} // namespace
} // namespace pluvo::test
