/*
 * Models the stand groups and the storeys inside them. A group hands out its storeys and parcel
 * parts, a storey its Drevina and Zalesneni rows, through sets fetched by accessor. Designations
 * are built upwards, a storey asking its group and the group its stand. Rows taken out go through
 * moveToDeleted of the base class, which can put them into a second, deleted set, and GetMaSmazany
 * reports whether such a set is filled. SetPSK and SetETAZ normalize their input first, and SetPSK
 * also refuses a value already used in its set.
 */
#include "forest/model/e_PorostniSkupina.h"

#include "forest/model/ForestProperties.h"
#include "forest/model/ForestText.h"
#include "forest/model/HierarchyHelpers.h"
#include "forest/model/e_Drevina.h"
#include "forest/model/e_HierarchieMnoziny.h"
#include "forest/model/e_NeporostniPrvky.h"
#include "forest/model/e_Oddeleni.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

constexpr const char *kUnit = "e_PorostniSkupina";

// The warning of a designation that would name two elements alike: the
// beep sounds 32 times before the message.
void beepAndShowMessage(const QString &text)
{
    for (int i = 0; i < 32; ++i)
        port::host().beep();
    port::showMessage(text);
}

} // namespace

// ------------------------------------------------------------ TPorostniSkupina

PLUVO_DEFINE_CLASS(TPorostniSkupina, TLesniPlosnyPrvek, kUnit)

void TPorostniSkupina::declareProperties(PropertyTable<TPorostniSkupina> &table)
{
    using C = TPorostniSkupina;
    // PSK and PSK_XML both run through SetPSK with its duplicate test, while PSKnatvrdo reads the
    // same value but writes through SetPSKnatvrdo. PSK_P and DAN also have setters, so a write by
    // name obeys the setter's rules; PSK_P0, PSK_V and PLT_PSK bind inherited members directly.
    ForestProperties<C>(table)
        .field("PSK_Nactene", &C::FPSK_Nactene)
        .add("PSK", &C::PSK, &C::SetPSK)
        .add("PSK_XML", &C::PSK, &C::SetPSK)
        .field("PRIB_VZD", &C::FPRIB_VZD)
        .field("HOSP_TVAR", &C::FHOSP_TVAR)
        .field("TER_TYP", &C::FTER_TYP)
        .field("Terenni_skupina", &C::FTerenni_skupina)
        .field("Uzivatel", &C::FUzivatel)
        .field("HOSP_ZP", &C::FHOSP_ZP)
        .add("PSK_P", &C::PSK_P, &C::SetPSK_P)
        .field("PSK_P0", &C::FPlocha0)
        .field("PSK_V", &C::FVymera)
        .add("DAN", &C::DAN, &C::SetDAN)
        .field("PSK_TEXT", &C::FPSK_TEXT)
        .field("SRAFA", &C::FSRAFA)
        .field("ZPUSOB_P0135", &C::FZPUSOB_P0135)
        .field("Proc_P0135", &C::FProc_P0135)
        .field("ProcTO_P0135", &C::FProcTO_P0135)
        .field("StareOzn", &C::FStareOzn)
        .field("Face", &C::FFace)
        .field("BotanLok", &C::FBotanLok)
        .field("ZoolLok", &C::FZoolLok)
        .field("StupPrir", &C::FStupPrir)
        .field("TypManag", &C::FTypManag)
        .field("TO_P_P0135", &C::FTO_P_P0135)
        .field("PomRek_DomVyst_P0135", &C::FPomRek_DomVyst_P0135)
        .field("PLT_PSK", &C::FPLT)
        .field("TxtNepis", &C::FTxtNepis)
        .field("KodLokDruh", &C::FKodLokDruh)
        .field("DIL_PLO", &C::fDIL_PLO)
        .field("ST_PR", &C::fST_PR)
        .field("SP_MNG", &C::fSP_MNG)
        .field("NPS_Z_CIS", &C::fNPS_Z_CIS)
        .field("STR_VRS", &C::FSTR_VRS)
        .field("PocetCastiTezby", &C::FPocetCastiTezby)
        .field("PocetCasti", &C::FPocetCasti)
        // written through a setter of its own
        .add("PSKnatvrdo", &C::PSK, &C::SetPSKnatvrdo)
        .readOnly("CeleOznaceni", &C::CeleOznaceni)
        .readOnly("CeleOznaceniKratce", &C::CeleOznaceniKratce);
}

TPorostniSkupina::TPorostniSkupina()
{
    // The starting area is above the limit in SetPSK_P, so an ignored first write leaves 1.0
    // rather than zero.
    FPlocha = 1.0;
}

