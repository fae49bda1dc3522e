// The stand tables' answers for species rows, remembered per row and storey,
// and the stocks and control values read from them.

#include "forest/model/computations/ZasobyDrevin.h"

#include "forest/model/computations/ZasobyDrevinSdilene.h"

namespace pluvo {

using namespace zasoby;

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

// Whether the row's storey (OwnerEtaz) is the one whose sole set is given.
bool standsInSoleSet(const TDrevina &row, const TLesniMnozina *soleSet)
{
    if (!soleSet)
        return false;
    const OwnerList *owners = row.KeptOwners();
    return owners && owners->count() == 1 && owners->at(0) == soleSet;
}

} // namespace

namespace zasoby {

// The species set of a storey when the storey is its only owner and the
// set is of the plain set class: a row whose only owner is that set stands
// in the storey (its OwnerEtaz) without a walk up. None otherwise.
const TLesniMnozina *soleSetOf(const TEtaz &storey)
{
    const TDrevinaMN *set = storey.ExistujiciDrevinaMN();
    return set && typeid(*set) == typeid(TDrevinaMN) && set->SoleOwnerEtaz() == &storey ? set : nullptr;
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

} // namespace zasoby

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

} // namespace pluvo
