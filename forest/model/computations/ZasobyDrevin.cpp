#include "forest/model/computations/ZasobyDrevin.h"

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

namespace pluvo {

namespace {

const StandTabulkyZasob g_standTables;
const TabulkyZasob *g_tables = &g_standTables;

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
int rowStock(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The species rows of a storey in set order, as ChildrenOf gives them; a
// child of the row class itself is told by its dynamic type without asking
// its class description (a storey's computation walks every row).
std::vector<TDrevina *> rowsOf(const TEtaz &storey)
{
    std::vector<TDrevina *> rows;
    const TLesniMnozina *set = storey.ExistujiciDrevinaMN();
    if (!set)
        return rows;
    const std::vector<TElement *> &children = set->Children();
    rows.reserve(children.size());
    const ClassInfo &rowClass = TDrevina::staticClass();
    for (TElement *child : children) {
        if (child && (typeid(*child) == typeid(TDrevina) || child->classInfo().inheritsFrom(rowClass)))
            rows.push_back(static_cast<TDrevina *>(child));
    }
    return rows;
}

double areaOf(const TEtaz *storey)
{
    return storey ? storey->FETAZ_PS : 0.0;
}

double areaOf(const TDrevina &row)
{
    return areaOf(row.OwnerEtaz());
}

int stockingOf(const TEtaz *storey)
{
    return storey ? storey->FZAKM : 0;
}

// A volume written through the bark switch, marking the row edited when
// the value read changes.
void setVolumeEdited(TDrevina &row, int &field, int value)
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

bool blueShare(const TDrevina &row)
{
    return row.GetVlastnostiMN() && JeModraBarva(row.GetBarva(QStringLiteral("ZAST")));
}

// Basal area from the share: stocking in tenths times the table basal area
// times the share.
int basalAreaFromShare(const TDrevina &row, const TEtaz *storey, double vzt)
{
    return rounded(stockingOf(storey) / 10.0 * vzt * row.FZAST / 100.0);
}

int basalAreaFromShare(const TDrevina &row, double vzt)
{
    return basalAreaFromShare(row, row.OwnerEtaz(), vzt);
}

// The stems follow the row's total stock: read once the total is in place.
int stemsOf(const TDrevina &row)
{
    return HodnotyTabulekDreviny(row, false).pocetKmenu;
}

// The stems of the row's total stock as it stands now, from the older
// tables' values asked for the row before: the stand tables divide by their
// tree volume, which the total does not change; a source put in their place
// is asked again.
int stemsOf(const TDrevina &row, const HodnotyTabulek &older)
{
    if (g_tables != &g_standTables)
        return stemsOf(row);
    return older.objemStromu <= 0.0001 ? 0 : rounded(row.FDR_ZAS_CEL2 / older.objemStromu);
}

void derive(TDrevina &row, bool ponovu)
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

TDrevina *rowForCorrection(const std::vector<TDrevina *> &rows)
{
    return rowForCorrection(rows, [](const TDrevina &row) { return ZpZadZasT(row); });
}

double reducedArea(const TDrevina &row, const TEtaz *storey)
{
    if (row.FZAS_TAB_HA2 <= 0.1)
        return row.FZAST * (storey ? storey->FETAZ_PP : 0.0) / 100.0;
    return row.FDR_ZAS_CEL2 / double(row.FZAS_TAB_HA2);
}

double reducedArea(const TDrevina &row)
{
    return reducedArea(row, row.FZAS_TAB_HA2 <= 0.1 ? row.OwnerEtaz() : nullptr);
}

void resetColours(TObecnyLesniPrvek &element, std::initializer_list<const char *> properties)
{
    for (const char *property : properties)
        element.SetBarva(QString::fromLatin1(property), clInfoBk);
}

QString joinComposition(const QStringList &items)
{
    return items.join(QStringLiteral(", "));
}

} // namespace

namespace {

// The values of the stand tables that depend only on the species, the
// height, the diameter and the table generation: remembered for the last
// keys asked, so that a row's stocks, stems and basal area read one after
// another (and the reads of a storey just recomputed) compute the tables
// once.
struct StandTableMemo {
    quint64 key = ~quint64(0);
    double fullStock = 0.0; // stock per hectare at full stocking
    int tableStock = 0;
    double basalArea = 0.0;
    double treeVolume = 0.0;
};

// A key of the species, the height, the diameter and the generation; none
// (0) for heights or diameters outside what a key holds.
quint64 standTableKey(forest::drevina species, int h, int d, bool ponovu)
{
    if (h < 0 || h > 0xFFFF || d < 0 || d > 0xFFFF)
        return 0;
    return (quint64(species) << 34) | (quint64(ponovu) << 33) | (quint64(1) << 32) | (quint64(h) << 16) | quint64(d);
}

const StandTableMemo &standTableValues(forest::drevina species, int hi, int di, bool ponovu)
{
    using forest::drevina;
    // The object model belongs to the main thread; each thread keeps its own.
    // Room for a storey's rows with few of them sharing a slot: a storey
    // just recomputed is read row by row, each row's stocks in turn.
    thread_local std::array<StandTableMemo, 1024> memo;
    thread_local StandTableMemo unkeyed;
    const quint64 key = standTableKey(species, hi, di, ponovu);
    StandTableMemo &slot = key ? memo[size_t((key * 0x9E3779B97F4A7C15ull) >> 54)] : unkeyed;
    if (key && slot.key == key)
        return slot;
    const double h = hi;
    const double d = di;
    const forest::StandTableValues table = forest::ComputeStandTableValuesOf(species, h, d);
    const bool mainSpecies =
        species == drevina::sm || species == drevina::bo || species == drevina::dbz || species == drevina::bk;
    // The stock per hectare at full stocking: the older tables' net stock as
    // computed, the newer one as its rounded table stock.
    slot.key = key;
    slot.fullStock = table.netStock;
    slot.treeVolume = table.treeVolume;
    if (ponovu) {
        slot.tableStock = rounded(mainSpecies ? forest::VolumeOfMainSpecies(species, d, h) : table.netStock);
        slot.fullStock = slot.tableStock;
        slot.basalArea = forest::TableBasalAreaNewOf(species, table, h, d);
    } else {
        slot.tableStock = rounded(table.netStock);
        slot.basalArea = forest::TableBasalAreaOf(table, d);
    }
    return slot;
}

} // namespace

namespace {

// The characters of a species code of up to four characters as one number,
// read at once (every kept answer is checked against it); a longer code is
// not kept (the answers below are kept only for codes that fit). Codes of
// one length pack apart; the length is compared beside the number.
constexpr qsizetype kKeptCodeLength = 4;
[[gnu::always_inline]] inline quint64 packedSpeciesCode(const QString &code)
{
    const char16_t *c = reinterpret_cast<const char16_t *>(code.constData());
    quint64 key = 0;
    quint32 pair = 0;
    switch (code.size()) {
    case 4:
        std::memcpy(&key, c, 8);
        return key;
    case 3:
        std::memcpy(&pair, c, 4);
        return pair | (quint64(c[2]) << 32);
    case 2:
        std::memcpy(&pair, c, 4);
        return pair;
    case 1:
        return c[0];
    case 0:
        return 0;
    default:
        for (qsizetype i = 0; i < code.size(); ++i)
            key = (key << 16) | c[i];
        return key;
    }
}

// The model species of a species code: the code list's answer remembered
// for the codes last asked (a storey's rows name a few species, asked for
// every row computed anew), `packed` the code as packedSpeciesCode packs it.
// `named` tells whether the code was asked here before: a code the tables
// do not know was named in the protocol then.
forest::drevina speciesOfCode(const QString &code, quint64 packed, bool &named)
{
    const qsizetype length = code.size();
    named = false;
    if (length > kKeptCodeLength)
        return forest::ModelSpeciesOfCode(code);
    struct Slot {
        quint64 code = 0;
        qsizetype length = -1;
        forest::drevina species = forest::drevina::neni;
        bool named = false;
    };
    // The object model belongs to the main thread; each thread keeps its own.
    thread_local std::array<Slot, 256> codes;
    Slot &slot = codes[size_t(((packed + quint64(length)) * 0x9E3779B97F4A7C15ull) >> 56)];
    if (slot.length != length || slot.code != packed)
        slot = Slot{packed, length, forest::ModelSpeciesOfCode(code), false};
    named = slot.named;
    slot.named = true; // the caller names an unknown code now
    return slot.species;
}

// A row's answer of the stand tables with every value it was computed from,
// in two parts: the table values follow from the species code, height and
// diameter of the row and the table generation alone; the stocks from them
// and the share of the row and the stocking and area of its storey. A
// storey whose area changed is recomputed row by row and then read row by
// row, each row's stocks in turn (the control stocks read the computed ones
// again): the tables are asked once per row, a new area or stocking only
// scales the table values again, and any edit of one of these values (an
// undo too) computes anew. The answer follows from these values alone, so
// rows sharing a slot only cost a computation. The stems are not kept: they
// follow the row's total stock as it is at the read (a storey's
// recomputation writes the total after asking the tables).
struct RowTableAnswer {
    // the table's inputs: the row (its slot), its code, height and diameter
    const TDrevina *row = nullptr;
    quint64 code = 0;
    qsizetype codeLength = -1; // none kept
    int height = 0;
    int diameter = 0;
    bool ponovu = false;
    // the table's values (all 0 for a species the tables do not know)
    bool known = false;
    forest::drevina species = forest::drevina::neni;
    int tableStock = 0;
    double fullStock = 0.0; // stock per hectare at full stocking
    double basalArea = 0.0;
    double treeVolume = 0.0;
    // the stocks and the values they were scaled by
    int share = 0;
    int stocking = 0;
    double area = 0.0;
    int perHectare = 0;
    int total = 0;
    // The storey the row stood in when the answer was last read, kept while
    // no element anywhere has changed owners since (OwnershipEpoch): a row's
    // storey follows from owners alone, and finding it again is a good part
    // of a read. The storey is none while none is kept.
    bool storeyKept = false;
    quint64 ownersEpoch = 0;
    const TEtaz *storey = nullptr;
};

// A code the tables do not know and not named here before: the protocol
// names it once per run (a code in the run's list is not put into words
// again). Apart from the computation of known codes, which it would only
// burden.
[[gnu::noinline]] void nameUnknownSpecies(const TDrevina &row)
{
    thread_local QSet<QString> namedCodes;
    if (!namedCodes.contains(row.FDR_ZKR)) {
        ProtokolJednou(QStringLiteral("Dřevina \"") + forest::TrimText(row.FDR_ZKR) +
                       QStringLiteral("\" není v tabulkách zásob: její zásoba se z tabulek nepočítá."));
        namedCodes.insert(row.FDR_ZKR);
    }
}

// The table values of the row's species, height and diameter into the
// answer; `named`: the species code, if the tables do not know it, was
// named in the protocol already.
void computeTableValues(RowTableAnswer &a, const TDrevina &row, bool ponovu, forest::drevina species,
                        bool named)
{
    using forest::drevina;
    a.known = species != drevina::neni;
    a.species = species;
    a.height = row.FVYSKA;
    a.diameter = row.FTLOUSTKA;
    a.ponovu = ponovu;
    if (!a.known) {
        // A code the tables do not know: its values read 0.
        a.tableStock = 0;
        a.fullStock = 0.0;
        a.basalArea = 0.0;
        a.treeVolume = 0.0;
        // A code named already is not looked up again: every stock read of
        // its rows passes here.
        if (!named)
            nameUnknownSpecies(row);
        return;
    }
    const StandTableMemo &table = standTableValues(species, row.FVYSKA, row.FTLOUSTKA, ponovu);
    a.tableStock = table.tableStock;
    a.fullStock = table.fullStock;
    a.basalArea = table.basalArea;
    a.treeVolume = table.treeVolume;
}

// The stocks of the answer's table values for the share, stocking and area.
void computeStocks(RowTableAnswer &a, int share, int stocking, double area)
{
    a.share = share;
    a.stocking = stocking;
    a.area = area;
    if (!a.known) {
        a.perHectare = 0;
        a.total = 0;
        return;
    }
    const double perHectare = stocking / 10.0 * (share / 100.0 * a.fullStock);
    a.perHectare = rounded(perHectare);
    a.total = rounded(perHectare * area);
}

// Whether the answer is for the row's code.
[[gnu::always_inline]] inline bool sameCode(const RowTableAnswer &a, const QString &code)
{
    return a.codeLength == code.size() && a.code == packedSpeciesCode(code);
}

// The slot of the row's remembered answer.
RowTableAnswer &answerSlotOf(const TDrevina &row)
{
    // The object model belongs to the main thread; each thread keeps its own.
    thread_local std::array<RowTableAnswer, 1024> answers;
    return answers[size_t((quint64(quintptr(&row)) * 0x9E3779B97F4A7C15ull) >> 54)];
}

// The answer for a row of a storey with the stocking and area, brought up
// to date in the row's slot, or computed anew into a scratch answer for a
// code too long to keep: the part of the read that asks the species of the
// code or the tables, apart from the check of a remembered answer.
[[gnu::noinline]] RowTableAnswer &updatedTableAnswer(const TDrevina &row, int stocking, double area,
                                                     bool ponovu)
{
    const QString &code = row.FDR_ZKR;
    const qsizetype codeLength = code.size();
    if (codeLength > kKeptCodeLength) {
        thread_local RowTableAnswer scratch;
        scratch = RowTableAnswer{};
        computeTableValues(scratch, row, ponovu, forest::ModelSpeciesOfCode(code), false);
        computeStocks(scratch, row.FZAST, stocking, area);
        return scratch;
    }
    // The code is packed once for the check and the species.
    const quint64 packed = packedSpeciesCode(code);
    RowTableAnswer &a = answerSlotOf(row);
    const bool rowsCode = a.row == &row && a.codeLength == codeLength && a.code == packed;
    if (!rowsCode || a.height != row.FVYSKA || a.diameter != row.FTLOUSTKA || a.ponovu != ponovu) {
        // The row's own code asked before was named then if need be.
        bool named = rowsCode;
        const forest::drevina species = rowsCode ? a.species : speciesOfCode(code, packed, named);
        if (a.row != &row) {
            a.storeyKept = false; // another row's storey
            a.storey = nullptr;
        }
        a.row = &row;
        a.code = packed;
        a.codeLength = codeLength;
        computeTableValues(a, row, ponovu, species, named);
    }
    computeStocks(a, row.FZAST, stocking, area);
    return a;
}

// The answer for a row in the given storey (its own). The remembered
// answer is checked against the row's and the storey's values as they are,
// each compared once, before anything else: a storey just recomputed is
// read four times a row, and every read lands here.
[[gnu::always_inline]] inline const RowTableAnswer &rowTableAnswer(const TDrevina &row, const TEtaz *storey,
                                                                   bool ponovu)
{
    const int stocking = storey ? storey->FZAKM : 0;
    const double area = storey ? storey->FETAZ_PS : 0.0;
    const QString &code = row.FDR_ZKR;
    const qsizetype codeLength = code.size();
    if (codeLength <= kKeptCodeLength) {
        const RowTableAnswer &a = answerSlotOf(row);
        if (a.row == &row && a.height == row.FVYSKA && a.diameter == row.FTLOUSTKA && a.ponovu == ponovu &&
            a.share == row.FZAST && a.stocking == stocking && a.area == area && sameCode(a, code))
            return a;
    }
    return updatedTableAnswer(row, stocking, area, ponovu);
}

// The stems of a known row's total stock over bark, as stored, by the
// tables' tree volume.
int stemsOfTreeVolume(const TDrevina &row, double treeVolume)
{
    return treeVolume <= 0.0001 ? 0 : rounded(row.FDR_ZAS_CEL2 / treeVolume);
}

// The values of a row's answer; the stems only when asked for.
HodnotyTabulek valuesOfAnswer(const TDrevina &row, const RowTableAnswer &a, bool withStems)
{
    HodnotyTabulek out;
    out.known = a.known;
    out.tabulkovaZasoba = a.tableStock;
    out.zasobaHa = a.perHectare;
    out.zasobaCelkem = a.total;
    out.pocetKmenu = withStems && a.known ? stemsOfTreeVolume(row, a.treeVolume) : 0;
    out.vzt = a.basalArea;
    out.objemStromu = a.treeVolume;
    return out;
}

HodnotyTabulek standTableRowValues(const TDrevina &row, const TEtaz *storey, bool ponovu)
{
    return valuesOfAnswer(row, rowTableAnswer(row, storey, ponovu), true);
}

// The species set of a storey when the storey is its only owner and the
// set is of the plain set class: a row whose only owner is that set stands
// in the storey (its OwnerEtaz) without a walk up. None otherwise.
const TLesniMnozina *soleSetOf(const TEtaz &storey)
{
    const TDrevinaMN *set = storey.ExistujiciDrevinaMN();
    return set && typeid(*set) == typeid(TDrevinaMN) && set->SoleOwnerEtaz() == &storey ? set : nullptr;
}

// Whether the row's storey (OwnerEtaz) is the one whose sole set is given.
bool standsInSoleSet(const TDrevina &row, const TLesniMnozina *soleSet)
{
    if (!soleSet)
        return false;
    const OwnerList *owners = row.KeptOwners();
    return owners && owners->count() == 1 && owners->at(0) == soleSet;
}

// The table values of a row of the storey for a computation that takes
// the stems from the tree volume itself (stemsOf): pocetKmenu is not
// computed by the stand tables. A source put in their place is asked for
// the row alone, as HodnotyTabulekDreviny does. `soleSet`: the storey's set
// when the storey is its only owner (soleSetOf), or none; `ownersEpoch`:
// OwnershipEpoch() as it was before the set was asked (an earlier count only
// makes the kept storey hold for less).
HodnotyTabulek tableValuesInStorey(const TDrevina &row, const TEtaz &storey, const TLesniMnozina *soleSet,
                                   quint64 ownersEpoch)
{
    if (g_tables != &g_standTables)
        return g_tables->hodnoty(row, false);
    // The storey's values changed (its recomputation asks here): the
    // remembered answer is brought up to date without checking it whole first.
    RowTableAnswer &a = updatedTableAnswer(row, storey.FZAKM, storey.FETAZ_PS, false);
    // A row standing in the storey keeps it in its answer, as its first read
    // by name would: the reads that follow a recomputation find it there. An
    // answer of the row (not the scratch one of a long code) is its slot.
    if (a.row == &row && standsInSoleSet(row, soleSet)) {
        a.storeyKept = true;
        a.ownersEpoch = ownersEpoch;
        a.storey = &storey;
    }
    return valuesOfAnswer(row, a, false);
}

} // namespace

HodnotyTabulek StandTabulkyZasob::hodnoty(const TDrevina &row, bool ponovu) const
{
    return standTableRowValues(row, row.OwnerEtaz(), ponovu);
}

double StandTabulkyZasob::stredniObjemKmene(const TDrevina &row) const
{
    return forest::MeanTreeVolume(row.FDR_ZKR, row.FVYSKA, row.FTLOUSTKA);
}

void NastavTabulkyZasob(const TabulkyZasob *tables)
{
    g_tables = tables ? tables : &g_standTables;
}

HodnotyTabulek HodnotyTabulekDreviny(const TDrevina &row, bool ponovu)
{
    if (g_tables == &g_standTables)
        return standTableRowValues(row, row.OwnerEtaz(), ponovu);
    return g_tables->hodnoty(row, ponovu);
}

HodnotyTabulek HodnotyTabulekDreviny(const TDrevina &row, const TEtaz *storey, bool ponovu)
{
    // A source put in place of the stand tables is asked for the row alone.
    if (g_tables != &g_standTables)
        return g_tables->hodnoty(row, ponovu);
    return standTableRowValues(row, storey, ponovu);
}

namespace {

// The stocks of a row whose kept answer does not hold as it stands (or of
// the source put in place of the stand tables): the row's storey found
// again or taken from the answer, the answer brought up to date and the
// storey kept in it.
[[gnu::noinline]] ZasobyZTabulek stocksAnsweredAgain(const TDrevina &row, bool ponovu)
{
    if (g_tables != &g_standTables) {
        const HodnotyTabulek t = g_tables->hodnoty(row, ponovu);
        return {t.zasobaHa, t.zasobaCelkem};
    }
    RowTableAnswer &slot = answerSlotOf(row);
    const quint64 epoch = OwnershipEpoch();
    const bool kept = slot.row == &row && slot.storeyKept && slot.ownersEpoch == epoch;
    const TEtaz *storey = kept ? slot.storey : row.OwnerEtaz();
    const RowTableAnswer &a = rowTableAnswer(row, storey, ponovu);
    if (!kept && slot.row == &row) {
        slot.storeyKept = true;
        slot.ownersEpoch = epoch;
        slot.storey = storey;
    }
    return {a.perHectare, a.total};
}

// The stocks of the row's kept answer in its kept storey: the whole of a
// read of a computed or control stock by name, which a view or a check
// makes four times for every row of a storey, compiled into each such read.
// The answer holds while no element has changed owners since its storey was
// found and the row's and the storey's values it follows are as they were;
// any other read (a row without a storey too) goes the longer way.
[[gnu::always_inline]] inline ZasobyZTabulek keptStocksOf(const TDrevina &row, bool ponovu)
{
    // Asked first, the count leaves nothing else to keep across the call.
    // A kept storey is never left in an answer that no longer keeps it, so
    // the storey alone tells that one is kept.
    const quint64 epoch = OwnershipEpoch();
    const RowTableAnswer &a = answerSlotOf(row);
    const TEtaz *storey = a.storey;
    if (a.row == &row && storey && a.ownersEpoch == epoch && g_tables == &g_standTables &&
        a.height == row.FVYSKA && a.diameter == row.FTLOUSTKA && a.share == row.FZAST && a.ponovu == ponovu &&
        a.stocking == storey->FZAKM && a.area == storey->FETAZ_PS && sameCode(a, row.FDR_ZKR)) [[likely]]
        return {a.perHectare, a.total};
    return stocksAnsweredAgain(row, ponovu);
}

// A stored entry code as the control stocks compare it: exactly, except
// that a code of blanks only counts as "0". The code is one character or
// none the rows know (0).
char16_t controlCodeOf(const TDrevina &row)
{
    const QString &code = row.FZPZADZAS;
    if (code.size() == 1 && code.front() != QLatin1Char(' '))
        return code.front().unicode();
    for (QChar c : code)
        if (c != QLatin1Char(' '))
            return code.size() == 1 ? code[0].unicode() : char16_t(0);
    return u'0';
}

// The control value of a code the rows do not know, or of a computation
// that cannot be done: said once per row and text, then the table value.
[[gnu::noinline]] int tableFallback(const TDrevina &row, const char *what, int tableValue)
{
    ProtokolJednou(row.CeleOznaceni() + QStringLiteral("Chybný zp.zad.zas.-Počítám ") + QString::fromLatin1(what) +
                   QStringLiteral(" z tabulek."));
    return tableValue;
}

} // namespace

ZasobyZTabulek ZasobyDrevinyZTabulek(const TDrevina &row, bool ponovu)
{
    return keptStocksOf(row, ponovu);
}

int TDrevina::VypoctenaDR_ZAS_HAzTabulek() const
{
    return keptStocksOf(*this, false).zasobaHa;
}

int TDrevina::VypoctenaDR_ZAS_HAzTabulekPoNovu() const
{
    return keptStocksOf(*this, true).zasobaHa;
}

int TDrevina::VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS() const
{
    return keptStocksOf(*this, false).zasobaCelkem;
}

int TDrevina::VypoctenaDR_ZAS_CELzTabulekDleETAZ_PSponovu() const
{
    return keptStocksOf(*this, true).zasobaCelkem;
}

// The control stocks follow the bark switch as the stocks they are
// compared with do; without it the table stock is read as it is.
int TDrevina::KontrolniDR_ZAS_HADleETAZ_PS() const
{
    const char16_t code = controlCodeOf(*this);
    int overBark = 0;
    if (code == u'0') {
        overBark = keptStocksOf(*this, false).zasobaHa;
        if (!BezKury)
            return overBark;
    } else if (code == u'1' || code == u'4' || code == u'6') {
        overBark = FDR_ZAS_HA2;
    } else if ((code == u'2' || code == u'3') && areaOf(*this) > 0.0) {
        overBark = int(RoundHalfEvenToInt(FDR_ZAS_CEL2 / areaOf(*this)));
    } else {
        overBark = tableFallback(*this, "DR_ZAS_HA", VypoctenaDR_ZAS_HAzTabulek());
    }
    return CtiObjem(*this, overBark);
}

// A selection forest ("6") keeps its stock per hectare as the stored
// value, so its total is that stock over the storey area as for "1".
int TDrevina::KontrolniDR_ZAS_CEL() const
{
    const char16_t code = controlCodeOf(*this);
    int overBark = 0;
    if (code == u'0') {
        overBark = keptStocksOf(*this, false).zasobaCelkem;
        if (!BezKury)
            return overBark;
    } else if (code == u'1' || code == u'4' || code == u'6') {
        overBark = int(RoundHalfEvenToInt(FDR_ZAS_HA2 * areaOf(*this)));
    } else if (code == u'2' || code == u'3') {
        overBark = FDR_ZAS_CEL2;
    } else {
        overBark = tableFallback(*this, "DR_ZAS_CEL", VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS());
    }
    return CtiObjem(*this, overBark);
}

double StredniObjemKmene(const TDrevina &row)
{
    return g_tables->stredniObjemKmene(row);
}

int CtiObjem(const TDrevina &row, int stored)
{
    return BezKury ? ObjemBezKury(stored, row.FDR_ZKR) : stored;
}

int ObjemKUlozeni(const TDrevina &row, int written)
{
    return BezKury ? ObjemSKurou(written, row.FDR_ZKR) : written;
}

namespace {

// Whether the element lies in a selection-forest stand (Vyb_Les "A").
bool inSelectionForest(const TObecnyLesniPrvek &element)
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
TZpZadZas entryModeOfColours(TVlastnostiMN &colours)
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

TZpZadZas entryModeOf(const TDrevina &row, bool selectionForest)
{
    return entryModeOf(row, selectionForest, selectionForest ? nullptr : row.GetVlastnostiMN());
}

// The colour lists of the rows, looked up once for a storey's computation
// (a row with children of its own searches them by name for its list).
std::vector<TVlastnostiMN *> coloursOfRows(const std::vector<TDrevina *> &rows)
{
    std::vector<TVlastnostiMN *> colours;
    colours.reserve(rows.size());
    for (const TDrevina *row : rows)
        colours.push_back(row->GetVlastnostiMN());
    return colours;
}

} // namespace

TZpZadZas ZpZadZasT(const TDrevina &row)
{
    return entryModeOf(row, inSelectionForest(row));
}

void SetDR_ZAS_TABed(TDrevina &row, int value)
{
    setVolumeEdited(row, row.FZAS_TAB_HA2, value);
}

void SetDR_ZAS_HAed(TDrevina &row, int value)
{
    setVolumeEdited(row, row.FDR_ZAS_HA2, value);
}

void SetDR_ZAS_CELed(TDrevina &row, int value)
{
    setVolumeEdited(row, row.FDR_ZAS_CEL2, value);
}

void SetPOCET_KMENUed(TDrevina &row, int value)
{
    if (row.FPOCET_KMENU == value)
        return;
    row.FPOCET_KMENU = value;
    row.SetBylEditovan(true);
}

void SetVYCETNI_ZAKLADNAed(TDrevina &row, double value)
{
    const double old = row.FVYCETNI_ZAKLADNA;
    if (!std::isnan(old) && !std::isnan(value) && old == value)
        return;
    row.FVYCETNI_ZAKLADNA = value;
    row.SetBylEditovan(true);
}

void vypoctiZasoby(TDrevina &row)
{
    derive(row, false);
}

void vypoctiZasobyPonovu(TDrevina &row)
{
    derive(row, true);
}

void Zasoba_z_TL_ST(TDrevina &row)
{
    row.FDR_ZAS_CEL2 =
        row.FTL8_16 + row.FTL16_24 + row.FTL24_36 + row.FTL36_52 + row.FTL52_72 + row.FTL72_plus;
}

bool VypocetPoImportu_z_XML(TDrevina &row)
{
    // Each step stores at once: a failure keeps what the earlier steps stored.
    try {
        row.FPOCET_KMENU = HodnotyTabulekDreviny(row, false).pocetKmenu;
        row.FVYCETNI_ZAKLADNA = basalAreaFromShare(row, HodnotyTabulekDreviny(row, false).vzt);
        row.FZAS_TAB_HA2 = HodnotyTabulekDreviny(row, false).tabulkovaZasoba;
        return true;
    } catch (const std::exception &) {
        port::showMessage(QStringLiteral("U dreviny \"") + row.CeleOznaceni() +
                          QStringLiteral("\" nemohu dopočítat tab. zásobu, poč.kmenů a kruhovou základnu."));
        return false;
    }
}

void vypoctiZasobyEtaze(TEtaz &storey)
{
    for (TDrevina *row : rowsOf(storey))
        vypoctiZasoby(*row);
}

void vypoctiZasoby_A_UberTezbuProZamot(TEtaz &storey)
{
    for (TDrevina *row : rowsOf(storey)) {
        const int c0 = row->FDR_ZAS_CEL2;
        // The whole stock is felled only when there is a stock: an old total
        // and a regeneration volume both 0 stay 0.
        const bool wholeFelled = c0 > 0 && row->FDR_TO2 == c0;
        const HodnotyTabulek t = HodnotyTabulekDreviny(*row, false);
        row->FDR_ZAS_HA2 = t.zasobaHa;
        row->FDR_ZAS_CEL2 = t.zasobaCelkem;
        row->FPOCET_KMENU = stemsOf(*row);
        row->FVYCETNI_ZAKLADNA = basalAreaFromShare(*row, t.vzt);
        const int c1 = row->FDR_ZAS_CEL2;
        if (wholeFelled)
            row->FDR_TO2 = c1;
        else
            row->FDR_TO2 = c0 > 0 ? rounded(double(row->FDR_TO2) * c1 / c0) : 0;
        if (c0 > 0) {
            row->FDR_TV2 = rounded(double(row->FDR_TV2) * c1 / c0);
            row->FN_ObjemHaTV2 = rounded(double(row->FN_ObjemHaTV2) * c1 / c0);
        } else {
            row->FDR_TV2 = 0;
            row->FN_ObjemHaTV2 = 0;
        }
        row->FDR_TV2 = std::max(0, std::min(row->FDR_TV2, c1));
        row->FDR_TO2 = std::max(0, std::min(row->FDR_TO2, c1));
    }
}

qint64 Etaz_ZAS_CELK(const TEtaz &storey)
{
    qint64 sum = 0;
    for (const TDrevina *row : rowsOf(storey))
        sum += row->FDR_ZAS_CEL2;
    return sum;
}

qint64 Etaz_ZAS_HA(const TEtaz &storey)
{
    qint64 sum = 0;
    for (const TDrevina *row : rowsOf(storey))
        sum += row->FDR_ZAS_HA2;
    return sum;
}

void Etaz_ZAS_CELKRozpocit(TEtaz &storey, qint64 total)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    if (rows.empty())
        return;
    const double ps = storey.FETAZ_PS;
    // Without a storey area the stock per hectare keeps its value.
    const auto perHectare = [ps](TDrevina &row) {
        if (ps > kNoArea)
            row.FDR_ZAS_HA2 = rowStock(RoundHalfEvenToInt(row.FDR_ZAS_CEL2 / ps));
    };
    for (TDrevina *row : rows) {
        row->FDR_ZAS_CEL2 = rowStock(RoundHalfEvenToInt(double(total) * row->FZAST / 100.0));
        row->SetBarva(QStringLiteral("DR_ZAS_CEL"), clAqua);
        row->SetBarva(QStringLiteral("DR_ZAS_HA"), clInfoBk);
        perHectare(*row);
    }
    TDrevina *largest = maxRow(rows, [](const TDrevina &r) { return r.FZAST; });
    largest->FDR_ZAS_CEL2 = rowStock(largest->FDR_ZAS_CEL2 + total - Etaz_ZAS_CELK(storey));
    perHectare(*largest);
    largest->FDR_ZAS_CEL2 = std::max(0, largest->FDR_ZAS_CEL2);
}

void Etaz_ZAS_HARozpocit(TEtaz &storey, qint64 perHectare)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    if (rows.empty())
        return;
    const double ps = storey.FETAZ_PS;
    for (TDrevina *row : rows) {
        row->FDR_ZAS_HA2 = rowStock(RoundHalfEvenToInt(double(perHectare) * row->FZAST / 100.0));
        row->SetBarva(QStringLiteral("DR_ZAS_HA"), clAqua);
        row->SetBarva(QStringLiteral("DR_ZAS_CEL"), clInfoBk);
        row->FDR_ZAS_CEL2 = rowStock(RoundHalfEvenToInt(row->FDR_ZAS_HA2 * ps));
    }
    TDrevina *largest = maxRow(rows, [](const TDrevina &r) { return r.FZAST; });
    largest->FDR_ZAS_HA2 = rowStock(largest->FDR_ZAS_HA2 + perHectare - Etaz_ZAS_HA(storey));
    largest->FDR_ZAS_CEL2 = rowStock(RoundHalfEvenToInt(largest->FDR_ZAS_HA2 * ps));
    largest->FDR_ZAS_HA2 = std::max(0, largest->FDR_ZAS_HA2);
}

