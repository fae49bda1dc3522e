/*
 * Describes the areal rows that lie beside the stand groups, and the parcel parts. The numbered
 * rows follow one pattern: a setter stores the number and names the element after it, and the full
 * and short designations put that number behind the text of the owning stand. Their property
 * tables give inherited members row-specific names, so the same area or code is reached under a
 * prefix or suffix of its own. Parcel parts just add properties.
 */
#include "forest/model/e_NeporostniPrvky.h"

#include "forest/model/ForestProperties.h"
#include "forest/model/HierarchyHelpers.h"
#include "forest/model/e_HierarchieMnoziny.h"
#include "forest/model/e_Oddeleni.h"

namespace pluvo {

namespace {

constexpr const char *kUnit = "e_NeporostniPrvky";

// "<stand> <tag><number>": the full designation of an areal row beside the
// stand groups; the short form leaves out the tag.
QString rowDesignation(const TLesniPlosnyPrvek &row, const QString &tag, int number)
{
    // Without a stand the result starts with the tag, or is the bare number in the short form. The
    // tag brings its own leading blank: number 101 gives the stand's text followed by " Bezlesí:
    // 101" in full, but directly by "101" in short.
    const TPorost *stand = row.OwnerPorost();
    return (stand ? stand->CeleOznaceniKratce() : QString()) + tag + QString::number(number);
}

} // namespace

// ------------------------------------------------------------ TBezlesi

PLUVO_DEFINE_CLASS(TBezlesi, TLesniPlosnyNeporostniPrvek, kUnit)

void TBezlesi::declareProperties(PropertyTable<TBezlesi> &table)
{
    using C = TBezlesi;
    // Writing BZL calls SetBZL and so renames the element, while the entries made with field bind
    // the member itself. BZL_P0, BZL_P and BZL_V are the inherited FPlocha0, FPlocha and FVymera,
    // the same storage that the base table offers as Plocha0, Plocha and Vymera.
    ForestProperties<C>(table)
        .add("BZL", &C::BZL, &C::SetBZL)
        .field("BZL_P0", &C::FPlocha0)
        .field("BZL_P", &C::FPlocha)
        .field("BZL_V", &C::FVymera)
        .field("BZL_VYUZ", &C::FBZL_VYUZ)
        .field("BZL_MNG_REZIM", &C::FMNG_REZIM)
        .field("BZL_DRUH", &C::FVYUZITI)
        .field("KVAL_P_BZL", &C::FKVAL_P)
        .field("POT_VLAST_BZL", &C::FPOT_VLAST)
        .field("SKUPPARC_BZL", &C::FSKUPPARC)
        .field("INV_CIS_BZL", &C::FINV_CIS)
        .field("LT_BZL", &C::FLT)
        .field("PLT_BZL", &C::FPLT)
        .field("SLT_BZL", &C::FSLT)
        .field("CIL_HS_BZL", &C::FCIL_HS)
        .field("MAJ_KODtransfBZL", &C::FMAJ_KODtransf)
        .field("LVS_BZL", &C::FLVS)
        // second names
        .field("KAT_PAR_KOD_BZL", &C::FPOT_VLAST)
        .field("SLT_XML", &C::FSLT)
        .readOnly("CeleOznaceni", &C::CeleOznaceni)
        .readOnly("CeleOznaceniKratce", &C::CeleOznaceniKratce);
}

// No fallback prefix is given, so a row outside any set takes the number but keeps its old name.
void TBezlesi::SetBZL(int number)
{
    FBZL = number;
    NameByDesignation(this, QString::number(number));
}

QString TBezlesi::CeleOznaceni() const
{
    return rowDesignation(*this, QStringLiteral(" Bezlesí: "), FBZL);
}

QString TBezlesi::CeleOznaceniKratce() const
{
    return rowDesignation(*this, QString(), FBZL);
}

void TBezlesi::VlastnostiMNCreate()
{
    // The names are plain text that the compiler cannot check against the property table, so a
    // renamed property has to be changed in this list too.
    createArealColourList(
        PropertyNames({"BZL", "MAJ_KOD_BZL", "MAJ_DRUH_BZL", "KU_KOD_BZL", "LES_URAD_BZL", "BZL_P_st",
                       "BZL_V_st", "KVAL_P_BZL", "BZL_VYUZ", "BZL_DRUH", "POT_VLAST_BZL", "SKUPPARC_BZL",
                       "INV_CIS_BZL", "LT_BZL", "SLT_BZL", "PLT_BZL", "CIL_HS_BZL", "LVS_BZL"}));
}

// ------------------------------------------------------------ TJinyPozemek

PLUVO_DEFINE_CLASS(TJinyPozemek, TLesniPlosnyNeporostniPrvek, kUnit)

void TJinyPozemek::declareProperties(PropertyTable<TJinyPozemek> &table)
{
    using C = TJinyPozemek;
    // SLT_XML and SLT_JP share FSLT, and DRUH_POZ and DRUH_POZ_JP share FDRUH_POZ, so a value
    // written under one name is read back under the other.
    ForestProperties<C>(table)
        .add("JP", &C::JP, &C::SetJP)
        .field("JP_PUPFL", &C::FJP_PUPFL)
        .field("JP_P0", &C::FPlocha0)
        .field("JP_P", &C::FPlocha)
        .field("JP_V", &C::FVymera)
        .field("JP_VYUZ", &C::FJP_VYUZ)
        .field("JP_MNG_REZIM", &C::FMNG_REZIM)
        .field("JP_DRUH", &C::FVYUZITI)
        .field("KVAL_P_JP", &C::FKVAL_P)
        .field("DRUH_POZ", &C::FDRUH_POZ)
        .field("POT_VLAST_JP", &C::FPOT_VLAST)
        .field("SKUPPARC_JP", &C::FSKUPPARC)
        .field("INV_CIS_JP", &C::FINV_CIS)
        .field("LVS_JP", &C::FLVS)
        .field("SLT_XML", &C::FSLT)
        .field("MAJ_KODtransfJP", &C::FMAJ_KODtransf)
        .field("LT_JP", &C::FLT)
        .field("PLT_JP", &C::FPLT)
        .field("CIL_HS_JP", &C::FCIL_HS)
        // second names
        .field("DRUH_POZ_JP", &C::FDRUH_POZ)
        .field("KAT_PAR_KOD_JP", &C::FPOT_VLAST)
        .field("SLT_JP", &C::FSLT)
        .readOnly("CeleOznaceni", &C::CeleOznaceni)
        .readOnly("CeleOznaceniKratce", &C::CeleOznaceniKratce);
}

void TJinyPozemek::SetJP(int number)
{
    // The number is stored first so that it is in place when NameByDesignation calls ValueWritten.
    FJP = number;
    NameByDesignation(this, QString::number(number));
}

QString TJinyPozemek::CeleOznaceni() const
{
    // For number 7 the text ends in " JinPoz: 7", while the short form ends in "7" alone.
    return rowDesignation(*this, QStringLiteral(" JinPoz: "), FJP);
}

QString TJinyPozemek::CeleOznaceniKratce() const
{
    return rowDesignation(*this, QString(), FJP);
}

void TJinyPozemek::VlastnostiMNCreate()
{
    createArealColourList(
        PropertyNames({"JP", "MAJ_KOD_JP", "MAJ_DRUH_JP", "KU_KOD_JP", "LES_URAD_JP", "JP_P_st", "JP_V_st",
                       "KVAL_P_JP", "JP_VYUZ", "JP_DRUH", "POT_VLAST_JP", "SKUPPARC_JP", "DRUH_POZ_JP",
                       "INV_CIS_JP", "LVS_JP", "LT_JP", "SLT_JP", "PLT_JP", "CIL_HS_JP"}));
}

// ------------------------------------------------------------ TOstatni

PLUVO_DEFINE_CLASS(TOstatni, TLesniPlosnyNeporostniPrvek, kUnit)

void TOstatni::declareProperties(PropertyTable<TOstatni> &table)
{
    using C = TOstatni;
    // OST and OP are two name families over the same members: either number name goes through
    // SetOST and renames the row, and OST_P and OP_P both reach FPlocha.
    ForestProperties<C>(table)
        .add("OST", &C::OST, &C::SetOST)
        .field("OST_P0", &C::FPlocha0)
        .field("OST_P", &C::FPlocha)
        .field("OST_V", &C::FVymera)
        .field("OST_VYUZ", &C::FOST_VYUZ)
        .field("OP_DRUH", &C::FVYUZITI)
        .field("KVAL_P_OST", &C::FKVAL_P)
        .field("DRUH_POZ", &C::FDRUH_POZ)
        .field("POT_VLAST_OST", &C::FPOT_VLAST)
        .field("SKUPPARC_OST", &C::FSKUPPARC)
        .field("INV_CIS_OST", &C::FINV_CIS)
        // second names
        .add("OP", &C::OST, &C::SetOST)
        .field("OP_VYUZ", &C::FOST_VYUZ)
        .field("OP_P", &C::FPlocha)
        .field("OP_V", &C::FVymera)
        .field("OP_P0", &C::FPlocha0)
        .field("DRUH_POZ_OST", &C::FDRUH_POZ)
        .field("KAT_PAR_KOD_OST", &C::FPOT_VLAST)
        .readOnly("CeleOznaceni", &C::CeleOznaceni)
        .readOnly("CeleOznaceniKratce", &C::CeleOznaceniKratce);
}

TOstatni::TOstatni()
{
    // FPlocha is a base class member, so it is assigned in the body; this constructor's
    // initializer list could not name it.
    FPlocha = 1.0;
}

void TOstatni::SetOST(int number)
{
    FOST = number;
    NameByDesignation(this, QString::number(number));
}

QString TOstatni::CeleOznaceni() const
{
    return rowDesignation(*this, QStringLiteral(" Ostatni: "), FOST);
}

QString TOstatni::CeleOznaceniKratce() const
{
    return rowDesignation(*this, QString(), FOST);
}

void TOstatni::VlastnostiMNCreate()
{
    createArealColourList(PropertyNames({"OST", "MAJ_KOD_OST", "MAJ_DRUH_OST", "KU_KOD_OST", "LES_URAD_OST",
                                         "OST_P_st", "OST_V_st", "KVAL_P_OST", "OST_VYUZ", "POT_VLAST_OST",
                                         "SKUPPARC_OST", "DRUH_POZ_OST", "OP_DRUH", "INV_CIS_OST"}));
}

// ------------------------------------------------------------ TCastParcely

PLUVO_DEFINE_CLASS(TCastParcely, TLesniPlosnyPrvek, kUnit)

void TCastParcely::declareProperties(PropertyTable<TCastParcely> &table)
{
    using C = TCastParcely;
    // CP_P0r has a member of its own, FCP_P0, while PAR_P0r and PAR_Vr reuse the inherited
    // FPlocha0 and FVymera, so CP_P0r and PAR_P0r can hold different values in one row.
    ForestProperties<C>(table)
        .field("PAR_SKU_KN", &C::FPAR_SKU_KN)
        .field("PAR_CIS", &C::FPAR_CIS)
        .field("PAR_POD", &C::FPAR_POD)
        .field("PAR_DIL", &C::FPAR_DIL)
        .field("CP_P0r", &C::FCP_P0)
        .field("CP_CAST", &C::FCP_CAST)
        .field("PAR_P0r", &C::FPlocha0)
        .field("PAR_Vr", &C::FVymera)
        .field("DRUH_POZ", &C::FDRUH_POZ);
}

} // namespace pluvo
