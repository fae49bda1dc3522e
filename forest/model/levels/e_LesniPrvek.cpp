/*
 * Publishes the values of the forest element base classes under property names and hands out their
 * child sets on demand. Each base fills its own table in declareProperties, where several names
 * can lead to one stored field. Set getters come in two kinds: childSet makes a missing set, while
 * existingSet and holdsElements look for one and leave the element without it. All of them keep
 * what they find in a mutable field, so later calls skip the search by name. Removal goes through
 * moveToDeleted, and GetMaSmazany then reports what waits in the deleted twins.
 */
#include "forest/model/levels/e_LesniPrvek.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/AsForestSet.h"

#include <QStringBuilder>

namespace pluvo {

namespace {
constexpr const char *kLesniPrvekUnit = "e_LesniPrvek";
}

// Scans the owners in index order and answers the first one that is a forest set. An element with
// several such owners is therefore named after the lowest-indexed one, and null means that no
// owner is a forest set.
TLesniMnozina *DirectSet(const TElement *element)
{
    for (int i = 0; i < element->GetOwnersCount(); ++i)
        if (auto *set = AsForestSet(element->GetOwnerEntity(i)))
            return set;
    return nullptr;
}

QStringList PropertyNames(std::initializer_list<const char *> names)
{
    // Order and duplicates are kept as given. The names are read as Latin-1, so UTF-8 text beyond
    // ASCII would come out garbled.
    QStringList out;
    for (const char *name : names)
        out << QString::fromLatin1(name);
    return out;
}

void NameByDesignation(TObecnyLesniPrvek *element, const QString &designation, const QString &fallbackPrefix)
{
    auto nameBy = [&](const QString &prefix) {
        // An element that bears the name already keeps it: a store's reader
        // names each element by its designation before it writes the
        // designation's value, and a rename tells every set holding it.
        const QString name = element->GetName();
        // Compares in place instead of building the joined name. With prefix "Les" and designation
        // "12", at is 4: the name "Les 12" has 4 + 2 characters, a blank at index 3 and "12" from
        // index 4, so it stays. The length test has to come first, as it keeps at(at - 1) and
        // sliced(at) within the name.
        const qsizetype at = prefix.size() + 1;
        if (name.size() == at + designation.size() && name.startsWith(prefix) && name.at(at - 1) == QLatin1Char(' ') &&
            QStringView(name).sliced(at) == designation)
            return;
        element->SetName(prefix % QLatin1Char(' ') % designation);
    };
    // The set's prefix wins over the fallback. With neither a set nor a fallback the name is left
    // as it is.
    if (TLesniMnozina *set = DirectSet(element))
        nameBy(set->PredponaName());
    else if (!fallbackPrefix.isEmpty())
        nameBy(fallbackPrefix);
}

// ------------------------------------------------------------ TLesniPrvek

PLUVO_DEFINE_CLASS(TLesniPrvek, TObecnyLesniPrvek, kLesniPrvekUnit)

void TLesniPrvek::declareProperties(PropertyTable<TLesniPrvek> &t)
{
    declareAggregates(t);
    t.field("KontrolaP0110", &Self::FKontrolaP0110);
    t.field("JeNactenCely", &Self::FJeNactenCely);
    // The plan's code lists found through the owners; none without them.
    t.readOnly("ciselPluvo", &Self::ciselPluvoProp);
}

TLesniPrvek::TLesniPrvek()
{
    SetRId(-1);
    SetPuvodni_oznaceni(kNovyPrvek);
}

TKategorie1MN *TLesniPrvek::Kategorie1Mn()
{
    // With no name passed, the set is looked up by its class name. That is enough for a live set,
    // as long as its deleted twin bears another name.
    return childSet(FKategorie1Mn);
}

TZvlStMN *TLesniPrvek::ZvlStMn()
{
    return childSet(FZvlStMn);
}

TOrg_UrovenMN *TLesniPrvek::Org_UrovenMn()
{
    return childSet(FOrg_UrovenMn);
}

TKategorie1MN *TLesniPrvek::SmazanyKategorie1Mn()
{
    // The twin has the same class as the live set, so it needs a name of its own. Without one, the
    // search by class name could take the live set over as the deleted one.
    return childSet(FSmazanyKategorie1Mn, "SmazanyKategorie1Mn");
}

TZvlStMN *TLesniPrvek::SmazanyZvlStMn()
{
    return childSet(FSmazanyZvlStMn, "SmazanyZvlStMn");
}

TOrg_UrovenMN *TLesniPrvek::SmazanyOrg_UrovenMn()
{
    return childSet(FSmazanyOrg_UrovenMn, "SmazanyOrg_UrovenMn");
}

TOrg_UrovenMN *TLesniPrvek::ExistujiciOrg_UrovenMn() const
{
    // Can still fill the field although the method is const, when a set read back among the
    // children is taken over. Callers must expect null.
    return existingSet(FOrg_UrovenMn);
}

TKategorie1MN *TLesniPrvek::ExistujiciKategorie1Mn() const
{
    return existingSet(FKategorie1Mn);
}

TZvlStMN *TLesniPrvek::ExistujiciZvlStMn() const
{
    return existingSet(FZvlStMn);
}

bool TLesniPrvek::GetMaSmazany() const
{
    // The names must match those in the Smazany getters above, or twins read back from a model
    // file would not be found. Asking makes no set, so this check leaves the element's children as
    // they were.
    return holdsElements(FSmazanyKategorie1Mn, "SmazanyKategorie1Mn") ||
           holdsElements(FSmazanyZvlStMn, "SmazanyZvlStMn") ||
           holdsElements(FSmazanyOrg_UrovenMn, "SmazanyOrg_UrovenMn");
}

// The choice between freeing and keeping depends on this parent, not on the child: a new child of
// a stored parent still goes to the deleted twin. The twin comes through a callback so that the
// early returns never make an empty one.
void TLesniPrvek::moveToDeleted(TLesniMnozina *live, const std::function<TLesniMnozina *()> &deleted,
                                TElement *child)
{
    // A child that is not in the live set is ignored, so a second call for a child already moved
    // does nothing.
    if (!live || !child || !live->PrvekJeVMnozine(child))
        return;
    // A row that was never stored has no row of its children either.
    if (GetBylNoveVytvoren()) {
        // The child is gone after this call, so callers must not use their pointer once the method
        // returns.
        live->FreeElement(child);
        return;
    }
    live->RemoveElement(child);
    if (TLesniMnozina *target = deleted())
        target->AddElement(child);
}

// ------------------------------------------------------------ TLesniSlozenyPrvek

PLUVO_DEFINE_CLASS(TLesniSlozenyPrvek, TLesniPrvek, kLesniPrvekUnit)

void TLesniSlozenyPrvek::declareProperties(PropertyTable<TLesniSlozenyPrvek> &t)
{
    t.readOnly("PlochaPUPFL", &Self::PlochaPUPFL);
    t.readOnly("VymeraPUPFL", &Self::VymeraPUPFL);
}

// ------------------------------------------------------------ TLesniPlosnyPrvek

PLUVO_DEFINE_CLASS(TLesniPlosnyPrvek, TLesniPrvek, kLesniPrvekUnit)

void TLesniPlosnyPrvek::declareProperties(PropertyTable<TLesniPlosnyPrvek> &t)
{
    declareCodeListNames(t);
    // The nature-protection code sets: a read makes the empty set when
    // the element has none yet.
    t.readOnly("EVL_KODmn", &Self::EVL_KODmn);
    t.readOnly("NPP_KODmn", &Self::NPP_KODmn);
    t.readOnly("NPR_KODmn", &Self::NPR_KODmn);
    t.field("PouzivatPlochuJakoVymeru", &Self::FPouzivatPlochuJakoVymeru);
    t.field("PlochaDleP0110", &Self::FPlochaDleP0110);
    t.field("VymeraDleP0110", &Self::FVymeraDleP0110);
    t.field("Plocha0", &Self::FPlocha0);
    t.field("StaraPlocha", &Self::FStaraPlocha);
    // Gives the stored measured area directly, whereas Plocha below is read through its getter,
    // which can answer with the measured area instead of the stored FPlocha.
    t.field("Vymera", &Self::FVymera);
    t.add("Plocha", &Self::Plocha, &Self::SetPlocha);
    t.field("KVAL_P", &Self::FKVAL_P);
    t.field("POT_VLAST", &Self::FPOT_VLAST);
    t.field("SKUPPARC", &Self::FSKUPPARC);
    // The getter takes 200000 off stored values above 199999, so 201234 reads as 1234 while 199999
    // stays.
    t.add("LES_URAD", &Self::LES_URAD, &Self::SetLES_URADDleRezimu);
    // The same field without that reduction: a stored 201234 reads as 201234 here.
    t.field("LLES_URAD", &Self::FLES_URAD);
    t.field("KU_KOD", &Self::FKU_KOD1);
    t.add("KU_KOD_xml", &Self::KU_KOD_xml, &Self::SetKU_KOD_xml).stored(false);
    t.field("MAJ_KODtransf", &Self::FMAJ_KODtransf);
    t.field("MAJ_DRUHtransf", &Self::FMAJ_DRUHtransf);
    t.field("Zona1", &Self::FZona);
    t.add("LT", &Self::LT, &Self::SetLT);
    t.add("SLT", &Self::SLT, &Self::SetSLT);
    t.field("PLT", &Self::FPLT);
    // Writes the same FPLT as PLT, but reads through the exchange getter, so the two names can
    // answer differently.
    t.add("PLT_XML", &Self::PLT_XML, &Self::SetPLT).stored(false);
    t.field("CIL_HS", &Self::FCIL_HS);
    t.field("PO_KOD", &Self::FPO_KOD);
    t.field("CHKO_KOD", &Self::FCHKO_KOD);
    t.field("CHKO_Z_KOD", &Self::FCHKO_Z_KOD);
    t.field("NP_KOD", &Self::FNP_KOD);
    t.field("NP_Z_KOD1", &Self::FNP_Z_KOD1);
    t.add("NP_Z_KOD_2020", &Self::NP_Z_KOD_2020, &Self::SetNP_Z_KOD_2020);
    t.field("PP_KOD", &Self::FPP_KOD);
    t.field("PR_KOD", &Self::FPR_KOD);
    t.field("SCHU_KOD", &Self::FSCHU_KOD);
    t.add("SCHU_KOD_XML", &Self::SCHU_KOD_XML, &Self::SetSCHU_KOD_XML).stored(false);
    t.field("MNG_REZIM", &Self::FMNG_REZIM);
    t.field("LVS", &Self::FLVS);
    t.add("LVS_XML", &Self::LVS_XML, &Self::SetLVS).stored(false);
    // second names
    t.field("KAT_PAR_KOD", &Self::FPOT_VLAST);
    // MNG_REZIM, MNG_REZ and NPS_KOD_1 share one field, so a write through one name changes what
    // the others read.
    t.field("MNG_REZ", &Self::FMNG_REZIM);
    t.field("NPS_KOD_1", &Self::FMNG_REZIM);
    t.add("KATUZE_KOD", &Self::KU_KOD_xml, &Self::SetKU_KOD_xml).stored(false);
    // value rules; the code sets are stored as the element's children
    t.add("ORP", &Self::LES_URAD, &Self::SetORP).stored(false);
    t.add("CHS", &Self::CHS, &Self::SetCHS).stored(false);
    t.add("OCHR_PRIR", &Self::OCHR_PRIR, &Self::SetOCHR_PRIR).stored(false);
    t.add("LT_XML", &Self::LT_XML, &Self::SetLT).stored(false);
    t.readOnly("ChybaVOchrPrir", &Self::ChybaVOchrPrir);
    t.readOnly("OCHR_PRIR_sumava", &Self::OCHR_PRIR_sumava);
    t.readOnly("CHKO_KOD_Z_KOD", &Self::CHKO_KOD_Z_KOD);
    t.readOnly("NP_KOD_Z_KOD", &Self::NP_KOD_Z_KOD);
    // print forms
    t.readOnly("OCHR_PRIR_Nazvy", &Self::OCHR_PRIR_Nazvy);
    t.readOnly("PO_Nazev_DUN", &Self::PO_Nazev_DUN);
    t.readOnly("CHKO_Nazev_DUN", &Self::CHKO_Nazev_DUN);
    t.readOnly("CHKO_Z_KOD_DUN", &Self::CHKO_Z_KOD_DUN);
    t.readOnly("NP_Nazev_DUN", &Self::NP_Nazev_DUN);
    t.readOnly("NP_Z_KOD1_DUN", &Self::NP_Z_KOD1_DUN);
    t.readOnly("NP_Z_KOD2020_DUN", &Self::NP_Z_KOD2020_DUN);
    t.readOnly("PP_Nazev_DUN", &Self::PP_Nazev_DUN);
    t.readOnly("PR_Nazev_DUN", &Self::PR_Nazev_DUN);
    t.readOnly("SCHU_Nazev_DUN", &Self::SCHU_Nazev_DUN);
    t.readOnly("EVL_NazevMN_DUN", &Self::EVL_NazevMN_DUN);
    t.readOnly("NPP_NazevMN_DUN", &Self::NPP_NazevMN_DUN);
    t.readOnly("NPR_NazevMN_DUN", &Self::NPR_NazevMN_DUN);
    // Write-only entries act on the element when assigned and offer no value to read back under
    // their name.
    t.writeOnly("LES_URAD_Z_KU_KOD", &Self::SetLES_URAD_Z_KU_KOD);
    t.writeOnly("NactiORPzKU6", &Self::SetNactiORPzKU6);
    t.add("EVL_KOD", &Self::EVL_KOD, &Self::SetEVL_KOD).stored(false);
    t.add("EVL_KODLom", &Self::EVL_KODLom, &Self::SetEVL_KODLom).stored(false);
    t.add("EVL_KOD_XML", &Self::EVL_KOD_XML, &Self::SetEVL_KOD_XML).stored(false);
    t.add("NPP_KOD", &Self::NPP_KOD, &Self::SetNPP_KOD).stored(false);
    t.add("NPP_KODLom", &Self::NPP_KODLom, &Self::SetNPP_KODLom).stored(false);
    t.add("NPP_KOD_XML", &Self::NPP_KOD_XML, &Self::SetNPP_KOD_XML).stored(false);
    t.add("NPR_KOD", &Self::NPR_KOD, &Self::SetNPR_KOD).stored(false);
    t.add("NPR_KODLom", &Self::NPR_KODLom, &Self::SetNPR_KODLom).stored(false);
    t.add("NPR_KOD_XML", &Self::NPR_KOD_XML, &Self::SetNPR_KOD_XML).stored(false);
    t.add("CISLO_TEL_Lom", &Self::CISLO_TEL_Lom, &Self::SetCISLO_TEL_Lom).stored(false);
    t.add("CISLO_TEL_XML", &Self::CISLO_TEL_XML, &Self::SetCISLO_TEL_XML).stored(false);
    t.writeOnly("PridejCislo_TEL", &Self::PridejCislo_TEL);
}

TPorost *TLesniPlosnyPrvek::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
}

