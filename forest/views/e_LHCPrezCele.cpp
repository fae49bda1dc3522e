/*
 * Shows the current rows of a forest plan as one flat record: a column names a level and a
 * property, and reading it finds the level's current element and asks that element. The columns
 * come from constant tables, whose rows index templates turn into published properties. Reads go
 * through PrvekKdyzJe, which remembers the elements found until the chain changes, and give a
 * blank where a level is missing. Writes go through PrvekVzdy and convert the value to the type of
 * the model property. The derived columns and checks further down are computed from the same chain
 * at each read.
 */
#include "forest/views/e_LHCPrezCele.h"
#include "forest/views/e_PohybKurzoru.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/Owners.h"
#include "forest/plan/RecordBook.h"
#include "platform/core/elements/OwnershipEpoch.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/text/TextHelpers.h"

#include <QDate>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pluvo {

using flatview::Druh;
using flatview::Rezim;
using flatview::SloupecHodnoty;
using flatview::Uroven;

namespace {

constexpr const char *kViewUnit = "LHCPrezCele";

// A row's position is the column's index throughout: in the accessor templates, in
// valueColumnKinds and in the lookup caches. All of these are built from this table, so rows may
// be inserted or moved, but an index must not be stored outside the running program.
constexpr SloupecHodnoty kValueColumns[] = {
#include "forest/views/SloupceHodnot.inc"
};
constexpr int kValueColumnCount = int(std::size(kValueColumns));

// The index of a value column by name; -1 when the table has none.
constexpr int valueColumnIndex(std::string_view name)
{
    for (int i = 0; i < kValueColumnCount; ++i)
        if (name == kValueColumns[i].nazev)
            return i;
    return -1;
}

// The columns whose blank (their level missing) is not 0 or the empty text:
// DR_ZKR reads three blanks, Jehlicnaty and Jehlicnaty_ZAL read yes.
constexpr int kDrZkrSloupec = valueColumnIndex("DR_ZKR");
constexpr int kJehlicnatySloupec = valueColumnIndex("Jehlicnaty");
constexpr int kJehlicnatyZalSloupec = valueColumnIndex("Jehlicnaty_ZAL");
// Renaming or dropping one of these columns stops the build here. Otherwise its index would be -1,
// match no column, and its blank would quietly turn into 0 or empty text.
static_assert(kDrZkrSloupec >= 0 && kJehlicnatySloupec >= 0 && kJehlicnatyZalSloupec >= 0);

// The colour columns: the stored code of one property's colour.
struct ColourColumn {
    // The name under which the view publishes the colour. The property below is the one on the
    // level's element whose colour is read, not a column of the view.
    const char *name;
    Uroven level;
    const char *property;
};
constexpr ColourColumn kColourColumns[] = {
    {"MAJ_KOD_BAR", Uroven::Porost, "MAJ_KOD"},
    {"ETAZ_PS_BAR", Uroven::Etaz, "ETAZ_PS"},
    {"MZDs_BAR", Uroven::Etaz, "MZDs"},
    {"HOSP_ZP_BAR", Uroven::Skupina, "HOSP_ZP"},
    {"ZAST_BAR", Uroven::Drevina, "ZAST"},
    {"DR_ZAS_HA_BAR", Uroven::Drevina, "DR_ZAS_HA"},
    {"DR_ZAS_CEL_BAR", Uroven::Drevina, "DR_ZAS_CEL"},
    {"POCET_KMENU_BAR", Uroven::Drevina, "POCET_KMENU"},
    {"VYCETNI_ZAKLADNA_BAR", Uroven::Drevina, "VYCETNI_ZAKLADNA"},
    {"BON_A_BAR", Uroven::Drevina, "BON_A"},
    {"ZAL_P_st_BAR", Uroven::Zalesneni, "ZAL_P_st"},
};

// How a code check judges the code's name.
enum class CheckRule : quint8 {
    Name,          // passes for a name that is not empty and has no leading "*"
    NameOrEmpty,   // also passes for an empty name
    Imission,      // passes for a blank IMISE, else by the name
    SpecialStatus, // passes without rows or for a blank code, else by the row's name
    Damage,        // passes without damage rows or for kind 0, else by the row's name
    OwnCheck,      // the row's own yes/no check
};
struct CodeCheck {
    // The published name of the check. Its property must suit the rule: the name rules read a
    // text, while OwnCheck reads a yes/no property of the row.
    const char *name;
    Uroven level;
    const char *property;
    CheckRule rule;
};
constexpr CodeCheck kCodeChecks[] = {
    {"CisMAJ_KODvPoradku", Uroven::Porost, "MAJ_NAZ", CheckRule::Name},
    {"CisMAJ_DRUHvPoradku", Uroven::Porost, "MAJ_DR_NAZ", CheckRule::Name},
    {"CisPAS_OHRvPoradku", Uroven::Porost, "PAS_OHR_nazev", CheckRule::Name},
    {"CisOLHvPoradku", Uroven::Porost, "OLH_nazev", CheckRule::Name},
    {"CisLES_OBLvPoradku", Uroven::Porost, "LES_OBL_nazev", CheckRule::Name},
    {"CisSDR_PORvPoradku", Uroven::Porost, "SDR_POR_nazev", CheckRule::Name},
    {"CisDRUH_POZvPoradku", Uroven::Porost, "DRUH_POZ_nazev", CheckRule::Name},
    {"CisORG_UROVEN1vPoradku", Uroven::Porost, "ORG_UROVEN1_nazev", CheckRule::Name},
    {"CisORG_UROVEN2vPoradku", Uroven::Porost, "ORG_UROVEN2_nazev", CheckRule::Name},
    {"CisLES_URADvPoradku", Uroven::Skupina, "LES_URAD_Nazev", CheckRule::Name},
    {"CisKU_KODvPoradku", Uroven::Skupina, "KU_NAZ", CheckRule::Name},
    {"CisKVAL_PvPoradku", Uroven::Skupina, "KVAL_P_nazev", CheckRule::Name},
    {"CisTER_TYPvPoradku", Uroven::Skupina, "TER_TYP_Nazev", CheckRule::Name},
    {"CisPLT_PSKvPoradku", Uroven::Skupina, "PLT_nazev", CheckRule::Name},
    {"CisHOSP_ZPvPoradku", Uroven::Skupina, "HOSP_ZP_Nazev", CheckRule::Name},
    {"CisDANvPoradku", Uroven::Skupina, "DAN_Nazev", CheckRule::Name},
    {"CisPOT_VLASTvPoradku", Uroven::Skupina, "POT_VLAST_Nazev", CheckRule::Name},
    {"CisPLT_BZLvPoradku", Uroven::Bezlesi, "PLT_nazev", CheckRule::Name},
    {"CisHSvPoradku", Uroven::Etaz, "HS_nazev", CheckRule::NameOrEmpty},
    {"CisM_Z_ZASOBYvPoradku", Uroven::Etaz, "M_Z_ZASOBY_nazev", CheckRule::Name},
    {"CisPRO_NALvPoradku", Uroven::Etaz, "PRO_NAL_nazev", CheckRule::Name},
    {"CisTV_NALvPoradku", Uroven::Etaz, "TV_NAL_nazev", CheckRule::Name},
    {"CisTO_NALvPoradku", Uroven::Etaz, "TO_NAL_nazev", CheckRule::Name},
    {"CisZAL_DRUHvPoradku", Uroven::Etaz, "ZAL_DRUH_nazev", CheckRule::Name},
    {"CisTO_ZPUSOBvPoradku", Uroven::Etaz, "TO_ZPUSOB_nazev", CheckRule::Name},
    {"CisTO_DUVOD_nazevvPoradku", Uroven::Etaz, "TO_DUVOD_nazev", CheckRule::Name},
    {"CisHOSP_TVvPoradku", Uroven::Etaz, "HOSP_TV_nazev", CheckRule::Name},
    {"CisIMISEvPoradku", Uroven::Drevina, "IMISE_nazev", CheckRule::Imission},
    {"CisZVL_STATUTvPoradku", Uroven::ZvlSt, "ZVL_STATUT_nazev", CheckRule::SpecialStatus},
    {"CisPOSKOZ_DvPoradku", Uroven::Poskozeni, "POSKOZ_D_nazev", CheckRule::Damage},
    {"CisBZL_DRUHvPoradku", Uroven::Bezlesi, "BZL_DRUHVPoradku", CheckRule::OwnCheck},
    {"CisJP_DRUHvPoradku", Uroven::JinyPozemek, "JP_DRUHVPoradku", CheckRule::OwnCheck},
    {"CisOP_DRUHvPoradku", Uroven::Ostatni, "OP_DRUHVPoradku", CheckRule::OwnCheck},
};

} // namespace

