/*
 * Turns the values of forest elements into text and back, and picks prevailing types by area. Free
 * functions hold nearly all the logic, and the class members near the end pass their object on to
 * them with a fixed separator or position. Readers go through the Existujici... accessors and
 * treat a null set as empty, while setters that fill a set go through the plain accessors and use
 * the result at once. Joined lists use "$" in the exchange forms and "/" in the others, so text
 * must be read back with the separator it was written with. Katastr6mist9Mist is state shared by
 * the whole program and steers how office codes are stored.
 */
#include "forest/model/stored/HodnotyPrvku.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace pluvo {

// Mode read by SetLES_URADDleRezimu: "KU6MIST", "KU9MIST", or anything else, which means that the
// value already in the element decides. That function also writes the text back in upper case, so
// readers elsewhere may find it changed after a call.
QString Katastr6mist9Mist;

namespace {

using forest::DigitsToInt;
using forest::StripBlanks;

// Separates the two ranges of FLES_URAD and is also the offset between them: a code below it is
// moved to the upper range by adding it, a code at or above it is already there.
constexpr int kOrpMarker = 200000;

// Property names handed to the sets as plain text, so the compiler does not notice when they stop
// matching the properties of the elements.
const QString kInteger = QStringLiteral("CISLO_LongInt");
const QString kOwner = QStringLiteral("CISLO_TEL");

// Frees one element of a set, clearing the current element when it is the one.
void freeChild(TLesniMnozina &set, TElement *element)
{
    for (int i = 0; i < set.GetCount(); ++i) {
        if (set.Get(i) != element)
            continue;
        // The current element has to be cleared before the free, or the set would keep a pointer
        // to an element that no longer exists. An element that is not in the set leaves everything
        // unchanged.
        if (set.AktualniPrvek() == element)
            set.SetAktualniPrvek(nullptr);
        set.FreeElementIndex(i);
        return;
    }
}

// The value after "; " + label up to the next "; " in a text that starts
// with "; "; found tells whether the label occurs.
QString labelledValue(const QString &text, const QString &label, bool *found)
{
    // The separator is part of the search so that "PP:" is not found inside "NPP:" nor "PR:"
    // inside "NPR:". In "; EVL:12/13; PO:4; " the label "PO:" is found at 11, its value starts at
    // 16 and ends at 17, which gives "4".
    const int at = text.indexOf(QStringLiteral("; ") + label);
    *found = at >= 0;
    if (at < 0)
        return {};
    const int from = at + 2 + int(label.size());
    const int end = text.indexOf(QStringLiteral("; "), from);
    // A length of -1 takes the rest of the text, for a last item that has no closing separator.
    return text.mid(from, end < 0 ? -1 : end - from);
}

// Brings a kind typed by a caller to the form of the literals it is compared with, so "evl"
// matches "EVL".
QString normalKind(const QString &kind)
{
    return StripBlanks(kind).toUpper();
}

bool hasStatuses(const TPorost &stand)
{
    const TZvlStMN *set = stand.ExistujiciZvlStMn();
    return set && set->GetCount() > 0;
}

// The result is a separate list of pointers, so a caller can take rows out of the set while
// walking it. Rows added later are not in the list, and pointers to freed rows must not be used.
std::vector<TZvlSt *> statusRows(const TPorost &stand)
{
    return ChildrenOf<TZvlSt>(stand.ExistujiciZvlStMn());
}

// Adds a status row at the end of the stand's set.
TZvlSt *addStatusRow(TPorost &stand, const QString &code)
{
    // The new row is reached through the set's current element, so nothing that moves the current
    // element may come between the insertion and Aktualni().
    TZvlStMN *set = stand.ZvlStMn();
    set->SetNovyPrvekVzdy(set->PredponaName() + QLatin1Char(' ') + code);
    return set->Aktualni();
}

// ---- prevailing value by area: slots in order of first appearance, no
// fixed count; an empty value's area waits for the next new value.
template <typename Value> class Tally {
public:
    // At most one slot is blank at a time, because a new value takes over the blank slot instead
    // of opening its own. Adding ("", 2) and ("3K", 1) leaves a single slot "3K" with 3. A
    // following ("", 4) opens a blank slot, and ("4S", 1) then turns it into "4S" with 5, which
    // prevails.
    void add(const Value &value, double area)
    {
        for (Slot &slot : m_slots) {
            if (slot.value == value || slot.value == Value{}) {
                slot.area += area;
                slot.value = value;
                return;
            }
        }
        m_slots.push_back({value, area});
    }
    // The strict comparison lets the value that appeared first win a tie. The result is empty or 0
    // when nothing was added, and also when the blank slot has the largest area.
    Value prevailing() const
    {
        const Slot *best = nullptr;
        for (const Slot &slot : m_slots) {
            if (!best || slot.area > best->area)
                best = &slot;
        }
        return best ? best->value : Value{};
    }

private:
    struct Slot {
        Value value;
        double area;
    };
    std::vector<Slot> m_slots;
};

template <typename Visit> void forEachGroup(const TPorost &stand, Visit &&visit)
{
    for (TPorostniSkupina *group : ChildrenOf<TPorostniSkupina>(stand.ExistujiciPorostniSkupinaMN()))
        visit(*group);
}

// The visitor is passed on as a plain reference and not forwarded, because the same object is
// called again for each further stand.
template <typename Visit> void forEachGroup(const TOddeleni &compartment, Visit &&visit)
{
    for (TDilec *sub : ChildrenOf<TDilec>(compartment.ExistujiciDilecMN()))
        for (TPorost *stand : ChildrenOf<TPorost>(sub->ExistujiciPorostMN()))
            forEachGroup(*stand, visit);
}

// Groups with an empty text are added too, so their area counts: Tally gives it to the next new
// value or keeps it in a blank slot, which can make the result empty.
template <typename Level> QString prevailingText(const Level &level, bool series)
{
    Tally<QString> tally;
    forEachGroup(level, [&](const TPorostniSkupina &group) {
        tally.add(series ? SLTCteni(group) : group.FLT, group.Plocha());
    });
    return tally.prevailing();
}

template <typename Level> int prevailingZone(const Level &level)
{
    Tally<int> tally;
    forEachGroup(level, [&](const TPorostniSkupina &group) {
        const QString series = SLTCteni(group);
        // The zone is the first character of the series, so "3K" gives 3. Groups that give 0 are
        // left out here, which means that their area is not credited to another zone as happens
        // with the texts in prevailingText.
        const int zone = series.isEmpty() ? 0 : DigitsToInt(series.left(1));
        if (zone != 0)
            tally.add(zone, group.Plocha());
    });
    return tally.prevailing();
}

// Accepts a null stand, so callers can pass the owner of an element without testing it first. A
// gap anywhere in the chain gives null.
const TOddeleni *compartmentOf(const TPorost *stand)
{
    const TDilec *sub = stand ? stand->OwnerDilec() : nullptr;
    return sub ? sub->OwnerOddeleni() : nullptr;
}

} // namespace

