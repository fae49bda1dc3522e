#pragma once

// What the stock computations of species rows share between their files
// (ZasobyDrevin*.cpp): the stand tables in use, rounding and limits, the
// rows of a storey, areas, stems and basal areas, the entry modes, and the
// remembered table answers of a storey's rows.

#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/SiteIndexCurves.h"
#include "forest/mensuration/StandTables.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/core/elements/OwnershipEpoch.h"
#include "platform/port/ui/Host.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <typeinfo>
#include <vector>

namespace pluvo::zasoby {

inline const StandTabulkyZasob g_standTables;
inline const TabulkyZasob *g_tables = &g_standTables;

// Areas at or below this count as none: nothing is divided by them.
constexpr double kNoArea = 0.00001;

// Rounded halves to even exactly as RoundHalfEvenToInt rounds (NaN reads 0,
// values beyond the 64-bit range are limited first), here without its two
// calls: a storey's recomputation rounds several values of every row.
// Below 2^51 the value is rounded by adding and taking away 1.5 x 2^52:
// their sum lies where doubles are whole numbers, so the addition rounds it
// as nearbyint would (in the same rounding mode) and the subtraction is
// exact; larger values and NaN take the library's way. The value must be
// taken as it stands, rounded to a double: no product it came from may be
// fused with the addition, which an empty statement holding it in its
// register ensures; where no such statement is written here, every value
// takes the library's way.
[[gnu::always_inline]] inline int rounded(double value)
{
#if defined(__x86_64__) || defined(__aarch64__)
#if defined(__x86_64__)
    __asm__("" : "+x"(value));
#else
    __asm__("" : "+w"(value));
#endif
    constexpr double kShift = 6755399441055744.0; // 1.5 x 2^52
    if (std::fabs(value) < 2251799813685248.0)    // 2^51
        return int(qint64((value + kShift) - kShift));
#endif
    if (std::isnan(value))
        return 0;
    constexpr double kLimit = 9.2e18;
    return int(qint64(std::nearbyint(std::clamp(value, -kLimit, kLimit))));
}

// A stock a row can hold: a wide value limited to the range of int.
inline int rowStock(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The species rows of a storey in set order, as ChildrenOf gives them; a
// child of the row class itself is told by its dynamic type without asking
// its class description (a storey's computation walks every row).
inline std::vector<TDrevina *> rowsOf(const TEtaz &storey)
{
    std::vector<TDrevina *> rows;
    const TLesniMnozina *set = storey.ExistujiciDrevinaMN();
    if (!set)
        return rows;
    const auto &children = set->Children();
    rows.reserve(children.size());
    const ClassInfo &rowClass = TDrevina::staticClass();
    for (TElement *child : children) {
        if (child && (typeid(*child) == typeid(TDrevina) || child->classInfo().inheritsFrom(rowClass)))
            rows.push_back(static_cast<TDrevina *>(child));
    }
    return rows;
}

inline double areaOf(const TEtaz *storey)
{
    return storey ? storey->FETAZ_PS : 0.0;
}

inline double areaOf(const TDrevina &row)
{
    return areaOf(row.OwnerEtaz());
}

inline int stockingOf(const TEtaz *storey)
{
    return storey ? storey->FZAKM : 0;
}

// A volume written through the bark switch, marking the row edited when
// the value read changes.
inline void setVolumeEdited(TDrevina &row, int &field, int value)
{
    if (CtiObjem(row, field) == value)
        return;
    field = ObjemKUlozeni(row, value);
    row.SetBylEditovan(true);
}

// The first row with the largest value (the first of equals).
template <typename Value> TDrevina *maxRow(const std::vector<TDrevina *> &rows, Value value)
{
    TDrevina *best = nullptr;
    for (TDrevina *row : rows) {
        if (!best || value(*row) > value(*best))
            best = row;
    }
    return best;
}

inline bool blueShare(const TDrevina &row)
{
    return row.GetVlastnostiMN() && JeModraBarva(row.GetBarva(QStringLiteral("ZAST")));
}

// Basal area from the share: stocking in tenths times the table basal area
// times the share.
inline int basalAreaFromShare(const TDrevina &row, const TEtaz *storey, double vzt)
{
    return rounded(stockingOf(storey) / 10.0 * vzt * row.FZAST / 100.0);
}

inline int basalAreaFromShare(const TDrevina &row, double vzt)
{
    return basalAreaFromShare(row, row.OwnerEtaz(), vzt);
}

// The stems follow the row's total stock: read once the total is in place.
inline int stemsOf(const TDrevina &row)
{
    return HodnotyTabulekDreviny(row, false).pocetKmenu;
}

// The stems of the row's total stock as it stands now, from the older
// tables' values asked for the row before: the stand tables divide by their
// tree volume, which the total does not change; a source put in their place
// is asked again.
inline int stemsOf(const TDrevina &row, const HodnotyTabulek &older)
{
    if (g_tables != &g_standTables)
        return stemsOf(row);
    return older.objemStromu <= 0.0001 ? 0 : rounded(row.FDR_ZAS_CEL2 / older.objemStromu);
}

inline void derive(TDrevina &row, bool ponovu)
{
    ScopedSwitch<bool> overBark(BezKury, false);
    const HodnotyTabulek t = HodnotyTabulekDreviny(row, ponovu);
    const double ps = areaOf(row);
    const auto ruleB = [&] {
        SetVYCETNI_ZAKLADNAed(row, row.FZAS_TAB_HA2 <= 0.001
                                       ? 0.0
                                       : double(rounded(row.FDR_ZAS_HA2 / double(row.FZAS_TAB_HA2) * t.vzt)));
    };
    if (t.known)
        SetDR_ZAS_TABed(row, t.tabulkovaZasoba);
    switch (ZpZadZasT(row)) {
    case dleZast:
    case dleZastVolne:
        // Without table values the stored stock per hectare stays; the
        // total follows it over the storey area.
        if (!t.known) {
            SetDR_ZAS_CELed(row, rounded(row.FDR_ZAS_HA2 * ps));
            break;
        }
        SetDR_ZAS_HAed(row, t.zasobaHa);
        SetDR_ZAS_CELed(row, t.zasobaCelkem);
        SetPOCET_KMENUed(row, stemsOf(row));
        SetVYCETNI_ZAKLADNAed(row, basalAreaFromShare(row, t.vzt));
        break;
    case dleVsHA:
        SetDR_ZAS_CELed(row, rounded(row.FDR_ZAS_HA2 * ps));
        SetPOCET_KMENUed(row, stemsOf(row));
        ruleB();
        break;
    case dleVsCel:
        if (ps > kNoArea) {
            SetDR_ZAS_HAed(row, rounded(row.FDR_ZAS_CEL2 / ps));
            ruleB();
        }
        SetPOCET_KMENUed(row, stemsOf(row));
        break;
    case DleKmenu:
        SetDR_ZAS_CELed(row, rounded(StredniObjemKmene(row) * row.FPOCET_KMENU));
        if (ps > kNoArea) {
            SetDR_ZAS_HAed(row, rounded(row.FDR_ZAS_CEL2 / ps));
            ruleB();
        }
        break;
    case DleKrZak:
        if (t.vzt > 0.0001) {
            SetDR_ZAS_HAed(row, rounded(row.FVYCETNI_ZAKLADNA / t.vzt * row.FZAS_TAB_HA2));
            SetDR_ZAS_CELed(row, rounded(row.FDR_ZAS_HA2 * ps));
            SetPOCET_KMENUed(row, stemsOf(row));
        }
        break;
    case dleVyb_LesDezodo:
        SetDR_ZAS_HAed(row, ps <= kNoArea ? row.FDR_ZAS_CEL2 : rounded(row.FDR_ZAS_CEL2 / ps));
        break;
    case dleNevim:
        break;
    }
}

// The row whose share takes the correction of the sum: the largest share
// among rows given from the share freely, else from the share, else all.
template <typename ModeOf> TDrevina *rowForCorrection(const std::vector<TDrevina *> &rows, ModeOf modeOf)
{
    for (TZpZadZas mode : {dleZastVolne, dleZast}) {
        std::vector<TDrevina *> given;
        for (TDrevina *row : rows) {
            if (modeOf(*row) == mode)
                given.push_back(row);
        }
        if (!given.empty())
            return maxRow(given, [](const TDrevina &r) { return r.FZAST; });
    }
    return maxRow(rows, [](const TDrevina &r) { return r.FZAST; });
}

inline TDrevina *rowForCorrection(const std::vector<TDrevina *> &rows)
{
    return rowForCorrection(rows, [](const TDrevina &row) { return ZpZadZasT(row); });
}

inline double reducedArea(const TDrevina &row, const TEtaz *storey)
{
    if (row.FZAS_TAB_HA2 <= 0.1)
        return row.FZAST * (storey ? storey->FETAZ_PP : 0.0) / 100.0;
    return row.FDR_ZAS_CEL2 / double(row.FZAS_TAB_HA2);
}

inline double reducedArea(const TDrevina &row)
{
    return reducedArea(row, row.FZAS_TAB_HA2 <= 0.1 ? row.OwnerEtaz() : nullptr);
}

inline void resetColours(TObecnyLesniPrvek &element, std::initializer_list<const char *> properties)
{
    for (const char *property : properties)
        element.SetBarva(QString::fromLatin1(property), clInfoBk);
}

inline QString joinComposition(const QStringList &items)
{
    return items.join(QStringLiteral(", "));
}

// Whether the element lies in a selection-forest stand (Vyb_Les "A").
inline bool inSelectionForest(const TObecnyLesniPrvek &element)
{
    const auto *stand = element.OwnerTypu<TPorost>();
    if (!stand)
        return false;
    const QString &mark = stand->FVyb_Les;
    qsizetype b = 0, e = mark.size();
    while (b < e && mark[b].unicode() <= 32)
        ++b;
    while (e > b && mark[e - 1].unicode() <= 32)
        --e;
    return e - b == 1 && mark[b] == QLatin1Char('A');
}

// The entry mode of a row from the typed values of its colour list: the
// first of them typed by the user.
inline TZpZadZas entryModeOfColours(TVlastnostiMN &colours)
{
    const std::pair<const char *, TZpZadZas> order[] = {{"VYCETNI_ZAKLADNA", DleKrZak},
                                                        {"POCET_KMENU", DleKmenu},
                                                        {"DR_ZAS_CEL", dleVsCel},
                                                        {"DR_ZAS_HA", dleVsHA},
                                                        {"ZAST", dleZast}};
    for (const auto &[property, mode] : order) {
        if (JeModraBarva(colours.Barva(QString::fromLatin1(property))))
            return mode;
    }
    return dleNevim;
}

// The entry mode of a stored code of more than one digit or of another
// character.
[[gnu::noinline]] TZpZadZas entryModeOfLongerCode(const QString &code)
{
    const int ordinal = forest::DigitsToInt(code);
    return ordinal >= dleZast && ordinal <= dleZastVolne ? TZpZadZas(ordinal) : dleNevim;
}

// The entry mode of a row whose stand is known to be a selection forest
// or not. A storey's recomputation asks it of every row: the stored code
// of one digit is read here at once.
[[gnu::always_inline]] inline TZpZadZas entryModeOf(const TDrevina &row, bool selectionForest,
                                                    TVlastnostiMN *colours)
{
    if (selectionForest)
        return dleVyb_LesDezodo;
    if (colours)
        return entryModeOfColours(*colours);
    // Only the codes "0" to "5" are stored entry modes; a selection forest
    // is known from its stand, not from the code.
    const QString &code = row.FZPZADZAS;
    if (code.isEmpty())
        return dleZast;
    if (code.size() == 1) {
        const char16_t c = code.front().unicode();
        if (c >= u'0' && c <= u'9')
            return c - u'0' <= int(dleZastVolne) ? TZpZadZas(c - u'0') : dleNevim;
        // A digit of another script counts by its distance from "0": no mode.
        if (c > 127 && QChar(c).isDigit())
            return dleNevim;
    }
    return entryModeOfLongerCode(code);
}

inline TZpZadZas entryModeOf(const TDrevina &row, bool selectionForest)
{
    return entryModeOf(row, selectionForest, selectionForest ? nullptr : row.GetVlastnostiMN());
}

// The colour lists of the rows, looked up once for a storey's computation
// (a row with children of its own searches them by name for its list).
inline std::vector<TVlastnostiMN *> coloursOfRows(const std::vector<TDrevina *> &rows)
{
    std::vector<TVlastnostiMN *> colours;
    colours.reserve(rows.size());
    for (const TDrevina *row : rows)
        colours.push_back(row->GetVlastnostiMN());
    return colours;
}

// The species set of a storey when the storey is its only owner and the
// set is of the plain set class: a row whose only owner is that set stands
// in the storey (its OwnerEtaz) without a walk up. None otherwise.
const TLesniMnozina *soleSetOf(const TEtaz &storey);

// The table values of a row of the storey for a computation that takes
// the stems from the tree volume itself (stemsOf): pocetKmenu is not
// computed by the stand tables. A source put in their place is asked for
// the row alone, as HodnotyTabulekDreviny does. `soleSet`: the storey's set
// when the storey is its only owner (soleSetOf), or none; `ownersEpoch`:
// OwnershipEpoch() as it was before the set was asked (an earlier count only
// makes the kept storey hold for less).
HodnotyTabulek tableValuesInStorey(const TDrevina &row, const TEtaz &storey, const TLesniMnozina *soleSet,
                                   quint64 ownersEpoch);

} // namespace pluvo::zasoby
