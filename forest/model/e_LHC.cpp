/*
 * Holds the head of the forest hierarchy and the ways down from it, through compartment,
 * sub-compartment, stand, group and storey to species, damage or afforestation. Each step takes
 * the current element of the set one level up, so the result follows whichever elements are
 * current. The Vzdy methods make missing sets and elements on the way, while the KdyzJe ones use
 * existing sets and give null at the first gap. The header keeps one compartment and one TMajitel
 * at a time, a limit set again whenever their sets are fetched here. A pointer to a compartment or
 * anything below it therefore ends when the next compartment is added.
 */
#include "forest/model/e_LHC.h"

#include "forest/model/ForestProperties.h"
#include "forest/model/e_Drevina.h"
#include "forest/model/e_HierarchieMnoziny.h"
#include "forest/model/e_NeporostniPrvky.h"
#include "forest/model/e_Oddeleni.h"
#include "forest/model/e_PorostniSkupina.h"
#include "forest/model/e_RadkyPorostu.h"

namespace pluvo {

namespace {

constexpr const char *kUnit = "e_LHC";

// The current element of a set, made to exist, when it is of the level's
// class; none when the set is missing or its current element is of another
// class.
template <typename T> T *vzdy(TLesniMnozina *set)
{
    return set ? dynamic_cast<T *>(set->GetAktualniPrvekVzdy()) : nullptr;
}

// The same null and class checks as vzdy, but the element comes from GetAktualniPrvekVzdyN.
template <typename T> T *vzdyN(TLesniMnozina *set)
{
    return set ? dynamic_cast<T *>(set->GetAktualniPrvekVzdyN()) : nullptr;
}

// Asks for the current element without making one, so null can mean no set, no current element or
// one of another class.
template <typename T> T *kdyzJe(TLesniMnozina *set)
{
    return set ? dynamic_cast<T *>(set->GetAktualniPrvekKdyzJe()) : nullptr;
}

} // namespace

// ------------------------------------------------------------ TLHC

PLUVO_DEFINE_CLASS(TLHC, TLesniSlozenyPrvek, kUnit)

void TLHC::declareProperties(PropertyTable<TLHC> &table)
{
    // The LHO names are second names over the LHP fields, so writing LHO_OD changes LHP_OD as
    // well. In this table LHC_KOD_XML, ETAT_TO_XML and ETAT_TV_XML are also bound straight to the
    // plain fields.
    ForestProperties<TLHC>(table)
        .field("LHC_KOD", &TLHC::FLHC_KOD)
        .field("LHC_KOD_XML", &TLHC::FLHC_KOD)
        .field("LHC_KOD_ID", &TLHC::FLHC_KOD_ID)
        .field("LHC_NAZ", &TLHC::FLHC_NAZ)
        .field("LHP_OD", &TLHC::FLHP_OD)
        .field("LHP_DO", &TLHC::FLHP_DO)
        .field("UHUL_KOD", &TLHC::FUHUL_KOD)
        .field("PUVOD_DAT", &TLHC::FPUVOD_DAT)
        .field("ETAT_TO", &TLHC::FETAT_TO)
        .field("ETAT_TV", &TLHC::FETAT_TV)
        .field("ETAT_TO_XML", &TLHC::FETAT_TO)
        .field("ETAT_TV_XML", &TLHC::FETAT_TV)
        .field("ETAT", &TLHC::FETAT)
        .field("ETAT_TVYB", &TLHC::FETAT_TVYB)
        .field("LHP_Z_OD", &TLHC::FLHP_Z_OD)
        .field("LHP_Z_DO", &TLHC::FLHP_Z_DO)
        .field("LHP_Z_TAX", &TLHC::FLHP_Z_TAX)
        .field("LHP_TAX", &TLHC::FLHP_TAX)
        .field("LHP_LIC", &TLHC::FLHP_LIC)
        .field("LHP_Z_LIC", &TLHC::FLHP_Z_LIC)
        .field("MVYCH_DO40", &TLHC::FMVYCH_DO40)
        .field("VYCH_DO40", &TLHC::FVYCH_DO40)
        .field("TEZ_PROC", &TLHC::FTEZ_PROC)
        .field("NOR_PAS", &TLHC::FNOR_PAS)
        .field("LHC_PN_PRO", &TLHC::FLHC_PN_PRO)
        .field("LHC_IND", &TLHC::FLHC_IND)
        .field("LHC_IND_TV", &TLHC::FLHC_IND_TV)
        .field("LHC_IND_TO", &TLHC::FLHC_IND_TO)
        .field("LHC_MAX", &TLHC::FLHC_MAX)
        .field("LHP_NEZDAR", &TLHC::FLHP_NEZDAR)
        .field("KU_DATUM", &TLHC::FKU_DATUM)
        .field("VerzeProPark", &TLHC::FVerzeProPark)
        .field("VerzeProZezuzi", &TLHC::FVerzeProZezuzi)
        .field("VerzeProZURUzezud", &TLHC::FVerzeProZURUzezud)
        .field("VerzeProZiduv", &TLHC::FVerzeProZiduv)
        .field("ExportProLCR", &TLHC::FExportProLCR)
        .field("VerzeProVovAzor", &TLHC::FVerzeProVovAzor)
        .field("LHC_PIL", &TLHC::fLHC_PIL)
        .field("LHC_PIL_HA", &TLHC::fLHC_PIL_HA)
        .field("LHC_PIL_CHYB", &TLHC::fLHC_PIL_CHYB)
        .field("PRIR_CEL", &TLHC::fPRIR_CEL)
        .field("PRIR_HA", &TLHC::fPRIR_HA)
        .field("PRIR_CHYB", &TLHC::fPRIR_CHYB)
        .field("LHC_INV_ZAS_CEL", &TLHC::fLHC_INV_ZAS_CEL)
        .field("LHC_INV_ZAS_HA", &TLHC::fLHC_INV_ZAS_HA)
        .field("LHC_INV_ZAS_CHYB", &TLHC::fLHC_INV_ZAS_CHYB)
        .field("PLOCHA_PIL", &TLHC::fPLOCHA_PIL)
        // second names
        .field("LHO_OD", &TLHC::FLHP_OD)
        .field("LHO_DO", &TLHC::FLHP_DO)
        .field("LHO_Z_OD", &TLHC::FLHP_Z_OD)
        .field("LHO_Z_DO", &TLHC::FLHP_Z_DO)
        .field("LHO_Z_TAX", &TLHC::FLHP_Z_TAX)
        .field("LHO_TAX", &TLHC::FLHP_TAX)
        .field("LHO_LIC", &TLHC::FLHP_LIC)
        .field("LHO_Z_LIC", &TLHC::FLHP_Z_LIC)
        .field("LHO_NEZDAR", &TLHC::FLHP_NEZDAR);
}

TLHC::TLHC() = default;

TOddeleniMN *TLHC::OddeleniMN()
{
    // The header holds one compartment at a time: adding the next one frees
    // the previous one with its whole subtree.
    TOddeleniMN *set = childSet(FOddeleniMN);
    // Set on each fetch, as childSet may have made the set just now and the limit must hold before
    // the first element is added.
    set->SetNechavatJenJedenPrvek(true);
    return set;
}

// Gives null when no set has been made yet. A set that exists gets the same limit as in
// OddeleniMN, so both ways of reaching it behave alike.
TOddeleniMN *TLHC::existingOddeleniMN()
{
    TOddeleniMN *set = existingSet(FOddeleniMN);
    if (set)
        set->SetNechavatJenJedenPrvek(true);
    return set;
}

// Like the compartments, limited to one element: adding another TMajitel replaces the one before,
// and pointers to the old one must not be kept.
TMajitelMN *TLHC::MajitelMN()
{
    TMajitelMN *set = childSet(FMajitelMN);
    set->SetNechavatJenJedenPrvek(true);
    return set;
}

// Makes the set when it is missing, so even a mere look through this method can change the header;
// OddeleniKdyzJe avoids that.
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
    return vzdy<TOddeleni>(OddeleniMN());
}