// ------------------------------------------------------------ code sets

QString NasobneHodnoty(const TLesniMnozina *set, const QString &separator)
{
    if (!set)
        return {};
    // The parameter is the common base type, so the dynamic type of the set decides which property
    // is joined: owner sets use the owner number, other sets the integer code.
    return set->ZaSebouStr(dynamic_cast<const TNasobny_VlastnikMN *>(set) ? kOwner : kInteger, separator);
}

// Replaces the whole content of the set by the numbers in the text; an empty text leaves no
// numbers behind. The separator must be the one used in the text, for it also serves the
// comparison with the present content.
void NastavNasobnaCisla(TNasobny_LongIntMN &set, const QString &text, const QString &separator)
{
    const QString value = StripBlanks(text);
    // When the joined content already equals the new text, the existing elements stay, so pointers
    // to them remain valid and nothing is rebuilt.
    if (value == NasobneHodnoty(&set, separator))
        return;
    set.SmazEntityTridy(TNasobny_LongInt::staticClass());
    // The current element may have been one of those just removed, so it is reset before new ones
    // are made. The two calls that follow must get the same text and separator, as elements and
    // values are matched through them.
    set.SetAktualniPrvek(nullptr);
    set.SetStringNasobnychPrvku(value, separator);
    set.SetStringNasobnychHodnot(kInteger, value, separator);
}

// Unlike NastavNasobnaCisla, this rebuilds the set even when the text is unchanged and passes the
// text on as it came. Pointers to earlier owner elements must therefore not be kept across a call.
void NastavVlastniky(TNasobny_VlastnikMN &set, const QString &text, const QString &separator)
{
    set.SmazEntityTridy(TNasobny_Vlastnik::staticClass());
    set.SetAktualniPrvek(nullptr);
    set.SetStringNasobnychPrvku(text, separator);
    set.SetStringNasobnychHodnot(kOwner, text, separator);
}

void PridejCislo_LongInt(TNasobny_LongIntMN &set, const QString &text)
{
    // The word "VymazVse" is a command that empties the set, not a number to add.
    if (text == QStringLiteral("VymazVse")) {
        set.SmazVsechnyPrvkyVMnozine();
        return;
    }
    const int value = DigitsToInt(text);
    // Duplicates are compared as numbers turned back into text, not as typed, so two spellings of
    // the same number count as one code.
    if (set.HodnotaPropertyExistuje(kInteger, QString::number(value)))
        return;
    set.SetNovyPrvekVzdy(set.PredponaName() + QLatin1Char(' ') + QString::number(value));
    if (TNasobny_LongInt *added = set.Aktualni())
        added->SetCISLO_LongInt(value);
}

void PridejCislo_TEL(TNasobny_VlastnikMN &set, const QString &text)
{
    if (text == QStringLiteral("VymazVse")) {
        set.SmazVsechnyPrvkyVMnozine();
        return;
    }
    // Blank text must leave before the conversion, or it would go on as a number and could be
    // added as an owner.
    if (StripBlanks(text).isEmpty())
        return;
    const int value = DigitsToInt(text);
    if (set.HodnotaPropertyExistuje(kOwner, QString::number(value)))
        return;
    set.SetNovyPrvekVzdy(set.PredponaName() + QLatin1Char(' ') + QString::number(value));
    if (TNasobny_Vlastnik *added = set.Aktualni())
        added->SetCISLO_TEL(value);
}