void VypocitejPlochyDrevin(TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    if (rows.empty())
        return;
    double sum = 0.0;
    for (TDrevina *row : rows) {
        row->FPLOCHA_DREVINY = rounded(row->FZAST * storey.FETAZ_PP) / 100.0;
        sum += row->FPLOCHA_DREVINY;
    }
    TDrevina *largest = maxRow(rows, [](const TDrevina &r) { return r.FPLOCHA_DREVINY; });
    largest->FPLOCHA_DREVINY += storey.FETAZ_PP - sum;
}

namespace {
thread_local const TEtaz *t_plochySpocteny = nullptr;
} // namespace

PlochyDrevinSpocteny::PlochyDrevinSpocteny(TEtaz &storey) : m_previous(t_plochySpocteny)
{
    VypocitejPlochyDrevin(storey);
    t_plochySpocteny = &storey;
}

PlochyDrevinSpocteny::~PlochyDrevinSpocteny()
{
    t_plochySpocteny = m_previous;
}

const TEtaz *PlochyDrevinSpocteny::storey()
{
    return t_plochySpocteny;
}

int ZastoupeniDrevin(const TEtaz &storey)
{
    int sum = 0;
    for (const TDrevina *row : rowsOf(storey))
        sum += row->FZAST;
    return sum;
}