TOddeleni *TLHC::OddeleniVzdyN()
{
    return vzdyN<TOddeleni>(OddeleniMN());
}

// The pattern for the methods below: get the parent made to exist, then the current element of its
// set. Null appears when a current element on the way is of another class, and is passed down.
TDilec *TLHC::DilecVzdy()
{
    TOddeleni *compartment = OddeleniVzdy();
    return compartment ? vzdy<TDilec>(compartment->DilecMN()) : nullptr;
}

// The N form applies to the last step alone; the compartment above still comes from the plain
// OddeleniVzdy.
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

// On an empty header this one call makes four elements: compartment, sub-compartment, stand and
// group.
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

// Storeys belong to the group, so a missing group is made first, along with what lies above it.
TEtaz *TLHC::EtazVzdy()
{
    TPorostniSkupina *group = PorostniSkupinaVzdy();
    return group ? vzdy<TEtaz>(group->EtazMN()) : nullptr;
}

TDrevina *TLHC::DrevinaVzdy()
{
    TEtaz *storey = EtazVzdy();
    return storey ? vzdy<TDrevina>(storey->DrevinaMN()) : nullptr;
}

// As in the other N methods, the storey and the levels above it are fetched by the plain form.
TDrevina *TLHC::DrevinaVzdyN()
{
    TEtaz *storey = EtazVzdy();
    return storey ? vzdyN<TDrevina>(storey->DrevinaMN()) : nullptr;
}