// Exchange texts show an empty value as "0". The exchange setters of the EVL, NPP and NPR sets
// turn that "0" back into an empty text.
QString NulaKdyzPrazdne(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

void SmazNulyVNasOchrPrirVPrvku(TLesniPlosnyPrvek &element)
{
    for (TNasobny_LongIntMN *set :
         {element.ExistujiciEVL_KODmn(), element.ExistujiciNPP_KODmn(), element.ExistujiciNPR_KODmn()}) {
        if (!set)
            continue;
        // Searches again after each removal, so several zeros are all found. The loop ends because
        // freeChild takes the element just found out of the set.
        while (TElement *zero = set->PrvekPodleHodnotyProperty(kInteger, QStringLiteral("0")))
            freeChild(*set, zero);
    }
}

namespace {

// The full designation of an areal element of any of the four kinds.
QString fullDesignation(const TLesniPlosnyPrvek &element)
{
    // Each kind is tried in turn because CeleOznaceni() is called on the concrete class and not
    // through the common base. Another kind of element falls back to its plain name.
    if (const auto *group = dynamic_cast<const TPorostniSkupina *>(&element))
        return group->CeleOznaceni();
    if (const auto *land = dynamic_cast<const TBezlesi *>(&element))
        return land->CeleOznaceni();
    if (const auto *other = dynamic_cast<const TJinyPozemek *>(&element))
        return other->CeleOznaceni();
    if (const auto *row = dynamic_cast<const TOstatni *>(&element))
        return row->CeleOznaceni();
    return element.GetName();
}

} // namespace

void SmazNulyVNasOchrPrir(TPorost &stand)
{
    // Declared outside the try block so that the handler can still read it. It holds "pred " and
    // the designation while an element is being processed and "za " once it is done, so the
    // message shows how far the work got.
    QString trace;
    try {
        for (TLesniMnozina *set : std::initializer_list<TLesniMnozina *>{
                 stand.ExistujiciPorostniSkupinaMN(), stand.ExistujiciBezlesiMN(),
                 stand.ExistujiciJinyPozemekMN(), stand.ExistujiciOstatniMN()}) {
            for (TLesniPlosnyPrvek *element : ChildrenOf<TLesniPlosnyPrvek>(set)) {
                trace = QStringLiteral("pred ") + fullDesignation(*element);
                SmazNulyVNasOchrPrirVPrvku(*element);
                trace = QStringLiteral("za ") + fullDesignation(*element);
            }
        }
    } catch (const std::exception &) {
        // The first exception ends the whole run: elements handled earlier stay changed and later
        // ones are not touched.
        port::showMessage(QStringLiteral("Chyba v SmazNulyVNasOchrPrir ") + trace);
    }
}

// ------------------------------------------------------------ header and codes

void SetLHO(TLHC &header, const QString &text)
{
    header.SetLHO(text);
}

// Stores one of two values. "a" or "A" gives "A"; any other text, an empty one included, gives
// "N".
void TLHC::SetLHO(const QString &text)
{
    FLHO = StripBlanks(text).toUpper() == QStringLiteral("A") ? QStringLiteral("A") : QStringLiteral("N");
}

// Stores the code in the upper range whatever the mode is: 5 becomes 200005, while 200005 stays as
// it is.
void SetORP(TLesniPlosnyPrvek &element, int code)
{
    element.FLES_URAD = code < kOrpMarker ? code + kOrpMarker : code;
}

// A code already in the upper range is stored as it is, without a look at the mode. For lower
// codes the mode decides whether the offset is added.
void SetLES_URADDleRezimu(TLesniPlosnyPrvek &element, int code)
{
    if (code >= kOrpMarker) {
        element.FLES_URAD = code;
        return;
    }
    Katastr6mist9Mist = StripBlanks(Katastr6mist9Mist).toUpper();
    if (Katastr6mist9Mist == QStringLiteral("KU6MIST"))
        element.FLES_URAD = code + kOrpMarker;
    else if (Katastr6mist9Mist == QStringLiteral("KU9MIST"))
        element.FLES_URAD = code;
    else // "DLEDAT", and the default for a mode not set or not known
        element.FLES_URAD = element.FLES_URAD >= kOrpMarker ? code + kOrpMarker : code;
}

// Sets the case by position: the second character becomes upper case and the fourth lower case, so
// "3k5B" gives "3K5b". The length tests keep the indexing inside shorter texts.
QString NormalniLT(const QString &text)
{
    QString lt = StripBlanks(text);
    if (lt.size() > 1)
        lt[1] = lt[1].toUpper();
    if (lt.size() > 3)
        lt[3] = lt[3].toLower();
    return lt;
}

// The element's own series wins when it has at least two characters after StripBlanks, and is then
// returned as stored. Otherwise the series is the start of the type, so "3K5b" gives "3K"; a type
// of one character is returned whole.
QString SLTCteni(const TLesniPlosnyPrvek &element)
{
    if (StripBlanks(element.FSLT).size() >= 2)
        return element.FSLT;
    return element.FLT.size() > 1 ? element.FLT.left(2) : element.FLT;
}

// Takes the second character of the series, so "3K" gives "K". A shorter series has none and gives
// an empty text.
QString STAN_RADA(const TLesniPlosnyPrvek &element)
{
    const QString series = SLTCteni(element);
    return series.size() < 2 ? QString() : series.mid(1, 1);
}

// Pads to two digits with a zero: 5 gives "05" and 45 stays "45". Longer numbers are not cut.
QString CHS(const TLesniPlosnyPrvek &element)
{
    return QStringLiteral("%1").arg(element.FCIL_HS, 2, 10, QLatin1Char('0'));
}

void SetCHS(TLesniPlosnyPrvek &element, const QString &text)
{
    element.FCIL_HS = DigitsToInt(text);
}

// Joins the kind and the code, with the code filled up to five places by zeros from the left: kind
// 1 and code "234" give "100234". A code longer than five characters is not shortened.
QString VLASTNIK(const TPorost &stand)
{
    return QString::number(stand.FMAJ_DRUH) + stand.FMAJ_KOD.rightJustified(5, QLatin1Char('0'));
}

void SetVLASTNIK(TPorost &stand, const QString &text)
{
    // Length is the one thing checked. A text of another length is reported to the user and the
    // stand keeps its owner.
    if (text.size() != 6) {
        port::showMessage(QStringLiteral("U porostu ") + stand.CeleOznaceni() +
                          QStringLiteral(" není vlastník \"") + text + QStringLiteral("\" šestimístný."));
        return;
    }
    // The first character is the kind and the other five are the code. "100234" is stored as 1 and
    // "00234"; the zeros stay, so VLASTNIK gives the same text back.
    stand.FMAJ_DRUH = DigitsToInt(text.left(1));
    stand.FMAJ_KOD = text.mid(1);
}

// Across repeated calls the lowest value other than zero wins: 3, 1 and 2 in this order leave 1.
// Zero means no value, both in the text and in the field.
void SetTO_NAL_P0135(TEtaz &storey, const QString &text)
{
    const int value = DigitsToInt(text);
    if (value == 0)
        return;
    const int current = DigitsToInt(storey.FTO_NAL);
    if (current == 0 || value < current)
        storey.FTO_NAL = StripBlanks(text);
}

// The mirror of SetTO_NAL_P0135: here the highest value wins, so 3, 1 and 2 leave 3. A text that
// converts to zero does not overwrite what is there.
void SetTO_ZPUSOB_P0135(TEtaz &storey, const QString &text)
{
    const int value = DigitsToInt(text);
    if (value == 0)
        return;
    const int current = DigitsToInt(storey.FTO_ZPUSOB);
    if (current == 0 || value > current)
        storey.FTO_ZPUSOB = StripBlanks(text);
}

void TEtaz::SetTO_NAL_P0135(const QString &text)
{
    // The namespace prefix is needed: inside the class the plain name finds the member itself,
    // which hides the free function. The same holds for the other members that forward in this
    // way.
    pluvo::SetTO_NAL_P0135(*this, text);
}

void TEtaz::SetTO_ZPUSOB_P0135(const QString &text)
{
    pluvo::SetTO_ZPUSOB_P0135(*this, text);
}

// Compares names after StripBlanks on both sides. The walk does not stop at a match, so the last
// of several groups with the same name is returned, and null when there is none.
TPorostniSkupina *PorostniSkupinaJmenem(const TPorost &stand, const QString &name)
{
    TPorostniSkupina *found = nullptr;
    const QString wanted = StripBlanks(name);
    forEachGroup(stand, [&](TPorostniSkupina &group) {
        if (StripBlanks(group.PSK()) == wanted)
            found = &group;
    });
    return found;
}

// Works like PorostniSkupinaJmenem, on the storeys of one group: the last match counts, and null
// means none was found.
TEtaz *EtazJmenem(const TPorostniSkupina &group, const QString &name)
{
    TEtaz *found = nullptr;
    const QString wanted = StripBlanks(name);
    for (TEtaz *storey : ChildrenOf<TEtaz>(group.ExistujiciEtazMN())) {
        if (StripBlanks(storey->FETAZ) == wanted)
            found = storey;
    }
    return found;
}

// Position from zero among the storeys of the owning group, found by address and not by
// designation. It is -1 without an owner or when the group does not list the storey.
int IEtaze(const TEtaz &storey)
{
    const TPorostniSkupina *group = storey.OwnerPorostniSkupina();
    if (!group)
        return -1;
    const std::vector<TEtaz *> storeys = ChildrenOf<TEtaz>(group->ExistujiciEtazMN());
    const auto it = std::find(storeys.begin(), storeys.end(), &storey);
    return it == storeys.end() ? -1 : int(it - storeys.begin());
}

// Prefers the last storey whose designation has more than one character. If there is none, the
// first storey stands in, and a group without storeys gives null.
TEtaz *DvoumistnaEtaz(const TPorostniSkupina &group)
{
    const std::vector<TEtaz *> storeys = ChildrenOf<TEtaz>(group.ExistujiciEtazMN());
    TEtaz *found = nullptr;
    for (TEtaz *storey : storeys) {
        if (StripBlanks(storey->FETAZ).size() > 1)
            found = storey;
    }
    return found ? found : (storeys.empty() ? nullptr : storeys.front());
}

// ------------------------------------------------------------ statuses

void TZvlSt::SetZVL_STATUT(const QString &code)
{
    // The code also goes into the naming of the element, so a code written straight into the field
    // would leave the name behind.
    FZVL_STATUT = code;
    NameByDesignation(this, code);
}

// Status 29 is shown as 53 unless the owning unit exists and has FExportProLCR set. The stored
// code does not change, so code that needs the raw value has to read the field.
QString TZvlSt::ZVL_STATUT_P() const
{
    const TLHC *unit = OwnerTypu<TLHC>();
    if (!(unit && unit->FExportProLCR) && FZVL_STATUT == QStringLiteral("29"))
        return QStringLiteral("53");
    return FZVL_STATUT;
}

// Returns an empty text when an earlier row of the stand already yields the same code, so a
// repeated code is given by its first row alone. The comparison uses the replaced codes: after a
// row with 53, a row with 29 comes out empty whenever 29 is shown as 53.
QString TZvlSt::ZVL_STATUT_XML() const
{
    const QString own = ZVL_STATUT_P();
    const TPorost *stand = OwnerPorost();
    if (!stand)
        return own;
    for (const TZvlSt *row : statusRows(*stand)) {
        if (row == this)
            break;
        if (row->ZVL_STATUT_P() == own)
            return {};
    }
    return own;
}

// Sort key that moves 2, 6, 10 and 11 ahead of the other codes and keeps their mutual order: they
// become -48, -44, -40 and -39. The codes 1, 10, 6 are thus ordered as 6, 10, 1.
int TZvlSt::CisloZvlStInduktDopredu() const
{
    const int n = DigitsToInt(FZVL_STATUT);
    return n == 2 || n == 6 || n == 10 || n == 11 ? n - 50 : n;
}

QString ZvlStatutNaPozici(const TPorost &stand, int position)
{
    const std::vector<TZvlSt *> rows = statusRows(stand);
    return position >= 0 && position < int(rows.size()) ? rows[std::size_t(position)]->FZVL_STATUT
                                                        : QString();
}

// Positions run from 0 to 2, and any other is ignored. An empty code given for an existing row is
// stored in it, and the row stays.
void SetZvlStatutNaPozici(TPorost &stand, int position, const QString &code)
{
    if (position < 0 || position > 2)
        return;
    const int count = hasStatuses(stand) ? stand.ExistujiciZvlStMn()->GetCount() : 0;
    // A missing row at the position is made only for a code; an empty code
    // adds no row and fills no earlier rows.
    if (position >= count) {
        if (forest::TrimText(code).isEmpty())
            return;
        // Fills the gap with "0" rows so that the new code lands exactly at its position: with one
        // row present, setting position 2 first adds a "0" at position 1.
        for (int i = count; i < position; ++i)
            addStatusRow(stand, QStringLiteral("0"))->SetZVL_STATUT(QStringLiteral("0"));
        addStatusRow(stand, code);
    }
    // The rows are read anew because a row added above is not in any list taken before. This line
    // also gives an added row its code.
    statusRows(stand)[std::size_t(position)]->SetZVL_STATUT(code);
}

void ZVL_ST_Pridej(TPorost &stand, const QString &code)
{
    const QString value = StripBlanks(code);
    if (value.isEmpty())
        return;
    TZvlStMN *set = stand.ZvlStMn();
    const int before = set->GetCount();
    set->SetNovyPrvek(value);
    // An unchanged count means that the set made no new row for this code, so there is nothing to
    // fill in. This is why SetNovyPrvek is used here and not SetNovyPrvekVzdy, as in addStatusRow.
    if (set->GetCount() == before)
        return;
    // Relies on a new row being placed at the end of the set.
    auto *added = dynamic_cast<TZvlSt *>(set->Get(set->GetCount() - 1));
    set->SetAktualniPrvek(added);
    added->SetZVL_STATUT(value);
}

QString ZVL_STATUTLom(const TPorost &stand)
{
    const TZvlStMN *set = stand.ExistujiciZvlStMn();
    return set ? set->ZaSebouStr(QStringLiteral("ZVL_STATUT"), QStringLiteral("/")) : QString();
}

QString ZVL_STATUTMezery(const TPorost &stand)
{
    const TZvlStMN *set = stand.ExistujiciZvlStMn();
    return set ? set->ZaSebouStr(QStringLiteral("ZVL_STATUT"), QStringLiteral(" ")) : QString();
}

QString ZVL_STATUT_XML(const TPorost &stand)
{
    const TZvlStMN *set = stand.ExistujiciZvlStMn();
    return set ? set->ZaSebouStr(QStringLiteral("ZVL_STATUT_XML"), QStringLiteral("$")) : QString();
}

// Replaces all status rows. The old ones are removed first, so a blank text leaves the stand
// without any, and no set is created for that.
void SetZVL_STATUT_XML(TPorost &stand, const QString &text)
{
    if (TZvlStMN *set = stand.ExistujiciZvlStMn())
        set->SmazVsechnyPrvkyVMnozine();
    if (forest::TrimText(text).isEmpty())
        return;
    QString rest = text;
    // Makes one row per item: "10$29" gives two rows. A separator at the end adds nothing, so
    // "10$" gives one row, while "10$$29" gives three with an empty code in the middle.
    for (;;) {
        const int at = rest.indexOf(QLatin1Char('$'));
        const QString item = at < 0 ? rest : rest.left(at);
        addStatusRow(stand, item)->SetZVL_STATUT(item);
        if (at < 0)
            break;
        rest = rest.mid(at + 1);
        if (rest.isEmpty())
            break;
    }
}

void SetridInduktDopredu(TZvlStMN &set)
{
    const std::vector<TZvlSt *> rows = ChildrenOf<TZvlSt>(&set);
    if (rows.size() < 2)
        return;
    bool sorted = true;
    for (std::size_t i = 1; i < rows.size(); ++i)
        sorted = sorted && rows[i]->CisloZvlStInduktDopredu() >= rows[i - 1]->CisloZvlStInduktDopredu();
    // Sorts when some neighbouring pair is out of order and otherwise leaves the rows alone. The
    // first row becomes current in both cases; with fewer than two rows the function has already
    // returned and the current row is kept.
    if (!sorted)
        set.setridPodlePropertyLongInt(QStringLiteral("CisloZvlStInduktDopredu"), true);
    set.SetAktualniPrvek(set.Get(0));
}

bool ObsahujeZvlSt(const TZvlStMN &set, const QString &code)
{
    return set.ObsahujeZvlSt(code);
}

// Removes the rows whose ZVL_STATUT colour is not accepted by JeModraBarva. The walk uses a list
// taken beforehand and freeChild searches by address, so shifting positions do not matter.
void SmazBileZvlStatuty(TZvlStMN &set)
{
    const std::vector<TZvlSt *> rows = ChildrenOf<TZvlSt>(&set);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (!JeModraBarva((*it)->GetBarva(QStringLiteral("ZVL_STATUT"))))
            freeChild(set, *it);
    }
}

