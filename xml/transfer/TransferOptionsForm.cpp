/*
 * Models the two dialogs of the transfer without drawing them: their controls, places and texts,
 * and what the answers mean. ShowTransferOptions loads the stored options, builds the form from
 * them, hands it to the installed TransferForms object and afterwards decides whether the run may
 * start. Inside the form the boxes are a working copy: they are filled from the options on
 * construction and written back when the form closes, whichever button was used. The
 * nature-protection choice is simpler, a selected index translated through a fixed list of radio
 * buttons. Places are kept by control name, so whoever draws the form can ask for them with
 * PlaceOf.
 */
#include "xml/transfer/TransferOptionsForm.h"

#include "platform/port/ui/Host.h"

#include <array>

namespace pluvo {

namespace {

// Check box, caption, column and explanation of each option, by number.
const TransferOptionText kOptionTexts[kPocetVolebNacteniZKyru] = {
    {"CHBxmPLOCHAdoPlocha0PSK", "PLOCHA-->Plocha0PSK", TransferOptionColumn::PorostniSkupina,
     "Načíst PLOCHU z DETu do PLOCHY0 v porostní skupině v qobu. Nic se nepřepočítává, pouze se načte "
     "plocha0, plocha LHP se nemění."},
    {"CHBxmVYMERAdoVymeraPSK", "VYMERA-->VymeraPSK", TransferOptionColumn::PorostniSkupina,
     "Načíst VYMERU z DETu do VYMERY v porostní skupině v qobu. Nic se nepřepočítává, pouze se načte "
     "výměra."},
    {"CHBxmPLOCHAdoPlocha0BZL", "PLOCHA-->Plocha0BZL", TransferOptionColumn::Bezlesi,
     "Načíst PLOCHU z DETu do PLOCHY0 v bezlesí v qobu. Nic se nepřepočítává, pouze se načte plocha0, plocha "
     "LHP se nemění."},
    {"CHBxmVYMERAdoVymeraBZL", "VYMERA-->VymeraBZL", TransferOptionColumn::Bezlesi,
     "Načíst VYMERU z DETu do VYMERY v bezlesí v qobu. Nic se nepřepočítává, pouze se načte výměra."},
    {"CHBxmPLOCHAdoPlocha0JP", "PLOCHA-->Plocha0JP", TransferOptionColumn::JinyPozemek,
     "Načíst PLOCHU z DETu do PLOCHY0 v jiných pozemcích v qobu. Nic se nepřepočítává, pouze se načte "
     "plocha0, plocha LHP se nemění."},
    {"CHBxmVYMERAdoVymeraJP", "VYMERA-->VymeraJP", TransferOptionColumn::JinyPozemek,
     "Načíst VYMERU z DETu do VYMERY v jiných pozemcích v qobu. Nic se nepřepočítává, pouze se načte "
     "výměra."},
    {"CHBxmPLOCHAdoPlocha0OST", "PLOCHA-->Plocha0OST", TransferOptionColumn::Ostatni,
     "Načíst PLOCHU z DETu do PLOCHY0 v ostatních v qobu. Nic se nepřepočítává, pouze se načte plocha0, "
     "plocha LHP se nemění."},
    {"CHBxmVYMERAdoVymeraOST", "VYMERA-->VymeraOST", TransferOptionColumn::Ostatni,
     "Načíst VYMERU z DETu do VYMERY v ostatních v qobu. Nic se nepřepočítává, pouze se načte výměra."},
    {"CHBxmMAJ_KODdoMAJ_KOD", "MAJ_KOD-->MAJ_KOD", TransferOptionColumn::Porost,
     "Načíst MAJ_KOD z DETu do MAJ_KOD v porostu v qobu."},
    {"CHBxmMAJ_DRUHdoMAJ_DRUH", "MAJ_DRUH-->MAJ_DRUH", TransferOptionColumn::Porost,
     "Načíst MAJ_DRUH z DETu do MAJ_DRUH v porostu v qobu."},
    {"CHBxmKVAL_PdoPSK_KVAL_Vypocet", "KVAL_P-->PSK_KVAL_Vypocet", TransferOptionColumn::PorostniSkupina,
     "Načíst KVAL_P z DETu do KVAL_P v porostní skupině v qobu. Dle kvality dosadit do plochy LHP buďto "
     "plochu0 nebo výměru a přepočítat zásoby, těžby a plochy dle plochy LHP"},
    {"CHBxmKVAL_PdoBZL_KVAL_Vypocet", "KVAL_P-->BZL_KVAL_Vypocet", TransferOptionColumn::Bezlesi,
     "Načíst KVAL_P z DETu do KVAL_P v bezlesí v qobu. Dle kvality dosadit do plochy LHP buďto plochu0 nebo "
     "výměru."},
    {"CHBxmKVAL_PdoJP_KVAL_Vypocet", "KVAL_P-->JP_KVAL_Vypocet", TransferOptionColumn::JinyPozemek,
     "Načíst KVAL_P z DETu do KVAL_P v jiném pozemku v qobu. Dle kvality dosadit do plochy LHP buďto plochu0 "
     "nebo výměru."},
    {"CHBxmKVAL_PdoOST_KVAL_Vypocet", "KVAL_P-->OST_KVAL_Vypocet", TransferOptionColumn::Ostatni,
     "Načíst KVAL_P z DETu do KVAL_P v ostatní v qobu. Dle kvality dosadit do plochy LHP buďto plochu0 nebo "
     "výměru."},
    {"CHBxmKU_KODdoKU_KODPSK", "KU_KOD-->KU_KODPSK", TransferOptionColumn::PorostniSkupina,
     "Načíst KU_KOD z DETu do KU_KOD v porostní skupině v qobu."},
    {"CHBxmKU_KODdoORPzKU6PSK", "KU_KOD-->ORPzKU6PSK", TransferOptionColumn::PorostniSkupina,
     "Načíst KU_KOD z DETu do ORPzKU6 v porostní skupině v qobu. Procedura ORPzKU6 najde podle seznamu "
     "příslušné ORP a doplní jej do porostní skupiny."},
    {"CHBxmSK_PARCdoSKUPPARCPSK", "SK_PARC-->SKUPPARCPSK", TransferOptionColumn::PorostniSkupina,
     " Načíst SK_PARC z DETu do SKUPPARC v porostní skupině v qobu."},
    {"CHBxmKATPAR_KODdoPOT_VLASTPSK", "KATPAR_KOD-->POT_VLASTPSK", TransferOptionColumn::PorostniSkupina,
     " Načíst KATPAR_KOD z DETu do POT_VLAST v porostní skupině v qobu. Projeví se v qobu i u vlatnosti "
     "KAT_PAR_KOD."},
    {"CHBxmKU_KODdoKU_KODBZL", "KU_KOD-->KU_KODBZL", TransferOptionColumn::Bezlesi,
     "Načíst KU_KOD z DETu do KU_KOD v bezlesí v qobu."},
    {"CHBxmKU_KODdoORPzKU6BZL", "KU_KOD-->ORPzKU6BZL", TransferOptionColumn::Bezlesi,
     "Načíst KU_KOD z DETu do ORPzKU6 v bezlesí v qobu. Procedura ORPzKU6 najde podle seznamu příslušné ORP "
     "a doplní jej do bezlesí."},
    {"CHBxmSK_PARCdoSKUPPARCBZL", "SK_PARC-->SKUPPARCBZL", TransferOptionColumn::Bezlesi,
     " Načíst SK_PARC z DETu do SKUPPARC v bezlesí v qobu."},
    {"CHBxmKATPAR_KODdoPOT_VLASTBZL", "KATPAR_KOD-->POT_VLASTBZL", TransferOptionColumn::Bezlesi,
     " Načíst KATPAR_KOD z DETu do POT_VLAST v bezlesí v qobu. Projeví se v qobu i u vlatnosti KAT_PAR_KOD."},
    {"CHBxmKU_KODdoKU_KODJP", "KU_KOD-->KU_KODJP", TransferOptionColumn::JinyPozemek,
     "Načíst KU_KOD z DETu do KU_KOD v jiný pozemek v qobu."},
    {"CHBxmKU_KODdoORPzKU6JP", "KU_KOD-->ORPzKU6JP", TransferOptionColumn::JinyPozemek,
     "Načíst KU_KOD z DETu do ORPzKU6 v jiný pozemek v qobu. Procedura ORPzKU6 najde podle seznamu příslušné "
     "ORP a doplní jej do jiný pozemek."},
    {"CHBxmSK_PARCdoSKUPPARCJP", "SK_PARC-->SKUPPARCJP", TransferOptionColumn::JinyPozemek,
     " Načíst SK_PARC z DETu do SKUPPARC v jiný pozemek v qobu."},
    {"CHBxmKATPAR_KODdoPOT_VLASTJP", "KATPAR_KOD-->POT_VLASTJP", TransferOptionColumn::JinyPozemek,
     " Načíst KATPAR_KOD z DETu do POT_VLAST v jiný pozemek v qobu. Projeví se v qobu i u vlatnosti "
     "KAT_PAR_KOD."},
    {"CHBxmKU_KODdoKU_KODOST", "KU_KOD-->KU_KODOST", TransferOptionColumn::Ostatni,
     "Načíst KU_KOD z DETu do KU_KOD v ostatní v qobu."},
    {"CHBxmKU_KODdoORPzKU6OST", "KU_KOD-->ORPzKU6OST", TransferOptionColumn::Ostatni,
     "Načíst KU_KOD z DETu do ORPzKU6 v ostatní v qobu. Procedura ORPzKU6 najde podle seznamu příslušné ORP "
     "a doplní jej do ostatní"},
    {"CHBxmSK_PARCdoSKUPPARCOST", "SK_PARC-->SKUPPARCOST", TransferOptionColumn::Ostatni,
     " Načíst SK_PARC z DETu do SKUPPARC v ostatní v qobu."},
    {"CHBxmKATPAR_KODdoPOT_VLASTOST", "KATPAR_KOD-->POT_VLASTOST", TransferOptionColumn::Ostatni,
     " Načíst KATPAR_KOD z DETu do POT_VLAST v ostatní v qobu. Projeví se v qobu i u vlatnosti KAT_PAR_KOD."},
    {"CHBxmZVL_STATUTdoZvlStVcetnePrekryvu", "ZVL_STATUT-->ZvlStVcetnePrekryvu", TransferOptionColumn::Porost,
     "Načíst ZVL_STATUT z DETu do ZvlStVcetnePrekryvu v porostu v qobu. Násobné zvl.statuty ve ZVL_STATUT "
     "musí být odděleny čárkou."},
    {"CHBxmKATSdoKategorieVcetnePrekryvu", "KATS-->KategorieVcetnePrekryvu", TransferOptionColumn::Porost,
     "Načíst KATS z DETu do KategorieVcetnePrekryvu v porostu v qobu. Kategorie v překryvu v KATS musí být "
     "odděleny čárkou."},
    {"CHBxmKATSdoTB_PorKtg", "KATS do tabulky TB_PorKtg", TransferOptionColumn::Tabulky,
     "Načíst katagorii KAT z DETu do tabulky PHS/PorKtg.DB - Tabulka se zobrazuje v QOB/Číselníky "
     "PHS/Ochrana/Smluv.chr.území/Kategorie"},
    {"CHBxmZVL_STATUTdoTB_PorZvl", "ZVL_STATUT do tabulky TB_PorZvl", TransferOptionColumn::Tabulky,
     "Načíst ZVL_STATUT z DETu do tabulky PHS/PorZvl.DB - Tabulka se zobrazuje v QOB/Číselníky "
     "PHS/Ochrana/Smluv.chr.území/Zvláštní Statut"},
    {"CHBxmLTdoLTPSK", "LT-->LT", TransferOptionColumn::PorostniSkupina,
     "Z vrstvy typlogie DET_TYP doplní do porostní skupiny, bezlesí lesní typ.  V kyru musí být přítomna "
     "vrstva typlogie DET_TYP."},
    {"CHBxmLTdoLTBzl", "LT-->LT Bzl", TransferOptionColumn::Bezlesi,
     "Z vrstvy typlogie DET_TYP doplní do bezlesí, jiného pozemku a ostatních lesní typ.  V kyru musí být "
     "přítomna vrstva typlogie DET_TYP."},
    {"CHBxmLTdoLTJP", "LT-->LT JP", TransferOptionColumn::JinyPozemek,
     "Z vrstvy typlogie DET_TYP doplní do bezlesí, jiného pozemku a ostatních lesní typ.  V kyru musí být "
     "přítomna vrstva typlogie DET_TYP."},
    {"CHBxmLTdoLTOST", "LT-->LT Ost", TransferOptionColumn::Ostatni,
     "Z vrstvy typlogie DET_TYP doplní do bezlesí, jiného pozemku a ostatních lesní typ.  V kyru musí být "
     "přítomna vrstva typlogie DET_TYP."},
    {"CHBxmSLTdoSLTPSK", "SLT-->SLT", TransferOptionColumn::PorostniSkupina,
     "Z vrstvy typlogie DET_TYP doplní do porostní skupiny soubor lesních typů.  V kyru musí být přítomna "
     "vrstva typlogie DET_TYP."},
    {"CHBxmSLTdoSLTBzl", "SLT-->SLT BZL", TransferOptionColumn::Bezlesi,
     "Z vrstvy typlogie DET_TYP doplní do  bezlesí, jiného pozemku a ostatních soubor lesních typů.  V kyru "
     "musí být přítomna vrstva typlogie DET_TYP."},
    {"CHBxmSLTdoSLTJP", "SLT-->SLT JP", TransferOptionColumn::JinyPozemek,
     "Z vrstvy typlogie DET_TYP doplní do jiného pozemku soubor lesních typů.  V kyru musí být přítomna "
     "vrstva typlogie DET_TYP."},
    {"CHBxmSLTdoSLTOst", "SLT-->SLT Ost", TransferOptionColumn::Ostatni,
     "Z vrstvy typlogie DET_TYP doplní do ostatních soubor lesních typů.  V kyru musí být přítomna vrstva "
     "typlogie DET_TYP."},
    {"CHBxmLES_OBLDoLES_OBL", "DET_TYP.LES_OBL-->LES_OBL", TransferOptionColumn::Porost,
     "Z vrstvy typlogie DET_TYP doplní do porostu v qobu lesní oblast.  V kyru musí být přítomna vrstva "
     "typlogie DET_TYP."},
    {"CHBxmLO_CASTDoLES_PODOBL", "LO_CAST-->LES_PODOBL", TransferOptionColumn::Porost,
     "Z vrstvy typlogie DET_TYP doplní lesní podoblast(LO_CAST) do porostu v qobu(LES_PODOBL) .  V kyru musí "
     "být přítomna vrstva typlogie DET_TYP."},
    {"CHBxmDalsiLTdoPSK_TEXT", "DalsiLT-->PSK_TEXT", TransferOptionColumn::PorostniSkupina,
     " Do poznámky u porostní skupiny vypíše další lesní typy, které se na ploše skupiny také vyskytují. "
     "Jsou seřazené podle velikosti zaujaté plochy. V kyru musí být přítomna vrstva typlogie DET_TYP"},
    {"CHBxmPocetCastiDoPocetCasti", "PocetCasti-->PocetCasti", TransferOptionColumn::PorostniSkupina,
     " V KYRu zjistí počet částí porostní skupiny a načte je do vlasnosti PocetCasti v porostní skupině v "
     "qobu. Pokud je PocetCasti větši než 1,  v hosp.knize se tiskne do poznámky u skupiny. "},
    {"CHBxmPocetCastiDoPSK_TEXT", "PocetCasti-->PSK_TEXT", TransferOptionColumn::PorostniSkupina,
     " V KYRu zjistí počet částí porostní skupiny a načte je do textu v porostní skupině v qobu. Pokud je "
     "PocetCasti větši než 1,  v hosp.knize se tiskne do poznámky u skupiny. "},
    {"CHBxmPocetCastiDoPSK_TEXTDobrevan", "PocetCasti-->PSK_TEXT(Dobrevan)",
     TransferOptionColumn::PorostniSkupina,
     " V KYRu zjistí počet částí porostní skupiny a načte je do textu v por.sk. qobu. Počet částí se tiskne "
     "na začátku poznámky u skupiny vždy, i když je 1."},
    {"CHBxmPocetCastitezbyDoPSK_TEXT", "Pocet těžebních ploch-->PSK_TEXT",
     TransferOptionColumn::PorostniSkupina,
     " V KYRu zjistí počet částí těžby a načte je do textu v porostní skupině v qobu. "},
    {"CHBxmLVSdoLVS", "LVS-->LVS", TransferOptionColumn::PorostniSkupina,
     "Z LVS ve vrstvě DET doplní LVS do porostní skupiny."},
    {"CHBxmLVSdoLVSBzlJPOst", "LVS-->LVS", TransferOptionColumn::Bezlesi,
     "Z LVS ve vrstvě DET doplní LVS do bezlesí, jiného pozemku a ostatních."},
    {"CHBxmLVdoCislo_Tel", "LV-->Cislo_Tel", TransferOptionColumn::PorostniSkupina,
     "Z LV ve vrstvě DET doplní cislo_TEL do porostní skupiny, bezlesí, jiného pozemku a ostatních."},
    {"CHBxmDoplnBezlJinOSTKdyzNeni", "DoplnBezlJinOSTKdyzNeni", TransferOptionColumn::Bezlesi,
     "Pokud  bezlesí, jiný poz. nebo ostatní je v KYRu a není v Qobu, tak se v Qobu vytvoří"},
    {"CHBxmSmazADoplnBezlJinOST", "SmazADoplnBezlJinOST", TransferOptionColumn::Bezlesi,
     "Smaže všechna bezlesí, jiné pozemky a ostatní plochy oddělení a znovu je vytvoří podle KYRu."},
    {"CHBxmBLABLABLAdoBZL_DRUH", "(BLABLABLA)-->BZL_DRUH", TransferOptionColumn::Bezlesi,
     "Dle retezce uvedeného v Pol.DETu 1 najde  ve vrstvě DET vlastnost a její hodnotu doplní do druhu v "
     "bezlesí a jiném pozemku v Qobu"},
    {"CHBxmLS_KODDoOrgUr", "LS_KOD-->Org_Uroven", TransferOptionColumn::Porost,
     "Načíst LS_KOD z DETu do organizační úrovně v porostu v qobu. Číslo organizační úrovně určuje připojené "
     "menu."},
    {"CHBxmKULTURAdoDRUH_POZJP", "KULTURA-->DRUH_POZ", TransferOptionColumn::JinyPozemek,
     "Provede překryv DETu s vrstvou parcel a načte z parcel Kulturu do DRUH_POZ v jiném pozemku v qobu. "
     "Pokud do jiného pozemku zasahuje vice parcel s odlišnou kulturou,  doplní do DRUH_POZ nejvíce plošně "
     "zastoupenou kuturu"},
    {"CHBxmKULTURAdoDRUH_POZOST", "KULTURA-->DRUH_POZ", TransferOptionColumn::Ostatni,
     "Provede překryv DETu s vrstvou parcel a načte z parcel Kulturu do DRUH_POZ v ostatním pozemku v qobu. "
     "Pokud do ostatního pozemku zasahuje vice parcel s odlišnou kulturou,  doplní do DRUH_POZ nejvíce "
     "plošně zastoupenou kuturu"},
    {"CHBxmPAS_OHRdoPAS_OHR", "PAS_OHR-->PAS_OHR", TransferOptionColumn::Porost,
     "Načíst PAS_OHR z DETu do PAS_OHR v porostu v qobu."},
    {"CHBxmPoznamkaDoBZL_VYUZ", "Poznamka-->BZL_VYUZ", TransferOptionColumn::Bezlesi,
     "Z dynamické vlastnosti \"POZNAMKA\" do BZL_VYUZ"},
    {"CHBxmPoznamkaDoJP_VYUZ", "Poznamka-->JP_VYUZ", TransferOptionColumn::JinyPozemek,
     "Z dynamické vlastnosti \"POZNAMKA\" do JP_VYUZ"},
    {"CHBxmPoznamkaDoOST_VYUZ", "Poznamka-->OST_VYUZ", TransferOptionColumn::Ostatni,
     "Z dynamické vlastnosti \"POZNAMKA\" do OST_VYUZ"},
    {"CHBxmKVAL_PdoPSK_KVAL_BezVypoctu", "KVAL_P-->PSK_KVAL_BezVypoctu",
     TransferOptionColumn::PorostniSkupina,
     "Načíst KVAL_P z DETu do KVAL_P v porostní skupině v qobu. Dle kvality dosadit do plochy LHP buďto "
     "plochu0 nebo výměru ale nepřepočítává zásoby"},
    {"CHBxmOLH_IDDoOLH", "OLH_ID-->OLH", TransferOptionColumn::Porost,
     "Provede překryv DETu s vrstvou parcel a načte z parcel OLH_ID do OLH u porostu v qobu. Pokud do "
     "porostu zasahuje vice parcel s odličným,  doplní nejvíce plošně zastoupeného OLH"},
    {"CHBxmVLASTNIKdoMAJ_KOD", "VLASTNIK-->MAJ_KOD", TransferOptionColumn::Porost,
     "Načíst VLASTNIK z DETu do MAJ_KOD v porostu v qobu."},
    {"CHBxmPARCISPARPODdoPRIDPOZNpor", "Parcely-->PRIDPOZN_Porost", TransferOptionColumn::Porost,
     "Provede překryv DETu s vrstvou parcel a načte seznam parcel do POR_TEXT u porostu v qobu. Pokud do "
     "porostu zasahuje vice parcel doplní všechy"},
    {"CHBxmDIL_PLOdoDIL_PLO", "DIL_PLO-->DIL_PLO", TransferOptionColumn::PorostniSkupina,
     "Z dynamické položky DIL_PLO ve vrstvě DET načte do DIL_PLO v porostní skupině. Určeno pro ZA Vovori."},
    {"CHBxmDoplnPSKBezlJinOSTKdyzNeni", "DoplnPSKBezlJinOSTKdyzNeni", TransferOptionColumn::PorostniSkupina,
     "Pokud porostní skupina, bezlesí, jiný poz. nebo ostatní je v KYRu a není v Qobu, tak se v Qobu "
     "vytvoří"},
    {"CHBxmvytvorODDDleKyru", "Vytvořit nová oddělení dle kyru", TransferOptionColumn::Porost,
     "Vytvoří nová oddělení podle DETu pokud nejsou v převáděné databázi"},
    {"CHBxmOLH_IDaOLH_PR_TITDoOLHdleTab", "OLH_ID+PR_TIT-->OLH", TransferOptionColumn::Porost,
     "Provede překryv DETu s vrstvou parcel a načte z parcel OLH_ID a OLH_PR_TIT, z nich dle tabulky OLH v "
     "číselniku PHS doplní kod OLH do vlastnosti 0LH98 u porostu v qobu. Pokud je vice OLH doplní nejvíce "
     "plošně zastoupeného"},
    {"CHBxmLES_OBLDoLES_OBLzGisSk", "gisSkupina.LES_OBL-->LES_OBL", TransferOptionColumn::Porost,
     "Z tGisPorostniSkupina doplní do porostu v qobu lesní oblast.  V kyru musí být přítomna vrstva typlogie "
     "DET_TYP."},
};

// The order in which the check boxes are made; it is the tab order too.
// Two edits are made between them: the first after option 54, the second
// after option 59 (see TFSPPolNactKYR::TFSPPolNactKYR).
constexpr int kCreationOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  64, 9,  30, 31, 10, 62, 11, 12, 13,
                                  14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 32, 33,
                                  34, 38, 42, 70, 43, 55, 58, 63, 69, 65, 68, 44, 45, 46, 47, 48, 49, 51,
                                  66, 67, 52, 53, 35, 39, 50, 54, 56, 57, 59, 60, 36, 40, 61, 37, 41};
// Compares the number of entries alone: an option listed twice in place of another would pass. A
// new option needs its text in kOptionTexts at the index equal to its number and exactly one entry
// in the order above, otherwise it gets no box.
static_assert(std::size(kCreationOrder) == kPocetVolebNacteniZKyru);

// Heading of one column. Its left edge is also the left edge of every control placed in that
// column, and its top is where the stacking of the boxes starts.
struct Heading {
    const char *name;
    const char *text;
    int left;
    int top;
};
// Indexed by the numeric value of TransferOptionColumn, so the entries must stay in the order of
// that enumeration; the boxes, the heading texts and the heading names are all looked up this way.
const Heading kHeadings[kTransferOptionColumns] = {
    {"LabPorost", "Porost", 8, 8},     {"LabPorSkup", "Porostní skupina", 208, 8},
    {"LabBezlesi", "Bezlesí", 440, 8}, {"LabJinyPozemek", "Jiný pozemek", 640, 8},
    {"LabOstatni", "Ostatní", 880, 8}, {"LabOchrPrir", "Tabulky ktg, zvlst a ochr. prir.", 728, 424},
};

constexpr int kCheckBoxWidth = 200;
constexpr int kComboWidth = 110;
constexpr int kEditWidth = 100;
// Vertical space left between the heading or control above and the next check box of the column.
constexpr int kGap = 10;

} // namespace

