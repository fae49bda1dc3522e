#pragma once

// Column maps of the stand hierarchy tables of an SQLite plan store: for
// every table which column holds which published property, the kind it is
// read and written in, the conversion on each side, the columns only one
// side uses, the optional and version-bound columns, the colour columns
// ("_br") and the designations of the owners that each child row repeats.
//
// SQLite keeps any value in any column, so reading is strict: a value the
// column's kind cannot hold ("abc" where a whole number belongs, a blob
// anywhere) raises LiteValueError naming the column, never a silent 0.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include "platform/port/sql/Connection.h"

#include <QHash>

#include <span>
#include <stdexcept>

namespace pluvo::lite {

enum class Val { Int, Real, Text };

enum class Conv {
    None,
    R6,           // reals read rounded to 6 decimals
    LesUrad,      // written less 200000 when above 199999
    TerTyp,       // "0" (blanks aside) reads as empty; written as its digits, "0" without
    DigitsOrZero, // written as the digits of the text, "0" without
    DigitsToInt,  // read or written as the integer of the text's digits
    StripBlanks,  // written with every blank removed
    Trim,         // written without leading and trailing blanks
    Cents,        // written rounded to hundredths
    Year,         // four-digit years; two-digit years of older files still load
    Imise,        // "0/1" kept as "01"
    Empty,        // always written empty
    Lho,          // "A" when the text (blanks aside, upper case) is "A", else "N"
};

enum Flag : unsigned {
    Optional = 1u << 0,     // used only when the table has the column
    NoRead = 1u << 1,
    NoWrite = 1u << 2,
    Designation = 1u << 3,  // the element's designation: Puvodni_oznaceni follows it
    NP = 1u << 4,           // national-park version
    SlpOrPod = 1u << 5,     // ZURU or Zezuzi version
    Ziduv = 1u << 6,
    ZiduvOrCs = 1u << 7,
    Pod = 1u << 8,          // Zezuzi version
    NpOrPod = 1u << 9,
    ThreeKinds = 1u << 10,  // stand groups, non-stocked land and other land only
    ThreeWrite = 1u << 11,  // read for all four areal kinds, written for the three
    Protection = 1u << 12,  // only when the table has EVL_KOD
    ProtColour = 1u << 13,  // only when the table has EVL_KOD_br
    NonEmptyWrite = 1u << 14, // not written when the property's text is empty
    PilGroup = 1u << 15,    // header: only when the table has LHC_PIL
    KeepWhenNone = 1u << 16, // not written when the property answers nothing
};

struct ColumnMap {
    const char *column;
    const char *property;
    Val val;
    Conv conv = Conv::None;
    unsigned flags = 0;
};

struct ColourMap {
    const char *column;
    const char *property;
    unsigned flags = 0;
};

// Which designations of its owners a child row repeats, from the top:
// ODD, DIL, POR, PSK, ETAZ, DR_ZKR.
enum class Parents { None = 0, Odd = 1, Dil = 2, Por = 3, Psk = 4, Etaz = 5, Dr = 6 };

struct LevelMap {
    const char *table;     // as the store names it
    const char *counter;   // its name in table id; none for rows without an ID
    std::span<const ColumnMap> columns;
    std::span<const ColourMap> colours;
    Parents parents = Parents::None;
    const LevelMap *shared = nullptr; // the shared columns of areal rows
    bool threeKinds = false;          // the shared block's ThreeKinds entries apply
    const char *order = "";           // ORDER BY of the rows under one parent
};

// What a map is applied under: colours, and the version switches of phs.ini.
struct MapContext {
    TVcetneBarev colours = BezBarvy1;
    bool np = false, pod = false, slp = false, ziduv = false, cs = false;
};

// A value the column's kind cannot hold.
class LiteValueError : public std::runtime_error {
public:
    LiteValueError(QString column, QString detail);
    const QString &column() const { return m_column; }
    const QString &detail() const { return m_detail; }

private:
    QString m_column;
    QString m_detail;
};

// The columns of a result, looked up without regard to case.
class ColumnIndex {
public:
    ColumnIndex() = default;
    explicit ColumnIndex(const QStringList &columns);
    int of(const QString &column) const { return m_index.value(column.toLower(), -1); }
    int of(const char *column) const { return of(QLatin1String(column)); }
    bool has(const char *column) const { return of(column) >= 0; }
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
    QHash<QString, int> m_index;
};

const LevelMap &headerMap();
const LevelMap &compartmentMap();
const LevelMap &subCompartmentMap();
const LevelMap &standMap();
const LevelMap &categoryMap();
const LevelMap &specialStatusMap();
const LevelMap &arealSharedMap();
const LevelMap &standGroupMap();
const LevelMap &nonStockedMap();
const LevelMap &otherLandMap();
const LevelMap &otherAreaMap();
const LevelMap &storeyMap();
const LevelMap &afforestationMap();
const LevelMap &speciesMap();
const LevelMap &damageMap();
// The fourteen hierarchy tables from the compartments down, then lhc.
std::span<const LevelMap *const> hierarchyMaps();

// Strict readers of one value: NULL is 0 or empty; a value of another kind
// is taken when it means the same (12.0 or "12" for a whole number).
qint64 intValue(const QVariant &v, const char *column);
double realValue(const QVariant &v, const char *column);
QString textValue(const QVariant &v, const char *column);

// Fills the element from the row (the identity columns are the caller's).
// Raises LiteValueError at the first value that cannot be read; the
// columns before it stay in the element.
void readRow(const LevelMap &map, TObecnyLesniPrvek &e, const ColumnIndex &cols, const sql::Row &row,
             const MapContext &ctx);

// Where each entry of a level's map is found in a result's columns, worked
// out once for a column list and used for all its rows.
struct ReadPlan {
    struct Entry {
        const ColumnMap *value = nullptr;
        const ColourMap *colour = nullptr;
        int at = -1;          // -1: a missing mandatory column (an error of every row)
    };
    QStringList columns;      // the column list the plan was made for
    std::vector<Entry> entries;
};
ReadPlan readPlan(const LevelMap &map, const ColumnIndex &cols, const MapContext &ctx);
void readRow(const ReadPlan &plan, TObecnyLesniPrvek &e, const sql::Row &row);

// The columns a level writes into a table with these columns, in order:
// its own, the owners' designations, the shared block, the colours.
struct WriteColumn {
    const char *column;
    const ColumnMap *value = nullptr;   // a value column
    const ColourMap *colour = nullptr;  // a colour column
    int parent = -1;                    // an owner's designation (0 ODD ... 5 DR_ZKR)
};
std::vector<WriteColumn> writeColumns(const LevelMap &map, const ColumnIndex &table, const MapContext &ctx);
// The value of one write column for the element; an invalid QVariant
// writes NULL.
QVariant writeValue(const WriteColumn &c, const TObecnyLesniPrvek &e);

} // namespace pluvo::lite
