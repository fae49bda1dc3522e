#include "platform/core/elements/e_Element.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/OwnerEntities.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/TreeCheck.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/MainThread.h"

#include <limits>

namespace pluvo {

namespace {
int g_passMark = 0;
} // namespace

int NewPassMark()
{
    VOREM_ASSERT_MAIN_THREAD("NewPassMark");
    // Counting down from -3 keeps marks apart from -1 (new), -2 (a nested
    // record in model files) and the non-negative IDs savers give; after the
    // lowest value it starts again.
    if (g_passMark >= -2 || g_passMark == std::numeric_limits<int>::min())
        g_passMark = -3;
    else
        --g_passMark;
    return g_passMark;
}

int CurrentPassMark()
{
    return g_passMark;
}

void SetCurrentPassMark(int mark)
{
    VOREM_ASSERT_MAIN_THREAD("SetCurrentPassMark");
    g_passMark = mark;
}

namespace {
// The first owner passing the test; an envelope owner is looked through at
// the element it stands for.
template <typename Test> TElement *firstOwnerWhere(const OwnerList &owners, Test test)
{
    for (int i = 0; i < owners.count(); ++i) {
        TElement *o = owners.at(i);
        // Through the class table: a dynamic_cast that fails compares type
        // names, and owner searches run once an element in model walks.
        if (auto *env = ElementAs<TEnvelopeEntity>(o))
            o = env->Owner();
        if (o && test(o))
            return o;
    }
    return nullptr;
}
} // namespace

TElement *FindOwnerClassIn(const OwnerList &owners, const ClassInfo &c)
{
    return firstOwnerWhere(owners, [&](TElement *o) { return o->InheritsFrom(c); });
}

TElement *FindOwnerNameIn(const OwnerList &owners, const QString &name)
{
    return firstOwnerWhere(owners, [&](TElement *o) { return o->GetName() == name; });
}

// ------------------------------------------------------------ owner searches

namespace {
// The elements one owner search (with everything it asks further up) has
// met so far on this thread. Owners may form a cycle (an element owning one
// of its owners), and an element may be reached through several owners;
// each is asked once, so the search ends and its first answer is the one
// the plain depth-first search would give.
struct OwnerSearchState {
    std::vector<const TElement *> met;
    int depth = 0;
};
thread_local OwnerSearchState t_ownerSearch;
} // namespace

OwnerSearchStep::OwnerSearchStep(const TElement *element)
{
    OwnerSearchState &s = t_ownerSearch;
    if (s.depth++ == 0)
        s.met.clear();
    for (const TElement *e : s.met)
        if (e == element) {
            m_metBefore = true;
            return;
        }
    s.met.push_back(element);
}

OwnerSearchStep::~OwnerSearchStep()
{
    --t_ownerSearch.depth;
}

// ----------------------------------------------------------------- TElement

const ClassInfo &TElement::staticClass()
{
    static const ClassInfo *info = describeClass<TElement>("TElement", nullptr, "e_Element");
    return *info;
}
static const DefinedClass definedElementClass{&TElement::staticClass};

void TElement::declareProperties(PropertyTable<TElement> &t)
{
    t.add("ID", &Self::GetID, &Self::SetID).stored(false);
    t.add("Name", &Self::GetName, &Self::SetName).storedWhen(&Self::StoreName);
    t.readOnly("OwnersCount", &Self::OwnersCountProp);
    t.readOnly("Size", &Self::SizeProp);
    t.readOnly("WholeSize", &Self::GetWholeSize);
    t.readOnly("_ClassName", &Self::ClassNameProp);
}

TElement::TElement()
{
    detail::NoteElementCreated(this);
}

TElement::~TElement()
{
    EndReferenceNumber();
    detail::NoteElementDestroyed(this);
}

void TElement::EndReferenceNumber()
{
    // The flag goes up only here, with the number let go in the same step:
    // once it is up (a delete raised it before the destructor runs) there
    // is nothing left to do, and a plain read tells so.
    if (flags() & FlagDying)
        return;
    const quint32 before = raiseFlags(FlagDying);
    if ((before & FlagHasHandle) && !(before & FlagDying))
        ElementHandles::release(this);
}

void TElement::operator delete(TElement *element, std::destroying_delete_t)
{
    // A second delete of an element already on its way out (a handler that
    // ran during the first phase) is not a second free. The first one lets
    // go of the number in the same step (one atomic write per free).
    const quint32 before = element->raiseFlags(FlagFreeing | FlagDying);
    if (before & FlagFreeing)
        return;
    // The slots of the children this free frees, and the element's own,
    // go back in groups.
    const ElementSlots::ReleaseBatch batch;
    if ((before & FlagHasHandle) && !(before & FlagDying))
        ElementHandles::release(element);
    element->beforeFree();
    void *memory = dynamic_cast<void *>(element);
    element->~TElement();
    // An element made in a slot (ElementSlots.h) gives its slot back.
    ElementSlots::Release(memory);
}

QString TElement::GetName() const
{
    return ClassName();
}

void TElement::SetName(const QString &) {}

int TElement::GetSize() const
{
    return int(classInfo().instanceSize);
}

int TElement::GetWholeSize() const
{
    WalkVisits visits;
    return SumSizeUnmarked(visits);
}

int TElement::SumSizeUnmarked(WalkVisits &visits) const
{
    visits.visit(this);
    return GetSize();
}

TElement *TElement::GetOwnerEntity(int) const
{
    return nullptr;
}
void TElement::PutOwner(int, TElement *) {}
void TElement::AddOwner(TElement *) {}
void TElement::RemoveOwner(TElement *) {}
bool TElement::IsMyOwner(const TElement *) const
{
    return false;
}
TElement *TElement::FindOwnerClass(const ClassInfo &) const
{
    return nullptr;
}
TElement *TElement::FindOwnerName(const QString &) const
{
    return nullptr;
}

namespace {

// One FindClassInOwners search: the depth-first walk up the owners, each
// element met once, an envelope looked through unmarked at the element it
// stands for (as TEnvelopeEntity::FindClassInOwners does). The elements
// met are kept on the stack; a search that meets more of them than that
// holds is made again with the general marks (OwnerSearchStep).
class OwnerClassSearch {
public:
    explicit OwnerClassSearch(const ClassInfo &c) : m_class(c) {}