bool VypoctiZastoupeni(TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    if (rows.empty() || (rows.size() == 1 && forest::StripBlanks(rows.front()->FDR_ZKR).isEmpty()))
        return true;
    double e = 0.0;
    for (const TDrevina *row : rows)
        e += reducedArea(*row);
    for (TDrevina *row : rows) {
        row->FVolny = row->FZAST;
        if (!blueShare(*row) && e > kNoArea)
            row->FZAST = rounded(reducedArea(*row) / e * 100.0);
    }
    const int s = ZastoupeniDrevin(storey);
    if (s != 100) {
        TDrevina *r = rowForCorrection(rows);
        const bool blue = blueShare(*r);
        const bool farOff = std::abs(s - 100) > 50;
        const bool negative = r->FZAST - s + 100 < 0;
        if (blue || farOff || negative) {
            QString first;
            if (blue)
                first = QStringLiteral("U dřeviny ") + r->FDR_ZKR +
                        QStringLiteral(" se bude měnit zastoupení, přestože byla zadána ručně.");
            if (farOff)
                first = QStringLiteral("Součet zastoupení jednotlivých dřevin je roven ") +
                        QString::number(s) + QStringLiteral(", a měl by být 100");
            if (negative)
                first = QStringLiteral("Po přepočtu bude zastoupení dřeviny ") + r->FDR_ZKR +
                        QStringLiteral(" záporné.");
            const QString text = first + QStringLiteral("\nMá se zastoupení přesto změnit?\n");
            const port::MsgButton answer =
                port::host().ask(text, QStringLiteral("Dotaz na změnu zastoupení."),
                                 int(port::MsgButton::Yes) | int(port::MsgButton::No));
            if (answer != port::MsgButton::Yes) {
                for (TDrevina *row : rows)
                    row->FZAST = row->FVolny;
                return false;
            }
        }
        r->FZAST += 100 - s;
        r->SetBylEditovan(true);
        if (blue)
            r->SetBarva(QStringLiteral("ZAST"), clYellow);
    }
    for (TDrevina *row : rows) {
        if (row->FZAST == row->FVolny)
            continue;
        row->SetBylEditovan(true);
        if (blueShare(*row))
            row->SetBarva(QStringLiteral("ZAST"), clYellow);
    }
    return true;
}

