/*
 * Gives forest elements their common state, names and sets of child rows. Classes register their
 * members under property names, so a value can be reached by name as well as through a method.
 * Some child sets come in pairs, live and deleted; moveToDeleted carries a row from one to the
 * other, and GetMaSmazany tells whether a deleted set holds anything. DirectSet and
 * NameByDesignation serve the setters of derived rows, which name an element after the set it lies
 * in.
 */
#include "forest/model/e_LesniPrvek.h"

#include "forest/model/ForestProperties.h"
#include "forest/model/HierarchyHelpers.h"
#include "forest/model/e_HierarchieMnoziny.h"
#include "forest/model/e_NeporostniPrvky.h"
#include "forest/model/e_Oddeleni.h"
#include "forest/model/e_RadkyPorostu.h"

namespace pluvo {

namespace {
constexpr const char *kUnit = "e_LesniPrvek";
}

// Walks the owners in index order and returns the first that is a set, or null when there is none;
// owners of owners are not looked at.
TLesniMnozina *DirectSet(const TElement *element)
{
    for (int i = 0; i < element->GetOwnersCount(); ++i)
        if (auto *set = dynamic_cast<TLesniMnozina *>(element->GetOwnerEntity(i)))
            return set;
    return nullptr;
}

QStringList PropertyNames(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *name : names)
        out << QString::fromLatin1(name);
    return out;
}

// Callers store the new value before calling this, since ValueWritten runs on every path, even
// when neither a set nor a fallback prefix gives a name and the old one stays. A set's prefix wins
// over the fallback: with prefix P and designation 5 the name becomes "P 5".
void NameByDesignation(TObecnyLesniPrvek *element, const QString &designation, const QString &fallbackPrefix)
{
    if (TLesniMnozina *set = DirectSet(element))
        element->SetName(set->PredponaName() + QLatin1Char(' ') + designation);
    else if (!fallbackPrefix.isEmpty())
        element->SetName(fallbackPrefix + QLatin1Char(' ') + designation);
    element->ValueWritten();
}

// ------------------------------------------------------------ TLesniPrvek

PLUVO_DEFINE_CLASS(TLesniPrvek, TObecnyLesniPrvek, kUnit)

void TLesniPrvek::declareProperties(PropertyTable<TLesniPrvek> &table)
{
    ForestProperties<TLesniPrvek>(table)
        .field("KontrolaP0110", &TLesniPrvek::FKontrolaP0110)
        .field("JeNactenCely", &TLesniPrvek::FJeNactenCely);
}

TLesniPrvek::TLesniPrvek()
{
    SetRId(-1);
    SetPuvodni_oznaceni(kNovyPrvek);
}

