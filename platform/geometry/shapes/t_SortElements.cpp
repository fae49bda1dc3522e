/*
 * Sorts the children of an entity by binary insertion over their places, and moves the children
 * themselves only at the end. DoIt takes a snapshot of the children, asks ReadKeys for keys read
 * in advance, and then compares with CompareKeys, or with CompareElements when there are none.
 * ArrangeInOrder finally turns the places found into exchanges. A subclass that reads keys must
 * let both comparisons give the same order, and its keys are indexed by place in the snapshot.
 */
#include "platform/geometry/shapes/t_SortElements.h"

#include "platform/core/elements/RememberedRef.h"

#include "platform/core/text/TextHelpers.h"
#include "platform/core/tools/e_SortedEntity.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TSortElements, TTool, "t_SortElements")
PLUVO_DEFINE_CLASS_NOPROPS(TSortElementsByString, TSortElements, "t_SortElements")
PLUVO_DEFINE_CLASS_NOPROPS(TSortElementsByInteger, TSortElements, "t_SortElements")
PLUVO_DEFINE_CLASS_NOPROPS(TSortElementsBy2Integers, TSortElements, "t_SortElements")
PLUVO_DEFINE_CLASS_NOPROPS(TSortElementsByFloat, TSortElements, "t_SortElements")

void TSortElements::declareProperties(PropertyTable<TSortElements> &t)
{
    t.add("PropertyName", &TSortElements::PropertyName, &TSortElements::SetPropertyName);
    t.add("PropertyName1", &TSortElements::PropertyName1, &TSortElements::SetPropertyName1);
    t.add("Down", &TSortElements::Down, &TSortElements::SetDown);
}

QString TSortElements::NumberToPropertyName(int number)
{
    if (number == 0)
        return QStringLiteral("PropertyName");
    // Asks the virtual DownPropertyNumber, so a subclass with more parameters moves Down without
    // repeating this method.
    if (number == DownPropertyNumber())
        return QStringLiteral("Down");
    return QString();
}

QString TSortElementsBy2Integers::NumberToPropertyName(int number)
{
    // Taken before the base is asked. Number 2 falls through to the base, which answers Down
    // because DownPropertyNumber is 2 here.
    if (number == 1)
        return QStringLiteral("PropertyName1");
    return TSortElements::NumberToPropertyName(number);
}

