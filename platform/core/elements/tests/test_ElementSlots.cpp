// Element slots: taken side by side per size, told apart from the general
// allocator's blocks, reused by any size once a slab is empty, given back
// from another thread, never to two threads at once; an element made in a
// slot is freed as any other (owners and children first) and only its
// memory comes back, in groups when a batch gathers the slots given back;
// slots taken in a batch come from stocks whose rest goes back at its end;
// a short list of children lies in a slot.

#include "platform/core/testing/ObjectModelTest.h"

#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace pluvo;

namespace {

class ElementSlotsTest : public pluvo::test::ObjectModelTest {};

// The slot an entity's short list of children takes where elements live in
// slots.
constexpr long long kListSlot = kElementsInSlots ? 1 : 0;

// An element of the class made in a slot whatever the build.
template <typename T> T *makeInSlotAlways()
{
    return ::new (ElementSlots::Allocate(sizeof(T))) T;
}

} // namespace

TEST_F(ElementSlotsTest, SlotsOfOneSizeLieSideBySideAndAreTheirs)
{
    // Sizes rounded up to the same slot share the slabs; each slot is
    // aligned, whole and distinct.
    for (const std::size_t size : {std::size_t(8), std::size_t(250), std::size_t(344), ElementSlots::kLargestSlot}) {
        SCOPED_TRACE(size);
        const ElementSlots::Stats before = ElementSlots::GetStats();
        std::vector<void *> taken(3000);
        ElementSlots::AllocateRun(size, taken.data(), 1000);
        for (std::size_t i = 1000; i < taken.size(); ++i)
            taken[i] = ElementSlots::Allocate(size);
        for (void *s : taken)
            std::memset(s, 0xAB, size);
        EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots + 3000);
        const std::ptrdiff_t step = static_cast<char *>(taken[1]) - static_cast<char *>(taken[0]);
        EXPECT_GE(step, std::ptrdiff_t(size));
        int neighbours = 0;
        for (std::size_t i = 1; i < taken.size(); ++i)
            neighbours += static_cast<char *>(taken[i]) - static_cast<char *>(taken[i - 1]) == step;
        // Only the steps to a new slab differ.
        EXPECT_GE(neighbours, 3000 - 1 - int(3000 * size / (ElementSlots::kSlabSize - 64)) - 1);
        EXPECT_EQ(std::set<void *>(taken.begin(), taken.end()).size(), taken.size());
        for (void *s : taken) {
            EXPECT_TRUE(ElementSlots::Owns(s));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s) % alignof(std::max_align_t), 0u);
        }
        for (void *s : taken)
            ElementSlots::Release(s);
        EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
    }
}

TEST_F(ElementSlotsTest, GeneralAllocatorBlocksAreNotSlots)
{
    // A size above the largest slot gets a block of the general allocator,
    // which Owns does not claim and Release gives back there.
    const ElementSlots::Stats before = ElementSlots::GetStats();
    void *big = ElementSlots::Allocate(ElementSlots::kLargestSlot + 1);
    std::memset(big, 0xCD, ElementSlots::kLargestSlot + 1);
    EXPECT_FALSE(ElementSlots::Owns(big));
    void *run[3];
    ElementSlots::AllocateRun(ElementSlots::kLargestSlot * 2, run, 3);
    for (void *r : run)
        EXPECT_FALSE(ElementSlots::Owns(r));
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
    ElementSlots::Release(big);
    for (void *r : run)
        ElementSlots::Release(r);
    auto heap = std::make_unique<int>(7);
    int onStack = 0;
    EXPECT_FALSE(ElementSlots::Owns(heap.get()));
    EXPECT_FALSE(ElementSlots::Owns(&onStack));
    EXPECT_FALSE(ElementSlots::Owns(nullptr));
    ElementSlots::Release(nullptr);
}

