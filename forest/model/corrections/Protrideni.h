#pragma once

// The removal walk of the subset filters: a set is thinned by a test of its
// elements; a dropped element leaves the loaded hierarchy through the
// journal (never into a deleted set) and the compartment is marked
// filtered, so that nobody saves it.

#include "forest/model/corrections/ProchazeniOddeleni.h"
#include "forest/model/levels/e_NeporostniPrvky.h"

namespace pluvo {

// Drops from the set every element the test refuses.
template <typename T, typename Keep>
void protrid(ZurnalOprav &z, TObecnyLesniPrvek &owner, TLesniMnozina *set, Keep &&keep)
{
    if (!set)
        return;
    for (T *e : ChildrenOf<T>(set))
        if (!keep(*e))
            z.uvolni(owner, *set, *e);
}

// Every non-stocked land, other land and other areal row of the stand goes.
inline void vyprazdniNeporostni(ZurnalOprav &z, TPorost &por)
{
    auto none = [](const TLesniPlosnyPrvek &) { return false; };
    protrid<TLesniPlosnyPrvek>(z, por, por.ExistujiciBezlesiMN(), none);
    protrid<TLesniPlosnyPrvek>(z, por, por.ExistujiciJinyPozemekMN(), none);
    protrid<TLesniPlosnyPrvek>(z, por, por.ExistujiciOstatniMN(), none);
}

// The four areal sets of a stand, thinned by one test of the areal
// element.
template <typename Keep> void protridPlosne(TOddeleni &odd, KontextOpravy &ctx, Keep &&keep)
{
    ctx.filtrovano = true;
    ProjdiPorosty(odd, [&](TPorost &por) {
        protrid<TLesniPlosnyPrvek>(ctx.zurnal, por, por.ExistujiciPorostniSkupinaMN(), keep);
        protrid<TLesniPlosnyPrvek>(ctx.zurnal, por, por.ExistujiciBezlesiMN(), keep);
        protrid<TLesniPlosnyPrvek>(ctx.zurnal, por, por.ExistujiciJinyPozemekMN(), keep);
        protrid<TLesniPlosnyPrvek>(ctx.zurnal, por, por.ExistujiciOstatniMN(), keep);
    });
}

// The stands of every sub-compartment, thinned by one test of the stand.
template <typename Keep> void protridPorosty(TOddeleni &odd, KontextOpravy &ctx, Keep &&keep)
{
    ctx.filtrovano = true;
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        protrid<TPorost>(ctx.zurnal, *dil, dil->ExistujiciPorostMN(), keep);
}

// The stand groups of every stand, thinned by one test; with `clears`, the
// other areal rows of every stand go as well.
template <typename Keep> void protridSkupiny(TOddeleni &odd, KontextOpravy &ctx, bool clears, Keep &&keep)
{
    ctx.filtrovano = true;
    ProjdiPorosty(odd, [&](TPorost &por) {
        protrid<TPorostniSkupina>(ctx.zurnal, por, por.ExistujiciPorostniSkupinaMN(), keep);
        if (clears)
            vyprazdniNeporostni(ctx.zurnal, por);
    });
}

} // namespace pluvo
