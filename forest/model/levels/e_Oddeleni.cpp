/*
 * Builds the upper levels of the forest hierarchy: compartments hold sub-compartments, these hold
 * stands, and stands hold stand groups and three kinds of areal rows. Children sit in sets, with a
 * parallel set for deleted ones; the PresunDoSmaz methods move a child from the first to the
 * second, and GetMaSmazany reports whether deleted elements are held. A set also has a current
 * element, which a search by designation has to put back. Accessors named Existujici only look,
 * for callers that must not add an empty set. Designations are put together from the compartment
 * down to the stand.
 */
#include "forest/model/levels/e_Oddeleni.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

constexpr const char *kOddeleniUnit = "e_Oddeleni";

// The element of a designation, the set's current element left as it was.
template <typename T> T *byDesignation(TLesniMnozina *set, const QString &designation)
{
    if (!set)
        return nullptr;
    // "Ahoj" names no element: a set without a current element is left so.
    const QString remembered = set->AktualniPrvek() ? set->GetJmenoAktualnihoPrvku() : QStringLiteral("Ahoj");
    // The lookup works by moving the set's current element: select, read, then restore. The
    // earlier element is remembered by name, so that name has to be taken before this call.
    set->SetJmenoAktualnihoPrvku(designation);
    // Null when the element found is of another class.
    T *found = dynamic_cast<T *>(set->AktualniPrvek());
    set->SetJmenoAktualnihoPrvku(remembered);
    return found;
}

template <typename T> T *lastOf(TLesniMnozina *set)
{
    // A null set gives the start index -1, so the loop is skipped and the result is null. Elements
    // of other classes are passed over, so the hit need not be at the last index.
    for (int i = set ? set->GetCount() - 1 : -1; i >= 0; --i)
        if (auto *element = dynamic_cast<T *>(set->Get(i)))
            return element;
    return nullptr;
}

template <typename T> T *firstOf(TLesniMnozina *set)
{
    for (int i = 0; set && i < set->GetCount(); ++i)
        if (auto *element = dynamic_cast<T *>(set->Get(i)))
            return element;
    return nullptr;
}

} // namespace

// ------------------------------------------------------------ TOddeleni

PLUVO_DEFINE_CLASS(TOddeleni, TLesniSlozenyPrvek, kOddeleniUnit)

void TOddeleni::declareProperties(PropertyTable<TOddeleni> &t)
{
    t.add("ODD", &Self::ODD, &Self::SetODD);
    t.field("ODD_ID", &Self::FODD_ID);
    t.field("Ulozeno", &Self::FUlozeno);
    t.readOnly("OwnerLHC_KOD", &Self::OwnerLHC_KOD);
    t.readOnly("OwnerLHC_NAZ", &Self::OwnerLHC_NAZ);
    t.readOnly("DilecMN", &Self::DilecMNProp);
    t.readOnly("SmazanyDilecMN", &Self::SmazanyDilecMNProp);
    t.readOnly("Dilec", &Self::DilecProp);
}

TOddeleni::TOddeleni()
{
    // A compartment never counts as newly created.
    SetPuvodni_oznaceni(QStringLiteral("-1"));
}

// Short designations print FODD, while the full one of a sub-compartment prints the compartment's
// name, so both are updated together.
void TOddeleni::SetODD(int number)
{
    FODD = number;
    NameByDesignation(this, QString::number(number));
}

TLHC *TOddeleni::OwnerLHC() const
{
    return OwnerTypu<TLHC>();
}

// Gives 0 where there is no header above, so 0 does not prove that a header exists.
int TOddeleni::OwnerLHC_KOD() const
{
    const TLHC *header = OwnerLHC();
    return header ? header->FLHC_KOD : 0;
}

QString TOddeleni::OwnerLHC_NAZ() const
{
    const TLHC *header = OwnerLHC();
    return header ? header->FLHC_NAZ : QString();
}

