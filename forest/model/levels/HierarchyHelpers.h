#pragma once

// Small helpers shared by the units of the hierarchy levels.

#include "forest/model/sets/e_LesniMnozina.h"
#include "platform/core/elements/WeakRef.h"

#include <initializer_list>
#include <vector>

namespace pluvo {

// The child at an index of a set; none for a missing set or index. A class
// that describes itself is told by its class description (ElementAs), not
// by dynamic_cast.
template <typename T> T *ChildAt(TLesniMnozina *set, int index)
{
    if (!set || index < 0 || index >= set->GetCount())
        return nullptr;
    return ElementAs<T>(set->Get(index));
}

// The elements of the class in a set, in set order; none without a set.
// Computations walk every row of a storey this way, so the class of a
// described T is looked up once and each child only compared with it.
template <typename T> std::vector<T *> ChildrenOf(TLesniMnozina *set)
{
    std::vector<T *> out;
    if (!set)
        return out;
    if constexpr (DescribedElementClass<T>) {
        // A forest set answers GetCount and Get from its list of children
        // (held children made first), which is walked here directly.
        const auto &children = set->Children();
        out.reserve(children.size());
        const ClassInfo &wanted = T::staticClass();
        for (TElement *child : children) {
            if (child && child->classInfo().inheritsFrom(wanted))
                out.push_back(static_cast<T *>(child));
        }
    } else {
        const int n = set->GetCount();
        out.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            if (auto *child = dynamic_cast<T *>(set->Get(i)))
                out.push_back(child);
        }
    }
    return out;
}

// The first set among the element's direct owners; none outside a set.
TLesniMnozina *DirectSet(const TElement *element);

// Property names of a fixed colour list.
QStringList PropertyNames(std::initializer_list<const char *> names);

} // namespace pluvo
