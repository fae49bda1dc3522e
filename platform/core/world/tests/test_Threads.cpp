// Worker threads and the object model. A worker names elements only by the
// reference numbers the main thread handed it and posts messages; the main
// thread delivers them. These tests also run under ThreadSanitizer.

#include "platform/core/testing/WorldFixture.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/testing/TestClasses.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>

namespace pluvo::test {
namespace {

using Threads = WorldTest;

// The application object whose event loop the desktop runs; made once for
// the whole test program.
QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "test_core_threads";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until `done` or a generous time limit; answers false
// when the limit ended it.
bool runEventLoopUntil(QEventLoop &loop)
{
    QTimer::singleShot(20000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

TEST_F(Threads, WorkerPostsArriveOnTheMainThreadInEachWorkersOrder)
{
    auto *receiver = new TRecorder;
    world->ObjectModel()->AddElement(receiver);
    const qint32 to = ElementHandles::refOf(receiver);
    const std::thread::id mainId = std::this_thread::get_id();
    bool allOnMain = true;
    receiver->onMessage = [&](TPluvoMessage *) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainId;
    };

    // Each worker posts its own numbered series (code = 10000 * (worker + 1)
    // + position) while the main thread keeps delivering, so that posts and
    // deliveries interleave.
    constexpr int kWorkers = 4;
    constexpr int kEach = 300;
    std::atomic<int> running{kWorkers};
    std::atomic<int> deliveredOffMain{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kWorkers; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                PostMessageByRefs(10000 * (t + 1) + i, 0, to, 0);
            deliveredOffMain += world->Queue().ProcessMessages();
            --running;
        });
    while (running.load() > 0)
        world->ProcessMessages();
    for (auto &w : workers)
        w.join();
    pump();

    EXPECT_EQ(deliveredOffMain.load(), 0) << "the queue delivers only on the main thread";
    EXPECT_TRUE(allOnMain);
    ASSERT_EQ(receiver->seen.size(), size_t(kWorkers * kEach));
    std::vector<int> next(kWorkers, 0);
    for (const TRecorder::Seen &s : receiver->seen) {
        const int worker = s.code / 10000 - 1;
        const int position = s.code % 10000;
        ASSERT_GE(worker, 0);
        ASSERT_LT(worker, kWorkers);
        ASSERT_EQ(position, next[size_t(worker)]) << "worker " << worker << " out of order";
        ++next[size_t(worker)];
    }
}

TEST_F(Threads, EventLoopDeliversEveryPostOfAWorkerWithoutPolling)
{
    application();
    DeliverMessagesFromEventLoop(*world);
    auto *receiver = new TRecorder;
    world->ObjectModel()->AddElement(receiver);
    const qint32 to = ElementHandles::refOf(receiver);
    constexpr int kPosts = 2000;
    constexpr int kFirst = 10000; // codes apart from tm_Done
    QEventLoop loop;
    receiver->onMessage = [&](TPluvoMessage *m) {
        // A handler's own post must come round too.
        if (m->Message() == kFirst + kPosts - 1)
            receiver->PostMsg(tm_Done, receiver, nullptr, false);
        if (m->Message() == tm_Done)
            loop.quit();
    };
    // The worker posts in bursts, so that some posts land while a delivery
    // round is running and some after it ended.
    std::thread worker([to] {
        for (int i = 0; i < kPosts; ++i) {
            PostMessageByRefs(kFirst + i, 0, to, 0);
            if (i % 97 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const bool finished = runEventLoopUntil(loop);
    worker.join();
    EXPECT_TRUE(finished) << "nothing woke the event loop: " << receiver->seen.size() << " delivered";
    ASSERT_EQ(receiver->seen.size(), size_t(kPosts + 1));
    for (int i = 0; i < kPosts; ++i)
        ASSERT_EQ(receiver->seen[size_t(i)].code, kFirst + i);
    EXPECT_EQ(world->Queue().PendingCount(), 0);
}

TEST_F(Threads, ReceiversFreedWhileWorkersPostToThemAreDroppedCleanly)
{
    constexpr int kReceivers = 40;
    std::vector<TRecorder *> receivers;
    std::vector<qint32> refs;
    for (int i = 0; i < kReceivers; ++i) {
        auto *r = new TRecorder;
        world->ObjectModel()->AddElement(r);
        receivers.push_back(r);
        refs.push_back(ElementHandles::refOf(r));
    }
    auto *survivor = new TRecorder;
    world->ObjectModel()->AddElement(survivor);
    const qint32 survivorRef = ElementHandles::refOf(survivor);

    std::latch start(3);
    std::vector<std::thread> workers;
    for (int t = 0; t < 2; ++t)
        workers.emplace_back([&] {
            start.arrive_and_wait();
            for (int round = 0; round < 25; ++round)
                for (qint32 ref : refs)
                    PostMessageByRefs(tm_Review, survivorRef, ref, survivorRef);
            // A protocol line for the main tool: no receiver.
            PostTextMessageByRefs(tm_AddToProtocol, survivorRef, 0, QStringLiteral("dávka odeslána"));
        });
    start.arrive_and_wait();
    // The main thread frees the receivers one by one while the posts go on.
    for (TRecorder *r : receivers) {
        world->ObjectModel()->FreeElement(r);
        world->ProcessMessages();
    }
    for (auto &w : workers)
        w.join();
    pump();
    for (qint32 ref : refs)
        EXPECT_EQ(ElementHandles::elementOf(ref), nullptr) << "a freed receiver is still in the handle table";
    EXPECT_TRUE(survivor->seen.empty()) << "a message for a freed receiver went elsewhere";
    // Nothing went wrong in a handler (that would be a protocol line too).
    EXPECT_EQ(protocol(), QStringList(2, QStringLiteral("dávka odeslána")));
    EXPECT_EQ(world->Queue().PendingCount(), 0);
}

// Threads read reference numbers, without any lock of their own, while the
// main thread numbers runs of elements and frees them. The runs fill whole
// pages of the number table, so a freed run's page serves the next run at
// the same places: a reader must see a number's own element or none, none
// once it knows the element freed, and never the element that took its
// place in a page handed on.
TEST(ThreadsShared, NumbersReadFromOtherThreadsGiveTheirOwnElementOrNone)
{
    constexpr qint32 kFirst = qint32(1) << 23; // the start of a page
    constexpr int kRun = 4096, kRounds = 24, kReaders = 2;
    const qint32 before = ElementHandles::StartNumberingAt(kFirst);
    // The element of every number, written before the number is given.
    std::vector<std::atomic<const TElement *>> given(size_t(kRun) * kRounds);
    std::atomic<int> numbered{0};   // numbers from kFirst on given so far
    std::atomic<int> freedBelow{0}; // those below freed
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::latch start(kReaders + 1);
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t)
        readers.emplace_back([&, t] {
            start.arrive_and_wait();
            while (!done.load(std::memory_order_acquire)) {
                // The run being numbered and the one freed before it, each
                // reader from its own end.
                const int freed = freedBelow.load(std::memory_order_acquire);
                const int count = numbered.load(std::memory_order_acquire);
                const int from = std::max(0, count - 2 * kRun);
                for (int i = from; i < count; ++i) {
                    const int at = t % 2 ? count - 1 - (i - from) : i;
                    const TElement *e = WeakRef<TElement>::fromRef(kFirst + at).get();
                    if (e && (at < freed || e != given[size_t(at)].load(std::memory_order_relaxed)))
                        wrong.fetch_add(1, std::memory_order_relaxed);
                }
            }
        });
    start.arrive_and_wait();
    int made = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<TOwnerElement *> run;
        for (int i = 0; i < kRun; ++i, ++made) {
            run.push_back(new TOwnerElement);
            given[size_t(made)].store(run.back(), std::memory_order_relaxed);
            EXPECT_EQ(ElementHandles::refOf(run.back()), kFirst + made);
            numbered.store(made + 1, std::memory_order_release);
        }
        for (TOwnerElement *e : run)
            delete e;
        for (int i = made - kRun; i < made; ++i)
            EXPECT_EQ(ElementHandles::elementOf(kFirst + i), nullptr) << "a freed element is read";
        freedBelow.store(made, std::memory_order_release);
    }
    done.store(true, std::memory_order_release);
    for (auto &r : readers)
        r.join();
    EXPECT_EQ(wrong.load(), 0) << "a number read a freed element or another number's";
    ElementHandles::StartNumberingAt(before);
}

TEST(ThreadsShared, PropertyListOfAClassIsBuiltOnceWhenThreadsAskTogether)
{
    // A fresh class description, so that its property list is not built yet.
    const ClassInfo *info = describeClass<TTestChild>("TTestChildCopy", &TTestElement::staticClass(), "test");
    constexpr int kThreads = 6;
    std::latch start(kThreads);
    std::vector<const std::vector<const PropInfo *> *> lists(kThreads);
    std::vector<int> indices(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            lists[size_t(t)] = &info->properties();
            indices[size_t(t)] = info->propertyIndex(u"extra");
        });
    for (auto &th : threads)
        th.join();
    for (int t = 1; t < kThreads; ++t) {
        EXPECT_EQ(lists[size_t(t)], lists[0]) << "the property list was built twice";
        EXPECT_EQ(indices[size_t(t)], indices[0]);
    }
    EXPECT_EQ(info->property(indices[0])->name, QStringLiteral("Extra"));
    EXPECT_EQ(int(lists[0]->size()), TTestChild::staticClass().propertyCount());
    delete info;
}

} // namespace
} // namespace pluvo::test
