// The background tools: freeing an element and running a script file off
// the main thread, their ends handled on the main thread. Run under
// ThreadSanitizer too.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/TreeCheck.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/script/run/BackgroundThread.h"
#include "platform/script/tools/MainToolServices.h"
#include "platform/script/run/t_BackgroundTools.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

namespace pluvo::test {
namespace {

class BackgroundToolsTest : public ScriptTest {
protected:
    void TearDown() override
    {
        waitForThreads();
        ScriptTest::TearDown();
    }
    // Delivers messages until every worker's end has been handled; a
    // worker that never ends fails the test instead of hanging it.
    void waitForThreads()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (BackgroundThread::Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            ProcessPendingMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(BackgroundThread::Pending(), 0);
        pump();
    }
    int threadEnds() const { return int(host.messages().count(QStringLiteral(" Thread end!"))); }

    // A tree of entities below DATA: Velky > 20 branches > 50 leaves.
    TOwnerEntity *addLargeTree()
    {
        auto *big = new TOwnerEntity;
        big->SetName(QStringLiteral("Velky"));
        data->AddElement(big);
        for (int i = 0; i < 20; ++i) {
            auto *branch = new TOwnerEntity;
            branch->SetName(QStringLiteral("v%1").arg(i));
            big->AddElement(branch);
            for (int j = 0; j < 50; ++j) {
                auto *leaf = new TStringEntity;
                leaf->SetName(QStringLiteral("l%1").arg(j));
                branch->AddElement(leaf);
            }
        }
        return big;
    }
};

TEST_F(BackgroundToolsTest, FreeTakesTheElementOutAtOnceAndFreesItOffTheMainThread)
{
    TOwnerEntity *big = addLargeTree();
    WeakRef<TElement> bigRef = big;
    WeakRef<TElement> leafRef = static_cast<TEntity *>(big->Get(3))->Get(7);
    const int before = LiveElementCount();
    line(QStringLiteral("DATA.Velky.TFree_()"));
    // Out of the model and unreachable by number before the thread runs.
    EXPECT_EQ(data->FindElementName(QStringLiteral("Velky")), nullptr);
    EXPECT_EQ(bigRef.get(), nullptr);
    EXPECT_EQ(leafRef.get(), nullptr);
    waitForThreads();
    EXPECT_EQ(threadEnds(), 1);
    if (ElementTrackingEnabled()) {
        EXPECT_EQ(LiveElementCount(), before - 1 - 20 - 20 * 50);
    }
    EXPECT_TRUE(CheckElementTrees().isEmpty());
}

TEST_F(BackgroundToolsTest, FreeKeepsWhatTheModelStillHolds)
{
    TOwnerEntity *big = addLargeTree();
    // A branch also listed in the object model outside the tree stays,
    // with everything below it.
    auto *shared = static_cast<TOwnerEntity *>(big->Get(5));
    data->AddElement(shared);
    WeakRef<TElement> sharedLeaf = shared->Get(0);
    TFree_ tool;
    tool.SetInput(big);
    tool.DoIt();
    waitForThreads();
    EXPECT_EQ(data->IndexOf(shared), 3);
    EXPECT_EQ(shared->GetOwnersCount(), 1);
    EXPECT_EQ(shared->GetCount(), 50);
    EXPECT_NE(sharedLeaf.get(), nullptr);
    EXPECT_EQ(threadEnds(), 1);
    EXPECT_TRUE(CheckElementTrees().isEmpty());
}

TEST_F(BackgroundToolsTest, FreeWithoutInputOrOfTheProgramStillEnds)
{
    TFree_ tool;
    tool.DoIt();
    waitForThreads();
    EXPECT_EQ(threadEnds(), 1);
    // The world is refused: the protocol says why, the thread ends anyway.
    tool.SetInput(world);
    tool.DoIt();
    waitForThreads();
    EXPECT_EQ(threadEnds(), 2);
    EXPECT_EQ(World(), world);
    EXPECT_EQ(mainTool->Protocol().size(), 1);
}

TEST_F(BackgroundToolsTest, ScriptRunsOnTheMainThreadWhenTheWorkerIsDone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pozadi.qex"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DATA.A.Value = 'z pozadí'\nDATA.B.Value = {DATA.A.Value + '!'}\n");
    f.close();
    QStringList order;
    SetThreadEndHandler(
        [&] { order << QStringLiteral("konec:") + static_cast<TStringEntity *>(data->Get(1))->Value(); });
    line(QStringLiteral("TQEX_('%1')").arg(path));
    // The tool returned at once; the script has not run yet.
    EXPECT_EQ(static_cast<TStringEntity *>(data->Get(1))->Value(), QStringLiteral("vb"));
    waitForThreads();
    EXPECT_EQ(static_cast<TStringEntity *>(data->Get(1))->Value(), QStringLiteral("z pozadí!"));
    // The end is handled after the script ran.
    EXPECT_EQ(order, QStringList{QStringLiteral("konec:z pozadí!")});
    // A missing file is reported by the interpreter; the thread still ends.
    line(QStringLiteral("TQEX_('%1')").arg(dir.filePath(QStringLiteral("chybi.qex"))));
    waitForThreads();
    SetThreadEndHandler({});
    EXPECT_EQ(order.size(), 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().code, 1);
}

TEST_F(BackgroundToolsTest, ManyWorkersAtOnce)
{
    for (int i = 0; i < 8; ++i) {
        TOwnerEntity *tree = addLargeTree();
        tree->SetName(QStringLiteral("Strom%1").arg(i));
        TFree_ tool;
        tool.SetInput(tree);
        tool.DoIt();
    }
    waitForThreads();
    EXPECT_EQ(threadEnds(), 8);
    EXPECT_EQ(data->GetCount(), 3);
    EXPECT_TRUE(CheckElementTrees().isEmpty());
}

} // namespace
} // namespace pluvo::test