const TransferOptionText &TransferOptionTextOf(SPozadovaneNacteniZKyru option)
{
    // The option number is the index into the table, so it must lie below kPocetVolebNacteniZKyru;
    // there is no range check here.
    return kOptionTexts[int(option)];
}

// ------------------------------------------------------------ options form

TFSPPolNactKYR::TFSPPolNactKYR(TPozadovaneNacteniZKyru1 &options)
    : m_options(options), m_memo(std::make_unique<TStringListElement>())
{
    // The same name stands in DesignPlaces, which is how PlaceOf finds the place of the memo.
    m_memo->SetName(QStringLiteral("Memo1"));
    // The bottom of the control above, per column: the top and height of
    // the last control placed there.
    std::array<FormPlace, kTransferOptionColumns> above;
    // Tells a column that already holds a control from one whose entry in above is still blank;
    // the first box of a column is measured from the heading instead.
    std::array<bool, kTransferOptionColumns> started{};
    // Records a control in m_places and its column in m_columns in step, so one index describes
    // the same control in both. It also becomes the column's lowest control, from which the next
    // box is measured. Combo and edits go through here too, so indexes into m_places do not match
    // those into m_boxes.
    const auto place = [&](const QString &name, TransferOptionColumn column, int width, int height, int top) {
        const int c = int(column);
        FormPlace p{name, kHeadings[c].left, top, width, height};
        above[c] = p;
        started[c] = true;
        m_places.push_back(p);
        m_columns.push_back(column);
    };
    // The order decides the layout as well as the tab order: a box lands below whatever was placed
    // last in its column, so moving an entry shifts the boxes after it in that column.
    for (int n : kCreationOrder) {
        const auto option = SPozadovaneNacteniZKyru(n);
        const TransferOptionText &text = kOptionTexts[n];
        const int c = int(text.column);
        // A box below a combo box keeps the combo's height from it; below
        // anything else its own height.
        int top = kHeadings[c].top + kCheckBoxHeight + kGap;
        // With H for kCheckBoxHeight and a heading at top 8, the first box stands at 8 + H + 10 =
        // 18 + H and the second at 18 + H + H + 10 = 28 + 2H. An edit above is stepped over by the
        // height of a check box as well; the combo box alone gets its own height.
        if (started[c])
            top = above[c].top +
                  (above[c].name == QLatin1String("CmbOrgUr") ? kComboHeight : kCheckBoxHeight) + kGap;
        auto box = std::make_unique<TCheckBoxNactKYR>();
        box->SetName(QString::fromLatin1(text.checkBox));
        box->SetPozadovaneNacteniZKyru(option);
        // The number in front is the option's number, not its position on the form: option 0 reads
        // "0.PLOCHA-->Plocha0PSK". Captions and explanations hold Czech letters and are decoded as
        // UTF-8, while the control names are plain ASCII.
        box->SetCaption(QString::number(n) + QLatin1Char('.') + QString::fromUtf8(text.caption));
        box->SetVysvetleni(QString::fromUtf8(text.explanation));
        // Has to come before the box is moved into m_boxes, because it still reads the name
        // through box. The controls added below use the same top to sit directly under this box.
        place(box->GetName(), text.column, kCheckBoxWidth, kCheckBoxHeight, top);
        m_boxes.push_back(std::move(box));
        // The organisation level sits under its option's box; the edits of
        // the property names under the boxes that read them.
        if (option == LS_KODDoOrgUr)
            place(QStringLiteral("CmbOrgUr"), text.column, kComboWidth, kComboHeight, top + kComboHeight);
        else if (option == BLABLABLAdoBZL_DRUH)
            place(QStringLiteral("Ed1BLABLABLAdoBZL_DRUH"), text.column, kEditWidth, kEditHeight,
                  top + kEditHeight);
        else if (option == pluvo::PoznamkaDoBZL_VYUZ)
            place(QStringLiteral("PoznamkaDoBZL_VYUZ"), text.column, kEditWidth, kEditHeight,
                  top + kEditHeight);
    }
    Ed1BLABLABLAdoBZL_DRUH = QStringLiteral("BLABLABLA");
    // The bare name means the form's text member here. It hides the option of the same name, which
    // is why the loop above writes pluvo::PoznamkaDoBZL_VYUZ when it compares options.
    PoznamkaDoBZL_VYUZ = QStringLiteral("Poznamka");
    // Must follow the loop, since it ticks boxes that have to exist by then. It also takes both
    // edit texts from the options.
    PozadovaneNacteniZKyruDoChecku();
    MemoDoChecku();
}

