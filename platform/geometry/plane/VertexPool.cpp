#include "platform/geometry/plane/VertexPool.h"

#include "platform/core/elements/SlotBatches.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace pluvo {

namespace {

// Slabs are carved from regions of 2 MiB, each mapped on its own and aligned
// to its size (a slot finds its slab by masking). An emptied slab waits in the list of empty slabs for the
// next vertices. A region whose slabs are all empty leaves that list whole
// and waits as a free region: the kernel may take its pages back when it
// needs them (MADV_FREE) but leaves them while it does not, so that the next
// layer read reuses them without faults; beyond vpMaxFreeRegions free
// regions the rest go back to the system at once.
constexpr std::size_t vpRegionSize = 2 * 1024 * 1024;
constexpr int vpSlabsPerRegion = int(vpRegionSize / VertexPool::kSlabSize);
constexpr std::size_t vpMaxFreeRegions = 128; // 256 MiB of address space

struct VpRegion;

// The head of a slab; its slots follow. A slab is aligned to its size, so
// a slot finds its slab by masking its address.
struct VpSlab {
    VpSlab *prev = nullptr; // in the list of slabs with freed slots, or of empty slabs
    VpSlab *next = nullptr;
    void *freeList = nullptr; // freed slots, linked through their first word
    VpRegion *region = nullptr;
    int live = 0;   // slots in use
    int bumped = 0; // slots handed out from the untouched end
    bool listed = false; // in the list of slabs with freed slots
    bool empty = false;  // in the list of empty slabs
};

struct VpRegion {
    char *base = nullptr;
    int carved = 0; // slabs handed out from the region so far
    int empty = 0;  // of those, the slabs now in the list of empty slabs
};

// Memory of the system given back (or offered back) by this file only.
void vpOfferBack(VpRegion *r)
{
#ifdef MADV_FREE
    madvise(r->base, vpRegionSize, MADV_FREE);
#else
    (void)r;
#endif
}

constexpr std::size_t vpHeader = 64;
static_assert(sizeof(VpSlab) <= vpHeader);
static_assert(VertexPool::kSlotSize % alignof(std::max_align_t) == 0);
static_assert(vpRegionSize % VertexPool::kSlabSize == 0);
constexpr int vpSlots = int((VertexPool::kSlabSize - vpHeader) / VertexPool::kSlotSize);

struct VpState {
    std::mutex lock;
    VpSlab *current = nullptr;  // where allocations go
    VpSlab *withRoom = nullptr; // other slabs that have freed slots
    VpSlab *emptySlabs = nullptr;
    VpRegion *carving = nullptr; // the region fresh slabs come from
    std::vector<VpRegion *> freeRegions; // every slab empty, out of the lists
    long long live = 0;
    long long slabs = 0;      // slabs holding vertices, and the current one
    long long emptyCount = 0; // slabs in the list of empty slabs
};

// Never destroyed: vertices may still be freed while the program's static
// objects go away.
VpState &vpState()
{
    static VpState *state = [] {
        auto *made = new VpState;
        made->freeRegions.reserve(vpMaxFreeRegions);
        return made;
    }();
    return *state;
}

VpSlab *vpSlabOf(void *slot)
{
    return SlabOf<VpSlab, VertexPool::kSlabSize>(slot);
}

void *vpSlotAt(VpSlab *slab, int index)
{
    return reinterpret_cast<char *>(slab) + vpHeader + std::size_t(index) * VertexPool::kSlotSize;
}

bool vpHasRoom(const VpSlab *s)
{
    return s->freeList || s->bumped < vpSlots;
}

// A region mapped at an address aligned to its size: twice the size is
// mapped and the rest on either side given back.
VpRegion *vpMapRegion()
{
    void *raw = mmap(nullptr, 2 * vpRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + vpRegionSize - 1) & ~std::uintptr_t(vpRegionSize - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::size_t tail = start + 2 * vpRegionSize - (aligned + vpRegionSize))
        munmap(reinterpret_cast<void *>(aligned + vpRegionSize), tail);
    // No huge pages asked for: under the usual setting (huge pages only
    // where advised, compacted at once where advised) the first touch of
    // each 2 MB page stalled in the kernel, which made the first read of a
    // block in a fresh process far slower than later ones.
    // The record of a region is kept with the mapped memory, apart from
    // the heap blocks of elements.
    void *record = std::malloc(sizeof(VpRegion));
    if (!record) {
        munmap(reinterpret_cast<void *>(aligned), vpRegionSize);
        throw std::bad_alloc();
    }
    return new (record) VpRegion{reinterpret_cast<char *>(aligned), 0, 0};
}

// A slab to put vertices in: an empty one kept from before, else a fresh
// one of the region being carved, else one of a new region.
VpSlab *vpTakeSlab(VpState &p)
{
    VpSlab *s = p.emptySlabs;
    if (s) {
        SlabUnlink(p.emptySlabs, s);
        --p.emptyCount;
        --s->region->empty;
        s->empty = false;
    } else {
        if (!p.carving || p.carving->carved == vpSlabsPerRegion) {
            if (!p.freeRegions.empty()) {
                p.carving = p.freeRegions.back();
                p.freeRegions.pop_back();
            } else {
                p.carving = vpMapRegion();
            }
        }
        VpRegion *r = p.carving;
        s = new (r->base + std::size_t(r->carved++) * VertexPool::kSlabSize) VpSlab;
        s->region = r;
    }
    s->freeList = nullptr;
    s->live = 0;
    s->bumped = 0;
    ++p.slabs;
    return s;
}

// A region whose slabs are all empty leaves the list of empty slabs and
// waits among the free regions, carved anew when it is taken again.
void vpMaybeFreeRegion(VpState &p, VpRegion *r)
{
    if (r == p.carving || r->empty < r->carved)
        return;
    for (int i = 0; i < r->carved; ++i) {
        auto *s = reinterpret_cast<VpSlab *>(r->base + std::size_t(i) * VertexPool::kSlabSize);
        SlabUnlink(p.emptySlabs, s);
    }
    p.emptyCount -= r->carved;
    r->carved = r->empty = 0;
    if (p.freeRegions.size() >= vpMaxFreeRegions) {
        munmap(r->base, vpRegionSize);
        r->~VpRegion();
        std::free(r);
        return;
    }
    vpOfferBack(r);
    p.freeRegions.push_back(r);
}

// count slots of the slab s, already linked from first through their first
// words down to the slab's old free list, given back at once.
void vpReleaseGroup(VpState &p, VpSlab *s, void *first, int count)
{
    s->freeList = first;
    s->live -= count;
    p.live -= count;
    SlabSettleAfterRelease(p, p.current, p.withRoom, s, [&] {
        ++s->region->empty;
        vpMaybeFreeRegion(p, s->region);
    });
}

void vpRelease(VpState &p, void *slot)
{
    VpSlab *s = vpSlabOf(slot);
    *static_cast<void **>(slot) = s->freeList;
    vpReleaseGroup(p, s, slot, 1);
}

void *vpAllocate(VpState &p)
{
    VpSlab *s = p.current;
    if (!s || !vpHasRoom(s)) {
        // The full slab stays out of the lists until a slot of it is freed.
        if (p.withRoom) {
            s = p.withRoom;
            SlabUnlink(p.withRoom, s);
            s->listed = false;
        } else {
            s = vpTakeSlab(p);
        }
        p.current = s;
    }
    void *slot = SlabTakeSlot(s, vpSlotAt);
    ++p.live;
    return slot;
}

// The slots a thread has freed within a ReleaseBatch, waiting to go back
// under one lock.
constexpr int vpBatchSize = 512;
thread_local PendingSlots<vpBatchSize> t_vpPending;

// The slots of a run that lie in one slab one after another (those of a
// line made in one go, nearly always) are linked into the slab's free list
// and counted off together.
void vpGiveBack(void *const *run, int count)
{
    VpState &p = vpState();
    std::lock_guard<std::mutex> guard(p.lock);
    void *const *it = run;
    void *const *const end = run + count;
    while (it != end) {
        void *slot = *it++;
        if (!slot)
            continue;
        VpSlab *s = vpSlabOf(slot);
        *static_cast<void **>(slot) = s->freeList;
        void *head = slot;
        int n = 1;
        while (it != end && *it && vpSlabOf(*it) == s) {
            slot = *it++;
            *static_cast<void **>(slot) = head;
            head = slot;
            ++n;
        }
        vpReleaseGroup(p, s, head, n);
    }
}

} // namespace