// These two switches belong to the whole program, not to one view; a view merely publishes them as
// 0 or 1.
bool flatview::ProvadetDrevinaExitVsude = true;
bool flatview::ZobrazovatPoskozeniVsude = false;

// Gives a level's class without needing an element, so that a column's kind can be found while the
// view's class is still being described. A level that matches no case falls back to the class of
// the whole unit.
const ClassInfo &flatview::TridaUrovne(Uroven level)
{
    switch (level) {
    case Uroven::Celek: return TLHC::staticClass();
    case Uroven::Oddeleni: return TOddeleni::staticClass();
    case Uroven::Dilec: return TDilec::staticClass();
    case Uroven::Porost: return TPorost::staticClass();
    case Uroven::Kategorie: return TKategorie1::staticClass();
    case Uroven::ZvlSt: return TZvlSt::staticClass();
    case Uroven::Skupina: return TPorostniSkupina::staticClass();
    case Uroven::Bezlesi: return TBezlesi::staticClass();
    case Uroven::JinyPozemek: return TJinyPozemek::staticClass();
    case Uroven::Ostatni: return TOstatni::staticClass();
    case Uroven::Etaz: return TEtaz::staticClass();
    case Uroven::Drevina: return TDrevina::staticClass();
    case Uroven::Poskozeni: return TPoskozeni::staticClass();
    case Uroven::Zalesneni: return TZalesneni::staticClass();
    case Uroven::Evidence: return TRadekLHEvidence::staticClass();
    case Uroven::Majetek: return Tmajetky::staticClass();
    }
    return TLHC::staticClass();
}

namespace {

bool isTextKind(TypeKind kind)
{
    return kind == tkUString || kind == tkString || kind == tkLString || kind == tkWString || kind == tkChar ||
           kind == tkWChar;
}

Druh columnKindOfModel(const PropInfo *p)
{
    // A property the class does not have makes a text column, as do the kinds that none of the
    // tests below accept.
    if (!p)
        return Druh::Text;
    if (p->kind == tkFloat)
        return Druh::Realne;
    // A yes/no property is an enumeration as well, so it has to be tested before the whole
    // numbers. The other way round it would be published as a plain number.
    if (p->kind == tkEnumeration && p->enumInfo == &booleanEnum())
        return Druh::AnoNe;
    if (p->kind == tkInteger || p->kind == tkInt64 || p->kind == tkEnumeration)
        return Druh::Cele;
    return Druh::Text;
}

// The published kind of each value column, the model's where it follows it.
const std::vector<Druh> &valueColumnKinds()
{
    // Worked out once, at the first call, and indexed like kValueColumns. A kind fixed in the
    // table wins; only PodleModelu asks the model's class.
    static const std::vector<Druh> kinds = [] {
        std::vector<Druh> out;
        out.reserve(kValueColumnCount);
        for (const SloupecHodnoty &c : kValueColumns)
            out.push_back(c.druh != Druh::PodleModelu
                              ? c.druh
                              : columnKindOfModel(flatview::TridaUrovne(c.uroven).property(QString::fromLatin1(c.vlastnost))));
        return out;
    }();
    return kinds;
}

// A column value in the type of a model property.
PropValue valueFor(const PropInfo &p, const PropValue &v, Druh kind)
{
    // Only the member that belongs to the column's kind carries the value, and the member the
    // property's setter reads is filled from it. Text " 12 " gives 12 for a whole-number property,
    // a real 2.5 is rounded half to even and gives 2, and text that does not parse gives 0. Where
    // the types already agree, the copy goes through unchanged.
    PropValue out = v;
    const bool text = isTextKind(p.kind);
    if (kind == Druh::Text) {
        if (p.kind == tkFloat)
            out.real = v.text.trimmed().toDouble();
        else if (!text)
            out.ordinal = v.text.trimmed().toLongLong();
    } else if (kind == Druh::Realne) {
        if (text)
            out.text = QString::number(v.real);
        else if (p.kind != tkFloat)
            out.ordinal = RoundHalfEven(v.real);
    } else {
        if (text)
            out.text = QString::number(v.ordinal);
        else if (p.kind == tkFloat)
            out.real = double(v.ordinal);
    }
    return out;
}

// The model property a write of a column goes to on an element's class,
// looked up once per class.
const PropInfo *writePropertyOf(int index, const TElement *e)
{
    struct Slot {
        const ClassInfo *cls = nullptr;
        const PropInfo *prop = nullptr;
    };
    // One slot for each column, shared by all views. An element of another class replaces the
    // slot's content, so a mix of classes costs repeated lookups but does not give a wrong
    // property. A property that was not found is remembered as null too.
    static std::vector<Slot> writeSlots(kValueColumnCount);
    Slot &slot = writeSlots[size_t(index)];
    const ClassInfo &cls = e->classInfo();
    if (slot.cls != &cls) {
        const SloupecHodnoty &c = kValueColumns[index];
        slot.cls = &cls;
        // A column with zapisDo writes to a different property from the one it reads.
        slot.prop = cls.property(QString::fromLatin1(c.zapisDo ? c.zapisDo : c.vlastnost));
    }
    return slot.prop;
}

template <typename T> T *asLevel(TElement *e)
{
    return ElementAs<T>(e);
}

bool blueColour(TColor colour)
{
    return colour == clAqua || colour == clFuchsia;
}

bool blueOf(const TObecnyLesniPrvek *e, const char *property)
{
    return e && blueColour(e->GetBarva(QString::fromLatin1(property)));
}

// A missing storey or set gives an empty list, so callers can loop without tests. The vector is a
// snapshot of pointers; the rows still belong to the plan.
std::vector<TDrevina *> speciesOf(TEtaz *storey)
{
    TDrevinaMN *set = storey ? storey->ExistujiciDrevinaMN() : nullptr;
    return set ? ChildrenOf<TDrevina>(set) : std::vector<TDrevina *>{};
}

std::vector<TPoskozeni *> damageOf(TDrevina *species)
{
    TPoskozeniMN *set = species ? species->ExistujiciPoskozeniMN() : nullptr;
    return set ? ChildrenOf<TPoskozeni>(set) : std::vector<TPoskozeni *>{};
}

// A missing element reads as 0, the same as a stored 0. Where the difference matters, the caller
// has to test the element itself.
qint64 intOf(const TElement *e, const char *property)
{
    return e ? e->GetPropertyLongIntByName(QString::fromLatin1(property)) : 0;
}

QString textOf(const TElement *e, const char *property)
{
    return e ? GetPropertyTextByName(e, QString::fromLatin1(property)) : QString();
}

bool standHasGroups(TPorost *stand)
{
    TPorostniSkupinaMN *groups = stand ? stand->ExistujiciPorostniSkupinaMN() : nullptr;
    return groups && groups->GetCount() > 0;
}

bool nameInOrder(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('*'));
}

} // namespace

namespace flatview {

const SloupecHodnoty *SloupceHodnot()
{
    return kValueColumns;
}

int PocetSloupcuHodnot()
{
    return kValueColumnCount;
}

} // namespace flatview

