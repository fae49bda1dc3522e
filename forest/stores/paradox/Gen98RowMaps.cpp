// The row maps of every level and the one engine that applies them.

#include "forest/stores/paradox/Gen98RowMaps.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/PhsSettings.h"

#include "platform/core/elements/Reflection.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace pluvo::gen98 {

namespace {

using V = Val;
using C = Conv;

// ---------------------------------------------------------------- the maps

constexpr ColumnMap kOddeleni[] = {
    {"ODD", "ODD", V::Int, C::None, Designation},
};
constexpr ColourMap kOddeleniBr[] = {{"ODD_br", "ODD"}};

constexpr ColumnMap kDilec[] = {
    {"DIL", "DIL", V::Text, C::None, Designation},
};
constexpr ColourMap kDilecBr[] = {{"DIL_br", "DIL"}};

constexpr ColumnMap kPorost[] = {
    {"POR", "POR", V::Text, C::None, Designation},
    {"MAJ_KOD", "MAJ_KOD", V::Text},
    {"MAJ_DRUH", "MAJ_DRUH", V::Int},
    {"KATEGORIE", "KATEGORIEint", V::Text, C::None, NoRead},
    {"PAS_OHR", "PAS_OHR", V::Text},
    {"LES_OBL", "LES_OBL", V::Text},
    {"LES_PODOBL", "LES_PODOBL", V::Text},
    {"KAT_SPEC", "KAT_SPEC", V::Int},
    {"ZVL_STATUS", "ZVL_STATUT", V::Text, C::StripBlanks},
    {"Vyb_Les", "Vyb_Les", V::Text, C::None, Zuru},
    {"BezPrir", "BezPrir", V::Int, C::None, Zuru},
    {"ORG_UROVEN1", "ORG_UROVEN1", V::Text, C::None},
    {"ORG_UROVEN2", "ORG_UROVEN2", V::Text, C::None},
    {"ORG_UROVEN3", "ORG_UROVEN3", V::Text, C::None},
    {"SDR_POR", "SDR_POR", V::Text},
    {"DRUH_POZ", "DRUH_POZ", V::Text},
    {"OLH", "OLH_98n", V::Text},
    {"ZONACE", "ZONACE", V::Text, C::None, Park},
    {"CISLO_ZONY", "CISLO_ZONY", V::Int, C::None, Park},
};
constexpr ColourMap kPorostBr[] = {
    {"POR_br", "POR"},           {"KATEGORIE_br", "KATEGORIE"},     {"PAS_OHR_br", "PAS_OHR"},
    {"LES_OBL_br", "LES_OBL"},   {"LES_PODOBL_br", "LES_PODOBL"},   {"KAT_SPEC_br", "KAT_SPEC"},
    {"ZVL_STATUT_br", "ZVL_STATUT"}, {"MAJ_KOD_br", "MAJ_KOD"},     {"OLH_br", "OLH"},
    {"MAJ_DRUH_br", "MAJ_DRUH"}, {"KTG_STR_br", "KTG_STR"},         {"ORG_UROVEN1_br", "ORG_UROVEN1"},
    {"ORG_UROVEN2_br", "ORG_UROVEN2"}, {"ORG_UROVEN3_br", "ORG_UROVEN3"}, {"SDR_POR_br", "SDR_POR"},
    {"DRUH_POZ_br", "DRUH_POZ"},
};

constexpr ColumnMap kSkupina[] = {
    {"PSK", "PSK", V::Text, C::None, Designation},
    {"LES_URAD", "LLES_URAD", V::Int, C::LesUrad},
    {"KU_KOD", "KU_KOD", V::Int},
    {"PRIB_VZD", "PRIB_VZD", V::Int},
    {"CIL_HS", "CIL_HS", V::Int, C::None, NoRead | Optional},
    {"HOSP_TVAR", "HOSP_TVAR", V::Text},
    {"TER_TYP", "TER_TYP", V::Text, C::TerTyp},
    {"Terenni_skupina", "Terenni_skupina", V::Text},
    {"Uzivatel", "Uzivatel", V::Int},
    {"HOSP_ZP", "HOSP_ZP", V::Int},
    {"PSK_P", "PSK_P", V::Real, C::Rounded, NoWrite},
    {"PSK_P", "Plocha", V::Real, C::None, NoRead | PostRounds},
    {"PSK_P0", "PSK_P0", V::Real, C::Rounded, NoWrite},
    {"PSK_P0", "PSK_P0", V::Real, C::HalfAwayCents, NoRead | PostRounds},
    {"PSK_V", "PSK_V", V::Real, C::Rounded, PostRounds},
    {"KVAL_P", "KVAL_P", V::Int},
    {"POT_VLAST", "POT_VLAST", V::Int},
    {"SKUPPARC", "SKUPPARC", V::Text},
    {"DAN", "DAN", V::Text},
    {"TXTNEPIS", "TxtNepis", V::Text},
    {"PocCasti", "PocetCasti", V::Int},
    {"StareOzn", "StareOzn", V::Text, C::None, Optional},
    {"CISLO_TEL", "CISLO_TEL_XML", V::Text, C::None, Optional},
    {"Face", "Face", V::Text, C::None, Optional | Ziduv},
    {"BotanLok", "BotanLok", V::Text, C::None, Optional | Ziduv},
    {"ZoolLok", "ZoolLok", V::Text, C::None, Optional | Ziduv},
    {"StupPrir", "StupPrir", V::Text, C::None, Optional | Ziduv},
    {"TypManag", "TypManag", V::Text, C::None, Optional | ZiduvOrAzor},
    {"DIL_PLO", "DIL_PLO", V::Text, C::None, Optional | Park},
    {"ST_PR", "ST_PR", V::Text, C::None, Optional | Park},
    {"SP_MNG", "SP_MNG", V::Text, C::None, Optional | Park},
    {"NPS_Z_CIS", "NPS_Z_CIS", V::Text, C::None, Optional | Park},
    {"KodLokDruh", "KodLokDruh", V::Text, C::None, Optional | ParkWrite},
    {"STP", "STP", V::Text, C::None, Optional | Park | NoRead | NonEmptyWrite},
};
constexpr ColourMap kSkupinaBr[] = {
    {"StareOzn_br", "StareOzn", Optional},
    {"PSK_br", "PSK"},
    {"LES_URAD_br", "LES_URAD"},
    {"KU_KOD_br", "KU_KOD"},
    {"LT_br", "LT"},
    {"SLT_br", "SLT"},
    {"PRIB_VZD_br", "PRIB_VZD"},
    {"CIL_HS_br", "CIL_HS", Optional},
    {"HOSP_TVAR_br", "HOSP_TVAR"},
    {"TER_TYP_br", "TER_TYP"},
    {"Terenni_skupina_br", "Terenni_skupina"},
    {"Uzivatel_br", "Uzivatel"},
    {"HOSP_ZP_br", "HOSP_ZP"},
    {"PSK_P_br", "PSK_P", NoWrite},
    {"PSK_P_br", "PSK_P_QOB"},
    {"PSK_P0_br", "PSK_P0"},
    {"PSK_V_br", "PSK_V"},
    {"KVAL_P_br", "KVAL_P"},
    {"POT_VLAST_br", "POT_VLAST"},
    {"SKUPPARC_br", "SKUPPARC"},
    {"DAN_br", "DAN"},
    {"TXTNEPIS_br", "TxtNepis"},
};

constexpr ColumnMap kSdilene[] = {
    {"LVS", "LVS", V::Int, C::DigitsToInt, Optional | ArealWrite},
    {"LT", "LT", V::Text, C::None, Optional | ArealOnly},
    {"SLT", "SLT", V::Text, C::None, Optional | ArealOnly},
    {"PLT", "PLT", V::Text, C::None, Optional | ArealOnly},
    {"CIL_HS", "CIL_HS", V::Int, C::None, Optional | ArealOnly},
    {"EVL_KOD", "EVL_KOD", V::Text, C::None, Protection},
    {"NPP_KOD", "NPP_KOD", V::Text, C::None, Protection},
    {"NPR_KOD", "NPR_KOD", V::Text, C::None, Protection},
    {"PO_KOD", "PO_KOD", V::Int, C::None, Protection},
    {"CHKO_KOD", "CHKO_KOD", V::Int, C::None, Protection},
    {"CHKO_Z_KOD", "CHKO_Z_KOD", V::Int, C::None, Protection},
    {"NP_KOD", "NP_KOD", V::Int, C::None, Protection},
    {"NP_Z_KOD", "NP_Z_KOD1", V::Int, C::None, Protection},
    {"NP_Z_KOD_2020", "NP_Z_KOD_2020", V::Text, C::None, Protection | Optional | NonEmptyWrite},
    {"PP_KOD", "PP_KOD", V::Int, C::None, Protection},
    {"PR_KOD", "PR_KOD", V::Int, C::None, Protection},
    {"SCHU_KOD", "SCHU_KOD", V::Int, C::None, Protection},
    {"MNG_REZIM", "MNG_REZIM", V::Text, C::None, Protection | Optional},
};
constexpr ColourMap kSdileneBr[] = {
    {"LVS_br", "LVS", Optional | ArealOnly},
    {"LT_br", "LT", Optional | ArealOnly},
    {"PLT_br", "PLT", Optional | ArealOnly},
    {"SLT_br", "SLT", Optional | ArealOnly | NoRead},
    {"EVL_KOD_br", "EVL_KOD", ProtColour},
    {"PO_KOD_br", "PO_KOD", ProtColour},
    {"CHKO_KOD_br", "CHKO_KOD", ProtColour},
    {"CHKO_Z_KOD_br", "CHKO_Z_KOD", ProtColour},
    {"NP_KOD_br", "NP_KOD", ProtColour},
    {"NP_Z_KOD_br", "NP_Z_KOD1", ProtColour},
    {"NP_Z_KOD_2020_br", "NP_Z_KOD_2020", ProtColour | Optional | NonEmptyWrite},
    {"NPP_KOD_br", "NPP_KOD", ProtColour},
    {"NPR_KOD_br", "NPR_KOD", ProtColour},
    {"PP_KOD_br", "PP_KOD", ProtColour},
    {"PR_KOD_br", "PR_KOD", ProtColour},
    {"SCHU_KOD_br", "SCHU_KOD", ProtColour},
    {"MNG_REZIM_br", "MNG_REZIM", ProtColour | Optional},
};

constexpr ColumnMap kEtaz[] = {
    {"ETAZ", "ETAZ", V::Text, C::None, Designation},
    {"HS", "HS", V::Text},
    {"ETAZ_PP", "ETAZ_PP", V::Real, C::Rounded, PostRounds},
    {"ETAZ_PS", "ETAZ_PS", V::Real, C::Rounded, PostRounds},
    {"PODIL_ET", "PODIL_ET", V::Int, C::None, NotOld | Optional},
    {"OBMYTI", "OBMYTI", V::Int},
    {"OBN_DOBA", "OBN_DOBA", V::Int},
    {"POC_OBNOVY", "POC_OBNOVY", V::Int},
    {"VEK", "VEK", V::Int},
    {"PROC_HS", "PROC_HS", V::Int, C::None, NoRead | NonEmptyWrite},
    {"ZAKM_ET", "ZAKM", V::Int, C::None, CurrentOnly | Optional},
    {"ZAKM", "ZAKM", V::Int, C::None, OldOnly | Optional},
    {"Metoda_zjisteni_zasoby", "M_Z_ZASOBY", V::Int},
    {"KVAL_HS", "KVAL_HS", V::Int},
    {"Rok_zjisteni_zasoby", "Rok_zjisteni_zasoby", V::Int, C::Year},
    {"MZD", "MZDi", V::Text},
    {"HOSP_TV", "HOSP_TV", V::Text},
    {"EtVedle", "EtVedle", V::Text, C::None, NotOld},
    {"OMEZ_TEZ", "OMEZ_TEZ", V::Int, C::None, Optional},
    {"TO_ZPUSOB", "TO_ZPUSOB", V::Text},
    {"TBH_P", "TBH_P", V::Real, C::None, Optional},
    {"ProcentoTBH", "ProcentoTBH", V::Int, C::None, Optional},
};
constexpr ColourMap kEtazBr[] = {
    {"ETAZ_br", "ETAZ"},
    {"HS_br", "HS"},
    {"ETAZ_PP_br", "ETAZ_PP"},
    {"ETAZ_PS_br", "ETAZ_PS"},
    {"PODIL_ET_br", "PODIL_ET", NotOld | Optional},
    {"OBMYTI_br", "OBMYTI"},
    {"OBN_DOBA_br", "OBN_DOBA"},
    {"POC_OBNOVY_br", "POC_OBNOVY"},
    {"PROC_HS_br", "PROC_HS", NoRead | Optional},
    {"VEK_br", "VEK"},
    {"ZAKM_ET_br", "ZAKM", CurrentOnly | Optional},
    {"ZAKM_br", "ZAKM", OldOnly | Optional},
    {"Metoda_zjisteni_zasoby_br", "M_Z_ZASOBY"},
    {"KVAL_HS_br", "KVAL_HS"},
    {"Rok_zjisteni_zasoby_br", "Rok_zjisteni_zasoby"},
    {"MZD_br", "MZDs"},
    {"HOSP_TV_br", "HOSP_TV"},
    {"EtVedle_br", "EtVedle", NotOld},
    {"OMEZ_TEZ_br", "OMEZ_TEZ", Optional},
    {"TO_ZPUSOB_br", "TO_ZPUSOB"},
    {"EKOL_HOD_br", "EKOL_HOD"},
    {"ZAL_P_QOB_br", "ZAL_P_QOB"},
    {"ProcentoTBH_br", "ProcentoTBH", Optional},
    {"TBH_P_br", "TBH_P_QOB", Optional},
};

constexpr ColumnMap kDrevina[] = {
    {"DR_ZKR", "DR_ZKR", V::Text, C::None, Designation},
    {"ZAST", "ZAST", V::Int},
    {"TLOUSTKA", "TLOUSTKA", V::Int},
    {"VYSKA", "VYSKA", V::Int},
    {"BON_A", "BON_A", V::Int},
    {"ZAS_TAB_HA", "ZAS_TAB_HA", V::Int},
    {"DR_ZAS_HA", "DR_ZAS_HA", V::Int},
    {"DR_ZAS_CELK", "DR_ZAS_CEL", V::Int},
    {"HMOT", "HMOT", V::Real, C::None, NoRead | Optional | NonEmptyWrite},
    {"POCET_KMENU", "POCET_KMENU", V::Int},
    {"VYCETNI_ZAKLADNA", "VYCETNI_ZAKLADNA", V::Real, C::Rounded},
    {"GEN_KLAS", "GEN_KLAS", V::Text},
    {"VYB_STR", "VYB_STR", V::Text},
    {"PUVOD_DR", "DR_PUVOD", V::Text},
    {"IMISE", "IMISE", V::Text, C::Imise},
    {"PROC_SOUS", "PROC_SOUS", V::Int},
    {"DR_KVAL", "DR_KVAL", V::Text},
    {"BON_R", "BON_R", V::Int},
    {"Vi", "Vi", V::Real, C::Rounded},
    {"METODA_ZJISTENI_PRIRUSTU", "METODA_ZJISTENI_PRIRUSTU", V::Int},
    {"DR_CBP", "DR_CBP", V::Int},
    {"PLOCHA_DREVINY", "PLOCHA_DREVINY", V::Real, C::Rounded},
    {"ZPZADZAS", "ZPZADZAS", V::Text},
    {"STAV_ZPRAC", "DR_STAV_ZPRAC", V::Text, C::Empty},
    {"GEN_PUVOD", "GEN_PUVOD", V::Int},
    {"GEN_PUVOD_OBLAST", "GEN_PUVOD_OBLAST", V::Text},
    {"RS_KLON", "RS_KLON", V::Int},
    {"TVyb", "TVyb", V::Int, C::None, Zuru},
    {"TL8_16", "TL8_16", V::Int, C::None, Zuru},
    {"TL16_24", "TL16_24", V::Int, C::None, Zuru},
    {"TL24_36", "TL24_36", V::Int, C::None, Zuru},
    {"TL36_52", "TL36_52", V::Int, C::None, Zuru},
    {"TL52_72", "TL52_72", V::Int, C::None, Zuru},
    {"TL72_plus", "TL72_plus", V::Int, C::None, Zuru},
    {"POC_JEHL", "POC_JEHL", V::Int},
};
constexpr ColourMap kDrevinaBr[] = {
    {"DR_ZKR_br", "DR_ZKR"},         {"ZAST_br", "ZAST"},
    {"TLOUSTKA_br", "TLOUSTKA"},     {"VYSKA_br", "VYSKA"},
    {"BON_A_br", "BON_A"},           {"ZAS_TAB_HA_br", "ZAS_TAB_HA"},
    {"DR_ZAS_HA_br", "DR_ZAS_HA"},   {"DR_ZAS_CELK_br", "DR_ZAS_CEL"},
    {"POCET_KMENU_br", "POCET_KMENU"}, {"VYCETNI_ZAKLADNA_br", "VYCETNI_ZAKLADNA"},
    {"GEN_KLAS_br", "GEN_KLAS"},     {"VYB_STR_br", "VYB_STR"},
    {"PUVOD_DR_br", "DR_PUVOD"},     {"IMISE_br", "IMISE"},
    {"PROC_SOUS_br", "PROC_SOUS"},   {"DR_KVAL_br", "DR_KVAL"},
    {"BON_R_br", "BON_R"},           {"Vi_br", "Vi"},
    {"PLOCHA_DREVINY_br", "PLOCHA_DREVINY"}, {"POC_JEHL_br", "POC_JEHL"},
    {"GEN_PUVOD_br", "GEN_PUVOD"},   {"GEN_PUVOD_OBLAST_br", "GEN_PUVOD_OBLAST"},
    {"RS_KLON_br", "RS_KLON"},
};

constexpr ColumnMap kPoskozeni[] = {
    {"Druh_poskozeni", "POSKOZ_D", V::Int, C::None, Designation},
    {"Stupen_poskozeni", "POSKOZ_R", V::Int},
};
constexpr ColourMap kPoskozeniBr[] = {
    {"Druh_poskozeni_br", "POSKOZ_D"},
    {"Stupen_poskozeni_br", "POSKOZ_R"},
};

// The kind column of an afforestation row belongs to the owning storey and
// is moved by the traversal.
constexpr ColumnMap kZalesneni[] = {
    {"N_Plocha", "ZAL_P", V::Real, C::Rounded},
    {"N_Zkratka_dreviny", "ZAL_DR", V::Text},
    {"N_Procento", "ZAL_DR_P", V::Int},
    {"ZpZadTV", "ZpZadZal", V::Text, C::DigitsToInt},
};
constexpr ColourMap kZalesneniBr[] = {
    {"N_Plocha_br", "ZAL_P"},
    {"N_Zkratka_dreviny_br", "ZAL_DR"},
    {"N_Procento_br", "ZAL_DR_P"},
};

#define VOREM_LAND_COMMON(P)                                                                                 \
    {"MAJ_KOD", "MAJ_KOD", V::Text, C::None, NoRead}, {"MAJ_DRUH", "MAJ_DRUH", V::Int, C::None, NoRead},       \
        {"KU_KOD", "KU_KOD", V::Int}, {"LES_URAD", "LLES_URAD", V::Int, C::LesUrad},                           \
        {P "_P0", "Plocha0", V::Real, C::Rounded}, {P "_P", "Plocha", V::Real, C::Rounded},                    \
        {P "_V", "Vymera", V::Real, C::Rounded}, {"KVAL_P", "KVAL_P", V::Int}, {"POT_VLAST", "POT_VLAST", V::Int}, \
        {"SKUPPARC", "SKUPPARC", V::Text}, {"INV_CIS", "INV_CIS", V::Text},                                    \
    {                                                                                                          \
        "CISLO_TEL", "CISLO_TEL_Lom", V::Text, C::None, Optional                                               \
    }
#define VOREM_LAND_COLOURS(P)                                                                                \
    {P "_br", P}, {"MAJ_KOD_br", "MAJ_KOD_" P}, {"MAJ_DRUH_br", "MAJ_DRUH_" P}, {"KU_KOD_br", "KU_KOD_" P},    \
        {"LES_URAD_br", "LES_URAD_" P}, {P "_P0_br", P "_P0"}, {P "_P_br", P "_P_st"}, {P "_V_br", P "_V_st"},   \
        {"KVAL_P_br", "KVAL_P_" P}, {"POT_VLAST_br", "POT_VLAST_" P}, {"SKUPPARC_br", "SKUPPARC_" P},          \
    {                                                                                                          \
        "INV_CIS_BR", "INV_CIS_" P                                                                             \
    }

constexpr ColumnMap kBezlesi[] = {
    {"BZL", "BZL", V::Int, C::None, Designation},
    VOREM_LAND_COMMON("BZL"),
    {"BZL_VYUZ", "BZL_VYUZ", V::Text},
    {"BZL_DRUH", "BZL_DRUH", V::Text},
};
constexpr ColourMap kBezlesiBr[] = {
    VOREM_LAND_COLOURS("BZL"),
    {"BZL_VYUZ_br", "BZL_VYUZ"},
    {"BZL_DRUH_br", "BZL_DRUH"},
    {"LVS_br", "LVS_BZL", Optional},
    {"LT_br", "LT_BZL", Optional},
    {"PLT_br", "PLT_BZL", Optional},
    {"SLT_br", "SLT_BZL", Optional},
    {"CIL_HS_br", "CIL_HS_BZL", Optional},
};

constexpr ColumnMap kJinyPozemek[] = {
    {"JP", "JP", V::Int, C::None, Designation},
    VOREM_LAND_COMMON("JP"),
    {"JP_PUPFL", "JP_PUPFL", V::Text},
    {"DRUH_POZ", "DRUH_POZ", V::Text, C::DigitsOrZero},
    {"JP_VYUZ", "JP_VYUZ", V::Text},
    {"JP_DRUH", "JP_DRUH", V::Text},
};
constexpr ColourMap kJinyPozemekBr[] = {
    VOREM_LAND_COLOURS("JP"),
    {"JP_PUPFL_br", "JP_PUPFL"},
    {"DRUH_POZ_br", "DRUH_POZ_JP"},
    {"JP_VYUZ_br", "JP_VYUZ"},
    {"JP_DRUH_br", "JP_DRUH"},
    {"LVS_br", "LVS_JP", Optional},
    {"LT_br", "LT_JP", Optional},
    {"PLT_br", "PLT_JP", Optional},
    {"SLT_br", "SLT_JP", Optional},
    {"CIL_HS_br", "CIL_HS_JP", Optional},
    {"LVS_BR", "LVS_JP", NoRead | Optional},
};

constexpr ColumnMap kOstatni[] = {
    {"OST", "OST", V::Int, C::None, Designation},
    VOREM_LAND_COMMON("OST"),
    {"DRUH_POZ", "DRUH_POZ", V::Text},
    {"OST_VYUZ", "OST_VYUZ", V::Text},
    {"VYUZITI", "OP_DRUH", V::Text},
};
constexpr ColourMap kOstatniBr[] = {
    VOREM_LAND_COLOURS("OST"),
    {"DRUH_POZ_br", "DRUH_POZ_OST"},
    {"OST_VYUZ_br", "OST_VYUZ"},
    {"VYUZITI_br", "OP_DRUH"},
};

#undef VOREM_LAND_COMMON
#undef VOREM_LAND_COLOURS

constexpr ColumnMap kKategorie[] = {
    {"KTG_STR", "KATEGORIE", V::Text, C::None, Designation},
};
constexpr ColourMap kKategorieBr[] = {{"KTG_STR_br", "KATEGORIE", NoRead}};

constexpr ColumnMap kZvlSt[] = {
    {"ZVL_STATUT", "ZVL_STATUT", V::Text, C::None, Designation},
    {"IZVL_STAT", "ZVL_STATUT", V::Int, C::DigitsToInt, NoRead | Optional},
};
constexpr ColourMap kZvlStBr[] = {{"ZVL_STATUT_br", "ZVL_STATUT", Optional}};

constexpr ColumnMap kProrezavka[] = {
    {"N_Plocha", "PRO_P", V::Real, C::Rounded},
    {"N_Nalehavost", "PRO_NAL", V::Text, C::Trim},
    {"Pocet_Zasahu", "PRO_POC", V::Int},
};
constexpr ColourMap kProrezavkaBr[] = {
    {"N_Plocha_br", "PRO_P"},
    {"N_Nalehavost_br", "PRO_NAL"},
    {"Pocet_Zasahu_br", "PRO_POC"},
};
constexpr ColumnMap kEtazTV[] = {
    {"N_Plocha", "TV_P", V::Real, C::Rounded, NoWrite},
    {"N_Nalehavost", "TV_NAL", V::Text, C::Trim},
    {"Pocet_Zasahu", "TV_POC", V::Int},
};
constexpr ColourMap kEtazTVBr[] = {
    {"N_Plocha_br", "TV_P_QOB"},
    {"N_Nalehavost_br", "TV_NAL"},
    {"Pocet_Zasahu_br", "TV_POC"},
};
constexpr ColumnMap kEtazTO[] = {
    {"N_Plocha", "TO_P", V::Real, C::Rounded, NoWrite},
    {"N_Nalehavost", "TO_NAL", V::Text, C::StripBlanks},
    {"Duvod", "TO_DUVOD", V::Text},
};
constexpr ColourMap kEtazTOBr[] = {
    {"N_Plocha_br", "TO_P_QOB"},
    {"N_Nalehavost_br", "TO_NAL"},
    {"Pocet_Zasahu_br", "TO_POC", NoWrite},
    {"Duvod_br", "TO_DUVOD", NoRead},
};
constexpr ColumnMap kDrevinaTV[] = {
    {"N_Objem", "DR_TV", V::Int},
    {"N_Procento", "N_ProcentoTV", V::Int},
    {"N_ObjemHa", "N_ObjemHaTV", V::Int},
    {"ZpZadTV", "ZpZadTV", V::Text},
    {"STAV_ZPRAC", "TV_STAV_ZPRAC", V::Text, C::Empty},
};
constexpr ColourMap kDrevinaTVBr[] = {
    {"N_Objem_br", "DR_TV"},
    {"N_Procento_br", "N_ProcentoTV"},
    {"N_ObjemHa_br", "N_ObjemHaTV"},
};
constexpr ColumnMap kDrevinaTO[] = {
    {"N_Objem", "DR_TO", V::Int},
    {"ZpZadTV", "ZpZadTO", V::Text},
    {"STAV_ZPRAC", "TO_STAV_ZPRAC", V::Text, C::Empty},
};
constexpr ColourMap kDrevinaTOBr[] = {
    {"N_Objem_br", "DR_TO"},
};

const LevelMap kMaps[] = {
    {"ODDELENI", kOddeleni, kOddeleniBr},
    {"DILEC", kDilec, kDilecBr},
    {"POROST", kPorost, kPorostBr},
    {"PS", kSkupina, kSkupinaBr, Identity::IdAndVazba, &kMaps[4], true},
    {"sdílené sloupce", kSdilene, kSdileneBr},
    {"ETAZ", kEtaz, kEtazBr},
    {"DREVINA", kDrevina, kDrevinaBr},
    {"POSKOZ", kPoskozeni, kPoskozeniBr, Identity::VazbaOnly},
    {"NAVRH", kZalesneni, kZalesneniBr},
    {"BEZLESI", kBezlesi, kBezlesiBr, Identity::IdAndVazba, &kMaps[4], true},
    {"JINE_POZ", kJinyPozemek, kJinyPozemekBr, Identity::IdAndVazba, &kMaps[4], true},
    {"OST_POZ", kOstatni, kOstatniBr, Identity::IdAndVazba, &kMaps[4], false},
    {"PREKRYV", kKategorie, kKategorieBr},
    {"ZvlSt", kZvlSt, kZvlStBr},
    {"NAVRH prořezávka", kProrezavka, kProrezavkaBr, Identity::None},
    {"NAVRH výchova", kEtazTV, kEtazTVBr, Identity::None},
    {"NAVRH obnova", kEtazTO, kEtazTOBr, Identity::None},
    {"NAVRH výchova dřeviny", kDrevinaTV, kDrevinaTVBr, Identity::None},
    {"NAVRH obnova dřeviny", kDrevinaTO, kDrevinaTOBr, Identity::None},
};

// ---------------------------------------------------------------- properties

// Values of a stand that live in its rows rather than in its own fields:
// the organisation levels by position and the main category as a number.
struct StoreProperty {
    bool (*holds)(const TObecnyLesniPrvek &e);
    const char *name;
    QString (*get)(const TObecnyLesniPrvek &e);
    void (*set)(TObecnyLesniPrvek &e, const QString &text);
};

TPorost *standOf(const TObecnyLesniPrvek &e)
{
    return dynamic_cast<TPorost *>(const_cast<TObecnyLesniPrvek *>(&e));
}

QString mainCategory(const TObecnyLesniPrvek &e)
{
    TPorost *stand = standOf(e);
    auto *first = stand ? ChildAt<TKategorie1>(stand->ExistujiciKategorie1Mn(), 0) : nullptr;
    return QString::number(first ? forest::DigitsToInt(first->FKATEGORIE) : 0);
}

void noWrite(TObecnyLesniPrvek &, const QString &) {}
QString nothing(const TObecnyLesniPrvek &) { return {}; }

template <QString TPorost::*Field> QString standText(const TObecnyLesniPrvek &e)
{
    return standOf(e)->*Field;
}
template <QString TPorost::*Field> void setStandText(TObecnyLesniPrvek &e, const QString &text)
{
    standOf(e)->*Field = text;
}

bool isStand(const TObecnyLesniPrvek &e) { return standOf(e) != nullptr; }

// Land rows store the owner of the stand they belong to.
bool takesOwner(const TObecnyLesniPrvek &e)
{
    return e.classInfo().property(u"MAJ_KODtransf") != nullptr;
}
// The owner of the stand the row belongs to; the value taken over on
// reading for a row outside a stand.
template <const char *Own, const char *Transferred> QString ownerValue(const TObecnyLesniPrvek &e)
{
    if (auto *stand = e.OwnerTypu<TPorost>())
        return propText(*stand, Own);
    return propText(e, Transferred);
}
constexpr char kMajKod[] = "MAJ_KOD";
constexpr char kMajDruh[] = "MAJ_DRUH";
constexpr char kMajKodTransf[] = "MAJ_KODtransf";
constexpr char kMajDruhTransf[] = "MAJ_DRUHtransf";
bool anyElement(const TObecnyLesniPrvek &) { return true; }

// Values whose computation the model does not offer yet answer nothing, and
// their columns are then left as they are.
constexpr StoreProperty kStoreProperties[] = {
    {isStand, "KATEGORIEint", mainCategory, noWrite},
    {isStand, "LES_OBL", standText<&TPorost::FLES_OBL>, setStandText<&TPorost::FLES_OBL>},
    {isStand, "LES_PODOBL", standText<&TPorost::FLES_PODOBL>, setStandText<&TPorost::FLES_PODOBL>},
    {takesOwner, "MAJ_KOD", ownerValue<kMajKod, kMajKodTransf>, noWrite},
    {takesOwner, "MAJ_DRUH", ownerValue<kMajDruh, kMajDruhTransf>, noWrite},
    {anyElement, "PROC_HS", nothing, noWrite},
    {anyElement, "HMOT", nothing, noWrite},
    {anyElement, "STP", nothing, noWrite},
};

const StoreProperty *storeProperty(const TObecnyLesniPrvek &e, const char *property)
{
    if (e.classInfo().property(QString::fromLatin1(property)))
        return nullptr;
    for (const StoreProperty &p : kStoreProperties)
        if (qstrcmp(p.name, property) == 0 && p.holds(e))
            return &p;
    return nullptr;
}

// A property of a class by name, looked up once: the names are the maps'
// literals, so their addresses key the answers.
struct Resolved {
    const PropInfo *info = nullptr;
    const StoreProperty *store = nullptr;
};

const Resolved &resolve(const TObecnyLesniPrvek &e, const char *property)
{
    static QHash<std::pair<const void *, const void *>, Resolved> cache;
    const std::pair<const void *, const void *> key{&e.classInfo(), property};
    auto it = cache.constFind(key);
    if (it != cache.cend())
        return *it;
    Resolved r;
    r.store = storeProperty(e, property);
    if (!r.store)
        r.info = e.classInfo().property(QString::fromLatin1(property));
    return *cache.insert(key, r);
}

const PropInfo &prop(const TObecnyLesniPrvek &e, const Resolved &r, const char *property)
{
    const PropInfo *p = r.info;
    if (!p || !p->hasGetter())
        throw std::runtime_error(QStringLiteral("Třída %1 nemá vlastnost %2.")
                                     .arg(e.classInfo().name, QLatin1String(property))
                                     .toStdString());
    return *p;
}

const PropInfo &prop(const TObecnyLesniPrvek &e, const char *property)
{
    return prop(e, resolve(e, property), property);
}

// How the columns of a map resolve in one class, in the order of
// forColumns; found once per map and class, not per row.
const std::vector<Resolved> &resolvedColumns(const LevelMap &map, const TObecnyLesniPrvek &e);

bool isWhole(TypeKind k)
{
    return k == tkInteger || k == tkInt64 || k == tkChar || k == tkEnumeration || k == tkSet || k == tkWChar;
}

// Whether the column takes part in this direction under the context.
bool applies(unsigned flags, const MapContext &ctx, bool reading, bool areal = false)
{
    if (flags & (reading ? NoRead : NoWrite))
        return false;
    if ((flags & Park) && !ctx.park)
        return false;
    if ((flags & ParkWrite) && !reading && !ctx.park)
        return false;
    if ((flags & Zuru) && !ctx.zuru)
        return false;
    if ((flags & Ziduv) && !ctx.ziduv)
        return false;
    if ((flags & ZiduvOrAzor) && !ctx.ziduv && !ctx.vovAzor)
        return false;
    if ((flags & ArealOnly) && !areal)
        return false;
    if ((flags & ArealWrite) && !reading && !areal)
        return false;
    if (reading && (flags & NotOld) && ctx.oldData)
        return false;
    if (reading && (flags & OldOnly) && !ctx.oldData)
        return false;
    if (reading && (flags & CurrentOnly) && ctx.oldData)
        return false;
    return true;
}

// Whether the table offers the column; false for an optional one it lacks.
// A mandatory one it lacks is an error of the operation.
bool present(bde::Table &t, const char *column, unsigned flags)
{
    if ((flags & Protection) && t.fieldIndex(QStringLiteral("EVL_KOD")) < 0)
        return false;
    if ((flags & ProtColour) && t.fieldIndex(QStringLiteral("EVL_KOD_br")) < 0)
        return false;
    if (t.fieldIndex(QLatin1String(column)) >= 0)
        return true;
    if (flags & (Optional | ProtColour))
        return false;
    (void)t.fieldByName(QLatin1String(column)); // raises the engine's error naming the column
    return false;
}

// The value the writer puts into the column; null when it writes nothing.
QVariant valueToWrite(const ColumnMap &m, const TObecnyLesniPrvek &e)
{
    switch (m.conv) {
    case C::Empty:
        return QString();
    case C::LesUrad: {
        const qint64 v = propInt(e, m.property);
        return v > 199999 ? v : v + 200000;
    }
    case C::TerTyp:
    case C::DigitsOrZero:
        return forest::DigitsOrZero(propText(e, m.property));
    case C::DigitsToInt:
        return m.val == V::Int ? QVariant(forest::DigitsToInt(propText(e, m.property)))
                               : QVariant(QString::number(forest::DigitsToInt(propText(e, m.property))));
    case C::StripBlanks:
        return forest::StripBlanks(propText(e, m.property));
    case C::Trim:
        return propText(e, m.property).trimmed();
    case C::HalfAwayCents:
        return forest::RoundToPowerOf10(-2, propReal(e, m.property));
    case C::Year: {
        const qint64 y = propInt(e, m.property);
        if (y <= 0)
            return {};
        if (y > 1000)
            return y < 2000 ? y - 1900 : y - 2000;
        return y;
    }
    case C::Imise: {
        const QString s = propText(e, m.property);
        return s == QLatin1String("0/1") ? QStringLiteral("01") : s;
    }
    case C::None:
    case C::Rounded:
        break;
    }
    if (m.flags & NonEmptyWrite) {
        const QString s = propText(e, m.property);
        if (s.isEmpty())
            return {};
        return m.val == V::Int ? QVariant(s.toLongLong()) : QVariant(s);
    }
    switch (m.val) {
    case V::Int:
        return propInt(e, m.property);
    case V::Real:
        return propReal(e, m.property);
    case V::Text:
        return propText(e, m.property);
    }
    return {};
}

// The property value read from the column.
// A stored number: most number columns come as doubles, taken as they are.
double numberOf(const QVariant &f)
{
    return f.typeId() == QMetaType::Double ? *static_cast<const double *>(f.constData()) : f.toDouble();
}

QVariant valueRead(const ColumnMap &m, const QVariant &f)
{
    switch (m.conv) {
    case C::DigitsToInt:
        return forest::DigitsToInt(f.toString());
    case C::TerTyp: {
        const QString s = f.toString();
        return forest::StripBlanks(s) == QLatin1String("0") ? QString() : s;
    }
    case C::Year: {
        qint64 y = qint64(std::llround(numberOf(f)));
        if (y < 50)
            y += 2000;
        else if (y < 100)
            y += 1900;
        return y;
    }
    default:
        break;
    }
    switch (m.val) {
    case V::Int:
        return qint64(std::llround(numberOf(f)));
    case V::Real:
        return m.conv == C::Rounded ? forest::RoundTo6Decimals(numberOf(f)) : numberOf(f);
    case V::Text:
        return f.toString();
    }
    return {};
}

// The field numbers of a level's columns in a table, in the order of
// forColumns then forColours: -1 for a column the table may lack, -2 for
// a mandatory one it lacks. Looked up once per table and map.
const std::vector<int> &columnNumbers(const LevelMap &map, bde::Table &t);

int intOf(bde::Table &t, const char *column)
{
    return int(std::llround(t.fieldByName(QLatin1String(column)).asFloat()));
}

bool sameValue(QVariant want, const QVariant &have, Val val, int width)
{
    if (want.typeId() == QMetaType::QString) {
        // The table keeps as many characters as its column holds, and no
        // trailing blanks.
        QString text = want.toString();
        if (width > 0)
            text.truncate(width);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        QString stored = have.toString();
        while (stored.endsWith(QLatin1Char(' ')))
            stored.chop(1);
        if (val == V::Text || val == V::Int)
            return text == stored || (val == V::Int && text == stored.trimmed());
    }
    switch (val) {
    case V::Int:
        if (want.typeId() == QMetaType::QString)
            return want.toString() == have.toString().trimmed();
        return want.toLongLong() == qint64(std::llround(have.toDouble()));
    case V::Real:
        return std::fabs(want.toDouble() - have.toDouble()) <= 5e-7 * std::max(1.0, std::fabs(want.toDouble()));
    case V::Text:
        return want.toString() == have.toString();
    }
    return false;
}

// The columns of a level in their order (its own, then the shared block),
// each with whether the areal-only entries apply.
template <typename Visit> void forColumns(const LevelMap &map, Visit visit)
{
    for (const ColumnMap &m : map.columns)
        visit(m, map.areal);
    if (map.shared)
        for (const ColumnMap &m : map.shared->columns)
            visit(m, map.areal);
}

// The colour columns: the shared block's first, so that a level's own
// colour of the same column wins.
template <typename Visit> void forColours(const LevelMap &map, Visit visit)
{
    if (map.shared)
        for (const ColourMap &c : map.shared->colours)
            visit(c, map.areal);
    for (const ColourMap &c : map.colours)
        visit(c, map.areal);
}

bool colourWritten(const ColourMap &c, const TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx, bool areal)
{
    if (!applies(c.flags, ctx, false, areal) || !present(t, c.column, c.flags))
        return false;
    return !(c.flags & NonEmptyWrite) || !propText(e, c.property).isEmpty();
}

} // namespace

