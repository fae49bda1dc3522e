#pragma once

// The storeys the area-dividing recomputations take: those that do not
// cover their whole stand group and have an area to divide by.

#include "forest/codelists/ForestNumbers.h"
#include "forest/model/corrections/ProchazeniOddeleni.h"

namespace pluvo {

// A storey covering its whole group (area equal to 3 decimals) is left out
// of the area-dividing recomputations.
inline bool PokryvaSkupinu(const TEtaz &etaz, const TPorostniSkupina &psk)
{
    return forest::SameToDecimals(3, etaz.FETAZ_PS, psk.Plocha());
}

// visit(group, storey) for the storeys that do not cover their group and
// have an area: a storey of area 0 in a group of some area has no
// per-hectare value to derive, so it is left as it is.
template <typename Visit> void EtazeCastiSkupiny(TOddeleni &odd, Visit &&visit)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &psk, TEtaz &etaz) {
        if (!PokryvaSkupinu(etaz, psk) && etaz.FETAZ_PS > 0.0)
            visit(psk, etaz);
    });
}

} // namespace pluvo
