/*
 * Holds one function that leaves all its arguments untouched.
 */
#include "forest/xml/transfer/LoadKyrIntoQob.h"

namespace pluvo {

void LoadOrgLevelsForOddeleni(TOddeleni &, const KyrTransferOutput &, const KyrFillSettings &) {}

} // namespace pluvo
