/*
 * Checks how model elements describe entities and tools, from the small parts up to a whole
 * technology. Models first create their fixed children and take new entries through text
 * properties; then they find the entity they describe among their owners, and links between models
 * join the described entities. The last test puts these together: a tool model is turned into
 * running tools, a link carries a label from one to the other, and a changed value is read back
 * into the model.
 */
#include "ModelTestClasses.h"
#include "platform/core/testing/ObjectModelTest.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/tools/t_Technology.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

// Models name the classes to create as text, so the classes are registered before each test body
// runs.
class Models : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override { registerModelTestClasses(); }
};

TEST_F(Models, FixedChildrenAreCreatedOnFirstAccessOnly)
{
    TElementModel m;
    EXPECT_TRUE(m.GetPropertyBooleanByName("NoModelProperties"));
    EXPECT_TRUE(m.GetPropertyBooleanByName("NoImages"));
    EXPECT_EQ(m.GetCount(), 0);
    // Asking for the last property model must not create the list: the count was 0 just before,
    // and is exactly 1 after ModelProperties() below.
    EXPECT_EQ(m.LastPropertyModel(), nullptr);
    TModelProperties *properties = m.ModelProperties();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->GetName(), "PROPERTIES");
    EXPECT_EQ(m.GetCount(), 1);
    EXPECT_TRUE(m.NoModelProperties()); // exists, but empty
    EXPECT_EQ(m.ModelProperties(), properties);
    EXPECT_EQ(GetObjectPropertyByName(&m, "Properties"), properties);

    // Each write to a New... property appends an entry instead of replacing one, so after two
    // writes the last property model is the second.
    m.SetPropertyStringByName("NewPropertyName", "Barva");
    m.SetPropertyStringByName("NewPropertyName", "Tloušťka");
    m.SetPropertyStringByName("NewImage", "strom.bmp");
    m.SetPropertyStringByName("NewElementName", "Dílec");
    EXPECT_FALSE(m.NoModelProperties());
    EXPECT_EQ(m.LastPropertyModel()->GetName(), "Tloušťka");
    EXPECT_EQ(m.Images()->GetString(0), "strom.bmp");
    EXPECT_EQ(m.ModelElements()->Children().front()->ClassName(), "TElementModel");

    TToolModel tm;
    EXPECT_TRUE(tm.NoModelTools());
    EXPECT_EQ(tm.LastTool(), nullptr);
    tm.SetNewToolName("A");
    tm.SetNewToolName("B");
    EXPECT_EQ(tm.LastTool()->GetName(), "B");
    EXPECT_EQ(tm.ModelTools()->GetName(), "TOOLS");
}

TEST_F(Models, ModelPropertiesActAsAPropertyBag)
{
    TModelProperties bag;
    bag.SetName("PROPERTIES");
    bag.SetPropertyStringByName("Label", "první");
    // Differs from the first name only in case, so it must reach the same entry: the count stays 1
    // and the value is overwritten.
    bag.SetPropertyStringByName("label", "druhá");
    ASSERT_EQ(bag.GetCount(), 1);
    auto *model = dynamic_cast<TPropertyModel *>(bag.Get(0));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Value(), "druhá");
    // Reading gives the model itself as a reference number, created when
    // missing.
    EXPECT_EQ(ElementHandles::elementOf(bag.GetPropertyStringByName("LABEL").toInt()), model);
    TElement *created = ElementHandles::elementOf(bag.GetPropertyStringByName("Width").toInt());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), "Width");
    EXPECT_EQ(bag.GetCount(), 2);
    // Its own published properties stay its own.
    EXPECT_EQ(bag.GetPropertyStringByName("Name"), "PROPERTIES");
    // The two are Label and Width. Reading Name just before added no entry, or this would be 3.
    EXPECT_EQ(bag.GetPropertyStringByName("Count"), "2");
}

