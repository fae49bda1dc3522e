#include "platform/core/elements/ElementHandles.h"

#include "platform/core/elements/e_Element.h"

#include <QHash>

#include <atomic>
#include <limits>
#include <mutex>
#include <vector>

namespace pluvo {

namespace {

// The elements of the numbers, in pages of consecutive numbers: a number
// finds its element by three array steps, without a lock. Numbers are given
// in rising order, so the pages fill one after another; a page whose
// numbers have all gone is taken out once the numbering has moved past it
// and kept for a later run of numbers.
//
// Reading a number takes no lock, so neither a page nor the arrays leading
// to it are ever freed or moved: the directory is a fixed array of chunks
// made on first use, and a page taken out waits in a spare list. A reader
// may still hold a page that has since been handed to another run of
// numbers; every handing out gives the page a new stamp, and a reader
// takes an entry only when the stamp is the same before and after it read
// the entry and names the number's run. Everything else (giving and taking
// numbers, handing out pages) is done under the table's lock; its stores
// are releases, so a reader that sees an element sees it whole.
constexpr int kPageBits = 12;
constexpr qint32 kPageSize = qint32(1) << kPageBits;
// Pages cover the positive numbers: 2^19 of them, in chunks of 2^10.
constexpr int kPageIndexBits = 31 - kPageBits;
constexpr quint64 kPageIndexMask = (quint64(1) << kPageIndexBits) - 1;
constexpr int kChunkBits = 10;
constexpr size_t kChunkSize = size_t(1) << kChunkBits;
constexpr size_t kChunkCount = (size_t(1) << kPageIndexBits) / kChunkSize;

struct HandlePage {
    std::atomic<TElement *> entries[kPageSize];
    // The serial number of the page's handing out above the index of its
    // run of numbers (number >> kPageBits).
    std::atomic<quint64> stamp{0};
    int used = 0; // under the lock

    HandlePage()
    {
        for (auto &e : entries)
            e.store(nullptr, std::memory_order_relaxed);
    }
};

struct HandleChunk {
    std::atomic<HandlePage *> pages[kChunkSize];

    HandleChunk()
    {
        for (auto &p : pages)
            p.store(nullptr, std::memory_order_relaxed);
    }
};

// An element keeps its number in its own flags, above the flag bits, when
// the number fits there: the element finds its number without a search.
// Larger numbers are found in a hash.
constexpr int kNumberShift = TElement::kFlagBits;
static_assert(TElement::kAllFlags < (1u << kNumberShift), "the number sits above the flags");
constexpr qint32 kLargestKeptNumber = qint32((~0u >> kNumberShift));

qint32 keptNumberOf(const TElement *element)
{
    return qint32(element->flags() >> kNumberShift);
}

struct Table {
    std::mutex mutex;
    std::atomic<HandleChunk *> chunks[kChunkCount] = {};
    std::vector<HandlePage *> sparePages; // every entry none
    quint64 handedOut = 0;
    QHash<const TElement *, qint32> largeNumbers;
    qint32 next = 1;
    int live = 0;
    std::atomic<quint64> released{0};

