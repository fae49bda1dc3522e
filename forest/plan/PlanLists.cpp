/*
 * Defines the small code list and rule records of a plan and the sets that hold them, mainly by
 * publishing their fields under names for the reflection layer. Derived records declare just what
 * they add to their base. The one record with real input checking is the species rule, whose area
 * columns all pass through SetOblast before a value is kept. The sets differ in element type and
 * name prefix, which their constructors fix.
 */
#include "forest/plan/PlanLists.h"

#include "forest/codelists/ForestTexts.h"
#include "platform/core/elements/Reflection.h"
#include "forest/plan/ManagementSets.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {
// Unit name shared by the class definitions below.
constexpr const char *kPlanListsUnit = "PlanLists";
} // namespace

// ------------------------------------------------------------ codes

PLUVO_DEFINE_CLASS(TKodPopis, TObecnyLesniPrvek, kPlanListsUnit)

void TKodPopis::declareProperties(PropertyTable<TKodPopis> &t)
{
    t.field("Kod", &Self::FKod);
    t.field("Popis", &Self::FPopis);
}

PLUVO_DEFINE_CLASS(TOrgUr, TKodPopis, kPlanListsUnit)

void TOrgUr::declareProperties(PropertyTable<TOrgUr> &table)
{
    // Adds only this computed entry; Kod and Popis are declared by the base class TKodPopis.
    table.readOnly("LHC_KOD", &Self::LHC_KODProp);
}

PLUVO_DEFINE_CLASS(TKodPlocha, TObecnyLesniPrvek, kPlanListsUnit)

void TKodPlocha::declareProperties(PropertyTable<TKodPlocha> &t)
{
    t.field("Kod", &Self::FKod);
    t.field("Plocha", &Self::FPlocha);
}

PLUVO_DEFINE_CLASS(TKodPlochaZAST, TKodPlocha, kPlanListsUnit)

void TKodPlochaZAST::declareProperties(PropertyTable<TKodPlochaZAST> &t)
{
    // The one field beyond those of TKodPlocha.
    t.field("ZastPl", &Self::FZastPl);
}

PLUVO_DEFINE_CLASS(TCisSCHU, TObecnyLesniPrvek, kPlanListsUnit)

void TCisSCHU::declareProperties(PropertyTable<TCisSCHU> &t)
{
    t.field("SCHU_KOD", &Self::FSCHU_KOD);
    t.field("SCHU_NAZEV", &Self::FSCHU_NAZEV);
    t.field("SCHU_SML", &Self::FSCHU_SML);
    t.field("SCHU_POPIS", &Self::FSCHU_POPIS);
    t.readOnly("LHC_KOD", &Self::LHC_KODProp);
}

PLUVO_DEFINE_CLASS(TTypRozhodnuti, TObecnyLesniPrvek, kPlanListsUnit)

void TTypRozhodnuti::declareProperties(PropertyTable<TTypRozhodnuti> &t)
{
    t.field("Typ_Dokum", &Self::FTyp_Dokum);
    t.field("Kod", &Self::FKod);
    t.field("Popis", &Self::FPopis);
    t.readOnly("JedinecnyTyp", &Self::JedinecnyTyp);
}

// Joins document type and code without a separator into one key: "R" and "12" give "R12". It is
// computed on each call, so it follows later changes of either field.
QString TTypRozhodnuti::JedinecnyTyp() const
{
    return forest::StripBlanks(FTyp_Dokum + FKod);
}

PLUVO_DEFINE_CLASS(TVybText, TObecnyLesniPrvek, kPlanListsUnit)

void TVybText::declareProperties(PropertyTable<TVybText> &t)
{
    t.field("VybTxt", &Self::FVybTxt);
}

// ------------------------------------------------------------ species rules

PLUVO_DEFINE_CLASS(TDrKtgPhs, TObecnyLesniPrvek, kPlanListsUnit)