TFSPPolNactKYR::~TFSPPolNactKYR() = default;

void TFSPPolNactKYR::PozadovaneNacteniZKyruDoChecku()
{
    // Sets every box, ticked or not, so it can be called again later to throw away changes that
    // were not written back. The text of CmbOrgUr takes no part, neither here nor on the way back.
    for (const auto &box : m_boxes)
        box->SetChecked(m_options.ma(box->PozadovaneNacteniZKyru()));
    PoznamkaDoBZL_VYUZ = m_options.TxtPoznamkaDoBZL_VYUZ;
    Ed1BLABLABLAdoBZL_DRUH = m_options.TxtBLABLABLAdoBZL_DRUH;
}

void TFSPPolNactKYR::ZCheckuDoPozadovaneNacteniZKyru()
{
    // Cleared first, because the loop adds ticked options and removes none. Whatever was set
    // before and has no ticked box is therefore gone afterwards.
    m_options.NacteniZKyru.reset();
    // The number is checked before it is used, so a box whose option lies outside the set is
    // passed over.
    for (const auto &box : m_boxes)
        if (box->Checked() && int(box->PozadovaneNacteniZKyru()) < kPocetVolebNacteniZKyru)
            m_options.nastav(box->PozadovaneNacteniZKyru(), true);
    m_options.TxtPoznamkaDoBZL_VYUZ = PoznamkaDoBZL_VYUZ;
    m_options.TxtBLABLABLAdoBZL_DRUH = Ed1BLABLABLAdoBZL_DRUH;
}