void TPorostniSkupina::SetPSK(const QString &designation)
{
    // Normalizing comes first so that the comparison, the search in the set and the stored value
    // all use the same form.
    const QString value = NormalizeDesignation(designation);
    TLesniMnozina *set = DirectSet(this);
    // The test against FPSK lets a group be given its own designation again, which the search
    // could otherwise find in the group itself. In a set with groups 4 and 5, writing 5 to group 4
    // is refused, while writing 4 to it passes. Outside a set nothing is compared.
    if (set && value != FPSK && set->HodnotaPropertyExistuje(QStringLiteral("PSK"), value)) {
        beepAndShowMessage(QStringLiteral("Porostní skupina \"") + value +
                           QStringLiteral("\" už existuje. Stávající skupina nebude přejmenována."));
        // Nothing has been changed at this point: the old designation and name stay and
        // ValueWritten is not called.
        return;
    }
    FPSK = value;
    // SKUP serves a group that lies in no set: designation 5 then gives the name "SKUP 5", while
    // inside a set the set's prefix takes its place.
    NameByDesignation(this, value, QStringLiteral("SKUP"));
}

void TPorostniSkupina::SetPSK_P(double area)
{
    // Values up to and including 0.001, negative ones too, are dropped without notice and the
    // previous area stays: 0.002 is stored, 0 is not. A caller that needs to know the outcome must
    // read the area back.
    if (area > 0.001)
        FPlocha = area;
}

QString TPorostniSkupina::CeleOznaceni() const
{
    const TPorost *stand = OwnerPorost();
    return (stand ? stand->CeleOznaceni() : QString()) + QStringLiteral(" Skup: ") + FPSK;
}

QString TPorostniSkupina::CeleOznaceniKratce() const
{
    const TPorost *stand = OwnerPorost();
    // The short form joins stand and group with no separator, and blanks in the group's
    // designation are taken out as well; the full form keeps FPSK as stored.
    return (stand ? stand->CeleOznaceniKratce() : QString()) + StripBlanks(FPSK);
}

TEtazMN *TPorostniSkupina::EtazMN()
{
    return childSet(FEtazMN);
}

TEtazMN *TPorostniSkupina::ExistujiciEtazMN() const
{
    return existingSet(FEtazMN);
}

TEtazMN *TPorostniSkupina::SmazanyEtazMN()
{
    return childSet(FSmazanyEtazMN, "SmazanyEtazMN");
}

TEtaz *TPorostniSkupina::Etaz()
{
    return EtazMN()->Etaz();
}

TEtaz *TPorostniSkupina::GetIEtaz(int index)
{
    return ChildAt<TEtaz>(EtazMN(), index);
}

TCastParcelyMN *TPorostniSkupina::CastParcelyMN()
{
    return childSet(FCastParcelyMN);
}

TCastParcely *TPorostniSkupina::CastParcely()
{
    return CastParcelyMN()->CastParcely();
}

// The live set is looked up through ExistujiciEtazMN, so when that gives null moveToDeleted
// returns at once. The lambda puts off the call of SmazanyEtazMN until there is a row to put
// there.
void TPorostniSkupina::PresunDoSmazEtaz(TEtaz *child)
{
    moveToDeleted(
        ExistujiciEtazMN(), [this] { return SmazanyEtazMN(); }, child);
}

// The base class covers the deleted sets that it holds itself; the storeys' set is added here.
// Without the base call, deletions in those other sets would go unreported.
bool TPorostniSkupina::GetMaSmazany() const
{
    return TLesniPlosnyPrvek::GetMaSmazany() || holdsElements(FSmazanyEtazMN, "SmazanyEtazMN");
}

void TPorostniSkupina::VlastnostiMNCreate()
{
    // A group does not derive from TLesniPlosnyNeporostniPrvek, so createArealColourList is out of
    // reach and its two steps are written out here.
    createColourList(PropertyNames(
        {"PSK",      "PSK_P",     "PSK_P_QOB", "KU_KOD",          "KVAL_P",   "SKUPPARC", "LES_URAD",
         "HOSP_ZP",  "TER_TYP",   "LT",        "PSK_V",           "PRIB_VZD", "CIL_HS",   "StareOzn",
         "DAN",      "POT_VLAST", "Uzivatel",  "Terenni_skupina", "SLT",      "PSK_TEXT", "Face",
         "BotanLok", "ZoolLok",   "StupPrir",  "TypManag",        "PLT",      "TxtNepis", "LVS"}));
    appendNatureProtectionColours();
}

// ------------------------------------------------------------ TEtaz