// Derives the number from the first stand of the first sub-compartment alone. If that
// sub-compartment has no stand the result is 0, even when a later one has stands. It reads through
// the Existujici accessors, so asking for the number creates nothing.
int TOddeleni::Id_z_Orgur() const
{
    const TDilec *sub = ChildAt<TDilec>(ExistujiciDilecMN(), 0);
    const TPorost *stand = sub ? ChildAt<TPorost>(sub->ExistujiciPorostMN(), 0) : nullptr;
    if (!stand)
        return 0;
    const std::array<int, 3> levels = stand->OrgUrovne();
    const TLHC *unit = HlavickaCelku(*this);
    // For data of this origin the first level is the whole number; the other two are left out.
    if (unit && unit->FPUVOD_DAT == QStringLiteral("LHP 160"))
        return levels[0];
    // Packs three levels into one number: 1, 2 and 3 give 1002003. The second and third level must
    // stay within 0 to 999, or they run into the digits of the level before.
    return levels[0] * 1000000 + levels[1] * 1000 + levels[2];
}

namespace {

// A new element of the set named after the designation, made current.
template <typename T> T *newCurrent(TLesniMnozina *set, const QString &designation)
{
    if (!set)
        return nullptr;
    // The new element is not returned by this call but read back as the current one, so nothing
    // may change the current element in between.
    set->SetNovyPrvek(designation);
    return dynamic_cast<T *>(set->AktualniPrvek());
}

// A placeholder sub-compartment "-" with a stand "-", made current.
TDilec *placeholderSub(TOddeleni &compartment)
{
    TDilec *sub = newCurrent<TDilec>(compartment.DilecMN(), QStringLiteral("-"));
    // The name given to the set does not fill FDIL; SetDIL does, and the designations are built
    // from FDIL.
    if (sub)
        sub->SetDIL(QStringLiteral("-"));
    return sub;
}

void placeholderStand(TDilec &sub)
{
    // "-" counts as a designation in SetPOR, whereas a blank text would be ignored there and leave
    // FPOR as it was.
    if (TPorost *stand = newCurrent<TPorost>(sub.PorostMN(), QStringLiteral("-")))
        stand->SetPOR(QStringLiteral("-"));
}

// The first stand made current, or a placeholder "-" where there is none.
void firstStandOrPlaceholder(TDilec &sub, bool groupsToo)
{
    TPorostMN *stands = sub.ExistujiciPorostMN();
    if (!stands || stands->GetCount() == 0) {
        placeholderStand(sub);
        return;
    }
    stands->SetAktualniPrvek(stands->Get(0));
    if (!groupsToo)
        return;
    // Goes through all the stands, not just the current one, so that a later change of stand finds
    // its first group already current. Stands without groups are left alone.
    for (TPorost *stand : ChildrenOf<TPorost>(stands))
        if (TPorostniSkupinaMN *groups = stand->ExistujiciPorostniSkupinaMN(); groups && groups->GetCount() > 0)
            groups->SetAktualniPrvek(groups->Get(0));
}

} // namespace

// Leaves every sub-compartment with a current stand. With sub-compartments A (stands a and b) and
// B (no stands), A becomes current, a becomes current in A, and B receives a placeholder stand
// "-". A compartment without sub-compartments gets one placeholder of each level.
void TOddeleni::NastavNeboVytvorPrvniPorost()
{
    TDilecMN *subs = ExistujiciDilecMN();
    if (!subs || subs->GetCount() == 0) {
        if (TDilec *sub = placeholderSub(*this))
            placeholderStand(*sub);
        return;
    }
    subs->SetAktualniPrvek(subs->Get(0));
    for (TDilec *sub : ChildrenOf<TDilec>(subs))
        firstStandOrPlaceholder(*sub, true);
}

// The narrower form: it handles the first sub-compartment only and leaves stand groups untouched.
// In the example of A and B above, B would stay without a stand.
void TOddeleni::NastavNeboVytvorPrvniPorost1()
{
    TDilecMN *subs = ExistujiciDilecMN();
    TDilec *sub = nullptr;
    if (!subs || subs->GetCount() == 0) {
        sub = placeholderSub(*this);
    } else {
        subs->SetAktualniPrvek(subs->Get(0));
        sub = ChildAt<TDilec>(subs, 0);
    }
    if (sub)
        firstStandOrPlaceholder(*sub, false);
}

