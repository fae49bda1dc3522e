// The vertex pool: taken side by side, reused after a free, slabs given
// back when empty, frees from another thread.

#include "platform/geometry/plane/VertexPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace pluvo;

TEST(VertexPool, SlotsOfOneRunLieSideBySide)
{
    const VertexPool::Stats before = VertexPool::GetStats();
    std::vector<void *> taken;
    for (int i = 0; i < 5000; ++i) {
        taken.push_back(VertexPool::Allocate());
        std::memset(taken.back(), 0xAB, VertexPool::kSlotSize); // the whole slot is ours
    }
    EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots + 5000);
    int neighbours = 0;
    for (size_t i = 1; i < taken.size(); ++i)
        neighbours += static_cast<char *>(taken[i]) - static_cast<char *>(taken[i - 1]) ==
                      std::ptrdiff_t(VertexPool::kSlotSize);
    EXPECT_GT(neighbours, 4990); // only the steps to a new slab differ
    EXPECT_EQ(std::set<void *>(taken.begin(), taken.end()).size(), taken.size());
    for (void *s : taken)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s) % alignof(std::max_align_t), 0u);
    for (void *s : taken)
        VertexPool::Release(s);
    EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots);
    // Only the slab in use may stay.
    EXPECT_LE(VertexPool::GetStats().slabs, before.slabs + 1);
}

TEST(VertexPool, FreedSlotsAreTakenAgainAndEmptySlabsGoBack)
{
    std::vector<void *> taken;
    for (int i = 0; i < 3000; ++i)
        taken.push_back(VertexPool::Allocate());
    const long long slabsFull = VertexPool::GetStats().slabs;
    // Every second slot freed, then as many taken again: no new slab.
    std::vector<void *> freed;
    for (size_t i = 0; i < taken.size(); i += 2) {
        VertexPool::Release(taken[i]);
        freed.push_back(taken[i]);
        taken[i] = nullptr;
    }
    std::set<void *> reused;
    for (size_t i = 0; i < freed.size(); ++i)
        reused.insert(VertexPool::Allocate());
    EXPECT_EQ(VertexPool::GetStats().slabs, slabsFull);
    // Freed slots come back before new memory: all of them but what is left
    // untouched at the end of the slab in use.
    const std::set<void *> freedSet(freed.begin(), freed.end());
    const auto again =
        std::count_if(reused.begin(), reused.end(), [&](void *s) { return freedSet.count(s) > 0; });
    EXPECT_GE(std::size_t(again), freed.size() - (VertexPool::kSlabSize / VertexPool::kSlotSize));
    for (void *s : reused)
        VertexPool::Release(s);
    for (void *s : taken)
        VertexPool::Release(s); // nullptr is ignored
    EXPECT_LT(VertexPool::GetStats().slabs, slabsFull);
}

TEST(VertexPool, AnotherThreadMayFree)
{
    const long long live = VertexPool::GetStats().liveSlots;
    std::vector<void *> taken;
    for (int i = 0; i < 20000; ++i)
        taken.push_back(VertexPool::Allocate());
    std::thread freer([&] {
        for (size_t i = 0; i < taken.size(); i += 2)
            VertexPool::Release(taken[i]);
    });
    std::vector<void *> more;
    for (int i = 0; i < 10000; ++i)
        more.push_back(VertexPool::Allocate());
    freer.join();
    for (size_t i = 1; i < taken.size(); i += 2)
        VertexPool::Release(taken[i]);
    for (void *s : more)
        VertexPool::Release(s);
    EXPECT_EQ(VertexPool::GetStats().liveSlots, live);
}

TEST(VertexPool, RunsAreTakenSideBySideAndEmptiedSlabsAreTakenAgain)
{
    const VertexPool::Stats before = VertexPool::GetStats();
    // A run longer than a slab holds.
    constexpr int kRun = 4000;
    std::vector<void *> run(kRun);
    VertexPool::AllocateRun(run.data(), kRun);
    EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots + kRun);
    EXPECT_EQ(std::set<void *>(run.begin(), run.end()).size(), run.size());
    int neighbours = 0;
    for (size_t i = 1; i < run.size(); ++i)
        neighbours += static_cast<char *>(run[i]) - static_cast<char *>(run[i - 1]) ==
                      std::ptrdiff_t(VertexPool::kSlotSize);
    EXPECT_GT(neighbours, kRun - 10);
    for (void *s : run)
        std::memset(s, 0xCD, VertexPool::kSlotSize);
    const long long slabsHeld = VertexPool::GetStats().slabs;
    for (void *s : run)
        VertexPool::Release(s);
    const VertexPool::Stats freed = VertexPool::GetStats();
    EXPECT_EQ(freed.liveSlots, before.liveSlots);
    EXPECT_LT(freed.slabs, slabsHeld);
    // The next run takes the emptied memory, not new slabs.
    const std::set<void *> firstRun(run.begin(), run.end());
    VertexPool::AllocateRun(run.data(), kRun);
    EXPECT_LE(VertexPool::GetStats().slabs, slabsHeld + 1);
    EXPECT_GT(std::count_if(run.begin(), run.end(), [&](void *s) { return firstRun.count(s) > 0; }),
              kRun * 9 / 10);
    for (void *s : run)
        VertexPool::Release(s);
    EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots);
}