int PocetKontrolCiselniku()
{
    return int(std::size(kCodeChecks));
}

// The index is not checked; it must lie between 0 and PocetKontrolCiselniku() - 1.
const char *NazevKontrolyCiselniku(int index)
{
    return kCodeChecks[index].name;
}

// ------------------------------------------------------------ the property table

template <int I> void TLHCPrezCele::setCeleSloupec(qint32 v)
{
    // Each of the four typed setters fills just the member for its own type. valueFor picks that
    // member by the column's kind, so an accessor must be declared for a column of the matching
    // kind.
    PropValue p;
    p.ordinal = v;
    ZapisSloupec(I, p);
}

template <int I> void TLHCPrezCele::setTextSloupec(const QString &v)
{
    PropValue p;
    p.text = v;
    ZapisSloupec(I, p);
}

template <int I> void TLHCPrezCele::setRealnySloupec(double v)
{
    PropValue p;
    p.real = v;
    ZapisSloupec(I, p);
}

template <int I> void TLHCPrezCele::setAnoNeSloupec(bool v)
{
    PropValue p;
    p.ordinal = v ? 1 : 0;
    ZapisSloupec(I, p);
}

template <int I> int TLHCPrezCele::barvaSloupce() const
{
    return BarvaSloupce(kColourColumns[I].level, kColourColumns[I].property);
}

namespace {

// One column in one of its four types, by its mode; the view's columns are
// never stored: the view holds no data of its own.
template <typename Get, typename Set>
void declareInMode(PropertyTable<TLHCPrezCele> &t, const SloupecHodnoty &c, Get get, Set set)
{
    // A column declared for reading or writing alone gets a single accessor. VypisSloupcu relies
    // on this when it leaves out properties without a getter.
    if (c.rezim == Rezim::JenCteni)
        t.readOnly(c.nazev, get);
    else if (c.rezim == Rezim::JenZapis)
        t.writeOnly(c.nazev, set);
    else
        t.add(c.nazev, get, set).stored(false);
}

} // namespace

template <int I> void TLHCPrezCele::declareValueColumn(PropertyTable<TLHCPrezCele> &t)
{
    constexpr const SloupecHodnoty &c = kValueColumns[I];
    // A column that follows its model property's type takes it when the
    // class is described; the others have theirs in the table.
    const Druh kind = valueColumnKinds()[I];
    // A column whose kind is fixed in the table compiles a single pair of accessors, because the
    // constant condition drops the other branches. A PodleModelu column keeps all four pairs and
    // takes the one that fits the model's kind at run time.
    if constexpr (c.druh == Druh::Cele || c.druh == Druh::PodleModelu)
        if (kind == Druh::Cele)
            return declareInMode(t, c, &Self::celeSloupec<I>, &Self::setCeleSloupec<I>);
    if constexpr (c.druh == Druh::Text || c.druh == Druh::PodleModelu)
        if (kind == Druh::Text)
            return declareInMode(t, c, &Self::textSloupec<I>, &Self::setTextSloupec<I>);
    if constexpr (c.druh == Druh::Realne || c.druh == Druh::PodleModelu)
        if (kind == Druh::Realne)
            return declareInMode(t, c, &Self::realnySloupec<I>, &Self::setRealnySloupec<I>);
    if constexpr (c.druh == Druh::AnoNe || c.druh == Druh::PodleModelu)
        if (kind == Druh::AnoNe)
            return declareInMode(t, c, &Self::anoNeSloupec<I>, &Self::setAnoNeSloupec<I>);
}

template <size_t... I>
void TLHCPrezCele::declareValueColumns(PropertyTable<TLHCPrezCele> &t, std::index_sequence<I...>)
{
    (declareValueColumn<int(I)>(t), ...);
}

template <size_t... I>
void TLHCPrezCele::declareColourColumns(PropertyTable<TLHCPrezCele> &t, std::index_sequence<I...>)
{
    (t.readOnly(kColourColumns[I].name, &Self::barvaSloupce<int(I)>), ...);
}

template <size_t... I>
void TLHCPrezCele::declareCodeChecks(PropertyTable<TLHCPrezCele> &t, std::index_sequence<I...>)
{
    (t.readOnly(kCodeChecks[I].name, &Self::kontrolaCiselniku<int(I)>), ...);
}

// The sequence counts from 0 and the codes from 1, so both the name and the template argument add
// one. With 62 numbers the columns run from ExistujeZVL_ST_1 to ExistujeZVL_ST_62.
template <size_t... N>
void TLHCPrezCele::declareStatusFlags(PropertyTable<TLHCPrezCele> &t, std::index_sequence<N...>)
{
    (t.readOnly(("ExistujeZVL_ST_" + std::to_string(N + 1)).c_str(), &Self::existujeZvlSt<int(N) + 1>), ...);
}

template <size_t... M>
void TLHCPrezCele::declareBarkBeetle(PropertyTable<TLHCPrezCele> &t, std::index_sequence<M...>)
{
    // Month 0 has a closing state alone, while months 1 to 12 have three columns each, 37 in all.
    // The first template argument follows the kind numbers of Kurovec: 0 for FPrirustek, 1 for
    // FUbytek, 2 for FKonecnyStav.
    t.readOnly("KonStavKurovce0", &Self::kurovecSloupec<2, 0>);
    ((t.readOnly(("PrirustekKurovce" + std::to_string(M + 1)).c_str(), &Self::kurovecSloupec<0, int(M) + 1>),
      t.readOnly(("UbytekKurovce" + std::to_string(M + 1)).c_str(), &Self::kurovecSloupec<1, int(M) + 1>),
      t.readOnly(("KonStavKurovce" + std::to_string(M + 1)).c_str(), &Self::kurovecSloupec<2, int(M) + 1>)),
     ...);
}

PLUVO_DEFINE_CLASS(TLHCPrezCele, TObecnyLesniPrvek, kViewUnit)

