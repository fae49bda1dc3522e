#include "platform/core/elements/e_Entity.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/OwnershipEpoch.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/TreeCheck.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_map>

namespace pluvo {

namespace {
// A child that keeps no owner list tells no count when it comes: the
// entity moves the ownership count for it.
void movedUnlisted(const TElement *child)
{
    if (!child->KeepsOwnersList())
        OwnershipMoved();
}

// Containers bigger than this let pending messages run before a long free.
constexpr int kPumpThreshold = 200;

// How many entity destructors run on this thread. A free inside a
// destructor lets no messages run: their handlers would meet an object
// partly destroyed.
thread_local int t_destructors = 0;

struct InDestructor {
    InDestructor() { ++t_destructors; }
    ~InDestructor() { --t_destructors; }
    InDestructor(const InDestructor &) = delete;
    InDestructor &operator=(const InDestructor &) = delete;
};

void pumpBeforeLongFree(int count)
{
    if (count > kPumpThreshold && t_destructors == 0)
        ProcessPendingMessages();
}

// Calls visit(owner) for each owner of the element.
template <typename Visit> void forEachOwner(const TElement *element, Visit &&visit)
{
    if (const OwnerList *owners = element->KeptOwners()) {
        for (TElement *owner : *owners)
            if (owner)
                visit(owner);
        return;
    }
    for (int i = 0; i < element->GetOwnersCount(); ++i)
        if (TElement *owner = element->GetOwnerEntity(i))
            visit(owner);
}

QString quotedName(const TElement *element)
{
    return QLatin1Char('"') + element->GetName() + QLatin1Char('"');
}

} // namespace

namespace {
// The innermost live vouching scope of this thread.
thread_local const KnownNotOwnerScope *t_innermostVouch = nullptr;
} // namespace

KnownNotOwnerScope::KnownNotOwnerScope(const TElement *element, const TEntity *into)
    : m_element(element), m_into(into), m_outer(t_innermostVouch)
{
    t_innermostVouch = this;
}

KnownNotOwnerScope::~KnownNotOwnerScope()
{
    t_innermostVouch = m_outer;
}

bool KnownNotOwnerScope::Vouches(const TElement *element, const TEntity *into)
{
    for (const KnownNotOwnerScope *s = t_innermostVouch; s; s = s->m_outer)
        if (s->m_element == element && s->m_into == into)
            return true;
    return false;
}

bool HasOnlyOwner(const TElement *element, const TElement *owner)
{
    if (!element)
        return false;
    if (const OwnerList *owners = element->KeptOwners())
        return owners->count() == 1 && owners->at(0) == owner;
    return element->GetOwnersCount() == 1 && element->GetOwnerEntity(0) == owner;
}

// The usual chain of single owners is followed without bookkeeping; once an
// element has several owners, or the chain grows long (owners that already
// form a cycle), the walk remembers what it has met.
bool IsSelfOrOwnerOf(const TElement *element, const TElement *of)
{
    constexpr int kPlainSteps = 256;
    const TElement *e = of;
    for (int step = 0; step < kPlainSteps; ++step) {
        if (e == element)
            return true;
        if (e->GetOwnersCount() > 1)
            break;
        const TElement *next = nullptr;
        forEachOwner(e, [&](TElement *owner) { next = owner; });
        if (!next)
            return false;
        e = next;
    }
    // The owners above are mostly few: they are remembered in a list on
    // the stack, which is walked in order (each entry once), and only a
    // longer walk falls back to a set and a list of its own.
    constexpr int kInlineOwners = 32;
    const TElement *inlineMet[kInlineOwners];
    int inlineCount = 0;
    inlineMet[inlineCount++] = e;
    int next = 0;
    QSet<const TElement *> met;
    std::vector<const TElement *> todo;
    bool overflow = false;
    while (next < inlineCount) {
        const TElement *current = inlineMet[next++];
        if (current == element)
            return true;
        forEachOwner(current, [&](TElement *owner) {
            if (overflow || std::find(inlineMet, inlineMet + inlineCount, owner) != inlineMet + inlineCount)
                return;
            if (inlineCount < kInlineOwners) {
                inlineMet[inlineCount++] = owner;
                return;
            }
            overflow = true;
        });
        if (overflow)
            break;
    }
    if (!overflow)
        return false;
    // Many owners: everything met so far goes into the set, the walk goes
    // on from the entries not yet walked.
    for (int i = 0; i < inlineCount; ++i)
        met.insert(inlineMet[i]);
    todo.assign(inlineMet + next - 1, inlineMet + inlineCount);
    while (!todo.empty()) {
        const TElement *current = todo.back();
        todo.pop_back();
        if (current == element)
            return true;
        forEachOwner(current, [&](TElement *owner) {
            if (!met.contains(owner)) {
                met.insert(owner);
                todo.push_back(owner);
            }
        });
    }
    return false;
}

// ----------------------------------------------------------- ChildFieldBase

void ChildFieldBase::point(TEntity *owner, TElement *child)
{
    if (!child)
        owner = nullptr;
    if (owner != m_owner) {
        if (m_owner)
            m_owner->unlinkField(this);
        if (owner)
            owner->linkField(this);
    }
    m_child = child;
}

void ChildFieldBase::forget()
{
    point(nullptr, nullptr);
}

// ------------------------------------------------------------------ TEntity

PLUVO_DEFINE_CLASS(TEntity, TElement, "e_Entity")

void TEntity::declareProperties(PropertyTable<TEntity> &t)
{
    t.readOnly("Count", &Self::GetCount);
    t.readOnly("LastIndex", &Self::GetLastIndex);
    t.readOnly("WholeCount", &Self::WholeCount);
    t.writeOnly("NextElement", &Self::SetNextElement);
    t.writeOnly("ElementToFree", &Self::SetElementToFree);
    t.writeOnly("ElementToRemove", &Self::SetElementToRemove);
    t.writeOnly("AddAllFrom", &Self::SetAddAllFrom);
    t.writeOnly("AddAllFromRev", &Self::SetAddAllFromRev);
}

namespace {

// The entities whose kept children were made within the live scopes.
QSet<TEntity *> &wokenEntities()
{
    static QSet<TEntity *> entities;
    return entities;
}
int keptChildrenScopes = 0;

} // namespace

void TEntity::RememberWoken(TEntity *entity)
{
    if (keptChildrenScopes > 0 && !(entity->raiseFlags(FlagWoken) & FlagWoken))
        wokenEntities().insert(entity);
}

KeptChildrenScope::KeptChildrenScope()
{
    ++keptChildrenScopes;
}

KeptChildrenScope::~KeptChildrenScope()
{
    if (--keptChildrenScopes > 0)
        return;
    // Each leaves the table as it is taken; one that a keeping before it
    // freed (an area going back into its record) left it as it went.
    QSet<TEntity *> &woken = wokenEntities();
    const QList<TEntity *> order = woken.values();
    for (TEntity *entity : order) {
        if (!woken.remove(entity))
            continue;
        entity->setFlag(TElement::FlagWoken, false);
        if (!entity->IsBeingFreed())
            entity->KeepChildrenAsValues();
    }
}

TEntity::~TEntity()
{
    if (flags() & FlagWoken)
        wokenEntities().remove(this);
    // A freed entity let go of its children in its first phase: the list
    // is empty then and nothing is left to free.
    if (!m_elements.empty() || m_elements.held() || (flags() & FlagHeldChildren)) {
        InDestructor scope;
        FreeAll();
    }
    forgetAllFields();
}

void TEntity::beforeFree()
{
    FreeAll();
    TElement::beforeFree();
}

DeferredRemovals::DeferredRemovals(TEntity *entity) : m_entity(entity)
{
    if (entity) {
        TSuperList &l = entity->list();
        ++l.makeHeld().deferring;
    }
}

DeferredRemovals::~DeferredRemovals()
{
    TEntity *entity = m_entity.get();
    if (!entity || !entity->m_elements.held())
        return;
    if (--entity->m_elements.held()->deferring == 0)
        entity->settleRemovals();
}

// ------------------------------------------------------------- TSuperList

namespace {

// The held-back removals of the lists that have them, by list. A list
// looks here only while its mark says it has them; any thread may defer
// on its own entities.
struct HeldRemovalsTable {
    std::mutex lock;
    std::unordered_map<const TSuperList *, std::unique_ptr<TSuperList::HeldRemovals>> lists;
};

HeldRemovalsTable &heldRemovalsTable()
{
    // Never destroyed: entities may still go while static objects do.
    static auto *table = new HeldRemovalsTable;
    return *table;
}

} // namespace

TSuperList::HeldRemovals &TSuperList::makeHeld()
{
    if (HeldRemovals *h = held())
        return *h;
    HeldRemovalsTable &t = heldRemovalsTable();
    const std::lock_guard<std::mutex> guard(t.lock);
    auto &slot = t.lists[this];
    slot = std::make_unique<HeldRemovals>();
    m_word |= kHeldBit;
    return *slot;
}

TSuperList::HeldRemovals *TSuperList::findHeld() const
{
    HeldRemovalsTable &t = heldRemovalsTable();
    const std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.lists.find(this);
    return it == t.lists.end() ? nullptr : it->second.get();
}

void TSuperList::dropHeld()
{
    HeldRemovalsTable &t = heldRemovalsTable();
    const std::lock_guard<std::mutex> guard(t.lock);
    t.lists.erase(this);
    m_word &= ~kHeldBit;
}

// The blocks of short lists (a map object's one geometry, a vertex list of
// a few children) are slots of the element store beside the elements
// (ElementSlots.h): a tool making a million lines makes a million such
// lists, and the general allocator would put each behind a header of its
// own and take its time for each. Longer blocks come from the general
// allocator (malloc), which memory checkers watch block by block: a list
// that grows one child at a time (a layer being read) is mostly grown in
// place by realloc, and a long list's block is given back whole. Where
// elements do not live in slots (memory-checked builds) no block does.
void TSuperList::freeBlock(Block *block)
{
    if (kElementsInSlots && ElementSlots::Owns(block))
        ElementSlots::Release(block);
    else
        std::free(block);
}

namespace {
// The largest block the general allocator keeps per thread for reuse.
constexpr std::size_t kSmallBlock = 1024;
// The largest block kept in a slot: room for fifteen children.
constexpr std::size_t kSlotBlock = 128;

// A block of that many bytes in a slot; none where slots are not used or
// the element store has no room left.
void *superListSlot(std::size_t bytes)
{
    if (!kElementsInSlots || bytes > kSlotBlock)
        return nullptr;
    void *slot = ElementSlots::Allocate(bytes);
    if (ElementSlots::Owns(slot))
        return slot;
    // The general allocator's block Allocate answered when the store is
    // full: this list takes one of malloc's instead, which freeBlock gives
    // back.
    ::operator delete(slot);
    return nullptr;
}
} // namespace

void TSuperList::reallocate(size_type room)
{
    const size_type n = size();
    if (room < n)
        room = n;
    if (room > kMostRoom)
        throw std::length_error("TSuperList: too many children");
    if (room == 0) {
        freeBlock(m_block);
        m_block = nullptr;
        return;
    }
    const size_type bytes = sizeof(Block) + room * sizeof(TElement *);
    const size_type kept = sizeof(Block) + n * sizeof(TElement *);
    void *memory = superListSlot(bytes);
    if (memory) {
        if (m_block) {
            std::memcpy(memory, m_block, kept);
            freeBlock(m_block);
        }
    } else if (m_block && (bytes <= kSmallBlock || ElementSlots::Owns(m_block))) {
        // A small block (a quadtree cell's) moves through the allocator's
        // per-thread cache, which realloc passes by; a slot's block grown
        // past the slots moves to the heap so too.
        memory = std::malloc(bytes);
        if (memory) {
            std::memcpy(memory, m_block, kept);
            freeBlock(m_block);
        }
    } else {
        memory = std::realloc(m_block, bytes);
    }
    if (!memory)
        throw std::bad_alloc();
    m_block = static_cast<Block *>(memory);
    m_block->size = quint32(n);
    m_block->room = quint32(room);
}

void TSuperList::grow(size_type needed)
{
    const size_type room = capacity();
    reallocate(std::max(needed, std::min(2 * room, kMostRoom)));
}

void TSuperList::checkIndex(size_type i) const
{
    if (i >= size())
        throw std::out_of_range("TSuperList: index out of range");
}

TElement **TSuperList::openGap(const_iterator at, size_type n)
{
    const size_type offset = size_type(at - begin());
    const size_type was = size();
    if (n == 0)
        return begin() + offset;
    if (n > kMostRoom - was)
        throw std::length_error("TSuperList: too many children");
    if (was + n > capacity())
        grow(was + n);
    TElement **items = m_block->items();
    std::memmove(items + offset + n, items + offset, (was - offset) * sizeof(TElement *));
    m_block->size = quint32(was + n);
    return items + offset;
}

TSuperList::iterator TSuperList::insert(const_iterator at, TElement *element)
{
    TElement **place = openGap(at, 1);
    *place = element;
    return place;
}

TSuperList::iterator TSuperList::insert(const_iterator at, size_type n, TElement *element)
{
    TElement **place = openGap(at, n);
    std::fill_n(place, n, element);
    return place;
}

TSuperList::iterator TSuperList::erase(const_iterator first, const_iterator last)
{
    TElement **items = begin();
    const size_type from = size_type(first - items);
    const size_type to = size_type(last - items);
    if (from == to)
        return items + from;
    std::memmove(items + from, items + to, (size() - to) * sizeof(TElement *));
    m_block->size -= quint32(to - from);
    return items + from;
}

void TSuperList::resize(size_type n, TElement *element)
{
    const size_type was = size();
    if (n <= was) {
        if (m_block)
            m_block->size = quint32(n);
        return;
    }
    insert(end(), n - was, element);
}

void TSuperList::swap(std::vector<TElement *> &other)
{
    std::vector<TElement *> mine(begin(), end());
    clear();
    if (other.empty())
        shrink_to_fit();
    else
        insertRun(begin(), other.begin(), other.end());
    other.swap(mine);
}

void TEntity::linkField(ChildFieldBase *field)
{
    TSuperList &l = list();
    field->m_owner = this;
    field->m_next = l.fields();
    l.setFields(field);
}

void TEntity::unlinkField(ChildFieldBase *field)
{
    if (m_elements.fields() == field) {
        m_elements.setFields(field->m_next);
    } else {
        for (ChildFieldBase *f = m_elements.fields(); f; f = f->m_next)
            if (f->m_next == field) {
                f->m_next = field->m_next;
                break;
            }
    }
    field->m_owner = nullptr;
    field->m_next = nullptr;
}

void TEntity::childLeft(TElement *child)
{
    if (!m_elements.fields() || !child)
        return;
    // A child listed twice stays held until its last place goes.
    int stillListed = -1;
    for (ChildFieldBase *f = m_elements.fields(); f;) {
        ChildFieldBase *next = f->m_next;
        if (f->m_child == child) {
            if (stillListed < 0)
                stillListed = IndexOf(child) >= 0 ? 1 : 0;
            if (!stillListed)
                f->forget();
        }
        f = next;
    }
}

void TEntity::forgetAllFields()
{
    while (ChildFieldBase *f = m_elements.fields())
        f->forget();
}

TSuperList &TEntity::list()
{
    makeHeldChildren();
    m_elements.setMade();
    return m_elements;
}

const TSuperList &TEntity::Children() const
{
    makeHeldChildren();
    return m_elements;
}

void TEntity::eraseAt(int index)
{
    TElement *child = m_elements[size_t(index)];
    m_elements.erase(m_elements.begin() + index);
    childLeft(child);
}

TElement *TEntity::ChildOfTakenRecord(int)
{
    return nullptr;
}

void TEntity::FillHeldChild(int, TElement *) const {}

void TEntity::BeginHeldWrite(TElement *, int) {}

TElement *TEntity::Get(int index)
{
    makeHeldChildren();
    if (!m_elements.made()) {
        list();
        return nullptr;
    }
    return m_elements.at(size_t(index));
}

void TEntity::Put(int index, TElement *item)
{
    // A raw slot write tells no owner list: the count moves here.
    OwnershipMoved();
    if (list().empty() && index == 0) {
        m_elements.push_back(item);
        return;
    }
    TElement *&slot = m_elements.at(size_t(index));
    TElement *old = slot;
    slot = item;
    childLeft(old);
}

int TEntity::IndexOf(const TElement *element) const
{
    makeHeldChildren();
    // Long lists (a layer's lines, freed one by one) are scanned eight
    // entries at a time: their 32-bit halves are compared with the
    // element's in wide registers, and only a group where some half
    // matches is looked at entry by entry. The first entry found is the
    // one a plain scan finds.
    using Halves = quint32 __attribute__((vector_size(16)));
    TElement *const *entries = m_elements.data();
    const size_t n = m_elements.size();
    const quint64 wanted = quint64(quintptr(element));
    const Halves pattern = {quint32(wanted), quint32(wanted >> 32), quint32(wanted), quint32(wanted >> 32)};
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        Halves group[4];
        std::memcpy(group, entries + i, sizeof group);
        const Halves hits = (group[0] == pattern) | (group[1] == pattern) | (group[2] == pattern) |
                            (group[3] == pattern);
        quint64 any[2];
        std::memcpy(any, &hits, sizeof any);
        if (any[0] | any[1])
            for (size_t k = i; k < i + 8; ++k)
                if (entries[k] == element)
                    return int(k);
    }
    for (; i < n; ++i)
        if (entries[i] == element)
            return int(i);
    return -1;
}