// ---------------------------------------------------------------- public

MapContext MapContext::from(const PhsSettings &s, TVcetneBarev colours)
{
    MapContext c;
    c.colours = colours;
    c.park = s.VerzeProPark;
    c.zuru = s.VerzeProZURUzezud;
    c.ziduv = s.VerzeProZiduv;
    c.vovAzor = s.VerzeProVovAzor;
    return c;
}

const LevelMap &compartmentMap() { return kMaps[0]; }
const LevelMap &subCompartmentMap() { return kMaps[1]; }
const LevelMap &standMap() { return kMaps[2]; }
const LevelMap &standGroupMap() { return kMaps[3]; }
const LevelMap &arealSharedMap() { return kMaps[4]; }
const LevelMap &storeyMap() { return kMaps[5]; }
const LevelMap &speciesMap() { return kMaps[6]; }
const LevelMap &damageMap() { return kMaps[7]; }
const LevelMap &afforestationMap() { return kMaps[8]; }
const LevelMap &nonStockedMap() { return kMaps[9]; }
const LevelMap &otherLandMap() { return kMaps[10]; }
const LevelMap &otherAreaMap() { return kMaps[11]; }
const LevelMap &categoryMap() { return kMaps[12]; }
const LevelMap &specialStatusMap() { return kMaps[13]; }
const LevelMap &storeyCleaningMap() { return kMaps[14]; }
const LevelMap &storeyTendingMap() { return kMaps[15]; }
const LevelMap &storeyRenewalMap() { return kMaps[16]; }
const LevelMap &speciesTendingMap() { return kMaps[17]; }
const LevelMap &speciesRenewalMap() { return kMaps[18]; }