namespace {

int signOfDifference(qint64 a, qint64 b)
{
    // Compares instead of subtracting: a difference of two qint64 values can overflow, and cut to
    // int a difference of 4294967296 would read as 0, that is, equal.
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

int TSortElementsByString::CompareElements(TElement *first, TElement *second)
{
    return CompareTextCI(first->GetPropertyStringByName(PropertyName()),
                         second->GetPropertyStringByName(PropertyName()));
}

int TSortElementsByInteger::CompareElements(TElement *first, TElement *second)
{
    return signOfDifference(first->GetPropertyLongIntByName(PropertyName()),
                            second->GetPropertyLongIntByName(PropertyName()));
}

bool TSortElementsByInteger::ReadKeys(const std::vector<TElement *> &elements)
{
    const QString name = PropertyName();
    // Keys of an earlier sort are dropped first, since key k must belong to element k of this
    // list.
    m_keys.clear();
    m_keys.reserve(elements.size());
    for (TElement *e : elements)
        m_keys.push_back(e->GetPropertyLongIntByName(name));
    return true;
}

int TSortElementsByInteger::CompareKeys(int first, int second) const
{
    return signOfDifference(m_keys[size_t(first)], m_keys[size_t(second)]);
}

int TSortElementsBy2Integers::CompareElements(TElement *first, TElement *second)
{
    const int byFirst = signOfDifference(first->GetPropertyLongIntByName(PropertyName()),
                                         second->GetPropertyLongIntByName(PropertyName()));
    // The second property only decides ties: (3, 9) against (3, 4) gives 0 on the first and 1 on
    // the second, so it comes after.
    if (byFirst != 0)
        return byFirst;
    return signOfDifference(first->GetPropertyLongIntByName(PropertyName1()),
                            second->GetPropertyLongIntByName(PropertyName1()));
}

bool TSortElementsBy2Integers::ReadKeys(const std::vector<TElement *> &elements)
{
    const QString name = PropertyName(), name1 = PropertyName1();
    m_keys.clear();
    m_keys.reserve(elements.size());
    for (TElement *e : elements)
        m_keys.emplace_back(e->GetPropertyLongIntByName(name), e->GetPropertyLongIntByName(name1));
    return true;
}

int TSortElementsBy2Integers::CompareKeys(int first, int second) const
{
    const auto &[a, a1] = m_keys[size_t(first)];
    const auto &[b, b1] = m_keys[size_t(second)];
    const int byFirst = signOfDifference(a, b);
    return byFirst != 0 ? byFirst : signOfDifference(a1, b1);
}

int TSortElementsByFloat::CompareElements(TElement *first, TElement *second)
{
    const double a = ParseFloatAnySeparator(first->GetPropertyStringByName(PropertyName()));
    const double b = ParseFloatAnySeparator(second->GetPropertyStringByName(PropertyName()));
    return a < b ? -1 : (a > b ? 1 : 0);
}

int TSortElements::CompareElements(TElement *, TElement *)
{
    // Never negative, so each element goes behind those already placed. With Down set, the list is
    // therefore reversed.
    return 1;
}

bool TSortElements::ReadKeys(const std::vector<TElement *> &)
{
    return false;
}

int TSortElements::CompareKeys(int, int) const
{
    return 1;
}

void TSortElements::DoIt()
{
    const RememberedRef<TEntity> input(dynamic_cast<TEntity *>(Input()));
    TEntity *entity = input;
    if (!entity)
        return;
    // The comparisons read properties, which may run anything. The
    // elements are the entity's children: while the entity lives and keeps
    // their number, none of them has been freed (a freed element leaves its
    // owners). At the end the entity is rearranged only while it still
    // holds exactly the elements it held at the start.
    const std::vector<TElement *> before = entity->Children();
    const int count = int(before.size());
    // Checks only the entity and its number of children, which is cheap enough for every
    // comparison. An exchange that keeps the number is caught by the full comparison before
    // arranging.
    auto untouched = [&] { return input.get() == entity && entity->GetCount() == count; };
    const bool keyed = ReadKeys(before);
    if (keyed && !untouched())
        return;
    // Places in `before`, in the order found.
    std::vector<int> order;
    order.reserve(before.size());
    for (int k = 0; k < count; ++k) {
        // After every element it does not come before.
        size_t low = 0, high = order.size();
        // Places before low do not come after k, and places from high on do. With keys 5, 3, 5 the
        // order grows as [0], [1, 0], [1, 0, 2]: the second 5 is not less than the first, so low
        // moves past it.
        while (low < high) {
            const size_t middle = (low + high) / 2;
            if (keyed) {
                if (CompareKeys(k, order[middle]) < 0)
                    high = middle;
                else
                    low = middle + 1;
                continue;
            }
            const int compared = CompareElements(before[size_t(k)], before[size_t(order[middle])]);
            // Must come before the next comparison, which would use pointers from the snapshot
            // again.
            if (!untouched())
                return;
            if (compared < 0)
                high = middle;
            else
                low = middle + 1;
        }
        order.insert(order.begin() + std::ptrdiff_t(low), k);
    }
    if (!untouched() || entity->Children() != before)
        return;
    ArrangeInOrder(*entity, std::move(order));
}

void TSortElements::ArrangeInOrder(TEntity &entity, std::vector<int> order) const
{
    // Reversing turns equal elements round as well: [1, 0, 2] for keys 5, 3, 5 becomes [2, 0, 1],
    // with the later 5 first.
    if (m_down)
        std::reverse(order.begin(), order.end());
    const int count = int(order.size());
    // `at` holds the original place of the child now at each position, and `where` is its inverse.
    // Both must follow every exchange, because `order` speaks of original places.
    std::vector<int> at(static_cast<size_t>(count)), where(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        at[size_t(i)] = where[size_t(i)] = i;
    for (int i = 0; i < count; ++i) {
        // Positions before i are final, so j is never less than i. For children a, b, c and order
        // [2, 0, 1], exchanging 0 and 2 gives c, b, a, then exchanging 1 and 2 gives c, a, b, and
        // the last is in place.
        const int j = where[size_t(order[size_t(i)])];
        if (j == i)
            continue;
        entity.ExchangeElementsIndex(i, j);
        std::swap(at[size_t(i)], at[size_t(j)]);
        where[size_t(at[size_t(i)])] = i;
        where[size_t(at[size_t(j)])] = j;
    }
}

} // namespace pluvo
