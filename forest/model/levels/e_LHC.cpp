/*
 * Binds the values of the header and of the owner to their property names, and gives the header
 * typed access to the current element of the levels beneath it. The getters form chains: each asks
 * the getter of the level above for its element and then one set of that element. The Vzdy chain
 * makes what is absent, the VzdyN getters differ from it in the last step, and the KdyzJe chain
 * only reads and ends at the first gap. The chains share the current element of each set, so
 * changing it at one level changes what the getters of the lower levels return. The sets of
 * compartments and owners directly under the header are held to a single element.
 */
#include "forest/model/levels/e_LHC.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"

namespace pluvo {

namespace {

// Shared by the three class definitions below, so that they name the same unit.
constexpr const char *kLHCUnit = "e_LHC";

// The current element of a set, made to exist, when it is of the level's
// class; none when the set is missing or its current element is of another
// class. The class is told by the class descriptions: the flat view walks
// this chain for every value it reads.
template <typename T> T *vzdy(TLesniMnozina *set)
{
    return set ? ElementAs<T>(set->GetAktualniPrvekVzdy()) : nullptr;
}

// Follows the same rules as vzdy but sends the set its VzdyN request.
template <typename T> T *vzdyN(TLesniMnozina *set)
{
    return set ? ElementAs<T>(set->GetAktualniPrvekVzdyN()) : nullptr;
}

// Asks only for an element that is already there, so null is an ordinary answer and callers have
// to check for it.
template <typename T> T *kdyzJe(TLesniMnozina *set)
{
    return set ? ElementAs<T>(set->GetAktualniPrvekKdyzJe()) : nullptr;
}

} // namespace

// ------------------------------------------------------------ TLHC

PLUVO_DEFINE_CLASS(TLHC, TLesniSlozenyPrvek, kLHCUnit)

void TLHC::declareProperties(PropertyTable<TLHC> &t)
{
    // A field entry ties a name directly to a member, while an add entry goes through a getter and
    // a setter. The names are the keys by which the values are reached, so renaming a member is
    // harmless but changing a text is not.
    t.field("LHC_KOD", &Self::FLHC_KOD);
    // The _XML entries have no member of their own in this table: they work through accessors and
    // are marked as not stored, beside the plain entry of the same base name.
    t.add("LHC_KOD_XML", &Self::LHC_KOD_XML, &Self::SetLHC_KOD_XML).stored(false);
    t.field("LHC_KOD_ID", &Self::FLHC_KOD_ID);
    t.field("LHC_NAZ", &Self::FLHC_NAZ);
    t.field("LHP_OD", &Self::FLHP_OD);
    t.field("LHP_DO", &Self::FLHP_DO);
    t.field("UHUL_KOD", &Self::FUHUL_KOD);
    t.field("PUVOD_DAT", &Self::FPUVOD_DAT);
    t.field("ETAT_TO", &Self::FETAT_TO);
    t.field("ETAT_TV", &Self::FETAT_TV);
    t.add("ETAT_TO_XML", &Self::ETAT_TO_XML, &Self::SetETAT_TO_XML).stored(false);
    t.add("ETAT_TV_XML", &Self::ETAT_TV_XML, &Self::SetETAT_TV_XML).stored(false);
    t.field("ETAT", &Self::FETAT);
    t.field("ETAT_TVYB", &Self::FETAT_TVYB);
    t.field("LHP_Z_OD", &Self::FLHP_Z_OD);
    t.field("LHP_Z_DO", &Self::FLHP_Z_DO);
    t.field("LHP_Z_TAX", &Self::FLHP_Z_TAX);
    t.field("LHP_TAX", &Self::FLHP_TAX);
    t.field("LHP_LIC", &Self::FLHP_LIC);
    t.field("LHP_Z_LIC", &Self::FLHP_Z_LIC);
    t.field("MVYCH_DO40", &Self::FMVYCH_DO40);
    t.field("VYCH_DO40", &Self::FVYCH_DO40);
    t.add("MVYCH_DO40_XML", &Self::MVYCH_DO40_XML, &Self::SetMVYCH_DO40_XML).stored(false);
    t.add("VYCH_DO40_XML", &Self::VYCH_DO40_XML, &Self::SetVYCH_DO40_XML).stored(false);
    t.field("TEZ_PROC", &Self::FTEZ_PROC);
    t.field("NOR_PAS", &Self::FNOR_PAS);
    t.field("LHC_PN_PRO", &Self::FLHC_PN_PRO);
    t.field("LHC_IND", &Self::FLHC_IND);
    t.field("LHC_IND_TV", &Self::FLHC_IND_TV);
    t.field("LHC_IND_TO", &Self::FLHC_IND_TO);
    t.field("LHC_MAX", &Self::FLHC_MAX);
    t.field("LHP_NEZDAR", &Self::FLHP_NEZDAR);
    t.field("KU_DATUM", &Self::FKU_DATUM);
    // Uses accessors like the _XML entries but does not carry their stored(false) mark.
    t.add("LHO", &Self::LHO, &Self::SetLHO);
    t.field("VerzeProPark", &Self::FVerzeProPark);
    t.field("VerzeProZezuzi", &Self::FVerzeProZezuzi);
    t.field("VerzeProZURUzezud", &Self::FVerzeProZURUzezud);
    t.field("VerzeProZiduv", &Self::FVerzeProZiduv);
    t.field("ExportProLCR", &Self::FExportProLCR);
    t.field("VerzeProVovAzor", &Self::FVerzeProVovAzor);
    t.field("LHC_PIL", &Self::fLHC_PIL);
    t.field("LHC_PIL_HA", &Self::fLHC_PIL_HA);
    t.field("LHC_PIL_CHYB", &Self::fLHC_PIL_CHYB);
    t.field("PRIR_CEL", &Self::fPRIR_CEL);
    t.field("PRIR_HA", &Self::fPRIR_HA);
    t.field("PRIR_CHYB", &Self::fPRIR_CHYB);
    t.field("LHC_INV_ZAS_CEL", &Self::fLHC_INV_ZAS_CEL);
    t.field("LHC_INV_ZAS_HA", &Self::fLHC_INV_ZAS_HA);
    t.field("LHC_INV_ZAS_CHYB", &Self::fLHC_INV_ZAS_CHYB);
    t.field("PLOCHA_PIL", &Self::fPLOCHA_PIL);
    // second names
    t.field("LHO_OD", &Self::FLHP_OD);
    // The LHO_ names from LHO_OD to LHO_NEZDAR bind the members already bound under the LHP_
    // names. A value written by one name is therefore read back by the other; writing LHO_DO
    // changes LHP_DO.
    t.field("LHO_DO", &Self::FLHP_DO);
    t.field("LHO_Z_OD", &Self::FLHP_Z_OD);
    t.field("LHO_Z_DO", &Self::FLHP_Z_DO);
    t.field("LHO_Z_TAX", &Self::FLHP_Z_TAX);
    t.field("LHO_TAX", &Self::FLHP_TAX);
    t.field("LHO_LIC", &Self::FLHP_LIC);
    t.field("LHO_Z_LIC", &Self::FLHP_Z_LIC);
    t.field("LHO_NEZDAR", &Self::FLHP_NEZDAR);
}

TLHC::TLHC() = default;

TOddeleniMN *TLHC::OddeleniMN()
{
    // The header holds one compartment at a time: adding the next one frees
    // the previous one with its whole subtree.
    TOddeleniMN *set = childSet(FOddeleniMN);
    // Repeated on every call because childSet may have made the set just now.
    set->SetNechavatJenJedenPrvek(true);
    return set;
}

// Makes no set, but puts the one-element rule on a set that exists, so the rule holds whichever of
// the two getters is called first.
TOddeleniMN *TLHC::existingOddeleniMN()
{
    TOddeleniMN *set = existingSet(FOddeleniMN);
    if (set)
        set->SetNechavatJenJedenPrvek(true);
    return set;
}

// The owners are under the same one-element rule as the compartments, so a pointer to an owner
// must not be kept across the adding of another one.
TMajitelMN *TLHC::MajitelMN()
{
    TMajitelMN *set = childSet(FMajitelMN);
    set->SetNechavatJenJedenPrvek(true);
    return set;
}

// Goes through OddeleniMN and so makes the set when it is missing; OddeleniKdyzJe is the one that
// reads without this effect.
TOddeleni *TLHC::Oddeleni()
{
    return OddeleniMN()->Oddeleni();
}

TMajitel *TLHC::Majitel()
{
    return MajitelMN()->Majitel();
}

// ---- made to exist

TOddeleni *TLHC::OddeleniVzdy()
{
    // The top of the Vzdy chain: every deeper getter of that kind comes through here, and through
    // OddeleniMN with its one-element rule.
    return vzdy<TOddeleni>(OddeleniMN());
}

TOddeleni *TLHC::OddeleniVzdyN()
{
    return vzdyN<TOddeleni>(OddeleniMN());
}

// The level above is requested with Vzdy too, so asking for a deep element fills in the whole path
// to it. These getters are therefore not for mere lookups.
TDilec *TLHC::DilecVzdy()
{
    TOddeleni *compartment = OddeleniVzdy();
    return compartment ? vzdy<TDilec>(compartment->DilecMN()) : nullptr;
}

// Only the last step uses the VzdyN request; the compartment above still comes from plain
// OddeleniVzdy. The other VzdyN getters below follow the same pattern.
TDilec *TLHC::DilecVzdyN()
{
    TOddeleni *compartment = OddeleniVzdy();
    return compartment ? vzdyN<TDilec>(compartment->DilecMN()) : nullptr;
}

TPorost *TLHC::PorostVzdy()
{
    TDilec *sub = DilecVzdy();
    return sub ? vzdy<TPorost>(sub->PorostMN()) : nullptr;
}

TPorost *TLHC::PorostVzdyN()
{
    TDilec *sub = DilecVzdy();
    return sub ? vzdyN<TPorost>(sub->PorostMN()) : nullptr;
}

TPorostniSkupina *TLHC::PorostniSkupinaVzdy()
{
    TPorost *stand = PorostVzdy();
    return stand ? vzdy<TPorostniSkupina>(stand->PorostniSkupinaMN()) : nullptr;
}

TPorostniSkupina *TLHC::PorostniSkupinaVzdyN()
{
    TPorost *stand = PorostVzdy();
    return stand ? vzdyN<TPorostniSkupina>(stand->PorostniSkupinaMN()) : nullptr;
}

TEtaz *TLHC::EtazVzdy()
{
    TPorostniSkupina *group = PorostniSkupinaVzdy();
    return group ? vzdy<TEtaz>(group->EtazMN()) : nullptr;
}

// On an empty header this one call makes a compartment, a TDilec, a stand, a group, a storey and a
// species row, each becoming the parent for the next.
TDrevina *TLHC::DrevinaVzdy()
{
    TEtaz *storey = EtazVzdy();
    return storey ? vzdy<TDrevina>(storey->DrevinaMN()) : nullptr;
}

TDrevina *TLHC::DrevinaVzdyN()
{
    TEtaz *storey = EtazVzdy();
    return storey ? vzdyN<TDrevina>(storey->DrevinaMN()) : nullptr;
}

// The longest of the chains, passing through seven sets from the compartments to the damage rows.
TPoskozeni *TLHC::PoskozeniVzdy()
{
    TDrevina *species = DrevinaVzdy();
    return species ? vzdy<TPoskozeni>(species->PoskozeniMN()) : nullptr;
}

// Branches off at the storey, beside the species rows, so no species row is made on the way.
TZalesneni *TLHC::ZalesneniVzdy()
{
    TEtaz *storey = EtazVzdy();
    return storey ? vzdy<TZalesneni>(storey->ZalesneniMN()) : nullptr;
}

TZalesneni *TLHC::ZalesneniVzdyN()
{
    TEtaz *storey = EtazVzdy();
    return storey ? vzdyN<TZalesneni>(storey->ZalesneniMN()) : nullptr;
}

// These rows hang directly on the stand, so the walk ends there and makes neither a group nor a
// storey.
TBezlesi *TLHC::BezlesiVzdy()
{
    TPorost *stand = PorostVzdy();
    return stand ? vzdy<TBezlesi>(stand->BezlesiMN()) : nullptr;
}

TJinyPozemek *TLHC::JinyPozemekVzdy()
{
    TPorost *stand = PorostVzdy();
    return stand ? vzdy<TJinyPozemek>(stand->JinyPozemekMN()) : nullptr;
}

TOstatni *TLHC::OstatniVzdy()
{
    TPorost *stand = PorostVzdy();
    return stand ? vzdy<TOstatni>(stand->OstatniMN()) : nullptr;
}

// Status rows belong to the stand as well, as do the category rows below, and need no group.
TZvlSt *TLHC::ZvlStVzdy()
{
    TPorost *stand = PorostVzdy();
    return stand ? vzdy<TZvlSt>(stand->ZvlStMn()) : nullptr;
}

TZvlSt *TLHC::ZvlStVzdyN()
{
    TPorost *stand = PorostVzdy();
    return stand ? vzdyN<TZvlSt>(stand->ZvlStMn()) : nullptr;
}

TKategorie1 *TLHC::KategorieVzdy()
{
    TPorost *stand = PorostVzdy();
    return stand ? vzdy<TKategorie1>(stand->Kategorie1Mn()) : nullptr;
}

TKategorie1 *TLHC::KategorieVzdyN()
{
    TPorost *stand = PorostVzdy();
    return stand ? vzdyN<TKategorie1>(stand->Kategorie1Mn()) : nullptr;
}

// ---- when they exist (no set is made on the way either)

TOddeleni *TLHC::OddeleniKdyzJe()
{
    // Starts from existingOddeleniMN, because OddeleniMN would make the set and break the promise
    // of this chain to change nothing.
    return kdyzJe<TOddeleni>(existingOddeleniMN());
}

// A gap at any level comes down the chain as null, so one missing compartment makes every getter
// below it return null. The sets are fetched by the Existujici getters for the same reason as
// above.
TDilec *TLHC::DileckdyzJe()
{
    TOddeleni *compartment = OddeleniKdyzJe();
    return compartment ? kdyzJe<TDilec>(compartment->ExistujiciDilecMN()) : nullptr;
}

TPorost *TLHC::PorostkdyzJe()
{
    TDilec *sub = DileckdyzJe();
    return sub ? kdyzJe<TPorost>(sub->ExistujiciPorostMN()) : nullptr;
}

TPorostniSkupina *TLHC::PorostniSkupinakdyzJe()
{
    TPorost *stand = PorostkdyzJe();
    return stand ? kdyzJe<TPorostniSkupina>(stand->ExistujiciPorostniSkupinaMN()) : nullptr;
}

TEtaz *TLHC::EtazkdyzJe()
{
    TPorostniSkupina *group = PorostniSkupinakdyzJe();
    return group ? kdyzJe<TEtaz>(group->ExistujiciEtazMN()) : nullptr;
}

TDrevina *TLHC::DrevinakdyzJe()
{
    TEtaz *storey = EtazkdyzJe();
    return storey ? kdyzJe<TDrevina>(storey->ExistujiciDrevinaMN()) : nullptr;
}

// Null does not tell which level was missing: there may be no damage row, or no species, storey,
// group, stand, TDilec or compartment.
TPoskozeni *TLHC::PoskozenikdyzJe()
{
    TDrevina *species = DrevinakdyzJe();
    return species ? kdyzJe<TPoskozeni>(species->ExistujiciPoskozeniMN()) : nullptr;
}

// Parts from the species chain at the storey, so it can find a row even when the storey has no
// species.
TZalesneni *TLHC::ZalesnenikdyzJe()
{
    TEtaz *storey = EtazkdyzJe();
    return storey ? kdyzJe<TZalesneni>(storey->ExistujiciZalesneniMN()) : nullptr;
}

TBezlesi *TLHC::BezlesikdyzJe()
{
    TPorost *stand = PorostkdyzJe();
    return stand ? kdyzJe<TBezlesi>(stand->ExistujiciBezlesiMN()) : nullptr;
}

TJinyPozemek *TLHC::JinyPozemekkdyzJe()
{
    TPorost *stand = PorostkdyzJe();
    return stand ? kdyzJe<TJinyPozemek>(stand->ExistujiciJinyPozemekMN()) : nullptr;
}

TOstatni *TLHC::OstatnikdyzJe()
{
    TPorost *stand = PorostkdyzJe();
    return stand ? kdyzJe<TOstatni>(stand->ExistujiciOstatniMN()) : nullptr;
}

TZvlSt *TLHC::ZvlStkdyzJe()
{
    TPorost *stand = PorostkdyzJe();
    return stand ? kdyzJe<TZvlSt>(stand->ExistujiciZvlStMn()) : nullptr;
}

TKategorie1 *TLHC::KategorieKdyzJe()
{
    TPorost *stand = PorostkdyzJe();
    return stand ? kdyzJe<TKategorie1>(stand->ExistujiciKategorie1Mn()) : nullptr;
}

// The result has the common areal type because the fallback need not be a group.
TLesniPlosnyPrvek *TLHC::PorostniSkupinakdyzJeNeboPrvniLesniPrvek()
{
    if (TPorostniSkupina *group = PorostniSkupinakdyzJe())
        return group;
    // The fallback changes from the reading chain to the making one: when there is no current
    // group, this call can make a compartment, a TDilec and a stand.
    TPorost *stand = PorostVzdy();
    return stand ? stand->PrvniLesniPrvek() : nullptr;
}

TPorost *TLHC::posledniPorost()
{
    // With no current compartment the answer is null and nothing is made.
    TOddeleni *compartment = OddeleniKdyzJe();
    return compartment ? compartment->PosledniPorostVOddeleni() : nullptr;
}

// Tries three places in turn: the current group, the last group of the current stand, and then the
// whole compartment from its end. It reads only existing sets, so null means that no group was
// found in any of them.
TPorostniSkupina *TLHC::PosledniPorostniSkupina1()
{
    TOddeleni *compartment = OddeleniKdyzJe();
    if (!compartment)
        return nullptr;
    if (TPorostniSkupina *group = PorostniSkupinakdyzJe())
        return group;
    auto lastGroupOf = [](TPorost *stand) -> TPorostniSkupina * {
        TPorostniSkupinaMN *groups = stand ? stand->ExistujiciPorostniSkupinaMN() : nullptr;
        if (!groups)
            return nullptr;
        // Goes backwards and passes over elements of another class, so the last real group is
        // returned even if something else stands after it.
        for (int i = groups->GetCount() - 1; i >= 0; --i)
            if (auto *group = dynamic_cast<TPorostniSkupina *>(groups->Get(i)))
                return group;
        return nullptr;
    };
    // The current stand comes before later ones: if it is the first of three and has groups, its
    // last group is returned although the third stand has groups too.
    if (TPorostniSkupina *group = lastGroupOf(PorostkdyzJe()))
        return group;
    TDilecMN *subs = compartment->ExistujiciDilecMN();
    // A missing set starts the index at -1 and the loop body never runs. Going backwards on both
    // levels gives the last stand that has a group: if the last stand is empty and the one before
    // it has two groups, the second of these is returned.
    for (int d = subs ? subs->GetCount() - 1 : -1; d >= 0; --d) {
        auto *sub = dynamic_cast<TDilec *>(subs->Get(d));
        TPorostMN *stands = sub ? sub->ExistujiciPorostMN() : nullptr;
        for (int p = stands ? stands->GetCount() - 1 : -1; p >= 0; --p)
            if (TPorostniSkupina *group = lastGroupOf(dynamic_cast<TPorost *>(stands->Get(p))))
                return group;
    }
    return nullptr;
}

// ------------------------------------------------------------ TMajitel

PLUVO_DEFINE_CLASS(TMajitel, TLesniSlozenyPrvek, kLHCUnit)

void TMajitel::declareProperties(PropertyTable<TMajitel> &t)
{
    t.field("MAJ_DRUH", &Self::FMAJ_DRUH);
    t.field("MAJ_KOD", &Self::FMAJ_KOD);
    // From here on the names carry a leading "b" that the members lack, FLV being reached as
    // "bLV".
    t.field("bLV", &Self::FLV);
    t.field("bTEZB_MAX", &Self::FTEZB_MAX);
    t.field("bRodneCis", &Self::FRodneCis);
    t.field("bJmePrijm", &Self::FJmePrijm);
    t.field("bICO", &Self::FICO);
    t.field("bObchodJm", &Self::FObchodJm);
    t.field("bZastupce", &Self::FZastupce);
    t.field("bAdrPSC", &Self::FAdrPSC);
    t.field("bAdrObec", &Self::FAdrObec);
    t.field("bAdrUlice", &Self::FAdrUlice);
    t.field("bAdrCDomu", &Self::FAdrCDomu);
    t.field("bObec", &Self::FObec);
    t.field("bOstatni", &Self::FOstatni);
    // This name has a double "b", unlike its neighbours, and must be looked up exactly so.
    t.field("bbKOD", &Self::FKOD);
    t.field("bDOPLKOD", &Self::FDOPLKOD);
    t.field("bCISJEDN", &Self::FCISJEDN);
    t.field("bDATVYDANI", &Self::FDATVYDANI);
    t.field("bUZIVATEL", &Self::FUZIVATEL);
    t.field("bZADATEL", &Self::FZADATEL);
    t.field("bCISORG", &Self::FCISORG);
    t.field("bODB_SPR", &Self::FODB_SPR);
    t.field("bNAJDATE", &Self::FNAJDATE);
    t.field("bNAJPLAT", &Self::FNAJPLAT);
    t.field("bCJ_ROZHOD", &Self::FCJ_ROZHOD);
    t.field("bNAHRADA", &Self::FNAHRADA);
    t.field("bPOZN", &Self::FPOZN);
    t.field("bUZIV", &Self::FUZIV);
    t.field("bDOHODA", &Self::FDOHODA);
}

TLHC *TMajitel::OwnerLHC() const
{
    return OwnerTypu<TLHC>();
}

TOddeleniMN *TMajitel::OddeleniMN()
{
    // No one-element rule is set here, unlike on the compartment set directly under the header.
    return childSet(FOddeleniMN);
}

TOddeleni *TMajitel::Oddeleni()
{
    // Makes the owner's compartment set when there is none yet, so even this lookup can change the
    // owner.
    return OddeleniMN()->Oddeleni();
}

// Defined as a descendant of TLHC that declares no properties of its own.
PLUVO_DEFINE_CLASS_NOPROPS(TLHCMoje, TLHC, kLHCUnit)

TLHC *HlavickaCelku(const TObecnyLesniPrvek &element)
{
    // The constness is cast away only to call GetLHCOwnEnt, which is not available on a const
    // element.
    auto &asked = const_cast<TObecnyLesniPrvek &>(element);
    // The header that the element itself names goes first. When that is null or not a TLHC, the
    // header is looked for among the owners instead.
    if (auto *header = dynamic_cast<TLHC *>(asked.GetLHCOwnEnt()))
        return header;
    return element.OwnerTypu<TLHC>();
}

} // namespace pluvo