QString propText(const TObecnyLesniPrvek &e, const char *property)
{
    if (const StoreProperty *sp = resolve(e, property).store)
        return sp->get(e);
    const PropInfo &p = prop(e, property);
    const PropValue v = p.getter(&e);
    if (isWhole(p.kind))
        return QString::number(v.ordinal);
    if (p.kind == tkFloat)
        return QString::number(v.real, 'g', 15);
    return v.text;
}

qint64 propInt(const TObecnyLesniPrvek &e, const char *property)
{
    if (const StoreProperty *sp = resolve(e, property).store)
        return forest::DigitsToInt(sp->get(e));
    const PropInfo &p = prop(e, property);
    const PropValue v = p.getter(&e);
    if (isWhole(p.kind))
        return v.ordinal;
    if (p.kind == tkFloat)
        return std::llround(v.real);
    bool ok = false;
    const qint64 n = v.text.trimmed().toLongLong(&ok);
    return ok ? n : forest::DigitsToInt(v.text);
}

double propReal(const TObecnyLesniPrvek &e, const char *property)
{
    if (const StoreProperty *sp = resolve(e, property).store)
        return sp->get(e).toDouble();
    const PropInfo &p = prop(e, property);
    const PropValue v = p.getter(&e);
    if (isWhole(p.kind))
        return double(v.ordinal);
    if (p.kind == tkFloat)
        return v.real;
    return v.text.trimmed().toDouble();
}