void TLHCPrezCele::declareProperties(PropertyTable<TLHCPrezCele> &t)
{
    // The sequences are as long as their tables, so a new table row is published without a change
    // here. The derived columns are listed by hand.
    declareValueColumns(t, std::make_index_sequence<kValueColumnCount>());
    // Owner name parts, status and derived columns.
    t.readOnly("MAJ_NAZ1", &Self::MAJ_NAZ1);
    t.readOnly("MAJ_NAZ2", &Self::MAJ_NAZ2);
    t.readOnly("MAJ_NAZ3", &Self::MAJ_NAZ3);
    declareColourColumns(t, std::make_index_sequence<std::size(kColourColumns)>());
    t.readOnly("AlesponJednoZAL_P_st_BAR", &Self::AlesponJednoZAL_P_st_BAR);
    declareStatusFlags(t, std::make_index_sequence<62>());
    t.readOnly("PSK_TEXTobsahujePastev", &Self::PSK_TEXTobsahujePastev);
    t.readOnly("PSK_CELEOZNACENI", &Self::PSK_CELEOZNACENI);
    t.add("KategorieVcetnePrekryvu", &Self::KategorieVcetnePrekryvu, &Self::SetKategorieVcetnePrekryvu).stored(false);
    t.readOnly("POSKOZ_R26", &Self::POSKOZ_R26);
    t.readOnly("POSKOZ_R26ZaEtaz", &Self::POSKOZ_R26ZaEtaz);
    t.readOnly("POSKOZ_R26_17ZaEtaz", &Self::POSKOZ_R26_17ZaEtaz);
    // Checks of codes and of the record.
    declareCodeChecks(t, std::make_index_sequence<std::size(kCodeChecks)>());
    t.readOnly("OznSkupinyvPoradku", &Self::OznSkupinyvPoradku);
    t.readOnly("OznEtazevPoradku", &Self::OznEtazevPoradku);
    t.readOnly("HolinaAVek0vPoradku", &Self::HolinaAVek0vPoradku);
    t.readOnly("Vek0aZakmvPoradku", &Self::Vek0aZakmvPoradku);
    t.readOnly("LTvPoradku", &Self::LTvPoradku);
    t.readOnly("SLTnaPORSumava", &Self::SLTnaPORSumava);
    t.readOnly("BON_AvPoradku", &Self::BON_AvPoradku);
    t.readOnly("DR_ZKRvPoradku", &Self::DR_ZKRvPoradku);
    t.readOnly("ZAL_DRvPoradku", &Self::ZAL_DRvPoradku);
    t.readOnly("VyskaAVekVPoradku", &Self::VyskaAVekVPoradku);
    // Derived columns.
    t.readOnly("Vyberny_LES", &Self::Vyberny_LES);
    t.readOnly("JeToHolina", &Self::JeToHolina);
    t.readOnly("MusiBytMZDi", &Self::MusiBytMZDi);
    t.readOnly("MusiBytDTOi", &Self::MusiBytDTOi);
    t.readOnly("StihlKoef", &Self::StihlKoef);
    t.readOnly("SediBarvaZasob_a_M_Z_ZASOBY", &Self::SediBarvaZasob_a_M_Z_ZASOBY);
    t.readOnly("PredchZadZasob", &Self::PredchZadZasob);
    t.readOnly("KonfliktBarevVZasobach", &Self::KonfliktBarevVZasobach);
    t.readOnly("POSKOZ_RZaEtaz", &Self::POSKOZ_RZaEtaz);
    t.readOnly("OddDilPorPskEtMinus", &Self::OddDilPorPskEtMinus);
    t.readOnly("ZkrUznDr", &Self::ZkrUznDr);
    t.readOnly("ProvadetDrevinaExit", &Self::ProvadetDrevinaExit);
    t.readOnly("ZobrazovatPoskozeni", &Self::ZobrazovatPoskozeni);
    t.readOnly("PosledniDrevina", &Self::PosledniDrevina);
    declareBarkBeetle(t, std::make_index_sequence<12>());
    // The year of the bark-beetle balance.
    t.add("RokKurovce", &Self::RokKurovce, &Self::SetRokKurovce).stored(false);
    declareCommands(t);
}

// ------------------------------------------------------------ the view

// A view starts on the unit open in the program, none when no unit is
// open: a script that makes one by name (CREATE(TLHCPrezCele, pohled))
// reads and changes the open plan, as the cursor rules do. Program code
// binds its own unit after construction.
TLHCPrezCele::TLHCPrezCele() : LHCpc(OtevrenyLHC()), m_rokKurovce(QDate::currentDate().year()) {}
TLHCPrezCele::~TLHCPrezCele() = default;

// Decides whether the remembered elements still hold, by comparing the unit, its reference, the
// ownership epoch and the counter of current-row changes with those noted last time. One
// difference is enough to forget everything. The unit's address would not do by itself, since a
// new unit may be placed where a freed one was.
void TLHCPrezCele::overRetez(const TLHC *unit) const
{
    ZnamyRetez &r = m_retez;
    const qint32 ref = LHCpc.ref();
    const quint64 epoch = OwnershipEpoch();
    const quint64 current = TLesniMnozina::ZmenyAktualnich();
    if (r.unit == unit && r.unitRef == ref && r.epoch == epoch && r.aktualni == current)
        return;
    r.unit = unit;
    r.unitRef = ref;
    r.epoch = epoch;
    r.aktualni = current;
    // Clearing the mask is the whole reset. The old pointers stay in prvky and may refer to freed
    // elements, so a slot must not be read unless its bit is set. The owner list has its bit in
    // the same mask and is forgotten along with them.
    r.znamo = 0;
}

TElement *TLHCPrezCele::PrvekKdyzJe(Uroven level) const
{
    TLHC *unit = LHCpc.get();
    if (!unit)
        return nullptr;
    const int index = int(level);
    // Levels numbered from kRetezUrovni up have no slot in prvky and are looked up on each call.
    if (index >= kRetezUrovni)
        return prvekRetezu(unit, level);
    // The walk may itself make a set's last element current (a set without
    // one answers its last), so the chain is compared again after it.
    overRetez(unit);
    const quint32 bit = quint32(1) << index;
    // The bit, not the pointer, says whether the level has been looked up. A level found missing
    // is thus remembered as null and not walked again.
    if (m_retez.znamo & bit)
        return m_retez.prvky[index];
    TElement *found = prvekRetezu(unit, level);
    // If the walk changed the chain, this clears the mask before the new bit is set. What is
    // remembered then is the fresh result alone, not older levels from before the change.
    overRetez(unit);
    m_retez.prvky[index] = found;
    m_retez.znamo |= bit;
    return found;
}

TElement *TLHCPrezCele::prvekRetezu(TLHC *unit, Uroven level) const
{
    switch (level) {
    case Uroven::Celek: return unit;
    case Uroven::Oddeleni: return unit->OddeleniKdyzJe();
    case Uroven::Dilec: return unit->DileckdyzJe();
    case Uroven::Porost: return unit->PorostkdyzJe();
    case Uroven::Kategorie: return unit->KategorieKdyzJe();
    case Uroven::ZvlSt: return unit->ZvlStkdyzJe();
    case Uroven::Skupina: return unit->PorostniSkupinakdyzJe();
    case Uroven::Bezlesi: return unit->BezlesikdyzJe();
    case Uroven::JinyPozemek: return unit->JinyPozemekkdyzJe();
    case Uroven::Ostatni: return unit->OstatnikdyzJe();
    case Uroven::Etaz: return unit->EtazkdyzJe();
    case Uroven::Drevina: return unit->DrevinakdyzJe();
    case Uroven::Poskozeni: return unit->PoskozenikdyzJe();
    case Uroven::Zalesneni: return unit->ZalesnenikdyzJe();
    // The record book is bound to the view separately from the unit, so this level can be missing
    // even when the rest of the chain is complete.
    case Uroven::Evidence: {
        TRadekLHEvidenceMN *book = RadekLHEvidenceMNpc.get();
        return book ? book->GetAktualniPrvekKdyzJe() : nullptr;
    }
    // The owner is not a current row of its own: it is found from the owner code on the current
    // stand and therefore changes with the stand.
    case Uroven::Majetek: return MajetekPorostu();
    }
    return nullptr;
}

// The counterpart of PrvekKdyzJe for writing. It goes to the unit directly and does not use the
// remembered chain; when it moves a current row, the next read notices through the comparison in
// overRetez. Without a unit it gives null, and the write is dropped.
TElement *TLHCPrezCele::PrvekVzdy(Uroven level)
{
    TLHC *unit = LHCpc.get();
    if (!unit)
        return nullptr;
    switch (level) {
    case Uroven::Celek: return unit;
    case Uroven::Oddeleni: return unit->OddeleniVzdy();
    case Uroven::Dilec: return unit->DilecVzdy();
    case Uroven::Porost: return unit->PorostVzdy();
    case Uroven::Kategorie: return unit->KategorieVzdy();
    case Uroven::ZvlSt: return unit->ZvlStVzdy();
    case Uroven::Skupina: return unit->PorostniSkupinaVzdy();
    case Uroven::Bezlesi: return unit->BezlesiVzdy();
    case Uroven::JinyPozemek: return unit->JinyPozemekVzdy();
    case Uroven::Ostatni: return unit->OstatniVzdy();
    case Uroven::Etaz: return unit->EtazVzdy();
    case Uroven::Drevina: return unit->DrevinaVzdy();
    case Uroven::Poskozeni: return unit->PoskozeniVzdy();
    case Uroven::Zalesneni: return unit->ZalesneniVzdy();
    case Uroven::Evidence: {
        TRadekLHEvidenceMN *book = RadekLHEvidenceMNpc.get();
        return book ? book->GetAktualniPrvekVzdy() : nullptr;
    }
    // Owners have no separate way for writing, so a write to an owner column has no effect while
    // the stand's owner is not found in the list.
    case Uroven::Majetek: return MajetekPorostu();
    }
    return nullptr;
}