TEST_F(ElementSlotsTest, AnEmptiedSlabServesAnotherSize)
{
    // Enough slots of one size to fill several slabs, freed; the slots of
    // another size then take those slabs instead of new ones.
    std::vector<void *> first(2000);
    ElementSlots::AllocateRun(256, first.data(), int(first.size()));
    const ElementSlots::Stats full = ElementSlots::GetStats();
    for (void *s : first)
        ElementSlots::Release(s);
    const ElementSlots::Stats freed = ElementSlots::GetStats();
    EXPECT_GE(freed.emptySlabs, full.emptySlabs + 6);
    std::vector<void *> second(1000);
    ElementSlots::AllocateRun(512, second.data(), int(second.size()));
    const std::set<std::uintptr_t> firstSlabs = [&] {
        std::set<std::uintptr_t> slabs;
        for (void *s : first)
            slabs.insert(reinterpret_cast<std::uintptr_t>(s) / ElementSlots::kSlabSize);
        return slabs;
    }();
    int reused = 0;
    for (void *s : second)
        reused += firstSlabs.count(reinterpret_cast<std::uintptr_t>(s) / ElementSlots::kSlabSize) ? 1 : 0;
    EXPECT_GE(reused, 6 * 127); // the slabs of the first run but the one kept in use
    EXPECT_LT(ElementSlots::GetStats().emptySlabs, freed.emptySlabs);
    for (void *s : second)
        ElementSlots::Release(s);
}

TEST_F(ElementSlotsTest, SlotsFreedOnAnotherThreadComeBack)
{
    const ElementSlots::Stats before = ElementSlots::GetStats();
    std::vector<void *> taken(5000);
    ElementSlots::AllocateRun(96, taken.data(), int(taken.size()));
    std::thread freer([&] {
        for (std::size_t i = 0; i < taken.size(); i += 2)
            ElementSlots::Release(taken[i]);
    });
    for (std::size_t i = 1; i < taken.size(); i += 2)
        ElementSlots::Release(taken[i]);
    freer.join();
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
}

// Threads taking and giving back slots at once, one by one and in runs,
// each of several sizes: no slot is handed to two of them (each writes its
// mark over its whole slot and finds it there when it gives it back), and
// the count comes back to where it was.
TEST_F(ElementSlotsTest, ThreadsTakingAndGivingBackAtOnceNeverShareASlot)
{
    const ElementSlots::Stats before = ElementSlots::GetStats();
    constexpr int kThreads = 4, kRounds = 40, kPerRound = 300;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &faults] {
            std::vector<void *> held(kPerRound);
            for (int round = 0; round < kRounds; ++round) {
                const std::size_t size = std::size_t(32 + 16 * ((t + round) % 4));
                if (round % 2 == 0) {
                    for (void *&s : held)
                        s = ElementSlots::Allocate(size);
                } else {
                    ElementSlots::AllocateRun(size, held.data(), kPerRound);
                }
                for (void *s : held)
                    std::memset(s, t + 1, size);
                std::this_thread::yield();
                for (void *s : held) {
                    const auto *bytes = static_cast<const unsigned char *>(s);
                    for (std::size_t i = 0; i < size; ++i)
                        if (bytes[i] != t + 1) {
                            ++faults[std::size_t(t)];
                            break;
                        }
                    ElementSlots::Release(s);
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[std::size_t(t)], 0) << t;
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
}

TEST_F(ElementSlotsTest, AnElementInASlotIsFreedAsAnyOther)
{
    // Freed with delete: its children go and references to it and to them
    // read none while the slot comes back; freed by its owner the same.
    const ElementSlots::Stats before = ElementSlots::GetStats();
    auto *entity = makeInSlotAlways<TOwnerEntity>();
    ASSERT_TRUE(ElementSlots::Owns(entity));
    auto *child = new TOwnerElement;
    entity->AddElement(child);
    const WeakRef<TOwnerEntity> entityRef(entity);
    const WeakRef<TOwnerElement> childRef(child);
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots + 1 + kListSlot);
    delete entity;
    EXPECT_FALSE(entityRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);

    TOwnerEntity holder;
    auto *held = makeInSlotAlways<TOwnerEntity>();
    holder.AddElement(held);
    held->AddElement(makeInSlotAlways<TOwnerEntity>());
    const WeakRef<TOwnerEntity> heldRef(held);
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots + 2 + 2 * kListSlot);
    holder.FreeAll();
    EXPECT_FALSE(heldRef);
    EXPECT_EQ(holder.GetCount(), 0);
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
}

