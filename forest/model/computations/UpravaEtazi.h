#pragma once

// The storeys of a stand group following a changed group area: storey areas
// and shares, cleaning, tending, regeneration and afforestation areas, the
// stocks through the storey's stock recomputation, and the real storey
// areas by the state-enterprise rule. Which storey value follows is decided
// by its colour (blue: typed by the user, stays) or by the storey's follow
// flags set beforehand.

namespace pluvo {

class TEtaz;
class TLesniPlosnyPrvek;
class TOddeleni;
class TPorostniSkupina;

// Announce a stand group whose previous area is 0 (on at start; answering
// "Ne" silences it for the rest of the run).
extern bool AnnounceZeroGroupArea;
// The last answer of the question about a blue TO area with species whose
// regeneration volume follows the area, and whether it was given for all.
extern bool TOAreaQuestionAnswer;
extern bool TOAreaQuestionForAll;
// Forgets the answers given for all to the felling questions (this area
// question and the volume questions per felling method): each command or
// script run asks afresh.
void ZapomenOdpovediNaDotazyTezby();

// Bare land: age 0, no species rows, afforestation kind "1", "4" or "-".
bool JeHolina(const TEtaz &storey);

// ---- afforestation of a storey
// The sum of the afforestation rows' areas.
double PlochaZalesneni(const TEtaz &storey);
// The area to 2 decimals spread over the rows by their shares, each share
// to 2 decimals, the row with the largest share taking the rest; changed
// rows marked edited; nothing without rows.
void SetPlochaZalesneni(TEtaz &storey, double area);
// The stored afforestation area as entered when above 0.001, else the sum.
double ZAL_P_QOB(const TEtaz &storey);
void SetZAL_P_QOB(TEtaz &storey, double area);

// ---- the storey's areas with their side effects
void SetTV_P_QOB(TEtaz &storey, double area);
void SetTO_P_QOB(TEtaz &storey, double area);

// ---- follow flags and colours
// The colours of the storey areas that follow the group made white: every
// storey of the group, or of every group of the compartment.
void NastavBarvynaMenitVse(TPorostniSkupina &group);
void NastavBarvynaMenitVse(TOddeleni &compartment);
// The storeys' follow flags from the colours of their areas: a value
// whose colour is blue was typed and keeps its value.
void NastavZdaMenitPodleBarev(TPorostniSkupina &group);
// The follow flags of every storey of the compartment from the colours.
void NastavZdaMenitPodleBarev(TOddeleni &compartment);
// The follow flags from the areas: a value follows when it equals the
// group area (to 0.01 ha; the afforestation to 0.0001 ha), the
// regeneration area when the first species takes its volume from the area.
void nastavZdaMenitPlochy(TOddeleni &compartment);
// Every storey's TO area as a fraction of its group area (0 without area).
void doplnPodil_TO_P(TOddeleni &compartment);

// ---- area quality
// Stores the area-quality code and the area it selects: the land-register
// area for 0 and 1, the map area for any other code (to 0.01 ha); the
// previous area is kept as StaraPlocha.
void NastavKvalituPlochy(TLesniPlosnyPrvek &element, int code);
// The same for a stand group, its storeys then brought in line (with or
// without their stocks); an area below 0.001 ha restores the previous one.
void PSK_KVAL_Vypocet(TPorostniSkupina &group, int code, bool withStocks);

// ---- the group
// Storey areas and their dependent areas from the new group area (the old
// one in StaraPlocha).
void PlochyEtazizPSK_P(TPorostniSkupina &group);
// Storey areas from shares, or shares from typed areas.
void ETAZ_PSzPSK_P(TPorostniSkupina &group);
// The real storey areas: the group area less bare and side storeys, spread
// over the others by stocking times area.
void ETAZ_PPzPSK_PdleLCR(TPorostniSkupina &group);
// The storey areas, then every storey's stocks, then the real areas.
void upravPodlePSK_P(TPorostniSkupina &group);
// The same without the stocks.
void upravPodlePSK_PBezZasob(TPorostniSkupina &group);

} // namespace pluvo
