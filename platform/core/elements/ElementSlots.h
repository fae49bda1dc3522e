#pragma once

// Storage for elements a tool makes by the hundred thousand at once (the
// lines of texts and symbols turned into map lines): the general allocator
// puts each behind a header, between the blocks of everything else, and on
// a fresh heap takes a page fault every 4 KiB. Here the elements of one size
// lie side by side in slabs of 64 KiB, carved in order from regions of
// 2 MiB that the kernel may back with huge pages.
//
// The slabs are carved from one range of addresses reserved when the first
// slot is asked for, so that an address tells at once whether it is a slot
// (Owns): the free of every element asks that, and gives a slot back here
// instead of to the general allocator. Code makes an element in a slot by
// placement (MakeInSlot, SlotRun); freed, the element goes through its
// usual two-phase free and only its memory comes back here.
//
// An emptied slab waits for the next slots of any size; beyond
// kKeptEmptyBytes of such slabs the kernel may take the pages of a newly
// emptied one (MADV_FREE), which stays ours and is filled again when needed.
// Any thread may allocate and free. When the range is used up (or cannot be
// reserved), Allocate answers memory of the general allocator, which Owns
// does not claim.
//
// Builds with AddressSanitizer make such elements with plain new, so that
// use after free and leaks stay visible; the slots themselves are tested
// directly.

#include "platform/core/elements/SlabLists.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace pluvo {

class ElementSlots {
public:
    static constexpr std::size_t kSlabSize = 64 * 1024;
    // The size of the slots of the largest class kept here (a forest
    // stand group, the largest element read by the hundred, takes 1,128
    // bytes).
    static constexpr std::size_t kLargestSlot = 1152;
    static constexpr std::size_t kKeptEmptyBytes = std::size_t(1) << 30;

    // A slot of at least size bytes (size at most kLargestSlot, else the
    // general allocator's block), aligned for any element.
    static void *Allocate(std::size_t size);
    // count slots of that size into run, in order and side by side where
    // the slab has room; all or none of them (std::bad_alloc).
    static void AllocateRun(std::size_t size, void **run, int count);
    // Whether the memory is a slot (else it is the general allocator's).
    static bool Owns(const void *memory);
    // Gives back a slot, or the general allocator's block Allocate answered.
    static void Release(void *memory);
    // Gives back two at once (an element and a block of its own), as
    // Release of each, the first first.
    static void Release(void *first, void *second);

    // Gathers the slots this thread gives back until it ends: they wait in
    // a list of the thread and go back together, under one lock, when the
    // list is full and when the outermost batch ends (the free of an
    // element opens one, so that a layer's free gives its elements' slots
    // back in groups). A waiting slot is nobody's: it is neither handed out
    // again nor counted free until then. Batches nest.
    class ReleaseBatch {
    public:
        ReleaseBatch();
        ~ReleaseBatch();
        ReleaseBatch(const ReleaseBatch &) = delete;
        ReleaseBatch &operator=(const ReleaseBatch &) = delete;
    };

    // Hands the slots this thread asks for (Allocate) out of stocks of a
    // few dozen of a size, each stock taken under one lock, until the
    // batch ends: a tool that makes a million lines makes each with a few
    // blocks of its own (its list of children, its direction), and would
    // otherwise take the lock for every one. The slots of a stock not
    // handed out go back when the outermost batch ends, and count as in
    // use until then. Batches nest.
    class TakeBatch {
    public:
        TakeBatch();
        ~TakeBatch();
        TakeBatch(const TakeBatch &) = delete;
        TakeBatch &operator=(const TakeBatch &) = delete;
    };

    struct Stats {
        long long liveSlots = 0;
        long long slabs = 0;      // slabs holding slots, and those in use
        long long emptySlabs = 0; // emptied slabs kept for any size
    };
    static Stats GetStats();
};

// Whether MakeInSlot makes elements in slots in this build.
inline constexpr bool kElementsInSlots = !kSanitizedBuild;

// A new element of the class T in a slot (with plain new where elements do
// not live in slots), the caller's as one made by new: freed by delete.
template <typename T, typename... Args> T *MakeInSlot(Args &&...args)
{
    if constexpr (!kElementsInSlots || sizeof(T) > ElementSlots::kLargestSlot) {
        return new T(std::forward<Args>(args)...);
    } else {
        void *memory = ElementSlots::Allocate(sizeof(T));
        try {
            return ::new (memory) T(std::forward<Args>(args)...);
        } catch (...) {
            ElementSlots::Release(memory);
            throw;
        }
    }
}

// The slots of a run of elements of the class T, taken at once (one lock
// for the run): Make makes the next element in the next slot; slots not
// used go back when the run ends. Where elements do not live in slots, Make
// makes them with plain new.
template <typename T> class SlotRun {
public:
    explicit SlotRun(int count)
    {
        if constexpr (kInSlots) {
            m_slots.resize(std::size_t(std::max(count, 0)));
            ElementSlots::AllocateRun(sizeof(T), m_slots.data(), int(m_slots.size()));
        }
    }
    ~SlotRun()
    {
        for (std::size_t i = m_next; i < m_slots.size(); ++i)
            ElementSlots::Release(m_slots[i]);
    }
    SlotRun(const SlotRun &) = delete;
    SlotRun &operator=(const SlotRun &) = delete;

    // The caller's, as one made by new; more than the run's count are made
    // one by one.
    template <typename... Args> T *Make(Args &&...args)
    {
        if constexpr (kInSlots) {
            if (m_next < m_slots.size()) {
                T *made = ::new (m_slots[m_next]) T(std::forward<Args>(args)...);
                ++m_next;
                return made;
            }
        }
        return MakeInSlot<T>(std::forward<Args>(args)...);
    }

private:
    static constexpr bool kInSlots = kElementsInSlots && sizeof(T) <= ElementSlots::kLargestSlot;
    std::vector<void *> m_slots;
    std::size_t m_next = 0;
};

} // namespace pluvo
