#pragma once

// The published values that undo journals keep of an element: the data
// properties read and written in their stored form (the value as entered).

#include "platform/core/elements/Reflection.h"

#include <vector>

namespace pluvo {

class TObecnyLesniPrvek;

// The data properties of the element whose stored value a journal keeps:
// readable and writable, stored for this element, of a kind that holds a
// plain value (no element, method or variant).
std::vector<const PropInfo *> ZaznamenaneVlastnosti(const TObecnyLesniPrvek &element);

// Whether two values of one property are the same.
bool StejnaHodnota(const PropInfo &info, const PropValue &a, const PropValue &b);

} // namespace pluvo
