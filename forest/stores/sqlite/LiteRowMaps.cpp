// The column maps of the fourteen hierarchy tables and the header, and the
// one engine that reads a row into an element and lists what a level
// writes into a row.

#include "forest/stores/sqlite/LiteRowMaps.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/stores/paradox/Gen98RowMaps.h"

#include <cmath>
#include <optional>
#include <limits>

namespace pluvo::lite {

using gen98::hasProp;
using gen98::propInt;
using gen98::propReal;
using gen98::propText;
using gen98::setProp;

namespace {

using V = Val;
using C = Conv;

// ---------------------------------------------------------------- the maps

constexpr ColumnMap kLhc[] = {
    {"LHC_KOD", "LHC_KOD", V::Int},
    {"LHC_NAZ", "LHC_NAZ", V::Text},
    {"LHP_OD", "LHP_OD", V::Text},
    {"LHP_DO", "LHP_DO", V::Text},
    {"Puv_Dat", "PUVOD_DAT", V::Text, C::None, NoRead},
    {"ETAT_TO", "ETAT_TO", V::Int},
    {"ETAT_TV", "ETAT_TV", V::Int},
    {"ETAT", "ETAT", V::Int},
    {"ETAT_TVYB", "ETAT_TVYB", V::Int},
    {"LHP_Z_OD", "LHP_Z_OD", V::Text},
    {"LHP_Z_DO", "LHP_Z_DO", V::Text},
    {"LHP_Z_TAX", "LHP_Z_TAX", V::Text},
    {"LHP_TAX", "LHP_TAX", V::Text},
    {"TEZ_PROC", "TEZ_PROC", V::Int},
    {"NOR_PAS", "NOR_PAS", V::Int},
    {"LHC_PN_PRO", "LHC_PN_PRO", V::Int},
    {"LHC_IND", "LHC_IND", V::Int},
    {"LHC_MAX", "LHC_MAX", V::Int},
    {"LHO", "LHO", V::Text, C::Lho},
    {"LHP_LIC", "LHP_LIC", V::Text},
    {"LHP_Z_LIC", "LHP_Z_LIC", V::Text},
    {"LHP_NEZDAR", "LHP_NEZDAR", V::Int, C::None, NoRead},
    {"MVYCH_DO40", "MVYCH_DO40", V::Real, C::R6},
    {"LHC_IND_TV", "LHC_IND_TV", V::Int},
    {"LHC_IND_TO", "LHC_IND_TO", V::Int},
    {"KU_DATUM", "KU_DATUM", V::Text},
    {"LHC_KOD_ID", "LHC_KOD_ID", V::Int, C::None, NoRead},
    {"LHC_PIL", "LHC_PIL", V::Int, C::None, PilGroup},
    {"LHC_PIL_HA", "LHC_PIL_HA", V::Real, C::None, PilGroup},
    {"LHC_PIL_CHYB", "LHC_PIL_CHYB", V::Real, C::None, PilGroup},
    {"PRIR_CEL", "PRIR_CEL", V::Int, C::None, PilGroup},
    {"PRIR_HA", "PRIR_HA", V::Real, C::None, PilGroup},
    {"PRIR_CHYB", "PRIR_CHYB", V::Real, C::None, PilGroup},
    {"LHC_INV_ZAS_CEL", "LHC_INV_ZAS_CEL", V::Int, C::None, PilGroup},
    {"LHC_INV_ZAS_HA", "LHC_INV_ZAS_HA", V::Real, C::None, PilGroup},
    {"LHC_INV_ZAS_CHYB", "LHC_INV_ZAS_CHYB", V::Real, C::None, PilGroup},
    {"PLOCHA_PIL", "PLOCHA_PIL", V::Real, C::None, PilGroup},
};

constexpr ColumnMap kOddeleni[] = {{"ODD", "ODD", V::Int, C::None, Designation}};
constexpr ColourMap kOddeleniBr[] = {{"ODD_br", "ODD"}};

constexpr ColumnMap kDilec[] = {{"DIL", "DIL", V::Text, C::None, Designation}};
constexpr ColourMap kDilecBr[] = {{"DIL_br", "DIL"}};

constexpr ColumnMap kPorost[] = {
    {"MAJ_KOD", "MAJ_KOD", V::Text},
    {"MAJ_DRUH", "MAJ_DRUH", V::Int},
    {"POR", "POR", V::Text, C::None, Designation},
    {"KATEGORIE", "KATEGORIEint", V::Int, C::None, NoRead},
    {"PAS_OHR", "PAS_OHR", V::Text},
    {"LES_OBL", "LES_OBL", V::Text},
    {"LES_PODOBL", "LES_PODOBL", V::Text},
    {"KAT_SPEC", "KAT_SPEC", V::Int},
    {"ZVL_STATUS", "ZVL_STATUT", V::Text, C::StripBlanks},
    {"POR_TEXT", "POR_TEXT", V::Text},
    {"Vyb_Les", "Vyb_Les", V::Text, C::None, SlpOrPod},
    {"BezPrir", "BezPrir", V::Int, C::None, SlpOrPod},
    {"HOS", "HOS", V::Text, C::None, SlpOrPod},
    {"ORG_UROVEN1", "ORG_UROVEN1", V::Text, C::None, NonEmptyWrite},
    {"ORG_UROVEN2", "ORG_UROVEN2", V::Text, C::None, NonEmptyWrite},
    {"ORG_UROVEN3", "ORG_UROVEN3", V::Text, C::None, NonEmptyWrite},
    {"SDR_POR", "SDR_POR", V::Text},
    {"DRUH_POZ", "DRUH_POZ", V::Text},
    {"OLH", "OLH_98n", V::Text},
    {"ZONACE", "ZONACE", V::Text, C::None, NP},
    {"CISLO_ZONY", "CISLO_ZONY", V::Int, C::None, NP},
};
constexpr ColourMap kPorostBr[] = {
    {"POR_br", "POR"},
    {"KATEGORIE_br", "KATEGORIE"},
    {"PAS_OHR_br", "PAS_OHR"},
    {"LES_OBL_br", "LES_OBL"},
    {"LES_PODOBL_br", "LES_PODOBL"},
    {"KAT_SPEC_br", "KAT_SPEC"},
    {"ZVL_STATUT_br", "ZVL_STATUT"},
    {"MAJ_KOD_br", "MAJ_KOD"},
    {"OLH_br", "OLH"},
    {"MAJ_DRUH_br", "MAJ_DRUH"},
    {"KTG_STR_br", "KTG_STR"},
    {"ORG_UROVEN1_br", "ORG_UROVEN1"},
    {"ORG_UROVEN2_br", "ORG_UROVEN2"},
    {"ORG_UROVEN3_br", "ORG_UROVEN3"},
    {"SDR_POR_br", "SDR_POR"},
    {"DRUH_POZ_br", "DRUH_POZ"},
    {"POR_TEXT_br", "POR_TEXT"},
    {"Vyb_Les_br", "Vyb_Les", SlpOrPod},
    {"BezPrir_br", "BezPrir", SlpOrPod},
    {"HOS_br", "HOS", SlpOrPod},
};

constexpr ColumnMap kKategorie[] = {{"KTG_STR", "KATEGORIE", V::Text, C::None, Designation}};
constexpr ColourMap kKategorieBr[] = {{"KTG_STR_br", "KATEGORIE", NoRead}};

constexpr ColumnMap kZvlSt[] = {
    {"ZVL_STATUT", "ZVL_STATUT", V::Text, C::None, Designation},
    {"IZVL_STAT", "ZVL_STATUT", V::Int, C::DigitsToInt, NoRead | Optional},
};
constexpr ColourMap kZvlStBr[] = {{"ZVL_STATUT_br", "ZVL_STATUT"}};

constexpr ColumnMap kSdilene[] = {
    {"LVS", "LVS", V::Int, C::None, Optional | ThreeWrite},
    {"LT", "LT", V::Text, C::None, Optional | ThreeKinds},
    {"SLT", "SLT", V::Text, C::None, Optional | ThreeKinds},
    {"PLT", "PLT", V::Text, C::None, Optional | ThreeKinds},
    {"CIL_HS", "CIL_HS", V::Int, C::None, Optional | ThreeKinds},
    {"CHS", "CIL_HS", V::Int, C::None, Optional | ThreeKinds},
    {"EVL_KOD", "EVL_KOD", V::Text, C::None, Protection},
    {"NPP_KOD", "NPP_KOD", V::Text, C::None, Protection},
    {"NPR_KOD", "NPR_KOD", V::Text, C::None, Protection},
    {"PO_KOD", "PO_KOD", V::Int, C::None, Protection},
    {"CHKO_KOD", "CHKO_KOD", V::Int, C::None, Protection},
    {"CHKO_Z_KOD", "CHKO_Z_KOD", V::Int, C::None, Protection},
    {"NP_KOD", "NP_KOD", V::Int, C::None, Protection},
    {"NP_Z_KOD", "NP_Z_KOD1", V::Int, C::None, Protection},
    {"NP_Z_KOD_2020", "NP_Z_KOD_2020", V::Text, C::None, Protection | Optional},
    {"PP_KOD", "PP_KOD", V::Int, C::None, Protection},
    {"PR_KOD", "PR_KOD", V::Int, C::None, Protection},
    {"SCHU_KOD", "SCHU_KOD", V::Int, C::None, Protection},
    {"MNG_REZIM", "MNG_REZIM", V::Text, C::None, Protection | Optional},
};
constexpr ColourMap kSdileneBr[] = {
    {"LVS_br", "LVS", Optional | ThreeKinds},
    {"LT_br", "LT", Optional | ThreeKinds},
    {"PLT_br", "PLT", Optional | ThreeKinds},
    {"SLT_br", "SLT", Optional | ThreeKinds | NoRead},
    {"EVL_KOD_br", "EVL_KOD", ProtColour},
    {"PO_KOD_br", "PO_KOD", ProtColour},
    {"CHKO_KOD_br", "CHKO_KOD", ProtColour},
    {"CHKO_Z_KOD_br", "CHKO_Z_KOD", ProtColour},
    {"NP_KOD_br", "NP_KOD", ProtColour},
    {"NP_Z_KOD_br", "NP_Z_KOD1", ProtColour},
    {"NP_Z_KOD_2020_br", "NP_Z_KOD_2020", ProtColour | Optional},
    {"NPP_KOD_br", "NPP_KOD", ProtColour},
    {"NPR_KOD_br", "NPR_KOD", ProtColour},
    {"PP_KOD_br", "PP_KOD", ProtColour},
    {"PR_KOD_br", "PR_KOD", ProtColour},
    {"SCHU_KOD_br", "SCHU_KOD", ProtColour},
    {"MNG_REZIM_br", "MNG_REZIM", ProtColour | Optional},
};

constexpr ColumnMap kSkupina[] = {
    {"PSK", "PSK", V::Text, C::None, Designation},
    {"LES_URAD", "LES_URAD", V::Int, C::LesUrad},
    {"KU_KOD", "KU_KOD", V::Int},
    {"PRIB_VZD", "PRIB_VZD", V::Int},
    {"CIL_HS", "CIL_HS", V::Int, C::None, NoRead | Optional},
    {"CHS", "CIL_HS", V::Int, C::None, NoRead | Optional},
    {"HOSP_TVAR", "HOSP_TVAR", V::Text},
    {"TER_TYP", "TER_TYP", V::Text, C::TerTyp},
    {"Terenni_skupina", "Terenni_skupina", V::Text},
    {"Uzivatel", "Uzivatel", V::Int},
    {"HOSP_ZP", "HOSP_ZP", V::Int},
    {"PSK_P", "PSK_P", V::Real, C::R6, NoWrite},
    {"PSK_P", "Plocha", V::Real, C::None, NoRead},
    {"PSK_P0", "PSK_P0", V::Real, C::R6, NoWrite},
    {"PSK_P0", "PSK_P0", V::Real, C::Cents, NoRead},
    {"PSK_V", "PSK_V", V::Real, C::R6},
    {"KVAL_P", "KVAL_P", V::Int},
    {"POT_VLAST", "POT_VLAST", V::Int},
    {"SKUPPARC", "SKUPPARC", V::Text},
    {"DAN", "DAN", V::Text},
    {"TXTNEPIS", "TxtNepis", V::Text},
    {"PocCasti", "PocetCasti", V::Int},
    {"PSK_TEXT", "PSK_TEXT", V::Text},
    {"StareOzn", "StareOzn", V::Text, C::None, Optional},
    {"CISLO_TEL", "CISLO_TEL_XML", V::Text, C::None, Optional},
    {"Face", "Face", V::Text, C::None, Optional | Ziduv},
    {"BotanLok", "BotanLok", V::Text, C::None, Optional | Ziduv},
    {"ZoolLok", "ZoolLok", V::Text, C::None, Optional | Ziduv},
    {"StupPrir", "StupPrir", V::Text, C::None, Optional | Ziduv},
    {"TypManag", "TypManag", V::Text, C::None, Optional | ZiduvOrCs},
    {"KodLokDruh", "KodLokDruh", V::Text, C::None, Optional | Pod},
    {"STR_VRS", "STR_VRS", V::Text, C::None, Optional | Pod},
    {"DIL_PLO", "DIL_PLO", V::Text, C::None, Optional | NP},
    {"ST_PR", "ST_PR", V::Text, C::None, Optional | NP},
    {"SP_MNG", "SP_MNG", V::Text, C::None, Optional | NP},
    {"NPS_Z_CIS", "NPS_Z_CIS", V::Text, C::None, Optional | NP},
};
constexpr ColourMap kSkupinaBr[] = {
    {"StareOzn_br", "StareOzn", Optional},
    {"PSK_br", "PSK"},
    {"LES_URAD_br", "LES_URAD"},
    {"KU_KOD_br", "KU_KOD"},
    {"LT_br", "LT"},
    {"SLT_br", "SLT"},
    {"PRIB_VZD_br", "PRIB_VZD"},
    {"CIL_HS_br", "CIL_HS", Optional | NoRead},
    {"CHS_br", "CIL_HS", Optional | NoRead},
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
    {"PSK_TEXT_br", "PSK_TEXT"},
    {"TXTNEPIS_br", "TxtNepis"},
};

#define VOREM_LITE_LAND(P)                                                                                      \
    {"MAJ_KOD", "MAJ_KOD", V::Text, C::None, NoRead}, {"MAJ_DRUH", "MAJ_DRUH", V::Int, C::None, NoRead},          \
        {"KU_KOD", "KU_KOD", V::Int}, {"LES_URAD", "LES_URAD", V::Int, C::LesUrad},                               \
        {P "_P0", "Plocha0", V::Real, C::R6}, {P "_P", "Plocha", V::Real, C::R6}, {P "_V", "Vymera", V::Real, C::R6}, \
        {"KVAL_P", "KVAL_P", V::Int}, {"POT_VLAST", "POT_VLAST", V::Int}, {"SKUPPARC", "SKUPPARC", V::Text},       \
        {"INV_CIS", "INV_CIS", V::Text},                                                                          \
    {                                                                                                             \
        "CISLO_TEL", "CISLO_TEL_Lom", V::Text, C::None, Optional                                                  \
    }
#define VOREM_LITE_LAND_BR(P)                                                                                   \
    {P "_br", P}, {"MAJ_KOD_br", "MAJ_KOD_" P}, {"MAJ_DRUH_br", "MAJ_DRUH_" P}, {"KU_KOD_br", "KU_KOD_" P},       \
        {"LES_URAD_br", "LES_URAD_" P}, {P "_P0_br", P "_P0"}, {P "_P_br", P "_P_st"}, {P "_V_br", P "_V_st"},      \
        {"KVAL_P_br", "KVAL_P_" P}, {"POT_VLAST_br", "POT_VLAST_" P}, {"SKUPPARC_br", "SKUPPARC_" P},             \
    {                                                                                                             \
        "INV_CIS_BR", "INV_CIS_" P                                                                                \
    }

constexpr ColumnMap kBezlesi[] = {
    {"BZL", "BZL", V::Int, C::None, Designation},
    VOREM_LITE_LAND("BZL"),
    {"BZL_VYUZ", "BZL_VYUZ", V::Text},
    {"BZL_DRUH", "BZL_DRUH", V::Text},
};
constexpr ColourMap kBezlesiBr[] = {
    VOREM_LITE_LAND_BR("BZL"),
    {"BZL_VYUZ_br", "BZL_VYUZ"},
    {"BZL_DRUH_br", "BZL_DRUH"},
    {"LVS_br", "LVS_BZL", Optional},
    {"LT_br", "LT_BZL", Optional},
    {"PLT_br", "PLT_BZL", Optional},
    {"SLT_br", "SLT_BZL", Optional},
    {"CIL_HS_br", "CIL_HS_BZL", Optional},
    {"CHS_br", "CIL_HS_BZL", Optional},
};

constexpr ColumnMap kJinyPozemek[] = {
    {"JP", "JP", V::Int, C::None, Designation},
    {"JP_PUPFL", "JP_PUPFL", V::Text},
    VOREM_LITE_LAND("JP"),
    {"DRUH_POZ", "DRUH_POZ", V::Text, C::DigitsOrZero},
    {"JP_VYUZ", "JP_VYUZ", V::Text},
    {"JP_DRUH", "JP_DRUH", V::Text},
};
constexpr ColourMap kJinyPozemekBr[] = {
    VOREM_LITE_LAND_BR("JP"),
    {"JP_PUPFL_br", "JP_PUPFL"},
    {"DRUH_POZ_br", "DRUH_POZ_JP"},
    {"JP_VYUZ_br", "JP_VYUZ"},
    {"JP_DRUH_br", "JP_DRUH"},
    {"LVS_br", "LVS_JP", Optional},
    {"LT_br", "LT_JP", Optional},
    {"PLT_br", "PLT_JP", Optional},
    {"SLT_br", "SLT_JP", Optional},
    {"CIL_HS_br", "CIL_HS_JP", Optional},
    {"CHS_br", "CIL_HS_JP", Optional},
    {"LVS_BR", "LVS_JP", Optional | NoRead},
};

constexpr ColumnMap kOstatni[] = {
    {"OST", "OST", V::Int, C::None, Designation},
    VOREM_LITE_LAND("OST"),
    {"DRUH_POZ", "DRUH_POZ", V::Text},
    {"OST_VYUZ", "OST_VYUZ", V::Text},
    {"VYUZITI", "OP_DRUH", V::Text},
};
constexpr ColourMap kOstatniBr[] = {
    VOREM_LITE_LAND_BR("OST"),
    {"DRUH_POZ_br", "DRUH_POZ_OST"},
    {"OST_VYUZ_br", "OST_VYUZ"},
    {"VYUZITI_br", "OP_DRUH"},
};

#undef VOREM_LITE_LAND
#undef VOREM_LITE_LAND_BR

constexpr ColumnMap kEtaz[] = {
    {"ETAZ", "ETAZ", V::Text, C::None, Designation},
    {"HS", "HS", V::Text},
    {"ETAZ_PP", "ETAZ_PP", V::Real, C::R6},
    {"ETAZ_PS", "ETAZ_PS", V::Real, C::R6},
    {"PODIL_ET", "PODIL_ET", V::Int, C::None, Optional},
    {"OBMYTI", "OBMYTI", V::Int},
    {"OBN_DOBA", "OBN_DOBA", V::Int},
    {"POC_OBNOVY", "POC_OBNOVY", V::Int},
    {"PROC_HS", "PROC_HS", V::Int, C::None, NoRead | Optional | NonEmptyWrite},
    {"VEK", "VEK", V::Int},
    {"ZAKM", "ZAKM", V::Int, C::None, Optional},
    {"ZAKM_ET", "ZAKM", V::Int, C::None, NoRead | Optional},
    {"Metoda_zjisteni_zasoby", "M_Z_ZASOBY", V::Int},
    {"KVAL_HS", "KVAL_HS", V::Int},
    {"Rok_zjisteni_zasoby", "Rok_zjisteni_zasoby", V::Int, C::Year},
    {"MZD", "MZDi", V::Text},
    {"HOSP_TV", "HOSP_TV", V::Text},
    {"EtVedle", "EtVedle", V::Text},
    {"TO_ZPUSOB", "TO_ZPUSOB", V::Text},
    {"TO_DUVOD", "TO_DUVOD", V::Text},
    {"OMEZ_TEZ", "OMEZ_TEZ", V::Int},
    {"TBH_P", "TBH_P", V::Real, C::None, Optional},
    {"ProcentoTBH", "ProcentoTBH", V::Int, C::None, Optional},
    {"PRO_P", "PRO_P", V::Real},
    {"TV_P", "TV_P", V::Real},
    {"TO_P", "TO_P", V::Real},
    {"TO_NAL", "TO_NAL", V::Text},
    {"TV_NAL", "TV_NAL", V::Text},
    {"PRO_NAL", "PRO_NAL", V::Text},
    {"PRO_POC", "PRO_POC", V::Int},
    {"TV_POC", "TV_POC", V::Int},
    {"ZAL_DRUH", "ZAL_DRUH", V::Text},
    {"ZAL_P", "ZAL_P_QOB", V::Real},
};
constexpr ColourMap kEtazBr[] = {
    {"ETAZ_br", "ETAZ"},
    {"HS_br", "HS"},
    {"ETAZ_PP_br", "ETAZ_PP"},
    {"ETAZ_PS_br", "ETAZ_PS"},
    {"PODIL_ET_br", "PODIL_ET", Optional},
    {"OBMYTI_br", "OBMYTI"},
    {"OBN_DOBA_br", "OBN_DOBA"},
    {"POC_OBNOVY_br", "POC_OBNOVY"},
    {"PROC_HS_br", "PROC_HS", NoRead | Optional},
    {"VEK_br", "VEK"},
    {"ZAKM_ET_br", "ZAKM", NoRead | Optional},
    {"ZAKM_br", "ZAKM", Optional},
    {"Metoda_zjisteni_zasoby_br", "M_Z_ZASOBY"},
    {"KVAL_HS_br", "KVAL_HS"},
    {"Rok_zjisteni_zasoby_br", "Rok_zjisteni_zasoby"},
    {"MZD_br", "MZDs"},
    {"HOSP_TV_br", "HOSP_TV"},
    {"EtVedle_br", "EtVedle"},
    {"TO_ZPUSOB_br", "TO_ZPUSOB"},
    {"TO_DUVOD_br", "TO_DUVOD"},
    {"OMEZ_TEZ_br", "OMEZ_TEZ"},
    {"EKOL_HOD_br", "EKOL_HOD"},
    {"ZAL_P_QOB_br", "ZAL_P_QOB"},
    {"TBH_P_br", "TBH_P_QOB", Optional},
    {"ProcentoTBH_br", "ProcentoTBH", Optional},
    {"PRO_P_br", "PRO_P"},
    {"TV_P_br", "TV_P_QOB"},
    {"TO_P_br", "TO_P_QOB"},
    {"PRO_NAL_br", "PRO_NAL"},
    {"TV_NAL_br", "TV_NAL"},
    {"TO_NAL_br", "TO_NAL"},
    {"PRO_POC_br", "PRO_POC"},
    {"TV_POC_br", "TV_POC"},
    {"ZAL_DRUH_br", "ZAL_DRUH"},
    {"ZAL_P_br", "ZAL_P_QOB"},
};

constexpr ColumnMap kZalesneni[] = {
    {"ZAL_DR", "ZAL_DR", V::Text, C::Trim, Designation},
    {"ZAL_P", "ZAL_P", V::Real, C::R6},
    {"ZAL_DR_P", "ZAL_DR_P", V::Int},
    {"ZpZadZal", "ZpZadZal", V::Int, C::DigitsToInt},
};
constexpr ColourMap kZalesneniBr[] = {
    {"ZAL_P_br", "ZAL_P"},
    {"ZAL_DR_br", "ZAL_DR"},
    {"ZAL_DR_P_br", "ZAL_DR_P"},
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
    {"POCET_KMENU", "POCET_KMENU", V::Int},
    {"VYCETNI_ZAKLADNA", "VYCETNI_ZAKLADNA", V::Real, C::R6},
    {"GEN_KLAS", "GEN_KLAS", V::Text},
    {"VYB_STR", "VYB_STR", V::Text},
    {"PUVOD_DR", "DR_PUVOD", V::Text},
    {"IMISE", "IMISE", V::Text, C::Imise},
    {"PROC_SOUS", "PROC_SOUS", V::Int},
    {"DR_KVAL", "DR_KVAL", V::Text},
    {"BON_R", "BON_R", V::Int},
    {"Vi", "Vi", V::Real, C::R6},
    {"METODA_ZJISTENI_PRIRUSTU", "METODA_ZJISTENI_PRIRUSTU", V::Int},
    {"DR_CBP", "DR_CBP", V::Int},
    {"PLOCHA_DREVINY", "PLOCHA_DREVINY", V::Real, C::R6},
    {"ZPZADZAS", "ZPZADZAS", V::Text},
    {"ZpZadTV", "ZpZadTV", V::Text},
    {"ZpZadTO", "ZpZadTO", V::Text},
    {"STAV_ZPRAC", "DR_STAV_ZPRAC", V::Text, C::Empty},
    {"TV_STAV_ZPRAC", "TV_STAV_ZPRAC", V::Text, C::Empty},
    {"TO_STAV_ZPRAC", "TO_STAV_ZPRAC", V::Text, C::Empty},
    {"GEN_PUVOD", "GEN_PUVOD", V::Int},
    {"GEN_PUVOD_OBLAST", "GEN_PUVOD_OBLAST", V::Text},
    {"RS_KLON", "RS_KLON", V::Int},
    {"TVyb", "TVyb", V::Int, C::None, SlpOrPod},
    {"TL8_16", "TL8_16", V::Int, C::None, SlpOrPod},
    {"TL16_24", "TL16_24", V::Int, C::None, SlpOrPod},
    {"TL24_36", "TL24_36", V::Int, C::None, SlpOrPod},
    {"TL36_52", "TL36_52", V::Int, C::None, SlpOrPod},
    {"TL52_72", "TL52_72", V::Int, C::None, SlpOrPod},
    {"TL72_plus", "TL72_plus", V::Int, C::None, SlpOrPod},
    {"DR_TV", "DR_TV", V::Int},
    {"N_ProcentoTV", "N_ProcentoTV", V::Int},
    {"N_ObjemHaTV", "N_ObjemHaTV", V::Int},
    {"DR_TO", "DR_TO", V::Int},
    {"HMOT", "HMOT", V::Real, C::None, NoRead | Optional | NonEmptyWrite},
    {"POC_JEHL", "POC_JEHL", V::Int},
};
constexpr ColourMap kDrevinaBr[] = {
    {"DR_ZKR_br", "DR_ZKR"},
    {"ZAST_br", "ZAST"},
    {"TLOUSTKA_br", "TLOUSTKA"},
    {"VYSKA_br", "VYSKA"},
    {"BON_A_br", "BON_A"},
    {"ZAS_TAB_HA_br", "ZAS_TAB_HA"},
    {"DR_ZAS_HA_br", "DR_ZAS_HA"},
    {"DR_ZAS_CELK_br", "DR_ZAS_CEL"},
    {"POCET_KMENU_br", "POCET_KMENU"},
    {"VYCETNI_ZAKLADNA_br", "VYCETNI_ZAKLADNA"},
    {"GEN_KLAS_br", "GEN_KLAS"},
    {"VYB_STR_br", "VYB_STR"},
    {"PUVOD_DR_br", "DR_PUVOD"},
    {"IMISE_br", "IMISE"},
    {"PROC_SOUS_br", "PROC_SOUS"},
    {"DR_KVAL_br", "DR_KVAL"},
    {"BON_R_br", "BON_R"},
    {"Vi_br", "Vi"},
    {"PLOCHA_DREVINY_br", "PLOCHA_DREVINY"},
    {"POC_JEHL_br", "POC_JEHL"},
    {"GEN_PUVOD_br", "GEN_PUVOD"},
    {"GEN_PUVOD_OBLAST_br", "GEN_PUVOD_OBLAST"},
    {"RS_KLON_br", "RS_KLON"},
    {"N_ObjemHaTV_br", "N_ObjemHaTV"},
    {"DR_TV_br", "DR_TV"},
    {"DR_TO_br", "DR_TO"},
    {"N_ProcentoTV_br", "N_ProcentoTV"},
};

constexpr ColumnMap kPoskozeni[] = {
    {"Druh_poskozeni", "POSKOZ_D", V::Int, C::None, Designation},
    {"Stupen_poskozeni", "POSKOZ_R", V::Int},
};
constexpr ColourMap kPoskozeniBr[] = {
    {"Druh_poskozeni_br", "POSKOZ_D"},
    {"Stupen_poskozeni_br", "POSKOZ_R"},
};

const LevelMap kHeader{"lhc", nullptr, kLhc, {}, Parents::None, nullptr, false, "ID"};
const LevelMap kShared{"", nullptr, kSdilene, kSdileneBr};
const LevelMap kLevels[] = {
    {"Oddeleni", "ODDELENI", kOddeleni, kOddeleniBr, Parents::None, nullptr, false, "VAZBA, ODD, ID"},
    {"dilec", "DILEC", kDilec, kDilecBr, Parents::Odd, nullptr, false, "VAZBA, DIL, ID"},
    {"porost", "POROST", kPorost, kPorostBr, Parents::Dil, nullptr, false, "VAZBA, POR, ID"},
    {"prekryv", "PREKRYV", kKategorie, kKategorieBr, Parents::Por, nullptr, false, "VAZBA, ID"},
    {"ZvlSt", "ZVL_STATUT", kZvlSt, kZvlStBr, Parents::Por, nullptr, false, "VAZBA, ID"},
    {"bezlesi", "BEZLESI", kBezlesi, kBezlesiBr, Parents::Por, &kShared, true, "VAZBA, BZL, ID"},
    {"jine_poz", "JINE_POZ", kJinyPozemek, kJinyPozemekBr, Parents::Por, &kShared, true, "VAZBA, JP, ID"},
    {"ost_poz", "OST_POZ", kOstatni, kOstatniBr, Parents::Por, &kShared, false, "VAZBA, OST, ID"},
    {"ps", "PS", kSkupina, kSkupinaBr, Parents::Por, &kShared, true, "VAZBA, PSK, ID"},
    {"etaz", "ETAZ", kEtaz, kEtazBr, Parents::Psk, nullptr, false, "VAZBA, ETAZ, ID"},
    {"zalesneni", "ZALESNENI", kZalesneni, kZalesneniBr, Parents::Etaz, nullptr, false, "VAZBA, ID"},
    {"drevina", "DREVINA", kDrevina, kDrevinaBr, Parents::Etaz, nullptr, false, "VAZBA, ID"},
    {"poskoz", nullptr, kPoskozeni, kPoskozeniBr, Parents::Dr, nullptr, false, "VAZBA, Druh_poskozeni"},
};
const LevelMap *const kAll[] = {&kLevels[0], &kLevels[1], &kLevels[2], &kLevels[3], &kLevels[4],
                                &kLevels[5], &kLevels[6], &kLevels[7], &kLevels[8], &kLevels[9],
                                &kLevels[10], &kLevels[11], &kLevels[12], &kHeader};

// ---------------------------------------------------------------- the engine

QString kindName(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return QStringLiteral("binární data");
    case QMetaType::QString:
        return QStringLiteral("text \"") + v.toString().left(40) + QLatin1Char('"');
    default:
        return QStringLiteral("hodnota ") + v.toString();
    }
}

// Whether the entry takes part in this direction under the context.
bool applies(unsigned flags, const MapContext &ctx, bool reading, bool threeKinds)
{
    if (flags & (reading ? NoRead : NoWrite))
        return false;
    if ((flags & NP) && !ctx.np)
        return false;
    if ((flags & SlpOrPod) && !ctx.slp && !ctx.pod)
        return false;
    if ((flags & Ziduv) && !ctx.ziduv)
        return false;
    if ((flags & ZiduvOrCs) && !ctx.ziduv && !ctx.cs)
        return false;
    if ((flags & Pod) && !ctx.pod)
        return false;
    if ((flags & NpOrPod) && !ctx.np && !ctx.pod)
        return false;
    if ((flags & ThreeKinds) && !threeKinds)
        return false;
    if ((flags & ThreeWrite) && !reading && !threeKinds)
        return false;
    return true;
}

// The column's place in the table; -1 when an entry that may be missing is
// missing. A mandatory column that is missing is an error of the row.
int place(const ColumnIndex &cols, const char *column, unsigned flags)
{
    if ((flags & Protection) && !cols.has("EVL_KOD"))
        return -1;
    if ((flags & ProtColour) && !cols.has("EVL_KOD_br"))
        return -1;
    if ((flags & PilGroup) && !cols.has("LHC_PIL"))
        return -1;
    const int at = cols.of(column);
    if (at >= 0 || (flags & (Optional | ProtColour)))
        return at;
    throw LiteValueError(QString::fromLatin1(column), QStringLiteral("sloupec v tabulce chybí"));
}

QVariant readValue(const ColumnMap &m, const QVariant &v)
{
    switch (m.conv) {
    case C::DigitsToInt:
        return qint64(forest::DigitsToInt(textValue(v, m.column)));
    case C::TerTyp: {
        const QString s = textValue(v, m.column);
        return forest::StripBlanks(s) == QLatin1String("0") ? QString() : s;
    }
    case C::Year: {
        // Unknown stays unknown; two-digit years of older files are
        // completed, four-digit ones are taken as they are.
        const qint64 y = intValue(v, m.column);
        if (y > 0 && y < 50)
            return y + 2000;
        if (y >= 50 && y < 100)
            return y + 1900;
        return y;
    }
    case C::Imise: {
        const QString s = textValue(v, m.column);
        return forest::StripBlanks(s) == QLatin1String("0/1") ? QStringLiteral("01") : s;
    }
    case C::Lho:
        return forest::StripBlanks(textValue(v, m.column)).toUpper() == QLatin1String("A") ? QStringLiteral("A")
                                                                                           : QStringLiteral("N");
    default:
        break;
    }
    switch (m.val) {
    case V::Int:
        return intValue(v, m.column);
    case V::Real: {
        const double r = realValue(v, m.column);
        return m.conv == C::R6 ? forest::RoundTo6Decimals(r) : r;
    }
    case V::Text:
        return textValue(v, m.column);
    }
    return {};
}

QString designationText(const ColumnMap &m, const QVariant &v)
{
    if (m.val == V::Int)
        return QString::number(intValue(v, m.column));
    return textValue(v, m.column);
}

// The designations of the owners, from the compartment down.
QVariant parentValue(const TObecnyLesniPrvek &e, int level)
{
    const TObecnyLesniPrvek *owner = nullptr;
    const char *property = nullptr;
    switch (level) {
    case 0:
        owner = e.OwnerTypu<TOddeleni>();
        property = "ODD";
        break;
    case 1:
        owner = e.OwnerTypu<TDilec>();
        property = "DIL";
        break;
    case 2:
        owner = e.OwnerTypu<TPorost>();
        property = "POR";
        break;
    case 3:
        owner = e.OwnerTypu<TPorostniSkupina>();
        property = "PSK";
        break;
    case 4:
        owner = e.OwnerTypu<TEtaz>();
        property = "ETAZ";
        break;
    case 5:
        owner = e.OwnerTypu<TDrevina>();
        property = "DR_ZKR";
        break;
    default:
        return {};
    }
    if (!owner)
        return level == 0 ? QVariant(0) : QVariant(QString());
    if (level == 0)
        return propInt(*owner, property);
    return propText(*owner, property);
}

constexpr const char *kParentColumns[] = {"ODD", "DIL", "POR", "PSK", "ETAZ", "DR_ZKR"};

} // namespace

