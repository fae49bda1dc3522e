// An area layer rebuilt from its border lines: each object takes the new
// area at its reference point; objects whose point lies in no new area,
// or in one an earlier object took, keep their old areas.

#include "platform/geometry/layertools/tests/AreaToolTestSupport.h"

#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/layertools/t_AreaLayerReconstruction.h"

namespace pluvo::test {
namespace {

// Gives each test two 10 by 10 squares of border lines and an empty layer to fill through
// object(). Both layers come from newLayer, so the fixture's teardown frees them.
class AreaLayerReconstruction : public AreaToolTest {
protected:
    void SetUp() override
    {
        AreaToolTest::SetUp();
        lines = twoSquares();
        areas = newLayer("PLOCHY");
    }

    // A map object whose old area is a small square with its reference
    // point at (x, y).
    TGeometryElement *object(const char *name, double x, double y)
    {
        // Sides of 2 give the old area a size of 4, well apart from the 100 of a rebuilt square:
        // for (5, 5) the corners lie at 4 and 6.
        TAreaElement *old = makeArea({{x - 1, y - 1}, {x - 1, y + 1}, {x + 1, y + 1}, {x + 1, y - 1}});
        old->SetAbsRefX(x);
        old->SetAbsRefY(y);
        auto *o = new TGeometryElement;
        o->SetName(QString::fromUtf8(name));
        o->SetGeometry(old);
        areas->AddElement(o);
        return o;
    }

    TRectEntity *lines = nullptr;
    TRectEntity *areas = nullptr;
};

// Two objects get a square each: (5, 5) lies in the left one, (15, 4) in the right one. (30, 30)
// lies in neither, and (6, 6) falls in the left square, which the object added first already
// takes.
TEST_F(AreaLayerReconstruction, ObjectsTakeTheNewAreasAtTheirReferencePoints)
{
    TGeometryElement *left = object("vlevo", 5, 5);
    TGeometryElement *right = object("vpravo", 15, 4);
    TGeometryElement *lost = object("mimo", 30, 30);
    TGeometryElement *second = object("druhý vlevo", 6, 6);
    // Kept before the run, so that the checks below compare the very same geometry object, not an
    // equal one.
    TGeometry *lostOld = lost->Geometry();
    TGeometry *secondOld = second->Geometry();

    TAreaLayerReconstruction tool;
    tool.SetLines(lines);
    tool.SetAreas(areas);
    tool.DoIt();
    pump();

    for (auto [object, x, y] : {std::tuple{left, 5.0, 5.0}, std::tuple{right, 15.0, 4.0}}) {
        SCOPED_TRACE(object->GetName().toStdString());
        auto *area = dynamic_cast<TPolyLineAreaElement *>(object->Geometry());
        ASSERT_NE(area, nullptr);
        EXPECT_NEAR(area->GetArea(), 100, 1e-9);
        EXPECT_EQ(area->GetFixedAreaIndex(), 1);
        // The new area takes over the object's reference point instead of its own centre: the
        // right square expects (15, 4), not (15, 5).
        EXPECT_NEAR(area->GetX(), x, 1e-9);
        EXPECT_NEAR(area->GetY(), y, 1e-9);
        EXPECT_TRUE(area->XYIsInside(x, y));
    }
    EXPECT_EQ(lost->Geometry(), lostOld);
    EXPECT_EQ(second->Geometry(), secondOld);
    EXPECT_TRUE(protocol().contains(QStringLiteral("NewArea lost: mimo")));
}

// The cases are no lines, no area layer, elements that are no map objects, and a map object with a
// point as geometry. In the first case the area layer is empty as well, yet the message expected
// is the one about the lines.
TEST_F(AreaLayerReconstruction, WrongLayersStopTheRunWithAMessage)
{
    TRectEntity *empty = newLayer("PRÁZDNÁ");
    TRectEntity *notObjects = newLayer("JINÉ");
    notObjects->AddElement(new TOwnerElement);
    TRectEntity *notAreas = newLayer("BODY");
    auto *point = new TGeometryElement;
    point->SetGeometry(new TPointElement);
    notAreas->AddElement(point);
    struct Case {
        TEntity *lines, *areas;
        const char *message;
    } cases[] = {
        {empty, areas, "Rekonstrukce ploch vyžaduje funkčni vrstvu linií"},
        {lines, nullptr, "Rekonstrukce ploch vyžaduje funkčni vrstvu ploch"},
        {lines, notObjects, "Vrstva ploch neobsahuje Geometry elementy, končíme..."},
        {lines, notAreas, "Vrstva ploch neobsahuje plochy jako geometrii, končíme..."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        TAreaLayerReconstruction tool;
        tool.SetLines(c.lines);
        tool.SetAreas(c.areas);
        tool.DoIt();
        // Guards back(), which needs a non-empty list and then picks the latest message.
        ASSERT_FALSE(host.messages().isEmpty());
        EXPECT_EQ(host.messages().back(), QString::fromUtf8(c.message));
    }
}

// The layers arrive as reference numbers in text, so this covers the property names Lines and
// Areas as well as creation from the model.
TEST_F(AreaLayerReconstruction, RunsFromAToolModel)
{
    TGeometryElement *left = object("vlevo", 5, 5);
    TTool *tool =
        runFromModel("TAreaLayerReconstruction", {{"Lines", refText(lines)}, {"Areas", refText(areas)}});
    ASSERT_NE(tool, nullptr);
    EXPECT_NE(dynamic_cast<TPolyLineAreaElement *>(left->Geometry()), nullptr);
}

} // namespace
} // namespace pluvo::test