// Covers the codes 1 to 13, 28 to 31, 44, 45 and 55 to 57, and 99 when alsoUnsure is set. Such
// rows are handed to the stand's PresunDoSmazZvlSt instead of being freed here.
void SmazZruseneStatutyOchPrir(TPorost &stand, bool alsoUnsure)
{
    const std::vector<TZvlSt *> rows = statusRows(stand);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int n = DigitsToInt((*it)->FZVL_STATUT);
        const bool cancelled = (n >= 1 && n <= 13) || (n >= 28 && n <= 31) || n == 44 || n == 45 ||
                               (n >= 55 && n <= 57) || (alsoUnsure && n == 99);
        if (cancelled)
            stand.PresunDoSmazZvlSt(*it);
    }
}

// ------------------------------------------------------------ nature protection

QString NP_Z_KOD_2020Cteni(const TLesniPlosnyPrvek &element)
{
    // A filled zone other than "0" takes precedence. Failing that, the older number from 1 to 4 is
    // turned into a letter from A to D, so 3 gives "C"; any other number gives "0", which callers
    // treat as no zone.
    const QString zone = StripBlanks(element.FNP_Z_KOD_2020);
    if (!zone.isEmpty() && zone != QStringLiteral("0"))
        return zone;
    if (element.FNP_Z_KOD1 >= 1 && element.FNP_Z_KOD1 <= 4)
        return QString(QChar(u'A' + element.FNP_Z_KOD1 - 1));
    return QStringLiteral("0");
}