void TFSPPolNactKYR::MemoDoChecku()
{
    // All boxes share one memo. They get a plain pointer while the form keeps the ownership, so
    // the boxes must not use it after the form is gone.
    for (const auto &box : m_boxes)
        box->SetMemo(m_memo.get());
}

void TFSPPolNactKYR::FormShow()
{
    // Must be called before the form is shown: it clears the answer and the closed mark of an
    // earlier showing, which would otherwise be read as the result of the new one.
    odpoved = false;
    m_closed = false;
}

void TFSPPolNactKYR::FormClose()
{
    // The ticks are written back whatever the answer is; odpoved is left alone here. The closed
    // mark lets ShowTransferOptions see that this has been done and need not be repeated.
    ZCheckuDoPozadovaneNacteniZKyru();
    m_closed = true;
}

void TFSPPolNactKYR::OKBtnClick()
{
    // This answer is what lets ShowTransferOptions go on to start the run; the organisation level
    // is checked there, after the form has closed, and not here.
    odpoved = true;
    FormClose();
}

void TFSPPolNactKYR::CancelBtnClick()
{
    // Cancelling refuses the run but does not undo the ticks: FormClose still carries them into
    // the options.
    odpoved = false;
    FormClose();
}

void TFSPPolNactKYR::ButZapVseClick()
{
    // Changes the boxes alone; the options follow when the form closes. Alternatives that read the
    // same source field are ticked together as well.
    for (const auto &box : m_boxes)
        box->SetChecked(true);
}