namespace {

void setResolved(TObecnyLesniPrvek &e, const Resolved &r, const char *property, const QVariant &value)
{
    if (const StoreProperty *sp = r.store) {
        sp->set(e, value.toString());
        return;
    }
    const PropInfo &p = prop(e, r, property);
    if (!p.hasSetter())
        throw std::runtime_error(QStringLiteral("Vlastnost %1 třídy %2 nelze zapsat.")
                                     .arg(QLatin1String(property), e.classInfo().name)
                                     .toStdString());
    PropValue v;
    if (isWhole(p.kind)) {
        if (value.typeId() == QMetaType::QString) {
            bool ok = false;
            v.ordinal = value.toString().trimmed().toLongLong(&ok);
            if (!ok)
                v.ordinal = forest::DigitsToInt(value.toString());
        } else {
            v.ordinal = value.toLongLong();
        }
    } else if (p.kind == tkFloat) {
        v.real = value.toDouble();
    } else if (value.typeId() == QMetaType::Double) {
        v.text = QString::number(value.toDouble(), 'g', 15);
    } else {
        v.text = value.toString();
    }
    p.setter(&e, v);
}

} // namespace

void setProp(TObecnyLesniPrvek &e, const char *property, const QVariant &value)
{
    setResolved(e, resolve(e, property), property, value);
}