bool NabizetZast100 = false;

void pridejDrevinuProKolDotAMaly(TEtaz &storey)
{
    TDrevinaMN *set = storey.DrevinaMN();
    const int before = set->GetCount();
    const QString empty = QStringLiteral("   ");
    set->SetNovyNeboAktualniPrvek(empty);
    if (set->GetCount() <= before) {
        forest::BeepAndShowMessage(
            QStringLiteral("Prázdný dřevinný řádek existuje. Zobrazuji existujicí dřevinný řádek."));
        return;
    }
    TDrevina *row = set->Drevina();
    row->FDR_ZKR = empty;
    row->SetVazba(storey.RId());
    if (NabizetZast100) {
        row->FZAST = 100 - ZastoupeniDrevin(storey);
        row->VlastnostiMNCreate();
        row->SetBarva(QStringLiteral("ZAST"), clAqua);
    }
}

namespace {

// The site index of the row and the distance of its height from the nearest
// curve; 0 for both when nothing is computed.
int siteIndex(const TDrevina &row, double &deviation)
{
    const TEtaz *storey = row.OwnerEtaz();
    deviation = 0.0;
    return forest::AbsoluteSiteIndex(row.FDR_ZKR, storey ? storey->FVEK : 0, row.FVYSKA, deviation);
}

} // namespace