TEST_F(ElementSlotsTest, ASlotRunGivesBackWhatItDidNotMake)
{
    // A run taken for more elements than made gives the rest back; one
    // asked for more than it took makes the others one by one.
    const ElementSlots::Stats before = ElementSlots::GetStats();
    std::vector<std::unique_ptr<TOwnerEntity>> made;
    {
        SlotRun<TOwnerEntity> run(4);
        for (int i = 0; i < 3; ++i)
            made.emplace_back(run.Make());
    }
    {
        SlotRun<TOwnerEntity> run(2);
        for (int i = 0; i < 5; ++i)
            made.emplace_back(run.Make());
    }
    for (const auto &e : made)
        EXPECT_EQ(e->GetCount(), 0);
    const long long inSlots = kElementsInSlots ? 8 : 0;
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots + inSlots);
    made.clear();
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
}

TEST_F(ElementSlotsTest, SlotsGivenBackInABatchWaitForItsOutermostEnd)
{
    // Given back within a batch, a slot is handed out to nobody and counted
    // in use until the outermost batch ends; far more than one list's worth
    // comes back whole.
    const ElementSlots::Stats before = ElementSlots::GetStats();
    std::vector<void *> taken(3000);
    ElementSlots::AllocateRun(48, taken.data(), int(taken.size()));
    {
        const ElementSlots::ReleaseBatch outer;
        {
            const ElementSlots::ReleaseBatch inner;
            for (int i = 0; i < 10; ++i)
                ElementSlots::Release(taken[size_t(i)]);
            void *again = ElementSlots::Allocate(48);
            EXPECT_EQ(std::count(taken.begin(), taken.begin() + 10, again), 0);
            ElementSlots::Release(again);
        }
        EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots + 3001);
        for (size_t i = 10; i < taken.size(); ++i)
            ElementSlots::Release(taken[i]);
    }
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
}

TEST_F(ElementSlotsTest, ALayerFreedInOneGoLeavesWhatOthersHold)
{
    // A layer of elements in slots, freed: what only it held reads none at
    // once through a weak reference (its slot may still wait), what an
    // outside holder also holds stays whole with that holder, and every
    // other slot comes back.
    const ElementSlots::Stats before = ElementSlots::GetStats();
    TOwnerEntity outside;
    auto *layer = makeInSlotAlways<TOwnerEntity>();
    std::vector<WeakRef<TOwnerEntity>> refs;
    for (int i = 0; i < 1500; ++i) {
        auto *child = makeInSlotAlways<TOwnerEntity>();
        child->AddElement(makeInSlotAlways<TOwnerEntity>());
        layer->AddElement(child);
        refs.emplace_back(child);
    }
    TOwnerEntity *kept = refs[700];
    outside.AddElement(kept);
    {
        const ElementSlots::ReleaseBatch batch;
        delete layer;
        for (size_t i = 0; i < refs.size(); ++i)
            EXPECT_EQ(bool(refs[i]), i == 700) << i;
    }
    ASSERT_EQ(outside.GetCount(), 1);
    EXPECT_EQ(outside.Get(0), kept);
    EXPECT_EQ(kept->GetOwnersCount(), 1);
    EXPECT_EQ(kept->GetCount(), 1);
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots + 2 + 2 * kListSlot);
    outside.FreeAll();
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
}