void TFSPPolNactKYR::ButVypVseClick()
{
    // The two edit texts and the organisation level stay as they are.
    for (const auto &box : m_boxes)
        box->SetChecked(false);
}

TCheckBoxNactKYR *TFSPPolNactKYR::CheckBox(SPozadovaneNacteniZKyru option) const
{
    // Searched by option and not by index, since m_boxes follows the creation order: index 9, for
    // instance, holds option 64. An option without a box gives nullptr, which the caller has to
    // expect.
    for (const auto &box : m_boxes)
        if (box->PozadovaneNacteniZKyru() == option)
            return box.get();
    return nullptr;
}

const std::vector<FormPlace> &TFSPPolNactKYR::DesignPlaces()
{
    // Built on the first call and kept for the rest of the program, so references and pointers to
    // its entries stay valid.
    static const std::vector<FormPlace> places = [] {
        // The numbers are left, top, width and height. The buttons in the first column are stacked
        // without touching: 436 + 25 = 461, 464 + 25 = 489, 492 + 27 = 519 and 524 + 27 = 551. The
        // memo starts at 606 - 49 = 557 and fills the rest of the form's height, so a button moved
        // further down would run into it.
        std::vector<FormPlace> p{
            {QStringLiteral("FSPPolNactKYR"), 65, 84, 1088, 606},
            {QStringLiteral("OKBtn"), 8, 492, 137, 27},
            {QStringLiteral("CancelBtn"), 4, 524, 141, 27},
            // The two buttons stand in the first column's free space above
            // OK: at their old place (left 168) they covered the last two
            // boxes of the second column, which then could not be clicked.
            {QStringLiteral("ButZapVse"), 8, 436, 113, 25},
            {QStringLiteral("ButVypVse"), 8, 464, 113, 25},
            {QStringLiteral("Memo1"), 0, 606 - 49, 1088, 49},
        };
        // Headings are given width and height 0: their position is all that is fixed here. Being
        // in the same list, they can be found by name through PlaceOf.
        for (const Heading &h : kHeadings)
            p.push_back({QString::fromLatin1(h.name), h.left, h.top, 0, 0});
        return p;
    }();
    return places;
}