// Callers must test the returned element before they use cteni, which is left unset when the level
// is missing. Both a missing level and a property that cannot be read return null.
const TElement *TLHCPrezCele::prvekSloupce(int index, const CteniSloupce *&cteni) const
{
    const TElement *e = PrvekKdyzJe(kValueColumns[index].uroven);
    if (!e)
        return nullptr;
    // The property is looked up when the column is first read on a class;
    // a level's elements are nearly always of its one class.
    if (!m_cteniSloupcu)
        m_cteniSloupcu = std::make_unique<CteniSloupce[]>(size_t(kValueColumnCount));
    CteniSloupce &c = m_cteniSloupcu[size_t(index)];
    const ClassInfo &cls = e->classInfo();
    // The slot belongs to one column of this view and is filled again when an element of another
    // class turns up. The pointer to the property is valid for that class alone, so the class has
    // to be compared on each read.
    if (c.trida != &cls) {
        const PropInfo *p = cls.property(QString::fromLatin1(kValueColumns[index].vlastnost));
        c.trida = &cls;
        c.prop = p && p->hasGetter() ? p : nullptr;
        // The order of the tests decides how a value is read later. Text and real kinds are
        // recognised first, then properties with a direct ordinal getter. What remains is read
        // through the general getter.
        c.druh = !c.prop                      ? DruhModelu::Zadny
                 : isTextKind(p->kind)        ? DruhModelu::Textovy
                 : p->kind == tkFloat         ? DruhModelu::Realny
                 : p->ordinalGetter != nullptr ? DruhModelu::Radovy
                                              : DruhModelu::Jiny;
    }
    cteni = &c;
    // A property that is missing or has no getter is treated like a missing level, so the column
    // shows its blank.
    return c.prop ? e : nullptr;
}

namespace {

// A text model value: the property's own text reader where it has one.
QString flatViewModelText(const TElement *e, const PropInfo &p)
{
    return p.textGetter ? p.textGetter(e) : std::move(p.getter(e).text);
}

} // namespace

// Brings any model type to a whole number: a real 3.5 is rounded half to even and gives 4, text "
// 12 " gives 12, and text that is no number gives 0. The blank is 0 except for the two columns
// that read yes.
qint64 TLHCPrezCele::cteniCisla(int index) const
{
    const CteniSloupce *c = nullptr;
    const TElement *e = prvekSloupce(index, c);
    qint64 value = 0;
    if (!e)
        value = index == kJehlicnatySloupec || index == kJehlicnatyZalSloupec ? 1 : 0;
    else if (c->druh == DruhModelu::Radovy)
        value = c->prop->ordinalGetter(e);
    else if (c->druh == DruhModelu::Realny)
        value = qint64(RoundHalfEven(c->prop->getter(e).real));
    else if (c->druh == DruhModelu::Textovy)
        value = flatViewModelText(e, *c->prop).trimmed().toLongLong();
    else
        value = c->prop->getter(e).ordinal;
    // In a yes/no column every value other than 0 becomes 1, so a stored 7 reads as 1. The blank
    // of 1 set above passes through unchanged.
    if (valueColumnKinds()[size_t(index)] == Druh::AnoNe)
        value = value != 0 ? 1 : 0;
    return value;
}

QString TLHCPrezCele::cteniTextu(int index) const
{
    const CteniSloupce *c = nullptr;
    const TElement *e = prvekSloupce(index, c);
    if (!e)
        return index == kDrZkrSloupec ? QStringLiteral("   ") : QString();
    // The property's own text reader comes first, whatever the kind. Failing that, a text kind
    // gives its text directly, and a number or enumeration is formatted by GetPropertyText.
    if (c->prop->textGetter)
        return c->prop->textGetter(e);
    if (c->druh == DruhModelu::Textovy)
        return std::move(c->prop->getter(e).text);
    return GetPropertyText(e, *c->prop);
}

double TLHCPrezCele::cteniRealneho(int index) const
{
    const CteniSloupce *c = nullptr;
    const TElement *e = prvekSloupce(index, c);
    if (!e)
        return 0.0;
    switch (c->druh) {
    case DruhModelu::Realny: return c->prop->getter(e).real;
    case DruhModelu::Textovy: return flatViewModelText(e, *c->prop).trimmed().toDouble();
    case DruhModelu::Radovy: return double(c->prop->ordinalGetter(e));
    // This branch serves the remaining kinds, whose value sits in the ordinal member. A property
    // without a getter does not get this far, because prvekSloupce returned null for it.
    default: return double(c->prop->getter(e).ordinal);
    }
}

// Fills the one member that fits the column's kind and leaves the others at their defaults.
// ZapisSloupec expects its value in the same form, so a result can be handed to it for the same
// column.
PropValue TLHCPrezCele::CtiSloupec(int index) const
{
    PropValue v;
    switch (valueColumnKinds()[size_t(index)]) {
    case Druh::Text: v.text = cteniTextu(index); break;
    case Druh::Realne: v.real = cteniRealneho(index); break;
    default: v.ordinal = cteniCisla(index); break;
    }
    return v;
}

// A write that finds no unit, no element, no property or no setter ends without a message. A
// caller that needs to know whether the value arrived has to read the column again.
void TLHCPrezCele::ZapisSloupec(int index, const PropValue &value)
{
    const SloupecHodnoty &c = kValueColumns[index];
    TElement *e = PrvekVzdy(c.uroven);
    const PropInfo *p = e ? writePropertyOf(index, e) : nullptr;
    if (p && p->hasSetter())
        p->setter(e, valueFor(*p, value, valueColumnKinds()[index]));
}

// Looks the property up by name on each call, without the slots the columns use, and so works for
// properties that are not columns. A missing element or getter gives an empty value.
PropValue TLHCPrezCele::Hodnota(Uroven level, const QString &property) const
{
    const TElement *e = PrvekKdyzJe(level);
    const PropInfo *p = e ? e->classInfo().property(property) : nullptr;
    return p && p->hasGetter() ? p->getter(e) : PropValue();
}

QString TLHCPrezCele::HodnotaText(Uroven level, const QString &property) const
{
    const TElement *e = PrvekKdyzJe(level);
    return e ? GetPropertyTextByName(e, property) : QString();
}

qint64 TLHCPrezCele::HodnotaCele(Uroven level, const QString &property) const
{
    const TElement *e = PrvekKdyzJe(level);
    return e ? e->GetPropertyLongIntByName(property) : 0;
}

Tmajetky *TLHCPrezCele::MajetekPorostu() const
{
    auto *stand = asLevel<TPorost>(PrvekKdyzJe(Uroven::Porost));
    if (!stand)
        return nullptr;
    // The plan-level lists are the unit's; asked of the unit, the stand's
    // owners up to it need not be asked first. The list found is kept with
    // the chain: it moves only when elements gain or lose owners.
    TmajetkyMN *owners = nullptr;
    // The bit is tested and not the pointer, so a plan found to have no owner list is remembered
    // as well.
    if (m_retez.znamo & kZnamyMajetkyBit) {
        owners = m_retez.majetky;
    } else {
        // A stand was found above, so LHCpc holds a unit and needs no test here. The chain is
        // compared again after the list is fetched, because fetching it may have changed the state
        // the record depends on.
        TLHC *unit = LHCpc.get();
        auto *plan = ElementAs<TCiselPluvo>(unit->GetciselPluvoOwnEnt());
        owners = plan ? plan->majetkyMN() : nullptr;
        overRetez(unit);
        m_retez.majetky = owners;
        m_retez.znamo |= kZnamyMajetkyBit;
    }
    if (!owners || owners->GetCount() == 0)
        return nullptr;
    // An owner is identified by kind and code together; the kind is a number on the stand and is
    // passed as text.
    return owners->NajdiMAJ_DRUH_MAJ_KOD(QString::number(stand->FMAJ_DRUH), stand->FMAJ_KOD);
}