LiteValueError::LiteValueError(QString column, QString detail)
    : std::runtime_error((column + QStringLiteral(": ") + detail).toStdString()), m_column(std::move(column)),
      m_detail(std::move(detail))
{
}

ColumnIndex::ColumnIndex(const QStringList &columns) : m_names(columns)
{
    for (int i = int(columns.size()) - 1; i >= 0; --i)
        m_index.insert(columns.at(i).toLower(), i);
}

const LevelMap &headerMap() { return kHeader; }
const LevelMap &compartmentMap() { return kLevels[0]; }
const LevelMap &subCompartmentMap() { return kLevels[1]; }
const LevelMap &standMap() { return kLevels[2]; }
const LevelMap &categoryMap() { return kLevels[3]; }
const LevelMap &specialStatusMap() { return kLevels[4]; }
const LevelMap &nonStockedMap() { return kLevels[5]; }
const LevelMap &otherLandMap() { return kLevels[6]; }
const LevelMap &otherAreaMap() { return kLevels[7]; }
const LevelMap &standGroupMap() { return kLevels[8]; }
const LevelMap &storeyMap() { return kLevels[9]; }
const LevelMap &afforestationMap() { return kLevels[10]; }
const LevelMap &speciesMap() { return kLevels[11]; }
const LevelMap &damageMap() { return kLevels[12]; }
const LevelMap &arealSharedMap() { return kShared; }
std::span<const LevelMap *const> hierarchyMaps() { return kAll; }

