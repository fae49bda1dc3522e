#pragma once

// The columns of the stand hierarchy tables, as the generation-98 Paradox
// store and the SQLite store both keep them: for every level which column
// holds which published property, the kind of its value, the conversion
// between the two and the conditions under which the column is moved, and
// which colour columns ("_br") carry the colours of which properties.
//
// One list per level serves both stores. An entry that only one store
// moves is marked OnlyParadox or OnlySqlite; a condition that only one
// store knows (the storey generations of the Paradox tables, the Zezuzi
// version of the SQLite store) is read by that store's engine and passed
// over by the other's. Each store takes its own view of a list at compile
// time (ParadoxLists, SqliteLists), so its engine sees only its entries.

#include <array>
#include <cstddef>
#include <type_traits>

namespace pluvo::plancols {

// How a column's value is held.
enum class Val { Int, Real, Text };

// Conversions between a column and its property. Where the stores'
// formats differ each store's engine says how it keeps the value.
enum class Conv {
    None,
    Rounded,      // reals read rounded to 6 decimals
    LesUrad,      // the forest office code: the stores differ in the 200000 offset
    TerTyp,       // "0" (blanks aside) reads as empty; written as its digits, "0" without
    DigitsOrZero, // written as the digits of the text, "0" without
    DigitsToInt,  // read (and written) as the integer of the text's digits
    StripBlanks,  // written with every blank removed
    Trim,         // written without leading and trailing blanks
    Cents,        // written rounded to hundredths
    Year,         // Paradox keeps two digits, SQLite four; two-digit years read in both
    Imise,        // "0/1" written as "01"
    Empty,        // always written empty
    Lho,          // "A" when the text (blanks aside, upper case) is "A", else "N"
};

// Conditions and directions of a column.
enum Flag : unsigned {
    // Read by both stores.
    Optional = 1u << 0,      // moved only when the table has the column
    NoRead = 1u << 1,
    NoWrite = 1u << 2,
    Designation = 1u << 3,   // the element's designation: its loaded designation follows it
    Park = 1u << 4,          // only in the national-park version
    Zuru = 1u << 5,          // only in the ZURU version (SQLite: also in the Zezuzi version)
    Ziduv = 1u << 6,
    ArealOnly = 1u << 7,     // only for stand groups, non-stocked land and other land
    ArealWrite = 1u << 8,    // read for every areal element, written only for those three
    Protection = 1u << 9,    // only when the table has EVL_KOD (the protection block)
    ProtColour = 1u << 10,   // only when the table has EVL_KOD_br
    NonEmptyWrite = 1u << 11, // not written when the property's text is empty
    // Read by the Paradox store only.
    ZiduvOrAzor = 1u << 12,  // only in the versions with the nature-locality columns
    ParkWrite = 1u << 13,    // read in every version, written only in the national-park version
    NotOld = 1u << 14,       // not for storeys of data of 2010 and older
    OldOnly = 1u << 15,      // only for storeys of data of 2010 and older
    CurrentOnly = 1u << 16,  // only for storeys of the current generation
    PostRounds = 1u << 17,   // the table's post handler rounds the real to hundredths
    // Read by the SQLite store only.
    ZiduvOrCs = 1u << 18,
    Pod = 1u << 19,          // Zezuzi version
    NpOrPod = 1u << 20,
    PilGroup = 1u << 21,     // header: only when the table has LHC_PIL
    KeepWhenNone = 1u << 22, // not written when the property answers nothing
    // Which store moves the entry; neither mark: both.
    OnlyParadox = 1u << 23,
    OnlySqlite = 1u << 24,
};

struct ColumnMap {
    const char *column = nullptr;
    const char *property = nullptr;
    Val val = Val::Int;
    Conv conv = Conv::None;
    unsigned flags = 0;
};

// A colour column and the property whose colour it carries.
struct ColourMap {
    const char *column = nullptr;
    const char *property = nullptr;
    unsigned flags = 0;
};

// The entries of a list without those marked for the other store only.
template <const auto &List, unsigned OtherOnly> constexpr auto storeView()
{
    using Entry = std::remove_cvref_t<decltype(List[0])>;
    constexpr std::size_t n = [] {
        std::size_t k = 0;
        for (const Entry &e : List)
            k += (e.flags & OtherOnly) ? 0 : 1;
        return k;
    }();
    std::array<Entry, n> out{};
    std::size_t i = 0;
    for (const Entry &e : List)
        if (!(e.flags & OtherOnly))
            out[i++] = e;
    return out;
}

// The columns and colours every land row (non-stocked land, other land and
// other areas) repeats, by the row's prefix.
#define VOREM_PLAN_LAND(P)                                                                                        \
    {"MAJ_KOD", "MAJ_KOD", Val::Text, Conv::None, NoRead}, {"MAJ_DRUH", "MAJ_DRUH", Val::Int, Conv::None, NoRead}, \
        {"KU_KOD", "KU_KOD", Val::Int}, {"LES_URAD", "LLES_URAD", Val::Int, Conv::LesUrad, OnlyParadox},           \
        {"LES_URAD", "LES_URAD", Val::Int, Conv::LesUrad, OnlySqlite}, {P "_P0", "Plocha0", Val::Real, Conv::Rounded}, \
        {P "_P", "Plocha", Val::Real, Conv::Rounded}, {P "_V", "Vymera", Val::Real, Conv::Rounded},                \
        {"KVAL_P", "KVAL_P", Val::Int}, {"POT_VLAST", "POT_VLAST", Val::Int}, {"SKUPPARC", "SKUPPARC", Val::Text},  \
        {"INV_CIS", "INV_CIS", Val::Text}, {"CISLO_TEL", "CISLO_TEL_Lom", Val::Text, Conv::None, Optional}
#define VOREM_PLAN_LAND_COLOURS(P)                                                                              \
    {P "_br", P}, {"MAJ_KOD_br", "MAJ_KOD_" P}, {"MAJ_DRUH_br", "MAJ_DRUH_" P}, {"KU_KOD_br", "KU_KOD_" P},       \
        {"LES_URAD_br", "LES_URAD_" P}, {P "_P0_br", P "_P0"}, {P "_P_br", P "_P_st"}, {P "_V_br", P "_V_st"},      \
        {"KVAL_P_br", "KVAL_P_" P}, {"POT_VLAST_br", "POT_VLAST_" P}, {"SKUPPARC_br", "SKUPPARC_" P},             \
        {"INV_CIS_BR", "INV_CIS_" P}

// Compartments.
inline constexpr ColumnMap kOddeleni[] = {
    {"ODD", "ODD", Val::Int, Conv::None, Designation},
};
inline constexpr ColourMap kOddeleniBr[] = {
    {"ODD_br", "ODD"},
};

// Sub-compartments.
inline constexpr ColumnMap kDilec[] = {
    {"DIL", "DIL", Val::Text, Conv::None, Designation},
};
inline constexpr ColourMap kDilecBr[] = {
    {"DIL_br", "DIL"},
};

// Stands.
inline constexpr ColumnMap kPorost[] = {
    {"MAJ_KOD", "MAJ_KOD", Val::Text},
    {"MAJ_DRUH", "MAJ_DRUH", Val::Int},
    {"KATEGORIE", "KATEGORIEint", Val::Text, Conv::None, NoRead | OnlyParadox},
    {"POR", "POR", Val::Text, Conv::None, Designation},
    {"KATEGORIE", "KATEGORIEint", Val::Int, Conv::None, NoRead | OnlySqlite},
    {"PAS_OHR", "PAS_OHR", Val::Text},
    {"LES_OBL", "LES_OBL", Val::Text},
    {"LES_PODOBL", "LES_PODOBL", Val::Text},
    {"KAT_SPEC", "KAT_SPEC", Val::Int},
    {"ZVL_STATUS", "ZVL_STATUT", Val::Text, Conv::StripBlanks},
    {"POR_TEXT", "POR_TEXT", Val::Text, Conv::None, OnlySqlite},
    {"Vyb_Les", "Vyb_Les", Val::Text, Conv::None, Zuru},
    {"BezPrir", "BezPrir", Val::Int, Conv::None, Zuru},
    {"ORG_UROVEN1", "ORG_UROVEN1", Val::Text, Conv::None, OnlyParadox},
    {"ORG_UROVEN2", "ORG_UROVEN2", Val::Text, Conv::None, OnlyParadox},
    {"ORG_UROVEN3", "ORG_UROVEN3", Val::Text, Conv::None, OnlyParadox},
    {"HOS", "HOS", Val::Text, Conv::None, Zuru | OnlySqlite},
    {"ORG_UROVEN1", "ORG_UROVEN1", Val::Text, Conv::None, NonEmptyWrite | OnlySqlite},
    {"ORG_UROVEN2", "ORG_UROVEN2", Val::Text, Conv::None, NonEmptyWrite | OnlySqlite},
    {"ORG_UROVEN3", "ORG_UROVEN3", Val::Text, Conv::None, NonEmptyWrite | OnlySqlite},
    {"SDR_POR", "SDR_POR", Val::Text},
    {"DRUH_POZ", "DRUH_POZ", Val::Text},
    {"OLH", "OLH_98n", Val::Text},
    {"ZONACE", "ZONACE", Val::Text, Conv::None, Park},
    {"CISLO_ZONY", "CISLO_ZONY", Val::Int, Conv::None, Park},
};
inline constexpr ColourMap kPorostBr[] = {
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
    {"POR_TEXT_br", "POR_TEXT", OnlySqlite},
    {"Vyb_Les_br", "Vyb_Les", Zuru | OnlySqlite},
    {"BezPrir_br", "BezPrir", Zuru | OnlySqlite},
    {"HOS_br", "HOS", Zuru | OnlySqlite},
};

// Categories of a stand (PREKRYV).
inline constexpr ColumnMap kKategorie[] = {
    {"KTG_STR", "KATEGORIE", Val::Text, Conv::None, Designation},
};
inline constexpr ColourMap kKategorieBr[] = {
    {"KTG_STR_br", "KATEGORIE", NoRead},
};

// Special statuses of a stand.
inline constexpr ColumnMap kZvlSt[] = {
    {"ZVL_STATUT", "ZVL_STATUT", Val::Text, Conv::None, Designation},
    {"IZVL_STAT", "ZVL_STATUT", Val::Int, Conv::DigitsToInt, Optional | NoRead},
};
inline constexpr ColourMap kZvlStBr[] = {
    {"ZVL_STATUT_br", "ZVL_STATUT", Optional | OnlyParadox},
    {"ZVL_STATUT_br", "ZVL_STATUT", OnlySqlite},
};

// The columns every areal row shares (stand groups, non-stocked land, other
// land and other areas), moved after the level's own columns.
inline constexpr ColumnMap kSdilene[] = {
    {"LVS", "LVS", Val::Int, Conv::DigitsToInt, Optional | ArealWrite | OnlyParadox},
    {"LVS", "LVS", Val::Int, Conv::None, Optional | ArealWrite | OnlySqlite},
    {"LT", "LT", Val::Text, Conv::None, Optional | ArealOnly},
    {"SLT", "SLT", Val::Text, Conv::None, Optional | ArealOnly},
    {"PLT", "PLT", Val::Text, Conv::None, Optional | ArealOnly},
    {"CIL_HS", "CIL_HS", Val::Int, Conv::None, Optional | ArealOnly},
    {"CHS", "CIL_HS", Val::Int, Conv::None, Optional | ArealOnly | OnlySqlite},
    {"EVL_KOD", "EVL_KOD", Val::Text, Conv::None, Protection},
    {"NPP_KOD", "NPP_KOD", Val::Text, Conv::None, Protection},
    {"NPR_KOD", "NPR_KOD", Val::Text, Conv::None, Protection},
    {"PO_KOD", "PO_KOD", Val::Int, Conv::None, Protection},
    {"CHKO_KOD", "CHKO_KOD", Val::Int, Conv::None, Protection},
    {"CHKO_Z_KOD", "CHKO_Z_KOD", Val::Int, Conv::None, Protection},
    {"NP_KOD", "NP_KOD", Val::Int, Conv::None, Protection},
    {"NP_Z_KOD", "NP_Z_KOD1", Val::Int, Conv::None, Protection},
    {"NP_Z_KOD_2020", "NP_Z_KOD_2020", Val::Text, Conv::None, Optional | Protection | NonEmptyWrite | OnlyParadox},
    {"NP_Z_KOD_2020", "NP_Z_KOD_2020", Val::Text, Conv::None, Optional | Protection | OnlySqlite},
    {"PP_KOD", "PP_KOD", Val::Int, Conv::None, Protection},
    {"PR_KOD", "PR_KOD", Val::Int, Conv::None, Protection},
    {"SCHU_KOD", "SCHU_KOD", Val::Int, Conv::None, Protection},
    {"MNG_REZIM", "MNG_REZIM", Val::Text, Conv::None, Optional | Protection},
};
inline constexpr ColourMap kSdileneBr[] = {
    {"LVS_br", "LVS", Optional | ArealOnly},
    {"LT_br", "LT", Optional | ArealOnly},
    {"PLT_br", "PLT", Optional | ArealOnly},
    {"SLT_br", "SLT", Optional | NoRead | ArealOnly},
    {"EVL_KOD_br", "EVL_KOD", ProtColour},
    {"PO_KOD_br", "PO_KOD", ProtColour},
    {"CHKO_KOD_br", "CHKO_KOD", ProtColour},
    {"CHKO_Z_KOD_br", "CHKO_Z_KOD", ProtColour},
    {"NP_KOD_br", "NP_KOD", ProtColour},
    {"NP_Z_KOD_br", "NP_Z_KOD1", ProtColour},
    {"NP_Z_KOD_2020_br", "NP_Z_KOD_2020", Optional | ProtColour | NonEmptyWrite | OnlyParadox},
    {"NP_Z_KOD_2020_br", "NP_Z_KOD_2020", Optional | ProtColour | OnlySqlite},
    {"NPP_KOD_br", "NPP_KOD", ProtColour},
    {"NPR_KOD_br", "NPR_KOD", ProtColour},
    {"PP_KOD_br", "PP_KOD", ProtColour},
    {"PR_KOD_br", "PR_KOD", ProtColour},
    {"SCHU_KOD_br", "SCHU_KOD", ProtColour},
    {"MNG_REZIM_br", "MNG_REZIM", Optional | ProtColour},
};

// Stand groups.
inline constexpr ColumnMap kSkupina[] = {
    {"PSK", "PSK", Val::Text, Conv::None, Designation},
    {"LES_URAD", "LLES_URAD", Val::Int, Conv::LesUrad, OnlyParadox},
    {"LES_URAD", "LES_URAD", Val::Int, Conv::LesUrad, OnlySqlite},
    {"KU_KOD", "KU_KOD", Val::Int},
    {"PRIB_VZD", "PRIB_VZD", Val::Int},
    {"CIL_HS", "CIL_HS", Val::Int, Conv::None, Optional | NoRead},
    {"CHS", "CIL_HS", Val::Int, Conv::None, Optional | NoRead | OnlySqlite},
    {"HOSP_TVAR", "HOSP_TVAR", Val::Text},
    {"TER_TYP", "TER_TYP", Val::Text, Conv::TerTyp},
    {"Terenni_skupina", "Terenni_skupina", Val::Text},
    {"Uzivatel", "Uzivatel", Val::Int},
    {"HOSP_ZP", "HOSP_ZP", Val::Int},
    {"PSK_P", "PSK_P", Val::Real, Conv::Rounded, NoWrite},
    {"PSK_P", "Plocha", Val::Real, Conv::None, NoRead | PostRounds},
    {"PSK_P0", "PSK_P0", Val::Real, Conv::Rounded, NoWrite},
    {"PSK_P0", "PSK_P0", Val::Real, Conv::Cents, NoRead | PostRounds},
    {"PSK_V", "PSK_V", Val::Real, Conv::Rounded, PostRounds},
    {"KVAL_P", "KVAL_P", Val::Int},
    {"POT_VLAST", "POT_VLAST", Val::Int},
    {"SKUPPARC", "SKUPPARC", Val::Text},
    {"DAN", "DAN", Val::Text},
    {"TXTNEPIS", "TxtNepis", Val::Text},
    {"PocCasti", "PocetCasti", Val::Int},
    {"PSK_TEXT", "PSK_TEXT", Val::Text, Conv::None, OnlySqlite},
    {"StareOzn", "StareOzn", Val::Text, Conv::None, Optional},
    {"CISLO_TEL", "CISLO_TEL_XML", Val::Text, Conv::None, Optional},
    {"Face", "Face", Val::Text, Conv::None, Optional | Ziduv},
    {"BotanLok", "BotanLok", Val::Text, Conv::None, Optional | Ziduv},
    {"ZoolLok", "ZoolLok", Val::Text, Conv::None, Optional | Ziduv},
    {"StupPrir", "StupPrir", Val::Text, Conv::None, Optional | Ziduv},
    {"TypManag", "TypManag", Val::Text, Conv::None, Optional | ZiduvOrAzor | ZiduvOrCs},
    {"KodLokDruh", "KodLokDruh", Val::Text, Conv::None, Optional | Pod | OnlySqlite},
    {"STR_VRS", "STR_VRS", Val::Text, Conv::None, Optional | Pod | OnlySqlite},
    {"DIL_PLO", "DIL_PLO", Val::Text, Conv::None, Optional | Park},
    {"ST_PR", "ST_PR", Val::Text, Conv::None, Optional | Park},
    {"SP_MNG", "SP_MNG", Val::Text, Conv::None, Optional | Park},
    {"NPS_Z_CIS", "NPS_Z_CIS", Val::Text, Conv::None, Optional | Park},
    {"KodLokDruh", "KodLokDruh", Val::Text, Conv::None, Optional | ParkWrite | OnlyParadox},
    {"STP", "STP", Val::Text, Conv::None, Optional | NoRead | Park | NonEmptyWrite | OnlyParadox},
};
inline constexpr ColourMap kSkupinaBr[] = {
    {"StareOzn_br", "StareOzn", Optional},
    {"PSK_br", "PSK"},
    {"LES_URAD_br", "LES_URAD"},
    {"KU_KOD_br", "KU_KOD"},
    {"LT_br", "LT"},
    {"SLT_br", "SLT"},
    {"PRIB_VZD_br", "PRIB_VZD"},
    {"CIL_HS_br", "CIL_HS", Optional | OnlyParadox},
    {"CIL_HS_br", "CIL_HS", Optional | NoRead | OnlySqlite},
    {"CHS_br", "CIL_HS", Optional | NoRead | OnlySqlite},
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
    {"PSK_TEXT_br", "PSK_TEXT", OnlySqlite},
    {"TXTNEPIS_br", "TxtNepis"},
};

// Non-stocked land.
inline constexpr ColumnMap kBezlesi[] = {
    {"BZL", "BZL", Val::Int, Conv::None, Designation},
    VOREM_PLAN_LAND("BZL"),
    {"BZL_VYUZ", "BZL_VYUZ", Val::Text},
    {"BZL_DRUH", "BZL_DRUH", Val::Text},
};
inline constexpr ColourMap kBezlesiBr[] = {
    VOREM_PLAN_LAND_COLOURS("BZL"),
    {"BZL_VYUZ_br", "BZL_VYUZ"},
    {"BZL_DRUH_br", "BZL_DRUH"},
    {"LVS_br", "LVS_BZL", Optional},
    {"LT_br", "LT_BZL", Optional},
    {"PLT_br", "PLT_BZL", Optional},
    {"SLT_br", "SLT_BZL", Optional},
    {"CIL_HS_br", "CIL_HS_BZL", Optional},
    {"CHS_br", "CIL_HS_BZL", Optional | OnlySqlite},
};

// Other land.
inline constexpr ColumnMap kJinyPozemek[] = {
    {"JP", "JP", Val::Int, Conv::None, Designation},
    {"JP_PUPFL", "JP_PUPFL", Val::Text},
    VOREM_PLAN_LAND("JP"),
    {"DRUH_POZ", "DRUH_POZ", Val::Text, Conv::DigitsOrZero},
    {"JP_VYUZ", "JP_VYUZ", Val::Text},
    {"JP_DRUH", "JP_DRUH", Val::Text},
};
inline constexpr ColourMap kJinyPozemekBr[] = {
    VOREM_PLAN_LAND_COLOURS("JP"),
    {"JP_PUPFL_br", "JP_PUPFL"},
    {"DRUH_POZ_br", "DRUH_POZ_JP"},
    {"JP_VYUZ_br", "JP_VYUZ"},
    {"JP_DRUH_br", "JP_DRUH"},
    {"LVS_br", "LVS_JP", Optional},
    {"LT_br", "LT_JP", Optional},
    {"PLT_br", "PLT_JP", Optional},
    {"SLT_br", "SLT_JP", Optional},
    {"CIL_HS_br", "CIL_HS_JP", Optional},
    {"CHS_br", "CIL_HS_JP", Optional | OnlySqlite},
    {"LVS_BR", "LVS_JP", Optional | NoRead},
};

// Other areas.
inline constexpr ColumnMap kOstatni[] = {
    {"OST", "OST", Val::Int, Conv::None, Designation},
    VOREM_PLAN_LAND("OST"),
    {"DRUH_POZ", "DRUH_POZ", Val::Text},
    {"OST_VYUZ", "OST_VYUZ", Val::Text},
    {"VYUZITI", "OP_DRUH", Val::Text},
};
inline constexpr ColourMap kOstatniBr[] = {
    VOREM_PLAN_LAND_COLOURS("OST"),
    {"DRUH_POZ_br", "DRUH_POZ_OST"},
    {"OST_VYUZ_br", "OST_VYUZ"},
    {"VYUZITI_br", "OP_DRUH"},
};

// Storeys.
inline constexpr ColumnMap kEtaz[] = {
    {"ETAZ", "ETAZ", Val::Text, Conv::None, Designation},
    {"HS", "HS", Val::Text},
    {"ETAZ_PP", "ETAZ_PP", Val::Real, Conv::Rounded, PostRounds},
    {"ETAZ_PS", "ETAZ_PS", Val::Real, Conv::Rounded, PostRounds},
    {"PODIL_ET", "PODIL_ET", Val::Int, Conv::None, Optional | NotOld},
    {"OBMYTI", "OBMYTI", Val::Int},
    {"OBN_DOBA", "OBN_DOBA", Val::Int},
    {"POC_OBNOVY", "POC_OBNOVY", Val::Int},
    {"PROC_HS", "PROC_HS", Val::Int, Conv::None, Optional | NoRead | NonEmptyWrite | OnlySqlite},
    {"VEK", "VEK", Val::Int},
    {"PROC_HS", "PROC_HS", Val::Int, Conv::None, NoRead | NonEmptyWrite | OnlyParadox},
    {"ZAKM_ET", "ZAKM", Val::Int, Conv::None, Optional | CurrentOnly | OnlyParadox},
    {"ZAKM", "ZAKM", Val::Int, Conv::None, Optional | OldOnly},
    {"ZAKM_ET", "ZAKM", Val::Int, Conv::None, Optional | NoRead | OnlySqlite},
    {"Metoda_zjisteni_zasoby", "M_Z_ZASOBY", Val::Int},
    {"KVAL_HS", "KVAL_HS", Val::Int},
    {"Rok_zjisteni_zasoby", "Rok_zjisteni_zasoby", Val::Int, Conv::Year},
    // A blank MZD is "not given" (MZDs), which the rules on a missing share
    // tell from 0 %; MZDi would read it as 0.
    {"MZD", "MZDs", Val::Text},
    {"HOSP_TV", "HOSP_TV", Val::Text},
    {"EtVedle", "EtVedle", Val::Text, Conv::None, NotOld},
    {"OMEZ_TEZ", "OMEZ_TEZ", Val::Int, Conv::None, Optional | OnlyParadox},
    {"TO_ZPUSOB", "TO_ZPUSOB", Val::Text},
    {"TO_DUVOD", "TO_DUVOD", Val::Text, Conv::None, OnlySqlite},
    {"OMEZ_TEZ", "OMEZ_TEZ", Val::Int, Conv::None, OnlySqlite},
    {"TBH_P", "TBH_P", Val::Real, Conv::None, Optional},
    {"ProcentoTBH", "ProcentoTBH", Val::Int, Conv::None, Optional},
    {"PRO_P", "PRO_P", Val::Real, Conv::None, OnlySqlite},
    {"TV_P", "TV_P", Val::Real, Conv::None, OnlySqlite},
    {"TO_P", "TO_P", Val::Real, Conv::None, OnlySqlite},
    {"TO_NAL", "TO_NAL", Val::Text, Conv::None, OnlySqlite},
    {"TV_NAL", "TV_NAL", Val::Text, Conv::None, OnlySqlite},
    {"PRO_NAL", "PRO_NAL", Val::Text, Conv::None, OnlySqlite},
    {"PRO_POC", "PRO_POC", Val::Int, Conv::None, OnlySqlite},
    {"TV_POC", "TV_POC", Val::Int, Conv::None, OnlySqlite},
    {"ZAL_DRUH", "ZAL_DRUH", Val::Text, Conv::None, OnlySqlite},
    {"ZAL_P", "ZAL_P_QOB", Val::Real, Conv::None, OnlySqlite},
};
inline constexpr ColourMap kEtazBr[] = {
    {"ETAZ_br", "ETAZ"},
    {"HS_br", "HS"},
    {"ETAZ_PP_br", "ETAZ_PP"},
    {"ETAZ_PS_br", "ETAZ_PS"},
    {"PODIL_ET_br", "PODIL_ET", Optional | NotOld},
    {"OBMYTI_br", "OBMYTI"},
    {"OBN_DOBA_br", "OBN_DOBA"},
    {"POC_OBNOVY_br", "POC_OBNOVY"},
    {"PROC_HS_br", "PROC_HS", Optional | NoRead},
    {"VEK_br", "VEK"},
    {"ZAKM_ET_br", "ZAKM", Optional | CurrentOnly | OnlyParadox},
    {"ZAKM_ET_br", "ZAKM", Optional | NoRead | OnlySqlite},
    {"ZAKM_br", "ZAKM", Optional | OldOnly},
    {"Metoda_zjisteni_zasoby_br", "M_Z_ZASOBY"},
    {"KVAL_HS_br", "KVAL_HS"},
    {"Rok_zjisteni_zasoby_br", "Rok_zjisteni_zasoby"},
    {"MZD_br", "MZDs"},
    {"HOSP_TV_br", "HOSP_TV"},
    {"EtVedle_br", "EtVedle", NotOld},
    {"OMEZ_TEZ_br", "OMEZ_TEZ", Optional | OnlyParadox},
    {"TO_ZPUSOB_br", "TO_ZPUSOB"},
    {"TO_DUVOD_br", "TO_DUVOD", OnlySqlite},
    {"OMEZ_TEZ_br", "OMEZ_TEZ", OnlySqlite},
    {"EKOL_HOD_br", "EKOL_HOD"},
    {"ZAL_P_QOB_br", "ZAL_P_QOB"},
    {"TBH_P_br", "TBH_P_QOB", Optional},
    {"ProcentoTBH_br", "ProcentoTBH", Optional},
    {"PRO_P_br", "PRO_P", OnlySqlite},
    {"TV_P_br", "TV_P_QOB", OnlySqlite},
    {"TO_P_br", "TO_P_QOB", OnlySqlite},
    {"PRO_NAL_br", "PRO_NAL", OnlySqlite},
    {"TV_NAL_br", "TV_NAL", OnlySqlite},
    {"TO_NAL_br", "TO_NAL", OnlySqlite},
    {"PRO_POC_br", "PRO_POC", OnlySqlite},
    {"TV_POC_br", "TV_POC", OnlySqlite},
    {"ZAL_DRUH_br", "ZAL_DRUH", OnlySqlite},
    {"ZAL_P_br", "ZAL_P_QOB", OnlySqlite},
};

// Species rows.
inline constexpr ColumnMap kDrevina[] = {
    {"DR_ZKR", "DR_ZKR", Val::Text, Conv::None, Designation},
    {"ZAST", "ZAST", Val::Int},
    {"TLOUSTKA", "TLOUSTKA", Val::Int},
    {"VYSKA", "VYSKA", Val::Int},
    {"BON_A", "BON_A", Val::Int},
    {"ZAS_TAB_HA", "ZAS_TAB_HA", Val::Int},
    {"DR_ZAS_HA", "DR_ZAS_HA", Val::Int},
    {"DR_ZAS_CELK", "DR_ZAS_CEL", Val::Int},
    {"POCET_KMENU", "POCET_KMENU", Val::Int},
    {"VYCETNI_ZAKLADNA", "VYCETNI_ZAKLADNA", Val::Real, Conv::Rounded},
    {"GEN_KLAS", "GEN_KLAS", Val::Text},
    {"VYB_STR", "VYB_STR", Val::Text},
    {"PUVOD_DR", "DR_PUVOD", Val::Text},
    {"IMISE", "IMISE", Val::Text, Conv::Imise},
    {"PROC_SOUS", "PROC_SOUS", Val::Int},
    {"DR_KVAL", "DR_KVAL", Val::Text},
    {"BON_R", "BON_R", Val::Int},
    {"Vi", "Vi", Val::Real, Conv::Rounded},
    {"METODA_ZJISTENI_PRIRUSTU", "METODA_ZJISTENI_PRIRUSTU", Val::Int},
    {"DR_CBP", "ffDR_CBP", Val::Int},
    {"PLOCHA_DREVINY", "PLOCHA_DREVINY", Val::Real, Conv::Rounded},
    {"ZPZADZAS", "ZPZADZAS", Val::Text},
    {"ZpZadTV", "ZpZadTV", Val::Text, Conv::None, OnlySqlite},
    {"ZpZadTO", "ZpZadTO", Val::Text, Conv::None, OnlySqlite},
    {"STAV_ZPRAC", "DR_STAV_ZPRAC", Val::Text, Conv::Empty},
    {"TV_STAV_ZPRAC", "TV_STAV_ZPRAC", Val::Text, Conv::Empty, OnlySqlite},
    {"TO_STAV_ZPRAC", "TO_STAV_ZPRAC", Val::Text, Conv::Empty, OnlySqlite},
    {"GEN_PUVOD", "GEN_PUVOD", Val::Int},
    {"GEN_PUVOD_OBLAST", "GEN_PUVOD_OBLAST", Val::Text},
    {"RS_KLON", "RS_KLON", Val::Int},
    {"TVyb", "TVyb", Val::Int, Conv::None, Zuru},
    {"TL8_16", "TL8_16", Val::Int, Conv::None, Zuru},
    {"TL16_24", "TL16_24", Val::Int, Conv::None, Zuru},
    {"TL24_36", "TL24_36", Val::Int, Conv::None, Zuru},
    {"TL36_52", "TL36_52", Val::Int, Conv::None, Zuru},
    {"TL52_72", "TL52_72", Val::Int, Conv::None, Zuru},
    {"TL72_plus", "TL72_plus", Val::Int, Conv::None, Zuru},
    {"DR_TV", "DR_TV", Val::Int, Conv::None, OnlySqlite},
    {"N_ProcentoTV", "N_ProcentoTV", Val::Int, Conv::None, OnlySqlite},
    {"N_ObjemHaTV", "N_ObjemHaTV", Val::Int, Conv::None, OnlySqlite},
    {"DR_TO", "DR_TO", Val::Int, Conv::None, OnlySqlite},
    {"HMOT", "HMOT", Val::Real, Conv::None, Optional | NoRead | NonEmptyWrite},
    {"POC_JEHL", "POC_JEHL", Val::Int},
};
inline constexpr ColourMap kDrevinaBr[] = {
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
    {"N_ObjemHaTV_br", "N_ObjemHaTV", OnlySqlite},
    {"DR_TV_br", "DR_TV", OnlySqlite},
    {"DR_TO_br", "DR_TO", OnlySqlite},
    {"N_ProcentoTV_br", "N_ProcentoTV", OnlySqlite},
};

// Damage rows of a species.
inline constexpr ColumnMap kPoskozeni[] = {
    {"Druh_poskozeni", "POSKOZ_D", Val::Int, Conv::None, Designation},
    {"Stupen_poskozeni", "POSKOZ_R", Val::Int},
};
inline constexpr ColourMap kPoskozeniBr[] = {
    {"Druh_poskozeni_br", "POSKOZ_D"},
    {"Stupen_poskozeni_br", "POSKOZ_R"},
};

// Every list as one store sees it.
template <unsigned OtherOnly> struct StoreLists {
    static constexpr auto kOddeleni = storeView<plancols::kOddeleni, OtherOnly>();
    static constexpr auto kOddeleniBr = storeView<plancols::kOddeleniBr, OtherOnly>();
    static constexpr auto kDilec = storeView<plancols::kDilec, OtherOnly>();
    static constexpr auto kDilecBr = storeView<plancols::kDilecBr, OtherOnly>();
    static constexpr auto kPorost = storeView<plancols::kPorost, OtherOnly>();
    static constexpr auto kPorostBr = storeView<plancols::kPorostBr, OtherOnly>();
    static constexpr auto kKategorie = storeView<plancols::kKategorie, OtherOnly>();
    static constexpr auto kKategorieBr = storeView<plancols::kKategorieBr, OtherOnly>();
    static constexpr auto kZvlSt = storeView<plancols::kZvlSt, OtherOnly>();
    static constexpr auto kZvlStBr = storeView<plancols::kZvlStBr, OtherOnly>();
    static constexpr auto kSdilene = storeView<plancols::kSdilene, OtherOnly>();
    static constexpr auto kSdileneBr = storeView<plancols::kSdileneBr, OtherOnly>();
    static constexpr auto kSkupina = storeView<plancols::kSkupina, OtherOnly>();
    static constexpr auto kSkupinaBr = storeView<plancols::kSkupinaBr, OtherOnly>();
    static constexpr auto kBezlesi = storeView<plancols::kBezlesi, OtherOnly>();
    static constexpr auto kBezlesiBr = storeView<plancols::kBezlesiBr, OtherOnly>();
    static constexpr auto kJinyPozemek = storeView<plancols::kJinyPozemek, OtherOnly>();
    static constexpr auto kJinyPozemekBr = storeView<plancols::kJinyPozemekBr, OtherOnly>();
    static constexpr auto kOstatni = storeView<plancols::kOstatni, OtherOnly>();
    static constexpr auto kOstatniBr = storeView<plancols::kOstatniBr, OtherOnly>();
    static constexpr auto kEtaz = storeView<plancols::kEtaz, OtherOnly>();
    static constexpr auto kEtazBr = storeView<plancols::kEtazBr, OtherOnly>();
    static constexpr auto kDrevina = storeView<plancols::kDrevina, OtherOnly>();
    static constexpr auto kDrevinaBr = storeView<plancols::kDrevinaBr, OtherOnly>();
    static constexpr auto kPoskozeni = storeView<plancols::kPoskozeni, OtherOnly>();
    static constexpr auto kPoskozeniBr = storeView<plancols::kPoskozeniBr, OtherOnly>();
};
using ParadoxLists = StoreLists<OnlySqlite>;
using SqliteLists = StoreLists<OnlyParadox>;

#undef VOREM_PLAN_LAND
#undef VOREM_PLAN_LAND_COLOURS

} // namespace pluvo::plancols
