// The core script tools, called directly and from script lines.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/script/line/t_CoreScriptTools.h"

#include <memory>

namespace pluvo::test {
namespace {

using CoreScriptToolsTest = ScriptTest;

// Ties the position of an unnamed argument to the property it fills. A changed order in a tool
// would make lines such as TFindElementByProperty('Value', 'vb') fill the wrong properties.
TEST_F(CoreScriptToolsTest, PositionalParametersFollowTheTable)
{
    struct Case {
        const char *tool;
        QStringList names;
    };
    const std::vector<Case> cases = {
        {"TCreateElement", {"NameOfClass", "ElementName"}},
        {"TCreate", {"NameOfClass", "ElementName"}},
        {"TCreateTool", {"NameOfTool", "ElementName"}},
        {"TDoIt", {}},
        {"TFree", {}},
        {"TFreeAll", {}},
        {"TAddElement", {"ElementToAdd"}},
        {"TFindOwnerByClass", {"OwnerClass"}},
        {"TFindOwnerByName", {"OwnerName"}},
        {"TFindElementByName", {"ElementName"}},
        {"TFindElementByClass", {"ClassOfElement"}},
        {"TFindElementByProperty", {"PropertyName", "PropertyValue"}},
    };
    for (const Case &c : cases) {
        // The cast gives null both for a class that was not created and for one that is no tool,
        // so the assertion must come before the first use of tool.
        std::unique_ptr<TElement> element(CreateElementByClassName(QString::fromLatin1(c.tool)));
        auto *tool = dynamic_cast<TTool *>(element.get());
        ASSERT_NE(tool, nullptr) << c.tool;
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(tool->NumberToPropertyName(i), c.names[i]) << c.tool;
        // The index just past the last name must answer an empty string. For TDoIt, which has no
        // names, that is index 0.
        EXPECT_TRUE(tool->NumberToPropertyName(int(c.names.size())).isEmpty()) << c.tool;
    }
}

TEST_F(CoreScriptToolsTest, CreateToolsCreateOnlyWhatTheyMay)
{
    // The output is set to a known element beforehand, so finding it unchanged proves that a
    // refused creation leaves the output alone.
    TElement *sentinel = data->Get(0);
    TCreateElement create;
    create.SetOutput(sentinel);
    create.SetNameOfClass(QStringLiteral("TNeznama"));
    create.SetInput(data);
    create.DoIt();
    EXPECT_EQ(create.Output(), sentinel); // unregistered class: nothing
    create.SetNameOfClass(QStringLiteral("TStringEntity"));
    // The class name is now a registered one, so it is the input, which is no entity, that stops
    // the creation.
    TStringElement notAnEntity;
    create.SetInput(&notAnEntity);
    create.DoIt();
    EXPECT_EQ(create.Output(), sentinel);
    create.SetElementName(QStringLiteral("D"));
    create.SetInput(data);
    create.DoIt();
    // The data starts with the three children A, B and C, so the new element makes four and sits
    // at index 3.
    EXPECT_EQ(data->GetCount(), 4);
    EXPECT_EQ(create.Output(), data->Get(3));
    EXPECT_EQ(create.Output()->GetName(), QStringLiteral("D"));

    TCreate loose;
    loose.SetNameOfClass(QStringLiteral("TStringEntity"));
    loose.DoIt();
    ASSERT_NE(loose.Output(), nullptr);
    EXPECT_EQ(loose.Output()->GetOwnersCount(), 0);
    // Without an input the element gets no owner, so the test has to delete it itself.
    delete loose.Output();

    TCreateTool makeTool;
    makeTool.SetInput(mainTool);
    makeTool.SetNameOfTool(QStringLiteral("TStringEntity")); // registered, no tool
    makeTool.DoIt();
    EXPECT_EQ(makeTool.Output(), nullptr);
    makeTool.SetNameOfTool(QStringLiteral("TFree"));
    makeTool.SetElementName(QStringLiteral("uvolni"));
    makeTool.DoIt();
    // Finding the same object by name under mainTool shows that the new tool was attached to the
    // input, not just created.
    EXPECT_EQ(makeTool.Output(), mainTool->GetToolByName(QStringLiteral("uvolni")));
}

TEST_F(CoreScriptToolsTest, DoItFreeAndAddElement)
{
    TCreateElement inner;
    inner.SetInput(data);
    inner.SetNameOfClass(QStringLiteral("TStringEntity"));
    inner.SetElementName(QStringLiteral("Z"));
    TDoIt run;
    // TDoIt runs the tool given as its input and passes on that tool's output, here the new
    // element Z.
    run.SetInput(&inner);
    run.DoIt();
    EXPECT_EQ(run.Output(), data->FindElementName(QStringLiteral("Z")));

    TFree freeNothing;
    freeNothing.DoIt(); // no input: nothing
    TFree freeZ;
    freeZ.SetInput(run.Output());
    freeZ.DoIt();
    EXPECT_EQ(freeZ.Output(), nullptr);
    EXPECT_EQ(data->FindElementName(QStringLiteral("Z")), nullptr);

    // Adding the element gives it its single owner, data, so unlike an ownerless element it is not
    // deleted here.
    auto *loose = new TStringEntity;
    loose->SetName(QStringLiteral("L"));
    TAddElement add;
    add.SetInput(data);
    add.SetElementToAdd(loose);
    add.DoIt();
    EXPECT_EQ(add.Output(), loose);
    EXPECT_EQ(loose->GetOwnersCount(), 1);

    TFreeAll all;
    all.SetInput(data);
    all.DoIt();
    EXPECT_EQ(data->GetCount(), 0);
}

TEST_F(CoreScriptToolsTest, FindToolsFromScriptLines)
{
    auto *shared = new TStringEntity;
    shared->SetName(QStringLiteral("S"));
    // S is held by B alone, so the owner searches below have one possible answer.
    static_cast<TEntity *>(data->Get(1))->AddElement(shared);
    struct Case {
        const char *line;
        const char *expected;
    };
    // Element names match in any case, unlike owner names. With just one argument, or
    // PropertyValue alone, TFindElementByProperty matches the element's name: 'a' finds A, whose
    // Value is 'va'.
    const std::vector<Case> cases = {
        {"DATA.B.S.FindOwnerByClass('TStringEntity').Name", "B"},
        {"DATA.B.S.FindOwnerByName('B').Name", "B"},
        {"DATA.B.S.FindOwnerByName('b').Name", ""}, // owner names compare exactly: none
        {"DATA.TFindElementByName('c').Name", "C"},
        {"DATA.TFindElementByClass('TStringEntity').Name", "A"},
        {"DATA.TFindElementByProperty('Value', 'vb').Name", "B"},
        {"DATA.TFindElementByProperty('c').Name", "C"},
        {"DATA.TFindElementByProperty(PropertyValue:'a').Name", "A"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(value(QString::fromUtf8(c.line)), QString::fromUtf8(c.expected)) << c.line;
    // The search for owner 'b' finds nothing and still reports no error; its line just gives an
    // empty text.
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace pluvo::test
