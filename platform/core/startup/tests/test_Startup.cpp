#include "forest/codelists/Ciselnik.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/startup/Startup.h"
#include "platform/core/testing/RegistrationCheck.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/bde/Session.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace pluvo;

// One process, one start-up: the tests below run in order on its result.
// The program adds the code-list layer's step, as the program does.
static void initialiseModules()
{
    static bool added = false;
    if (!added) {
        added = true;
        AddModuleInitialisation("code lists", &InitCodeListsModule);
    }
    RunModuleInitialisations();
}

TEST(Startup, RegistrationNumbersBeginWithTheRegistryAndTheElements)
{
    initialiseModules();
    const char *first[] = {"TPluvoClass", "TPluvoClasses", "TPluvoClassProperty", "TElement"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PluvoClasses()->GetPluvoClassByName(first[i])->GetID(), i) << first[i];
    // The typed values follow the world-independent core modules in a block.
    const int typeElement = PluvoClasses()->GetPluvoClassByName("TTypeElement")->GetID();
    EXPECT_EQ(PluvoClasses()->GetPluvoClassByName("TPropertyList")->GetID(), typeElement + 11);
    EXPECT_EQ(PluvoClasses()->GetPluvoClassByName("TPropertyModel")->GetID(), typeElement + 12);
    EXPECT_EQ(PluvoClasses()->GetPluvoClassByName("TToolModel")->GetID(), typeElement + 18);
    EXPECT_EQ(PluvoClasses()->GetPluvoClassByName("TSystemRegister")->GetID(), typeElement + 22);
    EXPECT_NE(ProgramCiselnik(), nullptr);
    // Every module's classes once: the numbers are 0 to count - 1, each once.
    const int count = PluvoClasses()->GetCount();
    std::vector<int> seen(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        const int id = PluvoClasses()->Entry(i)->GetID();
        ASSERT_TRUE(id >= 0 && id < count) << PluvoClasses()->Entry(i)->GetName().toStdString();
        ++seen[size_t(id)];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), count);
}

TEST(Startup, AliasesCannotBeCreatedByNameEntitiesCan)
{
    initialiseModules();
    port::ScriptedHost host;
    EXPECT_EQ(CreateElementByClassName("TAliases"), nullptr);
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].startsWith("Neregistrovaný element: "));
    std::unique_ptr<TElement> entity(CreateElementByClassName("TEntity"));
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->ClassName(), "TEntity");
}

TEST(Startup, StartsWithoutTheCompanionProgram)
{
    QTemporaryDir empty;
    const QString before = QDir::currentPath();
    QDir::setCurrent(empty.path());
    // The old installation's companion program does not exist on Linux:
    // its absence is no news.
    QString note = "stale";
    EXPECT_FALSE(StartCompanionProgram("/opt/vorem/vorem", &note));
    EXPECT_EQ(note, "");

    QString title;
    bool loopRan = false;
    StartupHooks hooks;
    hooks.setTitle = [&](const QString &t) { title = t; };
    hooks.runMessageLoop = [&] {
        loopRan = true;
        // What the table engine notices of a table it read goes to the
        // program's protocol.
        bde::session::protocol("Tabulka Paradoxu \"DREVINA.DB\" je useknutá");
        ProcessWorldMessages();
        return 0;
    };
    char arg0[] = "vorem";
    char *argv[] = {arg0, nullptr};
    EXPECT_EQ(RunProgram(1, argv, hooks), 0);
    QDir::setCurrent(before);

    EXPECT_EQ(title, "VOREM");
    EXPECT_TRUE(loopRan);
    ASSERT_NE(World(), nullptr);
    EXPECT_EQ(World()->ApplicTitle(), "VOREM");
    auto *mainTool = dynamic_cast<TOldMainTool *>(World()->MainToolIfAny());
    ASSERT_NE(mainTool, nullptr);
    // The missing companion leaves no protocol line; the engine's notice
    // is the only one.
    EXPECT_EQ(mainTool->Protocol(), QStringList({"Tabulka Paradoxu \"DREVINA.DB\" je useknutá"}));
    bde::session::setProtocolSink({});
}

TEST(Startup, CompanionProgramIsStartedWithTheProgramPath)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("args.txt");
    {
        QFile f(dir.filePath("VevoViroz.exe"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("#!/bin/sh\necho \"$1\" > '%1'\n").arg(out).toUtf8());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QString note;
    EXPECT_TRUE(StartCompanionProgram("/opt/vorem dir/vorem", &note));
    QDir::setCurrent(before);
    // Detached: wait a little for it to write.
    for (int i = 0; i < 200 && !QFile::exists(out); ++i)
        QThread::msleep(10);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed(), "/opt/vorem dir/vorem");
}

// Every element class the program's libraries define (they are linked whole
// into this test, used or not) is either registered by start-up or named by
// its module as left out of the registry; never both, never neither.
TEST(Startup, EveryDefinedClassIsRegisteredOrListedAsLeftOut)
{
    initialiseModules();
    const std::vector<const ClassInfo *> classes = DefinedClasses();
    // The whole object model is here, including classes nothing uses yet.
    ASSERT_GT(classes.size(), size_t(PluvoClasses()->GetCount()));
    EXPECT_EQ(test::UnaccountedClasses().join('\n').toStdString(), "");
}

TEST(Startup, RunningTheRegistrationAgainNumbersNothingTwice)
{
    initialiseModules();
    const int count = PluvoClasses()->GetCount();
    const int worldId = PluvoClasses()->GetPluvoClassByName("TWorld")->GetID();
    RegisterCoreClasses();
    RegisterElementClass<TEntity>();
    EXPECT_EQ(PluvoClasses()->GetCount(), count);
    EXPECT_EQ(PluvoClasses()->GetPluvoClassByName("TWorld")->GetID(), worldId);
}