bool hasProp(const TObecnyLesniPrvek &e, const char *property)
{
    const Resolved &r = resolve(e, property);
    return r.store || (r.info && r.info->hasGetter());
}

void readRow(const LevelMap &map, TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx)
{
    if (map.identity != Identity::None) {
        e.SetRId(map.identity == Identity::IdAndVazba ? intOf(t, "ID") : 0);
        e.SetVazba(intOf(t, "VAZBA"));
    }
    const std::vector<int> &numbers = columnNumbers(map, t);
    const bde::Row &row = t.currentRow();
    // A mandatory column the table lacks raises the engine's error.
    // The row's values are read in place, not copied.
    static const QVariant none;
    auto valueAt = [&](std::size_t i, const char *column) -> const QVariant & {
        if (numbers[i] == -2)
            (void)t.fieldByName(QLatin1String(column));
        return numbers[i] >= 0 && numbers[i] < row.size() ? row.at(numbers[i]) : none;
    };
    const std::vector<Resolved> &resolved = resolvedColumns(map, e);
    std::size_t i = 0;
    forColumns(map, [&](const ColumnMap &m, bool areal) {
        const std::size_t at = i++;
        if (!applies(m.flags, ctx, true, areal) || numbers[at] == -1)
            return;
        const QVariant v = valueRead(m, valueAt(at, m.column));
        setResolved(e, resolved[at], m.property, v);
        if (m.flags & Designation)
            e.SetPuvodni_oznaceni(m.val == V::Int ? QString::number(v.toLongLong()) : v.toString());
    });
    if (ctx.colours != VcetneBarvy1)
        return;
    e.VlastnostiMNCreateKdyzNejsou();
    forColours(map, [&](const ColourMap &c, bool areal) {
        const std::size_t at = i++;
        if (applies(c.flags, ctx, true, areal) && numbers[at] != -1)
            e.SetBarva(QLatin1String(c.property), BarvaZKodu(int(std::llround(valueAt(at, c.column).toDouble()))));
    });
}

