#include "platform/geometry/plane/VertexPool.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace pluvo {

namespace {

// The head of a slab; its slots follow. A slab is aligned to its size, so
// a slot finds its slab by masking its address.
struct Slab {
    Slab *prev = nullptr; // in the list of slabs with freed slots
    Slab *next = nullptr;
    void *freeList = nullptr; // freed slots, linked through their first word
    int live = 0;             // slots in use
    int bumped = 0;           // slots handed out from the untouched end
    bool listed = false;
};

constexpr std::size_t kHeader = 64;
static_assert(sizeof(Slab) <= kHeader);
static_assert(VertexPool::kSlotSize % alignof(std::max_align_t) == 0);
constexpr int kSlots = int((VertexPool::kSlabSize - kHeader) / VertexPool::kSlotSize);

struct PoolState {
    std::mutex lock;
    Slab *current = nullptr;  // where allocations go
    Slab *withRoom = nullptr; // other slabs that have freed slots
    long long live = 0;
    long long slabs = 0;
};

// Never destroyed: vertices may still be freed while the program's static
// objects go away.
PoolState &pool()
{
    static PoolState *state = new PoolState;
    return *state;
}

Slab *slabOf(void *slot)
{
    return reinterpret_cast<Slab *>(reinterpret_cast<std::uintptr_t>(slot) & ~(VertexPool::kSlabSize - 1));
}

void *slotAt(Slab *slab, int index)
{
    return reinterpret_cast<char *>(slab) + kHeader + std::size_t(index) * VertexPool::kSlotSize;
}

void link(PoolState &p, Slab *s)
{
    s->prev = nullptr;
    s->next = p.withRoom;
    if (p.withRoom)
        p.withRoom->prev = s;
    p.withRoom = s;
    s->listed = true;
}

void unlink(PoolState &p, Slab *s)
{
    if (s->prev)
        s->prev->next = s->next;
    else
        p.withRoom = s->next;
    if (s->next)
        s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->listed = false;
}

bool hasRoom(const Slab *s)
{
    return s->freeList || s->bumped < kSlots;
}

} // namespace

void *VertexPool::Allocate()
{
    PoolState &p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    Slab *s = p.current;
    if (!s || !hasRoom(s)) {
        // The full slab stays out of the lists until a slot of it is freed.
        if (p.withRoom) {
            s = p.withRoom;
            unlink(p, s);
        } else {
            void *memory = std::aligned_alloc(kSlabSize, kSlabSize);
            if (!memory)
                throw std::bad_alloc();
            s = new (memory) Slab;
            ++p.slabs;
        }
        p.current = s;
    }
    void *slot;
    if (s->freeList) {
        slot = s->freeList;
        s->freeList = *static_cast<void **>(slot);
    } else {
        slot = slotAt(s, s->bumped++);
    }
    ++s->live;
    ++p.live;
    return slot;
}

void VertexPool::Release(void *slot)
{
    if (!slot)
        return;
    PoolState &p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    Slab *s = slabOf(slot);
    *static_cast<void **>(slot) = s->freeList;
    s->freeList = slot;
    --s->live;
    --p.live;
    if (s == p.current) {
        // An emptied current slab starts again from its first slot, so the
        // next line's vertices lie in order again.
        if (s->live == 0) {
            s->freeList = nullptr;
            s->bumped = 0;
        }
        return;
    }
    if (s->live == 0) {
        if (s->listed)
            unlink(p, s);
        s->~Slab();
        std::free(s);
        --p.slabs;
        return;
    }
    if (!s->listed)
        link(p, s);
}

VertexPool::Stats VertexPool::GetStats()
{
    PoolState &p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    return {p.live, p.slabs};
}

} // namespace pluvo
