/*
 * Holds forest elements as an ordered child list with a current element and, for larger sets, an
 * index by name. AddElement checks the class, puts the set's prefix before the name, frees the
 * others in single-element mode and makes the newcomer current. Removals report to memberLeaving,
 * which lets go of the current element and the index entry before the pointer can become invalid.
 * The index is made at the first search of a set that is large enough, follows later changes, and
 * is rebuilt when its count no longer agrees with the list. Changes of the current element pass
 * through nastavAktualni, which advances a counter shared by all sets.
 */
#include "forest/model/sets/e_LesniMnozina.h"

#include "forest/model/sets/AsForestSet.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/port/ui/Host.h"

#include <QStringBuilder>

#include <algorithm>
#include <atomic>

namespace pluvo {

namespace {

// Answered in place of a designation when the set has no current element of its own.
const QString kPrvekNeni = QStringLiteral("PrvekNeni");
// Sets of fewer elements are searched in order.
constexpr int kIndexFrom = 24;
// Designation of the element that makeVzdyCurrent finds or makes.
const QString kVzdy = QStringLiteral("Vzdy");

// Such members call memberLeaving from their own RemoveOwner. If the set reported them as well,
// one departure would be taken off the index counts twice.
bool reportsItself(const TElement *e)
{
    return dynamic_cast<const SetMemberMark *>(e) != nullptr;
}

} // namespace

void SetMemberRenamed(TElement *owner, TElement *member)
{
    if (auto *set = AsForestSet(owner))
        set->memberRenamed(member);
}

void SetMemberLeaving(TElement *owner, TElement *member)
{
    if (auto *set = AsForestSet(owner))
        set->memberLeaving(member);
}

void SetMemberDestroyed(TElement *owner, TElement *member)
{
    // Goes through RemoveElement because the child list has to lose the pointer too, not just the
    // index.
    if (auto *set = AsForestSet(owner))
        set->RemoveElement(member);
}

// ------------------------------------------------------------ the class

PLUVO_DEFINE_CLASS(TLesniMnozina, TObecnyLesniPrvek, "e_ObecnyLesniPrvek")

void TLesniMnozina::declareProperties(PropertyTable<TLesniMnozina> &t)
{
    // What a set file needs to be reopened as it was; the read-only mark is
    // decided by the write lock at opening, and single-element mode by the
    // level that makes the set, so neither is stored.
    t.add("AktualniPrvek", &Self::AktualniPrvek, &Self::SetAktualniPrvek);
    t.add("AdresaZuku", &Self::AdresaZuku, &Self::SetAdresaZuku);
    t.add("KontrolovatSdileni", &Self::KontrolovatSdileni, &Self::SetKontrolovatSdileni);
    t.add("PouzeCteni", &Self::PouzeCteni, &Self::SetPouzeCteni).stored(false);
    t.add("PredponaName", &Self::PredponaName, &Self::SetPredponaName);
    t.add("JmenoStarehoPrvku", &Self::JmenoStarehoPrvku, &Self::SetJmenoStarehoPrvku);
    t.readOnly("NechavatJenJedenPrvek", &Self::NechavatJenJedenPrvek);
    t.readOnly("PoradiAktualnihoPrvku", &Self::GetPoradiAktualnihoPrvku);
    // Another way to the current element, by designation; AktualniPrvek already stores the element
    // itself.
    t.add("JmenoAktualnihoPrvku", &Self::GetJmenoAktualnihoPrvku, &Self::SetJmenoAktualnihoPrvku)
        .stored(false);
    t.readOnly("AktualniPrvekVzdy", &Self::AktualniPrvekVzdyProp);
    t.readOnly("AktualniPrvekVzdyN", &Self::AktualniPrvekVzdyNProp);
    t.readOnly("AktualniPrvekKdyzJe", &Self::AktualniPrvekKdyzJeProp);
    t.readOnly("PocetPrvku", &Self::GetPocetPrvku);
    // Writing a designation to these makes or selects an element, so there is no value to read
    // back.
    t.writeOnly("NovyPrvek", &Self::SetNovyPrvek);
    t.writeOnly("NovyPrvekVzdy", &Self::SetNovyPrvekVzdy);
    t.writeOnly("NovyNeboAktualniPrvek", &Self::SetNovyNeboAktualniPrvek);
}

TLesniMnozina::TLesniMnozina() = default;

TLesniMnozina::~TLesniMnozina()
{
    // The element made by GetPrazdny is no child of the set, so FreeAll would not reach it.
    m_prazdny.reset();
    // The elements go while the set can still follow them.
    FreeAll();
}

void TLesniMnozina::SetElementClass(const ClassInfo *c)
{
    m_elementClass = c;
    // Each entry remembers whether its member is of the set's class; those answers were given for
    // the former class.
    if (m_indexed)
        rebuildIndex();
}

bool TLesniMnozina::JeTypemProMnozinu(const TElement *element) const
{
    // Without an element class the set accepts any element.
    return element && (!m_elementClass || element->InheritsFrom(*m_elementClass));
}

TElement *TLesniMnozina::createElement() const
{
    // Null when no class is set or the class cannot be created; callers have to check.
    if (!m_elementClass || !m_elementClass->create)
        return nullptr;
    return m_elementClass->create();
}

// ------------------------------------------------------------ the name index

void TLesniMnozina::indexMember(TElement *member)
{
    if (!m_indexed)
        return;
    // Counts places in the list, not distinct elements. A member held twice has one entry with
    // entries = 2 but adds 2 here, so the sum can be compared with GetCount.
    ++m_indexedEntries;
    auto it = m_entryOf.find(member);
    if (it != m_entryOf.end()) {
        ++it->entries;
        if (it->ofClass)
            ++m_classEntries;
        return;
    }
    const bool ofClass = JeTypemProMnozinu(member);
    const QString key = keyOf(member->GetName());
    // The key is kept in the entry so that the member can be taken out later without being asked
    // for its name.
    m_entryOf.insert(member, Entry{key, 1, ofClass});
    m_byName.insert(key, member);
    if (ofClass)
        ++m_classEntries;
    else
        m_foreign.push_back(member);
}

// Called for each place a member gives up, by the set or by the member itself. The current element
// is let go even when the set keeps no index, so that it cannot point to something freed.
void TLesniMnozina::memberLeaving(TElement *member)
{
    // Nothing is asked of the member: it may be half destroyed.
    if (member && m_aktualni.get() == member)
        nastavAktualni(nullptr);
    if (!m_indexed)
        return;
    auto it = m_entryOf.find(member);
    if (it == m_entryOf.end())
        return;
    --m_indexedEntries;
    const bool ofClass = it->ofClass;
    if (ofClass)
        --m_classEntries;
    // A member held twice goes from 2 to 1 here and can still be found by name; the rest is
    // removed with its last place.
    if (--it->entries > 0)
        return;
    // Uses the key stored at indexing, as the member's own name may no longer be readable.
    m_byName.remove(it->key, member);
    m_entryOf.erase(it);
    if (!ofClass)
        m_foreign.erase(std::remove(m_foreign.begin(), m_foreign.end(), member), m_foreign.end());
}

void TLesniMnozina::memberRenamed(TElement *member)
{
    if (!m_indexed)
        return;
    auto it = m_entryOf.find(member);
    if (it == m_entryOf.end())
        return;
    // The member already has its new name here, while the index still holds it under the key of
    // the old one; that stored key is needed to remove it.
    const QString key = keyOf(member->GetName());
    if (key == it->key)
        return;
    m_byName.remove(it->key, member);
    it->key = key;
    m_byName.insert(key, member);
}

void TLesniMnozina::rebuildIndex() const
{
    if (!keepsNameIndex())
        return;
    // Set before the loop, because indexMember does nothing while the set is not indexed.
    m_indexed = true;
    m_byName.clear();
    m_entryOf.clear();
    m_foreign.clear();
    m_indexedEntries = 0;
    m_classEntries = 0;
    // Empty places are counted too, since ensureIndex compares m_indexedEntries with the full
    // length of the list.
    for (TElement *child : Children()) {
        if (child)
            const_cast<TLesniMnozina *>(this)->indexMember(child);
        else
            ++m_indexedEntries;
    }
}

void TLesniMnozina::ensureIndex() const
{
    // A set of 23 children stays without an index and one of 24 gets it. Once made, the index is
    // kept even if the set shrinks, until FreeAll drops it.
    if (!m_indexed) {
        if (GetCount() >= kIndexFrom)
            rebuildIndex();
        return;
    }
    // The list changed behind the set's back (a plain clear of the list):
    // the index is made again.
    if (m_indexedEntries != GetCount())
        rebuildIndex();
}

void TLesniMnozina::reportLeaving(TElement *child)
{
    if (child && !reportsItself(child))
        memberLeaving(child);
}

TElement *TLesniMnozina::FindElementName(const QString &name) const
{
    ensureIndex();
    // Small sets, and those that keep no index, are searched by the base class.
    if (!m_indexed)
        return TObecnyLesniPrvek::FindElementName(name);
    const QString key = keyOf(name);
    auto it = m_byName.constFind(key);
    if (it == m_byName.cend())
        return nullptr;
    TElement *best = it.value();
    // A single hit needs no position, which saves the walk through the list that IndexOf may take.
    if (++it == m_byName.cend() || it.key() != key)
        return best;
    // Several elements of one name: the first in child order.
    int bestIndex = IndexOf(best);
    for (; it != m_byName.cend() && it.key() == key; ++it) {
        // The index does not keep child order, so positions decide: hits at 7, 3 and 5 give the
        // one at 3. A position of -1 is passed over.
        const int i = IndexOf(it.value());
        if (i >= 0 && (bestIndex < 0 || i < bestIndex)) {
            best = it.value();
            bestIndex = i;
        }
    }
    return best;
}

TElement *TLesniMnozina::LastChildOfClass(const ClassInfo &c) const
{
    ensureIndex();
    // Elements of the set's class can match when either class inherits from the other, or when the
    // set accepts any class. Otherwise just the members in m_foreign can match, and the long list
    // of ordinary elements need not be walked.
    const bool elementsMayBe =
        !m_elementClass || m_elementClass->inheritsFrom(c) || c.inheritsFrom(*m_elementClass);
    if (elementsMayBe || !m_indexed) {
        const auto &children = Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (*it && (*it)->InheritsFrom(c))
                return *it;
        return nullptr;
    }
    // m_foreign is in order of indexing, not of the list, so the highest position is looked for.
    TElement *last = nullptr;
    int lastIndex = -1;
    for (TElement *child : m_foreign)
        if (child->InheritsFrom(c))
            if (const int i = IndexOf(child); i > lastIndex) {
                last = child;
                lastIndex = i;
            }
    return last;
}

// ------------------------------------------------------------ the container

void TLesniMnozina::AddElement(TElement *element)
{
    if (!element)
        return;
    CheckNewChild(element); // before the set renames the element or frees others
    if (!JeTypemProMnozinu(element)) {
        if (const auto *asSet = dynamic_cast<const TLesniMnozina *>(element); asSet && asSet->JeSeznamemBarev()) {
            // The set's own colour list (read back from a model file) is
            // held beside the elements.
            InsertElement(GetCount(), element);
            return;
        }
        port::showMessage(QStringLiteral("Prvek \"") + element->GetName() +
                          QStringLiteral("\" neni typem pro mnozinu \"") + GetName() + QStringLiteral("\""));
        // A refused element still belongs to the caller, who can tell by IsMyOwner.
        return;
    }
    SetAktualniPrvek(element);
    // With the prefix "P" the name "12" becomes "P 12"; a name that already starts with the prefix
    // is kept.
    if (!element->GetName().startsWith(m_predpona))
        element->SetName(m_predpona % QLatin1Char(' ') % element->GetName());
    // Single-element mode frees the other elements of the set's class and keeps foreign children
    // such as the colour list. The walk goes from the end and checks the count again, as freeing
    // one child may shorten the list by more than one.
    if (m_jenJeden)
        for (int i = GetCount() - 1; i >= 0; --i)
            if (i < GetCount()) {
                TElement *old = Children()[size_t(i)];
                if (old && old != element && JeTypemProMnozinu(old))
                    FreeElementIndex(i);
            }
    // An index made already follows the new element; a set without one
    // makes it when it is first searched (a set filled by a reader is often
    // never searched by name).
    if (m_indexed)
        ensureIndex();
    // The index was compared with the list before this call. Afterwards the list would be one
    // longer, the index would be rebuilt with the new element in it, and indexMember would count
    // that element twice.
    TObecnyLesniPrvek::AddElement(element);
    indexMember(element);
    SetAktualniPrvek(element);
    // Set while makeVzdyCurrent runs, so that what it adds is marked as a placeholder.
    if (m_makingPlaceholder)
        if (auto *forest = dynamic_cast<TObecnyLesniPrvek *>(element))
            forest->OznacJakoZastupny();
}

// Adds at a position without the prefix, the class check or the change of current element that
// AddElement brings.
void TLesniMnozina::InsertElement(int index, TElement *element)
{
    if (!element)
        return;
    if (m_indexed)
        ensureIndex();
    const int before = GetCount();
    TObecnyLesniPrvek::InsertElement(index, element);
    // An unchanged count means the base class did not take the element, so there is nothing to
    // index.
    if (GetCount() == before)
        return;
    indexMember(element);
}

// The old member is passed straight to memberLeaving, even if it normally reports itself:
// overwriting a slot does not call its RemoveOwner.
void TLesniMnozina::Put(int index, TElement *item)
{
    // The slot is overwritten without owner bookkeeping; the index is made
    // again from the list.
    if (index >= 0 && index < GetCount())
        if (TElement *old = Children()[size_t(index)])
            memberLeaving(old);
    TObecnyLesniPrvek::Put(index, item);
    rebuildIndex();
}

void TLesniMnozina::RemoveElement(TElement *element)
{
    // Removing an element that is no child is not reported, so it leaves the current element and
    // the index alone.
    if (element && element->IsMyOwner(this))
        reportLeaving(element);
    TObecnyLesniPrvek::RemoveElement(element);
}

void TLesniMnozina::RemoveElementIndex(int index)
{
    if (index >= 0 && index < GetCount())
        reportLeaving(Children()[size_t(index)]);
    TObecnyLesniPrvek::RemoveElementIndex(index);
}

void TLesniMnozina::FreeElementIndex(int index)
{
    // Reported first, because the pointer may be invalid once the base class has freed the child.
    if (index >= 0 && index < GetCount())
        reportLeaving(Children()[size_t(index)]);
    TObecnyLesniPrvek::FreeElementIndex(index);
}

void TLesniMnozina::FreeAll()
{
    // Every child goes: the name index is dropped at once rather than
    // followed child by child, where each removal walks every element of
    // the same name (the rows of a statistic often share one). With the
    // index gone, all a leaving child would change is the current element:
    // it is let go before the children are freed.
    m_indexed = false;
    m_byName.clear();
    m_entryOf.clear();
    m_foreign.clear();
    if (m_aktualni.get())
        nastavAktualni(nullptr);
    TObecnyLesniPrvek::FreeAll();
    // Cleared once more, so that nothing made current while the children were being freed stays
    // behind.
    nastavAktualni(nullptr);
}

// ------------------------------------------------------------ names and the current element

const QString &TLesniMnozina::NoCurrentName()
{
    return kPrvekNeni;
}

namespace {

// Sets' current elements change on other threads too (a store read in the
// background makes its own sets current).
std::atomic<quint64> g_zmenyAktualnich{1};

} // namespace

quint64 TLesniMnozina::ZmenyAktualnich()
{
    // Relaxed order is enough for a number that is just compared with an earlier one; it does not
    // order access to other data.
    return g_zmenyAktualnich.load(std::memory_order_relaxed);
}

void TLesniMnozina::nastavAktualni(TElement *element)
{
    // The counter also advances when the same element is set again. An unchanged number therefore
    // means no assignment, while a changed one need not mean another element.
    m_aktualni = element;
    g_zmenyAktualnich.fetch_add(1, std::memory_order_relaxed);
}

// Remembers the name of the element that was current, then changes over. The new element need not
// be a child yet, as SetNovyPrvekVzdy makes it current before adding it; that is why readers of
// the current element test IsMyOwner.
void TLesniMnozina::SetAktualniPrvek(TElement *element)
{
    makeHeldChildren();
    // What GetJmenoAktualnihoPrvku answers, its designation cut when asked.
    TElement *current = m_aktualni.get();
    if (!current || !current->IsMyOwner(this)) {
        m_jmenoStarehoPrvku = kPrvekNeni;
        m_stareCeleJmeno = QString();
        // Marks that there is no full name to cut, and the text in m_jmenoStarehoPrvku stands as
        // it is.
        m_stareJmenoOd = -1;
    } else {
        m_stareCeleJmeno = current->GetName();
        // Where the designation starts in the full name: with the prefix "P" it is 1 + 1 = 2, so
        // "P 12" gives "12". The cutting is left until someone asks, which keeps frequent changes
        // cheap.
        m_stareJmenoOd = m_predpona.size() + 1;
    }
    nastavAktualni(element);
}

QString TLesniMnozina::GetJmenoAktualnihoPrvku() const
{
    makeHeldChildren();
    TElement *current = m_aktualni.get();
    if (!current || !current->IsMyOwner(this))
        return kPrvekNeni;
    return current->GetName().mid(m_predpona.size() + 1);
}

TElement *TLesniMnozina::prvekDleJmena(const QString &designation) const
{
    return FindElementName(m_predpona % QLatin1Char(' ') % designation);
}

void TLesniMnozina::SetJmenoAktualnihoPrvku(const QString &designation)
{
    // An unknown designation finds null and leaves the set without a current element.
    SetAktualniPrvek(prvekDleJmena(designation));
}

void TLesniMnozina::SetNovyPrvek(const QString &designation)
{
    const QString name = m_predpona % QLatin1Char(' ') % designation;
    // A name already taken makes nothing and clears the current element, instead of choosing the
    // element that has the name.
    if (FindElementName(name)) {
        SetAktualniPrvek(nullptr);
        return;
    }
    TElement *element = createElement();
    if (!element)
        return;
    element->SetName(name);
    {
        // Made just now and held by nothing: it owns nothing the set is in.
        const KnownNotOwnerScope made(element, this);
        AddElement(element);
    }
    // AddElement answers nothing, so ownership shows whether the element was taken.
    if (!element->IsMyOwner(this))
        delete element; // refused by the set
}

// Unlike SetNovyPrvek this does not look for the name first, so a set can come to hold several
// elements of one name.
void TLesniMnozina::SetNovyPrvekVzdy(const QString &designation)
{
    TElement *element = createElement();
    if (!element)
        return;
    SetAktualniPrvek(element);
    // Named at once as adding it would rename it: the set's prefix before
    // the designation.
    if (designation.startsWith(m_predpona))
        element->SetName(designation);
    else
        element->SetName(m_predpona % QLatin1Char(' ') % designation);
    {
        const KnownNotOwnerScope made(element, this);
        AddElement(element);
    }
    if (!element->IsMyOwner(this)) {
        // The element was made current before it was added; it has to be let go before it is
        // deleted.
        nastavAktualni(nullptr);
        delete element;
    }
}

void TLesniMnozina::SetNovyNeboAktualniPrvek(const QString &designation)
{
    // The search leaves null when nothing is found, and that is the sign to make a new element.
    SetJmenoAktualnihoPrvku(designation);
    if (!AktualniPrvek())
        SetNovyPrvek(designation);
}

void TLesniMnozina::makeVzdyCurrent()
{
    // What is made here only completes the chain of current elements; it is
    // a placeholder until something is written to it.
    m_makingPlaceholder = true;
    try {
        SetNovyNeboAktualniPrvek(kVzdy);
    } catch (...) {
        // Without this reset, elements added later in the ordinary way would be marked as
        // placeholders too.
        m_makingPlaceholder = false;
        throw;
    }
    m_makingPlaceholder = false;
}

TElement *TLesniMnozina::GetAktualniPrvekVzdy()
{
    if (!AktualniPrvek())
        makeVzdyCurrent();
    // Can still be null when the set has no class it can create.
    return AktualniPrvek();
}

TElement *TLesniMnozina::GetAktualniPrvekVzdyN()
{
    if (!AktualniPrvek()) {
        // Prefers the first child already there and makes a placeholder just for an empty set.
        if (GetCount() > 0)
            SetAktualniPrvek(Children().front());
        else
            makeVzdyCurrent();
    }
    return AktualniPrvek();
}

// Makes nothing: without a current element it takes the last child, and an empty set answers null.
TElement *TLesniMnozina::GetAktualniPrvekKdyzJe()
{
    if (GetCount() == 0) {
        SetAktualniPrvek(nullptr);
        return nullptr;
    }
    if (!AktualniPrvek())
        SetAktualniPrvek(Children().back());
    return AktualniPrvek();
}

int TLesniMnozina::GetPoradiAktualnihoPrvku() const
{
    TElement *current = AktualniPrvek();
    // 0 stands for no current element as well as for the first position.
    if (!current)
        return 0;
    return std::max(0, IndexOf(current));
}

void TLesniMnozina::IncAktualniPrvek()
{
    if (GetCount() == 0)
        return;
    TElement *current = AktualniPrvek();
    // A current element that is no child counts as none, and stepping then starts at the first
    // child. With three children, position 0 moves to 1, and position 2 stays.
    const int i = current && current->IsMyOwner(this) ? IndexOf(current) : -1;
    if (i < 0)
        SetAktualniPrvek(Children().front());
    else if (i < GetCount() - 1)
        SetAktualniPrvek(Children()[size_t(i + 1)]);
}

void TLesniMnozina::DecAktualniPrvek()
{
    if (GetCount() == 0)
        return;
    TElement *current = AktualniPrvek();
    const int i = current && current->IsMyOwner(this) ? IndexOf(current) : -1;
    // The first position stays where it is, and without a current element nothing is chosen.
    if (i > 0)
        SetAktualniPrvek(Children()[size_t(i - 1)]);
}

bool TLesniMnozina::AktualniPrvekJeVMnozine() const
{
    return PrvekJeVMnozine(AktualniPrvek());
}

bool TLesniMnozina::PrvekJeVMnozine(const TElement *element) const
{
    return element && element->IsMyOwner(this);
}

// ------------------------------------------------------------ counting and bulk changes

int TLesniMnozina::GetPocetPrvku() const
{
    ensureIndex();
    // Gives what the loop below would: an element held twice counts twice, and foreign children
    // are left out.
    if (m_indexed)
        return m_classEntries;
    int n = 0;
    for (TElement *child : Children())
        if (child && JeTypemProMnozinu(child))
            ++n;
    return n;
}

int TLesniMnozina::SelektPocet() const
{
    int n = 0;
    for (TElement *child : Children())
        if (auto *forest = dynamic_cast<TObecnyLesniPrvek *>(child); forest && forest->Selekt())
            ++n;
    return n;
}

TElement *TLesniMnozina::GetPrazdny()
{
    // Made at the first request and kept by the set outside its child list. If creation fails, the
    // next call tries again.
    if (!m_prazdny)
        m_prazdny.reset(createElement());
    return m_prazdny.get();
}

void TLesniMnozina::SmazVsechnyPrvkyVMnozine()
{
    // Foreign children are freed too. The count is checked at each step, as one removal may take
    // further children along.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (i < GetCount())
            FreeElementIndex(i);
    SetAktualniPrvek(nullptr);
}

void TLesniMnozina::OdpojVsechnyPrvkyVMnozine()
{
    // Detaches the children and does not free them itself.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (i < GetCount())
            RemoveElementIndex(i);
    SetAktualniPrvek(nullptr);
}

void TLesniMnozina::pripojLesniMnozinu(TLesniMnozina *other)
{
    if (!other || other == this)
        return;
    // Walks a copy, so that changes to the other set's list during the adding cannot upset the
    // loop.
    for (TElement *element : std::vector<TElement *>(other->Children()))
        AddElement(element);
}

void TLesniMnozina::VyplnHromadneHodnotu(const QString &property, const QString &text)
{
    // A copy again, since setting a property may run code that changes the child list.
    for (TElement *child : std::vector<TElement *>(Children()))
        if (child)
            child->SetPropertyStringByName(property, text);
}

// Cuts the text at the separator and gives each part to the child at the same position, making
// children that are missing. With "a;b;c" and two children, a and b go to these and a third is
// made for c. An empty part between separators is written as an empty value, while a separator at
// the very end adds no part.
void TLesniMnozina::SetStringNasobnychHodnot(const QString &property, const QString &text,
                                             const QString &separator)
{
    const bool naming = property.compare(QStringLiteral("NAME"), Qt::CaseInsensitive) == 0;
    // Just the first character separates; with an empty separator the whole text is one part.
    const QChar sep = separator.isEmpty() ? QChar() : separator.front();
    int position = 0;
    auto place = [&](const QString &part) {
        // Setting a name directly does not add the set's prefix, so it is put on here, or searches
        // by designation would miss the element.
        const QString value = naming ? m_predpona + QLatin1Char(' ') + part : part;
        if (position >= GetCount()) {
            TElement *element = createElement();
            if (!element)
                return;
            AddElement(element);
            // The position does not advance after a refusal, so the next part tries the same
            // place.
            if (!element->IsMyOwner(this)) {
                delete element;
                return;
            }
        }
        // Tested again after adding: in single-element mode the newcomer displaces the earlier
        // elements, and the list can be shorter than the position.
        if (position < GetCount())
            Children()[size_t(position)]->SetPropertyStringByName(property, value);
        ++position;
    };
    QString rest = text;
    qsizetype at = sep.isNull() ? -1 : rest.indexOf(sep);
    while (at >= 0) {
        place(rest.left(at));
        rest = rest.mid(at + 1);
        at = rest.indexOf(sep);
    }
    if (!rest.isEmpty())
        place(rest);
}

void TLesniMnozina::SetStringNasobnychPrvku(const QString &text, const QString &separator)
{
    // With the prefix "P", the text "a;b" and the separator ";" name the first two elements "P a"
    // and "P b".
    SetStringNasobnychHodnot(QStringLiteral("NAME"), text, separator);
}

} // namespace pluvo
