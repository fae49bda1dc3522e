/*
 * Implements two levels of the forest plan tree: the stand group, which belongs to a stand and
 * holds storeys and parcel parts, and the storey, which holds species rows and afforestation rows.
 * Each class publishes its members by name through declareProperties, partly as bare fields and
 * partly through getters and setters that normalise, check or compute. Full designations are built
 * upwards, the storey asking its group and the group its stand. Removed storeys and rows go
 * through separate deleted sets, which GetMaSmazany reports. The storey also keeps its rows
 * ordered by share, with the single-species marks on the first row.
 */
#include "forest/model/levels/e_PorostniSkupina.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "platform/port/ui/Host.h"
#include "platform/core/elements/StoredValues.h"

#include <algorithm>

namespace pluvo {

namespace {

// All three class definitions below pass this one unit name to their PLUVO_DEFINE_CLASS macros.
constexpr const char *kPorostniSkupinaUnit = "e_PorostniSkupina";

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

PLUVO_DEFINE_CLASS(TPorostniSkupina, TLesniPlosnyPrvek, kPorostniSkupinaUnit)

void TPorostniSkupina::declareProperties(PropertyTable<TPorostniSkupina> &t)
{
    // These four calls add the aggregates, code-list names, increments and care-plan values to the
    // same table. A property that is not listed below comes from one of them or from the base
    // class; the header names the source file of each group.
    declareAggregates(t);
    declareCodeListNames(t);
    declareIncrements(t);
    declareCarePlan(t);
    t.field("PSK_Nactene", &Self::FPSK_Nactene);
    // Both names go through SetPSK, so a write under either is normalised and can be refused as a
    // duplicate. PSKnatvrdo below reads the same member but stores the text as given.
    t.add("PSK", &Self::PSK, &Self::SetPSK);
    t.add("PSK_XML", &Self::PSK, &Self::SetPSK);
    t.field("PRIB_VZD", &Self::FPRIB_VZD);
    t.field("HOSP_TVAR", &Self::FHOSP_TVAR);
    t.field("TER_TYP", &Self::FTER_TYP);
    t.field("Terenni_skupina", &Self::FTerenni_skupina);
    t.field("Uzivatel", &Self::FUzivatel);
    t.field("HOSP_ZP", &Self::FHOSP_ZP);
    // Goes through the setter rather than the bare field, so the lower limit in SetPSK_P also
    // holds for writes by name.
    t.add("PSK_P", &Self::PSK_P, &Self::SetPSK_P);
    t.writeOnly("PSK_KVAL_Vypocet", &Self::SetPSK_KVAL_Vypocet);
    t.writeOnly("PSK_KVAL_BezVypoctu", &Self::SetPSK_KVAL_BezVypoctu);
    t.readOnly("CelZakmZEtazi", &Self::CelZakmZEtazi);
    t.readOnly("Zakm_PSK", &Self::Zakm_PSK);
    t.readOnly("Zakm_PSK_XML", &Self::Zakm_PSK);
    t.add("PSK_P_XML", &Self::Plocha_XML, &Self::SetPlocha_XML).stored(false);
    t.add("PSK_P0_XML", &Self::Plocha0_XML, &Self::SetPlocha0_XML).stored(false);
    t.add("PSK_V_XML", &Self::Vymera_XML, &Self::SetVymera_XML).stored(false);
    t.field("PSK_P0", &Self::FPlocha0);
    t.field("PSK_V", &Self::FVymera);
    t.add("DAN", &Self::DAN, &Self::SetDAN);
    // A write here replaces the whole note, tagged parts included. PRIDPOZN, at the end of the
    // table, adds to the note instead.
    t.field("PSK_TEXT", &Self::FPSK_TEXT);
    t.field("SRAFA", &Self::FSRAFA);
    t.field("ZPUSOB_P0135", &Self::FZPUSOB_P0135);
    t.field("Proc_P0135", &Self::FProc_P0135);
    t.field("ProcTO_P0135", &Self::FProcTO_P0135);
    t.field("StareOzn", &Self::FStareOzn);
    t.field("Face", &Self::FFace);
    t.field("BotanLok", &Self::FBotanLok);
    t.field("ZoolLok", &Self::FZoolLok);
    t.field("StupPrir", &Self::FStupPrir);
    t.field("TypManag", &Self::FTypManag);
    t.field("TO_P_P0135", &Self::FTO_P_P0135);
    t.field("PomRek_DomVyst_P0135", &Self::FPomRek_DomVyst_P0135);
    t.field("PLT_PSK", &Self::FPLT);
    t.field("TxtNepis", &Self::FTxtNepis);
    t.field("KodLokDruh", &Self::FKodLokDruh);
    t.field("DIL_PLO", &Self::fDIL_PLO);
    t.field("ST_PR", &Self::fST_PR);
    t.field("SP_MNG", &Self::fSP_MNG);
    t.field("NPS_Z_CIS", &Self::fNPS_Z_CIS);
    t.field("STR_VRS", &Self::FSTR_VRS);
    t.field("PocetCastiTezby", &Self::FPocetCastiTezby);
    t.field("PocetCasti", &Self::FPocetCasti);
    t.readOnly("PocetCastiSlovne", &Self::PocetCastiSlovne);
    t.readOnly("PocetCastiSlovneDleDobrevana", &Self::PocetCastiSlovneDleDobrevana);
    t.readOnly("PocetCastiTezbySlovne", &Self::PocetCastiTezbySlovne);
    t.readOnly("PocetRadkuProPlanPece", &Self::PocetRadkuProPlanPece);
    t.readOnly("TYP_POR", &Self::TYP_POR);
    t.readOnly("STP", &Self::STP);
    t.readOnly("TVL", &Self::TVL);
    t.readOnly("PorostZeSLT", &Self::PorostZeSLT);
    // written through a setter of its own
    t.add("PSKnatvrdo", &Self::PSK, &Self::SetPSKnatvrdo);
    // Reads the same area as PSK_P; the difference is in the write, which also brings the storeys
    // in line with the new area.
    t.add("PSK_P_QOB", &Self::PSK_P, &Self::SetPSK_P_QOB).stored(false);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
    t.readOnly("Ozn", &Self::Ozn);
    t.readOnly("CeleOznaceniKratce", &Self::CeleOznaceniKratce);
    t.readOnly("MAJ_KOD", &Self::MAJ_KOD);
    t.readOnly("MAJ_DRUH", &Self::MAJ_DRUH);
    t.readOnly("JePritomenNMD_DTO", &Self::JePritomenNMD_DTO);
    t.readOnly("Poznamka_Text", &Self::Poznamka_Text);
    t.readOnly("NMD_Text", &Self::NMD_Text);
    t.readOnly("DTO_Text", &Self::DTO_Text);
    // Writing this property appends to PSK_TEXT and does not replace it, so writing the same text
    // twice adds it once.
    t.writeOnly("PRIDPOZN", &Self::PRIDPOZN);
}

TPorostniSkupina::TPorostniSkupina()
{
    // A new group starts with an area of 1.0, not 0. Since SetPSK_P ignores values up to 0.001, a
    // group given only such values keeps this one.
    FPlocha = 1.0;
}

void TPorostniSkupina::SetPSK(const QString &designation)
{
    // Normalised before anything is compared, so two spellings with the same normal form count as
    // one designation, both against the group's own and against its siblings'.
    const QString value = forest::NormalizeDesignation(designation);
    TLesniMnozina *set = DirectSet(this);
    // The test against FPSK comes first because the group is itself in the set: writing its
    // present designation again would otherwise find the group itself and be refused. A group
    // outside a set has no siblings to clash with and takes any designation.
    if (set && value != FPSK && set->HodnotaPropertyExistuje(QStringLiteral("PSK"), value)) {
        beepAndShowMessage(QStringLiteral("Porostní skupina \"") + value +
                           QStringLiteral("\" už existuje. Stávající skupina nebude přejmenována."));
        // Leaves before the assignment, so both the old designation and the element's name stay.
        // The caller gets no result to test and has to read PSK back to learn whether the write
        // was taken.
        return;
    }
    FPSK = value;
    // The element's name is derived from the designation, so the two have to change together.
    // SetPSKnatvrdo skips this step, and the name then stays as it was.
    NameByDesignation(this, value, QStringLiteral("SKUP"));
}

void TPorostniSkupina::SetPSK_P(double area)
{
    // The comparison is strict: 0.001 is refused and 0.002 taken. Zero, negative values and NaN
    // all fail it, and the earlier area stays without any message.
    if (area > 0.001)
        FPlocha = area;
}

QString TPorostniSkupina::CeleOznaceni() const
{
    // A group outside a stand still gives its own part: with FPSK "12a" the result is " Skup:
    // 12a".
    const TPorost *stand = OwnerPorost();
    return (stand ? stand->CeleOznaceni() : QString()) + QStringLiteral(" Skup: ") + FPSK;
}

QString TPorostniSkupina::CeleOznaceniKratce() const
{
    const TPorost *stand = OwnerPorost();
    // Blanks are stripped from the group's designation only; the stand's short form is used as it
    // comes.
    return (stand ? stand->CeleOznaceniKratce() : QString()) + forest::StripBlanks(FPSK);
}

QString TPorostniSkupina::MAJ_KOD() const
{
    // The group keeps no owner code of its own. It is looked up at each call, so a change in the
    // stand shows at once.
    const TPorost *stand = OwnerPorost();
    return stand ? stand->FMAJ_KOD : QString();
}

int TPorostniSkupina::MAJ_DRUH() const
{
    const TPorost *stand = OwnerPorost();
    return stand ? stand->FMAJ_DRUH : 0;
}

namespace {

const QString kNmd = QStringLiteral("NMD:");
const QString kDto = QStringLiteral("DTO:");

// The part of the note after the tag, cut before the other tag when that
// follows; empty without the tag.
QString taggedPart(const QString &note, const QString &tag, const QString &other)
{
    // Only the first occurrence of the tag counts; a second one stays in the returned part as
    // plain text.
    const int at = note.indexOf(tag);
    if (at < 0)
        return {};
    const QString after = note.mid(at + tag.size());
    // The other tag is searched only behind this one, so the order of the tags does not matter. In
    // "a NMD: 5 DTO: 7" the NMD part is " 5 " and the DTO part " 7"; for DTO no further tag
    // follows, and the rest is taken whole.
    const int end = after.indexOf(other);
    return end < 0 ? after : after.left(end);
}

} // namespace

bool TPorostniSkupina::JePritomenNMD_DTO() const
{
    // A tag with nothing behind it counts as present too, although NMD_Text or DTO_Text is then
    // empty.
    return FPSK_TEXT.contains(kNmd) || FPSK_TEXT.contains(kDto);
}

QString TPorostniSkupina::Poznamka_Text() const
{
    QString free = FPSK_TEXT;
    // The two cuts together leave the text before whichever tag comes first. If "DTO:" stands
    // first, this cut still leaves it in, and the next one removes it; if "NMD:" stands first, the
    // next search finds nothing.
    if (const int nmd = free.indexOf(kNmd); nmd >= 0)
        free = free.left(nmd);
    if (const int dto = free.indexOf(kDto); dto >= 0)
        free = free.left(dto);
    return free;
}

QString TPorostniSkupina::NMD_Text() const
{
    return taggedPart(FPSK_TEXT, kNmd, kDto);
}

QString TPorostniSkupina::DTO_Text() const
{
    return taggedPart(FPSK_TEXT, kDto, kNmd);
}

void TPorostniSkupina::PRIDPOZN(const QString &text)
{
    // Looks in the whole note, tagged parts included, for a case-sensitive substring: "les" is not
    // added to a note that has "lesy". An empty text is contained in every note and so changes
    // nothing.
    if (FPSK_TEXT.contains(text))
        return;
    // The note is rebuilt in a local variable as free text, NMD part, DTO part, whatever order it
    // had. Adding "b" to "a DTO: 7 NMD: 5" gives "a  b NMD: 5 DTO: 7 ". The blanks of each part
    // are kept and count towards the length limit.
    QString note = Poznamka_Text() + QLatin1Char(' ') + text;
    // A part that holds only blanks is dropped together with its tag, so JePritomenNMD_DTO can
    // turn from true to false after an addition.
    if (const QString nmd = NMD_Text(); !forest::StripBlanks(nmd).isEmpty())
        note += QLatin1Char(' ') + kNmd + nmd;
    if (const QString dto = DTO_Text(); !forest::StripBlanks(dto).isEmpty())
        note += QLatin1Char(' ') + kDto + dto;
    // The stored note holds fewer than 1024 characters.
    if (note.size() >= 1024) {
        // FPSK_TEXT has not been touched yet, so a refused addition leaves the old note whole,
        // with its parts in their old order.
        ProtokolJednou(QStringLiteral("Do poznámky skupiny ") + CeleOznaceni() + QStringLiteral(" nelze přidat."));
        return;
    }
    FPSK_TEXT = note;
}

TEtazMN *TPorostniSkupina::EtazMN()
{
    return childSet(FEtazMN);
}

TEtazMN *TPorostniSkupina::ExistujiciEtazMN() const
{
    // The result can be null when there is no set, so callers have to test it. Use this for reads
    // that must not depend on EtazMN().
    return existingSet(FEtazMN);
}

TEtazMN *TPorostniSkupina::SmazanyEtazMN()
{
    // Live and deleted storeys share the type TEtazMN and are told apart by this name.
    // GetMaSmazany passes the same text, so the two have to be changed together.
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

void TPorostniSkupina::PresunDoSmazEtaz(TEtaz *child)
{
    // The deleted set is handed over as a lambda, so SmazanyEtazMN() runs only if moveToDeleted
    // asks for it.
    moveToDeleted(
        ExistujiciEtazMN(), [this] { return SmazanyEtazMN(); }, child);
}

bool TPorostniSkupina::GetMaSmazany() const
{
    return TLesniPlosnyPrvek::GetMaSmazany() || holdsElements(FSmazanyEtazMN, "SmazanyEtazMN");
}

void TPorostniSkupina::VlastnostiMNCreate()
{
    createColourList(PropertyNames(
        {"PSK",      "PSK_P",     "PSK_P_QOB", "KU_KOD",          "KVAL_P",   "SKUPPARC", "LES_URAD",
         "HOSP_ZP",  "TER_TYP",   "LT",        "PSK_V",           "PRIB_VZD", "CIL_HS",   "StareOzn",
         "DAN",      "POT_VLAST", "Uzivatel",  "Terenni_skupina", "SLT",      "PSK_TEXT", "Face",
         "BotanLok", "ZoolLok",   "StupPrir",  "TypManag",        "PLT",      "TxtNepis", "LVS"}));
    // Has to follow createColourList, because it adds to the list made there.
    appendNatureProtectionColours();
}

// ------------------------------------------------------------ TEtaz

PLUVO_DEFINE_CLASS(TEtaz, TLesniPrvek, kPorostniSkupinaUnit)

void TEtaz::declareProperties(PropertyTable<TEtaz> &t)
{
    declareAggregates(t);
    declareCodeListNames(t);
    declareIncrements(t);
    declareCarePlan(t);
    t.add("ETAZ", &Self::ETAZ, &Self::SetETAZ);
    t.add("ETAZ_XML", &Self::ETAZ_XML, &Self::SetETAZ_XML).stored(false);
    t.field("ETAZ_nactene", &Self::FETAZ_nactene);
    t.field("HS", &Self::FHS);
    t.readOnly("HSi", &Self::HSi);
    t.readOnly("CIL_HSzHS", &Self::CIL_HSzHS);
    t.readOnly("CIL_HSzHS_TVL", &Self::CIL_HSzHS_TVL);
    t.readOnly("ETAZzkrPopis", &Self::ETAZzkrPopis);
    t.readOnly("TAG_NPS", &Self::TAG_NPS);
    t.field("ETAZ_PP", &Self::FETAZ_PP);
    t.field("ETAZ_PS", &Self::FETAZ_PS);
    // Text forms of the two areas published above as numbers, used for exchange.
    t.add("ETAZ_PP_XML", &Self::ETAZ_PP_XML, &Self::SetETAZ_PP_XML).stored(false);
    t.add("ETAZ_PS_XML", &Self::ETAZ_PS_XML, &Self::SetETAZ_PS_XML).stored(false);
    t.field("PODIL_ET", &Self::FPODIL_ET);
    t.field("ETAZ_PSMenit", &Self::FETAZ_PSMenit);
    t.field("OBMYTI", &Self::FOBMYTI);
    t.field("OBN_DOBA", &Self::FOBN_DOBA);
    t.field("POC_OBNOVY", &Self::FPOC_OBNOVY);
    t.field("VEK", &Self::FVEK);
    t.field("ZAKM", &Self::FZAKM);
    t.field("ZAKM_XML", &Self::FZAKM);
    t.field("M_Z_ZASOBY", &Self::FM_Z_ZASOBY);
    // Reads the effective percentage, which falls back on PROC_HS while FM_TEZ_PROC is -1. The raw
    // member is registered separately on the next line, so that stores carry the -1 and not the
    // computed value; without it, a fallback would be saved as if it had been entered.
    t.add("M_TEZ_PROC", &Self::M_TEZ_PROCPlatne, &Self::SetM_TEZ_PROC);
    RegisterStoredField<TEtaz>("TEtaz", "M_TEZ_PROC", &TEtaz::FM_TEZ_PROC);
    t.add("ODVOZ_TEZ", &Self::ODVOZ_TEZ, &Self::SetODVOZ_TEZ).stored(false);
    t.field("KVAL_HS", &Self::FKVAL_HS);
    t.field("OMEZ_TEZ", &Self::FOMEZ_TEZ);
    t.field("Rok_zjisteni_zasoby", &Self::FRok_zjisteni_zasoby);
    t.add("MZDi", &Self::MZDi, &Self::SetMZDi);
    t.add("MZDs", &Self::MZDs, &Self::SetMZDs).stored(false);
    // Shares its setter with MZDs and differs only in reading: this form is empty for a storey
    // that need not carry MZD.
    t.add("MZD_xml", &Self::MZD_xml, &Self::SetMZDs).stored(false);
    t.readOnly("MusiBytMZD", &Self::MusiBytMZD);
    t.readOnly("MusiBytDTO", &Self::MusiBytDTO);
    t.readOnly("JeHolina", &Self::JeHolinaProp);
    t.readOnly("JeIndex_vxyz", &Self::JeIndex_vxyz);
    t.field("HOSP_TV", &Self::FHOSP_TV);
    t.add("EtVedle", &Self::EtVedle, &Self::SetEtVedle);
    t.field("PRO_P", &Self::FPRO_P);
    t.add("PRO_P_XML", &Self::PRO_P_XML, &Self::SetPRO_P_XML).stored(false);
    t.field("PRO_PMenit", &Self::FPRO_PMenit);
    t.field("PRO_NAL", &Self::FPRO_NAL);
    t.field("PRO_POC", &Self::FPRO_POC);
    t.field("TV_P", &Self::FTV_P);
    t.add("TV_P_XML", &Self::TV_P_XML, &Self::SetTV_P_XML).stored(false);
    t.field("TV_PMenit", &Self::FTV_PMenit);
    t.field("TV_NAL", &Self::FTV_NAL);
    t.field("TV_POC", &Self::FTV_POC);
    t.field("TO_P", &Self::FTO_P);
    t.add("TO_P_XML", &Self::TO_P_XML, &Self::SetTO_P_XML).stored(false);
    t.field("TO_PMenit", &Self::FTO_PMenit);
    // The getter strips blanks, so the raw member is registered as the stored field to keep the
    // code as entered. TO_DUVOD below works the same way.
    t.add("TO_NAL", &Self::TO_NALBezMezer, &Self::SetTO_NAL);
    RegisterStoredField<TEtaz>("TEtaz", "TO_NAL", &TEtaz::FTO_NAL);
    t.add("TO_DUVOD", &Self::TO_DUVODBezMezer, &Self::SetTO_DUVOD);
    RegisterStoredField<TEtaz>("TEtaz", "TO_DUVOD", &TEtaz::FTO_DUVOD);
    t.field("TO_ZPUSOB", &Self::FTO_ZPUSOB);
    t.field("TBH_P", &Self::FTBH_P);
    t.field("ProcentoTBH", &Self::FProcentoTBH);
    t.field("EKOL_HOD", &Self::FEKOL_HOD);
    t.field("TVYB_P", &Self::FTVYB_P);
    t.add("TVYB_P_XML", &Self::TVYB_P_XML, &Self::SetTVYB_P_XML).stored(false);
    t.field("TVYB_NAL", &Self::FTVYB_NAL);
    t.field("ZP_TEZ_ST", &Self::FZP_TEZ_ST);
    t.field("TER_TYP_ST", &Self::FTER_TYP_ST);
    t.field("NALEH_ST", &Self::FNALEH_ST);
    t.field("PlochaZalesneniMenit", &Self::FPlochaZalesneniMenit);
    t.field("ZAL_DRUH", &Self::FZAL_DRUH);
    t.add("ZAL_P_xml", &Self::ZAL_P_xml, &Self::SetZAL_P_xml).stored(false);
    // Reads the same sum over the afforestation rows as ZAL_P_ETAZ, but can also be written; the
    // area is then spread over the rows by their shares.
    t.add("ZAL_P", &Self::ZAL_P, &Self::SetZAL_P).stored(false);
    t.field("ChybaHSDlePhs", &Self::FChybaHSDlePhs);
    t.field("Podil_TO_P", &Self::FPodil_TO_P);
    t.field("bylZapocitan", &Self::fbylZapocitan);
    // written through a setter of its own
    t.add("ETAZNatvrdo", &Self::ETAZ, &Self::SetETAZNatvrdo);
    // Reads the same member as TV_P. A write under TV_P sets the bare field, while a write here
    // runs SetTV_P_QOB with its side effects; TO_P and TO_P_QOB differ likewise.
    t.add("TV_P_QOB", &Self::TV_P_QOB, &Self::SetTV_P_QOB).stored(false);
    t.add("TO_P_QOB", &Self::TO_P_QOB, &Self::SetTO_P_QOB).stored(false);
    t.add("ZAL_P_QOB", &Self::ZAL_P_QOB, &Self::SetZAL_P_QOB);
    t.readOnly("ZAL_P_ETAZ", &Self::ZAL_P_ETAZ);
    t.readOnly("ZAL_DRUH_ETAZ", &Self::ZAL_DRUH_ETAZ);
    t.writeOnly("TO_P_ZAL", &Self::SetTO_P_ZAL);
    // second names
    t.field("TBH_P_QOB", &Self::FTBH_P);
    // Publishes the raw member, so "not given" shows as -1 here, while MZDi shows it as 0.
    t.readOnly("MZD", &Self::MZDProp);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
    t.readOnly("Etaz_ZAS_CELK", &Self::Etaz_ZAS_CELK);
    t.readOnly("Etaz_ZAS_HA", &Self::Etaz_ZAS_HA);
    // The same sum as the read-only Etaz_ZAS_CELK; a write under this name spreads the total over
    // the species rows.
    t.add("Etaz_ZAS_CELKRozpocit", &Self::Etaz_ZAS_CELK, &Self::SetEtaz_ZAS_CELKRozpocit).stored(false);
    t.add("Etaz_ZAS_HARozpocit", &Self::Etaz_ZAS_HA, &Self::SetEtaz_ZAS_HARozpocit).stored(false);
    t.writeOnly("TO_NAL_P0135", &Self::SetTO_NAL_P0135);
    t.writeOnly("TO_ZPUSOB_P0135", &Self::SetTO_ZPUSOB_P0135);
    t.readOnly("zasahDlePHS", &Self::zasahDlePHS);
    t.readOnly("HSdleVOROveNas", &Self::HSdleVOROveNas);
    t.readOnly("HSdleVOROveNasStary", &Self::HSdleVOROveNasStary);
    t.readOnly("ProcPodpurDrKtgPhs", &Self::ProcPodpurDrKtgPhs);
    t.readOnly("ProcHlavDrKtgPhs", &Self::ProcHlavDrKtgPhs);
    t.readOnly("ExistujeJedinaProTO_P", &Self::ExistujeJedinaProTO_P);
    t.readOnly("ExistujeJedinaProTV_P", &Self::ExistujeJedinaProTV_P);
}

// The starting values are the initialisers in the header, among them -1 for FM_TEZ_PROC (none
// entered) and "-" for FZAL_DRUH.
TEtaz::TEtaz() = default;

void TEtaz::SetETAZ(const QString &code)
{
    // The name below is made from the normalised code, not from the argument. Unlike SetPSK, this
    // setter does not itself ask the set whether a sibling has the code.
    FETAZ = forest::NormalizedStoreyCode(code);
    NameByDesignation(this, FETAZ);
}

TPorostniSkupina *TEtaz::OwnerPorostniSkupina() const
{
    return OwnerTypu<TPorostniSkupina>();
}

namespace {
// Shared by all storeys and null until NastavKnihuEtaze installs an operation.
KnihaEtazeFn g_knihaEtaze = nullptr;
} // namespace

void NastavKnihuEtaze(KnihaEtazeFn make)
{
    g_knihaEtaze = make;
}

TLesniMnozina *TEtaz::RadekLHEvidenceMN()
{
    // Without an installed operation nothing can be made, so the set already held is returned, or
    // null; callers have to allow for that. A later read can still create the set once the
    // operation is there.
    if (!g_knihaEtaze)
        return FRadekLHEvidenceMN.get();
    return FRadekLHEvidenceMN.getOrCreate(*this, [&] { return g_knihaEtaze(*this); });
}

QString TEtaz::CeleOznaceni() const
{
    const TPorostniSkupina *group = OwnerPorostniSkupina();
    // With the group "12a" outside a stand and the storey "12" this gives " Skup: 12a Etáž: 12"; a
    // storey without a group gives only its own part.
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

void TEtaz::SrovnejDrevinyPodleZastoupeni()
{
    // Works on the existing set only, so sorting a storey without species does not create one. The
    // count test also guarantees the first row that is dereferenced at the end.
    TDrevinaMN *set = ExistujiciDrevinaMN();
    if (!set || set->GetCount() == 0)
        return;
    const std::vector<TDrevina *> rows = ChildrenOf<TDrevina>(set);
    // Both marks are collected before the sort and belong to the storey's first row, not to a
    // particular species. With shares 30 and 70 and the mark on the 30 row, the 70 row comes first
    // and takes the mark over.
    const bool renewal = std::any_of(rows.begin(), rows.end(), [](const TDrevina *d) { return d->FJedinaProTO_P; });
    const bool tending = std::any_of(rows.begin(), rows.end(), [](const TDrevina *d) { return d->FJedinaProTV_P; });
    // Most storeys hold their species by share already: no reordering then.
    const bool sorted = std::is_sorted(rows.begin(), rows.end(),
                                       [](const TDrevina *a, const TDrevina *b) { return a->FZAST > b->FZAST; });
    // The comparison above is strict, so equal shares count as sorted and do not cause a sort. The
    // false asks for descending order.
    if (!sorted)
        set->setridPodlePropertyLongInt(QStringLiteral("ZAST"), false);
    // This clears the marks on every row: where some row had one, renewal or tending is true and
    // the result false; where none had, the mark was false already. The vector still has the old
    // order, which does not matter here.
    for (TDrevina *d : rows) {
        d->FJedinaProTO_P = d->FJedinaProTO_P && !renewal;
        d->FJedinaProTV_P = d->FJedinaProTV_P && !tending;
    }
    // Fetched from the set again, because rows[0] is the first row from before the sort. This runs
    // for sets already in order too, so a mark on a later row still moves to the front.
    auto *first = ChildAt<TDrevina>(set, 0);
    first->FJedinaProTO_P = renewal;
    first->FJedinaProTV_P = tending;
}

void TEtaz::SrovnejZalesneniPodleZastoupeni()
{
    TZalesneniMN *set = ExistujiciZalesneniMN();
    if (!set || set->GetCount() == 0)
        return;
    // The rows serve only for the order check. Afforestation rows have no marks to carry over, so
    // nothing follows the sort.
    const std::vector<TZalesneni *> rows = ChildrenOf<TZalesneni>(set);
    if (!std::is_sorted(rows.begin(), rows.end(),
                        [](const TZalesneni *a, const TZalesneni *b) { return a->FZAL_DR_P > b->FZAL_DR_P; }))
        set->setridPodlePropertyLongInt(QStringLiteral("ZAL_DR_P"), false);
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
    // A row that is not in this storey's live set is left alone, and the storey is then not marked
    // as edited.
    if (!live || !live->PrvekJeVMnozine(child))
        return;
    // A storey never stored frees the row and has nothing to save.
    const bool stored = !GetBylNoveVytvoren();
    moveToDeleted(
        live, [this] { return SmazanyDrevinaMN(); }, child);
    // The flag was read before the move, so it tells the state of the storey on entry.
    if (stored)
        SetBylEditovan(true);
}

void TEtaz::PresunDoSmazZalesneni(TZalesneni *child)
{
    // Unlike the removal of a species row, this does not itself test membership or mark the storey
    // as edited.
    moveToDeleted(
        ExistujiciZalesneniMN(), [this] { return SmazanyZalesneniMN(); }, child);
}

bool TEtaz::GetMaSmazany() const
{
    // Checks the base class first, then both deleted sets. A further kind of child with its own
    // deleted set needs a term here, or its removals go unreported.
    return TLesniPrvek::GetMaSmazany() || holdsElements(FSmazanyZalesneniMN, "SmazanyZalesneniMN") ||
           holdsElements(FSmazanyDrevinaMN, "SmazanyDrevinaMN");
}

void TEtaz::VlastnostiMNCreate()
{
    // The names are plain texts that the compiler does not check, so a property renamed in
    // declareProperties has to be renamed here as well. The tending and regeneration areas stand
    // under their _QOB names.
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

PLUVO_DEFINE_CLASS_NOPROPS(TPorostniSkupinaMoje, TPorostniSkupina, kPorostniSkupinaUnit)

void TEtaz::SetEtVedle(const QString &value)
{
    // Blanks go first and the case is raised after, so " a " is stored as "A". A value such as "b"
    // matches neither branch, and the earlier mark stays.
    const QString mark = forest::StripBlanks(value).toUpper();
    if (mark == QLatin1String("A"))
        FEtVedle = mark;
    else if (mark.isEmpty())
        FEtVedle.clear();
}

} // namespace pluvo