int TEntity::countUnvisited(WalkVisits &visits) const
{
    visits.visit(this);
    if (flags() & FlagHeldChildren)
        return HeldChildCount();
    int n = GetCount();
    for (TElement *child : Children()) {
        if (!child || visits.seen(child))
            continue;
        if (auto *sub = dynamic_cast<const TEntity *>(child))
            n += sub->countUnvisited(visits);
        else
            visits.visit(child);
    }
    return n;
}

int TEntity::WholeCount() const
{
    WalkVisits visits;
    return countUnvisited(visits);
}

TElement *TEntity::FindElementClass(const ClassInfo &c) const
{
    for (TElement *child : Children())
        if (child && child->InheritsFrom(c))
            return child;
    return nullptr;
}

TElement *TEntity::FindElementName(const QString &name) const
{
    for (TElement *child : Children())
        if (child && child->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

TElement *TEntity::FindElementByProperty(const QString &name, const QString &value) const
{
    const QString wanted = value.toUpper();
    for (TElement *child : Children())
        if (child && child->GetPropertyStringByName(name).toUpper() == wanted)
            return child;
    return nullptr;
}

TElement *TEntity::GetElement(const QString &name) const
{
    if (auto *aliases = FindChild<TAliases>())
        if (TElement *target = aliases->GetAlias(name))
            return target;
    return FindElementName(name);
}

void TEntity::SetElement(const QString &name, TElement *element)
{
    auto *aliases = FindChild<TAliases>();
    if (!aliases) {
        aliases = new TAliases;
        AddElement(aliases);
    }
    if (TElement *old = aliases->GetAlias(name))
        FreeElement(old);
    aliases->SetAlias(name, element);
    AddElement(element);
}

int TEntity::GetClassCount(const ClassInfo &c) const
{
    int n = 0;
    for (TElement *child : Children())
        if (child && child->InheritsFrom(c))
            ++n;
    return n;
}

TElement *TEntity::CreateElement(const QString &className, const QString &name)
{
    const ClassInfo *c = GetRegisteredClass(className);
    if (!c || !c->create)
        return nullptr;
    TElement *e = c->create();
    e->SetName(name);
    AddElement(e);
    return e;
}

TElement *TEntity::FindOrCreateElementName(const ClassInfo &c, const QString &name)
{
    if (TElement *found = FindElementName(name))
        return found;
    if (!c.create)
        return nullptr;
    TElement *e = c.create();
    e->SetName(name);
    AddElement(e);
    return e;
}

void TEntity::CheckNewChild(const TElement *element) const
{
    if (!element)
        return;
    if (const ClassInfo *c = ChildClass(); c && !element->InheritsFrom(*c))
        throw EPluvoError(QStringLiteral("Prvek %1 třídy %2 nelze vložit do %3: patří do něj jen prvky třídy %4.")
                              .arg(quotedName(element), element->ClassName(), quotedName(this), c->name));
    if (element == this)
        throw EPluvoError(QStringLiteral("Prvek %1 nelze vložit sám do sebe.").arg(quotedName(element)));
    if (!KnownNotOwnerScope::Vouches(element, this) && IsSelfOrOwnerOf(element, this))
        throw EPluvoError(QStringLiteral("Prvek %1 nelze vložit do prvku %2, který je jeho součástí: "
                                         "prvek by vlastnil sám sebe.")
                              .arg(quotedName(element), quotedName(this)));
}

void TEntity::AddElement(TElement *element)
{
    if (!element)
        return;
    CheckNewChild(element);
    element->AddOwner(this);
    movedUnlisted(element);
    // Adding at the end leaves held-back removals where they are: the
    // places they take out all lie before the new one.
    if (m_elements.made() && !(flags() & FlagHeldChildren))
        m_elements.push_back(element);
    else
        list().push_back(element);
}

void TEntity::AddElementsRun(TElement *const *elements, int count)
{
    if (count <= 0)
        return;
    // This entity and its owners up a chain of single owners: a child that
    // is none of them cannot own this entity. A branching or very long
    // chain leaves each child to the full check.
    constexpr int kChainSteps = 64;
    const TElement *chain[kChainSteps];
    int chainLength = 0;
    bool chainWhole = false;
    for (const TElement *e = this; chainLength < kChainSteps;) {
        chain[chainLength++] = e;
        if (e->GetOwnersCount() > 1)
            break;
        const TElement *next = nullptr;
        forEachOwner(e, [&](TElement *owner) { next = owner; });
        if (!next) {
            chainWhole = true;
            break;
        }
        e = next;
    }
    const ClassInfo *childClass = ChildClass();
    const ClassInfo *lastClassChecked = nullptr;
    TSuperList *l = nullptr;
    for (int i = 0; i < count; ++i) {
        TElement *element = elements[i];
        if (!element)
            continue;
        const ClassInfo *elementClass = &element->classInfo();
        const bool classOk = !childClass || elementClass == lastClassChecked || element->InheritsFrom(*childClass);
        if (classOk && chainWhole && std::find(chain, chain + chainLength, element) == chain + chainLength) {
            lastClassChecked = elementClass;
        } else {
            // Refused or not known to be safe: the full check, which raises
            // the error AddElement raises.
            CheckNewChild(element);
        }
        element->AddOwner(this);
        movedUnlisted(element);
        if (!l) {
            l = (m_elements.made() && !(flags() & FlagHeldChildren)) ? &m_elements : &list();
            if (l->capacity() < l->size() + size_t(count - i))
                l->reserve(std::max(l->size() + size_t(count - i), 2 * l->capacity()));
        }
        l->push_back(element);
    }
}

void TEntity::AdoptNewElements(TElement *const *elements, int count)
{
    if (count <= 0)
        return;
    CheckNewChild(elements[0]);
    TSuperList &l = (m_elements.made() && !(flags() & FlagHeldChildren)) ? m_elements : list();
    if (l.capacity() < l.size() + size_t(count))
        l.reserve(std::max(l.size() + size_t(count), 2 * l.capacity()));
    for (int i = 0; i < count; ++i) {
        elements[i]->AddOwner(this);
        movedUnlisted(elements[i]);
        l.push_back(elements[i]);
    }
}

void TEntity::InsertElement(int index, TElement *element)
{
    if (!element)
        return;
    makeHeldChildren();
    if (!m_elements.made() && index != 0)
        return;
    TSuperList &l = list();
    if (index < 0 || index > l.count())
        throw std::out_of_range("TEntity::InsertElement: index out of range");
    CheckNewChild(element);
    l.insert(l.begin() + index, element);
    element->AddOwner(this);
    movedUnlisted(element);
}

void TEntity::GetElements(TEntity *from, int fromIndex, int toIndex)
{
    if (!from || toIndex < fromIndex)
        return;
    for (int i = fromIndex; i <= toIndex; ++i)
        AddElement(from->Get(i));
}

void TEntity::ExchangeElements(TElement *e1, TElement *e2)
{
    ExchangeElementsIndex(IndexOf(e1), IndexOf(e2));
}

void TEntity::ExchangeElementsIndex(int i1, int i2)
{
    makeHeldChildren();
    if (i1 < 0 || i2 < 0 || i1 >= m_elements.count() || i2 >= m_elements.count())
        return;
    std::swap(m_elements[size_t(i1)], m_elements[size_t(i2)]);
    // Answers kept from walks over the children in order hold no longer.
    if (i1 != i2)
        OwnershipMoved();
}

bool TEntity::defersRemovalOf(const TElement *element) const
{
    // Only a child the list certainly holds is held back, so that the sweep
    // takes out exactly the places the removals one by one would have; a
    // list with child fields is kept exact at once (they let go of a child
    // when its place goes).
    return m_elements.held() && m_elements.held()->deferring > 0 && !m_elements.fields() && !(flags() & FlagHeldChildren) &&
           element->KeepsOwnersList() && element->IsMyOwner(this);
}

void TEntity::sweepRemovals()
{
    TSuperList &l = m_elements;
    TSuperList::HeldRemovals &h = *l.held();
    // Each held-back removal takes out the first place of its child that is
    // still there, as RemoveElement does one by one: an address is counted
    // as often as it left.
    std::unordered_map<const TElement *, int> left;
    left.reserve(h.pending.size());
    for (const TElement *child : h.pending)
        ++left[child];
    h.pending.clear();
    ++h.sweeps;
    auto kept = l.begin();
    for (auto it = l.begin(); it != l.end(); ++it) {
        if (!left.empty())
            if (auto found = left.find(*it); found != left.end()) {
                if (--found->second == 0)
                    left.erase(found);
                continue;
            }
        *kept++ = *it;
    }
    l.erase(kept, l.end());
}

void TEntity::RemoveElement(TElement *element)
{
    if (!element || !m_elements.made())
        return;
    const bool defer = defersRemovalOf(element);
    try {
        element->RemoveOwner(this);
    } catch (...) {
        port::host().beep();
    }
    if (defer && m_elements.held()) {
        m_elements.held()->pending.push_back(element);
        return;
    }
    int i = IndexOf(element);
    if (i >= 0)
        eraseAt(i);
}

void TEntity::RemoveElementIndex(int index)
{
    makeHeldChildren();
    if (index < 0 || index >= m_elements.count())
        return;
    TElement *element = m_elements[size_t(index)];
    if (element) {
        try {
            element->RemoveOwner(this);
        } catch (...) {
            port::host().beep();
        }
    }
    eraseAt(index);
}

void TEntity::freeChild(TElement *child)
{
    // The child has left the list already. Freed only when every owner
    // agrees; otherwise it stays alive, held by its other owners.
    if (child->IsPossibleToFree()) {
        child->RemoveOwner(this);
        delete child;
    } else {
        child->RemoveOwner(this);
    }
}

void TEntity::FreeElement(TElement *element)
{
    // Within a DeferredRemovals scope the place leaves with the next sweep;
    // the child is freed (or let go) at once, as below.
    if (element && defersRemovalOf(element)) {
        m_elements.held()->pending.push_back(element);
        try {
            freeChild(element);
        } catch (const std::exception &e) {
            port::showError(QStringLiteral("TEntity.FreeElement\r\n") + ExceptionText(e));
        }
        return;
    }
    int i = IndexOf(element);
    if (i < 0)
        return;
    FreeElementIndex(i);
}

void TEntity::FreeElementIndex(int index)
{
    makeHeldChildren();
    if (index < 0 || index >= m_elements.count())
        return;
    TElement *child = m_elements[size_t(index)];
    eraseAt(index);
    if (!child)
        return;
    try {
        freeChild(child);
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("TEntity.FreeElement\r\n") + ExceptionText(e));
    }
}

// The children of a long list lie apart in memory, and so do their own
// children (a layer's records and their geometries): while one child goes,
// the one freed a few steps on is asked for whole; of one nearer, whose
// memory has come by then, the list of its children; of one nearer still,
// the first of those children.
struct TEntity::FreeAhead {
    static void lines(const void *p)
    {
        const char *c = static_cast<const char *>(p);
        __builtin_prefetch(c);
        __builtin_prefetch(c + 64);
        __builtin_prefetch(c + 128);
    }
    void step(const TSuperList &l)
    {
        const size_t n = l.size();
        TElement *const *e = l.data();
        if (n > kFar && e[n - 1 - kFar])
            lines(e[n - 1 - kFar]);
        if (n > kMid && e[n - 1 - kMid])
            if (const TEntity *sub = m_mid.entity(e[n - 1 - kMid]); sub && !sub->m_elements.empty())
                __builtin_prefetch(sub->m_elements.data());
        if (n > kNear && e[n - 1 - kNear])
            if (const TEntity *sub = m_near.entity(e[n - 1 - kNear]); sub && !sub->m_elements.empty())
                if (const TElement *first = sub->m_elements.front())
                    lines(first);
    }

private:
    // The child as an entity. The answer for a class is kept, as the
    // children of a long list are mostly of one class; each step keeps its
    // own, so that a list of two classes in turn is answered at once too.
    struct EntityOf {
        const TEntity *entity(const TElement *c)
        {
            const std::type_info *t = &typeid(*c);
            if (t != type) {
                type = t;
                isEntity = dynamic_cast<const TEntity *>(c) != nullptr;
            }
            return isEntity ? static_cast<const TEntity *>(c) : nullptr;
        }
        const std::type_info *type = nullptr;
        bool isEntity = false;
    };
    static constexpr size_t kFar = 12;
    static constexpr size_t kMid = 7;
    static constexpr size_t kNear = 3;
    EntityOf m_mid, m_near;
};

void TEntity::FreeAll()
{
    settleRemovals();
    dropHeldChildren();
    // An entity that let go of its children already (a line whose vertices
    // went at once) returns here, before the free below sets up its frame;
    // the list's block goes back either way.
    if (m_elements.empty()) {
        m_elements.shrink_to_fit();
        return;
    }
    [this]() __attribute__((noinline)) {
        pumpBeforeLongFree(m_elements.count());
        // Every child leaves: the fields let go of theirs first. Each child
        // leaves the list before it is freed, so that after an exception no
        // freed child stays listed.
        forgetAllFields();
        FreeAhead ahead;
        // A child freed at once leaves its owner without the owners list,
        // which moves the ownership count for every other child: it is moved
        // after the first such child, and again after the first that follows
        // a child freed the usual way (whose handlers may have asked the
        // owners meanwhile); no memory given back is handed out before.
        bool moved = false;
        try {
            while (!m_elements.empty()) {
                ahead.step(m_elements);
                TElement *child = m_elements.back();
                m_elements.pop_back();
                // The fields were let go above: only one a handler linked
                // meanwhile is looked at.
                if (m_elements.fields())
                    childLeft(child);
                if (!child)
                    continue;
                // Asked of every child: a class found from its record, without
                // a dynamic cast (an entity's list is often of one child).
                auto *sub = ElementAs<TEntity>(child);
                if (sub && sub->FreeAsPlainChild(this)) {
                    if (!moved) {
                        OwnershipMoved();
                        moved = true;
                    }
                    continue;
                }
                moved = false;
                freeChild(child);
            }
        } catch (const std::exception &e) {
            port::showError(GetName() + QStringLiteral(" TEntity.FreeAll\r\n") + ExceptionText(e));
        }
        m_elements.shrink_to_fit();
    }();
}

bool TEntity::FreeAsPlainChild(TEntity *)
{
    return false;
}

void TEntity::HardFreeAll()
{
    settleRemovals();
    dropHeldChildren();
    pumpBeforeLongFree(m_elements.count());
    forgetAllFields();
    while (!m_elements.empty()) {
        TElement *child = m_elements.back();
        m_elements.pop_back();
        childLeft(child);
        if (!child)
            continue;
        try {
            child->RemoveOwner(this);
            // Detach from the other owners as well, so none keeps a
            // dangling reference.
            for (int i = child->GetOwnersCount() - 1; i >= 0; --i)
                if (auto *owner = dynamic_cast<TEntity *>(child->GetOwnerEntity(i)))
                    owner->RemoveElement(child);
            delete child;
        } catch (...) {
        }
    }
}

void TEntity::FastFreeAll()
{
    settleRemovals();
    dropHeldChildren();
    // For trees owned exclusively: no owner bookkeeping. An owner element
    // would still detach itself from the owners it lists in its destructor,
    // so the list is cut away first.
    forgetAllFields();
    TSuperList items;
    items.swap(m_elements);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        TElement *child = *it;
        if (!child)
            continue;
        if (auto *sub = dynamic_cast<TEntity *>(child))
            sub->FastFreeAll();
        child->RemoveOwner(this);
        delete child;
    }
}