int BON_AVypoctena(const TDrevina &row)
{
    double deviation = 0.0;
    return siteIndex(row, deviation);
}

bool VyskaAVekVPoradku(const TDrevina &row)
{
    double deviation = 0.0;
    siteIndex(row, deviation);
    return std::abs(deviation) < 2.0;
}

void UpravVysky1(TEtaz &storey)
{
    for (TDrevina *row : rowsOf(storey)) {
        if (row->FVYSKA > 20)
            row->FVYSKA -= row->FVYSKA > 32 ? 5 : row->FVYSKA > 28 ? 4 : 3;
        if (!VyskaAVekVPoradku(*row))
            UpravVek1(storey);
        // Without the species' curve the site index would read 0: the
        // stored one stays.
        if (forest::SiteCurveForStoredValues(row->FDR_ZKR))
            row->FBON_A = BON_AVypoctena(*row);
    }
    vypoctiZasoby_A_UberTezbuProZamot(storey);
}

void UpravVek1(TEtaz &storey)
{
    if (storey.FVEK <= 50)
        return;
    storey.FVEK -= 30;
    // Without the species' curve the height would read 0: the stored one
    // stays.
    for (TDrevina *row : rowsOf(storey))
        if (forest::SiteCurveForStoredValues(row->FDR_ZKR))
            row->FVYSKA = rounded(forest::HeightAtAgeOfCode(row->FDR_ZKR, row->FBON_A, storey.FVEK));
    vypoctiZasoby_A_UberTezbuProZamot(storey);
    if (storey.FVEK < 80)
        ZrusTezbu(storey);
}

void UpravZakm(TEtaz &storey)
{
    if (storey.FZAKM < 4)
        return;
    storey.FZAKM -= 2;
    vypoctiZasoby_A_UberTezbuProZamot(storey);
    if (storey.FVEK < 80)
        ZrusTezbu(storey);
}

bool MaNejvyssiZastZEtaze(const TDrevina &row)
{
    const TEtaz *storey = row.OwnerEtaz();
    if (!storey)
        return true;
    for (const TDrevina *other : rowsOf(*storey)) {
        if (other->FDR_ZKR != row.FDR_ZKR && other->FZAST >= row.FZAST)
            return false;
    }
    return true;
}

int PrumerTloustTV(const TDrevina &row)
{
    const int total = CtiObjem(row, row.FDR_ZAS_CEL2);
    const int tending = CtiObjem(row, row.FDR_TV2);
    if (total == 0 || tending == 0)
        return 0;
    return rounded(row.FTLOUSTKA * (0.3 * tending / total + 0.7));
}

bool MamodrouBarvuVZasobach(const TDrevina &row)
{
    if (!row.GetVlastnostiMN())
        return false;
    for (const char *property : {"ZAST", "DR_ZAS_CEL", "DR_ZAS_HA", "POCET_KMENU", "VYCETNI_ZAKLADNA"}) {
        if (JeModraBarva(row.GetBarva(QString::fromLatin1(property))))
            return true;
    }
    return false;
}

int PocetPoskozeniVEtazi(const TEtaz &storey)
{
    int n = 0;
    for (const TDrevina *row : rowsOf(storey)) {
        if (const TPoskozeniMN *damage = row->ExistujiciPoskozeniMN())
            n += damage->GetCount();
    }
    return n;
}