TEST(VertexPool, RegionsEmptiedWholeAreCarvedAgain)
{
    // Several regions' worth of slots: 2 MiB regions of 64 KiB slabs.
    const long long slotsPerSlab = (VertexPool::kSlabSize - 64) / VertexPool::kSlotSize;
    const int count = int(slotsPerSlab * 32 * 3);
    const VertexPool::Stats before = VertexPool::GetStats();
    std::vector<void *> first(static_cast<size_t>(count));
    VertexPool::AllocateRun(first.data(), count);
    for (void *s : first)
        std::memset(s, 0x11, VertexPool::kSlotSize);
    const long long slabsHeld = VertexPool::GetStats().slabs;
    EXPECT_GE(slabsHeld - before.slabs, 3 * 32 - 1);
    for (void *s : first)
        VertexPool::Release(s);
    // Freed in the order taken: the whole regions left the list of empty
    // slabs, only the region in use keeps its emptied slabs there.
    EXPECT_LE(VertexPool::GetStats().emptySlabs, before.emptySlabs + 32);
    std::vector<void *> second(static_cast<size_t>(count));
    VertexPool::AllocateRun(second.data(), count);
    for (void *s : second)
        std::memset(s, 0x22, VertexPool::kSlotSize); // the carved memory is writable again
    EXPECT_LE(VertexPool::GetStats().slabs, slabsHeld + 1);
    // The same memory: the regions given back were taken again.
    const std::set<void *> firstSet(first.begin(), first.end());
    const auto again =
        std::count_if(second.begin(), second.end(), [&](void *s) { return firstSet.count(s) > 0; });
    EXPECT_GT(again, count / 2);
    for (void *s : second)
        VertexPool::Release(s);
    EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots);
}

// Slots freed within a batch wait, counted live and handed to nobody, until
// the outermost batch ends; then all of them are free and taken again. A
// batch of more slots than its list holds gives them back as it goes.
TEST(VertexPool, ABatchGivesItsSlotsBackAtItsEndAndNoneBefore)
{
    const VertexPool::Stats before = VertexPool::GetStats();
    constexpr int kFew = 300;
    std::vector<void *> few(kFew);
    VertexPool::AllocateRun(few.data(), kFew);
    const std::set<void *> fewSet(few.begin(), few.end());
    std::vector<void *> meanwhile;
    {
        VertexPool::ReleaseBatch outer;
        {
            VertexPool::ReleaseBatch inner;
            for (void *s : few)
                VertexPool::Release(s);
            VertexPool::Release(nullptr);
        }
        // The inner batch's end gives nothing back while the outer lives.
        EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots + kFew);
        for (int i = 0; i < kFew; ++i)
            meanwhile.push_back(VertexPool::Allocate());
        for (void *s : meanwhile)
            EXPECT_EQ(fewSet.count(s), 0u) << "a slot waiting in the batch was handed out";
    }
    EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots + kFew);
    std::vector<void *> again(kFew);
    VertexPool::AllocateRun(again.data(), kFew);
    EXPECT_GT(std::count_if(again.begin(), again.end(), [&](void *s) { return fewSet.count(s) > 0; }),
              kFew * 9 / 10);

    // Many slots: every one back once the batch ends, the lists of the
    // pool whole (the slots are taken again without a double hand-out).
    constexpr int kMany = 5000;
    std::vector<void *> many(kMany);
    VertexPool::AllocateRun(many.data(), kMany);
    {
        VertexPool::ReleaseBatch batch;
        for (void *s : many)
            VertexPool::Release(s);
        for (void *s : meanwhile)
            VertexPool::Release(s);
        EXPECT_GT(VertexPool::GetStats().liveSlots, before.liveSlots + kFew); // the last group waits
    }
    EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots + kFew);
    VertexPool::AllocateRun(many.data(), kMany);
    EXPECT_EQ(std::set<void *>(many.begin(), many.end()).size(), size_t(kMany));
    for (void *s : many)
        EXPECT_EQ(std::count(again.begin(), again.end(), s), 0);
    VertexPool::ReleaseRun(many.data(), kMany);
    again.push_back(nullptr); // passed over
    VertexPool::ReleaseRun(again.data(), int(again.size()));
    EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots);
}