// Looks up the manager's code by identifier and title. The "-1" set first is what remains when the
// list is unavailable or no row matches. Blanks are stripped from the list's values only, so both
// arguments have to arrive already stripped in the same way.
void TPorost::dejOLH_98dleTb_OLH(const QString &managerId, const QString &title)
{
    FOLH_98 = QStringLiteral("-1");
    tciselnik *facade = GetCiselnik();
    TMujTFDQueryTTable *managers = facade ? facade->Table(CodeList::TB_OLH) : nullptr;
    if (!managers)
        return;
    // A failed read is logged and not passed on, so the caller carries on with "-1" or with a
    // match found before the failure.
    try {
        if (!managers->Active())
            managers->Open();
        // The last matching row wins, as the list is read to its end.
        for (managers->First(); !managers->Eof(); managers->Next())
            if (forest::StripBlanks(managers->FieldByName(QStringLiteral("OLH_ID")).asString()) == managerId &&
                forest::StripBlanks(managers->FieldByName(QStringLiteral("OLH_PRAV_TIT")).asString()) == title)
                FOLH_98 = managers->FieldByName(QStringLiteral("KOD")).asString();
    } catch (const std::exception &e) {
        ProtokolJednou(QStringLiteral("Tabulku OLH nelze číst: ") + QString::fromUtf8(e.what()));
    }
}

// Returns the set of sub-compartments, creating and attaching it on first use. The step number is
// there for the message alone: "2" means that creating the set failed, "3" that attaching it did.
// An exception does not leave this method; the caller gets null instead and has to test for it.
TDilecMN *TOddeleni::DilecMN()
{
    int step = 0;
    try {
        step = 1;
        if (TDilecMN *set = existingSet(FDilecMN))
            return set;
        step = 2;
        auto *set = new TDilecMN;
        step = 3;
        FDilecMN.adopt(set);
        AddElement(set);
        step = 4;
        return set;
    } catch (...) {
        port::showMessage(QStringLiteral("Chyba v dílecMN \"") + QString::number(step) +
                          QStringLiteral("\""));
        return nullptr;
    }
}

TDilecMN *TOddeleni::ExistujiciDilecMN() const
{
    return existingSet(FDilecMN);
}

TDilecMN *TOddeleni::SmazanyDilecMN()
{
    return childSet(FSmazanyDilecMN, "SmazanyDilecMN");
}

// The test is needed because DilecMN() returns null after a failure.
TDilec *TOddeleni::Dilec()
{
    TDilecMN *set = DilecMN();
    return set ? set->Dilec() : nullptr;
}

TDilec *TOddeleni::GetIDilec(int index)
{
    return ChildAt<TDilec>(DilecMN(), index);
}

TDilec *TOddeleni::DilecJmenem(const QString &designation)
{
    return byDesignation<TDilec>(DilecMN(), designation);
}

// Searches backwards and skips sub-compartments without stands. If A holds stands a and b and the
// last one, B, is empty, the result is b of A; null means the compartment has no stand at all.
TPorost *TOddeleni::PosledniPorostVOddeleni()
{
    TDilecMN *subs = ExistujiciDilecMN();
    for (int i = subs ? subs->GetCount() - 1 : -1; i >= 0; --i)
        if (auto *sub = dynamic_cast<TDilec *>(subs->Get(i)))
            if (TPorost *stand = lastOf<TPorost>(sub->ExistujiciPorostMN()))
                return stand;
    return nullptr;
}

void TOddeleni::PresunDoSmazDilec(TDilec *child)
{
    // The deleted set is passed as a function, so it is asked for only when the helper calls it,
    // not before every move.
    moveToDeleted(
        ExistujiciDilecMN(), [this] { return SmazanyDilecMN(); }, child);
}

bool TOddeleni::GetMaSmazany() const
{
    // The name text is the same as in SmazanyDilecMN(); change both together.
    return TLesniSlozenyPrvek::GetMaSmazany() || holdsElements(FSmazanyDilecMN, "SmazanyDilecMN");
}

