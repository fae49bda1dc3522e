#include "platform/core/elements/TreeCheck.h"
#include "platform/core/elements/TreeCheckHolders.h"

#include "platform/core/elements/e_Entity.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <vector>

namespace pluvo {

namespace {

#ifndef NDEBUG
constexpr bool kTracking = true;
#else
constexpr bool kTracking = false;
#endif

struct LiveElements {
    QMutex mutex;
    QSet<const TElement *> items;
    // Holder and element of every OwnedElement holding, as many times as
    // it is held.
    QMultiHash<const TElement *, const TElement *> heldOutside;
};

LiveElements &live()
{
    // Lives for the whole run: elements may be destroyed during static
    // destruction.
    static LiveElements *l = new LiveElements;
    return *l;
}

QString describe(const TElement *e)
{
    return e->ClassName() + QStringLiteral(" \"") + e->GetName() + QStringLiteral("\"");
}

QString address(const void *p)
{
    return QStringLiteral("0x") + QString::number(quintptr(p), 16);
}

// The children an entity's list holds, read without changing anything: reading
// its list the ordinary way would make the children it keeps as values
// (fresh elements the check did not see alive) and sweep the removals it
// holds back. A held-back removal is taken out here as the sweep would take
// it, its first place still there; its address may be freed already and is
// not looked at. Children kept as values are no elements and hold nothing.
std::vector<const TElement *> listedChildren(const TSuperList &list)
{
    std::vector<const TElement *> out(list.begin(), list.end());
    if (!list.held() || list.held()->pending.empty())
        return out;
    QHash<const TElement *, int> left;
    for (const TElement *child : list.held()->pending)
        ++left[child];
    std::erase_if(out, [&left](const TElement *child) {
        auto found = left.find(child);
        if (found == left.end() || found.value() == 0)
            return false;
        --found.value();
        return true;
    });
    return out;
}

} // namespace

namespace detail {

void NoteElementCreated(const TElement *element)
{
    if constexpr (kTracking) {
        LiveElements &l = live();
        QMutexLocker lock(&l.mutex);
        l.items.insert(element);
    }
}

void NoteElementDestroyed(const TElement *element)
{
    if constexpr (kTracking) {
        LiveElements &l = live();
        QMutexLocker lock(&l.mutex);
        l.items.remove(element);
        l.heldOutside.remove(element);
    }
}

void NoteHeldOutsideChildren(const TElement *holder, const TElement *element, bool held)
{
    if constexpr (kTracking) {
        LiveElements &l = live();
        QMutexLocker lock(&l.mutex);
        if (held)
            l.heldOutside.insert(holder, element);
        else
            l.heldOutside.remove(holder, element);
    }
}

} // namespace detail

bool ElementTrackingEnabled()
{
    return kTracking;
}

int LiveElementCount()
{
    LiveElements &l = live();
    QMutexLocker lock(&l.mutex);
    return int(l.items.size());
}

QStringList CheckElementTrees()
{
    QStringList problems;
    if constexpr (!kTracking)
        return problems;
    QSet<const TElement *> alive;
    QMultiHash<const TElement *, const TElement *> heldOutside;
    {
        LiveElements &l = live();
        QMutexLocker lock(&l.mutex);
        alive = l.items;
        heldOutside = l.heldOutside;
    }

    // Children of every entity, to answer "does this owner hold it" once.
    QHash<const TElement *, QSet<const TElement *>> held;
    for (const TElement *e : alive) {
        auto *entity = dynamic_cast<const TEntity *>(e);
        if (!entity)
            continue;
        const bool owning = !dynamic_cast<const TQuickEntity *>(entity);
        QSet<const TElement *> &children = held[entity];
        const std::vector<const TElement *> items = listedChildren(entity->m_elements);
        for (size_t i = 0; i < items.size(); ++i) {
            const TElement *child = items[i];
            if (!child)
                continue;
            if (!alive.contains(child)) {
                problems << describe(entity) + QStringLiteral(" lists a freed element ") + address(child) +
                                QStringLiteral(" at position ") + QString::number(i);
                continue;
            }
            children.insert(child);
            if (!owning)
                continue;
            if (const OwnerList *owners = child->KeptOwners(); owners && !owners->contains(entity))
                problems << describe(child) + QStringLiteral(" does not list its owner ") + describe(entity);
        }
        for (const ChildFieldBase *f = entity->m_elements.fields(); f; f = f->m_next)
            if (f->m_child && !children.contains(f->m_child))
                problems << describe(entity) + QStringLiteral(" has a child field holding ") +
                                (alive.contains(f->m_child) ? describe(f->m_child) : address(f->m_child)) +
                                QStringLiteral(", which it does not list");
    }

    for (const TElement *e : alive) {
        const OwnerList *owners = e->KeptOwners();
        if (!owners)
            continue;
        for (int i = 0; i < owners->count(); ++i) {
            const TElement *owner = owners->at(i);
            if (!owner)
                continue;
            if (!alive.contains(owner))
                problems << describe(e) + QStringLiteral(" lists a freed owner ") + address(owner);
            else if (!held.value(owner).contains(e) && !heldOutside.contains(owner, e))
                problems << describe(e) + QStringLiteral(" lists the owner ") + describe(owner) +
                                QStringLiteral(", which does not hold it");
        }
    }
    return problems;
}

} // namespace pluvo
