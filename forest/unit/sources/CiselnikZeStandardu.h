#pragma once

// Code lists of the exchange standard read into a set of forest elements.

#include <QString>

namespace pluvo {

class TLesniMnozina;

// Adds one element to the set per data row of the code-list file, named by
// the row's number, and fills every published property named by a column of
// the file's header (names compare without regard to case) with the row's
// value converted from code page 852. Columns without a property are skipped.
// A file that cannot be read is reported; the set keeps what it held.
void NactiCiselnikZeStandarduDoMnoziny(const QString &path, TLesniMnozina &set);
// The same for an owners' data file: a column MAJ_KOD fills the owner's
// MAJ_KOD_C, MAJ_NAZ its MAJ_NAZ_C; columns without such a property are
// skipped.
void NactiMajetkyZeStandardu(const QString &path, TLesniMnozina &owners);

} // namespace pluvo