QString TLHCPrezCele::ownerNamePart(int part) const
{
    const QString name = HodnotaText(Uroven::Porost, QStringLiteral("MAJ_NAZ"));
    const int length = int(name.size());
    // Cuts the name into pieces of 255 characters. A name of 600 gives 0 to 254 in part 0, 255 to
    // 509 in part 1 and the last 90 in part 2. A part that would begin at or past the end is
    // empty.
    const int from = part * 255;
    if (part == 0)
        return length < 256 ? name : name.left(255);
    if (length <= from)
        return {};
    return name.mid(from, std::min(length, from + 255) - from);
}

bool TLHCPrezCele::ExistujeZVL_ST(int code) const
{
    auto *stand = asLevel<TPorost>(PrvekKdyzJe(Uroven::Porost));
    TZvlStMN *rows = stand ? stand->ExistujiciZvlStMn() : nullptr;
    return rows && rows->HodnotaPropertyExistuje(QStringLiteral("ZVL_STATUT"), QString::number(code));
}

bool TLHCPrezCele::PSK_TEXTobsahujePastev() const
{
    // Only the letters a to z are raised; accented letters stay as they are. "pastevní" becomes
    // "PASTEVNí" and still matches.
    QString note = HodnotaText(Uroven::Skupina, QStringLiteral("PSK_TEXT"));
    for (QChar &ch : note)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 'a' + 'A');
    return note.contains(QLatin1String("PASTEV"));
}

QString TLHCPrezCele::PSK_CELEOZNACENI() const
{
    auto *group = asLevel<TPorostniSkupina>(PrvekKdyzJe(Uroven::Skupina));
    if (!group)
        return {};
    // The levels above are reached through the group's owners and not through the chain, so the
    // text belongs to this group. The stand's own designation is left out: compartment 12,
    // sub-compartment A and group " 1" give "12A1". Where an owner is missing, the parts above it
    // are left out.
    TPorost *stand = group->OwnerPorost();
    TDilec *sub = stand ? stand->OwnerDilec() : nullptr;
    TOddeleni *compartment = sub ? sub->OwnerOddeleni() : nullptr;
    QString text = compartment ? QString::number(intOf(compartment, "ODD")) : QString();
    text += textOf(sub, "DIL") + textOf(group, "PSK");
    return text.remove(QLatin1Char(' '));
}

QString TLHCPrezCele::KategorieVcetnePrekryvu() const
{
    auto *stand = asLevel<TPorost>(PrvekKdyzJe(Uroven::Porost));
    TKategorie1MN *rows = stand ? stand->ExistujiciKategorie1Mn() : nullptr;
    return rows ? rows->KategorieVcetnePrekryvu() : QString();
}

void TLHCPrezCele::SetKategorieVcetnePrekryvu(const QString &text)
{
    // Writing takes the category set through Kategorie1Mn() and uses it without a test, whereas
    // reading accepts that there is no set and answers with empty text.
    if (auto *stand = asLevel<TPorost>(PrvekVzdy(Uroven::Porost)))
        stand->Kategorie1Mn()->SetNovaKategorieVcetnePrekryvu(text);
}

// Looks at the current species alone. The loop does not stop at the first match, so of several
// rows of kind 26 the last one gives the degree; without any the result is 0.
int TLHCPrezCele::POSKOZ_R26() const
{
    auto *stand = asLevel<TPorost>(PrvekKdyzJe(Uroven::Porost));
    auto *storey = asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz));
    if (!standHasGroups(stand) || speciesOf(storey).empty())
        return 0;
    int degree = 0;
    for (TPoskozeni *row : damageOf(asLevel<TDrevina>(PrvekKdyzJe(Uroven::Drevina))))
        if (intOf(row, "POSKOZ_D") == 26)
            degree = int(intOf(row, "POSKOZ_R"));
    return degree;
}

// Adds up the damage of one or two kinds over all species of the storey, each degree weighted by
// the species' ZAST in hundredths. Degree 30 at ZAST 60 and degree 10 at ZAST 40 give 18 + 4 = 22.
// Rounding is done once, on the sum, so small shares are not lost row by row. Equal arguments
// count a single kind, as a row is added once.
int TLHCPrezCele::damageOverStorey(int kind, int otherKind) const
{
    auto *stand = asLevel<TPorost>(PrvekKdyzJe(Uroven::Porost));
    auto *storey = asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz));
    if (!standHasGroups(stand))
        return 0;
    double sum = 0;
    for (TDrevina *species : speciesOf(storey))
        for (TPoskozeni *row : damageOf(species)) {
            const qint64 k = intOf(row, "POSKOZ_D");
            if (k == kind || k == otherKind)
                sum += double(intOf(row, "POSKOZ_R") * intOf(species, "ZAST")) / 100.0;
        }
    return int(RoundHalfEven(sum));
}

// Takes the kind from the current damage row and gives that kind's weighted degree for the whole
// storey. Without a current damage row there is no kind to look for, and the answer is 0.
int TLHCPrezCele::POSKOZ_RZaEtaz() const
{
    auto *stand = asLevel<TPorost>(PrvekKdyzJe(Uroven::Porost));
    auto *storey = asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz));
    const std::vector<TDrevina *> species = speciesOf(storey);
    if (!standHasGroups(stand) || species.empty())
        return 0;
    auto *current = asLevel<TDrevina>(PrvekKdyzJe(Uroven::Drevina));
    auto *damage = asLevel<TPoskozeni>(PrvekKdyzJe(Uroven::Poskozeni));
    if (!damage)
        return 0;
    const qint64 kind = intOf(damage, "POSKOZ_D");
    auto hasKind = [kind](TDrevina *s) {
        for (TPoskozeni *row : damageOf(s))
            if (intOf(row, "POSKOZ_D") == kind)
                return true;
        return false;
    };
    // The degree shows at the first species with that kind only.
    for (TDrevina *s : species) {
        // The search ends at the current species. If the second and third species both have the
        // kind, the second shows the sum and the third shows 0, so the figure does not appear
        // twice in a list of species.
        if (s == current)
            break;
        if (hasKind(s))
            return 0;
    }
    double sum = 0;
    for (TDrevina *s : species)
        for (TPoskozeni *row : damageOf(s))
            if (intOf(row, "POSKOZ_D") == kind)
                sum += double(intOf(row, "POSKOZ_R")) / 100.0 * double(intOf(s, "ZAST")) / 100.0;
    // Both factors were divided by 100, so the sum is a fraction and is scaled back here: 30 at
    // ZAST 60 adds 0.18, which reads as 18.
    return int(RoundHalfEven(sum * 100.0));
}

// Lets the checks below answer for a storey on which no species has been chosen yet, by falling
// back to the first. A missing or empty set gives null.
TDrevina *TLHCPrezCele::currentOrFirstSpecies(TEtaz *storey) const
{
    TDrevinaMN *set = storey ? storey->ExistujiciDrevinaMN() : nullptr;
    if (!set || set->GetCount() == 0)
        return nullptr;
    if (auto *current = ElementAs<TDrevina>(set->AktualniPrvek()))
        return current;
    return ElementAs<TDrevina>(set->Get(0));
}