    // The page of a run of numbers as a reader finds it; none when the run
    // has none.
    HandlePage *pageOf(size_t p) const
    {
        const HandleChunk *chunk = chunks[p >> kChunkBits].load(std::memory_order_acquire);
        return chunk ? chunk->pages[p & (kChunkSize - 1)].load(std::memory_order_acquire) : nullptr;
    }
    // The element of a number, from any thread without the lock.
    TElement *read(qint32 ref) const
    {
        const size_t p = size_t(ref) >> kPageBits;
        const HandlePage *page = pageOf(p);
        if (!page)
            return nullptr;
        const quint64 stamp = page->stamp.load(std::memory_order_acquire);
        if ((stamp & kPageIndexMask) != p)
            return nullptr;
        TElement *e = page->entries[ref & (kPageSize - 1)].load(std::memory_order_acquire);
        // The entry's load is an acquire: the stamp is read after it. An
        // entry put after the page was handed on comes with its new stamp.
        if (e && page->stamp.load(std::memory_order_relaxed) != stamp)
            return nullptr;
        return e;
    }
    // Under the lock.
    TElement *at(qint32 ref) const
    {
        const HandlePage *page = pageOf(size_t(ref) >> kPageBits);
        return page ? page->entries[ref & (kPageSize - 1)].load(std::memory_order_relaxed) : nullptr;
    }
    void put(qint32 ref, TElement *element)
    {
        const size_t p = size_t(ref) >> kPageBits;
        HandleChunk *chunk = chunks[p >> kChunkBits].load(std::memory_order_relaxed);
        if (!chunk) {
            chunk = new HandleChunk;
            chunks[p >> kChunkBits].store(chunk, std::memory_order_release);
        }
        std::atomic<HandlePage *> &slot = chunk->pages[p & (kChunkSize - 1)];
        HandlePage *page = slot.load(std::memory_order_relaxed);
        if (!page) {
            if (sparePages.empty()) {
                page = new HandlePage;
            } else {
                page = sparePages.back();
                sparePages.pop_back();
            }
            page->stamp.store((++handedOut << kPageIndexBits) | p, std::memory_order_release);
            slot.store(page, std::memory_order_release);
        }
        page->entries[ref & (kPageSize - 1)].store(element, std::memory_order_release);
        ++page->used;
        ++live;
    }
    void take(qint32 ref)
    {
        const size_t p = size_t(ref) >> kPageBits;
        HandlePage *page = pageOf(p);
        page->entries[ref & (kPageSize - 1)].store(nullptr, std::memory_order_release);
        --live;
        if (--page->used == 0 && p != size_t(next) >> kPageBits)
            putAside(p);
    }
    // The numbering moved from the page of one number to another: the page
    // it left goes when none of its numbers is in use.
    void left(qint32 from)
    {
        const size_t p = size_t(from) >> kPageBits;
        if (p == size_t(next) >> kPageBits)
            return;
        if (const HandlePage *page = pageOf(p); page && page->used == 0)
            putAside(p);
    }
    // Takes the page of a run out of the directory into the spare list.
    void putAside(size_t p)
    {
        std::atomic<HandlePage *> &slot =
            chunks[p >> kChunkBits].load(std::memory_order_relaxed)->pages[p & (kChunkSize - 1)];
        sparePages.push_back(slot.load(std::memory_order_relaxed));
        slot.store(nullptr, std::memory_order_release);
    }
    // The number the element was given, 0 when none is in use.
    qint32 numberOf(const TElement *element) const
    {
        if (const qint32 kept = keptNumberOf(element))
            return at(kept) == element ? kept : 0;
        return largeNumbers.value(element, 0);
    }
};

Table &table()
{
    // Lives for the whole run: elements may be destroyed during static
    // destruction and still call release().
    static Table *t = new Table;
    return *t;
}

} // namespace

qint32 ElementHandles::refOf(const TElement *element)
{
    if (!element)
        return 0;
    // A number kept in the flags is answered without the table: the bits
    // are set and cleared under the table's lock, and cleared when the
    // number is taken back, before it can be given to another element.
    const quint32 flags = element->flags();
    if ((flags & TElement::FlagHasHandle) && !(flags & TElement::FlagDying))
        if (const qint32 kept = qint32(flags >> kNumberShift))
            return kept;
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Only an element whose flag is up can have a number: a new element's
    // number is made without looking for one first. The flag is raised under
    // this lock, so it is seen here whenever a number exists.
    if (element->flags() & TElement::FlagHasHandle)
        if (const qint32 ref = t.numberOf(element))
            return ref;
    // The flag is raised before the entry is made, in one step with reading
    // whether the element's destruction has begun: a dying element gets no
    // number (its destructor has given up looking for one), and an element
    // whose flag was raised here is released by its destructor, which waits
    // for this lock.
    auto *e = const_cast<TElement *>(element);
    if (e->raiseFlags(TElement::FlagHasHandle) & TElement::FlagDying)
        return 0;
    // Positive numbers only; after the highest one, free ones are reused.
    // The slot of a free number is taken in the same step as it is looked
    // up; a number still in use keeps its element.
    qint32 ref = t.next;
    while (ref <= 0 || t.at(ref))
        ref = (ref <= 0 || ref == std::numeric_limits<qint32>::max()) ? 1 : ref + 1;
    t.put(ref, e);
    const qint32 from = t.next;
    t.next = ref == std::numeric_limits<qint32>::max() ? 1 : ref + 1;
    t.left(from);
    // Bits of an earlier number, taken back, go first.
    if (const qint32 old = keptNumberOf(e))
        e->setFlag(quint32(old) << kNumberShift, false);
    if (ref <= kLargestKeptNumber)
        e->raiseFlags(quint32(ref) << kNumberShift);
    else
        t.largeNumbers.insert(element, ref);
    return ref;
}

TElement *ElementHandles::elementOf(qint32 ref)
{
    if (ref <= 0)
        return nullptr;
    return table().read(ref);
}

void ElementHandles::release(const TElement *element)
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const qint32 ref = t.numberOf(element);
    if (ref == 0)
        return;
    t.take(ref);
    if (ref <= kLargestKeptNumber)
        const_cast<TElement *>(element)->setFlag(quint32(ref) << kNumberShift, false);
    else
        t.largeNumbers.remove(element);
    t.released.fetch_add(1, std::memory_order_relaxed);
}

quint64 ElementHandles::releaseCount()
{
    return table().released.load(std::memory_order_relaxed);
}

qint32 ElementHandles::StartNumberingAt(qint32 next)
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    const qint32 before = t.next;
    t.next = next;
    t.left(before);
    return before;
}

int ElementHandles::liveCount()
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.live;
}

} // namespace pluvo