TNasobny_LongIntMN *TLesniPlosnyPrvek::ExistujiciEVL_KODmn() const
{
    // The three code sets share one class, so each is told apart by name alone. The text must
    // equal the one in the making getter below, or a set read back from a file would be missed.
    return existingSet(FEVL_KODmn, "EVL_KODmn");
}

TNasobny_LongIntMN *TLesniPlosnyPrvek::ExistujiciNPP_KODmn() const
{
    return existingSet(FNPP_KODmn, "NPP_KODmn");
}

TNasobny_LongIntMN *TLesniPlosnyPrvek::ExistujiciNPR_KODmn() const
{
    return existingSet(FNPR_KODmn, "NPR_KODmn");
}

TNasobny_LongIntMN *TLesniPlosnyPrvek::EVL_KODmn()
{
    return childSet(FEVL_KODmn, "EVL_KODmn");
}

TNasobny_LongIntMN *TLesniPlosnyPrvek::NPP_KODmn()
{
    return childSet(FNPP_KODmn, "NPP_KODmn");
}

TNasobny_LongIntMN *TLesniPlosnyPrvek::NPR_KODmn()
{
    return childSet(FNPR_KODmn, "NPR_KODmn");
}

TNasobny_VlastnikMN *TLesniPlosnyPrvek::Nasobny_VlastnikMN()
{
    // The sole set of its class declared here, so the class name suffices for the search.
    return childSet(FNasobny_VlastnikMN);
}