void TEntity::Clear()
{
    settleRemovals();
    dropHeldChildren();
    forgetAllFields();
    if (!m_elements.empty()) {
        // The children keep their owner entries: the count moves here.
        m_elements.clear();
        OwnershipMoved();
    }
}

int TEntity::SumSizeUnmarked(WalkVisits &visits) const
{
    visits.visit(this);
    int size = GetSize();
    for (TElement *child : Children())
        if (child && !visits.seen(child))
            size += child->SumSizeUnmarked(visits);
    return size;
}

void TEntity::ResetIDs()
{
    const int mark = CurrentPassMark();
    SetID(mark);
    if (flags() & FlagHeldChildren)
        return; // children kept as values carry no mark
    for (TElement *child : Children())
        if (child && child->GetID() != mark)
            child->ResetIDs();
}

TElement *TEntity::CreateEnvelope()
{
    auto *env = dynamic_cast<TEntity *>(TElement::CreateEnvelope());
    if (!env)
        return nullptr;
    for (TElement *child : Children()) {
        if (!child)
            continue;
        if (child->NoOwners()) {
            if (TElement *childEnv = child->CreateEnvelope())
                env->AddElement(childEnv);
        } else {
            env->AddElement(child);
        }
    }
    return env;
}

void TEntity::OnTimer()
{
    for (TElement *child : Children())
        if (child)
            child->OnTimer();
}