// ------------------------------------------------------------ TDilec

PLUVO_DEFINE_CLASS(TDilec, TLesniSlozenyPrvek, kOddeleniUnit)

void TDilec::declareProperties(PropertyTable<TDilec> &t)
{
    t.add("DIL", &Self::DIL, &Self::SetDIL);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
    t.readOnly("CeleOznaceniKratce", &Self::CeleOznaceniKratce);
}

void TDilec::SetDIL(const QString &designation)
{
    FDIL = designation;
    NameByDesignation(this, designation, QStringLiteral("DIL"));
}

TOddeleni *TDilec::OwnerOddeleni() const
{
    return OwnerTypu<TOddeleni>();
}

// Uses the compartment's name, where the short form uses its number FODD. Without a compartment
// both give FDIL alone.
QString TDilec::CeleOznaceni() const
{
    const TOddeleni *compartment = OwnerOddeleni();
    return compartment ? compartment->GetName() + FDIL : FDIL;
}

QString TDilec::CeleOznaceniKratce() const
{
    const TOddeleni *compartment = OwnerOddeleni();
    return compartment ? QString::number(compartment->FODD) + FDIL : FDIL;
}

TPorostMN *TDilec::PorostMN()
{
    return childSet(FPorostMN);
}

TPorostMN *TDilec::ExistujiciPorostMN() const
{
    return existingSet(FPorostMN);
}

TPorostMN *TDilec::SmazanyPorostMN()
{
    return childSet(FSmazanyPorostMN, "SmazanyPorostMN");
}

TPorost *TDilec::Porost()
{
    return PorostMN()->Porost();
}

TPorost *TDilec::GetIPorost(int index)
{
    return ChildAt<TPorost>(PorostMN(), index);
}

TPorost *TDilec::PorostJmenem(const QString &designation)
{
    return byDesignation<TPorost>(PorostMN(), designation);
}

void TDilec::PresunDoSmazPorost(TPorost *child)
{
    moveToDeleted(
        ExistujiciPorostMN(), [this] { return SmazanyPorostMN(); }, child);
}

bool TDilec::GetMaSmazany() const
{
    return TLesniSlozenyPrvek::GetMaSmazany() || holdsElements(FSmazanyPorostMN, "SmazanyPorostMN");
}

void TDilec::VlastnostiMNCreate()
{
    createColourList({QStringLiteral("DIL")});
}

// ------------------------------------------------------------ TPorost

PLUVO_DEFINE_CLASS(TPorost, TLesniSlozenyPrvek, kOddeleniUnit)