// Lists the values that are present, each as label, value and "; ". EVL codes 12 and 13 with PO 4
// give "EVL:12/13; PO:4; ". The labels have to stay the same as in SetOCHR_PRIR, which reads this
// text back.
QString OCHR_PRIR(const TLesniPlosnyPrvek &element)
{
    QString text;
    const auto item = [&text](const char *label, const QString &value) {
        text += QLatin1String(label) + value + QStringLiteral("; ");
    };
    const auto code = [&item](const char *label, int value) {
        if (value != 0)
            item(label, QString::number(value));
    };
    const auto list = [&item](const char *label, const TNasobny_LongIntMN *set) {
        const QString joined = NasobneHodnoty(set, QStringLiteral("/"));
        if (!joined.isEmpty())
            item(label, joined);
    };
    list("EVL:", element.ExistujiciEVL_KODmn());
    code("PO:", element.FPO_KOD);
    code("CHKO:", element.FCHKO_KOD);
    code("CHKO-Z:", element.FCHKO_Z_KOD);
    code("NP:", element.FNP_KOD);
    code("NP-Z:", element.FNP_Z_KOD1);
    // The zone may be derived from the older number: with FNP_Z_KOD1 equal to 2 the text holds
    // both "NP-Z:2" and "NP-Z2020:B", and reading it back stores the "B" in its own field.
    const QString zone2020 = NP_Z_KOD_2020Cteni(element);
    if (zone2020 != QStringLiteral("0"))
        item("NP-Z2020:", zone2020);
    list("NPP:", element.ExistujiciNPP_KODmn());
    list("NPR:", element.ExistujiciNPR_KODmn());
    code("PP:", element.FPP_KOD);
    code("PR:", element.FPR_KOD);
    code("SCHU:", element.FSCHU_KOD);
    return text;
}