void TEntity::SetAddAllFrom(TElement *e)
{
    auto *from = dynamic_cast<TEntity *>(e);
    if (!from)
        return;
    const std::vector<TElement *> items = from->Children();
    for (TElement *child : items)
        AddElement(child);
}

void TEntity::SetAddAllFromRev(TElement *e)
{
    auto *from = dynamic_cast<TEntity *>(e);
    if (!from)
        return;
    const std::vector<TElement *> items = from->Children();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        AddElement(*it);
}

// -------------------------------------------------------------- TNameEntity

PLUVO_DEFINE_CLASS_NOPROPS(TNameEntity, TEntity, "e_Entity")

QString TNameEntity::GetName() const
{
    return StoredName().isEmpty() ? ClassName() : *m_name;
}

namespace {
// The empty, not null, name every entity given one shares. Never freed:
// entities still let go of their names while the program's static
// objects go away.
QString *sharedEmptyName()
{
    static QString *const empty = new QString(QLatin1String(""));
    return empty;
}
} // namespace

void TNameEntity::NameDeleter::operator()(QString *name) const
{
    if (name != sharedEmptyName())
        delete name;
}

const QString &TNameEntity::StoredName() const
{
    static const QString none;
    return m_name ? *m_name : none;
}

void TNameEntity::storeName(const QString &name)
{
    if (name.isNull())
        m_name.reset();
    else if (name.isEmpty())
        m_name.reset(sharedEmptyName());
    else if (m_name && m_name.get() != sharedEmptyName())
        *m_name = name;
    else
        m_name.reset(new QString(name));
}

