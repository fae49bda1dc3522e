/*
 * Holds the owners' side of a plan as a tree of elements: a set of properties, below each property
 * its own stand list, a parcel list and up to three manager stand lists, told apart by list name.
 * Lists come into being when first asked for, while the Existujici lookups and the NamePorostu
 * readers leave the tree as it is. Text typed for a manager runs through CheckStandDesignation, is
 * matched against the property's own rows, and moves the matching rows between the manager lists.
 * Lookups scan all children and keep the last match. The declareProperties functions publish
 * fields and computed values by name for the reflection layer.
 */
#include "forest/plan/Owners.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/Host.h"

#include <QRegularExpression>

namespace pluvo {

namespace {

// Unit name handed to the class definition macros below.
constexpr const char *kOwnersUnit = "Owners";

// Position in this array is the link to the data: name N is bound to FTexts[N], so the order has
// to follow Tmajetky::TextField exactly. The static_assert below compares only the counts; two
// swapped names would compile and bind to each other's texts.
constexpr const char *kTextNames[] = {"CISJEDN_C", "DATVYDANI_C", "UZIVATEL_C", "ZADATEL_C", "CISORG_C", "NAJDATE_C", "NAJPLAT_C", "CJ_ROZHOD_C", "NAHRADA_C", "POZN_C", "UZIV_C", "DOHODA_C", "CjOU_C", "LES_URAD_nazev_C1", "ZastOU_C", "JmePrijmZpln_C", "PSCZpln_C", "EMailZpln_C", "ObecZpln_C", "TelefonZpln_C", "UliceZpln_C", "CDomuZpln_C", "FaxZpln_C", "VPred_C", "DnePred_C", "PrilohyPred_C", "PoznamkaDoMapy_C", "RodneCis_C", "JmePrijm_C", "ICO_C", "ObchodJm_C", "Zastupce_C", "AdrObec_C", "AdrUlice_C", "AdrCDomu_C", "Obec_C", "OSTATNI_C", "LV_C", "PARCIS_C", "PARPOD_C", "PARDIL_C", "PARVYM_C", "DRUH_POZ_C", "PUPFL_C", "KU_KOD_C", "MAJ_DRUH_C", "OLH1_C", "OLH2_C", "OLH3_C"};
// Same pairing as above, here with Tmajetky::NumberField and FNumbers.
constexpr const char *kNumberNames[] = {"TEZB_VYP_C", "TEZB_MAX_C", "TEZB_VYCH_C", "ZAS_CEL_C", "KOD_C", "DOPLKOD_C", "PSC_C"};
static_assert(std::size(kTextNames) == Tmajetky::TextCount);
static_assert(std::size(kNumberNames) == Tmajetky::NumberCount);

// Builds the name under which manager k's list hangs below the property, for instance
// "MajPoPorostechOLH2MN" for k = 2. MajPoPorostechMN and NamePorostu recognise manager lists by
// the literal start "MajPoPorostechOLH", so a change here has to be made there too.
QString olhListName(int k)
{
    return QStringLiteral("MajPoPorostechOLH%1MN").arg(k);
}

// Scales, rounds to a whole number and scales back: 1.23456 becomes 12345.6, then 12346, then
// 1.2346. The cast to double before the division keeps the decimals even if the rounded value is
// an integer type.
double roundTo4Decimals(double value)
{
    return double(RoundHalfEven(value * 10000)) / 10000;
}

// The items of a stand list text, separated by blanks.
QStringList blankItems(const QString &text)
{
    // Empty parts are skipped, so leading, trailing and repeated blanks yield no items; " 12Ab
    // 12Ac" gives two.
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The list must not be null. The result starts with a blank even for an empty list, so two rows
// give " 12Ab 12Ac" and no rows give " ". That keeps an existing but empty manager list
// distinguishable from a missing one, for which NamePorostuOLH answers an empty text.
QString designationsOf(const TMajPoPorostechMN *list)
{
    QStringList parts;
    for (const TElement *e : list->Children())
        if (const auto *row = ElementAs<const TMajPoPorostech>(e); row && !row->ODD_DIL_POR().isEmpty())
            parts << row->ODD_DIL_POR();
    return QLatin1Char(' ') + parts.join(QLatin1Char(' '));
}

} // namespace

// ------------------------------------------------------------ stand rows

PLUVO_DEFINE_CLASS(TMajPoPorostech, TObecnyLesniPrvek, kOwnersUnit)

void TMajPoPorostech::declareProperties(PropertyTable<TMajPoPorostech> &t)
{
    t.field("MAJ_DRUH", &Self::FMAJ_DRUH);
    t.field("MAJ_KOD", &Self::FMAJ_KOD);
    t.field("ODD", &Self::FODD);
    t.field("DIL", &Self::FDIL);
    t.field("POR", &Self::FPOR);
    t.field("JP1", &Self::FJP1);
    t.field("KU_KOD", &Self::FKU_KOD);
    t.field("OLH", &Self::FOLH);
    t.field("JeCely", &Self::FJeCely);
    t.readOnly("ODD_DIL_POR", &Self::ODD_DIL_POR);
    t.readOnly("ODD_DIL_PORtr", &Self::ODD_DIL_PORtr);
}

// Plain joining without padding: 12, "A" and "b" give "12Ab", the form a person types and
// CheckStandDesignation takes apart again.
QString TMajPoPorostech::ODD_DIL_POR() const
{
    return QString::number(FODD) + FDIL + FPOR;
}

// Same parts with the number padded to four digits, "0012Ab", so that comparing the texts puts 2
// before 12 as long as the number has at most four digits.
QString TMajPoPorostech::ODD_DIL_PORtr() const
{
    return forest::PadLeft(QString::number(FODD), 4, QLatin1Char('0')) + FDIL + FPOR;
}

PLUVO_DEFINE_CLASS_NOPROPS(TMajPoPorostechMN, TLesniMnozina, kOwnersUnit)
TMajPoPorostechMN::TMajPoPorostechMN() : TypedSet("MajPoPor") {}

TMajPoPorostech *TMajPoPorostechMN::NajdiMAJ_DRUH_MAJ_KOD_ODD_DIL_POR_JP_KU_KOD(int majDruh, const QString &majKod,
                                                                              int odd, const QString &dil,
                                                                              const QString &por, int jp,
                                                                              int kuKod) const
{
    // The loop runs on after a hit, so among duplicates the last child wins; a break at the first
    // hit would change which row is returned. The other searches in the document that collect into
    // "found" work the same way.
    TMajPoPorostech *found = nullptr;
    for (TElement *e : Children())
        if (auto *row = ElementAs<TMajPoPorostech>(e); row && row->FMAJ_DRUH == majDruh && row->FMAJ_KOD == majKod &&
                                                         row->JeTentoPorost(odd, dil, por) &&
                                                         (jp == -1 || row->FJP1 == jp) &&
                                                         (kuKod == -1 || row->FKU_KOD == kuKod))
            found = row;
    return found;
}

// Compares only odd, dil and por, not the owner kind or code, so the caller decides whose stand is
// found by choosing the list. Accepting a null list lets callers pass the answer of
// ExistujiciMajPoPorostechOLHMN straight in.
TMajPoPorostech *FindStandRowByDesignation(int odd, const QString &dil, const QString &por,
                                           const TMajPoPorostechMN *list)
{
    TMajPoPorostech *found = nullptr;
    if (list)
        for (TElement *e : list->Children())
            if (auto *row = ElementAs<TMajPoPorostech>(e); row && row->JeTentoPorost(odd, dil, por))
                found = row;
    return found;
}

// ------------------------------------------------------------ parcels

PLUVO_DEFINE_CLASS(TParcely, TObecnyLesniPrvek, kOwnersUnit)

void TParcely::declareProperties(PropertyTable<TParcely> &t)
{
    t.field("ParCis", &Self::FParCis);
    t.field("ParPodl", &Self::FParPodl);
    t.field("LV", &Self::FLV);
    t.field("Kultura", &Self::FKultura);
    t.field("Plocha", &Self::FPlocha);
    t.field("Par_SKU_KN", &Self::FPar_SKU_KN);
    t.field("PkParCis", &Self::FPkParCis);
    t.field("PkParPodl", &Self::FPkParPodl);
}

PLUVO_DEFINE_CLASS_NOPROPS(TParcelyMN, TLesniMnozina, kOwnersUnit)
TParcelyMN::TParcelyMN() : TypedSet("Parcely") {}

// The five arguments together are the key of a parcel; FLV, FKultura and FPlocha take no part in
// the comparison and keep their defaults in a new parcel. Calling it twice with equal values
// therefore returns the parcel made the first time.
TParcely *TParcelyMN::NajdiNeboVytvorParcelu(const QString &parCis, const QString &parPodl, int parSkuKn,
                                             const QString &pkParCis, const QString &pkParPodl)
{
    TParcely *found = nullptr;
    for (TElement *e : Children())
        if (auto *p = ElementAs<TParcely>(e); p && p->FParCis == parCis && p->FParPodl == parPodl &&
                                             p->FPar_SKU_KN == parSkuKn && p->FPkParCis == pkParCis &&
                                             p->FPkParPodl == pkParPodl)
            found = p;
    if (found)
        return found;
    auto *parcel = new TParcely;
    parcel->FParCis = parCis;
    parcel->FParPodl = parPodl;
    parcel->FPar_SKU_KN = parSkuKn;
    parcel->FPkParCis = pkParCis;
    parcel->FPkParPodl = pkParPodl;
    AddElement(parcel);
    return parcel;
}

// ------------------------------------------------------------ properties

PLUVO_DEFINE_CLASS(Tmajetky, TObecnyLesniPrvek, kOwnersUnit)

template <int... N>
void Tmajetky::declareTexts(PropertyTable<Tmajetky> &t, std::integer_sequence<int, N...>)
{
    (t.add(kTextNames[N], &Self::text<N>, &Self::setText<N>), ...);
}

// The fold expression expands to one t.add call per index. The index has to be a compile-time
// value because number<N> and setNumber<N> are separate member functions for each N.
template <int... N>
void Tmajetky::declareNumbers(PropertyTable<Tmajetky> &t, std::integer_sequence<int, N...>)
{
    (t.add(kNumberNames[N], &Self::number<N>, &Self::setNumber<N>), ...);
}

void Tmajetky::declareProperties(PropertyTable<Tmajetky> &t)
{
    t.add("MAJ_KOD_C", &Self::MAJ_KOD_C, &Self::SetMAJ_KOD_C);
    // The getter pads FMAJ_KOD_C, while the setter writes the separate field FMAJ_KOD_C0.
    t.add("MAJ_KOD_C0", &Self::MAJ_KOD_C0, &Self::SetMAJ_KOD_C0).stored(false);
    t.field("MAJ_NAZ_C", &Self::FMAJ_NAZ_C);
    // The next three entries are views of FMAJ_NAZ_C, which the entry above already publishes in
    // full, hence stored(false). Writing the C1 part replaces the name and writing the C2 part
    // appends to it, so a name in two parts must be written C1 first.
    t.add("MAJ_NAZ_C1", &Self::MAJ_NAZ_C1, &Self::SetMAJ_NAZ_C1).stored(false);
    t.add("MAJ_NAZ_C2", &Self::MAJ_NAZ_C2, &Self::SetMAJ_NAZ_C2).stored(false);
    t.add("MAJ_NAZ_C_DBF", &Self::MAJ_NAZ_C_DBF, &Self::SetMAJ_NAZ_C_DBF).stored(false);
    t.add("OLH_C", &Self::OLH_C, &Self::SetOLH_C);
    // A second name for the same manager text FOLH_C.
    t.add("ODB_SPR_C", &Self::OLH_C, &Self::SetOLH_C).stored(false);
    // The sequence 0..TextCount-1 registers the whole text array, so a new text needs only an enum
    // entry and a name at the same position.
    declareTexts(t, std::make_integer_sequence<int, TextCount>());
    declareNumbers(t, std::make_integer_sequence<int, NumberCount>());
    t.add("LesniPoz_C", &Self::LesniPoz_C, &Self::SetLesniPoz_C);
    t.add("JinePoz_C", &Self::JinePoz_C, &Self::SetJinePoz_C);
    t.add("PSC_txt_C", &Self::PSC_txt_C, &Self::SetPSC_txt_C);
    t.readOnly("NamePorostu", &Self::NamePorostu);
    // The setter goes through SetNamePorostuOLH, so an assignment by property name can show
    // messages and can be refused; the wrapper drops the bool answer.
    t.add("NamePorostuOLH1", &Self::namePorostuOLH<1>, &Self::setNamePorostuOLH<1>).stored(false);
    t.add("NamePorostuOLH2", &Self::namePorostuOLH<2>, &Self::setNamePorostuOLH<2>).stored(false);
    t.add("NamePorostuOLH3", &Self::namePorostuOLH<3>, &Self::setNamePorostuOLH<3>).stored(false);
    t.readOnly("MajPoPorostechMN", &Self::MajPoPorostechMN);
    t.readOnly("ParcelyMN", &Self::ParcelyMN);
    // Reading one of these three creates the manager list when it is missing. The B entries below
    // read the same lists but give null instead, which suits callers that only want to look.
    t.readOnly("MajPoPorostechOLH1MN", &Self::olhList<1>);
    t.readOnly("MajPoPorostechOLH2MN", &Self::olhList<2>);
    t.readOnly("MajPoPorostechOLH3MN", &Self::olhList<3>);
    t.readOnly("BMajPoPorostechOLH1MN", &Self::existingOlhList<1>);
    t.readOnly("BMajPoPorostechOLH2MN", &Self::existingOlhList<2>);
    t.readOnly("BMajPoPorostechOLH3MN", &Self::existingOlhList<3>);
}

Tmajetky::Tmajetky()
{
    // Together with the default code "99999" this gives a new property a complete key, so two
    // untouched properties count as the same one in kdyzNeniMAJ_DRUH_MAJ_KODTakPridej.
    FTexts[MAJ_DRUH_C] = QStringLiteral("0");
}

// Computed from FMAJ_KOD_C: the default "99999" comes out as ten zeros followed by 99999, fifteen
// characters in all.
QString Tmajetky::MAJ_KOD_C0() const
{
    return forest::PadLeft(FMAJ_KOD_C, 15, QLatin1Char('0'));
}

// First part of a name split for fields of limited length. Up to 254 characters the whole name
// fits here; a name of 300 gives its first 254 and leaves 46 to MAJ_NAZ_C2.
QString Tmajetky::MAJ_NAZ_C1() const
{
    return FMAJ_NAZ_C.size() < 255 ? FMAJ_NAZ_C : FMAJ_NAZ_C.left(254);
}

// Must cut at the same place as MAJ_NAZ_C1, so that both parts joined give the full name without a
// gap or a repeated character.
QString Tmajetky::MAJ_NAZ_C2() const
{
    return FMAJ_NAZ_C.size() < 255 ? QString() : FMAJ_NAZ_C.mid(254);
}

// Only the writing direction converts letters; the getter returns the name as held.
void Tmajetky::SetMAJ_NAZ_C_DBF(const QString &name)
{
    FMAJ_NAZ_C = forest::ConvertFromDbfLetters(name);
}

// Rounds on reading only; FLesniPoz_C keeps the value as it was set.
double Tmajetky::LesniPoz_C() const
{
    return roundTo4Decimals(FLesniPoz_C);
}

double Tmajetky::JinePoz_C() const
{
    return roundTo4Decimals(FJinePoz_C);
}

// The text has precedence and the number serves only while the text is empty. A zero from either
// source reads as an empty text, so a property without a code shows nothing instead of "0".
QString Tmajetky::PSC_txt_C() const
{
    const QString text = FPSC_txt_C.isEmpty() ? QString::number(FNumbers[PSC_C]) : FPSC_txt_C;
    return forest::StripBlanks(text) == QLatin1String("0") ? QString() : text;
}

// Keeps the whole text but takes the number from the part before the first "@" only, so "12345@x"
// hands "12345" to DigitsToInt. Writing the number property PSC_C does not touch the text, which
// then still wins in PSC_txt_C.
void Tmajetky::SetPSC_txt_C(const QString &text)
{
    FPSC_txt_C = text;
    FNumbers[PSC_C] = forest::DigitsToInt(text.section(QLatin1Char('@'), 0, 0));
}

// Finds a direct child by type and exact name, the first one winning. The name is set on a new
// list before it is added; without it the list would be taken for the property's own rows.
TMajPoPorostechMN *Tmajetky::childList(const QString &name, bool create)
{
    for (TElement *e : Children())
        if (auto *list = ElementAs<TMajPoPorostechMN>(e); list && list->GetName() == name)
            return list;
    if (!create)
        return nullptr;
    auto *list = new TMajPoPorostechMN;
    list->SetName(name);
    AddElement(list);
    return list;
}

TMajPoPorostechMN *Tmajetky::MajPoPorostechMN()
{
    // The property's own rows: the stand list that is no manager's.
    for (TElement *e : Children())
        if (auto *list = ElementAs<TMajPoPorostechMN>(e); list && !list->GetName().startsWith(QLatin1String("MajPoPorostechOLH")))
            return list;
    // No manager name is given to the new list, which is what makes the next call find it again.
    auto *list = new TMajPoPorostechMN;
    AddElement(list);
    return list;
}

TParcelyMN *Tmajetky::ParcelyMN()
{
    if (auto *list = FindChild<TParcelyMN>())
        return list;
    auto *list = new TParcelyMN;
    AddElement(list);
    return list;
}

TMajPoPorostechMN *Tmajetky::MajPoPorostechOLHMN(int k)
{
    return childList(olhListName(k), true);
}

TMajPoPorostechMN *Tmajetky::ExistujiciMajPoPorostechOLHMN(int k) const
{
    // The cast only lets the const method share childList; with create false that function returns
    // before it changes anything.
    return const_cast<Tmajetky *>(this)->childList(olhListName(k), false);
}

// Reads without creating: a property with no stand list of its own answers a single blank, the
// same as one with an empty list.
QString Tmajetky::NamePorostu() const
{
    const TMajPoPorostechMN *rows = nullptr;
    for (TElement *e : Children())
        if (auto *list = ElementAs<TMajPoPorostechMN>(e); list && !list->GetName().startsWith(QLatin1String("MajPoPorostechOLH")))
            rows = list;
    if (!rows)
        return QStringLiteral(" ");
    // Exactly 100 rows are still spelled out; from 101 on the fixed text takes their place.
    if (rows->GetCount() > 100)
        return QStringLiteral("příliš mnoho");
    return designationsOf(rows);
}

QString Tmajetky::NamePorostuOLH(int k) const
{
    const TMajPoPorostechMN *list = ExistujiciMajPoPorostechOLHMN(k);
    return list ? designationsOf(list) : QString();
}

// Works in three steps: refuse a text that leaves out a held stand, check the syntax of all items,
// then move the rows. Nothing is put into or taken out of a manager list until the first two steps
// have passed. A text equal to the current one answers false without a message, so false does not
// by itself mean an error.
bool Tmajetky::SetNamePorostuOLH(int k, const QString &value)
{
    const QString current = NamePorostuOLH(k);
    if (value == current)
        return false;
    const QString text = value.trimmed();
    // The blank added on both sides marks the end of a designation: it lets the last item of the
    // text match, and it keeps a held "12A" from being found inside "12Ab".
    for (const QString &item : blankItems(current))
        if (!(text + QLatin1Char(' ')).contains(item + QLatin1Char(' '))) {
            port::showMessage(QStringLiteral("V porostech OLH nelze mazat, pokud chcete ubrat porost, zapište jej k "
                                             "novému OLH. Oddělujte mezerou."));
            return false;
        }
    TMajPoPorostechMN *rows = MajPoPorostechMN();
    const QStringList items = blankItems(text);
    // First pass, checks only. A syntax error in the last item therefore stops the call before
    // earlier items have been moved. A well-formed stand that the property does not have is merely
    // reported and does not stop the others.
    for (const QString &item : items) {
        const StandDesignation d = CheckStandDesignation(item);
        if (!d.error.isEmpty()) {
            port::showMessage(QStringLiteral("Chyba při vkládání porostu u OLH1:\"") + d.error + QLatin1Char('"'));
            return false;
        }
        if (!FindStandRowByDesignation(forest::DigitsToInt(d.oddDigits), d.dil, d.stand, rows))
            port::showMessage(QStringLiteral(" Porost \"") + item + QStringLiteral("\" nepatří majiteli."));
    }
    for (const QString &item : items) {
        const StandDesignation d = CheckStandDesignation(item);
        const int odd = forest::DigitsToInt(d.oddDigits);
        TMajPoPorostechMN *mine = MajPoPorostechOLHMN(k);
        // Already held by this manager, so adding it again would duplicate the row in the list.
        if (FindStandRowByDesignation(odd, d.dil, d.stand, mine))
            continue;
        TMajPoPorostech *row = FindStandRowByDesignation(odd, d.dil, d.stand, rows);
        // The first pass has already reported this stand; it is left out while the remaining items
        // are still written, and the answer is still true.
        if (!row)
            continue;
        // Adds the property's own row object, not a copy, so a change to the row shows in both
        // lists.
        mine->AddElement(row);
        // Keeps a stand with one manager at a time: if 12Ab was in list 1 and is written to list
        // 2, it leaves list 1 here. The row to remove is looked up by designation in the other
        // list. MajPoPorostechOLHMN creates the other two lists if they are missing.
        for (int other = 1; other <= 3; ++other)
            if (other != k)
                if (TMajPoPorostech *held = FindStandRowByDesignation(odd, d.dil, d.stand, MajPoPorostechOLHMN(other)))
                    MajPoPorostechOLHMN(other)->RemoveElement(held);
    }
    return true;
}

PLUVO_DEFINE_CLASS(TmajetkyMN, TLesniMnozina, kOwnersUnit)
TmajetkyMN::TmajetkyMN() : TypedSet("CiMaj") {}

void TmajetkyMN::declareProperties(PropertyTable<TmajetkyMN> &table)
{
    table.field("TridenoPodle", &Self::FTridenoPodle);
}

// Kind and code are compared as texts, with outer blanks ignored: " 1" equals "1", but "01" does
// not.
Tmajetky *TmajetkyMN::NajdiMAJ_DRUH_MAJ_KOD(const QString &majDruh, const QString &majKod) const
{
    Tmajetky *found = nullptr;
    for (TElement *e : Children())
        if (auto *p = ElementAs<Tmajetky>(e); p && p->FTexts[Tmajetky::MAJ_DRUH_C].trimmed() == majDruh.trimmed() &&
                                             p->FMAJ_KOD_C.trimmed() == majKod.trimmed())
            found = p;
    return found;
}

// The argument must not be null. When the key exists already, only the manager text of the new
// property is considered; its stands, parcels and other fields are not merged, and the object
// itself is not put into the set, which the caller learns from the answer false.
bool TmajetkyMN::kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(Tmajetky *property)
{
    Tmajetky *existing = NajdiMAJ_DRUH_MAJ_KOD(property->FTexts[Tmajetky::MAJ_DRUH_C], property->FMAJ_KOD_C);
    if (!existing) {
        AddElement(property);
        return true;
    }
    // Stripped copies are used for the comparison only, so managers differing just in blanks count
    // as equal and the existing spelling stays.
    const QString mine = forest::StripBlanks(existing->FOLH_C), theirs = forest::StripBlanks(property->FOLH_C);
    if (mine != theirs)
        existing->FOLH_C = mine.isEmpty() ? property->FOLH_C : QStringLiteral("Více OLH");
    return false;
}

// Starts from the property's general manager and lets a manager stand list override it. If lists 1
// and 3 both hold the stand, the text OLH3_C is returned, because the loop goes on to the highest
// k. An unknown owner gives an empty text.
QString TmajetkyMN::OLH_DLE_MAJ(const QString &majDruh, const QString &majKod, int odd, const QString &dil,
                                const QString &por) const
{
    const Tmajetky *p = NajdiMAJ_DRUH_MAJ_KOD(majDruh, majKod);
    if (!p)
        return {};
    QString manager = p->FOLH_C;
    const Tmajetky::TextField managers[] = {Tmajetky::OLH1_C, Tmajetky::OLH2_C, Tmajetky::OLH3_C};
    // Uses the lookup that does not create lists; a missing list is null and simply counts as not
    // holding the stand.
    for (int k = 1; k <= 3; ++k)
        if (FindStandRowByDesignation(odd, dil, por, p->ExistujiciMajPoPorostechOLHMN(k)))
            manager = p->FTexts[size_t(managers[k - 1])];
    return manager;
}

TMajPoPorostech *FindOwnerStandRow(const TmajetkyMN *list, int odd, const QString &dil, const QString &por,
                                   Tmajetky **property)
{
    TMajPoPorostech *found = nullptr;
    // Cleared before the list is checked, so the caller's pointer is defined on each way out,
    // including a null list or no match.
    if (property)
        *property = nullptr;
    if (!list)
        return nullptr;
    for (TElement *e : list->Children()) {
        auto *p = ElementAs<Tmajetky>(e);
        if (!p)
            continue;
        // MajPoPorostechMN creates an empty stand list in a property that has none, so this search
        // can add children to properties even though the set is passed as const.
        if (TMajPoPorostech *row = FindStandRowByDesignation(odd, dil, por, p->MajPoPorostechMN())) {
            found = row;
            if (property)
                *property = p;
        }
    }
    return found;
}

// ------------------------------------------------------------ managers and transformations

PLUVO_DEFINE_CLASS(TOLH, TObecnyLesniPrvek, kOwnersUnit)

void TOLH::declareProperties(PropertyTable<TOLH> &t)
{
    t.readOnly("LHC_KOD", &Self::LHC_KODProp);
    t.field("KOD", &Self::FKOD);
    t.field("JMENO", &Self::FJMENO);
    t.field("OKR_URAD", &Self::FOKR_URAD);
    t.field("CIS_LIC", &Self::FCIS_LIC);
}

PLUVO_DEFINE_CLASS_NOPROPS(TOLHMN, TLesniMnozina, kOwnersUnit)
TOLHMN::TOLHMN() : TypedSet("CiOLH") {}

PLUVO_DEFINE_CLASS(TTransforDleMajitele, TObecnyLesniPrvek, kOwnersUnit)

void TTransforDleMajitele::declareProperties(PropertyTable<TTransforDleMajitele> &t)
{
    t.field("ODD", &Self::FODD);
    t.field("DIL", &Self::FDIL);
    t.field("POR", &Self::FPOR);
    t.field("MAJ_DRUH", &Self::FMAJ_DRUH);
    t.field("MAJ_KOD", &Self::FMAJ_KOD);
    // The change type is published as text only; both directions convert through the code list
    // functions, and FZmena itself has no entry of its own.
    t.add("Zmena_nazev", &Self::Zmena_nazev, &Self::SetZmena_nazev);
    t.readOnly("celeOzn", &Self::celeOzn);
    t.readOnly("OddDilPor", &Self::OddDilPor);
}

QString TTransforDleMajitele::Zmena_nazev() const
{
    return TypZmenyNaText(FZmena);
}

void TTransforDleMajitele::SetZmena_nazev(const QString &text)
{
    FZmena = TextNaTypZmeny(text);
}

// One-line description used by vypisSeDoMema. Kind 1, code 99999 and stand 12Ab begin as
// M_DR:1M_KD:99999 por:"12Ab", followed by the text of the change.
QString TTransforDleMajitele::celeOzn() const
{
    return QStringLiteral("M_DR:") + QString::number(FMAJ_DRUH) + QStringLiteral("M_KD:") + FMAJ_KOD +
           QStringLiteral(" por:\"") + QString::number(FODD) + FDIL + FPOR + QStringLiteral("\" Zm:") + Zmena_nazev();
}

// Adding 10000 gives numbers from 0 to 89999 a fixed width of five digits: 12 becomes "10012Ab"
// and 2 becomes "10002Ab", so text order follows the number.
QString TTransforDleMajitele::OddDilPor() const
{
    return QString::number(FODD + 10000) + FDIL + FPOR;
}

PLUVO_DEFINE_CLASS_NOPROPS(TTransforDleMajiteleMN, TLesniMnozina, kOwnersUnit)
TTransforDleMajiteleMN::TTransforDleMajiteleMN() : TypedSet("Transf") {}

// Appends to the memo and leaves the lines already there.
void TTransforDleMajiteleMN::vypisSeDoMema(QStringList &memo) const
{
    memo.append(QStringLiteral("pocet TTransforDleMajiteleMN =") + QString::number(GetCount()));
    int index = 0;
    for (const TElement *e : Children()) {
        if (const auto *row = ElementAs<const TTransforDleMajitele>(e))
            memo.append(QString::number(index) + QLatin1Char('.') + row->celeOzn());
        // Counts children of another type too, so the printed number is the position in the set
        // and not the number of the printed line.
        ++index;
    }
}

// ------------------------------------------------------------ designations

StandDesignation CheckStandDesignation(const QString &item)
{
    // Splits from left to right: leading digits, one character for dil, then a single character as
    // stand if it is not a digit, otherwise the rest as group. "12Ab" gives 12, A and stand b;
    // "12A3a/4b" gives 12, A and group 3a/4b. The parts are filled in even when an error is
    // reported.
    StandDesignation d;
    int i = 0;
    while (i < item.size() && item[i].isDigit())
        ++i;
    d.oddDigits = item.left(i);
    // The index moves on only if a character is there, so an item such as "12" leaves the later
    // parts empty and fails the dil rule below.
    if (i < item.size())
        d.dil = item.mid(i++, 1);
    if (i < item.size()) {
        if (!item[i].isDigit()) {
            d.stand = item.mid(i, 1);
            d.group = item.mid(i + 1);
        } else {
            d.group = item.mid(i);
        }
    }
    const QString quoted = QLatin1Char('"') + item + QLatin1Char('"');
    const QString name = QStringLiteral("Jmeno porostu nebo porostni skupiny ") + quoted;
    // The order of the tests matters: only the first broken rule is reported, and dil[0] may be
    // read only after the empty case has been ruled out.
    if (d.oddDigits.isEmpty()) {
        d.error = name + QStringLiteral(" musí obsahovat císlo oddělení.");
    } else if (d.dil.isEmpty()) {
        d.error = name + QStringLiteral(" musí obsahovat označení dílce.");
    } else if (d.dil[0] >= QLatin1Char('a') && d.dil[0] <= QLatin1Char('z')) {
        d.error = name + QStringLiteral(" musí být označení dílce velkým písmenem.");
    } else if (d.stand.isEmpty() && d.group.isEmpty()) {
        d.error = QStringLiteral("V ") + quoted + QStringLiteral(" musí být jméno porostu nebo porostni skupiny.");
    } else if (d.stand.size() > 1) {
        d.error = QStringLiteral("V ") + quoted + QStringLiteral(" je jméno porostu \"") + d.stand +
                  QStringLiteral("\" uvedeno chybně. Nesmí být delší než 1 písmeno.");
    } else if (!d.stand.isEmpty() && !d.group.isEmpty()) {
        // Reached by items such as "12Ab3", where a letter is followed by more text: stand b and
        // group 3 exclude each other.
        d.error = QStringLiteral("V ") + quoted + QStringLiteral(" je jméno porostu \"") + d.stand +
                  QStringLiteral("\" a zaroveň jméno por.skupiny \"\" Může být uvedeno buď jedno nebo druhé.");
    } else if (!d.group.isEmpty()) {
        const QString normal = forest::NormalizeDesignation(d.group);
        // The length is tested first because the three positions are read afterwards. The normal
        // form has to begin with a blank or digit, a digit, and a blank or a letter a to z; what
        // follows the third character is not checked here.
        const bool ok = normal.size() >= 3 && (normal[0] == QLatin1Char(' ') || normal[0].isDigit()) &&
                        normal[1].isDigit() &&
                        (normal[2] == QLatin1Char(' ') || (normal[2] >= QLatin1Char('a') && normal[2] <= QLatin1Char('z')));
        // Callers get the normal form only for an accepted group; a refused one keeps the typed
        // spelling, which the message quotes.
        if (ok)
            d.group = normal;
        else
            d.error = QStringLiteral("V ") + quoted + QStringLiteral(" je jméno porostní skupiny  \"") + d.group +
                      QStringLiteral("\" uvedeno chybně. ");
    }
    return d;
}

} // namespace pluvo
