// Technologies built from tool models: tools created by class, named after
// their models, given the models' property values and links; unknown and
// non-tool classes reported; state written back into the models.

#include "platform/core/testing/WorldFixture.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/tools/e_Models.h"

namespace pluvo::test {
namespace {

// Holds one technology model, which the tests fill with sub-models before they build a tool from
// it. The pointer stays usable throughout because the system register, not the tool, keeps the
// model.
class ToolModels : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        RegisterModelClasses();
        RegisterToolModelClasses();
        model = new TToolModel;
        model->SetName(QStringLiteral("Řetěz"));
        model->SetElementClassName(QStringLiteral("TSeqTechnology"));
        // Models live in the system register; tools only share them.
        world->SystemRegister()->AddElement(model);
    }

    // Naming a new tool appends a sub-model, and LastTool() answers the one just added, so the
    // class name must be set before another is appended.
    TToolModel *addTool(const char *name, const char *className)
    {
        model->SetNewToolName(QString::fromUtf8(name));
        TToolModel *m = model->LastTool();
        m->SetElementClassName(QString::fromUtf8(className));
        return m;
    }

    // Works like addTool one level lower. The returned model lets a test add links or read the
    // value back later.
    static TPropertyModel *addProperty(TToolModel *m, const char *name, const char *value)
    {
        m->SetNewPropertyName(QString::fromUtf8(name));
        TPropertyModel *p = m->LastPropertyModel();
        p->SetValue(QString::fromUtf8(value));
        return p;
    }

    // The technology joins the main tool before it is built, and it needs its model before
    // CreateSelfByModel. Pumping the queue at the end lets the reports reach the protocol before a
    // test reads it.
    TSeqTechnology *buildTechnology()
    {
        auto *tech = new TSeqTechnology;
        tech->SetName(model->GetName());
        mainTool->AddTool(tech);
        tech->SetSelfModel(model);
        tech->CreateSelfByModel();
        pump();
        return tech;
    }

    TToolModel *model = nullptr;
};

TEST_F(ToolModels, ToolsAreBuiltInModelOrderAndBadClassesReported)
{
    addProperty(addTool("A", "TStepTool"), "Suffix", "-a");
    addTool("Neznámý", "TNoSuchTool");
    addTool("Model", "TObjectModel");
    addTool("Bez třídy", "");
    addProperty(addTool("B", "TStepTool"), "Suffix", "-b");
    TSeqTechnology *tech = buildTechnology();

    // Five models give two tools. The run must stop here on another count, since the next lines
    // index both of them.
    ASSERT_EQ(tech->ToolCount(), 2) << "the other tools are still created";
    EXPECT_EQ(tech->GetTool(0)->GetName(), QStringLiteral("A"));
    EXPECT_EQ(tech->GetTool(1)->GetName(), QStringLiteral("B"));
    // The unknown class and the class that is not a tool get a line each; the remaining model
    // leaves no trace.
    EXPECT_EQ(protocol(), (QStringList{QStringLiteral("Unknown class: TNoSuchTool"),
                                       QStringLiteral("Class: TObjectModel is not a Tool")}));

    auto *input = new TOwnerElement;
    input->SetName(QStringLiteral("x"));
    // The input becomes a child of the technology, which keeps it. The output name "x-a-b" then
    // proves both the order of the tools and that each one got its suffix.
    tech->AddElement(input);
    tech->SetInput(input);
    tech->DoIt();
    EXPECT_EQ(tech->Output()->GetName(), QStringLiteral("x-a-b"));
}

TEST_F(ToolModels, LinkOnlyPropertySetsNothingButItsLinksRun)
{
    TPropertyModel *aSuffix = addProperty(addTool("A", "TStepTool"), "Suffix", "-a");
    TPropertyModel *bSuffix = addProperty(addTool("B", "TStepTool"), "Suffix", "-b");
    // The model's own "-b" is not written to the tool; the link brings the value "-a" over
    // instead.
    bSuffix->SetLinkOnly(true);
    bSuffix->SetNewSourceLink(aSuffix); // B's Suffix comes from A's
    TSeqTechnology *tech = buildTechnology();
    ASSERT_EQ(tech->ToolCount(), 2);
    EXPECT_EQ(tech->GetTool(1)->GetPropertyStringByName(QStringLiteral("Suffix")), QStringLiteral("-a"));
}

TEST_F(ToolModels, AttachToPropertyAndDynamicTool)
{
    model->SetElementClassName(QStringLiteral("TSelectTechnology"));
    TToolModel *other = addTool("Jinak", "TStepTool");
    // The tool built from this model is assigned to the named property of its parent, where
    // ElseTool() finds it.
    other->SetAttachToPropertyName(QStringLiteral("ElseTool"));
    auto *sel = new TSelectTechnology;
    mainTool->AddTool(sel);
    sel->SetSelfModel(model);
    sel->CreateSelfByModel();
    ASSERT_NE(sel->ElseTool(), nullptr);
    EXPECT_EQ(sel->ElseTool()->GetName(), QStringLiteral("Jinak"));

    model->SetDynamicTool(true);
    auto *dynamic = new TSeqTechnology;
    mainTool->AddTool(dynamic);
    dynamic->SetSelfModel(model);
    dynamic->CreateSelfByModel();
    EXPECT_TRUE(dynamic->DynamicTool());
    EXPECT_TRUE(dynamic->NoTools()) << "a dynamic tool's sub-tools are not built at set-up";
}

TEST_F(ToolModels, StateGoesBackIntoTheModelAndModelsOutliveTools)
{
    TToolModel *a = addTool("A", "TStepTool");
    TPropertyModel *suffix = addProperty(a, "Suffix", "-a");
    TSeqTechnology *tech = buildTechnology();
    // Changes the tool only. The model still says "-a" until DestroyDynamicPart writes the state
    // back, before the sub-tools are gone.
    tech->GetTool(0)->SetPropertyStringByName(QStringLiteral("Suffix"), QStringLiteral("-z"));
    tech->DestroyDynamicPart();
    EXPECT_EQ(suffix->Value(), QStringLiteral("-z"));
    EXPECT_TRUE(tech->NoTools());
    // The handle is taken while the model surely exists. Looking it up later tells whether the
    // element is still alive, without touching a pointer that may be dead.
    const qint32 aRef = ElementHandles::refOf(a);
    mainTool->FreeTool(tech);
    EXPECT_EQ(ElementHandles::elementOf(aRef), a) << "freeing the tool only detaches its models";
    EXPECT_EQ(world->SystemRegister()->Get(0), model);
}

TEST_F(ToolModels, SelfModelIsTheFirstToolModelChild)
{
    TStepTool tool;
    EXPECT_EQ(tool.SelfModel(), nullptr);
    auto *first = new TToolModel;
    auto *second = new TToolModel;
    tool.SetSelfModel(first);
    EXPECT_EQ(tool.SelfModel(), first);
    const qint32 firstRef = ElementHandles::refOf(first);
    // Setting another model drops the old one from the tool. Unlike the models above, this one has
    // no register holding it, so its handle answers null afterwards.
    tool.SetSelfModel(second); // the first, owned by the tool alone, is freed
    EXPECT_EQ(tool.SelfModel(), second);
    EXPECT_EQ(ElementHandles::elementOf(firstRef), nullptr);
}

} // namespace
} // namespace pluvo::test
