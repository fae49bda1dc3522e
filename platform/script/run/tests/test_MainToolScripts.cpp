// The main tool runs script files: the run-script message, the
// ExecuteScript property and its own interpreter.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/elements/e_PluvoMessage.h"

#include <QFile>
#include <QTemporaryDir>

namespace pluvo::test {
namespace {

// The script in sender.qex copies the name of the current script sender into DATA.A, so the value
// of A shows both whether the script ran and for whom. At the start A holds "va".
class MainToolScriptsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        SetProgramFolder(dir.path());
        QFile f(dir.filePath(QStringLiteral("sender.qex")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("DATA.A.Value = WORLD.MainTool.ScriptSender.Name\n");
    }
    void TearDown() override
    {
        // The program folder is set for the whole process; it is reset because the temporary
        // folder vanishes with the fixture.
        SetProgramFolder(QString());
        ScriptTest::TearDown();
    }
    QString valueOfA() const { return static_cast<TStringEntity *>(data->Get(0))->Value(); }

    QTemporaryDir dir;
};

TEST_F(MainToolScriptsTest, RunMessageRunsTheScriptWithItsSender)
{
    // Element C posts the message, so the script has to write "C" into A once pump() delivers it.
    // The sender is set for that run only and is null again afterwards.
    data->Get(2)->PostTextMsg(tm_Run, QStringLiteral("sender.qex"));
    pump();
    EXPECT_EQ(valueOfA(), QStringLiteral("C"));
    EXPECT_EQ(mainTool->ScriptSender(), nullptr);
    EXPECT_TRUE(errors.empty());

    // Only a text message names a script.
    data->Get(1)->PostMsg(tm_Run, nullptr, nullptr, false);
    // The sender is B this time; had the script run, A would now read "B".
    pump();
    EXPECT_EQ(valueOfA(), QStringLiteral("C"));
}

TEST_F(MainToolScriptsTest, ExecuteScriptRunsAFileOfTheProgramFolder)
{
    mainTool->SetPropertyStringByName(QStringLiteral("ExecuteScript"), QStringLiteral("sender.qex"));
    // No sender outside a run-script message: the path finds nothing.
    EXPECT_EQ(valueOfA(), QStringLiteral("va"));
    // The two failures differ by code: 2 here for the element that is not found, 1 below for the
    // missing file.
    ASSERT_EQ(errorCodes(), std::vector<int>{2});
    EXPECT_TRUE(errors[0].text.endsWith(QStringLiteral("Nemohu nalézt element ScriptSender")));
    errors.clear();
    mainTool->SetPropertyStringByName(QStringLiteral("ExecuteScript"), QStringLiteral("chybi.qex"));
    ASSERT_EQ(errorCodes(), std::vector<int>{1});
    EXPECT_TRUE(errors[0].text.endsWith(QStringLiteral("chybi.qex nenalezen !")));
}

TEST_F(MainToolScriptsTest, TheMainInterpreterIsMadeOnceAsOneOfTheTools)
{
    TTool *interpreter = mainTool->CommandLine();
    ASSERT_NE(interpreter, nullptr);
    EXPECT_EQ(interpreter->ClassName(), QStringLiteral("TCommandLine"));
    EXPECT_EQ(interpreter->GetName(), QStringLiteral("Hlavní interpret jazyka QEX"));
    EXPECT_EQ(mainTool->CommandLine(), interpreter);
    EXPECT_EQ(mainTool->GetToolByName(QStringLiteral("Hlavní interpret jazyka QEX")), interpreter);
    EXPECT_EQ(value(QStringLiteral("WORLD.MainTool.CommandLine.Name")),
              QStringLiteral("Hlavní interpret jazyka QEX"));

    auto *replacement = new TCommandLine;
    mainTool->SetCommandLine(replacement);
    EXPECT_EQ(mainTool->CommandLine(), replacement);
    // The replacement takes the old interpreter's place; adding it beside the old one would make
    // the count 2.
    EXPECT_EQ(mainTool->ToolCount(), 1);
}

} // namespace
} // namespace pluvo::test