// ------------------------------------------------------------ TLesniPlosnyNeporostniPrvek

PLUVO_DEFINE_CLASS(TLesniPlosnyNeporostniPrvek, TLesniPlosnyPrvek, kLesniPrvekUnit)

void TLesniPlosnyNeporostniPrvek::declareProperties(PropertyTable<TLesniPlosnyNeporostniPrvek> &t)
{
    // This is the class's own declareCodeListNames, which hides the one of TLesniPlosnyPrvek.
    declareCodeListNames(t);
    t.field("VYUZITI", &Self::FVYUZITI);
    t.field("INV_CIS", &Self::FINV_CIS);
    // Owner code and kind are taken from the owning stand, so they cannot be set on the row
    // itself.
    t.readOnly("MAJ_KOD", &Self::MAJ_KOD);
    t.readOnly("MAJ_DRUH", &Self::MAJ_DRUH);
}

TCastParcelyMN *TLesniPlosnyNeporostniPrvek::CastParcelyMN()
{
    return childSet(FCastParcelyMN);
}

TCastParcely *TLesniPlosnyNeporostniPrvek::CastParcely()
{
    // Makes the set when it is missing, so even a plain read can add a child to the row.
    return CastParcelyMN()->CastParcely();
}

void TLesniPlosnyNeporostniPrvek::createArealColourList(const QStringList &properties)
{
    // The class's own entries come first because the second call appends to the list.
    createColourList(properties);
    appendNatureProtectionColours();
}

} // namespace pluvo