int TLHCPrezCele::SediBarvaZasob_a_M_Z_ZASOBY() const
{
    auto *storey = asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz));
    const std::vector<TDrevina *> species = speciesOf(storey);
    if (species.empty())
        return 1;
    // M_Z_ZASOBY selects the species field whose colour is checked, and 2 and 6 share one. Every
    // species must have colour code 5 there: with three species and one of them different, the
    // result is 0. A number not listed here has nothing to check and passes with 1, as does a
    // storey without species.
    const char *field = nullptr;
    switch (intOf(storey, "M_Z_ZASOBY")) {
    case 1: field = "DR_ZAS_CEL"; break;
    case 2:
    case 6: field = "DR_ZAS_HA"; break;
    case 3: field = "VYCETNI_ZAKLADNA"; break;
    case 4: field = "ZAST"; break;
    case 5: field = "POCET_KMENU"; break;
    default: return 1;
    }
    for (TDrevina *s : species)
        if (KodZBarvy(s->GetBarva(QString::fromLatin1(field))) != 5)
            return 0;
    return 1;
}

// Tells which stock field is blue on the species just before the current one: 1 for DR_ZAS_HA, 2
// for DR_ZAS_CEL, 3 for POCET_KMENU, 4 for VYCETNI_ZAKLADNA. The first species has none before it
// and gives 0.
int TLHCPrezCele::PredchZadZasob() const
{
    auto *storey = asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz));
    const std::vector<TDrevina *> species = speciesOf(storey);
    TDrevina *current = currentOrFirstSpecies(storey);
    if (!current || current == species.front())
        return 0;
    TDrevina *before = nullptr;
    for (size_t i = 1; i < species.size(); ++i)
        if (species[i] == current)
            before = species[i - 1];
    // A blue ZAST is tested first and gives 0 even when another field is blue as well.
    if (!before || blueOf(before, "ZAST"))
        return 0;
    if (blueOf(before, "DR_ZAS_HA"))
        return 1;
    if (blueOf(before, "DR_ZAS_CEL"))
        return 2;
    if (blueOf(before, "POCET_KMENU"))
        return 3;
    if (blueOf(before, "VYCETNI_ZAKLADNA"))
        return 4;
    return 0;
}

int TLHCPrezCele::KonfliktBarevVZasobach() const
{
    // A check changes nothing: the species' stock entry mode is taken from
    // its colours as they are (its stored ZPZADZAS text stays).
    TDrevina *species = currentOrFirstSpecies(asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz)));
    if (!species || !species->GetVlastnostiMN())
        return 0;
    // In a stand marked Vyb_Les several blue fields are not counted as a conflict.
    if (Vyberny_LES() == 1)
        return 0;
    // The tests run from the highest number down, so of several blue fields the highest one sets
    // the mode: ZAST and POCET_KMENU together give 3. The starting 7 means that no field is blue,
    // and the test below then ends with no conflict.
    int mode = 7;
    if (blueOf(species, "VYCETNI_ZAKLADNA"))
        mode = 4;
    else if (blueOf(species, "POCET_KMENU"))
        mode = 3;
    else if (blueOf(species, "DR_ZAS_CEL"))
        mode = 2;
    else if (blueOf(species, "DR_ZAS_HA"))
        mode = 1;
    else if (blueOf(species, "ZAST"))
        mode = 0;
    if (mode > 5)
        return 0;
    if (blueOf(species, "VYCETNI_ZAKLADNA"))
        return 1;
    // The mode's own field must not be compared with itself, so ZAST takes its place in the list.
    // With only DR_ZAS_CEL blue, mode 2 checks DR_ZAS_HA, ZAST and POCET_KMENU and finds nothing;
    // with ZAST blue too, it reports a conflict.
    const char *others[3] = {"DR_ZAS_HA", "DR_ZAS_CEL", "POCET_KMENU"};
    if (mode == 1)
        others[0] = "ZAST";
    else if (mode == 2)
        others[1] = "ZAST";
    else if (mode == 3 || mode == 4)
        others[2] = "ZAST";
    for (const char *field : others)
        if (blueOf(species, field))
            return 1;
    return 0;
}

// Answers with the colour code 5 or with 0, not with 1 for yes. One matching row is enough,
// whichever row is current.
int TLHCPrezCele::AlesponJednoZAL_P_st_BAR() const
{
    auto *storey = asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz));
    TZalesneniMN *rows = storey ? storey->ExistujiciZalesneniMN() : nullptr;
    if (rows)
        for (TZalesneni *row : ChildrenOf<TZalesneni>(rows))
            if (KodZBarvy(row->GetBarva(QStringLiteral("ZAL_P_st"))) == 5)
                return 5;
    return 0;
}

int TLHCPrezCele::Vyberny_LES() const
{
    return HodnotaText(Uroven::Porost, QStringLiteral("Vyb_Les")).trimmed() == QLatin1String("A") ? 1 : 0;
}

// Without a storey the age reads 0 and the species list is empty, so the answer is 1 then too.
int TLHCPrezCele::JeToHolina() const
{
    auto *storey = asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz));
    return intOf(storey, "VEK") == 0 && speciesOf(storey).empty() ? 1 : 0;
}

int TLHCPrezCele::MusiBytMZDi() const
{
    // The property's presence is tested before it is read, so an element without MusiBytMZD gives
    // 0.
    const TElement *storey = PrvekKdyzJe(Uroven::Etaz);
    return storey && storey->HasPropertyByName(QStringLiteral("MusiBytMZD")) &&
                   storey->GetPropertyBooleanByName(QStringLiteral("MusiBytMZD"))
               ? 1
               : 0;
}

int TLHCPrezCele::MusiBytDTOi() const
{
    const TElement *storey = PrvekKdyzJe(Uroven::Etaz);
    return storey && storey->GetPropertyBooleanByName(QStringLiteral("MusiBytDTO")) &&
                   storey->GetPropertyBooleanByName(QStringLiteral("HS_JdeDoSestavDTO"))
               ? 1
               : 0;
}

double TLHCPrezCele::StihlKoef() const
{
    auto *species = asLevel<TDrevina>(PrvekKdyzJe(Uroven::Drevina));
    return species ? species->StihlKoef() : 0.0;
}

QString TLHCPrezCele::OddDilPorPskEtMinus() const
{
    // Hyphens fill the compartment number up to four places, so designations line up: 7 gives
    // "---7" and 12 gives "--12". A number of four or more digits stays whole. A missing
    // compartment reads as 0 and gives "---0", while the other missing levels add nothing.
    QString text = QString::number(HodnotaCele(Uroven::Oddeleni, QStringLiteral("ODD")));
    if (text.size() < 4)
        text.prepend(QString(4 - text.size(), QLatin1Char('-')));
    return text + HodnotaText(Uroven::Dilec, QStringLiteral("DIL")) +
           HodnotaText(Uroven::Porost, QStringLiteral("POR")) + HodnotaText(Uroven::Skupina, QStringLiteral("PSK")) +
           HodnotaText(Uroven::Etaz, QStringLiteral("ETAZ"));
}

QString TLHCPrezCele::ZkrUznDr() const
{
    // When nothing is bound the answer is the word "nil", which a reader can tell from an empty
    // list of abbreviations.
    TElement *uznane = UznanePorostyMNpc.get();
    if (!uznane)
        return QStringLiteral("nil");
    return uznane->GetPropertyStringByName(QStringLiteral("ZkrUznanychDrevin"));
}

int TLHCPrezCele::ProvadetDrevinaExit() const
{
    return flatview::ProvadetDrevinaExitVsude ? 1 : 0;
}

int TLHCPrezCele::ZobrazovatPoskozeni() const
{
    return flatview::ZobrazovatPoskozeniVsude ? 1 : 0;
}

int TLHCPrezCele::PosledniDrevina() const
{
    auto *storey = asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz));
    TDrevinaMN *set = storey ? storey->ExistujiciDrevinaMN() : nullptr;
    if (!set || set->GetCount() == 0)
        return 0;
    // Positions count from 0, so with three species the last has position 2, and 2 + 1 equals the
    // count.
    return set->GetCount() == set->GetPoradiAktualnihoPrvku() + 1 ? 1 : 0;
}

int TLHCPrezCele::OznSkupinyvPoradku() const
{
    return forest::IsStoreyDesignationList(HodnotaText(Uroven::Skupina, QStringLiteral("PSK"))) ? 1 : 0;
}