int TNameEntity::GetSize() const
{
    return TEntity::GetSize() + (StoredName().isEmpty() ? 0 : int(m_name->size()) + 1);
}

// ------------------------------------------------------------- TOwnerEntity

PLUVO_DEFINE_CLASS_NOPROPS(TOwnerEntity, TNameEntity, "e_Entity")

TOwnerEntity::~TOwnerEntity()
{
    dropForeignOwners();
}

void TOwnerEntity::beforeFree()
{
    dropForeignOwners();
    WithOwnerList<TNameEntity>::beforeFree();
}

bool TOwnerEntity::PlainUpToOwnerEntity(const TEntity *owner) const
{
    // The flags in one read: a number, a free begun, kept children made
    // within a scope or being written by a save.
    if (flags() & (FlagHasHandle | FlagDying | FlagFreeing | FlagWoken | FlagHeldWrite))
        return false;
    if (!m_elements.empty() || m_elements.capacity() != 0 || m_elements.fields() || m_elements.held())
        return false;
    if (hasNameBlock())
        return false;
    return m_owners.isOnly(owner);
}

void TOwnerEntity::EndPlainFree(std::initializer_list<const TElement *> parts, void *block)
{
    // As the usual free does first: from here on no number is given out, and
    // one given by another thread since the check is taken back.
    const quint32 before = raiseFlags(FlagFreeing | FlagDying);
    if ((before & FlagHasHandle) && !(before & FlagDying))
        ElementHandles::release(this);
    for (const TElement *part : parts) {
        if (part->flags() & FlagHasHandle)
            ElementHandles::release(part);
        detail::NoteElementDestroyed(part);
    }
    detail::NoteElementDestroyed(this);
    ElementSlots::Release(block, dynamic_cast<void *>(const_cast<TOwnerEntity *>(this)));
}