TEST_F(ElementSlotsTest, SlotsGivenBackInAGroupAreHandedOutAgainOnceEach)
{
    // A group of slots given back together: whole slabs of them are
    // emptied without a link written into a slot, slabs with slots still
    // in use link theirs. Either way the slots given back are handed out
    // again once each, never a slot still in use, whose bytes stay as
    // written.
    const struct {
        const char *name;
        bool (*given)(size_t index);
    } cases[] = {
        {"every slot", [](size_t) { return true; }},
        {"every other slot", [](size_t i) { return i % 2 == 0; }},
        {"all but one slot of each slab", [](size_t i) { return i % 300 != 7; }},
        {"the first slabs' worth", [](size_t i) { return i < 1200; }},
    };
    constexpr std::size_t kSize = 80;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ElementSlots::Stats before = ElementSlots::GetStats();
        std::vector<void *> taken(3000);
        ElementSlots::AllocateRun(kSize, taken.data(), int(taken.size()));
        for (size_t i = 0; i < taken.size(); ++i)
            std::memset(taken[i], int(i % 251), kSize);
        std::vector<void *> kept;
        {
            const ElementSlots::ReleaseBatch group;
            for (size_t i = 0; i < taken.size(); ++i)
                if (c.given(i))
                    ElementSlots::Release(taken[i]);
                else
                    kept.push_back(taken[i]);
        }
        const std::size_t given = taken.size() - kept.size();
        EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots + qint64(kept.size()));
        std::vector<void *> again(given);
        for (void *&s : again) {
            s = ElementSlots::Allocate(kSize);
            std::memset(s, 0xEE, kSize);
        }
        const std::set<void *> keptSet(kept.begin(), kept.end());
        const std::set<void *> againSet(again.begin(), again.end());
        EXPECT_EQ(againSet.size(), again.size());
        for (void *s : again)
            EXPECT_EQ(keptSet.count(s), 0u);
        for (size_t i = 0; i < taken.size(); ++i) {
            if (c.given(i))
                continue;
            const auto *bytes = static_cast<const unsigned char *>(taken[i]);
            const auto written = static_cast<unsigned char>(i % 251);
            EXPECT_TRUE(std::all_of(bytes, bytes + kSize, [written](unsigned char b) { return b == written; }))
                << i;
        }
        for (void *s : again)
            ElementSlots::Release(s);
        for (void *s : kept)
            ElementSlots::Release(s);
        EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
    }
}

TEST_F(ElementSlotsTest, SlotsOfSeveralSizesGivenBackInTurnComeBackOnceEach)
{
    // Slots of three sizes given back in turn (an element and its blocks),
    // singly or two at once, some slabs with a slot kept: each size's
    // slots given back are handed out again once each, never a kept one,
    // whose bytes stay as written. Two at once with none or a general
    // allocator's block among them is as each given back alone.
    const struct {
        const char *name;
        bool inPairs;
        bool (*kept)(int size, size_t index);
    } cases[] = {
        {"every slot, singly", false, [](int, size_t) { return false; }},
        {"every slot, in pairs", true, [](int, size_t) { return false; }},
        {"one slot of each slab of the middle size kept", true, [](int s, size_t i) { return s == 1 && i % 300 == 5; }},
        {"every other slot of the first size kept", false, [](int s, size_t i) { return s == 0 && i % 2 == 1; }},
    };
    constexpr std::size_t kSizes[] = {48, 96, 160};
    constexpr size_t kEach = 2500;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ElementSlots::Stats before = ElementSlots::GetStats();
        std::vector<void *> taken[3];
        for (int s = 0; s < 3; ++s) {
            taken[s].resize(kEach);
            ElementSlots::AllocateRun(kSizes[s], taken[s].data(), int(kEach));
            for (size_t i = 0; i < kEach; ++i)
                std::memset(taken[s][i], int((i + size_t(s)) % 251), kSizes[s]);
        }
        std::vector<void *> given;
        {
            const ElementSlots::ReleaseBatch group;
            for (size_t i = 0; i < kEach; ++i)
                for (int s = 0; s < 3; ++s)
                    if (!c.kept(s, i))
                        given.push_back(taken[s][i]);
            size_t i = 0;
            for (; c.inPairs && i + 1 < given.size(); i += 2)
                ElementSlots::Release(given[i], given[i + 1]);
            for (; i < given.size(); ++i)
                ElementSlots::Release(given[i]);
            ElementSlots::Release(nullptr, ::operator new(64));
            ElementSlots::Release(::operator new(64), nullptr);
        }
        EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots + qint64(3 * kEach - given.size()));
        std::set<void *> again;
        for (int s = 0; s < 3; ++s)
            for (size_t i = 0; i < kEach; ++i)
                if (!c.kept(s, i)) {
                    void *slot = ElementSlots::Allocate(kSizes[s]);
                    std::memset(slot, 0xEE, kSizes[s]);
                    EXPECT_TRUE(again.insert(slot).second);
                }
        for (int s = 0; s < 3; ++s)
            for (size_t i = 0; i < kEach; ++i) {
                if (!c.kept(s, i))
                    continue;
                EXPECT_EQ(again.count(taken[s][i]), 0u);
                const auto *bytes = static_cast<const unsigned char *>(taken[s][i]);
                const auto written = static_cast<unsigned char>((i + size_t(s)) % 251);
                EXPECT_TRUE(std::all_of(bytes, bytes + kSizes[s], [written](unsigned char b) { return b == written; }))
                    << s << " " << i;
            }
        for (void *slot : again)
            ElementSlots::Release(slot);
        for (int s = 0; s < 3; ++s)
            for (size_t i = 0; i < kEach; ++i)
                if (c.kept(s, i))
                    ElementSlots::Release(taken[s][i]);
        EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
    }
}