const FormPlace *TFSPPolNactKYR::PlaceOf(const QString &name) const
{
    // The controls placed by the constructor are searched first, then the fixed ones, so the
    // constructor's place would win if a name stood in both. A pointer found in this first list
    // leads into the form itself and must not be kept longer than the form.
    for (const FormPlace &p : m_places)
        if (p.name == name)
            return &p;
    for (const FormPlace &p : DesignPlaces())
        if (p.name == name)
            return &p;
    return nullptr;
}

QString TFSPPolNactKYR::ColumnHeading(TransferOptionColumn column)
{
    // The texts hold Czech letters and need UTF-8, unlike the control names returned by
    // ColumnHeadingName.
    return QString::fromUtf8(kHeadings[int(column)].text);
}

QString TFSPPolNactKYR::ColumnHeadingName(TransferOptionColumn column)
{
    // This is the name under which DesignPlaces lists the heading, so it can be passed to PlaceOf
    // to get its position.
    return QString::fromLatin1(kHeadings[int(column)].name);
}

QStringList TFSPPolNactKYR::CmbOrgUrItems()
{
    // Each item has to begin with its digit, followed by something other than a digit: OrgUroven
    // reads the level from there and ignores the words after it.
    return {QStringLiteral("1 - správa"), QStringLiteral("2 - revír"), QStringLiteral("3 - lesní úsek")};
}

