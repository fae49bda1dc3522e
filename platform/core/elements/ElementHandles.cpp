#include "platform/core/elements/ElementHandles.h"

#include "platform/core/elements/e_Element.h"

#include <QHash>

#include <atomic>
#include <memory>
#include <limits>
#include <mutex>
#include <vector>

namespace pluvo {

namespace {

// The elements of the numbers, in pages of consecutive numbers: a number
// finds its element by two array steps. Numbers are given in rising order,
// so the pages fill one after another; a page whose numbers have all gone
// is given back once the numbering has moved past it.
constexpr int kPageBits = 12;
constexpr qint32 kPageSize = qint32(1) << kPageBits;

struct Page {
    TElement *entries[kPageSize] = {};
    int used = 0;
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
    std::vector<std::unique_ptr<Page>> pages; // by number >> kPageBits
    QHash<const TElement *, qint32> largeNumbers;
    qint32 next = 1;
    int live = 0;
    std::atomic<quint64> released{0};

    TElement *at(qint32 ref) const
    {
        const size_t p = size_t(ref) >> kPageBits;
        return p < pages.size() && pages[p] ? pages[p]->entries[ref & (kPageSize - 1)] : nullptr;
    }
    void put(qint32 ref, TElement *element)
    {
        const size_t p = size_t(ref) >> kPageBits;
        if (p >= pages.size())
            pages.resize(p + 1);
        if (!pages[p])
            pages[p] = std::make_unique<Page>();
        pages[p]->entries[ref & (kPageSize - 1)] = element;
        ++pages[p]->used;
        ++live;
    }
    void take(qint32 ref)
    {
        const size_t p = size_t(ref) >> kPageBits;
        Page &page = *pages[p];
        page.entries[ref & (kPageSize - 1)] = nullptr;
        --live;
        if (--page.used == 0 && p != size_t(next) >> kPageBits)
            pages[p].reset();
    }
    // The numbering moved from the page of one number to another: the page
    // it left goes when none of its numbers is in use.
    void left(qint32 from)
    {
        const size_t p = size_t(from) >> kPageBits;
        if (p != size_t(next) >> kPageBits && p < pages.size() && pages[p] && pages[p]->used == 0)
            pages[p].reset();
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
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.at(ref);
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