void writeRow(const LevelMap &map, TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx)
{
    forColumns(map, [&](const ColumnMap &m, bool areal) {
        if (!applies(m.flags, ctx, false, areal) || !present(t, m.column, m.flags))
            return;
        const QVariant v = valueToWrite(m, e);
        if (!v.isValid())
            return;
        t.setValue(QLatin1String(m.column), v);
        if (m.flags & Designation)
            e.SetPuvodni_oznaceni(v.toString());
    });
    if (ctx.colours != VcetneBarvy1)
        return;
    forColours(map, [&](const ColourMap &c, bool areal) {
        if (colourWritten(c, e, t, ctx, areal))
            t.setValue(QLatin1String(c.column), KodZBarvy(e.GetBarva(QLatin1String(c.property))));
    });
}

bool rowDiffers(const LevelMap &map, const TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx)
{
    // The last write of a column is the one that stays, so the row is
    // compared with what would be left after the whole write.
    QHash<QString, std::pair<QVariant, Val>> wanted;
    forColumns(map, [&](const ColumnMap &m, bool areal) {
        if (!applies(m.flags, ctx, false, areal) || !present(t, m.column, m.flags))
            return;
        QVariant v = valueToWrite(m, e);
        if (v.isValid() && (m.flags & PostRounds))
            v = RoundTo2Decimals(v.toDouble());
        if (v.isValid())
            wanted.insert(QLatin1String(m.column), {v, m.val});
    });
    if (ctx.colours == VcetneBarvy1)
        forColours(map, [&](const ColourMap &c, bool areal) {
            if (colourWritten(c, e, t, ctx, areal))
                wanted.insert(QLatin1String(c.column), {KodZBarvy(e.GetBarva(QLatin1String(c.property))), V::Int});
        });
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        const int column = t.fieldIndex(it.key());
        if (!sameValue(it->first, t.value(it.key()), it->second, t.fieldDef(column).size))
            return true;
    }
    return false;
}