TEST_F(Models, ElementModelInstanceIsTheOwnerOfSameNameAndClass)
{
    auto *holder = new TOwnerEntity;
    holder->SetName("Porost");
    auto *other = new TOwnerEntity;
    other->SetName("jiný");
    auto *model = new TElementModel;
    model->SetName("porost");
    // The odd case is deliberate: class names, like the entity names "Porost" and "porost", are
    // matched without regard to case.
    model->SetElementClassName("towNerEntity");
    // This owner comes first and has the right class but the wrong name, so taking the first
    // owner, or matching by class alone, would give the wrong instance.
    other->AddElement(model);
    holder->AddElement(model);
    EXPECT_EQ(model->GetInstance(), holder);
    model->SetNewPropertyName("Name");
    // A property model has no name match of its own here; it answers the instance of the element
    // model it belongs to.
    EXPECT_EQ(model->LastPropertyModel()->GetInstance(), holder);
    // The same owners are still there, but neither is matched by this class name, so the answer is
    // null.
    model->SetElementClassName("TEntity");
    EXPECT_EQ(model->GetInstance(), nullptr);
    delete other; // the model stays with its other owner
    delete holder;
}

TEST_F(Models, LinkFromPropertyModelToElementModelAddsTheInstanceOnce)
{
    // Two described entities, each holding its model as a child.
    auto *a = new TOwnerEntity;
    a->SetName("A");
    auto *ma = new TElementModel;
    ma->SetName("A");
    ma->SetElementClassName("TOwnerEntity");
    a->AddElement(ma);
    ma->SetNewPropertyName("Name");
    TPropertyModel *source = ma->LastPropertyModel();

    auto *b = new TOwnerEntity;
    b->SetName("B");
    auto *mb = new TElementModel;
    mb->SetName("B");
    mb->SetElementClassName("TOwnerEntity");
    b->AddElement(mb);
    // The link's source travels as text: the reference number of the property model. The model
    // that receives it becomes the destination.
    mb->SetPropertyStringByName("NewSourceLink", QString::number(ElementHandles::refOf(source)));
    auto *link = dynamic_cast<TModelLink *>(mb->Links()->Get(0));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetSource(), source);
    EXPECT_EQ(link->GetDestination(), mb);
    link->Link();
    link->Link();
    // b already holds mb at index 0, so a, added by the first Link(), lands at 1; the second
    // Link() finds it there and adds nothing.
    EXPECT_EQ(b->IndexOf(a), 1);
    EXPECT_EQ(b->GetClassCount(TOwnerEntity::staticClass()), 2); // mb's children aside: a once

    // A link with a missing end does nothing.
    TSourceModelLink lonely;
    lonely.Link();
    lonely.LinkTo(nullptr);
    EXPECT_EQ(lonely.GetSource(), nullptr);
    // Linking made a a child of b. It is taken out first so that b no longer holds it when each is
    // deleted separately.
    b->RemoveElement(a);
    delete a;
    delete b;
}

TEST_F(Models, TechnologyFromToolModelRunsItsToolsWithLinks)
{
    // The list outlives each test, and the whole of it is compared below.
    TTestLabelTool::runs().clear();
    auto *model = new TToolModel;
    model->SetName("Výpočet");
    model->SetElementClassName("TSeqTechnology");
    model->SetNewToolName("A");
    TToolModel *a = model->LastTool();
    a->SetElementClassName("TTestLabelTool");
    a->ModelProperties()->SetPropertyStringByName("Label", "ahoj");
    model->SetNewToolName("B");
    TToolModel *b = model->LastTool();
    b->SetElementClassName("TTestLabelTool");
    b->SetNewPropertyName("Label");
    TPropertyModel *bLabel = b->LastPropertyModel();
    // B's Label gets no value of its own; the text can only come over the link from A's Label.
    bLabel->SetLinkOnly(true);
    bLabel->SetNewSourceLink(a->LastPropertyModel());
    model->SetNewToolName("C");
    model->LastTool()->SetElementClassName("TNoSuchTool");

    auto *tech = new TSeqTechnology;
    tech->SetName("Výpočet");
    tech->SetSelfModel(model);
    tech->CreateSelfByModel();
    ASSERT_EQ(tech->ToolCount(), 2); // the unknown class makes no tool
    auto *toolB = dynamic_cast<TTestLabelTool *>(tech->GetToolByName("B"));
    ASSERT_NE(toolB, nullptr);
    // Checked before DoIt(): the link has already been applied while the tools were created from
    // the model.
    EXPECT_EQ(toolB->Label(), "ahoj");
    tech->DoIt();
    EXPECT_EQ(TTestLabelTool::runs(), (QStringList{"A:ahoj", "B:ahoj"}));

    // The model takes the tools' current values back.
    toolB->SetLabel("nový");
    tech->UpdateModel();
    // The new text was set on the tool only, so it can have reached the property model only
    // through UpdateModel().
    EXPECT_EQ(bLabel->Value(), "nový");
    delete tech;
}
