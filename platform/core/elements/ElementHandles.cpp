#include "platform/core/elements/ElementHandles.h"

#include "platform/core/elements/e_Element.h"

#include <QHash>

#include <atomic>
#include <limits>
#include <mutex>

namespace pluvo {

namespace {

struct Table {
    std::mutex mutex;
    QHash<qint32, TElement *> byRef;
    QHash<const TElement *, qint32> byElement;
    qint32 next = 1;
    std::atomic<quint64> released{0};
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
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Only an element whose flag is up can have a number: a new element's
    // number is made without looking for one first. The flag is raised under
    // this lock, so it is seen here whenever a number exists.
    if (element->flags() & TElement::FlagHasHandle) {
        auto it = t.byElement.constFind(element);
        if (it != t.byElement.cend())
            return it.value();
    }
    // The flag is raised before the entry is made, in one step with reading
    // whether the element's destruction has begun: a dying element gets no
    // number (its destructor has given up looking for one), and an element
    // whose flag was raised here is released by its destructor, which waits
    // for this lock.
    if (const_cast<TElement *>(element)->raiseFlags(TElement::FlagHasHandle) & TElement::FlagDying)
        return 0;
    // Positive numbers only; after the highest one, free ones are reused.
    // The slot of a free number is taken in the same step as it is looked
    // up; a number still in use keeps its element.
    qint32 ref = t.next;
    for (;;) {
        if (ref > 0) {
            TElement *&slot = t.byRef[ref];
            if (!slot) {
                slot = const_cast<TElement *>(element);
                break;
            }
        }
        ref = (ref <= 0 || ref == std::numeric_limits<qint32>::max()) ? 1 : ref + 1;
    }
    t.next = ref == std::numeric_limits<qint32>::max() ? 1 : ref + 1;
    t.byElement.insert(element, ref);
    return ref;
}

TElement *ElementHandles::elementOf(qint32 ref)
{
    if (ref == 0)
        return nullptr;
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return t.byRef.value(ref, nullptr);
}

void ElementHandles::release(const TElement *element)
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.byElement.find(element);
    if (it == t.byElement.end())
        return;
    t.byRef.remove(it.value());
    t.byElement.erase(it);
    t.released.fetch_add(1, std::memory_order_relaxed);
}

quint64 ElementHandles::releaseCount()
{
    return table().released.load(std::memory_order_relaxed);
}

int ElementHandles::liveCount()
{
    Table &t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    return int(t.byRef.size());
}

} // namespace pluvo