RenderedRow renderRow(const LevelMap &map, const TObecnyLesniPrvek &e, const MapContext &ctx)
{
    RenderedRow out;
    forColumns(map, [&](const ColumnMap &m, bool areal) {
        out.push_back(applies(m.flags, ctx, false, areal) ? valueToWrite(m, e) : QVariant());
    });
    if (ctx.colours == VcetneBarvy1)
        forColours(map, [&](const ColourMap &c, bool areal) {
            const bool written = applies(c.flags, ctx, false, areal) &&
                                 (!(c.flags & NonEmptyWrite) || !propText(e, c.property).isEmpty());
            out.push_back(written ? QVariant(KodZBarvy(e.GetBarva(QLatin1String(c.property)))) : QVariant());
        });
    return out;
}

int writeRowChanges(const LevelMap &map, TObecnyLesniPrvek &e, bde::Table &t, const MapContext &ctx,
                    const RenderedRow &now, const RenderedRow &before)
{
    int set = 0;
    std::size_t i = 0;
    auto put = [&](const char *column, unsigned flags, Val val, bool designation) {
        const std::size_t at = i++;
        if (at >= now.size() || !now[at].isValid() || !present(t, column, flags))
            return;
        if (at < before.size() ? now[at] == before[at]
                               : sameValue(now[at], t.value(QLatin1String(column)), val,
                                           t.fieldDef(t.fieldIndex(QLatin1String(column))).size))
            return;
        t.setValue(QLatin1String(column), now[at]);
        if (designation)
            e.SetPuvodni_oznaceni(now[at].toString());
        ++set;
    };
    forColumns(map, [&](const ColumnMap &m, bool) { put(m.column, m.flags, m.val, m.flags & Designation); });
    if (ctx.colours == VcetneBarvy1)
        forColours(map, [&](const ColourMap &c, bool) { put(c.column, c.flags, V::Int, false); });
    return set;
}