// The longest chain, seven levels from compartment to damage. Calling it just to look would fill
// an empty header with a whole branch; PoskozenikdyzJe is the call for that.
TPoskozeni *TLHC::PoskozeniVzdy()
{
    TDrevina *species = DrevinaVzdy();
    return species ? vzdy<TPoskozeni>(species->PoskozeniMN()) : nullptr;
}

// Afforestation branches off at the storey, beside the species rows, so no species row is made on
// the way.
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

// This and the similar methods below hang directly on the stand, so they make no group or storey.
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

// Takes its elements from the Kategorie1Mn set of the stand; the element must be a TKategorie1,
// otherwise the result is null.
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
    // Starts from existingOddeleniMN, not OddeleniMN, since the latter would make the set and a
    // query would alter the header.
    return kdyzJe<TOddeleni>(existingOddeleniMN());
}

// The pattern for the methods below: a null parent ends the walk, and the set is fetched through
// its Existujici accessor, which may give null too. Using the plain accessor here would create
// sets while only looking.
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

// Null as soon as the compartment, sub-compartment, stand, group or storey is not there; a caller
// cannot tell from the result which one was missing.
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

TPoskozeni *TLHC::PoskozenikdyzJe()
{
    TDrevina *species = DrevinakdyzJe();
    return species ? kdyzJe<TPoskozeni>(species->ExistujiciPoskozeniMN()) : nullptr;
}

// Starts from the storey, so it can find a row even when the storey has no species.
TZalesneni *TLHC::ZalesnenikdyzJe()
{
    TEtaz *storey = EtazkdyzJe();
    return storey ? kdyzJe<TZalesneni>(storey->ExistujiciZalesneniMN()) : nullptr;
}

// Needs a current stand but no group, as these elements lie beside the groups.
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

// Prefers the current group and otherwise takes the first forest element of the stand. The result
// is the common base class, so a caller must check which kind it got.
TLesniPlosnyPrvek *TLHC::PorostniSkupinakdyzJeNeboPrvniLesniPrvek()
{
    if (TPorostniSkupina *group = PorostniSkupinakdyzJe())
        return group;
    // The stand is made to exist here, so without a current group this call can add a compartment,
    // sub-compartment and stand, unlike the KdyzJe methods.
    TPorost *stand = PorostVzdy();
    return stand ? stand->PrvniLesniPrvek() : nullptr;
}

// Searches the current compartment, not one sub-compartment; null when there is no compartment.
TPorost *TLHC::posledniPorost()
{
    TOddeleni *compartment = OddeleniKdyzJe();
    return compartment ? compartment->PosledniPorostVOddeleni() : nullptr;
}