int TFSPPolNactKYR::OrgUroven() const
{
    // The text need not be one of the offered items. "2 - revír" and " 2" both give 2, while
    // "revír 2" and an empty text give 0, which means no level.
    const QString text = CmbOrgUr.trimmed();
    // The test for an empty text must stay first, because at(0) needs at least one character.
    if (text.isEmpty() || text.at(0) < QLatin1Char('1') || text.at(0) > QLatin1Char('3'))
        return 0;
    // "12 - ..." names no level: the digit must stand alone.
    if (text.size() > 1 && text.at(1).isDigit())
        return 0;
    return text.at(0).digitValue();
}

// ------------------------------------------------------------ nature protection

const std::vector<NatureProtectionRadio> &TFSpNactKyrOchrPrir::RadioButtons()
{
    // The selected index of the form counts positions in this list, so buttons must be shown in
    // this order and a new one shifts the meaning of the indexes after it. The last number before
    // the text is the width; the final field is what Choice returns.
    static const std::vector<NatureProtectionRadio> radios{
        {"RadButEVL_KOD", 40, 32, 450,
         "EVL_KOD                                                soubor \"EVL_2010.shp\"", nacistEVL},
        {"RadButPO_KOD", 40, 64, 450,
         "PO_KOD                                                  soubor \"Ptaci_Oblasti.shp\"", nacistPO},
        {"RadButCHKO_KOD", 40, 96, 450,
         "CHKO_KOD                                             soubor \"CHKO.shp\"", NacistCHKO},
        {"RadButUSESNazev", 40, 128, 450,
         "USES (NAZEV do PSK_TEXT)               soubor \"USES_P.shp\" nebo \"USES.shp\"", NacistUSESNazev},
        {"RadButUSESKOD_UPK", 40, 160, 450,
         "USES (KOD_UPK do PSK_TEXT)          soubor \"USES_P.shp\" nebo \"USES.shp\"", NacistUsesKOD_UPK},
        {"RadButUSESKOD_UPKdoZvlSt", 40, 192, 450,
         "USES (dle KOD_UPK doplní zvl.statut)   soubor \"USES_P.shp\" nebo \"USES.shp\"",
         NacistUsesKOD_UPKdoZvlSt},
        {"RadButZchu", 40, 224, 450, "ZCHÚ (PP,NPP,PR,NPR)                        soubor \"ZCHU_AOPK.shp\"",
         NacistZCHU},
        {"RadButCancel", 40, 280, 137, "Nenačítat nic - ukončit", nenacitatNic},
    };
    return radios;
}