int PocetRadkuDrevVcetnePoskozeni(const TEtaz &storey)
{
    int n = 0;
    for (const TDrevina *row : rowsOf(storey)) {
        const TPoskozeniMN *damage = row->ExistujiciPoskozeniMN();
        n += std::max(1, damage ? damage->GetCount() : 0);
    }
    return n;
}

QString DrevinaSMaxZast(const TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    if (!rows.empty())
        return maxRow(rows, [](const TDrevina &r) { return r.FZAST; })->FDR_ZKR;
    TZalesneniMN *set = storey.ExistujiciZalesneniMN();
    TZalesneni *best = nullptr;
    for (int i = 0; set && i < set->GetCount(); ++i) {
        auto *row = ChildAt<TZalesneni>(set, i);
        if (row && (!best || row->FZAL_DR_P > best->FZAL_DR_P))
            best = row;
    }
    return best ? best->FZAL_DR : QStringLiteral("xxx");
}

QString PopisZast(const TEtaz &storey)
{
    QStringList items;
    for (const TDrevina *row : rowsOf(storey))
        items << row->FDR_ZKR + QString::number(row->FZAST);
    return joinComposition(items);
}

QString PopisBonVekZakmZast(TEtaz &storey)
{
    // Without species rows there is no current row: the site index reads 0.
    const TDrevinaMN *set = storey.ExistujiciDrevinaMN();
    const TDrevina *current = set && set->GetCount() > 0 ? set->Drevina() : nullptr;
    return QString::number(current ? current->FBON_A : 0) + QLatin1Char(' ') + QString::number(storey.FVEK) +
           QLatin1Char(' ') + QString::number(storey.FZAKM) + QLatin1Char(' ') + PopisZast(storey);
}

void navrhniProrezavku1(TEtaz &storey)
{
    storey.FPRO_P = storey.FETAZ_PS;
    storey.FPRO_NAL = QStringLiteral("1");
    storey.FPRO_POC = 1;
}

void navrhniProbirku1(TEtaz &storey)
{
    // A regeneration felling larger than the storey leaves no thinning area.
    storey.FTV_P = std::max(0.0, storey.FETAZ_PS - storey.FTO_P);
    storey.FTV_NAL = QStringLiteral("1");
    storey.FTV_POC = 1;
}

void ZrusProrezavku(TEtaz &storey)
{
    storey.SetBylEditovan(true);
    storey.FPRO_P = 0.0;
    storey.FPRO_NAL.clear();
    storey.FPRO_POC = 0;
    resetColours(storey, {"PRO_P", "PRO_POC", "PRO_NAL"});
}

void ZrusProbirku(TEtaz &storey)
{
    storey.SetBylEditovan(true);
    storey.FTV_P = 0.0;
    storey.FTV_NAL.clear();
    storey.FTV_POC = 0;
    resetColours(storey, {"TV_P", "TV_POC", "TV_NAL"});
    SmazKubikyVProbirce(storey);
}

void SmazKubikyVProbirce(TEtaz &storey)
{
    storey.SetBylEditovan(true);
    for (TDrevina *row : rowsOf(storey)) {
        row->SetBylEditovan(true);
        row->FDR_TV2 = 0;
        row->FN_ProcentoTV = 0;
        row->FN_ObjemHaTV2 = 0;
        resetColours(*row, {"DR_TV", "N_ProcentoTV", "N_ObjemHaTV"});
    }
}

void SmazKubikyVTezbe(TEtaz &storey)
{
    storey.SetBylEditovan(true);
    for (TDrevina *row : rowsOf(storey)) {
        row->SetBylEditovan(true);
        row->FDR_TO2 = 0;
        resetColours(*row, {"DR_TO"});
    }
}

void ZrusTezbu(TEtaz &storey)
{
    storey.FTO_P = 0.0;
    storey.FTO_NAL.clear();
    storey.FTO_DUVOD.clear();
    storey.FTO_ZPUSOB.clear();
    resetColours(storey, {"TO_P_QOB", "TO_ZPUSOB", "TO_NAL"});
    storey.SetBylEditovan(true);
    for (TDrevina *row : rowsOf(storey)) {
        if (row->FDR_TO2 != 0)
            row->SetBylEditovan(true);
        row->FDR_TO2 = 0;
        resetColours(*row, {"DR_TO"});
    }
}

void ZrusZalesneni(TEtaz &storey)
{
    if (TZalesneniMN *set = storey.ExistujiciZalesneniMN()) {
        for (int i = set->GetCount() - 1; i >= 0; --i) {
            if (auto *row = ChildAt<TZalesneni>(set, i))
                storey.PresunDoSmazZalesneni(row);
        }
    }
    storey.FZAL_P_QOB = 0.0;
    storey.FZAL_DRUH = QStringLiteral("-");
    resetColours(storey, {"ZAL_P_QOB", "ZAL_DRUH"});
    storey.SetBylEditovan(true);
}

void DoplnDR_TOPoTBH(TEtaz &storey)
{
    for (TDrevina *row : rowsOf(storey)) {
        // A row without a colour list has nothing typed: it is recomputed.
        const TColor colour = row->GetVlastnostiMN() ? row->GetBarva(QStringLiteral("DR_TO")) : clInfoBk;
        if (JeBarvaKPrepoctu(colour)) {
            const int perHectare = CtiObjem(*row, row->FDR_ZAS_HA2);
            const double volume =
                perHectare * storey.FTO_P + perHectare * storey.FTBH_P * storey.FProcentoTBH / 100.0;
            row->FDR_TO2 = ObjemKUlozeni(*row, rounded(volume));
        } else if (!JeModraBarva(colour)) {
            port::showMessage(QStringLiteral("To je ale divná barva políčka."));
        }
        row->SetBylEditovan(true);
    }
}

// ------------------------------------------------------------ members by name

void TDrevina::SetDR_ZAS_TABed(int value)
{
    pluvo::SetDR_ZAS_TABed(*this, value);
}

void TDrevina::SetDR_ZAS_HAed(int value)
{
    pluvo::SetDR_ZAS_HAed(*this, value);
}

void TDrevina::SetDR_ZAS_CELed(int value)
{
    pluvo::SetDR_ZAS_CELed(*this, value);
}

void TDrevina::SetPOCET_KMENUed(int value)
{
    pluvo::SetPOCET_KMENUed(*this, value);
}

void TDrevina::SetVYCETNI_ZAKLADNAed(double value)
{
    pluvo::SetVYCETNI_ZAKLADNAed(*this, value);
}

void TDrevina::SetDR_ZAS_HA_QOB(int value)
{
    SetObjem<&TDrevina::FDR_ZAS_HA2>(value);
    // The values that follow from the stock per hectare lose their typed mark.
    resetColours(*this, {"ZAST_QOB", "DR_ZAS_CEL_QOB", "POCET_KMENU_QOB", "VYCETNI_ZAKLADNA_QOB"});
}

void TDrevina::SetDR_ZAS_CEL_QOB(int value)
{
    SetObjem<&TDrevina::FDR_ZAS_CEL2>(value);
}

void TDrevina::SetPOCET_KMENU_QOB(int value)
{
    FPOCET_KMENU = value;
}

void TDrevina::SetVYCETNI_ZAKLADNA_QOB(double value)
{
    FVYCETNI_ZAKLADNA = value;
}

int TDrevina::PrumerTloustTV() const
{
    return pluvo::PrumerTloustTV(*this);
}

int TEtaz::Etaz_ZAS_CELK() const
{
    return rowStock(pluvo::Etaz_ZAS_CELK(*this));
}

int TEtaz::Etaz_ZAS_HA() const
{
    return rowStock(pluvo::Etaz_ZAS_HA(*this));
}

void TEtaz::SetEtaz_ZAS_CELKRozpocit(int total)
{
    pluvo::Etaz_ZAS_CELKRozpocit(*this, total);
}

void TEtaz::SetEtaz_ZAS_HARozpocit(int perHectare)
{
    pluvo::Etaz_ZAS_HARozpocit(*this, perHectare);
}

// ------------------------------------------------------------ edit marks

// ------------------------------------------------------------ stocks following the storey area

int TOVolumeQuestionState[3] = {0, 0, 0};