// The text describes the full state and is not merged with the old one: a label that does not
// occur yields an empty value, which is written all the same.
void SetOCHR_PRIR(TLesniPlosnyPrvek &element, const QString &text)
{
    // The separator put in front makes the first item look like the others, so labelledValue can
    // find it too.
    const QString t = QStringLiteral("; ") + text;
    const auto code = [&t](const char *label) {
        bool found = false;
        return DigitsToInt(labelledValue(t, QLatin1String(label), &found));
    };
    const auto list = [&t](const char *label, TNasobny_LongIntMN *set) {
        bool found = false;
        NastavNasobnaCisla(*set, labelledValue(t, QLatin1String(label), &found), QStringLiteral("/"));
    };
    list("EVL:", element.EVL_KODmn());
    element.FPO_KOD = code("PO:");
    element.FCHKO_KOD = code("CHKO:");
    element.FCHKO_Z_KOD = code("CHKO-Z:");
    element.FNP_KOD = code("NP:");
    element.FNP_Z_KOD1 = code("NP-Z:");
    bool found = false;
    element.FNP_Z_KOD_2020 = labelledValue(t, QStringLiteral("NP-Z2020:"), &found);
    list("NPP:", element.NPP_KODmn());
    list("NPR:", element.NPR_KODmn());
    element.FPP_KOD = code("PP:");
    element.FPR_KOD = code("PR:");
    element.FSCHU_KOD = code("SCHU:");
}

// Names the kinds that are present, each followed by a space, such as "EVL PO ". It gives no codes
// and does not mention CHKO or NP, so the values cannot be restored from it.
QString OCHR_PRIR_sumava(const TLesniPlosnyPrvek &element)
{
    QString words;
    const auto word = [&words](const char *text, bool present) {
        if (present)
            words += QLatin1String(text);
    };
    word("EVL ", !NasobneHodnoty(element.ExistujiciEVL_KODmn(), QStringLiteral("$")).isEmpty());
    word("PO ", element.FPO_KOD != 0);
    word("NPP ", !NasobneHodnoty(element.ExistujiciNPP_KODmn(), QStringLiteral("$")).isEmpty());
    word("NPR ", !NasobneHodnoty(element.ExistujiciNPR_KODmn(), QStringLiteral("$")).isEmpty());
    word("PP ", element.FPP_KOD != 0);
    word("PR ", element.FPR_KOD != 0);
    word("SCHU ", element.FSCHU_KOD != 0);
    return words;
}

// The two numbers are joined without a separator or padding: 12 and 3 give "123", and two zeros
// give "00".
QString CHKO_KOD_Z_KOD(const TLesniPlosnyPrvek &element)
{
    return QString::number(element.FCHKO_KOD) + QString::number(element.FCHKO_Z_KOD);
}

// Uses the zone with its fallback, so NP code 5 with the older zone number 2 gives "5B", and with
// no zone "50".
QString NP_KOD_Z_KOD(const TLesniPlosnyPrvek &element)
{
    return QString::number(element.FNP_KOD) + NP_Z_KOD_2020Cteni(element);
}

void VynulujOchrPrirDleKategPor(TLesniPlosnyPrvek &element)
{
    // A set that does not exist is empty already: none is made for clearing.
    for (TNasobny_LongIntMN *set :
         {element.ExistujiciEVL_KODmn(), element.ExistujiciNPP_KODmn(), element.ExistujiciNPR_KODmn()})
        if (set)
            NastavNasobnaCisla(*set, QString(), QStringLiteral("/"));
    // The older zone number has to be cleared along with the newer text below, since
    // NP_Z_KOD_2020Cteni would otherwise derive a letter from it.
    for (int *code : {&element.FPO_KOD, &element.FCHKO_KOD, &element.FCHKO_Z_KOD, &element.FNP_KOD,
                      &element.FNP_Z_KOD1, &element.FPP_KOD, &element.FPR_KOD, &element.FSCHU_KOD})
        *code = 0;
    element.FNP_Z_KOD_2020 = QStringLiteral("0");
}

// An unknown kind leaves the value empty. For the set kinds the value may hold several codes
// joined by "$"; for the others it is a single number, with "0" when nothing is set.
bool KodVybraneOchrPrirOdpovida(const TLesniPlosnyPrvek &element, const QString &kind, const QString &code)
{
    const QString k = normalKind(kind);
    QString value;
    if (k == QStringLiteral("EVL"))
        value = NasobneHodnoty(element.ExistujiciEVL_KODmn(), QStringLiteral("$"));
    else if (k == QStringLiteral("NPP"))
        value = NasobneHodnoty(element.ExistujiciNPP_KODmn(), QStringLiteral("$"));
    else if (k == QStringLiteral("NPR"))
        value = NasobneHodnoty(element.ExistujiciNPR_KODmn(), QStringLiteral("$"));
    else {
        const std::pair<const char *, int> codes[] = {{"PO", element.FPO_KOD}, {"CHKO", element.FCHKO_KOD},
                                                      {"NP", element.FNP_KOD}, {"PP", element.FPP_KOD},
                                                      {"PR", element.FPR_KOD}, {"SCHU", element.FSCHU_KOD}};
        for (const auto &[name, number] : codes) {
            if (k == QLatin1String(name))
                value = QString::number(number);
        }
    }
    if (code == QStringLiteral("*"))
        return !value.isEmpty() && value != QStringLiteral("0");
    // Separators around both sides make sure that whole codes are compared: "12" is found in
    // "$12$13$" but not in "$112$". An empty code matches an empty value, and "0" matches a single
    // code that is not set.
    return (QLatin1Char('$') + value + QLatin1Char('$')).contains(QLatin1Char('$') + code + QLatin1Char('$'));
}

