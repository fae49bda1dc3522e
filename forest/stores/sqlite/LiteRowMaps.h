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
#include "forest/stores/columns/PlanColumns.h"

#include "forest/stores/paradox/Gen98RowMaps.h"

#include "platform/port/sql/Connection.h"
#include "platform/port/sql/SqliteConnection.h"

#include <QHash>

#include <array>
#include <memory>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace pluvo::lite {

// The column description both plan stores share.
using plancols::ColourMap;
using plancols::ColumnMap;
using plancols::Conv;
using plancols::Flag;
using plancols::Val;
using enum plancols::Flag;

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
    bool threeKinds = false;          // the shared block's ArealOnly entries apply
    const char *order = "";           // ORDER BY of the rows under one parent
};

// What a map is applied under: colours, and the version switches of phs.ini.
struct MapContext {
    TVcetneBarev colours = BezBarvy1;
    bool np = false, pod = false, slp = false, ziduv = false, cs = false;
    bool operator==(const MapContext &) const = default;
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
    // A column named by a literal: looked up by the literal's address after
    // the first time, not lower-cased again for every row.
    int of(const char *column) const
    {
        // The literals a reader asks for row after row answer from a small
        // table by their address, one comparison each.
        const Literal &l = m_recent[(reinterpret_cast<quintptr>(column) >> 3) % kRecent];
        return l.column == column ? l.at : ofLiteral(column);
    }
    bool has(const char *column) const { return of(column) >= 0; }
    const QStringList &names() const { return m_names; }

private:
    int ofLiteral(const char *column) const;
    struct Literal {
        const char *column = nullptr;
        int at = -1;
    };
    static constexpr std::size_t kRecent = 32;
    QStringList m_names;
    QHash<QString, int> m_index;
    mutable QHash<const char *, int> m_literals;
    mutable std::array<Literal, kRecent> m_recent{};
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

// One value of a fetched row as SQLite kept it, held without a QVariant: a
// number in place, a text (UTF-8) or a blob as bytes of its RowBuffer.
using Cell = sql::Value;
// The value as a select answers it (a NULL is an invalid QVariant).
QVariant variantOf(const Cell &v);

// Rows of one statement, cell after cell; texts and blobs are copied into
// chunks that stay where they are while the buffer fills. Reset for the
// next fetch, it keeps its memory, so reading compartment after
// compartment allocates nothing per row.
class RowBuffer {
public:
    void reset(int width);
    // The statement's current row; with `wanted`, only the cells marked
    // there are taken (the others are NULL).
    void append(const sql::PreparedStatement &st, const char *wanted = nullptr);
    // The statement's current row spread over the row's cells: cell i
    // from the statement's column sourceOf[i], NULL where that is -1.
    void append(const sql::PreparedStatement &st, const std::vector<int> &sourceOf);
    void append(const sql::Row &row);
    int rows() const { return m_rows; }
    int width() const { return m_width; }
    const Cell *row(int r) const { return m_cells.data() + std::size_t(r) * std::size_t(m_width); }

private:
    // One cell from the statement's column `from`, NULL where it is -1.
    void appendCell(const sql::PreparedStatement &st, int from);
    QByteArrayView keep(QByteArrayView bytes);
    // The next `count` cells of the buffer, to be written by the caller.
    Cell *nextCells(int count);
    struct Chunk {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
    };
    int m_width = 0;
    int m_rows = 0;
    std::vector<Cell> m_cells; // grows only; the first m_filled are the rows'
    std::size_t m_filled = 0;
    std::vector<Chunk> m_chunks;
    std::size_t m_chunk = 0, m_used = 0;
};

// Strict readers of one value: NULL is 0 or empty; a value of another kind
// is taken when it means the same (12.0 or "12" for a whole number).
qint64 intValue(const QVariant &v, const char *column);
double realValue(const QVariant &v, const char *column);
QString textValue(const QVariant &v, const char *column);
// A row number (ID, VAZBA) as the elements keep it: a number beyond their
// range raises LiteValueError naming the column and the number, never a
// number taken modulo 2^32.
int rowNumber(qint64 value, const char *column);
// The same on a cell, with the same answers and messages.
qint64 intValue(const Cell &v, const char *column);
double realValue(const Cell &v, const char *column);
QString textValue(const Cell &v, const char *column);

// Fills the element from the row (the identity columns are the caller's).
// Raises LiteValueError at the first value that cannot be read; the
// columns before it stay in the element.
void readRow(const LevelMap &map, TObecnyLesniPrvek &e, const ColumnIndex &cols, const sql::Row &row,
             const MapContext &ctx);

// The last few texts one column gave, each made once, so that rows
// repeating a text share it (one allocation, one free) rather than each
// holding a copy of its own.
class RecentTexts {
public:
    // The cell's text as textValue gives it: one of the kept texts where
    // it is the same, else made and kept in place of the oldest.
    QString of(const Cell &v, const char *column);

private:
    static constexpr int kKept = 32;
    std::array<QString, kKept> m_texts;
    int m_filled = 0; // the first m_filled are made
    int m_next = 0;   // where the next new text goes
    int m_hit = 0;    // the text the last row gave, compared first
};

// Where each entry of a level's map is found in a result's columns, worked
// out once for a column list and used for all its rows, and which property
// of the element's class each entry sets, looked up once per class.
struct ReadPlan {
    struct Entry {
        const ColumnMap *value = nullptr;
        const ColourMap *colour = nullptr;
        int at = -1;          // -1: a missing mandatory column (an error of every row)
        gen98::ResolvedProperty property;
        // The texts the entry's column gave lately: a row with one of them
        // shares it (the rows of a level repeat a few codes, a storey's
        // species cycling through theirs).
        RecentTexts recent;
        // How a value reaches the property, worked out with it once per
        // class: through the store's own setter, as a whole number, a real
        // or a text, or (the rest) through a QVariant.
        enum class Sink : unsigned char { Variant, Store, Whole, Real, Text };
        Sink sink = Sink::Variant;
        bool published = false; // the class has the property (gen98::hasProp)
    };
    QStringList columns;      // the column list the plan was made for
    std::vector<Entry> entries;
    const void *resolvedFor = nullptr; // the class the properties were looked up in
    quint64 resolvedForms = 0;         // the stored forms' generation they were looked up under
    // The value handed to the setters, reused from value to value so that
    // no value of a row makes and frees one of its own.
    PropValue scratch;
};
ReadPlan readPlan(const LevelMap &map, const ColumnIndex &cols, const MapContext &ctx);
// The row's cells, `width` of them, into the element.
void readRow(ReadPlan &plan, TObecnyLesniPrvek &e, const Cell *row, int width);

// The columns a level writes into a table with these columns, in order:
// its own, the owners' designations, the shared block, the colours.
struct WriteColumn {
    const char *column;
    const ColumnMap *value = nullptr;   // a value column
    const ColourMap *colour = nullptr;  // a colour column
    int parent = -1;                    // an owner's designation (0 ODD ... 5 DR_ZKR)
    // The colour's property as a text, made once for all the rows written.
    QString colourProperty{};
};
std::vector<WriteColumn> writeColumns(const LevelMap &map, const ColumnIndex &table, const MapContext &ctx);

// One value the writer puts into a column, typed as it is bound: NULL, a
// whole number, a real or a text. Rows of many columns are rendered and
// bound with no QVariant between.
struct WriteCell {
    enum class Kind : unsigned char { Null, Integer, Real, Text };
    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0.0;
    QString text;