void TDrKtgPhs::declareProperties(PropertyTable<TDrKtgPhs> &t)
{
    t.field("CisRadku", &Self::FCisRadku);
    t.field("Ktg_ZvlSt", &Self::FKtg_ZvlSt);
    t.field("KtgPhs", &Self::FKtgPhs);
    t.field("ZvlStPHS", &Self::FZvlStPHS);
    // The eleven area columns share the array FOblasti. Each entry names its column as a template
    // argument, and the property name must belong to that same column, since nothing else ties the
    // two together.
    t.add("EVLphs", &Self::oblast<EVL>, &Self::setOblast<EVL>);
    t.add("POphs", &Self::oblast<PO>, &Self::setOblast<PO>);
    t.add("CHKOphs", &Self::oblast<CHKO>, &Self::setOblast<CHKO>);
    t.add("CHKO_Zphs", &Self::oblast<CHKO_Z>, &Self::setOblast<CHKO_Z>);
    t.add("NPphs", &Self::oblast<NP>, &Self::setOblast<NP>);
    t.add("NP_Zphs", &Self::oblast<NP_Z>, &Self::setOblast<NP_Z>);
    t.add("NPPphs", &Self::oblast<NPP>, &Self::setOblast<NPP>);
    t.add("NPRphs", &Self::oblast<NPR>, &Self::setOblast<NPR>);
    t.add("PPphs", &Self::oblast<PP>, &Self::setOblast<PP>);
    t.add("PRphs", &Self::oblast<PR>, &Self::setOblast<PR>);
    t.add("SCHUphs", &Self::oblast<SCHU>, &Self::setOblast<SCHU>);
    t.field("SpecPodminka", &Self::FSpecPodminka);
    t.field("ZkrDrev", &Self::FZkrDrev);
    t.field("DrevPodpur", &Self::FDrevPodpur);
    t.field("Priorita", &Self::FPriorita);
    t.add("MinProcento", &Self::MinProcento, &Self::SetMinProcento);
}

// The flag chooses which comma-separated list is searched: FDrevPodpur for supporting species,
// otherwise FZkrDrev.
bool TDrKtgPhs::obsahujeDrevinu(const QString &species, bool supporting) const
{
    return CommaListContains(supporting ? FDrevPodpur : FZkrDrev, species);
}

// Looks up the code in FKtg_ZvlSt, not in the neighbouring field FKtgPhs.
bool TDrKtgPhs::obsahujeKategorii(const QString &code) const
{
    return CommaListContains(FKtg_ZvlSt, code);
}

// Cleans the typed value, checks it and stores the cleaned form. A refused value shows a message,
// answers false and leaves the column as it was. In all columns an empty text and the letter V are
// accepted, a small v being raised to V first.
bool TDrKtgPhs::SetOblast(Column c, const QString &value)
{
    // Used in the message only and indexed by the column value, so the order must follow the
    // Column enumeration.
    static const char *const labels[ColumnCount] = {"EVL", "PO",  "CHKO", "CHKO_Z", "NP",  "NP_Z",
                                                    "NPP", "NPR", "PP",   "PR",     "SCHU"};
    // These three columns may hold several numbers separated by slashes; the remaining ones take a
    // single number.
    const bool numberList = c == EVL || c == NPP || c == NPR;
    QString v = forest::StripBlanks(value).toUpper();
    bool ok = false;
    if (numberList) {
        // Backslashes count as slashes, and one slash at either end is dropped: \12/3/ becomes
        // /12/3/ and is kept as 12/3. The replacement has to come first, or a leading backslash
        // would not be recognised as an outer slash.
        v.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (v.startsWith(QLatin1Char('/')))
            v.remove(0, 1);
        if (!v.isEmpty() && v.endsWith(QLatin1Char('/')))
            v.chop(1);
        // The empty text passes before the slashes are looked at.
        ok = forest::StripBlanks(value).isEmpty() || v == QLatin1String("V") || forest::IsDigitsOrSlashText(v);
    } else {
        // No slash handling here, so "12/3" is refused in a single-number column.
        ok = v.isEmpty() || v == QLatin1String("V") || forest::IsDigitsOnly(v);
    }
    if (!ok) {
        port::showMessage(QString::fromLatin1(labels[c]) +
                          (numberList ? QStringLiteral(" může být jen číslo, čísla oddělená lomítkem nebo písmeno \"V\".")
                                      : QStringLiteral(" může být jen číslo nebo písmeno \"V\".")));
        return false;
    }
    // Stores the cleaned text, so readers see upper case and no outer slashes whatever was typed.
    FOblasti[size_t(c)] = v;
    return true;
}