// An empty zone or "*" matches regardless of the kind. Kinds other than CHKO and NP are compared
// as 0, so the zone "0" matches for them.
bool KodVybraneZonyOdpovida1(const TLesniPlosnyPrvek &element, const QString &kind, const QString &zone)
{
    const QString k = normalKind(kind);
    const int number = k == QStringLiteral("CHKO") ? element.FCHKO_Z_KOD
                       : k == QStringLiteral("NP") ? element.FNP_Z_KOD1
                                                   : 0;
    return zone == QStringLiteral("*") || zone.isEmpty() || zone == QString::number(number);
}

// For kinds other than NP the value is empty, so a specific zone does not match; an empty zone or
// "*" still does.
bool KodVybraneZonyOdpovida2020(const TLesniPlosnyPrvek &element, const QString &kind, const QString &zone)
{
    const QString value = normalKind(kind) == QStringLiteral("NP") ? NP_Z_KOD_2020Cteni(element) : QString();
    return zone == QStringLiteral("*") || zone.isEmpty() || zone == value;
}

// ------------------------------------------------------------ prevailing types

QString Prevladajici_SLT(const TPorost &stand)
{
    return prevailingText(stand, true);
}

QString Prevladajici_LT(const TPorost &stand)
{
    return prevailingText(stand, false);
}

int Prevladajici_LVS(const TPorost &stand)
{
    return prevailingZone(stand);
}

QString Prevladajici_SLT(const TOddeleni &compartment)
{
    return prevailingText(compartment, true);
}

QString Prevladajici_LT(const TOddeleni &compartment)
{
    return prevailingText(compartment, false);
}

int Prevladajici_LVS(const TOddeleni &compartment)
{
    return prevailingZone(compartment);
}

// Looks for a value from near to far: the element's own, then the one prevailing in its stand,
// then in its compartment, and an empty text if all fail. The prevailing values are not cached, so
// each call that needs them walks the groups again.
QString SLT_XML(const TLesniPlosnyPrvek &element)
{
    const QString own = SLTCteni(element);
    if (!own.isEmpty())
        return own;
    const TPorost *stand = element.OwnerPorost();
    const QString fromStand = stand ? Prevladajici_SLT(*stand) : QString();
    if (!fromStand.isEmpty())
        return fromStand;
    const TOddeleni *compartment = compartmentOf(stand);
    return compartment ? Prevladajici_SLT(*compartment) : QString();
}

QString LT_XML(const TLesniPlosnyPrvek &element)
{
    // Blanks alone count as no value and start the same search as in SLT_XML, but a value that is
    // present is returned as stored.
    if (!StripBlanks(element.FLT).isEmpty())
        return element.FLT;
    const TPorost *stand = element.OwnerPorost();
    const QString fromStand = stand ? Prevladajici_LT(*stand) : QString();
    if (!fromStand.isEmpty())
        return fromStand;
    const TOddeleni *compartment = compartmentOf(stand);
    return compartment ? Prevladajici_LT(*compartment) : QString();
}

// The same search as in SLT_XML for a number, with 0 standing for no value at every step and in
// the result.
int LVS_XML(const TLesniPlosnyPrvek &element)
{
    if (element.FLVS != 0)
        return element.FLVS;
    const TPorost *stand = element.OwnerPorost();
    const int fromStand = stand ? Prevladajici_LVS(*stand) : 0;
    if (fromStand != 0)
        return fromStand;
    const TOddeleni *compartment = compartmentOf(stand);
    return compartment ? Prevladajici_LVS(*compartment) : 0;
}

// ------------------------------------------------------------ prevailing types by member

#define VOREM_PREVAILING_MEMBERS(CLASS)                                                                      \
    QString CLASS::Prevladajici_SLT() const                                                                  \
    {                                                                                                        \
        return pluvo::Prevladajici_SLT(*this);                                                               \
    }                                                                                                        \
    QString CLASS::Prevladajici_LT() const                                                                   \
    {                                                                                                        \
        return pluvo::Prevladajici_LT(*this);                                                                \
    }                                                                                                        \
    int CLASS::Prevladajici_LVS() const                                                                      \
    {                                                                                                        \
        return pluvo::Prevladajici_LVS(*this);                                                               \
    }

// The type of the object passed on selects the overload, which walks either one stand or all
// stands of a compartment.
VOREM_PREVAILING_MEMBERS(TPorost)
VOREM_PREVAILING_MEMBERS(TOddeleni)
#undef VOREM_PREVAILING_MEMBERS

// ------------------------------------------------------------ areal element members

void TLesniPlosnyPrvek::SetLES_URADDleRezimu(int code)
{
    pluvo::SetLES_URADDleRezimu(*this, code);
}

void TLesniPlosnyPrvek::SetORP(int code)
{
    pluvo::SetORP(*this, code);
}

void TLesniPlosnyPrvek::SetLT(const QString &text)
{
    // Normalising on the way in matters for readers such as SLTCteni, which cuts the series out of
    // this field by position.
    FLT = NormalniLT(text);
}

QString TLesniPlosnyPrvek::SLT() const
{
    return SLTCteni(*this);
}

QString TLesniPlosnyPrvek::CHS() const
{
    return pluvo::CHS(*this);
}

void TLesniPlosnyPrvek::SetCHS(const QString &text)
{
    pluvo::SetCHS(*this, text);
}

QString TLesniPlosnyPrvek::OCHR_PRIR() const
{
    return pluvo::OCHR_PRIR(*this);
}

void TLesniPlosnyPrvek::SetOCHR_PRIR(const QString &text)
{
    pluvo::SetOCHR_PRIR(*this, text);
}

QString TLesniPlosnyPrvek::OCHR_PRIR_sumava() const
{
    return pluvo::OCHR_PRIR_sumava(*this);
}

QString TLesniPlosnyPrvek::CHKO_KOD_Z_KOD() const
{
    return pluvo::CHKO_KOD_Z_KOD(*this);
}

QString TLesniPlosnyPrvek::NP_KOD_Z_KOD() const
{
    return pluvo::NP_KOD_Z_KOD(*this);
}

