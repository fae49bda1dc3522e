// Two overlapping area layers merged into one: the overlap takes the
// object of the second layer, the rest keeps its own.

#include "platform/geometry/layertools/tests/AreaToolTestSupport.h"

#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/layertools/t_IntegrateAreaLayers.h"

#include <map>

namespace pluvo::test {
namespace {

// Merges two layers holding one 10 x 10 square each, A from (0, 0) and B shifted by 5 along both
// axes. square() makes the border line, the area and the named object, and the layers go to the
// tool as Areas1 and Areas2, with their lines optionally as Lines1 and Lines2. Object names carry
// over to the result, so areas summed by name show which layer won each part. Refused input shows
// in the last message of the host and in Areas staying null.
class IntegrateAreaLayers : public AreaToolTest {
protected:
    void SetUp() override
    {
        AreaToolTest::SetUp();
        // A square 0..10 in the first layer, 5..15 in the second.
        first = newLayer("PRVNÍ");
        second = newLayer("DRUHÁ");
        square("A", 0, first);
        square("B", 5, second);
    }

    static void square(const char *name, double at, TRectEntity *layer)
    {
        auto *area = new TPolyLineAreaElement;
        // The ring runs clockwise and repeats its first point to close. For at = 5 it is (5, 5),
        // (5, 15), (15, 15), (15, 5), (5, 5).
        area->AddElement(makeLine({{at, at}, {at, at + 10}, {at + 10, at + 10}, {at + 10, at}, {at, at}}));
        area->RecalculateRect();
        auto *object = new TGeometryElement;
        object->SetName(QString::fromUtf8(name));
        object->SetGeometry(area);
        layer->AddAndUpdateRect(object);
    }

    TRectEntity *first = nullptr;
    TRectEntity *second = nullptr;
};

TEST_F(IntegrateAreaLayers, TheOverlapTakesTheObjectOfTheSecondLayer)
{
    TIntegrateAreaLayers tool;
    tool.SetAreas1(first);
    tool.SetAreas2(second);
    tool.DoIt();
    // Neither Lines1 nor Lines2 was given, which turns NoLines on. The last run of the next test
    // gives both and expects it off.
    EXPECT_TRUE(tool.NoLines());
    EXPECT_EQ(tool.Comment(), QStringLiteral("Area layers integration"));
    ASSERT_NE(tool.Lines(), nullptr);
    EXPECT_EQ(tool.Lines()->GetName(), QStringLiteral("Lines"));
    auto *result = dynamic_cast<TEntity *>(tool.Output());
    ASSERT_NE(result, nullptr);
    // The part of A outside B (75), the overlap (25) and the part of B
    // outside A (75).
    std::map<QString, double> area;
    for (TElement *e : result->Children()) {
        auto *object = static_cast<TGeometryElement *>(e);
        // Two pieces bear the name B, so the areas are added up: 25 for the overlap and 75 for the
        // rest make 100, while A keeps 100 - 25 = 75.
        area[object->GetName()] += static_cast<TAreaElement *>(object->Geometry())->GetArea();
    }
    // Three objects, not two: the overlap and the rest of B stay separate although they share a
    // name.
    EXPECT_EQ(result->GetCount(), 3);
    EXPECT_NEAR(area[QStringLiteral("A")], 75, 1e-6);
    EXPECT_NEAR(area[QStringLiteral("B")], 100, 1e-6);
    // The layers themselves are untouched.
    EXPECT_EQ(first->GetCount(), 1);
    EXPECT_EQ(second->GetCount(), 1);
}

TEST_F(IntegrateAreaLayers, MissingLayersAreReportedAndLinesMustComeInPairs)
{
    TRectEntity *empty = newLayer("PRÁZDNÁ");
    struct Case {
        TEntity *areas1, *areas2, *lines1, *lines2;
        const char *message;
    } cases[] = {
        {nullptr, second, nullptr, nullptr, "Spojení Areas1 chybí nebo je prázdná!"},
        {first, empty, nullptr, nullptr, "Spojení Areas2 chybí nebo je prázdná!"},
        {first, second, empty, nullptr, "Spojení Lines chybí nebo je prázdná!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TIntegrateAreaLayers tool;
        // The tool's comment opens its messages, which is why each expected text starts with
        // "Spojení".
        tool.SetComment(QStringLiteral("Spojení"));
        tool.SetAreas1(c.areas1);
        tool.SetAreas2(c.areas2);
        tool.SetLines1(c.lines1);
        tool.SetLines2(c.lines2);
        tool.DoIt();
        // back() needs a list that is not empty, so this check must stop the test first. Only the
        // newest message is compared, as the host outlives the single cases.
        ASSERT_FALSE(host.messages().isEmpty());
        EXPECT_EQ(host.messages().back(), QString::fromUtf8(c.message));
        EXPECT_EQ(tool.Areas(), nullptr);
    }
    // Both line layers given but no line layer to build from: no work.
    TIntegrateAreaLayers tool;
    tool.SetAreas1(first);
    tool.SetAreas2(second);
    tool.SetLines1(empty);
    tool.SetLines2(empty);
    // Only the missing areas and NoLines are checked after this run, not a message.
    tool.DoIt();
    EXPECT_FALSE(tool.NoLines());
    EXPECT_EQ(tool.Areas(), nullptr);
}

TEST_F(IntegrateAreaLayers, RunsFromAToolModel)
{
    // Both layers are given as reference text, and the result must have the same three pieces as
    // the run by setters.
    TTool *tool =
        runFromModel("TIntegrateAreaLayers", {{"Areas1", refText(first)}, {"Areas2", refText(second)}});
    ASSERT_NE(tool, nullptr);
    auto *result = dynamic_cast<TEntity *>(tool->Output());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetCount(), 3);
}

} // namespace
} // namespace pluvo::test
