#include "platform/geometry/cleaning/tests/CleaningTestSupport.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/geometry/cleaning/t_ClearNoValidLines.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/forms/t_GeometryList.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

class GeometryListTest : public CleaningTest {
protected:
    void SetUp() override
    {
        CleaningTest::SetUp();
        InitFormsModule();
    }
};

} // namespace

TEST_F(GeometryListTest, ListShowsTheLayerAndFollowsItsChanges)
{
    auto *layer = makeLayer(QStringLiteral("FOUND"));
    addSquare(*layer, QStringLiteral("a"), 100, 200, 10);
    addObject(*layer, QStringLiteral("empty"), nullptr);
    auto *map = new TMapViewTarget;
    world->AddElement(map);
    auto *cleaner = new TClearNoValidLines;
    cleaner->SetName(QStringLiteral("Vyčistit"));
    cleaner->SetInput(layer);
    cleaner->SetWithoutPrompt(true);

    auto *tool = new TGeometryListForm;
    world->AddElement(tool);
    tool->SetText(QStringLiteral(" chyba"));
    tool->SetGraphicForm(map);
    tool->SetInput(layer);
    EXPECT_EQ(layer->GetOwnersCount(), 2); // the world and the list tool
    tool->SetB2Tool(cleaner);
    tool->CreateForm();
    tool->DoIt();

    TGeometryList_Form *form = tool->ListForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->Tool(), tool);
    ASSERT_EQ(form->Items().size(), 2u);
    EXPECT_EQ(form->Items()[0].caption, QStringLiteral("1. chyba"));
    EXPECT_EQ(form->Items()[1].caption, QStringLiteral("2. chyba"));
    EXPECT_FALSE(form->B1Visible());
    EXPECT_TRUE(form->B2Visible());
    EXPECT_TRUE(form->PanelVisible());
    EXPECT_EQ(form->B2Caption(), QStringLiteral("Vyčistit"));

    // Selecting shows the element grown by 10 m.
    form->ListSelectItem(0);
    EXPECT_EQ(map->ProjectedRectangle(), (TDoubleRect{90, 190, 120, 220}));

    // The button runs its tool, and the list follows the layer.
    form->ButtonClick(2);
    ASSERT_EQ(form->Items().size(), 1u);
    EXPECT_EQ(form->Items()[0].element.get()->GetName(), QStringLiteral("a"));

    // A new text is passed on without filling the list anew.
    tool->SetText(QStringLiteral(" jiná"));
    EXPECT_EQ(form->Items()[0].caption, QStringLiteral("1. chyba"));
    form->Fill();
    EXPECT_EQ(form->Items()[0].caption, QStringLiteral("1. jiná"));

    // An item whose element is gone is not shown.
    delete layer->Get(0);
    form->ListSelectItem(0);
    EXPECT_EQ(map->ProjectedRectangle(), (TDoubleRect{90, 190, 120, 220}));

    EXPECT_TRUE(form->FormCloseQuery());
    delete tool;
    EXPECT_EQ(layer->GetOwnersCount(), 1);
}

// The list holds its layer: freed by its container while shown, the layer
// stays for the list and goes with it.
TEST_F(GeometryListTest, LayerLeftOnlyToTheListGoesWithIt)
{
    auto *layer = makeLayer(QStringLiteral("FOUND"));
    addSquare(*layer, QStringLiteral("a"), 0, 0, 1);
    auto *tool = new TGeometryListForm;
    tool->SetInput(layer);
    world->FreeElement(layer);
    ASSERT_EQ(tool->Input(), layer);
    EXPECT_EQ(layer->GetCount(), 1);
    delete tool;
}