    TElement *find(TElement *e)
    {
        const ClassInfo &info = e->classInfo();
        if (info.inheritsFrom(TEnvelopeEntity::staticClass())) {
            if (info.inheritsFrom(m_class))
                return e;
            TElement *owner = static_cast<TEnvelopeEntity *>(e)->Owner();
            return owner ? find(owner) : nullptr;
        }
        for (int i = 0; i < m_count; ++i)
            if (m_met[i] == e)
                return nullptr;
        if (m_count == kMarks) {
            m_overflow = true;
            return nullptr;
        }
        m_met[m_count++] = e;
        if (info.inheritsFrom(m_class))
            return e;
        TElement *found = nullptr;
        ForEachOwnerEntity(*e, [&](TElement *owner) {
            found = find(owner);
            return !found && !m_overflow;
        });
        return m_overflow ? nullptr : found;
    }
    bool overflow() const { return m_overflow; }

private:
    static constexpr int kMarks = 48;
    const ClassInfo &m_class;
    const TElement *m_met[kMarks];
    int m_count = 0;
    bool m_overflow = false;
};

// The same search with the marks of OwnerSearchStep, for as many owners
// as there are.
TElement *findClassInOwnersMarked(TElement *e, const ClassInfo &c)
{
    if (e->InheritsFrom(TEnvelopeEntity::staticClass())) {
        if (e->InheritsFrom(c))
            return e;
        TElement *owner = static_cast<TEnvelopeEntity *>(e)->Owner();
        return owner ? findClassInOwnersMarked(owner, c) : nullptr;
    }
    OwnerSearchStep step(e);
    if (step.metBefore())
        return nullptr;
    if (e->InheritsFrom(c))
        return e;
    for (int i = 0; i < e->GetOwnersCount(); ++i)
        if (TElement *o = e->GetOwnerEntity(i))
            if (TElement *found = findClassInOwnersMarked(o, c))
                return found;
    return nullptr;
}

} // namespace

TElement *TElement::FindClassInOwners(const ClassInfo &c)
{
    // Asked many times a run by the tools that find the unit above a map
    // object: the usual few owners are searched without the shared marks.
    OwnerClassSearch search(c);
    TElement *found = search.find(this);
    return search.overflow() ? findClassInOwnersMarked(this, c) : found;
}

TElement *TElement::FindClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner)
{
    OwnerSearchStep step(this);
    if (step.metBefore())
        return nullptr;
    if (InheritsFrom(c) && IsMyOwner(owner))
        return this;
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TElement *o = GetOwnerEntity(i))
            if (TElement *found = o->FindClassWithOwnerInOwners(c, owner))
                return found;
    return nullptr;
}

