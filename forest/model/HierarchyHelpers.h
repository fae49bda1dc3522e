#pragma once

// Small helpers shared by the units of the hierarchy levels.

#include "forest/model/e_LesniMnozina.h"

#include <initializer_list>

namespace pluvo {

// The child at an index of a set; none for a missing set or index.
template <typename T> T *ChildAt(TLesniMnozina *set, int index)
{
    if (!set || index < 0 || index >= set->GetCount())
        return nullptr;
    return dynamic_cast<T *>(set->Get(index));
}

// The first set among the element's direct owners; none outside a set.
TLesniMnozina *DirectSet(const TElement *element);

// Property names of a fixed colour list.
QStringList PropertyNames(std::initializer_list<const char *> names);

} // namespace pluvo