PLUVO_DEFINE_CLASS(TEtaz, TLesniPrvek, kUnit)

void TEtaz::declareProperties(PropertyTable<TEtaz> &table)
{
    using C = TEtaz;
    // MZDi is the stored member FMZD, while MZD is read-only and answered by MZDProp. ETAZNatvrdo
    // reads like ETAZ but writes through SetETAZNatvrdo. Names ending in _XML, such as ZAKM_XML
    // and TV_NAL_XML, are second names of the same members, as is TBH_P_QOB for FTBH_P.
    ForestProperties<C>(table)
        .add("ETAZ", &C::ETAZ, &C::SetETAZ)
        .field("ETAZ_nactene", &C::FETAZ_nactene)
        .field("HS", &C::FHS)
        .field("ETAZ_PP", &C::FETAZ_PP)
        .field("ETAZ_PS", &C::FETAZ_PS)
        .field("PODIL_ET", &C::FPODIL_ET)
        .field("ETAZ_PSMenit", &C::FETAZ_PSMenit)
        .field("OBMYTI", &C::FOBMYTI)
        .field("OBN_DOBA", &C::FOBN_DOBA)
        .field("POC_OBNOVY", &C::FPOC_OBNOVY)
        .field("VEK", &C::FVEK)
        .field("ZAKM", &C::FZAKM)
        .field("ZAKM_XML", &C::FZAKM)
        .field("M_Z_ZASOBY", &C::FM_Z_ZASOBY)
        .field("M_TEZ_PROC", &C::FM_TEZ_PROC)
        .field("ODVOZ_TEZ", &C::FODVOZ_TEZ)
        .field("KVAL_HS", &C::FKVAL_HS)
        .field("OMEZ_TEZ", &C::FOMEZ_TEZ)
        .field("Rok_zjisteni_zasoby", &C::FRok_zjisteni_zasoby)
        .field("MZDi", &C::FMZD)
        .field("HOSP_TV", &C::FHOSP_TV)
        .field("EtVedle", &C::FEtVedle)
        .field("PRO_P", &C::FPRO_P)
        .field("PRO_PMenit", &C::FPRO_PMenit)
        .field("PRO_NAL", &C::FPRO_NAL)
        .field("PRO_NAL_XML", &C::FPRO_NAL)
        .field("PRO_POC", &C::FPRO_POC)
        .field("TV_P", &C::FTV_P)
        .field("TV_PMenit", &C::FTV_PMenit)
        .field("TV_NAL", &C::FTV_NAL)
        .field("TV_NAL_XML", &C::FTV_NAL)
        .field("TV_POC", &C::FTV_POC)
        .field("TO_P", &C::FTO_P)
        .field("TO_PMenit", &C::FTO_PMenit)
        .field("TO_NAL", &C::FTO_NAL)
        .field("TO_NAL_XML", &C::FTO_NAL)
        .field("TO_DUVOD", &C::FTO_DUVOD)
        .field("TO_ZPUSOB", &C::FTO_ZPUSOB)
        .field("TBH_P", &C::FTBH_P)
        .field("ProcentoTBH", &C::FProcentoTBH)
        .field("EKOL_HOD", &C::FEKOL_HOD)
        .field("TVYB_P", &C::FTVYB_P)
        .field("TVYB_NAL", &C::FTVYB_NAL)
        .field("TVYB_NAL_XML", &C::FTVYB_NAL)
        .field("ZP_TEZ_ST", &C::FZP_TEZ_ST)
        .field("TER_TYP_ST", &C::FTER_TYP_ST)
        .field("NALEH_ST", &C::FNALEH_ST)
        .field("PlochaZalesneniMenit", &C::FPlochaZalesneniMenit)
        .field("ZAL_DRUH", &C::FZAL_DRUH)
        .field("ChybaHSDlePhs", &C::FChybaHSDlePhs)
        .field("Podil_TO_P", &C::FPodil_TO_P)
        .field("bylZapocitan", &C::fbylZapocitan)
        // written through a setter of its own
        .add("ETAZNatvrdo", &C::ETAZ, &C::SetETAZNatvrdo)
        // second names
        .field("TBH_P_QOB", &C::FTBH_P)
        .readOnly("MZD", &C::MZDProp)
        .readOnly("CeleOznaceni", &C::CeleOznaceni);
}

TEtaz::TEtaz() = default;

// Name and member both come from the normalized code. Unlike in SetPSK, the set is not searched
// for a duplicate here, and there is no fallback prefix, so a storey outside a set keeps its old
// name.
void TEtaz::SetETAZ(const QString &code)
{
    FETAZ = NormalizeStoreyCode(code);
    NameByDesignation(this, FETAZ);
}