    WriteCell() = default;
    WriteCell(int v) : kind(Kind::Integer), integer(v) {}
    WriteCell(qint64 v) : kind(Kind::Integer), integer(v) {}
    WriteCell(double v) : kind(Kind::Real), real(v) {}
    WriteCell(QString v) : kind(Kind::Text), text(std::move(v)) {}
    // The cell made a whole number, a real or a text where it lies.
    void setWhole(qint64 v)
    {
        kind = Kind::Integer;
        integer = v;
        if (!text.isNull())
            text = QString();
    }
    void setReal(double v)
    {
        kind = Kind::Real;
        real = v;
        if (!text.isNull())
            text = QString();
    }
    void setText(QString v)
    {
        kind = Kind::Text;
        text = std::move(v);
    }
    // Equal as two QVariants of the values are: same kind and value, or
    // numbers of equal value.
    bool operator==(const WriteCell &o) const;
    // The value as a QVariant (a NULL is an invalid one).
    QVariant variant() const;
    // The value as a text, as QVariant::toString gives it.
    QString toString() const;
};

// The designations of owners that the rows of one save repeat, found
// once per owner: the elements of one set share every owner above it, and
// a set shares those of the element that owns it. Kept by one save only
// (the owners do not change while it writes).
class OwnerDesignations {
public:
    static constexpr int kLevels = 6;
    // The designation of the element's owner at that level (0 ODD ...
    // 5 DR_ZKR).
    const WriteCell &of(const TObecnyLesniPrvek &e, int level);
    using Levels = std::array<WriteCell, kLevels>;
    // The designations of every level for the element, when it has one
    // owner (none otherwise: then of() finds each by itself).
    const Levels *levelsOf(const TObecnyLesniPrvek &e);

private:
    // The designations at every level for the elements whose only owner
    // is `owner`.
    const Levels &above(const TElement &owner);

    // Node-based: an answer stays where it is while others are added.
    std::unordered_map<const void *, Levels> m_found;
    // The two owners asked about last and their answers: the rows of one
    // set follow each other, the rows of another set (a species' damage
    // rows) between them.
    std::array<const void *, 2> m_lastOwner{};
    std::array<const Levels *, 2> m_last{};
    WriteCell m_none;
};

// The value of one write column for the element; an invalid QVariant
// writes NULL.
QVariant writeValue(const WriteColumn &c, const TObecnyLesniPrvek &e);
// The same with the column's property looked up before in the element's
// class (none for a parent's designation or a colour), typed; the owners'
// designations from `owners` when given.
WriteCell writeCell(const WriteColumn &c, const TObecnyLesniPrvek &e, const gen98::ResolvedProperty &r,
                    OwnerDesignations *owners = nullptr);

} // namespace pluvo::lite