namespace {

bool isByShare(TZpZadZas mode)
{
    return mode == dleZast || mode == dleZastVolne;
}

[[gnu::noinline]] bool blueInList(TVlastnostiMN &colours, const char *property)
{
    return JeModraBarva(colours.Barva(QString::fromLatin1(property)));
}

// A row without a colour list has no typed value.
[[gnu::always_inline]] inline bool blueValue(TVlastnostiMN *colours, const char *property)
{
    return colours && blueInList(*colours, property);
}

double groupAreaOf(const TEtaz &storey)
{
    const TPorostniSkupina *group = storey.OwnerPorostniSkupina();
    return group ? group->Plocha() : 0.0;
}

// The basal area from the stock per hectare (none without a table stock).
double basalAreaFromStock(const TDrevina &row, const HodnotyTabulek &t)
{
    return row.FZAS_TAB_HA2 <= 0 ? 0.0 : double(rounded(row.FDR_ZAS_HA2 / double(row.FZAS_TAB_HA2) * t.vzt));
}

// The stocks of a row given by share, from the older tables' values asked
// for it in its storey.
void stocksByShare(TDrevina &row, const TEtaz &storey, const HodnotyTabulek &t)
{
    // Without table values the stored stock per hectare stays and the
    // total follows it over the storey area.
    if (!t.known) {
        row.FDR_ZAS_CEL2 = rounded(row.FDR_ZAS_HA2 * storey.FETAZ_PS);
        return;
    }
    row.FDR_ZAS_HA2 = t.zasobaHa;
    row.FDR_ZAS_CEL2 = t.zasobaCelkem;
    row.FPOCET_KMENU = stemsOf(row, t);
    row.FVYCETNI_ZAKLADNA = basalAreaFromShare(row, &storey, t.vzt);
}

// The stocks of a row of the storey after its area ps changed; the
// storey's selection-forest mark is read once for all its rows.
void stocksForArea(TDrevina &row, const TEtaz &storey, bool selectionForest, TZpZadZas mode,
                   const TLesniMnozina *soleSet, quint64 ownersEpoch)
{
    const double ps = storey.FETAZ_PS;
    if (selectionForest)
        row.FDR_ZAS_HA2 = ps > kNoArea ? rounded(row.FDR_ZAS_CEL2 / ps) : row.FDR_ZAS_CEL2;
    const HodnotyTabulek t = tableValuesInStorey(row, storey, soleSet, ownersEpoch);
    switch (mode) {
    case dleZast:
    case dleZastVolne:
        stocksByShare(row, storey, t);
        break;
    case dleVsHA:
    case dleNevim:
        row.FDR_ZAS_CEL2 = rounded(row.FDR_ZAS_HA2 * ps);
        row.FPOCET_KMENU = stemsOf(row, t);
        row.FVYCETNI_ZAKLADNA = basalAreaFromStock(row, t);
        break;
    case dleVsCel:
        row.FDR_ZAS_HA2 = rounded(row.FDR_ZAS_CEL2 / ps);
        row.FPOCET_KMENU = stemsOf(row, t);
        row.FVYCETNI_ZAKLADNA = basalAreaFromStock(row, t);
        break;
    case DleKmenu:
        row.FDR_ZAS_CEL2 = rounded(StredniObjemKmene(row) * row.FPOCET_KMENU);
        row.FDR_ZAS_HA2 = rounded(row.FDR_ZAS_CEL2 / ps);
        row.FVYCETNI_ZAKLADNA = basalAreaFromStock(row, t);
        break;
    case DleKrZak:
        row.FDR_ZAS_HA2 = t.vzt <= 0 ? 0 : rounded(row.FZAS_TAB_HA2 * (row.FVYCETNI_ZAKLADNA / t.vzt));
        row.FDR_ZAS_CEL2 = rounded(row.FDR_ZAS_HA2 * ps);
        row.FPOCET_KMENU = stemsOf(row, t);
        break;
    case dleVyb_LesDezodo:
        break;
    }
}

// How the rows of a storey were given, its selection-forest mark known.
TZpZadZasEt entryKindOfModes(const std::vector<TZpZadZas> &modes)
{
    bool byShare = false;
    bool direct = false;
    for (TZpZadZas mode : modes)
        (isByShare(mode) ? byShare : direct) = true;
    if (!direct)
        return jenZast;
    return byShare ? ZastIPrimo : JenPrimo;
}

int shareSum(const std::vector<TDrevina *> &rows)
{
    int sum = 0;
    for (const TDrevina *row : rows)
        sum += row->FZAST;
    return sum;
}

} // namespace

TZpZadZasEt ZpZadZasEt(const TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    const bool selectionForest = inSelectionForest(storey);
    std::vector<TZpZadZas> modes;
    for (const TDrevina *row : rows)
        modes.push_back(entryModeOf(*row, selectionForest));
    return entryKindOfModes(modes);
}

void upravZpZadZasDleM_Z_ZASOBY(TEtaz &storey)
{
    TZpZadZas mode;
    switch (storey.FM_Z_ZASOBY) {
    case 1:
        mode = dleVsCel;
        break;
    case 2:
    case 6:
        mode = dleVsHA;
        break;
    case 3:
        mode = DleKrZak;
        break;
    case 4:
        mode = dleZast;
        break;
    case 5:
        mode = DleKmenu;
        break;
    default:
        return; // no mode name: nothing written
    }
    for (TDrevina *row : rowsOf(storey))
        row->FZPZADZAS = QString::number(int(mode));
}

TDrevina *drevinaVeKtereSeMuzeOpravovatZastoupeni(const TEtaz &storey)
{
    return rowForCorrection(rowsOf(storey));
}

namespace {

// The tending values of a row whose storey's tending area is given, the
// volumes taken over bark (BezKury off) by the caller.
void tendingOfRowOverBark(TDrevina &row, double tvArea, TVlastnostiMN *colours)
{
    TZpZadTV mode = TVDleProc;
    if (blueValue(colours, "N_ObjemHaTV"))
        mode = TVDleHA;
    if (blueValue(colours, "DR_TV"))
        mode = TVDleCEL;
    row.SetZpZadTVT(mode);
    const int perHectare = row.FN_ObjemHaTV2;
    const int percent = row.FN_ProcentoTV;
    const auto percentFromPerHectare = [&row] {
        row.FN_ProcentoTV =
            row.FDR_ZAS_HA2 <= 0 ? 0 : rounded(row.FN_ObjemHaTV2 / double(row.FDR_ZAS_HA2) * 100.0);
    };
    switch (mode) {
    case TVDleProc:
        row.FN_ObjemHaTV2 = rounded(row.FDR_ZAS_HA2 * row.FN_ProcentoTV / 100.0);
        row.FDR_TV2 = rounded(row.FN_ObjemHaTV2 * tvArea);
        break;
    case TVDleHA:
        percentFromPerHectare();
        row.FDR_TV2 = rounded(row.FN_ObjemHaTV2 * tvArea);
        break;
    case TVDleCEL:
        row.FN_ObjemHaTV2 = tvArea <= 0.001 ? 0 : rounded(row.FDR_TV2 / tvArea);
        percentFromPerHectare();
        break;
    }
    if (row.FN_ObjemHaTV2 != perHectare || row.FN_ProcentoTV != percent)
        row.SetBylEditovan(true);
}

void tendingOfRow(TDrevina &row, double tvArea, TVlastnostiMN *colours)
{
    ScopedSwitch<bool> overBark(BezKury, false);
    tendingOfRowOverBark(row, tvArea, colours);
}

void tendingOfRows(const std::vector<TDrevina *> &rows, const std::vector<TVlastnostiMN *> &colours,
                   const TEtaz &storey)
{
    ScopedSwitch<bool> overBark(BezKury, false);
    for (size_t i = 0; i < rows.size(); ++i)
        tendingOfRowOverBark(*rows[i], storey.FTV_P, colours[i]);
}

// The regeneration-volume code, blanks aside, is "1" or "3" (read without
// a new text).
bool regenerationCodeComputes(const QString &code)
{
    QChar digit;
    int kept = 0;
    for (QChar c : code) {
        if (c.unicode() > 32) {
            digit = c;
            ++kept;
        }
    }
    return kept == 1 && (digit == QLatin1Char('1') || digit == QLatin1Char('3'));
}

// The regeneration volume of a row of the storey whose group has the area.
void regenerationOfRow(TDrevina &row, const TEtaz &storey, double groupArea, TVlastnostiMN *colours)
{
    ScopedSwitch<bool> overBark(BezKury, false);
    if (!regenerationCodeComputes(row.FZpZadTO) &&
        !JeBarvaKPrepoctu(colours ? colours->Barva(QStringLiteral("DR_TO")) : cl3DLight))
        return;
    // Nothing is divided by a group without area.
    if (groupArea <= kNoArea)
        return;
    const int volume = rounded(row.FDR_ZAS_CEL2 / groupArea * storey.FTO_P);
    if (volume != row.FDR_TO2 && !blueValue(colours, "DR_TO")) {
        row.FDR_TO2 = volume;
        row.SetBylEditovan(true);
    }
}

void regenerationOfRows(const std::vector<TDrevina *> &rows, const std::vector<TVlastnostiMN *> &colours,
                        TEtaz &storey)
{
    ScopedSwitch<bool> overBark(BezKury, false);
    // The method code "4", "5" or "6" (blanks aside) asks; any other does not.
    int asked = -1;
    {
        const QString &stored = storey.FTO_ZPUSOB;
        QChar digit;
        int digits = 0;
        for (QChar c : stored) {
            if (c == QLatin1Char(' '))
                continue;
            digit = c;
            ++digits;
        }
        if (digits == 1 && digit >= QLatin1Char('4') && digit <= QLatin1Char('6'))
            asked = digit.unicode() - '4';
    }
    for (int i = 0; i < 3; ++i) {
        int &state = TOVolumeQuestionState[i];
        if (asked != i || state > 1)
            continue;
        const QString code = QString::number(4 + i);
        const QString text = QStringLiteral("Etaž :") + storey.CeleOznaceni() +
                             QStringLiteral("\nMají se vypočítat kubíky těžby je-li způsob těžby ") + code +
                             QStringLiteral("?");
        const port::MsgButton answer = port::host().ask(
            text, QStringLiteral("Dotaz na výpočet kubíků těžby ."),
            int(port::MsgButton::Yes) | int(port::MsgButton::No) | int(port::MsgButton::YesToAll) |
                int(port::MsgButton::NoToAll));
        state = answer == port::MsgButton::YesToAll ? 2
                : answer == port::MsgButton::Yes    ? 0
                : answer == port::MsgButton::NoToAll ? 3
                                                     : 1;
    }
    if (asked >= 0 && (TOVolumeQuestionState[asked] == 1 || TOVolumeQuestionState[asked] == 3))
        return;
    const double groupArea = groupAreaOf(storey);
    if (forest::SameToDecimals(2, storey.FTO_P, groupArea)) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!blueValue(colours[i], "DR_TO"))
                rows[i]->FDR_TO2 = rows[i]->FDR_ZAS_CEL2;
        }
    }
    if (storey.FTO_P > 0.004) {
        for (size_t i = 0; i < rows.size(); ++i)
            regenerationOfRow(*rows[i], storey, groupArea, colours[i]);
    }
}

} // namespace