TEST_F(ElementSlotsTest, SlotsTakenInABatchComeFromStocksAndWhatIsLeftGoesBack)
{
    // Within a batch (nested, as a tool's run within another), slots of
    // more sizes in turn than the thread keeps stocks of: each slot handed
    // out is whole and handed out once, also after some were given back
    // meanwhile; the slots stay their holders' after the batch, and when the
    // outermost ends no slot of a stock is left counted in use.
    constexpr std::size_t kSizes[] = {16, 24, 48, 160, 200, 1000};
    const ElementSlots::Stats before = ElementSlots::GetStats();
    std::vector<std::pair<void *, std::size_t>> taken;
    std::set<void *> handed;
    {
        const ElementSlots::TakeBatch outer;
        for (int round = 0; round < 300; ++round) {
            const ElementSlots::TakeBatch inner;
            for (const std::size_t size : kSizes) {
                void *slot = ElementSlots::Allocate(size);
                ASSERT_TRUE(ElementSlots::Owns(slot));
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slot) % alignof(std::max_align_t), 0u);
                std::memset(slot, int(size % 251), size);
                taken.emplace_back(slot, size);
                EXPECT_TRUE(handed.insert(slot).second) << size << " " << round;
            }
            // Every tenth round gives back its first slot: handed out again
            // later, that is one slot in two places at no time.
            if (round % 10 == 0) {
                ElementSlots::Release(taken[taken.size() - 6].first);
                handed.erase(taken[taken.size() - 6].first);
                taken.erase(taken.end() - 6);
            }
        }
        EXPECT_GE(ElementSlots::GetStats().liveSlots, before.liveSlots + qint64(taken.size()));
    }
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots + qint64(taken.size()));
    for (const auto &[slot, size] : taken) {
        const auto *bytes = static_cast<const unsigned char *>(slot);
        const auto written = static_cast<unsigned char>(size % 251);
        EXPECT_TRUE(std::all_of(bytes, bytes + size, [written](unsigned char b) { return b == written; })) << size;
        ElementSlots::Release(slot);
    }
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
}

TEST_F(ElementSlotsTest, AShortListOfChildrenLiesInASlotWhereElementsDo)
{
    // The list of an entity's children: up to fifteen children in a slot
    // (where elements live in slots), a longer list on the heap, and back
    // in a slot when it is cut to its children; the children in order all
    // the way, and every slot given back with the entity.
    // An entity whose list can be cut to its children.
    struct Listing : TOwnerEntity {
        void CutRoom() { list().shrink_to_fit(); }
    };
    const ElementSlots::Stats before = ElementSlots::GetStats();
    {
        Listing entity;
        std::vector<TElement *> children;
        auto listed = [&] { return std::vector<TElement *>(entity.Children()); };
        auto inSlot = [&] { return ElementSlots::Owns(entity.Children().data()); };
        for (int i = 0; i < 40; ++i) {
            children.push_back(new TOwnerElement);
            entity.AddElement(children.back());
            ASSERT_EQ(listed(), children) << i;
            EXPECT_EQ(inSlot(), kElementsInSlots && entity.Children().capacity() <= 15) << i;
        }
        EXPECT_FALSE(inSlot());
        while (entity.GetCount() > 3) {
            entity.FreeElementIndex(entity.GetCount() - 1);
            children.pop_back();
        }
        ASSERT_EQ(listed(), children);
        entity.CutRoom();
        ASSERT_EQ(listed(), children);
        EXPECT_EQ(inSlot(), kElementsInSlots);
    }
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, before.liveSlots);
}

