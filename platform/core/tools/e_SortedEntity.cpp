/*
 * Keeps lists of elements in order by a text key and finds them by binary search. The sorted
 * entities share SearchSorted, which reports both a hit and an insertion position, so adding and
 * finding use the same comparison. On adding, the key is searched and the element is inserted at
 * that position, or appended when it is -1. The search is valid only while the held elements stay
 * in key order; nothing here sorts again when a name or property changes.
 */
#include "platform/core/tools/e_SortedEntity.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_CompareModel.h"
#include "platform/core/tools/t_ExchangeElementClass.h"

#include <QCollator>
#include <QLocale>

namespace pluvo {

// A null element gives false, as both casts then yield null.
bool KeepsOwners(const TElement *element)
{
    return dynamic_cast<const TOwnerElement *>(element) || dynamic_cast<const TOwnerEntity *>(element);
}

int CompareTextCI(const QString &a, const QString &b)
{
    // Built once per thread on first use, since creating a collator for each comparison would be
    // costly and sharing one between threads would need locking.
    thread_local QCollator collator = [] {
        QCollator c{QLocale(QLocale::Czech, QLocale::CzechRepublic)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

// The last element is tried first, so adding keys that arrive in ascending order takes one
// comparison each. In B, D, F the key E sorts before F and after B; the middle D moves low to 1,
// and the insertion index is 2.
SortedSearch SearchSorted(int count, const std::function<int(int)> &compare)
{
    SortedSearch r;
    if (count == 0)
        return r;
    const int last = count - 1;
    int c = compare(last);
    if (c > 0)
        return r;
    if (c == 0) {
        r.found = last;
        return r;
    }
    // The key is already known to sort before the last element, which here is the only one.
    if (count == 1) {
        r.insertAt = 0;
        return r;
    }
    c = compare(0);
    if (c < 0) {
        r.insertAt = 0;
        return r;
    }
    if (c == 0) {
        r.found = 0;
        r.insertAt = 1;
        return r;
    }
    // The key sorts after element low and before element high throughout the loop. Once the two
    // are neighbours, high is the insertion index.
    int low = 0, high = last;
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        c = compare(mid);
        if (c == 0) {
            // Any member of a run of equal keys may be hit. In A, B, B, B, C the key B hits index
            // 2 and gives insertion index 3, so callers that care about the whole run must look
            // both ways.
            r.found = mid;
            r.insertAt = mid + 1;
            return r;
        }
        if (c > 0)
            low = mid;
        else
            high = mid;
    }
    r.insertAt = high;
    return r;
}

// ------------------------------------------------------------ TSortedEntity

PLUVO_DEFINE_CLASS(TSortedEntity, TOwnerEntity, "e_SortedEntity")

void TSortedEntity::declareProperties(PropertyTable<TSortedEntity> &t)
{
    t.add("NoDuplicates", &Self::NoDuplicates, &Self::SetNoDuplicates);
}

SortedSearch TSortedEntity::searchName(const QString &name) const
{
    const auto &items = Children();
    return SearchSorted(int(items.size()),
                        [&](int i) { return CompareTextCI(name, items[size_t(i)]->GetName()); });
}

void TSortedEntity::AddElement(TElement *element)
{
    if (!element)
        return;
    const QString name = element->GetName();
    const SortedSearch s = searchName(name);
    // Only the same object is refused; a different element with an equal name is still added. A
    // refused element keeps its ID and uses up no number.
    if (m_noDuplicates && s.found >= 0) {
        // The same element is not held twice; it can only stand among the
        // elements of an equal name, which lie around the one found.
        const auto &items = Children();
        for (int i = s.found; i >= 0 && CompareTextCI(name, items[size_t(i)]->GetName()) == 0; --i)
            if (items[size_t(i)] == element)
                return;
        for (int i = s.found + 1;
             i < int(items.size()) && CompareTextCI(name, items[size_t(i)]->GetName()) == 0; ++i)
            if (items[size_t(i)] == element)
                return;
    }
    if (s.insertAt < 0 || s.insertAt >= GetCount())
        TOwnerEntity::AddElement(element);
    else
        InsertElement(s.insertAt, element);
    // Numbers follow the order of arrival, starting at 0, not the position in the list.
    element->SetID(m_counter++);
}

// Names that differ only in letter case match. Among several equal names the result is whichever
// the search hits, not necessarily the first.
TElement *TSortedEntity::FindElementName(const QString &name) const
{
    const SortedSearch s = searchName(name);
    return s.found >= 0 ? Children()[size_t(s.found)] : nullptr;
}

// ------------------------------------------------------ TCustomSortedEntity

PLUVO_DEFINE_CLASS_NOPROPS(TCustomSortedEntity, TOwnerEntity, "e_SortedEntity")

int TCustomSortedEntity::Compare(const QString &value, const TElement *element) const
{
    // Must order elements by the same key as keyOf returns, because insertSorted searches with
    // that key; a subclass that changes one has to change the other.
    return CompareTextCI(value, element->GetName());
}

int TCustomSortedEntity::FindIndex(const QString &value, int &nearestRight) const
{
    const auto &items = Children();
    const SortedSearch s =
        SearchSorted(int(items.size()), [&](int i) { return Compare(value, items[size_t(i)]); });
    nearestRight = s.insertAt;
    return s.found;
}

// The index of a hit is ignored, so elements with equal keys are all kept.
void TCustomSortedEntity::insertSorted(TElement *element)
{
    int insertAt = -1;
    FindIndex(keyOf(element), insertAt);
    if (insertAt < 0 || insertAt >= GetCount())
        TOwnerEntity::AddElement(element);
    else
        InsertElement(insertAt, element);
}

// -------------------------------------------------- TSortedByPropertyEntity

PLUVO_DEFINE_CLASS(TSortedByPropertyEntity, TCustomSortedEntity, "e_SortedEntity")

void TSortedByPropertyEntity::declareProperties(PropertyTable<TSortedByPropertyEntity> &t)
{
    // Set this before adding elements: the setter only stores the name and leaves the elements
    // already held in their old order.
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
}

// The value is compared as text, so "10" sorts before "9".
QString TSortedByPropertyEntity::keyOf(const TElement *element) const
{
    return element->GetPropertyStringByName(m_propertyName);
}

int TSortedByPropertyEntity::Compare(const QString &value, const TElement *element) const
{
    return CompareTextCI(value, keyOf(element));
}

void TSortedByPropertyEntity::AddElement(TElement *element)
{
    if (element)
        insertSorted(element);
}

TElement *TSortedByPropertyEntity::FindElementByProperty(const QString &value) const
{
    int insertAt = -1;
    const int i = FindIndex(value, insertAt);
    return i >= 0 ? Children()[size_t(i)] : nullptr;
}

// -------------------------------------------------- TTobrinka_MapRegElement

PLUVO_DEFINE_CLASS(TTobrinka_MapRegElement, TOwnerEntity, "e_SortedEntity")

void TTobrinka_MapRegElement::declareProperties(PropertyTable<TTobrinka_MapRegElement> &t)
{
    t.field("MapID", &Self::MapID);
    t.field("MapName", &Self::MapName);
    t.field("MapDir", &Self::MapDir);
    t.field("Subject", &Self::Subject);
    t.field("Project", &Self::Project);
    t.field("user", &Self::user);
    t.field("Plocha", &Self::Plocha);
    t.field("cf", &Self::cf);
}

void RegisterSortedEntityClasses()
{
    RegisterElementClasses<TSortedEntity, TCustomSortedEntity, TSortedByPropertyEntity, TCompareNode,
                           TCompareNodes, TCompareModel, TExchangeElementClass, TTobrinka_MapRegElement>();
    // The compare-script classes are made by the comparison, not by name.
    LeaveUnregistered<TCompareClassModel, TCompareClassModels, TCompareStops>();
}

} // namespace pluvo