TPorostniSkupina *TEtaz::OwnerPorostniSkupina() const
{
    return OwnerTypu<TPorostniSkupina>();
}

QString TEtaz::CeleOznaceni() const
{
    // The group's text already contains the stand's, so storey 1 of group 5 gives the stand
    // followed by " Skup: 5 Etáž: 1"; without a group just " Etáž: 1" is left.
    const TPorostniSkupina *group = OwnerPorostniSkupina();
    return (group ? group->CeleOznaceni() : QString()) + QStringLiteral(" Etáž: ") + FETAZ;
}

TDrevinaMN *TEtaz::DrevinaMN()
{
    return childSet(FDrevinaMN);
}

TDrevinaMN *TEtaz::ExistujiciDrevinaMN() const
{
    return existingSet(FDrevinaMN);
}

TDrevinaMN *TEtaz::SmazanyDrevinaMN()
{
    return childSet(FSmazanyDrevinaMN, "SmazanyDrevinaMN");
}

TDrevina *TEtaz::Drevina()
{
    return DrevinaMN()->Drevina();
}

TZalesneniMN *TEtaz::ZalesneniMN()
{
    return childSet(FZalesneniMN);
}

TZalesneniMN *TEtaz::ExistujiciZalesneniMN() const
{
    return existingSet(FZalesneniMN);
}

TZalesneniMN *TEtaz::SmazanyZalesneniMN()
{
    return childSet(FSmazanyZalesneniMN, "SmazanyZalesneniMN");
}

TZalesneni *TEtaz::Zalesneni()
{
    return ZalesneniMN()->Zalesneni();
}

TDrevina *TEtaz::GetIDrevina(int index)
{
    return ChildAt<TDrevina>(DrevinaMN(), index);
}

TZalesneni *TEtaz::GetIZalesneni(int index)
{
    return ChildAt<TZalesneni>(ZalesneniMN(), index);
}

void TEtaz::PresunDoSmazDrevina(TDrevina *child)
{
    TDrevinaMN *live = ExistujiciDrevinaMN();
    // moveToDeleted makes the same test but reports nothing back; it is repeated here so that the
    // storey is marked as edited only when a row really leaves it.
    if (!live || !live->PrvekJeVMnozine(child))
        return;
    moveToDeleted(
        live, [this] { return SmazanyDrevinaMN(); }, child);
    SetBylEditovan(true);
}

void TEtaz::PresunDoSmazZalesneni(TZalesneni *child)
{
    moveToDeleted(
        ExistujiciZalesneniMN(), [this] { return SmazanyZalesneniMN(); }, child);
}

bool TEtaz::GetMaSmazany() const
{
    // The texts repeat the names passed to childSet in the matching accessors, so the two places
    // must be changed together.
    return TLesniPrvek::GetMaSmazany() || holdsElements(FSmazanyZalesneniMN, "SmazanyZalesneniMN") ||
           holdsElements(FSmazanyDrevinaMN, "SmazanyDrevinaMN");
}

void TEtaz::VlastnostiMNCreate()
{
    // Just the storey's own names go in; no nature protection colours follow, unlike for the
    // group.
    createColourList(PropertyNames({"ETAZ",
                                    "ETAZ_PS",
                                    "MZDi",
                                    "ZAL_DRUH",
                                    "TO_DUVOD",
                                    "TO_ZPUSOB",
                                    "OMEZ_TEZ",
                                    "TO_NAL",
                                    "TV_NAL",
                                    "TV_POC",
                                    "PRO_NAL",
                                    "PRO_POC",
                                    "Rok_zjisteni_zasoby",
                                    "M_Z_ZASOBY",
                                    "KVAL_HS",
                                    "ZAKM",
                                    "VEK",
                                    "HS",
                                    "ETAZ_PP",
                                    "PODIL_ET",
                                    "OBMYTI",
                                    "OBN_DOBA",
                                    "Etaz_ZAS_HA",
                                    "Etaz_ZAS_CELK",
                                    "PRO_P",
                                    "TV_P_QOB",
                                    "TO_P_QOB",
                                    "TBH_P_QOB",
                                    "ProcentoTBH",
                                    "EtazN_ObjemHaTV",
                                    "Etaz_TV",
                                    "Etaz_TO",
                                    "ZAL_P",
                                    "HOSP_TV",
                                    "EtVedle",
                                    "ZAL_P_QOB",
                                    "MZDs"}));
}

PLUVO_DEFINE_CLASS_NOPROPS(TPorostniSkupinaMoje, TPorostniSkupina, kUnit)

} // namespace pluvo
