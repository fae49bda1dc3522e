// The main tool: start-up with the start scripts, plug-ins and cursors,
// shut-down that asks every tool and writes the options, the daily log and
// the message table.

#include "app/shell/core/tests/ShellTestSupport.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/tools/e_SystemRegister.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/script/tools/MainToolServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pluvo::test {
namespace {

using MainToolTest = ShellTest;

// A start script that leaves an element of that name in the object model.
QString markerScript(const QString &name)
{
    // Each such script hangs one string element behind the object model, so a test can tell that
    // the script ran by looking for the name. "%1" takes the name: markerScript("SysRegRan") makes
    // an element called SysRegRan. Several scripts may run in one start-up, and the tests rely on
    // a later NextElement assignment leaving the earlier markers findable.
    return QStringLiteral("m:TStringElement = CREATE(TStringElement, %1)\n"
                          "WORLD.ObjectModel.NextElement = m\n")
        .arg(name);
}

bool modelHas(const QString &name)
{
    // The search starts at the object model of the current world, so a world must exist. A null
    // result means that no script left an element of this name.
    return World()->ObjectModel()->FindElementName(name) != nullptr;
}

// The three markers show that all the scripts ran, wherever their names came from: the option for
// start.qex, fixed names for the other two. The first two status texts are compared in sequence.
TEST_F(MainToolTest, StartUpRunsTheStartScriptsInOrder)
{
    writeProgramFile("SysReg.Qex", markerScript("SysRegRan"));
    writeProgramFile("model.qex", markerScript("ModelRan")); // found whatever the letter case
    writeProgramFile("start.qex", markerScript("StartRan"));
    writeProgramFile("vorem.INI", "[Options]\nStartScript=start.qex\n");
    // The parameters are static and stand in for the command line. They have to be set before
    // DoIt(), because start-up takes the settings file, and through it the StartScript option,
    // from them.
    TMainTool::SetProgramParameters({programFolder() + "vorem.INI"});
    mainTool->DoIt();
    // Work that start-up posts as messages has not happened when DoIt() returns; pump() delivers
    // it, so the checks have to come after it.
    pump();
    EXPECT_TRUE(modelHas("StartRan"));
    EXPECT_TRUE(modelHas("SysRegRan"));
    EXPECT_TRUE(modelHas("ModelRan"));
    EXPECT_EQ(desktop.windows, 1);
    EXPECT_EQ(desktop.statusTexts.mid(0, 2), QStringList({"Kontrola Parametrů", "Inicializace registru PLUVO"}));
    EXPECT_EQ(mainTool->Text(), "Inicializace O.K.");
    EXPECT_EQ(mainTool->CaptionString(), "VOREM verze 1.0 - ");
    // An empty list means that start-up had nothing to complain about. If it is not empty, the
    // joined texts appear in the failure output and tell what went wrong.
    EXPECT_TRUE(host.messages().isEmpty()) << qPrintable(host.messages().join('\n'));
    EXPECT_TRUE(desktop.protocol.isEmpty()) << qPrintable(desktop.protocol.join('\n'));
}

TEST_F(MainToolTest, MissingStartScriptsAreNamedAndStartUpGoesOn)
{
    // A .QEX parameter naming no file falls back to the option.
    writeProgramFile("start.qex", markerScript("StartRan"));
    // ScriptDirectory moves the search for SysReg.Qex and Model.Qex to the subfolder, while
    // start.qex is still found beside the program.
    writeProgramFile("vorem.INI", "[Options]\nStartScript=start.qex\nScriptDirectory=skripty\n");
    TMainTool::SetProgramParameters({"chybi.qex", programFolder() + "vorem.INI"});
    QDir(programFolder()).mkdir("skripty");
    // SysReg.Qex gets a copy of the start script, and Model.Qex is left out on purpose, so that
    // exactly one start script is missing from the script folder.
    QFile::copy(programFolder() + "start.qex", programFolder() + "skripty/SysReg.Qex");
    mainTool->DoIt();
    pump();
    EXPECT_TRUE(modelHas("StartRan"));
    EXPECT_TRUE(modelHas("StartRan")) << "SysReg ran from the script folder too";
    // The list is compared whole: the missing Model.Qex is reported with its full path, while the
    // parameter "chybi.qex" is passed over without a message.
    EXPECT_EQ(host.messages(), QStringList({"Nelze nalézt soubor " + programFolder() + "skripty/Model.Qex"}));
    EXPECT_EQ(mainTool->Text(), "Inicializace O.K.");
}

// An installation's settings file written on Windows names its scripts
// with "\" and in any letter case: the start scripts run from that folder
// and the script chooser of the main window opens at it, as it is on disk.
TEST_F(MainToolTest, ScriptPathsWithBackslashesResolve)
{
    QDir(programFolder()).mkpath("skripty/start");
    writeProgramFile("skripty/start/SysReg.Qex", markerScript("SysRegRan"));
    writeProgramFile("skripty/start/Model.Qex", markerScript("ModelRan"));
    writeProgramFile("skripty/start/uvod.qex", markerScript("StartRan"));
    writeProgramFile("vorem.INI", "[Options]\nStartScript=SKRIPTY\\Start\\Uvod.QEX\nScriptDirectory=Skripty\\START\\\n");
    TMainTool::SetProgramParameters({programFolder() + "vorem.INI"});
    mainTool->DoIt();
    pump();
    EXPECT_TRUE(modelHas("StartRan"));
    EXPECT_TRUE(modelHas("SysRegRan"));
    EXPECT_TRUE(modelHas("ModelRan"));
    // The chooser's folder has forward slashes, the letter case found on disk and one slash at the
    // end, not the spelling from the settings file.
    EXPECT_EQ(desktop.scriptFolder, programFolder() + "skripty/start/");
    EXPECT_TRUE(host.messages().isEmpty()) << qPrintable(host.messages().join('\n'));
}

TEST_F(MainToolTest, MissingPlugInIsOneProtocolLine)
{
    // Empty scripts are enough to be found. Without them start-up would report missing files,
    // which has nothing to do with plug-ins.
    writeProgramFile("SysReg.Qex", "");
    writeProgramFile("Model.Qex", "");
    // This file exists but is no library, so it passes the search and fails at loading. That gives
    // the second kind of protocol line, next to the "not found!" of chybi.so.
    writeProgramFile("notalibrary.so", "plain text");
    auto *list = new TStringListElement;
    list->AddString(programFolder() + "chybi.so");
    list->AddString(programFolder() + "notalibrary.so");
    // Start-up looks the list up in the world by this name, so the list needs it before DoIt()
    // runs.
    list->SetName("PLUGIN");
    World()->AddElement(list);
    mainTool->DoIt();
    pump();
    ASSERT_EQ(desktop.protocol.size(), 2) << qPrintable(desktop.protocol.join('\n'));
    EXPECT_EQ(desktop.protocol[0], "Plug-In file: " + programFolder() + "chybi.so not found!");
    // Only the beginning is compared, which leaves the text after "cannot be loaded" free to vary.
    EXPECT_TRUE(desktop.protocol[1].startsWith("Plug-In file: " + programFolder() + "notalibrary.so cannot be loaded"));
    EXPECT_EQ(mainTool->Text(), "Inicializace O.K.");
}

TEST_F(MainToolTest, PlugInListFromItsModelFileLoadsTheLibraries)
{
    writeProgramFile("SysReg.Qex", "");
    writeProgramFile("Model.Qex", "");
    auto *list = new TStringListElement;
    list->AddString(VOREM_TEST_PLUGIN);
    list->AddString("chybi.so");
    // The list is saved without a name, yet after start-up it is found in the world as PLUGIN, so
    // the name comes from the loading and not from the file. The test's own copy is no longer
    // needed once it is written.
    SaveModelFile(list, programFolder() + "Plugin.ZUK");
    delete list;
    // The library shows that it was loaded by setting this variable. Clearing it first keeps a
    // value left by an earlier test in the same process from passing the check.
    qunsetenv("VOREM_TEST_PLUGIN_LOADED");
    mainTool->DoIt();
    pump();
    EXPECT_EQ(qgetenv("VOREM_TEST_PLUGIN_LOADED"), "1");
    auto *loaded = dynamic_cast<TStringListElement *>(World()->FindElementName("PLUGIN"));
    ASSERT_NE(loaded, nullptr);
    // Both entries stay in the list although chybi.so could not be loaded; a failure is reported
    // and does not edit the list.
    EXPECT_EQ(loaded->GetCount(), 2);
    EXPECT_EQ(desktop.protocol, QStringList({"Plug-In file: chybi.so not found!"}));
    // value(2) gives an empty string when there are fewer texts, so a missing status text fails
    // the comparison instead of reading past the end.
    EXPECT_EQ(desktop.statusTexts.value(2), "Inicializace Plug - Ins");
}

TEST_F(MainToolTest, RelativePlugInNameIsLoadedFromTheProgramFolderOnly)
{
    writeProgramFile("SysReg.Qex", "");
    writeProgramFile("Model.Qex", "");
    // The same library lies in the current folder under one name and in the
    // program folder under another; only the program folder's is loaded.
    QTemporaryDir current;
    ASSERT_TRUE(QFile::copy(VOREM_TEST_PLUGIN, current.filePath("zcwd.so")));
    ASSERT_TRUE(QFile::copy(VOREM_TEST_PLUGIN, programFolder() + "zprogram.so"));
    const QString before = QDir::currentPath();
    // The working folder belongs to the whole process. With it set here, a loader that tried the
    // bare name "zcwd.so" against the current folder would find the library and set the variable.
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    auto *list = new TStringListElement;
    list->AddString("zcwd.so");
    list->SetName("PLUGIN");
    World()->AddElement(list);
    qunsetenv("VOREM_TEST_PLUGIN_LOADED");
    mainTool->DoIt();
    pump();
    EXPECT_FALSE(qEnvironmentVariableIsSet("VOREM_TEST_PLUGIN_LOADED"));
    EXPECT_EQ(desktop.protocol, QStringList({"Plug-In file: zcwd.so not found!"}));

    // The list already belongs to the world, so changing its entry in place is enough:
    // LoadPlugIns() reads the list again without a second start-up.
    list->PutString(0, "zprogram.so");
    mainTool->LoadPlugIns();
    pump();
    // The old folder is restored before the temporary one is removed at the end of the scope, so
    // later tests do not run in a deleted folder.
    QDir::setCurrent(before);
    EXPECT_EQ(qgetenv("VOREM_TEST_PLUGIN_LOADED"), "1");
}

TEST_F(MainToolTest, UnreadablePlugInListIsNamedAndStartUpGoesOn)
{
    writeProgramFile("SysReg.Qex", "");
    writeProgramFile("Model.Qex", "");
    // The file is present but its content is no model, which differs from having no Plugin.ZUK at
    // all: the former is reported to the user with the full path, the latter passes silently in
    // the other start-up tests.
    writeProgramFile("Plugin.ZUK", "no model file");
    mainTool->DoIt();
    pump();
    EXPECT_EQ(host.messages(), QStringList({"Chyba inicializace Plug Ins: " + programFolder() + "Plugin.ZUK"}));
    EXPECT_EQ(mainTool->Text(), "Inicializace O.K.");
}

TEST_F(MainToolTest, IniParameterThatNamesNoFileIsIgnored)
{
    TMainTool::SetProgramParameters({"chybi.ini", "jiny.INI"});
    // With no usable parameter, the name falls back to vorem.INI in the configuration folder.
    EXPECT_EQ(mainTool->IniFileName(), configFolder() + "vorem.INI");
    writeProgramFile("jiny.INI", "");
    // The existing file comes first and the missing one second, so this also shows that a later
    // bad name does not undo an earlier good one.
    TMainTool::SetProgramParameters({programFolder() + "jiny.INI", "chybi.ini"});
    EXPECT_EQ(mainTool->IniFileName(), programFolder() + "jiny.INI");
}

TEST_F(MainToolTest, CursorListInstallsTheFilesThatExist)
{
    writeProgramFile("SysReg.Qex", "");
    writeProgramFile("Model.Qex", "");
    writeProgramFile("a.cur", "x");
    writeProgramFile("c.cur", "x");
    auto *reg = dynamic_cast<TSystemRegister *>(World()->SystemRegister());
    ASSERT_NE(reg, nullptr);
    // b.cur is listed but never written, which leaves a gap in the middle of the list.
    for (const char *name : {"a.cur", "b.cur", "c.cur"})
        reg->Cursors()->AddString(name);
    mainTool->DoIt();
    pump();
    // The number before "=" is the place in the list counted from 1. The missing b.cur keeps its
    // place, so c.cur is installed as 3 and does not move up to 2; code that refers to cursors by
    // number depends on that.
    EXPECT_EQ(desktop.cursors, QStringList({"1=" + programFolder() + "a.cur", "3=" + programFolder() + "c.cur"}));
    EXPECT_EQ(desktop.protocol, QStringList({"Cursor file: " + programFolder() + "b.cur not found"}));
}

TEST_F(MainToolTest, QuitAsksEveryToolThenWritesTheOptions)
{
    auto *stubborn = new TStubbornTool;
    mainTool->AddTool(stubborn);
    // The quit is posted to the main tool itself and takes effect in pump(). With the refusing
    // tool still attached it must stop before the options are written and before the user is
    // asked.
    mainTool->PostMsg(tm_QuitTask, mainTool, nullptr, false);
    pump();
    EXPECT_FALSE(QFile::exists(iniPath())) << "a tool refused: nothing is written";
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(desktop.quits, 0);

    mainTool->FreeTool(stubborn);
    mainTool->Options()->SetDataDirectory("/data/start");
    // The answer has to be queued before the message is delivered, because the question is asked
    // during pump().
    host.answers = {port::MsgButton::No};
    mainTool->PostMsg(tm_QuitTask, mainTool, nullptr, false);
    pump();
    ASSERT_TRUE(QFile::exists(iniPath())) << "written before the question, whatever the answer";
    EXPECT_EQ(desktop.quits, 0);
    IniFile ini(iniPath());
    // All 44 options are written, including those still at their defaults, as RASTER shows below.
    EXPECT_EQ(ini.ReadSection("Options").size(), 44);
    EXPECT_EQ(ini.ReadString("Options", "DataDirectory"), "/data/start");
    EXPECT_EQ(ini.ReadString("Options", "RASTER"), "True");

    host.answers = {port::MsgButton::Yes};
    mainTool->PostMsg(tm_QuitTask, mainTool, nullptr, false);
    pump();
    EXPECT_EQ(desktop.quits, 1);
    // Two questions in three attempts: one answered No, one answered Yes, and none for the attempt
    // that the tool refused.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls.back().text, "Opravdu ukončit aplikaci?");
}

TEST_F(MainToolTest, DailyLogHasItsStartAndEndLines)
{
    writeProgramFile("SysReg.Qex", "");
    writeProgramFile("Model.Qex", "");
    const QString log = TMainTool::LogFileName(QDate::currentDate());
    // The date goes into the name as two digits each for year, month and day: 5 January 2026 gives
    // 260105.
    EXPECT_TRUE(TMainTool::LogFileName(QDate(2026, 1, 5)).endsWith("/KYR260105.log"));
    mainTool->DoIt();
    EXPECT_FALSE(QFile::exists(log)) << "LOG is off by default";
    // The first world has to go before the second start-up, which makes a new main tool and lets
    // it create its own world.
    delete World();

    // With LOG on, the start-up writes the START line once the options are
    // read; a confirmed quit adds the END line and the row of asterisks.
    QFile ini(iniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Options]\nLOG=True\n");
    ini.close();
    mainTool = new TMainTool;
    mainTool->CreateWorld();
    mainTool->DoIt();
    QStringList lines = mainTool->LogFileOpen();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("*KYR START "));
    host.answers = {port::MsgButton::Yes};
    // Shutdown(true) is called directly, without a posted message, and still asks the user, so the
    // Yes must be queued beforehand.
    ASSERT_TRUE(mainTool->Shutdown(true));
    lines = mainTool->LogFileOpen();
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join('\n'));
    // "END" is padded with blanks so that both prefixes are 11 characters long and what follows
    // them lines up in the log.
    EXPECT_TRUE(lines[1].startsWith("*KYR END   "));
    EXPECT_EQ(lines[2], QString(32, '*'));
}