void TPorost::declareProperties(PropertyTable<TPorost> &t)
{
    declareCodeListNames(t);
    t.add("POR", &Self::POR, &Self::SetPOR);
    t.add("PAS_OHR", &Self::PAS_OHR, &Self::SetPAS_OHR);
    // Shares its setter with PAS_OHR but has its own getter, so what is read may be written
    // differently from PAS_OHR.
    t.add("PAS_OHR_XML", &Self::PAS_OHR_XML, &Self::SetPAS_OHR).stored(false);
    t.readOnly("Revir_usek", &Self::Revir_usek);
    t.field("KAT_SPEC", &Self::FKAT_SPEC);
    t.field("MAJ_KOD", &Self::FMAJ_KOD);
    t.field("MAJ_DRUH", &Self::FMAJ_DRUH);
    t.add("VLASTNIK", &Self::VLASTNIK, &Self::SetVLASTNIK).stored(false);
    t.add("ZVL_STATUT", &Self::ZVL_STATUT, &Self::SetZVL_STATUT).stored(false);
    t.add("ZVL_STATUT2", &Self::ZVL_STATUT2, &Self::SetZVL_STATUT2).stored(false);
    t.add("ZVL_STATUT3", &Self::ZVL_STATUT3, &Self::SetZVL_STATUT3).stored(false);
    t.add("ZVL_STATUT_XML", &Self::ZVL_STATUT_XML, &Self::SetZVL_STATUT_XML).stored(false);
    t.readOnly("ZVL_STATUTLom", &Self::ZVL_STATUTLom);
    t.readOnly("ZVL_STATUTMezery", &Self::ZVL_STATUTMezery);
    t.writeOnly("ZVL_ST_Pridej", &Self::ZVL_ST_Pridej);
    t.field("SDR_POR", &Self::FSDR_POR);
    t.field("DRUH_POZ", &Self::FDRUH_POZ);
    t.field("OLH_98n", &Self::FOLH_98);
    t.field("POR_TEXT", &Self::FPOR_TEXT);
    t.add("CHKO_Z_POR", &Self::CHKO_Z_POR, &Self::SetCHKO_Z_POR).stored(false);
    t.writeOnly("CIS_TELpor", &Self::SetCIS_TELpor);
    t.writeOnly("KU_KODpor", &Self::SetKU_KODpor);
    // The care plan reads the description as it is stored.
    t.readOnly("POR_TEXT_Vse_BezZavin", &Self::POR_TEXT_Vse_BezZavin);
    t.field("HIST_ROZD", &Self::FHIST_ROZD);
    t.field("HIST_LHC", &Self::FHIST_LHC);
    t.field("HIST_LHPOD", &Self::FHIST_LHPOD);
    t.field("KATEG_ST", &Self::FKATEG_ST);
    t.field("DRUH_UZIV_ST", &Self::FDRUH_UZIV_ST);
    t.field("TER_SK_POR_ST", &Self::FTER_SK_POR_St);
    t.field("PoradiAktualnihoKatastruZeSkupin", &Self::FAktualniVPoli);
    t.readOnly("POR_P", &Self::PorostniPuda);
    t.readOnly("POR_V", &Self::PorostniPuda_V);
    t.readOnly("PocetKatastruZeSkupin", &Self::PocetKatastruZeSkupinProp);
    t.readOnly("PocetSkupinBezlaJPaOst", &Self::PocetSkupinBezlaJPaOst);
    t.readOnly("NejvyssiPocetzBzlJPOst", &Self::NejvyssiPocetzBzlJPOst);
    t.field("ZONACE", &Self::FZONACE);
    t.field("CISLO_ZONY", &Self::FCISLO_ZONY);
    t.field("Vyb_Les", &Self::FVyb_Les);
    t.field("BezPrir", &Self::FBezPrir);
    t.field("HOS", &Self::FHOS);
    // second names
    t.field("NP_ZONA_2020", &Self::FZONACE);
    // Another name for POR with the same setter, so a blank value is ignored here too.
    t.add("TVL", &Self::POR, &Self::SetPOR);
    t.readOnly("CeleOznaceni", &Self::CeleOznaceni);
    t.readOnly("CeleOznaceniKratce", &Self::CeleOznaceniKratce);
    // The organisational levels live in their rows: never stored here.
    t.add("ORG_UROVEN1", &Self::ORG_UROVEN1, &Self::SetORG_UROVEN1).stored(false);
    t.add("ORG_UROVEN2", &Self::ORG_UROVEN2, &Self::SetORG_UROVEN2).stored(false);
    t.add("ORG_UROVEN3", &Self::ORG_UROVEN3, &Self::SetORG_UROVEN3).stored(false);
    t.add("ORG_UROVEN", &Self::ORG_UROVEN, &Self::SetORG_UROVEN).stored(false);
    t.readOnly("HlavniKATEGORIE", &Self::HlavniKATEGORIE);
    t.readOnly("HlavniZVL_STATUT", &Self::HlavniZVL_STATUT);
    t.readOnly("CisHlKATEG", &Self::CisHlKATEG);
    t.writeOnly("PRIDPOZN", &Self::PRIDPOZN);
}

// A blank designation is dropped without notice: the stand keeps its earlier FPOR and name. SetDIL
// has no such test and accepts an empty text.
void TPorost::SetPOR(const QString &designation)
{
    if (forest::TrimText(designation).isEmpty())
        return;
    FPOR = designation;
    NameByDesignation(this, designation, QStringLiteral("POR"));
}

TDilec *TPorost::OwnerDilec() const
{
    return OwnerTypu<TDilec>();
}