void TOwnerEntity::dropForeignOwners()
{
    // An owner that is not a container cannot hold us and is reported; the
    // owners-list base then detaches us from the rest, last to first. Most
    // elements have only containers for owners: the list is copied only
    // when one is not. An element its container let go of before its free
    // (every child of a layer that goes) has no owners left: that check
    // comes before the walk sets up its frame.
    if (m_owners.count() == 0)
        return;
    [this]() __attribute__((noinline)) {
        bool foreign = false;
        for (TElement *owner : m_owners)
            if (owner && !ElementAs<TEntity>(owner)) {
                foreign = true;
                break;
            }
        if (!foreign)
            return;
        const std::vector<TElement *> owners = m_owners.toVector();
        for (auto it = owners.rbegin(); it != owners.rend(); ++it) {
            if (*it && !ElementAs<TEntity>(*it)) {
                port::showMessage(QStringLiteral("TOwnerEntity.Destroy: Špatný vlastník"));
                m_owners.removeFirst(*it);
            }
        }
    }();
}

TElement *TOwnerEntity::GetOwnerEntity(int index) const
{
    if (index < 0 || index >= m_owners.count())
        return nullptr;
    TElement *owner = m_owners.at(index);
    if (!owner) {
        port::showMessage(QStringLiteral("TOwnerEntity(") + GetName() +
                          QStringLiteral(").GetOwner: Objekt vlastníka je prázdný"));
        return nullptr;
    }
    if (!ElementAs<TEntity>(owner)) {
        port::showMessage(QStringLiteral("TOwnerEntity(") + GetName() +
                          QStringLiteral(").GetOwner: Objekt vlastníka není TEntity"));
        return nullptr;
    }
    return owner;
}

