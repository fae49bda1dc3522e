#pragma once

// An element taken as a forest set when it is one.

#include "forest/model/sets/e_LesniMnozina.h"

namespace pluvo {

// The element as a forest set; none for any other element. Its class line
// is looked at first: most elements a walk or a rename meets are no sets,
// and a dynamic_cast that fails searches the whole tree of bases.
inline TLesniMnozina *AsForestSet(TElement *e)
{
    return e && e->InheritsFrom(TLesniMnozina::staticClass()) ? dynamic_cast<TLesniMnozina *>(e) : nullptr;
}

} // namespace pluvo