qint64 intValue(const QVariant &v, const char *column)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        break;
    }
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        if (ok)
            return n;
        const double d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        break;
    }
    default:
        break;
    }
    throw LiteValueError(QString::fromLatin1(column), kindName(v) + QStringLiteral(" není celé číslo"));
}

double realValue(const QVariant &v, const char *column)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0.0;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return double(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d))
            return d;
        break;
    }
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0.0;
        bool ok = false;
        const double d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        break;
    }
    default:
        break;
    }
    throw LiteValueError(QString::fromLatin1(column), kindName(v) + QStringLiteral(" není číslo"));
}

QString textValue(const QVariant &v, const char *column)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QString:
        return v.toString();
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d))
            return QString::number(d, 'g', 15);
        break;
    }
    default:
        break;
    }
    throw LiteValueError(QString::fromLatin1(column), kindName(v) + QStringLiteral(" není text"));
}

ReadPlan readPlan(const LevelMap &map, const ColumnIndex &cols, const MapContext &ctx)
{
    ReadPlan plan;
    plan.columns = cols.names();
    auto at = [&](const char *column, unsigned flags) -> std::optional<int> {
        try {
            const int i = place(cols, column, flags);
            if (i < 0)
                return std::nullopt;
            return i;
        } catch (const LiteValueError &) {
            return -1;
        }
    };
    auto column = [&](const ColumnMap &m, bool three) {
        if (!applies(m.flags, ctx, true, three))
            return;
        if (const auto i = at(m.column, m.flags))
            plan.entries.push_back({&m, nullptr, *i});
    };
    for (const ColumnMap &m : map.columns)
        column(m, map.threeKinds);
    if (map.shared)
        for (const ColumnMap &m : map.shared->columns)
            column(m, map.threeKinds);
    if (ctx.colours != VcetneBarvy1)
        return plan;
    auto colour = [&](const ColourMap &c, bool three) {
        if (!applies(c.flags, ctx, true, three))
            return;
        if (const auto i = at(c.column, c.flags))
            plan.entries.push_back({nullptr, &c, *i});
    };
    if (map.shared)
        for (const ColourMap &c : map.shared->colours)
            colour(c, map.threeKinds);
    for (const ColourMap &c : map.colours)
        colour(c, map.threeKinds);
    return plan;
}