void vypoctiTVDleZpZadTV(TDrevina &row)
{
    const TEtaz *storey = row.OwnerEtaz();
    tendingOfRow(row, storey ? storey->FTV_P : 0.0, row.GetVlastnostiMN());
}

void DR_TVPodlePlochy(TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    tendingOfRows(rows, coloursOfRows(rows), storey);
}

void dopoctiTO(TDrevina &row)
{
    if (const TEtaz *storey = row.OwnerEtaz())
        regenerationOfRow(row, *storey, groupAreaOf(*storey), row.GetVlastnostiMN());
}

void DR_TOPodlePlochy(TEtaz &storey)
{
    const std::vector<TDrevina *> rows = rowsOf(storey);
    regenerationOfRows(rows, coloursOfRows(rows), storey);
}

void upravZasobyZakmZastDleetaz_PS(TEtaz &storey)
{
    ScopedSwitch<bool> overBark(BezKury, false);
    const double ps = storey.FETAZ_PS;
    if (ps < 0.001)
        return;
    // The rows, the selection-forest mark, the rows' colour lists and entry
    // modes and the storey's values are read once for every row of the
    // storey and passed down.
    const bool selectionForest = inSelectionForest(storey);
    std::vector<TDrevina *> rows = rowsOf(storey);
    // Counted before the storey's set is asked, for the rows to keep their
    // storey as long as no owners change after.
    const quint64 ownersEpoch = OwnershipEpoch();
    const TLesniMnozina *soleSet = soleSetOf(storey);
    const std::vector<TVlastnostiMN *> colours = coloursOfRows(rows);
    std::vector<TZpZadZas> modes(rows.size());
    const auto readModes = [&] {
        for (size_t i = 0; i < rows.size(); ++i)
            modes[i] = entryModeOf(*rows[i], selectionForest, colours[i]);
    };
    readModes();
    TZpZadZasEt entered = entryKindOfModes(modes);
    if (entered == ZastIPrimo && storey.FM_Z_ZASOBY != 4) {
        upravZpZadZasDleM_Z_ZASOBY(storey);
        readModes();
        entered = JenPrimo;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->SetBylEditovan(true);
        stocksForArea(*rows[i], storey, selectionForest, modes[i], soleSet, ownersEpoch);
    }
    // The reduced area of the rows decides the stocking and the shares of
    // rows given directly; rows all given by share keep both.
    double reduced = 0.0;
    if (entered != jenZast) {
        for (const TDrevina *row : rows)
            reduced += reducedArea(*row, &storey);
    }
    if (entered == JenPrimo) {
        if (reduced >= 0.003) {
            storey.FZAKM = rounded(reduced / ps * 10.0);
            for (TDrevina *row : rows)
                row->FZAST = rounded(reducedArea(*row, &storey) / reduced * 100.0);
        }
        if (TDrevina *largest = maxRow(rows, [](const TDrevina &r) { return r.FZAST; }))
            largest->FZAST += 100 - shareSum(rows);
    } else if (entered == ZastIPrimo) {
        const auto modeOf = [selectionForest](const TDrevina &row) { return entryModeOf(row, selectionForest); };
        for (TDrevina *row : rows) {
            if (isByShare(modeOf(*row)))
                continue;
            if (reduced > 0.001)
                row->FZAST = rounded(reducedArea(*row, &storey) / reduced * 100.0);
            else
                port::showMessage(QStringLiteral("V etáži ") + row->CeleOznaceni() +
                                  QStringLiteral(" je zpusob zjištění zasob různý od 0, ale SumaZasoby =0"));
        }
        const int sum = shareSum(rows);
        if (sum != 100) {
            if (TDrevina *row = rowForCorrection(rows, modeOf)) {
                row->FZAST += 100 - sum;
                stocksByShare(*row, storey, tableValuesInStorey(*row, storey, soleSet, ownersEpoch));
            }
        }
    }
    tendingOfRows(rows, colours, storey);
    regenerationOfRows(rows, colours, storey);
}


void NastavBylEditovan(TPorostniSkupina &group)
{
    group.SetBylEditovan(true);
    for (TEtaz *storey : ChildrenOf<TEtaz>(group.ExistujiciEtazMN())) {
        storey->SetBylEditovan(true);
        for (TDrevina *row : rowsOf(*storey)) {
            row->SetBylEditovan(true);
            for (TPoskozeni *damage : ChildrenOf<TPoskozeni>(row->ExistujiciPoskozeniMN()))
                damage->SetBylEditovan(true);
        }
        for (TZalesneni *row : ChildrenOf<TZalesneni>(storey->ExistujiciZalesneniMN()))
            row->SetBylEditovan(true);
    }
}

void NastavBylEditovan(TPorost &stand)
{
    stand.SetBylEditovan(true);
    for (TPorostniSkupina *group : ChildrenOf<TPorostniSkupina>(stand.ExistujiciPorostniSkupinaMN()))
        NastavBylEditovan(*group);
    for (TLesniMnozina *set : std::initializer_list<TLesniMnozina *>{
             stand.ExistujiciBezlesiMN(), stand.ExistujiciJinyPozemekMN(), stand.ExistujiciOstatniMN()})
        for (TObecnyLesniPrvek *element : ChildrenOf<TObecnyLesniPrvek>(set))
            element->SetBylEditovan(true);
}

void NastavBylEditovan(TDilec &sub)
{
    sub.SetBylEditovan(true);
    for (TPorost *stand : ChildrenOf<TPorost>(sub.ExistujiciPorostMN()))
        NastavBylEditovan(*stand);
}

void NastavBylEditovan(TOddeleni &compartment)
{
    compartment.SetBylEditovan(true);
    for (TDilec *sub : ChildrenOf<TDilec>(compartment.ExistujiciDilecMN()))
        NastavBylEditovan(*sub);
}

} // namespace pluvo
