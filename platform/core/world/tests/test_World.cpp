// The world: its containers, the registry child, the main tool, the
// exception handler, and worlds made and freed repeatedly.

#include "platform/core/testing/WorldFixture.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"

#include <functional>
#include <thread>

namespace pluvo::test {
namespace {

using Worlds = WorldTest;

TEST_F(Worlds, RegistryIsTheFirstChildNamedObjectClasses)
{
    // An assertion that ends the test here, so that Get(0) below is not asked of a world without
    // children.
    ASSERT_GE(world->GetCount(), 1);
    EXPECT_EQ(world->Get(0), PluvoClasses());
    EXPECT_EQ(world->Get(0)->GetName(), QStringLiteral("ObjectClasses"));
    EXPECT_EQ(world->ObjectClasses(), PluvoClasses());
    world->SetPropertyIntByName(QStringLiteral("ObjectClasses"), 0); // setting it does nothing
    EXPECT_EQ(world->ObjectClasses(), PluvoClasses());
}

TEST_F(Worlds, ContainersAreCreatedOnFirstUseOnce)
{
    // The checks compare with this count, not with a fixed number, because the world already holds
    // children when the test begins, the registry among them.
    const int before = world->GetCount();
    TObjectModel *model = world->ObjectModel();
    EXPECT_EQ(model->GetName(), QStringLiteral("Object model"));
    EXPECT_EQ(world->ObjectModel(), model);
    EXPECT_EQ(world->GetCount(), before + 1);
    EXPECT_EQ(world->WorkPlace()->GetName(), QStringLiteral("Work place"));
    EXPECT_EQ(world->SystemRegister()->GetName(), QStringLiteral("System register"));
    EXPECT_EQ(world->SystemRegister(), world->SystemRegister());
    // Three containers have been asked for by now (object model, work place, system register),
    // each adding one child. The repeated calls to ObjectModel and SystemRegister added none,
    // which is what this sum proves.
    EXPECT_EQ(world->GetCount(), before + 3);
    EXPECT_EQ(world->MainTool(), mainTool);
    EXPECT_GE(world->IndexOf(mainTool), 0);
}

TEST_F(Worlds, SettingMainToolFreesThePreviousUnlessSharedAndUnsetCallsError)
{
    // The reference number is taken while the tool is alive. Once the tool is freed its pointer
    // must not be followed, but the number can still be looked up and then gives null.
    const qint32 oldRef = ElementHandles::refOf(mainTool);
    auto *second = new TTechnology;
    world->SetMainTool(second);
    // The fixture's pointer would otherwise be left pointing at the freed tool.
    mainTool = nullptr;
    EXPECT_EQ(ElementHandles::elementOf(oldRef), nullptr) << "the first main tool is freed";

    // A main tool that another entity also holds is only detached.
    auto *keeper = new TOwnerEntity;
    // From here the second tool has two holders, the world and the keeper, so the next SetMainTool
    // must leave it alive. The check through keeper has to come before the keeper is deleted.
    keeper->AddElement(second);
    world->SetMainTool(new TTechnology);
    EXPECT_EQ(keeper->Get(0), second);
    delete keeper;

    // A second world beside the fixture's, without a main tool. Its override of Error counts the
    // calls, so the test can tell that asking for the missing tool reports exactly once.
    class TCountingWorld : public TWorld {
    public:
        void Error() override { ++errors; }
        int errors = 0;
    } bare;
    EXPECT_EQ(bare.MainTool(), nullptr);
    EXPECT_EQ(bare.errors, 1);
    // Delivery without main tool frees the message unhandled.
    auto *m = TPluvoTextMessage::CreateText(tm_AddToProtocol, nullptr, nullptr, QStringLiteral("x"));
    TWinMessage wm{WM_PLUVOMESSAGE, PLUVOMESSAGE_WPARAM, m};
    bool handled = false;
    // The message belongs to the delivery from here on: m must not be used or deleted afterwards.
    // The missing main tool is reported again, which takes the count from 1 to 2.
    bare.HandleWinMessage(wm, handled);
    EXPECT_EQ(bare.errors, 2);
}

TEST_F(Worlds, ApplicationValues)
{
    const QString dir = world->GetPropertyStringByName(QStringLiteral("ApplicDir"));
    EXPECT_TRUE(dir.endsWith(QLatin1Char('\\'))) << dir.toStdString();
    EXPECT_FALSE(world->ApplicExeName().isEmpty());
    world->SetPropertyStringByName(QStringLiteral("ApplicTitle"), QStringLiteral("VOREM"));
    EXPECT_EQ(world->ExecuteCommandLine(QStringLiteral("ApplicTitle")), QStringLiteral("VOREM"));
    auto *e = new TOwnerElement;
    world->ObjectModel()->AddElement(e);
    // An element is handed over through an integer property as its reference number, and the slot
    // must give back the very same pointer.
    world->SetPropertyIntByName(QStringLiteral("TestElement"), ElementHandles::refOf(e));
    EXPECT_EQ(TestElementSlot(), e);
}

TEST_F(Worlds, UncaughtExceptionShowsWorldLevelError)
{
    world->HandleException(nullptr, EPluvoError(QStringLiteral("Soubor nelze otevřít")));
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_EQ(host.messages()[0], QStringLiteral("World Level Error :Soubor nelze otevřít"));
}

TEST_F(Worlds, PumpIsTheWorldsQueue)
{
    // The text reaches the protocol by way of the queue, so the pending messages have to be
    // processed before the protocol is compared.
    mainTool->PostTextMsg(tm_AddToProtocol, QStringLiteral("a"));
    ProcessPendingMessages();
    EXPECT_EQ(protocol(), QStringList{QStringLiteral("a")});
}

// A plain TEST without the fixture, because the test makes and deletes its own worlds and needs to
// begin with none.
TEST(WorldLifetime, CreatedAndFreedRepeatedlyWithMessagesWaiting)
{
    registerWorldTestClasses();
    port::ScriptedHost host;
    // Counted after the classes are registered and the host exists, so that whatever these keep
    // alive is part of the starting number and not taken for a leak.
    const int handlesBefore = ElementHandles::liveCount();
    for (int round = 0; round < 5; ++round) {
        TOldMainTool *tool = TOldMainTool::NewWithWorld();
        TWorld *world = World();
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->Get(0), PluvoClasses());
        world->ObjectModel()->AddElement(new TOwnerEntity);
        world->SystemRegister();
        world->WorkPlace();
        auto *seq = new TSeqTechnology;
        tool->AddTool(seq);
        seq->AddTool(new TStepTool);
        seq->StartProgress(QStringLiteral("běh"), 0, 10); // an open progress at the end
        // Neither this message nor the next is pumped, so both are still waiting when the world is
        // deleted.
        tool->PostTextMsg(tm_AddToProtocol, QStringLiteral("waiting"));
        tool->PostMsg(tm_Done, world->ObjectModel(), nullptr, false);
        // The test deletes nothing but the world. The tools, the entity and the waiting messages
        // have to go with it, or the count of live handles after the loop would be higher than
        // before.
        delete world;
        EXPECT_EQ(World(), nullptr);
        // The registry survives every world and is no longer its child.
        ASSERT_NE(PluvoClasses(), nullptr);
        EXPECT_EQ(PluvoClasses()->GetOwnersCount(), 0);
        EXPECT_NE(GetRegisteredClass(QStringLiteral("TWorld")), nullptr);
    }
    EXPECT_EQ(ElementHandles::liveCount(), handlesBefore) << "no reference number outlives its element";
    ProcessPendingMessages(); // no world, no pump: nothing happens
}

// What only the main thread may do: debug builds stop a worker that tries.
// (Release builds do not check; the rule is in MessageQueue.h.)
TEST_F(Worlds, ObjectModelWorkOffTheMainThreadStopsDebugBuilds)
{
#ifdef QT_NO_DEBUG
    GTEST_SKIP() << "the checks are compiled into debug builds only";
#else
    // The threadsafe style runs the test program anew for each death test instead of only forking
    // it, which matters here because the statement under test starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto *shared = new TOwnerElement;
    world->ObjectModel()->AddElement(shared);
    struct Case {
        const char *what;
        // The lambdas capture the test's locals by reference, so they may run only while this test
        // body is active; the worker is joined for the same reason.
        std::function<void()> work;
    } cases[] = {
        {"a walk's pass mark", [&] { world->ResetID(); }},
        {"the world's object model", [&] { world->ObjectModel(); }},
        {"the main tool", [&] { world->MainTool(); }},
        {"messages to the owners", [&] { shared->PostMsgToOwners(tm_Done, nullptr, false); }},
        {"a synchronous message", [&] { shared->SendMsg(tm_Done, shared, nullptr, false); }},
        {"the host", [] { port::host().beep(); }},
    };
    // EXPECT_DEATH runs its statement in a child process, so one stopped case does not keep the
    // next from being tried. The text is matched against the child's error output.
    for (const Case &c : cases)
        EXPECT_DEATH(
            {
                std::thread worker(c.work);
                worker.join();
            },
            "off the main thread")
            << c.what;
    // The same work on the main thread is fine.
    for (const Case &c : cases)
        c.work();
    // The loop above posted a message to the owners of shared; it is delivered here, while the
    // test's elements still exist.
    pump();
#endif
}

TEST(WorldRegistration, RegisteredClasses)
{
    registerWorldTestClasses();
    EXPECT_NE(GetRegisteredClass(QStringLiteral("TWorld")), nullptr);
    EXPECT_NE(GetRegisteredClass(QStringLiteral("TObjectModel")), nullptr);
    EXPECT_EQ(GetRegisteredClass(QStringLiteral("TWorkPlace")), nullptr);
}

} // namespace
} // namespace pluvo::test