// ------------------------------------------------------------ rows of other lists

PLUVO_DEFINE_CLASS(TMZDHospSoub, TObecnyLesniPrvek, kPlanListsUnit)

void TMZDHospSoub::declareProperties(PropertyTable<TMZDHospSoub> &t)
{
    t.readOnly("LHC_KOD", &Self::LHC_KODProp);
    t.field("CISLO_HS", &Self::FCISLO_HS);
    t.field("MZD", &Self::FMZD);
    t.field("DR_ZKR", &Self::FDR_ZKR);
    t.field("LT_SLT", &Self::FLT_SLT);
    t.readOnly("CISLOHS_LTSLT", &Self::CISLOHS_LTSLT);
}

// Fixed-width key of 8 + 5 characters: "12" and "LT" give "00000012LT" followed by three blanks.
// The padding keeps the second part at the same position, so keys can be compared as plain text.
QString TMZDHospSoub::CISLOHS_LTSLT() const
{
    return forest::PadLeft(FCISLO_HS, 8, QLatin1Char('0')) + forest::PadRight(FLT_SLT, 5, QLatin1Char(' '));
}

// ------------------------------------------------------------ the lists

#define PLUVO_PLAN_LIST_DEFINE(Set, Prefix)                                                                  \
    PLUVO_DEFINE_CLASS_NOPROPS(Set, TLesniMnozina, kPlanListsUnit)                                                    \
    Set::Set() : TypedSet(Prefix) {}

// Each line defines a set class without properties of its own and a constructor passing the given
// name prefix to TypedSet.
PLUVO_PLAN_LIST_DEFINE(TKodPopisMN, "KodPop")
PLUVO_PLAN_LIST_DEFINE(TCisSCHUMN, "SCHU")
PLUVO_PLAN_LIST_DEFINE(TTypRozhodnutiMN, "TypRozh")
PLUVO_PLAN_LIST_DEFINE(TKodPlochaMN, "KodPloch")
PLUVO_PLAN_LIST_DEFINE(TKodPlochaZASTMN, "PloZast")
PLUVO_PLAN_LIST_DEFINE(TVybTextMN, "VybTxt")

#undef PLUVO_PLAN_LIST_DEFINE

PLUVO_DEFINE_CLASS_NOPROPS(TOrgUrMN, TKodPopisMN, kPlanListsUnit)

TOrgUrMN::TOrgUrMN()
{
    // The base constructor of TKodPopisMN has already run and set up the set for TKodPopis with
    // the prefix "KodPop". Both settings are replaced here so that this set works with TOrgUr
    // elements under its own prefix; leaving out either call would keep the base's choice.
    SetElementClass(&TOrgUr::staticClass());
    SetPredponaName(QStringLiteral("OrgUr"));
}

PLUVO_DEFINE_CLASS(TDrKtgPhsMN, TLesniMnozina, kPlanListsUnit)

void TDrKtgPhsMN::declareProperties(PropertyTable<TDrKtgPhsMN> &table)
{
    // The same setting is offered under two names: this entry is the field itself, the next goes
    // through a getter and setter and is marked stored(false), so the setting is not kept twice.
    table.field("iKTGaZvlStDohromady", &Self::FiKTGaZvlStDohromady);
    table.add("KTGaZvlStDohromady", &Self::KTGaZvlStDohromady, &Self::SetKTGaZvlStDohromady).stored(false);
}

TDrKtgPhsMN::TDrKtgPhsMN() : TypedSet("DrKtgPhs")
{
    // New sets start with the setting switched on, using the same setter as the property
    // KTGaZvlStDohromady.
    SetKTGaZvlStDohromady(true);
}

} // namespace pluvo
