#pragma once

// What the fixed-size stores of small objects (the vertex pool, element
// slots) share: slabs aligned to their size, so that an object finds its
// slab by masking its address, kept in doubly linked lists through their
// heads; and whether this build leaves such objects to the general
// allocator (AddressSanitizer builds do, so that use after free and leaks
// of single objects stay visible).

#include <cstddef>
#include <cstdint>

namespace pluvo {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// The slab of kSlabSize bytes, aligned to that size, that holds the object.
template <typename Slab, std::size_t kSlabSize> Slab *SlabOf(void *object)
{
    static_assert((kSlabSize & (kSlabSize - 1)) == 0, "a slab is found by masking: its size is a power of two");
    return reinterpret_cast<Slab *>(reinterpret_cast<std::uintptr_t>(object) & ~std::uintptr_t(kSlabSize - 1));
}

// A list of slabs linked through their prev and next members.
template <typename Slab> void SlabPush(Slab *&head, Slab *s)
{
    s->prev = nullptr;
    s->next = head;
    if (head)
        head->prev = s;
    head = s;
}

template <typename Slab> void SlabUnlink(Slab *&head, Slab *s)
{
    if (s->prev)
        s->prev->next = s->next;
    else
        head = s->next;
    if (s->next)
        s->next->prev = s->prev;
    s->prev = s->next = nullptr;
}

// A slot of the slab s, which has room: the last one given back, else the
// next never used (slotAt(s, i) is the i-th slot of a slab).
template <typename Slab, typename SlotAt> void *SlabTakeSlot(Slab *s, SlotAt &&slotAt)
{
    void *slot;
    if (s->freeList) {
        slot = s->freeList;
        s->freeList = *static_cast<void **>(slot);
    } else {
        slot = slotAt(s, s->bumped++);
    }
    ++s->live;
    return slot;
}

// What follows giving slots of the slab s back (its live count already
// lowered): an emptied current slab starts again from its first slot, so
// the next objects lie in order again; another emptied slab leaves the list
// of slabs with room for the store's empty slabs (onEmptied then does the
// store's own part); a slab that was full joins the slabs with room again.
template <typename Slab, typename Store, typename OnEmptied>
void SlabSettleAfterRelease(Store &store, Slab *current, Slab *&withRoom, Slab *s, OnEmptied &&onEmptied)
{
    if (s == current) {
        if (s->live == 0) {
            s->freeList = nullptr;
            s->bumped = 0;
        }
        return;
    }
    if (s->live == 0) {
        if (s->listed)
            SlabUnlink(withRoom, s);
        s->listed = false;
        s->empty = true;
        SlabPush(store.emptySlabs, s);
        ++store.emptyCount;
        --store.slabs;
        onEmptied();
        return;
    }
    if (!s->listed) {
        SlabPush(withRoom, s);
        s->listed = true;
    }
}

} // namespace pluvo