// Finds a group in widening steps without creating anything: the current group, then the last
// group of the current stand, then the whole compartment from its end. If the last sub-compartment
// has stands but no groups, the search goes on to the one before it.
TPorostniSkupina *TLHC::PosledniPorostniSkupina1()
{
    TOddeleni *compartment = OddeleniKdyzJe();
    if (!compartment)
        return nullptr;
    if (TPorostniSkupina *group = PorostniSkupinakdyzJe())
        return group;
    // Accepts a null stand and skips entries that are not groups, so the callers below need no
    // checks of their own. Counting down makes the first hit the last group.
    auto lastGroupOf = [](TPorost *stand) -> TPorostniSkupina * {
        TPorostniSkupinaMN *groups = stand ? stand->ExistujiciPorostniSkupinaMN() : nullptr;
        if (!groups)
            return nullptr;
        for (int i = groups->GetCount() - 1; i >= 0; --i)
            if (auto *group = dynamic_cast<TPorostniSkupina *>(groups->Get(i)))
                return group;
        return nullptr;
    };
    // The current stand goes before the others even when it is not the last one in the
    // compartment.
    if (TPorostniSkupina *group = lastGroupOf(PorostkdyzJe()))
        return group;
    TDilecMN *subs = compartment->ExistujiciDilecMN();
    // A missing set starts the index at -1, so the loop does not run at all; three
    // sub-compartments are visited as 2, 1, 0. The stands inside are walked the same way.
    for (int d = subs ? subs->GetCount() - 1 : -1; d >= 0; --d) {
        auto *sub = dynamic_cast<TDilec *>(subs->Get(d));
        TPorostMN *stands = sub ? sub->ExistujiciPorostMN() : nullptr;
        for (int p = stands ? stands->GetCount() - 1 : -1; p >= 0; --p)
            if (TPorostniSkupina *group = lastGroupOf(dynamic_cast<TPorost *>(stands->Get(p))))
                return group;
    }
    // Reached when the compartment exists but no stand in it has a group.
    return nullptr;
}

// ------------------------------------------------------------ TMajitel

PLUVO_DEFINE_CLASS(TMajitel, TLesniSlozenyPrvek, kUnit)

void TMajitel::declareProperties(PropertyTable<TMajitel> &table)
{
    using C = TMajitel;
    // Apart from MAJ_DRUH and MAJ_KOD the names carry a leading b that the fields lack: bLV is FLV
    // and bbKOD is FKOD. Code that reads by name must use the spelling given here.
    ForestProperties<C>(table)
        .field("MAJ_DRUH", &C::FMAJ_DRUH)
        .field("MAJ_KOD", &C::FMAJ_KOD)
        .field("bLV", &C::FLV)
        .field("bTEZB_MAX", &C::FTEZB_MAX)
        .field("bRodneCis", &C::FRodneCis)
        .field("bJmePrijm", &C::FJmePrijm)
        .field("bICO", &C::FICO)
        .field("bObchodJm", &C::FObchodJm)
        .field("bZastupce", &C::FZastupce)
        .field("bAdrPSC", &C::FAdrPSC)
        .field("bAdrObec", &C::FAdrObec)
        .field("bAdrUlice", &C::FAdrUlice)
        .field("bAdrCDomu", &C::FAdrCDomu)
        .field("bObec", &C::FObec)
        .field("bOstatni", &C::FOstatni)
        .field("bbKOD", &C::FKOD)
        .field("bDOPLKOD", &C::FDOPLKOD)
        .field("bCISJEDN", &C::FCISJEDN)
        .field("bDATVYDANI", &C::FDATVYDANI)
        .field("bUZIVATEL", &C::FUZIVATEL)
        .field("bZADATEL", &C::FZADATEL)
        .field("bCISORG", &C::FCISORG)
        .field("bODB_SPR", &C::FODB_SPR)
        .field("bNAJDATE", &C::FNAJDATE)
        .field("bNAJPLAT", &C::FNAJPLAT)
        .field("bCJ_ROZHOD", &C::FCJ_ROZHOD)
        .field("bNAHRADA", &C::FNAHRADA)
        .field("bPOZN", &C::FPOZN)
        .field("bUZIV", &C::FUZIV)
        .field("bDOHODA", &C::FDOHODA);
}

// Null when the element does not stand under a header.
TLHC *TMajitel::OwnerLHC() const
{
    return OwnerTypu<TLHC>();
}

// Unlike the set of the header, this one is given no limit to a single element here.
TOddeleniMN *TMajitel::OddeleniMN()
{
    return childSet(FOddeleniMN);
}

TOddeleni *TMajitel::Oddeleni()
{
    return OddeleniMN()->Oddeleni();
}

// Registered as a class derived from TLHC without a property table of its own.
PLUVO_DEFINE_CLASS_NOPROPS(TLHCMoje, TLHC, kUnit)

} // namespace pluvo
