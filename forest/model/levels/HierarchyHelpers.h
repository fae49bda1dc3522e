#pragma once

// Small helpers shared by the units of the hierarchy levels.

#include "forest/model/sets/e_LesniMnozina.h"

#include <initializer_list>
#include <vector>

namespace pluvo {

// The child at an index of a set; none for a missing set or index.
template <typename T> T *ChildAt(TLesniMnozina *set, int index)
{
    if (!set || index < 0 || index >= set->GetCount())
        return nullptr;
    return dynamic_cast<T *>(set->Get(index));
}

// The elements of the class in a set, in set order; none without a set.
template <typename T> std::vector<T *> ChildrenOf(TLesniMnozina *set)
{
    std::vector<T *> out;
    const int n = set ? set->GetCount() : 0;
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        if (auto *child = ChildAt<T>(set, i))
            out.push_back(child);
    }
    return out;
}

// The first set among the element's direct owners; none outside a set.
TLesniMnozina *DirectSet(const TElement *element);

// Property names of a fixed colour list.
QStringList PropertyNames(std::initializer_list<const char *> names);

} // namespace pluvo