namespace {

// The record hung on an element: one rendered row per map, one value per
// property kept outside rows.
struct Remembered : TJakNacteno {
    std::vector<std::pair<const LevelMap *, RenderedRow>> rows;
    std::vector<std::pair<const char *, RenderedRow>> values;
};

Remembered &recordOf(TObecnyLesniPrvek &e)
{
    auto *r = dynamic_cast<Remembered *>(e.JakNacteno());
    if (!r) {
        auto made = std::make_unique<Remembered>();
        r = made.get();
        e.SetJakNacteno(std::move(made));
    }
    return *r;
}

template <typename Key> void putEntry(std::vector<std::pair<Key, RenderedRow>> &list, Key key, RenderedRow values)
{
    for (auto &[k, v] : list)
        if (k == key) {
            v = std::move(values);
            return;
        }
    list.emplace_back(key, std::move(values));
}

} // namespace

const RenderedRow *rememberedRow(const TObecnyLesniPrvek &e, const LevelMap &map)
{
    if (const auto *r = dynamic_cast<const Remembered *>(e.JakNacteno()))
        for (const auto &[k, v] : r->rows)
            if (k == &map)
                return &v;
    return nullptr;
}

const RenderedRow *rememberedValue(const TObecnyLesniPrvek &e, const char *property)
{
    if (const auto *r = dynamic_cast<const Remembered *>(e.JakNacteno()))
        for (const auto &[k, v] : r->values)
            if (std::strcmp(k, property) == 0)
                return &v;
    return nullptr;
}

void rememberRow(TObecnyLesniPrvek &e, const LevelMap &map, const MapContext &ctx)
{
    putEntry(recordOf(e).rows, &map, renderRow(map, e, ctx));
}

RenderedRow renderValue(const TObecnyLesniPrvek &e, const char *property, const MapContext &ctx)
{
    RenderedRow out{propText(e, property)};
    if (ctx.colours == VcetneBarvy1)
        out.push_back(KodZBarvy(e.GetBarva(QLatin1String(property))));
    return out;
}

void rememberValue(TObecnyLesniPrvek &e, const char *property, const MapContext &ctx)
{
    putEntry(recordOf(e).values, property, renderValue(e, property, ctx));
}

bool hasRemembered(const TObecnyLesniPrvek &e)
{
    return dynamic_cast<const Remembered *>(e.JakNacteno()) != nullptr;
}

namespace {

// A rendering compared with its record: a colour part only one of them
// holds (read without colours, saved with them) is no change.
bool sameAsRecorded(const RenderedRow &now, const RenderedRow &before)
{
    const std::size_t n = std::min(now.size(), before.size());
    return std::equal(now.begin(), now.begin() + std::ptrdiff_t(n), before.begin());
}

} // namespace

bool rowChangedSinceRead(const LevelMap &map, const TObecnyLesniPrvek &e, const MapContext &ctx)
{
    const RenderedRow *before = rememberedRow(e, map);
    return !before || !sameAsRecorded(renderRow(map, e, ctx), *before);
}

bool valueChangedSinceRead(const char *property, const TObecnyLesniPrvek &e, const MapContext &ctx)
{
    const RenderedRow *before = rememberedValue(e, property);
    return !before || !sameAsRecorded(renderValue(e, property, ctx), *before);
}

bool differsFromRemembered(const TObecnyLesniPrvek &e, const MapContext &ctx)
{
    const auto *r = dynamic_cast<const Remembered *>(e.JakNacteno());
    if (!r)
        return false;
    for (const auto &[map, before] : r->rows)
        if (!sameAsRecorded(renderRow(*map, e, ctx), before))
            return true;
    for (const auto &[property, before] : r->values)
        if (!sameAsRecorded(renderValue(e, property, ctx), before))
            return true;
    return false;
}

namespace {

const std::vector<Resolved> &resolvedColumns(const LevelMap &map, const TObecnyLesniPrvek &e)
{
    struct Entry {
        const LevelMap *map;
        const void *classInfo;
        std::vector<Resolved> columns;
    };
    static std::deque<Entry> cache; // a few maps by a few classes; answers stay where they are
    for (auto it = cache.crbegin(); it != cache.crend(); ++it) // the latest first
        if (it->map == &map && it->classInfo == &e.classInfo())
            return it->columns;
    std::vector<Resolved> columns;
    forColumns(map, [&](const ColumnMap &m, bool) { columns.push_back(resolve(e, m.property)); });
    cache.push_back({&map, &e.classInfo(), std::move(columns)});
    return cache.back().columns;
}

const std::vector<int> &columnNumbers(const LevelMap &map, bde::Table &t)
{
    // The table's opening stands for its file and fields: it changes when
    // the table is opened again, perhaps on another file or restructured.
    struct Key {
        const LevelMap *map;
        quint64 opening;
        int fields;
        bool operator==(const Key &) const = default;
    };
    struct Entry {
        Key key;
        std::vector<int> numbers;
    };
    static std::deque<Entry> cache; // answers stay where they are while the cache grows
    const Key key{&map, t.opening(), t.fieldCount()};
    for (auto e = cache.crbegin(); e != cache.crend(); ++e) // the latest first
        if (e->key == key)
            return e->numbers;
    const bool protection = t.fieldIndex(QStringLiteral("EVL_KOD")) >= 0;
    const bool protColours = t.fieldIndex(QStringLiteral("EVL_KOD_br")) >= 0;
    std::vector<int> numbers;
    auto number = [&](const char *column, unsigned flags) {
        if (((flags & Protection) && !protection) || ((flags & ProtColour) && !protColours))
            return -1;
        const int n = t.fieldIndex(QLatin1String(column));
        if (n >= 0)
            return n;
        return (flags & (Optional | ProtColour)) ? -1 : -2;
    };
    forColumns(map, [&](const ColumnMap &m, bool) { numbers.push_back(number(m.column, m.flags)); });
    forColours(map, [&](const ColourMap &c, bool) { numbers.push_back(number(c.column, c.flags)); });
    if (cache.size() > 256)
        cache.clear();
    cache.push_back({key, std::move(numbers)});
    return cache.back().numbers;
}

} // namespace

} // namespace pluvo::gen98
