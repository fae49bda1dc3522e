// Lines chosen by the names of the layers their map objects belong to, and
// the area of a layer that a border line belongs to.

#include "platform/geometry/layertools/tests/GeometryToolTestSupport.h"

#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/layertools/LayerUtilityRegistration.h"
#include "platform/geometry/layertools/t_FindLinesForLayerName.h"
#include "platform/geometry/layertools/t_LineFindAreaForLayer.h"

#include <set>

namespace pluvo::test {
namespace {

// Checks two searches that go from a line to the objects it belongs to. TFindLinesForLayerName
// picks objects of its input by the layers in which their lines are used, and
// TLineFindAreaForLayer returns the area of a given layer that a line borders. object() wraps a
// geometry in a named object and puts it in a layer; giving one line to several objects or areas
// is how the tests make it belong to several layers. Both tools run over a table of cases by
// setters and then once from a model.
class LayerSelections : public GeometryToolTest {
protected:
    void SetUp() override
    {
        GeometryToolTest::SetUp();
        RegisterLayerUtilityClasses();
    }

    static TGeometryElement *object(const char *name, TGeometry *geometry, TRectEntity *layer)
    {
        auto *o = new TGeometryElement;
        o->SetName(QString::fromUtf8(name));
        o->SetGeometry(geometry);
        layer->AddElement(o);
        return o;
    }
};

TEST_F(LayerSelections, LinesByTheNamesOfTheirLayers)
{
    // One line drawn as a road and as a border; another only as a road.
    TRectEntity *roads = newLayer("Cesty");
    TRectEntity *borders = newLayer("Hranice");
    TRectEntity *input = newLayer("Vstup");
    TPolyLineElement *shared = makeLine({{0, 0}, {10, 0}});
    TGeometryElement *road = object("cesta a hranice", shared, roads);
    // This object is not put into the input. It matters only as a second owner of the shared line,
    // through which the road object is also found under "Hranice".
    object("hranice", shared, borders);
    TGeometryElement *roadOnly = object("jen cesta", makeLine({{0, 5}, {10, 5}}), roads);
    input->AddElement(road);
    input->AddElement(roadOnly);
    // Has no line to look up, so it must be passed over and shows up in none of the expected
    // lists.
    input->AddElement(keep(new TGeometryElement)); // no geometry

    struct Case {
        const char *layerName;
        const char *notLayerName;
        Names selected;
    } cases[] = {
        {"Cesty", "", {"cesta a hranice", "jen cesta"}},
        {"Cesty", "Hranice", {"jen cesta"}},
        {"Potoky, Hranice", "", {"cesta a hranice"}},
        {"cesty", "", {}}, // owner names compare exactly
        {"", "", {}},
    };
    // The layer name may be a list parted by commas, where one match is enough: "Potoky, Hranice"
    // finds the shared line though no layer is called Potoky. NotLayerName wins over LayerName, so
    // "Cesty" without "Hranice" drops the shared line and keeps "jen cesta".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layerName);
        TFindLinesForLayerName tool;
        tool.SetInput(input);
        tool.SetLayerName(QString::fromUtf8(c.layerName));
        tool.SetNotLayerName(QString::fromUtf8(c.notLayerName));
        tool.DoIt();
        auto *result = dynamic_cast<TPolyLineCollection *>(tool.Output());
        // A search that finds nothing still gives a layer, only an empty one.
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(namesIn(result), c.selected);
    }

    auto *fromModel =
        runFromModel("TFindLinesForLayerName", {{"LayerName", "Cesty"}, {"NotLayerName", "Hranice"}}, input);
    ASSERT_NE(fromModel, nullptr);
    auto *result = dynamic_cast<TEntity *>(fromModel->Output());
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetCount(), 1);
    // The pointers are compared: the result holds the very object of the input, not a copy of it.
    EXPECT_EQ(result->Children()[0], roadOnly);
}

TEST_F(LayerSelections, AreaOfALineInALayer)
{
    // Two stands share the border line; the first owner of the line is the
    // stand of the layer "Parcely".
    TRectEntity *parcels = newLayer("Parcely");
    TRectEntity *stands = newLayer("Porosty");
    TRectEntity *other = newLayer("Jiné");
    TPolyLineElement *border = keep(makeLine({{0, 0}, {10, 0}}));
    TPolyLineElement *holeBorder = keep(makeLine({{2, 2}, {3, 3}}));
    auto *parcel = new TPolyLineAreaElement;
    parcel->AddElement(border);
    object("parcela", parcel, parcels);
    auto *stand = new TPolyLineAreaElement;
    // The same line now borders areas in two layers, so the tool cannot stop at the first owner
    // when "Porosty" is asked for.
    stand->AddElement(border);
    object("porost", stand, stands);
    auto *hole = new TPolyLineAreaElement;
    hole->AddElement(holeBorder);
    // The hole has no map object and is in no layer itself. Its border leads to a layer only
    // through the stand that contains it.
    stand->AddHole(hole);
    TPolyLineElement *loose = keep(makeLine({{5, 5}, {6, 6}}));

    struct Case {
        const char *what;
        TElement *line;
        TEntity *layer;
        TElement *area;
    } cases[] = {
        {"first owner in the layer", border, parcels, parcel},
        {"later owner in the layer", border, stands, stand},
        {"a hole stands for its area", holeBorder, stands, stand},
        {"no area of the layer", border, other, nullptr},
        {"a line of no area", loose, stands, nullptr},
        {"no layer", border, nullptr, nullptr},
        {"input not a line", parcels, parcels, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TLineFindAreaForLayer tool;
        tool.SetOutput(other); // cleared by every run
        tool.SetInput(c.line);
        tool.SetLayer(c.layer);
        tool.DoIt();
        // The area itself is expected, not the map object around it. In the four cases without a
        // match the output must be null, which differs from the layer set before the run, so a
        // leftover value would show.
        EXPECT_EQ(tool.Output(), c.area);
    }

    // The layer comes as reference text. The border of the hole must again lead to the stand and
    // not to the hole.
    TTool *fromModel = runFromModel("TLineFindAreaForLayer", {{"Layer", refText(stands)}}, holeBorder);
    ASSERT_NE(fromModel, nullptr);
    EXPECT_EQ(fromModel->Output(), stand);
}

} // namespace
} // namespace pluvo::test