void readRow(const ReadPlan &plan, TObecnyLesniPrvek &e, const sql::Row &row)
{
    for (const ReadPlan::Entry &entry : plan.entries) {
        const char *column = entry.value ? entry.value->column : entry.colour->column;
        if (entry.at < 0)
            throw LiteValueError(QString::fromLatin1(column), QStringLiteral("sloupec v tabulce chybí"));
        const QVariant v = entry.at < row.size() ? row.at(entry.at) : QVariant();
        if (entry.value) {
            const ColumnMap &m = *entry.value;
            if ((m.flags & PilGroup) && !hasProp(e, m.property))
                continue;
            setProp(e, m.property, readValue(m, v));
            if (m.flags & Designation)
                e.SetPuvodni_oznaceni(designationText(m, v));
        } else {
            const qint64 code = intValue(v, column);
            e.VlastnostiMNCreateKdyzNejsou();
            e.SetBarva(QLatin1String(entry.colour->property), BarvaZKodu(int(code)));
        }
    }
}

void readRow(const LevelMap &map, TObecnyLesniPrvek &e, const ColumnIndex &cols, const sql::Row &row,
             const MapContext &ctx)
{
    readRow(readPlan(map, cols, ctx), e, row);
}

std::vector<WriteColumn> writeColumns(const LevelMap &map, const ColumnIndex &table, const MapContext &ctx)
{
    std::vector<WriteColumn> out;
    // A column named twice keeps its first place and its last source, so
    // that a level's own colour of a shared column is the one written.
    QHash<QString, std::size_t> placed;
    auto add = [&](WriteColumn w, unsigned flags) {
        const int at = place(table, w.column, flags);
        if (at < 0)
            return;
        const QString key = table.names().at(at).toLower();
        auto it = placed.constFind(key);
        if (it != placed.cend()) {
            out[*it] = w;
            out[*it].column = w.column;
            return;
        }
        placed.insert(key, out.size());
        out.push_back(w);
    };
    for (const ColumnMap &m : map.columns)
        if (applies(m.flags, ctx, false, map.threeKinds))
            add({m.column, &m}, m.flags);
    for (int level = 0; level < int(map.parents); ++level)
        add({kParentColumns[level], nullptr, nullptr, level}, 0);
    if (map.shared)
        for (const ColumnMap &m : map.shared->columns)
            if (applies(m.flags, ctx, false, map.threeKinds))
                add({m.column, &m}, m.flags);
    if (ctx.colours == VcetneBarvy1) {
        if (map.shared)
            for (const ColourMap &c : map.shared->colours)
                if (applies(c.flags, ctx, false, map.threeKinds))
                    add({c.column, nullptr, &c}, c.flags);
        for (const ColourMap &c : map.colours)
            if (applies(c.flags, ctx, false, map.threeKinds))
                add({c.column, nullptr, &c}, c.flags);
    }
    return out;
}

