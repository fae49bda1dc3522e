#pragma once

// The walk of the corrections over one compartment: sub-compartments,
// stands, stand groups, storeys and species rows in set order. Sets are
// read where they exist and never made, so a walk adds no empty child set;
// each count is taken before its loop.

#include "forest/model/corrections/OperaceOddeleni.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"

namespace pluvo {

// visit(stand) for every stand of the compartment.
template <typename Visit> void ProjdiPorosty(TOddeleni &odd, Visit &&visit)
{
    TDilecMN *dilce = odd.ExistujiciDilecMN();
    const int nd = dilce ? dilce->GetCount() : 0;
    for (int d = 0; d < nd; ++d) {
        auto *dil = ChildAt<TDilec>(dilce, d);
        TPorostMN *porosty = dil ? dil->ExistujiciPorostMN() : nullptr;
        const int np = porosty ? porosty->GetCount() : 0;
        for (int p = 0; p < np; ++p)
            if (auto *por = ChildAt<TPorost>(porosty, p))
                visit(*por);
    }
}

// visit(stand, group) for every stand group; after(stand) once the groups
// of a stand are done.
template <typename Visit, typename After> void ProjdiSkupiny(TOddeleni &odd, Visit &&visit, After &&after)
{
    ProjdiPorosty(odd, [&](TPorost &por) {
        TPorostniSkupinaMN *skupiny = por.ExistujiciPorostniSkupinaMN();
        const int ns = skupiny ? skupiny->GetCount() : 0;
        for (int s = 0; s < ns; ++s)
            if (auto *psk = ChildAt<TPorostniSkupina>(skupiny, s))
                visit(por, *psk);
        after(por);
    });
}
template <typename Visit> void ProjdiSkupiny(TOddeleni &odd, Visit &&visit)
{
    ProjdiSkupiny(odd, std::forward<Visit>(visit), [](TPorost &) {});
}

// The storeys of one stand group, in set order.
inline std::vector<TEtaz *> EtazeSkupiny(const TPorostniSkupina &psk)
{
    return ChildrenOf<TEtaz>(psk.ExistujiciEtazMN());
}
// The species rows of one storey, in set order.
inline std::vector<TDrevina *> DrevinyEtaze(const TEtaz &etaz)
{
    return ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN());
}

// visit(stand, group, storey) for every storey of the compartment.
template <typename Visit> void ProjdiEtaze(TOddeleni &odd, Visit &&visit)
{
    ProjdiSkupiny(odd, [&](TPorost &por, TPorostniSkupina &psk) {
        for (TEtaz *etaz : EtazeSkupiny(psk))
            visit(por, psk, *etaz);
    });
}

// visit(storey, row) for every species row of every storey.
template <typename Visit> void ProjdiDreviny(TOddeleni &odd, Visit &&visit)
{
    ProjdiEtaze(odd, [&](TPorost &, TPorostniSkupina &, TEtaz &etaz) {
        for (TDrevina *row : DrevinyEtaze(etaz))
            visit(etaz, *row);
    });
}

// Rounding of the corrections: to the nearest whole number, halves to even.
int ZaokrouhliOpravu(double value);

// The themes of the table of operations; each enters its members.
void PridejStarnuti(std::vector<OperaceOddeleni> &tabulka);
void PridejPrepoctyZasob(std::vector<OperaceOddeleni> &tabulka);
void PridejPrepoctyEtazi(std::vector<OperaceOddeleni> &tabulka);
void PridejVladNarizeni(std::vector<OperaceOddeleni> &tabulka);
void PridejFiltryOchrany(std::vector<OperaceOddeleni> &tabulka);
void PridejCisteniTezeb(std::vector<OperaceOddeleni> &tabulka);
void PridejTezbyAZasoby(std::vector<OperaceOddeleni> &tabulka);
void PridejFiltry(std::vector<OperaceOddeleni> &tabulka);
void PridejImisniZony(std::vector<OperaceOddeleni> &tabulka);
void PridejTextyAStrukturu(std::vector<OperaceOddeleni> &tabulka);
void PridejHospodarskeSoubory(std::vector<OperaceOddeleni> &tabulka);
void PridejDoplneni(std::vector<OperaceOddeleni> &tabulka);

// Designation and text repairs, keyed-table fill-ins; areal rows beside the
// stand groups and export preparation; blank rows and group texts; tending
// fellings by management set and entry mode.
void PridejOpravyOznaceni(std::vector<OperaceOddeleni> &tabulka);
void PridejBezlesiAExport(std::vector<OperaceOddeleni> &tabulka);
void PridejPrazdneRadky(std::vector<OperaceOddeleni> &tabulka);
void PridejProbirkyDrevin(std::vector<OperaceOddeleni> &tabulka);
// The tending volumes of every species of the storey cleared through the
// journal, their colours back to the default.
void SmazKubikyVProbirceZurnalem(ZurnalOprav &z, TEtaz &etaz);

} // namespace pluvo
