#pragma once

// Generation-97 compartments compared with what a generation-98 store
// gives back after they were written into it.

#include <QString>

namespace pluvo {

class TObecnyLesniPrvek;

namespace gen97::testing {

// The generation-98 fixture's listing of the element's tree as a
// generation-98 store gives it back: forest offices in the 200000 range,
// a missing year of stock determination as 2000.
QString dumpAsStoredBy98(const TObecnyLesniPrvek &e);

} // namespace gen97::testing
} // namespace pluvo