int TLHCPrezCele::OznEtazevPoradku() const
{
    return forest::IsStoreyDesignation(HodnotaText(Uroven::Etaz, QStringLiteral("ETAZ"))) ? 1 : 0;
}

int TLHCPrezCele::HolinaAVek0vPoradku() const
{
    // A storey is taken as bare when its designation begins with a blank and a zero. It must then
    // have age 0, and any other storey an age above 0: " 0" with 5 fails, " 1" with 5 passes.
    // Without a storey the text is empty and the age 0, so the check fails.
    const bool bare = HodnotaText(Uroven::Etaz, QStringLiteral("ETAZ")).left(2) == QLatin1String(" 0");
    const qint64 age = HodnotaCele(Uroven::Etaz, QStringLiteral("VEK"));
    return (bare ? age == 0 : age > 0) ? 1 : 0;
}

int TLHCPrezCele::Vek0aZakmvPoradku() const
{
    // Stocking 0 calls for age 0, and any other stocking for an age above 0: ZAKM 8 with VEK 0
    // fails. Without a storey both read 0 and the check passes.
    const qint64 stocking = HodnotaCele(Uroven::Etaz, QStringLiteral("ZAKM"));
    const qint64 age = HodnotaCele(Uroven::Etaz, QStringLiteral("VEK"));
    return (stocking == 0 ? age == 0 : age > 0) ? 1 : 0;
}

int TLHCPrezCele::LTvPoradku() const
{
    const QString type = HodnotaText(Uroven::Skupina, QStringLiteral("LT"));
    const QString name = HodnotaText(Uroven::Skupina, QStringLiteral("LT_nazev"));
    // Unlike nameInOrder, this accepts an empty name, so a well-formed code passes even when no
    // name was found for it.
    return forest::IsForestTypeCode(type) && !name.startsWith(QLatin1Char('*')) ? 1 : 0;
}

int TLHCPrezCele::SLTnaPORSumava() const
{
    // Only the stand's designation is raised to upper case; the text from PorostZeSLT is compared
    // as it comes. With neither a group nor a stand, both sides are empty and count as equal.
    return HodnotaText(Uroven::Skupina, QStringLiteral("PorostZeSLT")) ==
                   HodnotaText(Uroven::Porost, QStringLiteral("POR")).toUpper()
               ? 1
               : 0;
}

int TLHCPrezCele::BON_AvPoradku() const
{
    auto *species = asLevel<TDrevina>(PrvekKdyzJe(Uroven::Drevina));
    return species && species->BON_AvPoradku() ? 1 : 0;
}

int TLHCPrezCele::DR_ZKRvPoradku() const
{
    auto *storey = asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz));
    const std::vector<TDrevina *> species = speciesOf(storey);
    if (species.empty())
        return 1;
    // A single species row with a blank code counts as a storey without species and passes. With
    // two or more rows the check of the current species decides, even if another row is blank.
    if (species.size() == 1 && textOf(species.front(), "DR_ZKR").trimmed().isEmpty())
        return 1;
    TDrevina *current = currentOrFirstSpecies(storey);
    return current && current->DR_ZKRvPoradku() ? 1 : 0;
}

int TLHCPrezCele::ZAL_DRvPoradku() const
{
    auto *storey = asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz));
    TZalesneniMN *set = storey ? storey->ExistujiciZalesneniMN() : nullptr;
    const std::vector<TZalesneni *> rows = set ? ChildrenOf<TZalesneni>(set) : std::vector<TZalesneni *>{};
    if (rows.empty())
        return 1;
    if (rows.size() == 1 && textOf(rows.front(), "ZAL_DR").trimmed().isEmpty())
        return 1;
    // Since rows is not empty, the set exists and needs no test here. When no row is current, the
    // first one is checked.
    auto *current = ElementAs<TZalesneni>(set->AktualniPrvek());
    if (!current)
        current = rows.front();
    return current->GetPropertyBooleanByName(QStringLiteral("ZAL_DRvPoradku")) ? 1 : 0;
}

int TLHCPrezCele::VyskaAVekVPoradku() const
{
    auto *storey = asLevel<TEtaz>(PrvekKdyzJe(Uroven::Etaz));
    TDrevina *current = currentOrFirstSpecies(storey);
    // Without species there is nothing to compare, so the check passes. A species whose class
    // lacks the property fails instead.
    if (!current)
        return 1;
    return current->HasPropertyByName(QStringLiteral("VyskaAVekVPoradku")) &&
                   current->GetPropertyBooleanByName(QStringLiteral("VyskaAVekVPoradku"))
               ? 1
               : 0;
}

// Reads one figure of one month from the record book's sums for the year in m_rokKurovce, which
// starts as the current year and can be changed through the RokKurovce column. A missing book,
// year or month gives 0. Any kind other than 0 and 1 gives the closing state.
int TLHCPrezCele::Kurovec(int kind, int month) const
{
    TRadekLHEvidenceMN *book = RadekLHEvidenceMNpc.get();
    if (!book)
        return 0;
    TMesicKurovceMN *months = book->GetSoucetKurovce(m_rokKurovce);
    TMesicKurovce *m = months ? months->getMesicKurovce(month) : nullptr;
    if (!m)
        return 0;
    return kind == 0 ? m->FPrirustek : kind == 1 ? m->FUbytek : m->FKonecnyStav;
}

// A missing row gives -1, which keeps it apart from the code of a row that is there.
int TLHCPrezCele::BarvaSloupce(Uroven level, const char *property) const
{
    auto *e = ElementAs<const TObecnyLesniPrvek>(PrvekKdyzJe(level));
    return e ? KodZBarvy(e->GetBarva(QString::fromLatin1(property))) : -1;
}

// The index goes into the table unchecked. The name rules read the looked-up name and not the
// code: a name beginning with "*" fails, and an empty one fails too, except under NameOrEmpty. A
// level without a row reads as an empty name.
int TLHCPrezCele::KontrolaCiselniku(int index) const
{
    const CodeCheck &check = kCodeChecks[index];
    const QString property = QString::fromLatin1(check.property);
    switch (check.rule) {
    case CheckRule::Name:
        return nameInOrder(HodnotaText(check.level, property)) ? 1 : 0;
    case CheckRule::NameOrEmpty: {
        const QString name = HodnotaText(check.level, property);
        return name.isEmpty() || nameInOrder(name) ? 1 : 0;
    }
    case CheckRule::Imission:
        // The code itself is tested first: a species without the code has no name to find and must
        // not fail for that reason.
        if (HodnotaText(Uroven::Drevina, QStringLiteral("IMISE")).remove(QLatin1Char(' ')).isEmpty())
            return 1;
        return nameInOrder(HodnotaText(check.level, property)) ? 1 : 0;
    case CheckRule::SpecialStatus:
        // A missing row and a blank code both read as empty text here, so the one test covers
        // both.
        if (HodnotaText(Uroven::ZvlSt, QStringLiteral("ZVL_STATUT")).remove(QLatin1Char(' ')).isEmpty())
            return 1;
        return nameInOrder(HodnotaText(check.level, property)) ? 1 : 0;
    case CheckRule::Damage:
        // A missing damage row reads as 0, so having no damage and having kind 0 pass by the same
        // test.
        if (HodnotaCele(Uroven::Poskozeni, QStringLiteral("POSKOZ_D")) == 0)
            return 1;
        return nameInOrder(HodnotaText(check.level, property)) ? 1 : 0;
    case CheckRule::OwnCheck: {
        // Here a missing row fails, unlike in the two rules above, because the answer can come
        // from nowhere but the row itself.
        const TElement *row = PrvekKdyzJe(check.level);
        return row && row->GetPropertyBooleanByName(property) ? 1 : 0;
    }
    }
    return 0;
}

} // namespace pluvo