bool TOwnerEntity::Holds(const TElement *element) const
{
    if (element && element->KeepsOwnersList())
        return element->IsMyOwner(this);
    return IndexOf(element) >= 0;
}

TElement *TOwnerEntity::CreateSubEntity(const ClassInfo &c, const QString &name)
{
    const QString n = name.isEmpty() ? QStringLiteral("no name") : name;
    if (TElement *found = FindElementName(n))
        return found;
    if (!c.create)
        return nullptr;
    TElement *e = c.create();
    e->SetName(n);
    // Sorted by character codes, letter case significant.
    const auto &items = Children();
    if (items.empty() || QString::compare(n, items.back()->GetName(), Qt::CaseSensitive) >= 0) {
        AddElement(e);
        return e;
    }
    int pos = 0;
    while (pos < int(items.size()) &&
           QString::compare(items[size_t(pos)]->GetName(), n, Qt::CaseSensitive) <= 0)
        ++pos;
    InsertElement(pos, e);
    return e;
}

// ----------------------------------------------------------------- TAliases

PLUVO_DEFINE_CLASS_NOPROPS(TAliases, TEntity, "e_Entity")

TElement *TAliases::GetAlias(const QString &name) const
{
    auto *alias = dynamic_cast<TAliasElement *>(FindElementName(name));
    return alias ? alias->Element() : nullptr;
}