TKategorie1MN *TLesniPrvek::Kategorie1Mn()
{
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
    // The explicit name keeps this set apart from the live one, which has the same type.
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

TKategorie1MN *TLesniPrvek::ExistujiciKategorie1Mn() const
{
    return existingSet(FKategorie1Mn);
}

TZvlStMN *TLesniPrvek::ExistujiciZvlStMn() const
{
    return existingSet(FZvlStMn);
}

// Derived classes call this version first and then test deleted sets of their own, so a new
// deleted set must be added to the check of the class that holds it.
bool TLesniPrvek::GetMaSmazany() const
{
    return holdsElements(FSmazanyKategorie1Mn, "SmazanyKategorie1Mn") ||
           holdsElements(FSmazanyZvlStMn, "SmazanyZvlStMn") ||
           holdsElements(FSmazanyOrg_UrovenMn, "SmazanyOrg_UrovenMn");
}

// The deleted set is passed as a function so that it is asked for only when a row is really to be
// put there; the early returns never call it.
void TLesniPrvek::moveToDeleted(TLesniMnozina *live, const std::function<TLesniMnozina *()> &deleted,
                                TElement *child)
{
    if (!live || !child || !live->PrvekJeVMnozine(child))
        return;
    // A row that was never stored has no row of its children either.
    if (GetBylNoveVytvoren()) {
        // The flag asked is the parent's, not the child's, so any child row of a newly created
        // parent goes this way.
        live->FreeElement(child);
        return;
    }
    // The row leaves the live set before it enters the deleted one, so it is not listed in both.
    live->RemoveElement(child);
    if (TLesniMnozina *target = deleted())
        target->AddElement(child);
}

// ------------------------------------------------------------ TLesniSlozenyPrvek

PLUVO_DEFINE_CLASS_NOPROPS(TLesniSlozenyPrvek, TLesniPrvek, kUnit)

// ------------------------------------------------------------ TLesniPlosnyPrvek

PLUVO_DEFINE_CLASS(TLesniPlosnyPrvek, TLesniPrvek, kUnit)

void TLesniPlosnyPrvek::declareProperties(PropertyTable<TLesniPlosnyPrvek> &table)
{
    using C = TLesniPlosnyPrvek;
    // Several names may share one member: KAT_PAR_KOD and POT_VLAST both reach FPOT_VLAST, and
    // MNG_REZ and NPS_KOD_1 both reach FMNG_REZIM, so the last write under either name counts.
    // LES_URAD goes through its setter, while LLES_URAD binds FLES_URAD directly and bypasses it.
    ForestProperties<C>(table)
        .field("PouzivatPlochuJakoVymeru", &C::FPouzivatPlochuJakoVymeru)
        .field("PlochaDleP0110", &C::FPlochaDleP0110)
        .field("VymeraDleP0110", &C::FVymeraDleP0110)
        .field("Plocha0", &C::FPlocha0)
        .field("StaraPlocha", &C::FStaraPlocha)
        .field("Vymera", &C::FVymera)
        .field("Plocha", &C::FPlocha)
        .field("KVAL_P", &C::FKVAL_P)
        .field("POT_VLAST", &C::FPOT_VLAST)
        .field("SKUPPARC", &C::FSKUPPARC)
        .add("LES_URAD", &C::LES_URAD, &C::SetLES_URAD)
        .field("LLES_URAD", &C::FLES_URAD)
        .field("KU_KOD", &C::FKU_KOD1)
        .field("MAJ_KODtransf", &C::FMAJ_KODtransf)
        .field("MAJ_DRUHtransf", &C::FMAJ_DRUHtransf)
        .field("Zona1", &C::FZona)
        .field("LT", &C::FLT)
        .field("SLT", &C::FSLT)
        .field("PLT", &C::FPLT)
        .field("PLT_XML", &C::FPLT)
        .field("CIL_HS", &C::FCIL_HS)
        .field("PO_KOD", &C::FPO_KOD)
        .field("CHKO_KOD", &C::FCHKO_KOD)
        .field("CHKO_Z_KOD", &C::FCHKO_Z_KOD)
        .field("NP_KOD", &C::FNP_KOD)
        .field("NP_Z_KOD1", &C::FNP_Z_KOD1)
        .field("NP_Z_KOD_2020", &C::FNP_Z_KOD_2020)
        .field("PP_KOD", &C::FPP_KOD)
        .field("PR_KOD", &C::FPR_KOD)
        .field("SCHU_KOD", &C::FSCHU_KOD)
        .field("MNG_REZIM", &C::FMNG_REZIM)
        .field("LVS", &C::FLVS)
        .field("LVS_XML", &C::FLVS)
        // second names
        .field("KAT_PAR_KOD", &C::FPOT_VLAST)
        .field("MNG_REZ", &C::FMNG_REZIM)
        .field("NPS_KOD_1", &C::FMNG_REZIM);
}

TPorost *TLesniPlosnyPrvek::OwnerPorost() const
{
    return OwnerTypu<TPorost>();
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
    return childSet(FNasobny_VlastnikMN);
}

// ------------------------------------------------------------ TLesniPlosnyNeporostniPrvek

PLUVO_DEFINE_CLASS(TLesniPlosnyNeporostniPrvek, TLesniPlosnyPrvek, kUnit)

void TLesniPlosnyNeporostniPrvek::declareProperties(PropertyTable<TLesniPlosnyNeporostniPrvek> &table)
{
    using C = TLesniPlosnyNeporostniPrvek;
    ForestProperties<C>(table).field("VYUZITI", &C::FVYUZITI).field("INV_CIS", &C::FINV_CIS);
}

TCastParcelyMN *TLesniPlosnyNeporostniPrvek::CastParcelyMN()
{
    return childSet(FCastParcelyMN);
}

TCastParcely *TLesniPlosnyNeporostniPrvek::CastParcely()
{
    return CastParcelyMN()->CastParcely();
}

// The property colours come first and the nature protection ones after them; TBezlesi,
// TJinyPozemek and TOstatni all build their lists through here.
void TLesniPlosnyNeporostniPrvek::createArealColourList(const QStringList &properties)
{
    createColourList(properties);
    appendNatureProtectionColours();
}

} // namespace pluvo