void *VertexPool::Allocate()
{
    VpState &p = vpState();
    std::lock_guard<std::mutex> guard(p.lock);
    return vpAllocate(p);
}

void VertexPool::AllocateRun(void **run, int count)
{
    VpState &p = vpState();
    std::lock_guard<std::mutex> guard(p.lock);
    int taken = 0;
    try {
        while (taken < count) {
            // The untouched end of the current slab gives its slots side by
            // side in one step; a slab with freed slots gives them one by one.
            VpSlab *s = p.current;
            if (s && !s->freeList && s->bumped < vpSlots) {
                const int n = std::min(count - taken, vpSlots - s->bumped);
                char *slot = static_cast<char *>(vpSlotAt(s, s->bumped));
                for (int k = 0; k < n; ++k)
                    run[taken + k] = slot + std::size_t(k) * VertexPool::kSlotSize;
                s->bumped += n;
                s->live += n;
                p.live += n;
                taken += n;
                continue;
            }
            run[taken] = vpAllocate(p);
            ++taken;
        }
    } catch (...) {
        while (taken > 0)
            vpRelease(p, run[--taken]);
        throw;
    }
}

void VertexPool::Release(void *slot)
{
    if (!slot)
        return;
    if (t_vpPending.hold(slot, vpGiveBack))
        return;
    VpState &p = vpState();
    std::lock_guard<std::mutex> guard(p.lock);
    vpRelease(p, slot);
}

void VertexPool::ReleaseRun(void *const *run, int count)
{
    if (count <= 0)
        return;
    // Within a batch the run waits with the thread's other freed slots, so
    // that the lines of a layer go back under one lock for many of them.
    auto &pending = t_vpPending;
    if (pending.depth > 0 && count <= vpBatchSize) {
        if (pending.count + count > vpBatchSize) {
            vpGiveBack(pending.waiting, pending.count);
            pending.count = 0;
        }
        std::copy(run, run + count, pending.waiting + pending.count);
        pending.count += count;
        return;
    }
    vpGiveBack(run, count);
}

VertexPool::ReleaseBatch::ReleaseBatch()
{
    t_vpPending.open();
}

VertexPool::ReleaseBatch::~ReleaseBatch()
{
    t_vpPending.close(vpGiveBack);
}

VertexPool::Stats VertexPool::GetStats()
{
    VpState &p = vpState();
    std::lock_guard<std::mutex> guard(p.lock);
    return {p.live, p.slabs, p.emptyCount};
}

} // namespace pluvo