TCoNacistzOchrPrir TFSpNactKyrOchrPrir::Choice() const
{
    const auto &radios = RadioButtons();
    // Valid indexes run from 0 to 7. Anything else, such as -1 for no button, gives the same
    // result as the button that loads nothing, so a missing choice starts no loading.
    if (selected < 0 || selected >= int(radios.size()))
        return nenacitatNic;
    return radios[size_t(selected)].value;
}

// ------------------------------------------------------------ showing

namespace {
// Not owned: whoever installs the object keeps it alive. A null pointer stands for the built-in
// fallback in transferForms.
TransferForms *g_forms = nullptr;
}

TransferForms &transferForms()
{
    // While nothing is installed, this plain TransferForms object is handed out, so callers can
    // use the reference without a null test.
    static TransferForms cancelling;
    return g_forms ? *g_forms : cancelling;
}

void setTransferForms(TransferForms *forms)
{
    // The former object is neither deleted nor returned. Pass nullptr before the installed object
    // is destroyed, otherwise transferForms would go on handing out a reference to it.
    g_forms = forms;
}

bool ShowTransferOptions(const QString &optionsFile, std::unique_ptr<TFSPPolNactKYR> &form)
{
    // Has to come before the form is made, because the constructor copies the options into the
    // boxes and texts once.
    LoadTransferOptions(optionsFile);
    // The form goes to the caller through the parameter and is filled also when the result is
    // false. That way the organisation level, which is not among the values written back to the
    // options, can still be read from it after the return.
    form = std::make_unique<TFSPPolNactKYR>(PozadovaneNacteniZKyru());
    form->FormShow();
    // The call must not return before the person is finished: the lines below read the closed mark
    // and the answer straight away.
    transferForms().showOptions(*form);
    // Whichever way the window went, what the person ticked is kept.
    if (!form->closed())
        form->FormClose();
    // Stands after FormClose, which brings the ticks into the options, and before the answer is
    // tested, so a cancelled or refused run stores them too.
    SaveTransferOptions(optionsFile);
    // FormShow has set the answer to false and in this form OKBtnClick is what makes it true, so a
    // window closed without that button counts as a refusal.
    if (!form->odpoved)
        return false;
    // The organisation level is read by number: a text that names none
    // would fill no level, so the run is not started.
    if (PozadovaneNacteniZKyru().ma(LS_KODDoOrgUr) && form->OrgUroven() == 0) {
        // Reached just when the option LS_KODDoOrgUr is ticked; without it an empty level is no
        // obstacle. The message quotes the text as it was entered, for example "12 - revír", which
        // gives level 0.
        port::showError(QStringLiteral("Organizační úroveň \"") + form->CmbOrgUr +
                        QStringLiteral("\" nezačíná číslem úrovně 1, 2 nebo 3. Načtení z KYRu se nespustí."));
        return false;
    }
    return true;
}

TCoNacistzOchrPrir ChooseNatureProtection()
{
    // A new form for each call, so no earlier choice is carried over, and in contrast to the
    // options nothing is loaded from or saved to a file here.
    TFSpNactKyrOchrPrir form;
    transferForms().showNatureProtection(form);
    return form.Choice();
}

} // namespace pluvo
