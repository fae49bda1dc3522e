/*
 * Gives each shell test a fresh world over temporary program and configuration folders, and takes
 * both away again afterwards. Folders, switches and desktop are process-wide settings, so SetUp
 * sets them before creating the main tool and TearDown resets them once the world is deleted.
 */
#include "app/shell/core/tests/ShellTestSupport.h"

#include "app/shell/core/ShellRegistration.h"
#include "platform/core/testing/TestClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Colors.h"
#include "platform/script/run/ScriptRegistration.h"

#include <QFile>

namespace pluvo::test {

void ShellTest::SetUp()
{
    registerTestClasses();
    InitScriptModule();
    InitShellModule();
    ASSERT_TRUE(program.isValid() && config.isValid());
    SetProgramFolder(programFolder());
    SetUserConfigFolder(configFolder());
    ResetProgramSwitches();
    SetGlobalPaletteFileName(QString());
    TMainTool::SetDesktop(&desktop);
    TMainTool::SetProgramParameters({});
    mainTool = new TMainTool;
    mainTool->CreateWorld();
}

void ShellTest::TearDown()
{
    ExpectSoundTrees();
    delete World();
    TMainTool::SetDesktop(nullptr);
    SetProgramFolder(QString());
    SetUserConfigFolder(QString());
    ResetProgramSwitches();
    ObjectModelTest::TearDown();
}

// Stops after 100 rounds, so messages that keep posting new ones cannot hang a test; World() is
// asked anew each round because a message may end it.
void ShellTest::pump()
{
    for (int i = 0; i < 100 && World() && World()->Queue().PendingCount() > 0; ++i)
        World()->ProcessMessages();
}

QString ShellTest::writeProgramFile(const QString &name, const QString &text)
{
    // An existing file is overwritten; the text is flushed when the QFile closes on return.
    QFile file(programFolder() + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return file.fileName();
}

QString ShellTest::iniPath() const
{
    return mainTool->IniFileName();
}

} // namespace pluvo::test