// The three forms of a code set: "$", "/" and the exchange form.
#define VOREM_CODE_SET_FORMS(KIND)                                                                           \
    QString TLesniPlosnyPrvek::KIND##_KOD() const                                                            \
    {                                                                                                        \
        return NasobneHodnoty(Existujici##KIND##_KODmn(), QStringLiteral("$"));                              \
    }                                                                                                        \
    void TLesniPlosnyPrvek::Set##KIND##_KOD(const QString &text)                                             \
    {                                                                                                        \
        NastavNasobnaCisla(*KIND##_KODmn(), text, QStringLiteral("$"));                                      \
    }                                                                                                        \
    QString TLesniPlosnyPrvek::KIND##_KODLom() const                                                         \
    {                                                                                                        \
        return NasobneHodnoty(Existujici##KIND##_KODmn(), QStringLiteral("/"));                              \
    }                                                                                                        \
    void TLesniPlosnyPrvek::Set##KIND##_KODLom(const QString &text)                                          \
    {                                                                                                        \
        NastavNasobnaCisla(*KIND##_KODmn(), text, QStringLiteral("/"));                                      \
    }                                                                                                        \
    QString TLesniPlosnyPrvek::KIND##_KOD_XML() const                                                        \
    {                                                                                                        \
        return NulaKdyzPrazdne(KIND##_KOD());                                                                \
    }                                                                                                        \
    void TLesniPlosnyPrvek::Set##KIND##_KOD_XML(const QString &text)                                         \
    {                                                                                                        \
        Set##KIND##_KOD(text == QStringLiteral("0") ? QString() : text);                                     \
    }

// For a set with 12 and 13, EVL_KOD gives "12$13" and EVL_KODLom gives "12/13". An empty set gives
// "0" in EVL_KOD_XML, and SetEVL_KOD_XML takes a "0" as a request to clear the set.
VOREM_CODE_SET_FORMS(EVL)
VOREM_CODE_SET_FORMS(NPP)
VOREM_CODE_SET_FORMS(NPR)
#undef VOREM_CODE_SET_FORMS

QString TLesniPlosnyPrvek::CISLO_TEL_Lom() const
{
    return NasobneHodnoty(ExistujiciNasobny_VlastnikMN(), QStringLiteral("/"));
}

void TLesniPlosnyPrvek::SetCISLO_TEL_Lom(const QString &text)
{
    // Replaces the whole list of owners; PridejCislo_TEL is the member that adds one to those
    // present.
    NastavVlastniky(*Nasobny_VlastnikMN(), text, QStringLiteral("/"));
}

QString TLesniPlosnyPrvek::CISLO_TEL_XML() const
{
    return NulaKdyzPrazdne(NasobneHodnoty(ExistujiciNasobny_VlastnikMN(), QStringLiteral("$")));
}

void TLesniPlosnyPrvek::SetCISLO_TEL_XML(const QString &text)
{
    NastavVlastniky(*Nasobny_VlastnikMN(), text, QStringLiteral("$"));
}

void TLesniPlosnyPrvek::PridejCislo_TEL(const QString &text)
{
    pluvo::PridejCislo_TEL(*Nasobny_VlastnikMN(), text);
}

// ------------------------------------------------------------ stand members

QString TPorost::VLASTNIK() const
{
    return pluvo::VLASTNIK(*this);
}

void TPorost::SetVLASTNIK(const QString &text)
{
    pluvo::SetVLASTNIK(*this, text);
}

QString TPorost::ZVL_STATUT() const
{
    // The three status members stand for positions 0, 1 and 2. Further rows are not reachable
    // through them but do take part in the joined texts.
    return ZvlStatutNaPozici(*this, 0);
}

void TPorost::SetZVL_STATUT(const QString &code)
{
    SetZvlStatutNaPozici(*this, 0, code);
}

QString TPorost::ZVL_STATUT2() const
{
    return ZvlStatutNaPozici(*this, 1);
}

void TPorost::SetZVL_STATUT2(const QString &code)
{
    SetZvlStatutNaPozici(*this, 1, code);
}

QString TPorost::ZVL_STATUT3() const
{
    return ZvlStatutNaPozici(*this, 2);
}

void TPorost::SetZVL_STATUT3(const QString &code)
{
    SetZvlStatutNaPozici(*this, 2, code);
}

QString TPorost::ZVL_STATUT_XML() const
{
    return pluvo::ZVL_STATUT_XML(*this);
}

void TPorost::SetZVL_STATUT_XML(const QString &text)
{
    pluvo::SetZVL_STATUT_XML(*this, text);
}

QString TPorost::ZVL_STATUTLom() const
{
    return pluvo::ZVL_STATUTLom(*this);
}

QString TPorost::ZVL_STATUTMezery() const
{
    return pluvo::ZVL_STATUTMezery(*this);
}

void TPorost::ZVL_ST_Pridej(const QString &code)
{
    pluvo::ZVL_ST_Pridej(*this, code);
}

// Gives the letter for a type number under one of two schemes: 22 is "D" in the basic one and "S"
// in the variant. An empty result has two meanings, so the caller must also look at keep.
QString TerenniSkupinaDleTypu(int n, bool variant, bool &keep)
{
    keep = false;
    if (!variant) {
        if (n >= 11 && n <= 13)
            return QStringLiteral("A");
        if (n == 14)
            return QStringLiteral("B");
        if (n == 15)
            return QStringLiteral("C");
        if (n >= 21 && n <= 25)
            return QStringLiteral("D");
        if (n >= 31 && n <= 35)
            return QStringLiteral("E");
        // In the basic scheme an unknown number gives an empty text with keep left false.
        return {};
    }
    switch (n) {
    case 11:
    case 21:
        return QStringLiteral("U");
    case 12:
    case 22:
    case 32:
        return QStringLiteral("S");
    case 13:
    case 23:
    case 31:
    case 33:
        return QStringLiteral("F");
    case 15:
    case 16:
    case 25:
    case 26:
    case 35:
    case 36:
    case 45:
    case 46:
        return QStringLiteral("L");
    case 29:
    case 39:
    case 49:
    case 59:
    case 69:
        return QStringLiteral("E");
    case 41:
    case 42:
    case 43:
        return QStringLiteral("K");
    default:
        // In the variant scheme a number without a letter, such as 14, sets keep, which sets this
        // empty result apart from the one in the basic scheme.
        keep = true;
        return {};
    }
}

} // namespace pluvo