// Runs given back within a batch wait with the thread's other freed slots
// until the batch ends; a run longer than the batch's list goes back at
// once. A run mixes slots of several slabs in any order, with gaps (nullptr),
// and every slot of it is free exactly once afterwards: the slots are taken
// again, each by one caller only.
TEST(VertexPool, RunsFreedWithinABatchWaitAndMixedRunsGoBackWhole)
{
    const VertexPool::Stats before = VertexPool::GetStats();
    constexpr int kEach = 1500; // more than a slab holds
    std::vector<void *> a(kEach), b(kEach);
    VertexPool::AllocateRun(a.data(), kEach);
    VertexPool::AllocateRun(b.data(), kEach);
    // The two runs in turns, a gap now and then.
    std::vector<void *> mixed;
    for (int i = 0; i < kEach; ++i) {
        mixed.push_back(a[size_t(i)]);
        mixed.push_back(b[size_t(kEach - 1 - i)]);
        if (i % 97 == 0)
            mixed.push_back(nullptr);
    }
    const std::set<void *> all(mixed.begin(), mixed.end());
    ASSERT_EQ(all.size(), size_t(2 * kEach) + 1); // the gaps count once
    constexpr int kWaiting = 300;
    const int gapsFirst = int(std::count(mixed.begin(), mixed.begin() + kWaiting, nullptr));
    {
        VertexPool::ReleaseBatch batch;
        VertexPool::ReleaseRun(mixed.data(), kWaiting);
        EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots + 2 * kEach);
        // The rest of the slots, more than the batch holds, go at once.
        VertexPool::ReleaseRun(mixed.data() + kWaiting, int(mixed.size()) - kWaiting);
        EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots + kWaiting - gapsFirst);
        // A slot waiting in the batch is handed to nobody meanwhile.
        std::vector<void *> meanwhile(2 * kEach);
        VertexPool::AllocateRun(meanwhile.data(), int(meanwhile.size()));
        const std::set<void *> handed(meanwhile.begin(), meanwhile.end());
        for (int i = 0; i < kWaiting; ++i) {
            if (mixed[size_t(i)]) {
                EXPECT_EQ(handed.count(mixed[size_t(i)]), 0u);
            }
        }
        VertexPool::ReleaseRun(meanwhile.data(), int(meanwhile.size()));
    }
    EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots);
    std::vector<void *> again(2 * kEach + 500);
    VertexPool::AllocateRun(again.data(), int(again.size()));
    EXPECT_EQ(std::set<void *>(again.begin(), again.end()).size(), again.size());
    EXPECT_GT(std::count_if(again.begin(), again.end(), [&](void *s) { return all.count(s) > 0; }), kEach);
    for (void *s : again)
        std::memset(s, 0xEF, VertexPool::kSlotSize);
    VertexPool::ReleaseRun(again.data(), int(again.size()));
    EXPECT_EQ(VertexPool::GetStats().liveSlots, before.liveSlots);
}

// A batch belongs to its thread: another thread's frees meanwhile go back
// at once.
TEST(VertexPool, ABatchGathersOnlyItsOwnThreadsFrees)
{
    const long long live = VertexPool::GetStats().liveSlots;
    std::vector<void *> taken(1000);
    VertexPool::AllocateRun(taken.data(), int(taken.size()));
    {
        VertexPool::ReleaseBatch batch;
        std::thread other([&] {
            for (size_t i = 0; i < taken.size(); i += 2)
                VertexPool::Release(taken[i]);
        });
        other.join();
        EXPECT_EQ(VertexPool::GetStats().liveSlots, live + 500);
        for (size_t i = 1; i < taken.size(); i += 2)
            VertexPool::Release(taken[i]);
        EXPECT_EQ(VertexPool::GetStats().liveSlots, live + 500);
    }
    EXPECT_EQ(VertexPool::GetStats().liveSlots, live);
}