QString TPorost::CeleOznaceni() const
{
    const TDilec *sub = OwnerDilec();
    return QStringLiteral("Porost: ") + (sub ? sub->CeleOznaceni() : QString()) + FPOR;
}

// For compartment 12, sub-compartment "A" and stand "a" this gives "12Aa", the text with which the
// designations of the stand's areal rows begin.
QString TPorost::CeleOznaceniKratce() const
{
    const TDilec *sub = OwnerDilec();
    return (sub ? sub->CeleOznaceniKratce() : QString()) + FPOR;
}

TPorostniSkupinaMN *TPorost::PorostniSkupinaMN()
{
    return childSet(FPorostniSkupinaMN);
}

TBezlesiMN *TPorost::BezlesiMN()
{
    return childSet(FBezlesiMN);
}

TJinyPozemekMN *TPorost::JinyPozemekMN()
{
    return childSet(FJinyPozemekMN);
}

TOstatniMN *TPorost::OstatniMN()
{
    return childSet(FOstatniMN);
}

// For reading only: null is a normal answer and means that the stand has no such set, so callers
// test it before use.
TPorostniSkupinaMN *TPorost::ExistujiciPorostniSkupinaMN() const
{
    return existingSet(FPorostniSkupinaMN);
}

TBezlesiMN *TPorost::ExistujiciBezlesiMN() const
{
    return existingSet(FBezlesiMN);
}

TJinyPozemekMN *TPorost::ExistujiciJinyPozemekMN() const
{
    return existingSet(FJinyPozemekMN);
}

TOstatniMN *TPorost::ExistujiciOstatniMN() const
{
    return existingSet(FOstatniMN);
}

TPorostniSkupinaMN *TPorost::SmazanyPorostniSkupinaMN()
{
    return childSet(FSmazanyPorostniSkupinaMN, "SmazanyPorostniSkupinaMN");
}

TBezlesiMN *TPorost::SmazanyBezlesiMN()
{
    return childSet(FSmazanyBezlesiMN, "SmazanyBezlesiMN");
}

TJinyPozemekMN *TPorost::SmazanyJinyPozemekMN()
{
    return childSet(FSmazanyJinyPozemekMN, "SmazanyJinyPozemekMN");
}

TOstatniMN *TPorost::SmazanyOstatniMN()
{
    return childSet(FSmazanyOstatniMN, "SmazanyOstatniMN");
}

TPorostniSkupina *TPorost::PorostniSkupina()
{
    return PorostniSkupinaMN()->PorostniSkupina();
}

TBezlesi *TPorost::Bezlesi()
{
    return BezlesiMN()->Bezlesi();
}

TJinyPozemek *TPorost::JinyPozemek()
{
    return JinyPozemekMN()->JinyPozemek();
}

TOstatni *TPorost::Ostatni()
{
    return OstatniMN()->Ostatni();
}

TPorostniSkupina *TPorost::GetIPorostniSkupina(int index)
{
    return ChildAt<TPorostniSkupina>(PorostniSkupinaMN(), index);
}

TBezlesi *TPorost::GetIBezlesi(int index)
{
    return ChildAt<TBezlesi>(BezlesiMN(), index);
}

TJinyPozemek *TPorost::GetIJinyPozemek(int index)
{
    return ChildAt<TJinyPozemek>(JinyPozemekMN(), index);
}

TOstatni *TPorost::GetIOstatni(int index)
{
    return ChildAt<TOstatni>(OstatniMN(), index);
}

TKategorie1 *TPorost::GetIKategorie1(int index)
{
    return ChildAt<TKategorie1>(Kategorie1Mn(), index);
}

TZvlSt *TPorost::GetIZvlSt(int index)
{
    return ChildAt<TZvlSt>(ZvlStMn(), index);
}

