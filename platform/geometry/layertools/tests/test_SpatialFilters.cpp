// Selections of map objects by a rectangle and by the areas of a layer:
// which elements each mode takes, the messages for bad input, and runs
// from tool models.

#include "platform/geometry/layertools/tests/GeometryToolTestSupport.h"

#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/layertools/LayerUtilityRegistration.h"
#include "platform/geometry/layertools/t_SelectGeometryElementsByAreas.h"
#include "platform/geometry/layertools/t_SelectGeometryElementsByRect.h"

#include <set>

namespace pluvo::test {
namespace {

// Runs two selection tools on a small input layer: one takes elements by a rectangle, the other by
// the areas of a second layer. The tests fill the layers through add, run a tool with DoIt and
// compare the names or the count in its result. A derived fixture adds an area layer and elements
// inside, outside and across its border. The base SetUp must run first, because it creates the
// input layer that add falls back to.
class SpatialFilters : public GeometryToolTest {
protected:
    void SetUp() override
    {
        GeometryToolTest::SetUp();
        RegisterLayerUtilityClasses();
        input = newLayer("VSTUP");
    }

    // Without a layer the object goes to input, so a layer pointer that is still null sends it
    // there silently. A null geometry gives an object with a name but no shape.
    TGeometryElement *add(const char *name, TGeometry *geometry, TRectEntity *layer = nullptr)
    {
        auto *object = new TGeometryElement;
        object->SetName(QString::fromUtf8(name));
        object->SetGeometry(geometry);
        (layer ? layer : input)->AddAndUpdateRect(object);
        return object;
    }

    static TPointElement *point(double x, double y)
    {
        auto *p = new TPointElement;
        p->SetMinX(x);
        p->SetMinY(y);
        return p;
    }

