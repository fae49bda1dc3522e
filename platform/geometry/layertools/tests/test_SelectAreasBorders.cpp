// The line objects bordering the areas of a layer: every border, or with
// Outer only the lines of exactly one area of the layer.

#include "platform/geometry/layertools/tests/GeometryToolTestSupport.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/layertools/LayerUtilityRegistration.h"
#include "platform/geometry/layertools/t_SelectAreasBorders.h"

#include <set>

namespace pluvo::test {

// The line objects of the exchange blocks, as that library will define
// them: the tool knows them by class name.
class TTopolLineElement : public TPropertyGeometryElement {
    PLUVO_CLASS(TTopolLineElement, TPropertyGeometryElement)
};
PLUVO_DEFINE_CLASS_NOPROPS(TTopolLineElement, TPropertyGeometryElement, "test_SelectAreasBorders")

namespace {

class SelectAreasBorders : public GeometryToolTest {
protected:
    void SetUp() override
    {
        GeometryToolTest::SetUp();
        RegisterLayerUtilityClasses();
        RegisterElementClass<TTopolLineElement>();
        lines = newLayer("LINIE");
        areas = newLayer("PLOCHY");
        // Two stands share "společná"; the first has its own outer line and
        // a slit it runs along on both sides; the second has a hole; the
        // line "se sousedem" is shared with an area of no layer.
        TPolyLineElement *shared = line("společná");
        TPolyLineElement *outer = line("vnější");
        TPolyLineElement *slit = line("průsek");
        TPolyLineElement *holeLine = line("díra");
        TPolyLineElement *neighbour = line("se sousedem");
        TPolyLineElement *loose = line("volná");
        (void)loose;
        auto *first = new TPolyLineAreaElement;
        for (TPolyLineElement *l : {outer, shared, slit, slit, neighbour})
            first->AddElement(l);
        area("první", first);
        auto *second = new TPolyLineAreaElement;
        second->AddElement(shared);
        auto *hole = new TPolyLineAreaElement;
        hole->AddElement(holeLine);
        second->AddHole(hole);
        area("druhá", second);
        auto *elsewhere = keep(new TPolyLineAreaElement);
        elsewhere->AddElement(neighbour);
        // A plain map object on the outer line is no line object.
        auto *plain = new TGeometryElement;
        plain->SetName(QStringLiteral("obyčejný"));
        plain->SetGeometry(outer);
        lines->AddElement(plain);
    }

    TPolyLineElement *line(const char *name)
    {
        auto *object = new TTopolLineElement;
        object->SetName(QString::fromUtf8(name));
        TPolyLineElement *geometry = makeLine({{0, 0}, {1, 1}});
        object->SetGeometry(geometry);
        lines->AddElement(object);
        return geometry;
    }

    void area(const char *name, TAreaElement *geometry)
    {
        auto *object = new TGeometryElement;
        object->SetName(QString::fromUtf8(name));
        object->SetGeometry(geometry);
        areas->AddElement(object);
    }

    TRectEntity *lines = nullptr;
    TRectEntity *areas = nullptr;
};

TEST_F(SelectAreasBorders, EveryBorderOrOnlyTheOuterOnes)
{
    struct Case {
        bool outer;
        Names selected;
    } cases[] = {
        {false, {"společná", "vnější", "průsek", "díra", "se sousedem"}},
        {true, {"vnější", "průsek", "díra", "se sousedem"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outer);
        TSelectAreasBorders tool;
        tool.SetLines(lines);
        tool.SetAreas(areas);
        tool.SetOuter(c.outer);
        tool.DoIt();
        EXPECT_EQ(namesIn(tool.ResultLines()), c.selected);
    }
    auto *fromModel = dynamic_cast<TSelectAreasBorders *>(runFromModel(
        "TSelectAreasBorders", {{"Lines", refText(lines)}, {"Areas", refText(areas)}, {"Outer", "TRUE"}}));
    ASSERT_NE(fromModel, nullptr);
    EXPECT_EQ(namesIn(fromModel->ResultLines()), cases[1].selected);
}

TEST_F(SelectAreasBorders, MissingOrEmptyLayersAreReported)
{
    TRectEntity *empty = newLayer("PRÁZDNÁ");
    struct Case {
        TEntity *lines, *areas;
        const char *message;
    } cases[] = {
        {nullptr, areas, "Hranice: Vrstva linií není nastavena nebo je prázdná!"},
        {empty, areas, "Hranice: Vrstva linií není nastavena nebo je prázdná!"},
        {lines, nullptr, "Hranice: Vrstva ploch není nastavena nebo je prázdná!"},
        {lines, empty, "Hranice: Vrstva ploch není nastavena nebo je prázdná!"},
    };
    for (const Case &c : cases) {
        TSelectAreasBorders tool;
        tool.SetComment(QStringLiteral("Hranice"));
        tool.SetLines(c.lines);
        tool.SetAreas(c.areas);
        tool.DoIt();
        EXPECT_EQ(tool.Output(), nullptr);
        ASSERT_FALSE(host.messages().isEmpty());
        EXPECT_EQ(host.messages().back(), QString::fromUtf8(c.message));
    }
}

} // namespace
} // namespace pluvo::test
