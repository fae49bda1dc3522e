/*
 * Defines three kinds of numbered areal rows that belong to a stand, and the parts of land
 * parcels. Each declareProperties ties text names to fields or accessors, so code that knows only
 * a name can reach the value. A row's number enters through its setter, which also passes it on as
 * the element's designation, and comes back in designations that start with the owning stand's
 * short one. VlastnostiMNCreate picks property names for the areal colour list, so its strings
 * have to match names declared for the class. Parcel parts carry properties only.
 */
#include "forest/model/levels/e_NeporostniPrvky.h"

#include "forest/model/levels/AreaProperties.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"

namespace pluvo {

namespace {

// Handed to all four class definitions below, so they share one unit name.
constexpr const char *kNeporostniPrvkyUnit = "e_NeporostniPrvky";

// "<stand> <tag><number>": the full designation of an areal row beside the
// stand groups; the short form leaves out the tag.
QString rowDesignation(const TLesniPlosnyPrvek &row, const QString &tag, int number)
{
    // A row may have no stand above it; then only the tag and the number remain. For stand "12Aa"
    // and row 101, the tag " Bezlesí: " gives "12Aa Bezlesí: 101" and an empty tag gives
    // "12Aa101". The tag brings its own blanks, since nothing is put between the pieces.
    const TPorost *stand = row.OwnerPorost();
    return (stand ? stand->CeleOznaceniKratce() : QString()) + tag + QString::number(number);
}

} // namespace

// ------------------------------------------------------------ TBezlesi

PLUVO_DEFINE_CLASS(TBezlesi, TLesniPlosnyNeporostniPrvek, kNeporostniPrvkyUnit)

void TBezlesi::declareProperties(PropertyTable<TBezlesi> &t)
{
    declareCodeListNames(t);
    // Bound to the accessors, not to FBZL, so that a number written by property name also reaches
    // NameByDesignation.
    t.add("BZL", &Self::BZL, &Self::SetBZL);
    // Write-only. KVAL_P_BZL below binds the bare field FKVAL_P, so a write under that name does
    // not run this setter.
    t.writeOnly("BZL_KVAL_Vypocet", &Self::SetBZL_KVAL_Vypocet);
    t.field("BZL_P0", &Self::FPlocha0);
    DeclareAreaProperties(t, "BZL_P", "BZL_P_XML", "BZL_P0_XML", "BZL_V_XML");
    DeclareRowTextProperties(t, "BZL_P_st", "BZL_V_st", "KU_KOD_BZL", "LES_URAD_BZL", "CISLO_TEL_BZL");
    t.field("BZL_V", &Self::FVymera);
    // The use has its own text field, while BZL_DRUH below goes to the inherited FVYUZITI. The
    // names invite a mix-up, so keep the two bindings apart.
    t.field("BZL_VYUZ", &Self::FBZL_VYUZ);
    t.add("BZL_VYUZ1", &Self::BZL_VYUZ1, &Self::SetBZL_VYUZ1).stored(false);
    t.field("BZL_MNG_REZIM", &Self::FMNG_REZIM);
    t.field("BZL_DRUH", &Self::FVYUZITI);
    t.field("KVAL_P_BZL", &Self::FKVAL_P);
    t.field("POT_VLAST_BZL", &Self::FPOT_VLAST);
    t.field("SKUPPARC_BZL", &Self::FSKUPPARC);
    t.field("INV_CIS_BZL", &Self::FINV_CIS);
    t.field("LT_BZL", &Self::FLT);
    t.field("PLT_BZL", &Self::FPLT);
    t.add("SLT_BZL", &Self::SLT_XML, &Self::SetSLT).stored(false);
    t.add("OCHR_PRIR_BZL", &Self::OCHR_PRIR, &Self::SetOCHR_PRIR).stored(false);
    t.field("CIL_HS_BZL", &Self::FCIL_HS);
    t.field("MAJ_KODtransfBZL", &Self::FMAJ_KODtransf);
    t.field("LVS_BZL", &Self::FLVS);
    // second names
    t.field("KAT_PAR_KOD_BZL", &Self::FPOT_VLAST);
    // The same accessors as SLT_BZL, under a name that TJinyPozemek declares too, so one name
    // serves both classes.
    t.add("SLT_XML", &Self::SLT_XML, &Self::SetSLT).stored(false);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
    t.readOnly("Ozn", &Self::Ozn);
    t.readOnly("CeleOznaceniKratce", &Self::CeleOznaceniKratce);
}

// The number and the element's designation have to change together. FBZL is public, but a direct
// write to it skips NameByDesignation and leaves the old designation behind.
void TBezlesi::SetBZL(int number)
{
    FBZL = number;
    NameByDesignation(this, QString::number(number));
}

QString TBezlesi::Ozn() const
{
    return QString::number(FBZL);
}

QString TBezlesi::CeleOznaceni() const
{
    return rowDesignation(*this, QStringLiteral(" Bezlesí: "), FBZL);
}

// Without the tag, rows of different kinds that have the same number in one stand read alike;
// CeleOznaceni tells them apart.
QString TBezlesi::CeleOznaceniKratce() const
{
    return rowDesignation(*this, QString(), FBZL);
}

void TBezlesi::VlastnostiMNCreate()
{
    // The compiler cannot check these strings: a property renamed in its declaration has to be
    // renamed here by hand.
    createArealColourList(
        PropertyNames({"BZL", "MAJ_KOD_BZL", "MAJ_DRUH_BZL", "KU_KOD_BZL", "LES_URAD_BZL", "BZL_P_st",
                       "BZL_V_st", "KVAL_P_BZL", "BZL_VYUZ", "BZL_DRUH", "POT_VLAST_BZL", "SKUPPARC_BZL",
                       "INV_CIS_BZL", "LT_BZL", "SLT_BZL", "PLT_BZL", "CIL_HS_BZL", "LVS_BZL"}));
}

// ------------------------------------------------------------ TJinyPozemek

PLUVO_DEFINE_CLASS(TJinyPozemek, TLesniPlosnyNeporostniPrvek, kNeporostniPrvkyUnit)

void TJinyPozemek::declareProperties(PropertyTable<TJinyPozemek> &t)
{
    declareCodeListNames(t);
    t.add("JP", &Self::JP, &Self::SetJP);
    t.writeOnly("JP_KVAL_Vypocet", &Self::SetJP_KVAL_Vypocet);
    t.field("JP_PUPFL", &Self::FJP_PUPFL);
    t.field("JP_P0", &Self::FPlocha0);
    DeclareAreaProperties(t, "JP_P", "JP_P_XML", "JP_P0_XML", "JP_V_XML");
    DeclareRowTextProperties(t, "JP_P_st", "JP_V_st", "KU_KOD_JP", "LES_URAD_JP", "CISLO_TEL_JP");
    t.field("JP_V", &Self::FVymera);
    t.field("JP_VYUZ", &Self::FJP_VYUZ);
    t.field("JP_MNG_REZIM", &Self::FMNG_REZIM);
    t.field("JP_DRUH", &Self::FVYUZITI);
    t.field("KVAL_P_JP", &Self::FKVAL_P);
    // DRUH_POZ and DRUH_POZ_JP further down bind the same field, so a value written under one name
    // is read under the other.
    t.field("DRUH_POZ", &Self::FDRUH_POZ);
    t.field("POT_VLAST_JP", &Self::FPOT_VLAST);
    t.field("SKUPPARC_JP", &Self::FSKUPPARC);
    t.field("INV_CIS_JP", &Self::FINV_CIS);
    t.field("LVS_JP", &Self::FLVS);
    t.add("SLT_XML", &Self::SLT_XML, &Self::SetSLT).stored(false);
    t.add("OCHR_PRIR_JP", &Self::OCHR_PRIR, &Self::SetOCHR_PRIR).stored(false);
    t.field("MAJ_KODtransfJP", &Self::FMAJ_KODtransf);
    t.field("LT_JP", &Self::FLT);
    t.field("PLT_JP", &Self::FPLT);
    t.field("CIL_HS_JP", &Self::FCIL_HS);
    // second names
    t.field("DRUH_POZ_JP", &Self::FDRUH_POZ);
    // Bound to a getter without a setter: the value can be read under this name but not written.
    t.readOnly("MAJ_KOD_JP", &Self::MAJ_KOD);
    t.readOnly("MAJ_DRUH_JP", &Self::MAJ_DRUH);
    t.field("KAT_PAR_KOD_JP", &Self::FPOT_VLAST);
    t.add("SLT_JP", &Self::SLT_XML, &Self::SetSLT).stored(false);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
    t.readOnly("Ozn", &Self::Ozn);
    t.readOnly("CeleOznaceniKratce", &Self::CeleOznaceniKratce);
}

// Takes the number as it comes, zero and negative ones included; 7 becomes the designation "7".
void TJinyPozemek::SetJP(int number)
{
    FJP = number;
    NameByDesignation(this, QString::number(number));
}

QString TJinyPozemek::Ozn() const
{
    return QString::number(FJP);
}

QString TJinyPozemek::CeleOznaceni() const
{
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

PLUVO_DEFINE_CLASS(TOstatni, TLesniPlosnyNeporostniPrvek, kNeporostniPrvkyUnit)

void TOstatni::declareProperties(PropertyTable<TOstatni> &t)
{
    declareCodeListNames(t);
    t.add("OST", &Self::OST, &Self::SetOST);
    t.writeOnly("OST_KVAL_Vypocet", &Self::SetOST_KVAL_Vypocet);
    t.field("OST_P0", &Self::FPlocha0);
    DeclareAreaProperties(t, "OST_P", "OST_P_XML", "OST_P0_XML", "OST_V_XML");
    DeclareRowTextProperties(t, "OST_P_st", "OST_V_st", "KU_KOD_OST", "LES_URAD_OST", "CISLO_TEL_OST");
    t.field("OST_V", &Self::FVymera);
    t.field("OST_VYUZ", &Self::FOST_VYUZ);
    // The kind is bound under the OP prefix in this list, again to the inherited FVYUZITI;
    // OST_VYUZ above is the separate use text.
    t.field("OP_DRUH", &Self::FVYUZITI);
    t.field("KVAL_P_OST", &Self::FKVAL_P);
    t.field("DRUH_POZ", &Self::FDRUH_POZ);
    t.field("POT_VLAST_OST", &Self::FPOT_VLAST);
    t.field("SKUPPARC_OST", &Self::FSKUPPARC);
    t.field("INV_CIS_OST", &Self::FINV_CIS);
    t.add("OCHR_PRIR_OST", &Self::OCHR_PRIR, &Self::SetOCHR_PRIR).stored(false);
    // second names
    t.add("OP", &Self::OST, &Self::SetOST);
    t.field("OP_VYUZ", &Self::FOST_VYUZ);
    // A second call on the same class with the OP prefix, so the area names exist in both
    // spellings.
    DeclareAreaProperties(t, "OP_P", "OP_P_XML", "OP_P0_XML", "OP_V_XML");
    t.field("OP_V", &Self::FVymera);
    t.field("OP_P0", &Self::FPlocha0);
    t.field("DRUH_POZ_OST", &Self::FDRUH_POZ);
    t.readOnly("MAJ_KOD_OST", &Self::MAJ_KOD);
    t.readOnly("MAJ_DRUH_OST", &Self::MAJ_DRUH);
    t.field("KAT_PAR_KOD_OST", &Self::FPOT_VLAST);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
    t.readOnly("Ozn", &Self::Ozn);
    t.readOnly("CeleOznaceniKratce", &Self::CeleOznaceniKratce);
}

TOstatni::TOstatni()
{
    // Set in the body because FPlocha is inherited, and a constructor cannot name a base class's
    // member in its initialiser list.
    FPlocha = 1.0;
}

// The properties OST and OP both write through here, so either name keeps the number and the
// designation in step.
void TOstatni::SetOST(int number)
{
    FOST = number;
    NameByDesignation(this, QString::number(number));
}

QString TOstatni::Ozn() const
{
    return QString::number(FOST);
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

PLUVO_DEFINE_CLASS(TCastParcely, TLesniPlosnyPrvek, kNeporostniPrvkyUnit)

void TCastParcely::declareProperties(PropertyTable<TCastParcely> &t)
{
    // These four texts are plain fields: unlike the numbers of the rows above, setting them does
    // not go through NameByDesignation.
    t.field("PAR_SKU_KN", &Self::FPAR_SKU_KN);
    t.field("PAR_CIS", &Self::FPAR_CIS);
    t.field("PAR_POD", &Self::FPAR_POD);
    t.field("PAR_DIL", &Self::FPAR_DIL);
    // The names ending in "r" bind the stored fields. CP_P0, PAR_P0 and PAR_V below are integers
    // from getters and read-only, so an area is changed through its "r" name.
    t.field("CP_P0r", &Self::FCP_P0);
    t.field("CP_CAST", &Self::FCP_CAST);
    t.field("PAR_P0r", &Self::FPlocha0);
    t.field("PAR_Vr", &Self::FVymera);
    t.readOnly("CP_P0", &Self::CP_P0);
    t.readOnly("PAR_P0", &Self::PAR_P0);
    t.readOnly("PAR_V", &Self::PAR_V);
    t.field("DRUH_POZ", &Self::FDRUH_POZ);
}

} // namespace pluvo
