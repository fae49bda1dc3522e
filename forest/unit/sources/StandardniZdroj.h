#pragma once

// What a unit over exchange-standard files keeps between two compartments:
// one reader and one import per file, and the index of each file (a line
// per compartment: its number padded to width 3, "=", the byte offset of
// its first row).

#include "forest/unit/sources/ImportStandardu.h"
#include "forest/unit/sources/PrenasecZeStandardu.h"

#include "platform/core/elements/ChildField.h"

#include <QStringList>

namespace pluvo {

struct StandardniZdroj {
    ChildField<TPrenasecZeStandarduData> pp, bzl, jp, lhc;
    ImportStandardPP_FST impPP, impBZL, impJP, impLHC;
    QStringList seznamPP, seznamBZL, seznamJP;
    // Set once the three indexes were read from the cache or built.
    bool indexy = false;
};

} // namespace pluvo