// The order decides: stand groups first, then TBezlesi, TJinyPozemek and TOstatni. A stand without
// groups but with one TBezlesi row gives that row, whatever the later sets hold. Null means that
// all four are missing or empty.
TLesniPlosnyPrvek *TPorost::PrvniLesniPrvek()
{
    if (auto *group = firstOf<TPorostniSkupina>(ExistujiciPorostniSkupinaMN()))
        return group;
    if (auto *row = firstOf<TBezlesi>(ExistujiciBezlesiMN()))
        return row;
    if (auto *row = firstOf<TJinyPozemek>(ExistujiciJinyPozemekMN()))
        return row;
    return firstOf<TOstatni>(ExistujiciOstatniMN());
}

void TPorost::PresunDoSmazPorostniSkupinu(TPorostniSkupina *child)
{
    moveToDeleted(
        ExistujiciPorostniSkupinaMN(), [this] { return SmazanyPorostniSkupinaMN(); }, child);
}

void TPorost::PresunDoSmazBezlesi(TBezlesi *child)
{
    moveToDeleted(
        ExistujiciBezlesiMN(), [this] { return SmazanyBezlesiMN(); }, child);
}

void TPorost::PresunDoSmazJinyPozemek(TJinyPozemek *child)
{
    moveToDeleted(
        ExistujiciJinyPozemekMN(), [this] { return SmazanyJinyPozemekMN(); }, child);
}

void TPorost::PresunDoSmazOstatni(TOstatni *child)
{
    moveToDeleted(
        ExistujiciOstatniMN(), [this] { return SmazanyOstatniMN(); }, child);
}

void TPorost::PresunDoSmazKategorie1(TKategorie1 *child)
{
    moveToDeleted(
        ExistujiciKategorie1Mn(), [this] { return SmazanyKategorie1Mn(); }, child);
}

void TPorost::PresunDoSmazZvlSt(TZvlSt *child)
{
    moveToDeleted(
        ExistujiciZvlStMn(), [this] { return SmazanyZvlStMn(); }, child);
}

void TPorost::PresunDoSmazOrg_Uroven(TOrg_Uroven *child)
{
    moveToDeleted(
        Org_UrovenMn(), [this] { return SmazanyOrg_UrovenMn(); }, child);
}

bool TPorost::GetMaSmazany() const
{
    // The base class is asked first, then each deleted set of the stand's own. A new kind of
    // deleted child needs a line here unless the base class covers it, or a stand holding only
    // such children would report none.
    return TLesniSlozenyPrvek::GetMaSmazany() ||
           holdsElements(FSmazanyPorostniSkupinaMN, "SmazanyPorostniSkupinaMN") ||
           holdsElements(FSmazanyBezlesiMN, "SmazanyBezlesiMN") ||
           holdsElements(FSmazanyOstatniMN, "SmazanyOstatniMN") ||
           holdsElements(FSmazanyJinyPozemekMN, "SmazanyJinyPozemekMN");
}

void TPorost::VlastnostiMNCreate()
{
    // Property names as plain text, unchecked by the compiler; keep them in step with the declared
    // names.
    createColourList({QStringLiteral("POR"), QStringLiteral("POR_P"), QStringLiteral("ORG_UROVEN2"),
                      QStringLiteral("ORG_UROVEN1"), QStringLiteral("PAS_OHR"), QStringLiteral("ZVL_STATUT"),
                      QStringLiteral("KAT_SPEC"), QStringLiteral("MAJ_DRUH"), QStringLiteral("MAJ_KOD"),
                      QStringLiteral("POR_V"), QStringLiteral("ORG_UROVEN3"), QStringLiteral("DRUH_POZ"),
                      QStringLiteral("SDR_POR"), QStringLiteral("OLH_98"), QStringLiteral("LES_OBL"),
                      QStringLiteral("LES_PODOBL"), QStringLiteral("CisHlKATEG"), QStringLiteral("POR_TEXT"),
                      QStringLiteral("HOS")});
}

// These three classes add no properties of their own to those of their base classes.
PLUVO_DEFINE_CLASS_NOPROPS(TOddeleniMoje, TOddeleni, kOddeleniUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TDilecMoje, TDilec, kOddeleniUnit)
PLUVO_DEFINE_CLASS_NOPROPS(TPorostMoje, TPorost, kOddeleniUnit)

} // namespace pluvo