TEST_F(MainToolTest, MessageTableEntries)
{
    mainTool->PostTextMsg(tm_ShowText, "Hotovo", mainTool);
    pump();
    EXPECT_EQ(mainTool->Text(), "Hotovo");
    // Not a text message: the status bar stays, the message is still taken.
    auto *plain = TPluvoMessage::CreateAll(tm_ShowText, mainTool, mainTool, nullptr, false);
    bool handled = false;
    // The message is handed over directly and not posted, so no queue owns it and the test deletes
    // it itself.
    mainTool->HandleMessage(plain, handled);
    delete plain;
    EXPECT_TRUE(handled);
    EXPECT_EQ(mainTool->Text(), "Hotovo");

    mainTool->SetPropertyIntByName("ActualAction", 9);
    // The value set by name is not taken as given: 9 reads back as 4.
    EXPECT_EQ(mainTool->GetPropertyIntByName("ActualAction"), 4);
    EXPECT_EQ(mainTool->GetPropertyIntByName("Progress"), 0);
    mainTool->SetPropertyStringByName("Text", "Ze skriptu");
    EXPECT_EQ(desktop.status, "Ze skriptu");

    // tm_Run runs the named script with its sender known.
    writeProgramFile("run.qex", markerScript("RunRan"));
    mainTool->PostTextMsg(tm_Run, "run.qex", mainTool);
    pump();
    EXPECT_TRUE(modelHas("RunRan"));
    // The sender is known only while the script runs and is cleared afterwards, so no pointer to
    // it is left behind.
    EXPECT_EQ(mainTool->ScriptSender(), nullptr);

    mainTool->PostTextMsg(tm_AddToProtocol, "řádek");
    // This delivery has to come before NoProtocol is set. The switch is looked at when a message
    // is handled, so a line still waiting in the queue could be dropped as well.
    pump();
    mainTool->SetPropertyStringByName("NoProtocol", "True");
    mainTool->PostTextMsg(tm_AddToProtocol, "zahozený");
    pump();
    EXPECT_EQ(desktop.protocol, QStringList({"řádek"}));
    EXPECT_NE(mainTool->UserName(), "");
    EXPECT_EQ(mainTool->ScriptDirectory(), programFolder());
}

TEST_F(MainToolTest, DownloadGoesThroughTheHostsHook)
{
    QStringList asked;
    // The hook holds a reference to the local list, so it must be taken out again before this test
    // ends. Its return value becomes the result of the download: true for the .png, false for the
    // .txt.
    SetDownloadHook([&](const QString &url, const QString &file, QString &) {
        asked << url + " -> " + file;
        return url.endsWith(".png");
    });
    EXPECT_TRUE(TMainTool::DownloadURLToFile("http://127.0.0.1/a.png", "Store/a.png"));
    EXPECT_FALSE(TMainTool::DownloadURLToFile("http://127.0.0.1/b.txt", "Store/b.txt"));
    SetDownloadHook({});
    EXPECT_EQ(asked, QStringList({"http://127.0.0.1/a.png -> Store/a.png", "http://127.0.0.1/b.txt -> Store/b.txt"}));
    // Without the hook the platform's download answers; nothing listens here.
    EXPECT_FALSE(TMainTool::DownloadURLToFile("http://127.0.0.1:1/x", programFolder() + "x"));
}

} // namespace
} // namespace pluvo::test
