#include "platform/core/elements/ElementSlots.h"

#include "platform/core/elements/SlabLists.h"
#include "platform/core/elements/SlotBatches.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace pluvo {

namespace {

// The range reserved for slabs: address space only until a region is
// carved from it. 64 GiB is far more than a machine of this program holds,
// and reserving it costs nothing but addresses.
constexpr std::size_t esReserved = std::size_t(64) << 30;
constexpr std::size_t esLeastReserved = std::size_t(1) << 30;
constexpr std::size_t esRegionSize = 2 * 1024 * 1024;
constexpr std::size_t esHeader = 64;
constexpr std::size_t esAlign = 16;
constexpr int esClasses = int(ElementSlots::kLargestSlot / esAlign);
// The pages of an emptied slab the kernel may take: all but the first,
// which holds the slab's record and its links in the list of empty slabs.
constexpr std::size_t esKeptPage = 4096;
static_assert(esRegionSize % ElementSlots::kSlabSize == 0);
static_assert(ElementSlots::kSlabSize % esKeptPage == 0);

// The head of a slab; its slots follow. A slab is aligned to its size, so
// a slot finds its slab by masking its address.
struct EsSlab {
    EsSlab *prev = nullptr; // in its class's list of slabs with freed slots, or of empty slabs
    EsSlab *next = nullptr;
    void *freeList = nullptr; // freed slots, linked through their first word
    int sizeClass = 0;
    int slotCount = 0; // how many slots of its class fit
    int live = 0;   // slots in use
    int bumped = 0; // slots handed out from the untouched end
    int giving = 0; // slots of a group being given back (esGiveBack)
    bool listed = false; // in the list of slabs with freed slots
    bool empty = false;  // in the list of empty slabs
};
static_assert(sizeof(EsSlab) <= esHeader);

struct EsClass {
    EsSlab *current = nullptr;  // where allocations of the class go
    EsSlab *withRoom = nullptr; // other slabs of the class with freed slots
};

// The store's lock. It is held for a few dozen instructions at a time (a
// system call only when a region is made usable), and a reader takes it
// for every element it makes: a thread that finds it taken spins, letting
// others run while it waits, instead of paying a system mutex's
// bookkeeping on every slot.
class EsLock {
public:
    void lock()
    {
        while (m_held.exchange(true, std::memory_order_acquire))
            while (m_held.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    void unlock() { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

struct EsState {
    EsLock lock;
    bool tried = false;       // the range was asked for (and got when base is set)
    char *carvedEnd = nullptr; // slabs are carved from base up to here
    char *committedEnd = nullptr; // regions made usable up to here
    EsSlab *emptySlabs = nullptr;
    EsClass classes[esClasses];
    long long live = 0;
    long long slabs = 0;
    long long emptyCount = 0;
};

// Read by every free without the lock: set once, under the lock, when the
// range is reserved.
std::atomic<std::uintptr_t> g_esBase{0};
std::atomic<std::size_t> g_esSize{0};

// Never destroyed: elements may still be freed while the program's static
// objects go away.
EsState &esState()
{
    static EsState *state = new EsState;
    return *state;
}

std::size_t esSlotSize(int sizeClass)
{
    return std::size_t(sizeClass + 1) * esAlign;
}

EsSlab *esSlabOf(void *slot)
{
    return SlabOf<EsSlab, ElementSlots::kSlabSize>(slot);
}

void *esSlotAt(EsSlab *slab, int index)
{
    return reinterpret_cast<char *>(slab) + esHeader + std::size_t(index) * esSlotSize(slab->sizeClass);
}

bool esHasRoom(const EsSlab *s)
{
    return s->freeList || s->bumped < s->slotCount;
}

// The range, reserved on first use and aligned to the region size; false
// when the system refuses it.
bool esReserve(EsState &p)
{
    if (p.tried)
        return g_esSize.load(std::memory_order_relaxed) != 0;
    p.tried = true;
    // A system that limits the address space (a process under a memory
    // checker, say) gets a smaller range.
    for (std::size_t size = esReserved; size >= esLeastReserved; size /= 2) {
        void *raw = mmap(nullptr, size + esRegionSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (raw == MAP_FAILED)
            continue;
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + esRegionSize - 1) & ~std::uintptr_t(esRegionSize - 1);
        p.carvedEnd = p.committedEnd = reinterpret_cast<char *>(aligned);
        g_esBase.store(aligned, std::memory_order_relaxed);
        g_esSize.store(size, std::memory_order_release);
        return true;
    }
    return false;
}

// A slab for the class: an empty one kept from before, else a fresh one
// carved after the last, the next region made usable when needed; none
// when the range is used up or refused.
EsSlab *esTakeSlab(EsState &p, int sizeClass)
{
    EsSlab *s = p.emptySlabs;
    if (s) {
        SlabUnlink(p.emptySlabs, s);
        --p.emptyCount;
    } else {
        if (!esReserve(p))
            return nullptr;
        const auto base = reinterpret_cast<char *>(g_esBase.load(std::memory_order_relaxed));
        if (p.carvedEnd == p.committedEnd) {
            if (std::size_t(p.committedEnd - base) + esRegionSize > g_esSize.load(std::memory_order_relaxed))
                return nullptr;
            if (mprotect(p.committedEnd, esRegionSize, PROT_READ | PROT_WRITE) != 0)
                return nullptr;
            // No huge pages asked for: under the usual setting (huge pages
            // only where advised, compacted at once where advised) the first
            // touch of each 2 MB page stalled in the kernel, which made the
            // first read of a map in a fresh process several times slower
            // than later ones, more than the walks ever gained.
            p.committedEnd += esRegionSize;
        }
        s = reinterpret_cast<EsSlab *>(p.carvedEnd);
        p.carvedEnd += ElementSlots::kSlabSize;
    }
    s = new (s) EsSlab;
    s->sizeClass = sizeClass;
    s->slotCount = int((ElementSlots::kSlabSize - esHeader) / esSlotSize(sizeClass));
    ++p.slabs;
    return s;
}

void esSettle(EsState &p, EsSlab *s)
{
    EsClass &c = p.classes[s->sizeClass];
    SlabSettleAfterRelease(p, c.current, c.withRoom, s, [&] {
#ifdef MADV_FREE
        if (std::size_t(p.emptyCount) * ElementSlots::kSlabSize > ElementSlots::kKeptEmptyBytes)
            madvise(reinterpret_cast<char *>(s) + esKeptPage, ElementSlots::kSlabSize - esKeptPage, MADV_FREE);
#endif
    });
}

void esRelease(EsState &p, void *slot)
{
    EsSlab *s = esSlabOf(slot);
    *static_cast<void **>(slot) = s->freeList;
    s->freeList = slot;
    --s->live;
    --p.live;
    esSettle(p, s);
}

// A slot of the class; none when no slab can be had.
void *esAllocate(EsState &p, int sizeClass)
{
    EsClass &c = p.classes[sizeClass];
    EsSlab *s = c.current;
    if (!s || !esHasRoom(s)) {
        // The full slab stays out of the lists until a slot of it is freed.
        if (c.withRoom) {
            s = c.withRoom;
            SlabUnlink(c.withRoom, s);
            s->listed = false;
        } else {
            s = esTakeSlab(p, sizeClass);
            if (!s)
                return nullptr;
        }
        c.current = s;
    }
    void *slot = SlabTakeSlot(s, esSlotAt);
    ++p.live;
    return slot;
}

// The slots a thread has given back within a ReleaseBatch. A group this
// long holds the slots of several whole slabs when a layer goes (its
// records and their blocks lie side by side in slabs of their own); the
// slabs a group's ends fall into link their slots one by one, which the
// longer group makes rarer (128 KB a thread, its pages touched only by a
// thread that frees that much).
thread_local PendingSlots<16384> t_esPending;

// Gives back a group of slots. A slab all of whose slots in use are in the
// group is emptied without a link written into any of them: the link would
// be the only touch of the memory of a block its owner no longer reads (a
// line's coordinates), and an emptied slab forgets its list of freed slots
// anyway. The slabs of the others link their slots as one by one.
void esGiveBack(void *const *run, int count)
{
    EsState &p = esState();
    std::lock_guard<EsLock> guard(p.lock);
    // The slots of a slab come in runs, often of two slabs in turn (a record
    // and its block): the counts of the two last slabs are kept aside and
    // written when another slab comes.
    EsSlab *a = nullptr, *b = nullptr;
    int inA = 0, inB = 0;
    for (int i = 0; i < count; ++i) {
        EsSlab *s = esSlabOf(run[i]);
        if (s == a) {
            ++inA;
        } else if (s == b) {
            ++inB;
        } else {
            if (b)
                b->giving += inB;
            b = a;
            inB = inA;
            a = s;
            inA = 1;
        }
    }
    if (a)
        a->giving += inA;
    if (b)
        b->giving += inB;
    for (int i = 0; i < count; ++i) {
        EsSlab *s = esSlabOf(run[i]);
        // A slab emptied whole by an earlier slot of the group: a slab with
        // a slot in the group has one in use otherwise.
        if (s->live == 0)
            continue;
        // live - giving stays the same while the group goes: each slab is
        // told whole or not once for all its slots, and a whole one is
        // emptied at its first.
        if (s->giving == s->live) {
            p.live -= s->live;
            s->live = 0;
            s->giving = 0;
            esSettle(p, s);
            continue;
        }
        --s->giving;
        esRelease(p, run[i]);
    }
}

int esClassOf(std::size_t size)
{
    return int((std::max<std::size_t>(size, 1) + esAlign - 1) / esAlign) - 1;
}

// Up to count slots of the class into run, in order: the untouched end of
// the current slab gives its slots side by side in one step, a slab with
// freed slots gives them one by one. Answers how many it took (fewer when
// no slab can be had); under the lock.
int esTakeRun(EsState &p, int sizeClass, void **run, int count)
{
    EsClass &c = p.classes[sizeClass];
    int taken = 0;
    while (taken < count) {
        EsSlab *s = c.current;
        if (s && !s->freeList && s->bumped < s->slotCount) {
            const int n = std::min(count - taken, s->slotCount - s->bumped);
            auto *slot = static_cast<char *>(esSlotAt(s, s->bumped));
            const std::size_t step = esSlotSize(sizeClass);
            for (int k = 0; k < n; ++k)
                run[taken + k] = slot + std::size_t(k) * step;
            s->bumped += n;
            s->live += n;
            p.live += n;
            taken += n;
            continue;
        }
        void *slot = esAllocate(p, sizeClass);
        if (!slot)
            break;
        run[taken++] = slot;
    }
    return taken;
}

// The slots a thread takes within a TakeBatch: a stock for each of a few
// sizes (a line's blocks come in two or three), refilled under one lock.
// All zero is a thread with no batch and no stock.
constexpr int esStockSlots = 64;
constexpr int esStocks = 4;

struct EsStock {
    int classAndOne; // the size class + 1; 0 while unused
    int next;        // the next slot to hand out
    int count;
    void *held[esStockSlots];
};

struct EsTaking {
    int depth;  // batches alive on the thread
    int victim; // the stock a new size takes when all are in use
    EsStock stocks[esStocks];
};

thread_local EsTaking t_esTaking;

// Gives back the slots of the stock not handed out; under the lock.
void esReturnStock(EsState &p, EsStock &stock)
{
    for (int i = stock.next; i < stock.count; ++i)
        esRelease(p, stock.held[i]);
    stock.classAndOne = 0;
    stock.next = stock.count = 0;
}

// A slot of the class from the thread's stock of it when it has one left;
// none otherwise.
inline void *esTakeStocked(EsTaking &t, int sizeClass)
{
    for (EsStock &s : t.stocks)
        if (s.classAndOne == sizeClass + 1)
            return s.next < s.count ? s.held[s.next++] : nullptr;
    return nullptr;
}

// A slot of the class, the thread's stock of it refilled (or made, when no
// stock holds the class) under one lock; none when no slab can be had.
[[gnu::noinline]] void *esRefillStock(int sizeClass)
{
    EsTaking &t = t_esTaking;
    EsStock *stock = nullptr;
    for (EsStock &s : t.stocks)
        if (s.classAndOne == sizeClass + 1) {
            stock = &s;
            break;
        }
    EsState &p = esState();
    std::lock_guard<EsLock> guard(p.lock);
    if (!stock) {
        for (EsStock &s : t.stocks)
            if (s.classAndOne == 0) {
                stock = &s;
                break;
            }
        if (!stock) {
            stock = &t.stocks[t.victim];
            t.victim = (t.victim + 1) % esStocks;
            esReturnStock(p, *stock);
        }
        stock->classAndOne = sizeClass + 1;
    }
    stock->next = 0;
    stock->count = esTakeRun(p, sizeClass, stock->held, esStockSlots);
    return stock->count > 0 ? stock->held[stock->next++] : nullptr;
}

// A slot of the class under the lock, or the general allocator's block.
[[gnu::noinline]] void *esAllocateLocked(std::size_t size)
{
    void *slot = nullptr;
    {
        EsState &p = esState();
        std::lock_guard<EsLock> guard(p.lock);
        slot = esAllocate(p, esClassOf(size));
    }
    return slot ? slot : ::operator new(size);
}

} // namespace

void *ElementSlots::Allocate(std::size_t size)
{
    if (size > kLargestSlot)
        return ::operator new(size);
    EsTaking &t = t_esTaking;
    if (t.depth == 0)
        return esAllocateLocked(size);
    const int sizeClass = esClassOf(size);
    if (void *slot = esTakeStocked(t, sizeClass))
        return slot;
    if (void *slot = esRefillStock(sizeClass))
        return slot;
    return ::operator new(size);
}

ElementSlots::TakeBatch::TakeBatch()
{
    ++t_esTaking.depth;
}

ElementSlots::TakeBatch::~TakeBatch()
{
    EsTaking &t = t_esTaking;
    if (--t.depth > 0)
        return;
    bool stocked = false;
    for (const EsStock &s : t.stocks)
        stocked = stocked || s.classAndOne != 0;
    if (!stocked)
        return;
    EsState &p = esState();
    std::lock_guard<EsLock> guard(p.lock);
    for (EsStock &s : t.stocks)
        if (s.classAndOne != 0)
            esReturnStock(p, s);
}

void ElementSlots::AllocateRun(std::size_t size, void **run, int count)
{
    if (count <= 0)
        return;
    if (size > kLargestSlot) {
        int taken = 0;
        try {
            for (; taken < count; ++taken)
                run[taken] = ::operator new(size);
        } catch (...) {
            while (taken > 0)
                ::operator delete(run[--taken]);
            throw;
        }
        return;
    }
    const int sizeClass = esClassOf(size);
    EsState &p = esState();
    std::lock_guard<EsLock> guard(p.lock);
    int taken = esTakeRun(p, sizeClass, run, count);
    try {
        // What the store could not give, the general allocator does.
        for (; taken < count; ++taken)
            run[taken] = ::operator new(size);
    } catch (...) {
        while (taken > 0) {
            void *slot = run[--taken];
            if (Owns(slot))
                esRelease(p, slot);
            else
                ::operator delete(slot);
        }
        throw;
    }
}

bool ElementSlots::Owns(const void *memory)
{
    const std::size_t size = g_esSize.load(std::memory_order_acquire);
    return reinterpret_cast<std::uintptr_t>(memory) - g_esBase.load(std::memory_order_relaxed) < size;
}

void ElementSlots::Release(void *memory)
{
    if (!memory)
        return;
    if (!Owns(memory)) {
        ::operator delete(memory);
        return;
    }
    if (t_esPending.hold(memory, esGiveBack))
        return;
    EsState &p = esState();
    std::lock_guard<EsLock> guard(p.lock);
    esRelease(p, memory);
}

void ElementSlots::Release(void *first, void *second)
{
    if (first && second && Owns(first) && Owns(second) && t_esPending.hold(first, second, esGiveBack))
        return;
    Release(first);
    Release(second);
}

ElementSlots::ReleaseBatch::ReleaseBatch()
{
    t_esPending.open();
}

ElementSlots::ReleaseBatch::~ReleaseBatch()
{
    t_esPending.close(esGiveBack);
}

ElementSlots::Stats ElementSlots::GetStats()
{
    EsState &p = esState();
    std::lock_guard<EsLock> guard(p.lock);
    return {p.live, p.slabs, p.emptyCount};
}

} // namespace pluvo