TElement *TElement::FindFirstClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner)
{
    OwnerSearchStep step(this);
    if (step.metBefore())
        return nullptr;
    if (InheritsFrom(c))
        return IsMyOwner(owner) ? this : nullptr;
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TElement *o = GetOwnerEntity(i))
            if (TElement *found = o->FindFirstClassWithOwnerInOwners(c, owner))
                return found;
    return nullptr;
}

bool TElement::IsPossibleToFree()
{
    int n = GetOwnersCount();
    if (n <= 1)
        return true;
    // A container freeing its children asks this of every child that has
    // other holders as well: a kept list is read in place, an empty or
    // foreign slot still goes through GetOwnerEntity (which reports it).
    const OwnerList *kept = KeptOwners();
    for (int i = 0; i < n; ++i) {
        TElement *owner = kept ? kept->at(i) : nullptr;
        auto *entity = owner ? ElementAs<TEntity>(owner) : nullptr;
        if (!entity)
            entity = ElementAs<TEntity>(GetOwnerEntity(i));
        if (!entity || !entity->CanFreeElement(this))
            return false;
    }
    return true;
}

void TElement::ResetID()
{
    NewPassMark();
    ResetIDs();
}

void TElement::ResetIDs()
{
    m_id = CurrentPassMark();
}

TElement *TElement::CreateEnvelope()
{
    // Plain construction: the envelope's ID is 0, not -1.
    TElement *env = classInfo().create ? classInfo().create() : nullptr;
    if (!env)
        return nullptr;
    env->m_id = 0;
    env->SetName(QStringLiteral("Obálka: ") + GetName());
    return env;
}

void TElement::HandleMessage(TPluvoMessage *&, bool &) {}

bool TElement::HasPropertyByName(const QString &name) const
{
    return classInfo().propertyIndex(name) >= 0;
}

QString TElement::GetPropertyStringByName(const QString &name) const
{
    const PropInfo *p = classInfo().property(name);
    return p ? GetPropertyText(this, *p) : QString();
}

void TElement::SetPropertyStringByName(const QString &name, const QString &value)
{
    if (const PropInfo *p = classInfo().property(name))
        SetPropertyText(this, *p, value);
}

qint64 TElement::GetPropertyLongIntByName(const QString &name) const
{
    return TextToInt64(GetPropertyStringByName(name));
}

void TElement::SetPropertyLongIntByName(const QString &name, qint64 value)
{
    SetPropertyStringByName(name, QString::number(value));
}

int TElement::GetPropertyIntByName(const QString &name) const
{
    return int(GetPropertyLongIntByName(name));
}

void TElement::SetPropertyIntByName(const QString &name, int value)
{
    SetPropertyStringByName(name, QString::number(value));
}

bool TElement::GetPropertyBooleanByName(const QString &name) const
{
    return TextToBool(GetPropertyStringByName(name));
}

void TElement::SetPropertyBooleanByName(const QString &name, bool value)
{
    SetPropertyStringByName(name, BoolToText(value));
}

// ------------------------------------------------------------- TNameElement

PLUVO_DEFINE_CLASS_NOPROPS(TNameElement, TElement, "e_Element")

QString TNameElement::GetName() const
{
    return m_name ? *m_name : ClassName();
}

const QString &TNameElement::StoredName() const
{
    static const QString none;
    return m_name ? *m_name : none;
}

void TNameElement::storeName(const QString &name)
{
    if (name.isEmpty())
        m_name.reset();
    else if (m_name)
        *m_name = name;
    else
        m_name = std::make_unique<QString>(name);
}

int TNameElement::GetSize() const
{
    return TElement::GetSize() + int(StoredName().size()) + 1;
}

// ------------------------------------------------------------ TOwnerElement

PLUVO_DEFINE_CLASS_NOPROPS(TOwnerElement, TNameElement, "e_Element")

PLUVO_DEFINE_CLASS_NOPROPS(TAliasElement, TOwnerElement, "e_Element")
PLUVO_DEFINE_CLASS_NOPROPS(TYouShallNotPass, TElement, "e_Element")

} // namespace pluvo