    TRectEntity *input = nullptr;
};

// The line from (10, 0) to (20, 0) meets the 0 to 10 square only at its corner (10, 0) and still
// counts, because the bounds are closed.
TEST_F(SpatialFilters, ByRectangleTakesWhatOverlapsOrTouchesItsClosedBounds)
{
    add("uvnitř", point(5, 5));
    add("na hraně", makeLine({{10, 0}, {20, 0}}));
    add("venku", point(11, 11));
    add("přesah", makeArea({{-5, -5}, {-5, 1}, {1, 1}, {1, -5}}));
    TRectEntity *box = keep(new TRectEntity);
    box->SetByDoubleRect({10.5, 10.5, 12, 12});
    TOwnerElement *notABox = keep(new TOwnerElement);

    // The area přesah covers the origin, so the empty result for all zeros shows that this
    // rectangle is not treated as a point at (0, 0). A RectElement outranks the tool's own square:
    // the box from 10.5 to 12 holds just the point (11, 11), and an element without a box selects
    // nothing instead of falling back to the square.
    struct Case {
        const char *what;
        TElement *rectElement;
        TDoubleRect rect;
        Names selected;
    } cases[] = {
        {"the tool's rectangle", nullptr, {0, 0, 10, 10}, {"uvnitř", "na hraně", "přesah"}},
        {"all zeros select nothing", nullptr, {0, 0, 0, 0}, {}},
        {"the box of RectElement", box, {0, 0, 10, 10}, {"venku"}},
        {"RectElement that has no box", notABox, {0, 0, 10, 10}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TSelectGeometryElementsByRect tool;
        tool.SetInput(input);
        tool.SetRectElement(c.rectElement);
        tool.SetMinX(c.rect.MinX);
        tool.SetMinY(c.rect.MinY);
        tool.SetMaxX(c.rect.MaxX);
        tool.SetMaxY(c.rect.MaxY);
        tool.DoIt();
        EXPECT_EQ(namesIn(tool.ResultElements()), c.selected);
    }
}

// The result's box must span the selected points, (5, 5) and (7, 8), and not the 0 to 10 rectangle
// used for the search.
TEST_F(SpatialFilters, ACallersRectLayerGetsItsBoxRecomputed)
{
    add("a", point(5, 5));
    add("b", point(7, 8));
    TRectEntity *result = newLayer("VÝSLEDEK");
    TSelectGeometryElementsByRect tool;
    tool.SetInput(input);
    tool.SetOutput(result);
    tool.SetMaxX(10);
    tool.SetMaxY(10);
    tool.DoIt();
    EXPECT_EQ(result->GetCount(), 2);
    EXPECT_EQ(result->GetRect()->DoubleRect(), (TDoubleRect{5, 5, 7, 8}));
}

TEST_F(SpatialFilters, BadInputIsReportedWithTheCommentAsPrefix)
{
    TOwnerElement *notAnEntity = keep(new TOwnerElement);
    TRectEntity *areas = newLayer("PLOCHY");
    add("plocha", makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), areas);
    // Texts are compared exactly, spacing included: the comment already ends in a colon, and the
    // message for missing areas follows it without a space.
    struct Case {
        const char *what;
        TElement *input;
        TEntity *areas;
        bool byAreas;
        const char *message;
    } cases[] = {
        {"rect: no input", nullptr, nullptr, false, "Výběr: Chybí Input!"},
        {"rect: input no entity", notAnEntity, nullptr, false, "Výběr: Input není entita!"},
        {"areas: no input", nullptr, areas, true, "Výběr: Chybí Input!"},
        {"areas: input no entity", notAnEntity, areas, true, "Výběr: Input není entita!"},
        {"areas: no areas", input, nullptr, true, "Výběr:Chybí Plochy pro filtrování!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Messages pile up over the cases, so the count is taken before the run and must grow by
        // exactly one.
        const int before = int(host.messages().size());
        if (c.byAreas) {
            TSelectGeometryElementsByAreas tool;
            tool.SetComment(QStringLiteral("Výběr:"));
            tool.SetInput(c.input);
            tool.SetAreas(c.areas);
            tool.DoIt();
            EXPECT_EQ(tool.Output(), nullptr);
        } else {
            TSelectGeometryElementsByRect tool;
            tool.SetComment(QStringLiteral("Výběr:"));
            tool.SetInput(c.input);
            tool.SetMaxX(10);
            tool.DoIt();
            EXPECT_EQ(tool.Output(), nullptr);
        }
        ASSERT_EQ(int(host.messages().size()), before + 1);
        EXPECT_EQ(host.messages().back(), QString::fromUtf8(c.message));
    }
}

class ByAreas : public SpatialFilters {
protected:
    void SetUp() override
    {
        SpatialFilters::SetUp();
        // The layer must exist before it is passed to add; with areas still null, the square would
        // land in the input.
        areas = newLayer("PLOCHY");
        add("plocha", makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), areas);
        // Reference points are the lower-left corners of the boxes.
        add("bod uvnitř", point(5, 5));
        add("bod venku", point(15, 5));
        add("linie uvnitř", makeLine({{2, 2}, {4, 4}}));
        add("linie přes hranici", makeLine({{-5, 5}, {5, 5}}));
        add("plocha přes hranici", makeArea({{5, -5}, {5, 5}, {15, 5}, {15, -5}}));
        add("sousední plocha", makeArea({{10, 0}, {10, 10}, {20, 10}, {20, 0}}));
        add("bez geometrie", nullptr);
    }
    TRectEntity *areas = nullptr;
};

TEST_F(ByAreas, FullRelationsOrReferencePoints)
{
    // Without StrictlyInside, crossing the square is enough, but the neighbour that merely shares
    // the edge x = 10 is left out. With it the reference point decides: (5, 5) and (2, 2) are
    // inside, while (-5, 5) and (5, -5) are not, and (10, 0) on the border does not count. The
    // object without geometry is passed over in both modes.
    struct Case {
        bool strictlyInside;
        Names selected;
    } cases[] = {
        {false, {"bod uvnitř", "linie uvnitř", "linie přes hranici", "plocha přes hranici"}},
        {true, {"bod uvnitř", "linie uvnitř"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.strictlyInside);
        TSelectGeometryElementsByAreas tool;
        tool.SetInput(input);
        tool.SetAreas(areas);
        tool.SetStrictlyInside(c.strictlyInside);
        tool.DoIt();
        EXPECT_EQ(namesIn(tool.ResultElements()), c.selected);
        // No comment was set, so the tool composes one from the names of the two layers.
        EXPECT_EQ(tool.Comment(), QStringLiteral("Filtrování VSTUP podle PLOCHY"));
        ASSERT_NE(tool.FilterQT(), nullptr);
        EXPECT_EQ(tool.FilterQT()->GetName(), QStringLiteral("Filter QT"));
    }
}

// The second area repeats the first, so both selected elements lie in two areas; a count of 4
// would mean they were added once per area.
TEST_F(ByAreas, AnElementInTwoAreasIsSelectedOnce)
{
    add("druhá plocha", makeArea({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), areas);
    TSelectGeometryElementsByAreas tool;
    tool.SetInput(input);
    tool.SetAreas(areas);
    tool.SetStrictlyInside(true);
    tool.DoIt();
    ASSERT_NE(tool.ResultElements(), nullptr);
    EXPECT_EQ(tool.ResultElements()->GetCount(), 2);
}

TEST_F(ByAreas, BothSelectionsRunFromToolModels)
{
    auto *byAreas = dynamic_cast<TSelectGeometryElementsByAreas *>(runFromModel(
        "TSelectGeometryElementsByAreas", {{"Areas", refText(areas)}, {"StrictlyInside", "TRUE"}}, input));
    ASSERT_NE(byAreas, nullptr);
    EXPECT_EQ(namesIn(byAreas->ResultElements()), (Names{"bod uvnitř", "linie uvnitř"}));

    // The rectangle starts at x = 12, so the crossing area, which reaches x = 15, is taken and the
    // crossing line, which ends at x = 5, is not.
    auto *byRect = dynamic_cast<TSelectGeometryElementsByRect *>(
        runFromModel("TSelectGeometryElementsByRect",
                     {{"MinX", "12"}, {"MinY", "0"}, {"MaxX", "30"}, {"MaxY", "30"}}, input));
    ASSERT_NE(byRect, nullptr);
    EXPECT_EQ(namesIn(byRect->ResultElements()),
              (Names{"bod venku", "plocha přes hranici", "sousední plocha"}));
}

} // namespace
} // namespace pluvo::test