QVariant writeValue(const WriteColumn &c, const TObecnyLesniPrvek &e)
{
    if (c.parent >= 0)
        return parentValue(e, c.parent);
    if (c.colour)
        return KodZBarvy(e.GetBarva(QLatin1String(c.colour->property)));
    const ColumnMap &m = *c.value;
    if ((m.flags & PilGroup) && !hasProp(e, m.property))
        return {};
    switch (m.conv) {
    case C::Empty:
        return QString();
    case C::LesUrad: {
        const qint64 v = propInt(e, m.property);
        return v > 199999 ? v - 200000 : v;
    }
    case C::TerTyp:
    case C::DigitsOrZero:
        return forest::DigitsOrZero(propText(e, m.property));
    case C::DigitsToInt:
        return qint64(forest::DigitsToInt(propText(e, m.property)));
    case C::StripBlanks:
        return forest::StripBlanks(propText(e, m.property));
    case C::Trim:
        return propText(e, m.property).trimmed();
    case C::Cents:
        return forest::RoundToPowerOf10(-2, propReal(e, m.property));
    case C::Year: {
        // Four digits: a two-digit year cannot tell 1949 from 2049.
        const qint64 y = propInt(e, m.property);
        return y > 0 ? QVariant(y) : QVariant();
    }
    case C::Imise: {
        const QString s = forest::StripBlanks(propText(e, m.property));
        return s == QLatin1String("0/1") ? QStringLiteral("01") : s;
    }
    case C::Lho:
        return forest::StripBlanks(propText(e, m.property)).toUpper() == QLatin1String("A") ? QStringLiteral("A")
                                                                                            : QStringLiteral("N");
    case C::None:
    case C::R6:
        break;
    }
    if (m.flags & NonEmptyWrite) {
        const QString s = propText(e, m.property);
        if (s.isEmpty())
            return {};
        if (m.val == V::Int)
            return qint64(forest::DigitsToInt(s));
        if (m.val == V::Real)
            return propReal(e, m.property);
        return s;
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

} // namespace pluvo::lite