void TAliases::SetAlias(const QString &name, TElement *element)
{
    if (!element)
        return;
    auto *alias = dynamic_cast<TAliasElement *>(FindElementName(name));
    if (!alias) {
        alias = new TAliasElement;
        alias->SetName(name);
        AddElement(alias);
    }
    alias->SetElement(element);
}

// ------------------------------------------------------------- TQuickEntity

PLUVO_DEFINE_CLASS(TQuickEntity, TEntity, "e_Entity")

void TQuickEntity::declareProperties(PropertyTable<TQuickEntity> &t)
{
    t.writeOnly("ClearIt", &Self::SetClearIt);
}

TQuickEntity::~TQuickEntity()
{
    Clear();
}

void TQuickEntity::beforeFree()
{
    // Not TEntity's: that would free the listed elements.
    Clear();
    TElement::beforeFree();
}

void TQuickEntity::AddElement(TElement *element)
{
    if (element)
        list().push_back(element);
}

void TQuickEntity::InsertElement(int index, TElement *element)
{
    if (!element || (!m_elements.made() && index != 0))
        return;
    TSuperList &l = list();
    if (index < 0 || index > l.count())
        throw std::out_of_range("TQuickEntity::InsertElement: index out of range");
    l.insert(l.begin() + index, element);
}

// ---------------------------------------------------------- TEnvelopeEntity

PLUVO_DEFINE_CLASS_NOPROPS(TEnvelopeEntity, TEntity, "e_Entity")

TElement *TEnvelopeEntity::FindClassInOwners(const ClassInfo &c)
{
    if (InheritsFrom(c))
        return this;
    return m_owner ? m_owner->FindClassInOwners(c) : nullptr;
}

TElement *TEnvelopeEntity::FindClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner)
{
    if (InheritsFrom(c))
        return nullptr;
    return m_owner ? m_owner->FindClassWithOwnerInOwners(c, owner) : nullptr;
}

TElement *TEnvelopeEntity::FindFirstClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner)
{
    if (InheritsFrom(c))
        return nullptr;
    return m_owner ? m_owner->FindFirstClassWithOwnerInOwners(c, owner) : nullptr;
}

TElement *TEnvelopeEntity::FindOwnerClass(const ClassInfo &c) const
{
    if (InheritsFrom(c))
        return const_cast<TEnvelopeEntity *>(this);
    if (m_owner && m_owner->InheritsFrom(c))
        return m_owner;
    return nullptr;
}

// ------------------------------------------------------------ TStringEntity

PLUVO_DEFINE_CLASS(TStringEntity, TOwnerEntity, "e_Entity")

void TStringEntity::declareProperties(PropertyTable<TStringEntity> &t)
{
    t.add("Value", &Self::Value, &Self::SetValue);
}

} // namespace pluvo
