#pragma once

// Increments of species rows from the growth table, the intervention areas
// of a stand group set from outside and from the felling map, and the
// compartment operations that cancel interventions or fill the allowable
// cut by a coefficient.

namespace pluvo {

class TOddeleni;
class TPorostniSkupina;

// Planning parameter: the transport code of a storey comes from its
// management set instead of the stand's categories; off at start.
extern bool ODVOZ_TEZzHS;

// The felling-map areas of the group into its storeys (by the percentage
// Proc_P0135, 100 when below 0.001), and its regeneration volumes scaled by
// ProcTO_P0135.
void VlozPlochyZasahu_P0135(TPorostniSkupina &group);
void vlozKubikyTO_P0135(TPorostniSkupina &group);
// The five felling-map accumulators set to 0 (not the percentages).
void Nuluj_P0135(TPorostniSkupina &group);
// The same for every stand group of the compartment, in tree order.
void VlozPlochyZasahu_P0135(TOddeleni &compartment);
void Nuluj_P0135(TOddeleni &compartment);
// In stands of zone "ZPB": every storey's interventions cancelled, then a
// tending felling (age up to 80) or a regeneration felling (older) of the
// coefficient's part of every species' stock.
void EtatDleKoefDoTezbyObnovni(TOddeleni &compartment, double coefficient);
// Every storey's cleaning, tending, regeneration felling and afforestation
// cancelled; the second keeps cleaning and tending.
void SmazVsechnyZasahy(TOddeleni &compartment);
void ZrusZalesneniATezby(TOddeleni &compartment);

} // namespace pluvo
