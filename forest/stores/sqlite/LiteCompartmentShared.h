#pragma once

// What the reading and the writing of an SQLite store's compartments share
// (LiteCompartment*.cpp): a level's quoted table, an element's full
// designation, a fetched row and the digest of its values, the rows of one
// level under one parent, the reader (a save reads the compartment back to
// compare it with the file) and SQLite's rules for how a bound value is
// kept.

#include "forest/stores/sqlite/LiteCompartment.h"

#include "forest/codelists/ForestFiles.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/BarkAndSiteClass.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/sqlite/LiteStoreCache.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include "platform/port/ui/Host.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace pluvo::lite_compartment {

using namespace lite;
using gen98::hasProp;
using gen98::propText;

inline QString tableName(Level l)
{
    return tableOf(l);
}

inline QString fullName(const TObecnyLesniPrvek *e)
{
    if (!e)
        return {};
    return hasProp(*e, "CeleOznaceni") ? propText(*e, "CeleOznaceni") : e->GetName();
}

// One fetched row of a level: its cells after the leading ones, and which
// of them were taken from the statement.
struct RowRef {
    const Cell *cells = nullptr;
    int width = 0;
    const char *wanted = nullptr;
    qint64 rowid = -1;
};

// A digest of a row's values (kind, value and place of every cell that is
// not NULL, mixed a word at a time): equal rows give equal digests.
// Digests are compared only within one run of the program, never stored.
// A cell's kind and place go into its first word as a tag of their own, so
// that a cell costs one mixing step where its value fits one word, and a
// NULL none: a row is digested alike from all its cells or from those that
// may hold a value. The cells are mixed in four lanes by their place, which
// the processor works on side by side, and the lanes at last into one.
class RowDigest {
public:
    explicit RowDigest(int width)
        : m_lanes{0x9e3779b97f4a7c15ull ^ quint64(width), 0x85ebca6b0c2b2ae3ull, 0x27d4eb2f165667b1ull,
                  0x94d049bb133111ebull}
    {}
    // The cell at place i; the places come in rising order. Numbers are
    // mixed in place (a row's digest adds one per cell), bytes apart.
    [[gnu::always_inline]] void add(int i, const Cell &c)
    {
        quint64 &h = m_lanes[i & 3];
        const quint64 place = quint64(i) * 0xbf58476d1ce4e5b9ull;
        switch (c.kind) {
        case Cell::Kind::Integer:
            mix(h, quint64(c.integer) ^ kIntegerTag ^ place);
            break;
        case Cell::Kind::Real: {
            quint64 bits = 0;
            std::memcpy(&bits, &c.real, sizeof bits);
            mix(h, bits ^ kRealTag ^ place);
            break;
        }
        case Cell::Kind::Text:
        case Cell::Kind::Blob:
            addBytes(h, c, place);
            break;
        case Cell::Kind::Null:
            break;
        }
    }
    quint64 value() const
    {
        quint64 h = m_lanes[0];
        mix(h, m_lanes[1]);
        mix(h, m_lanes[2]);
        mix(h, m_lanes[3]);
        return h;
    }

private:
    static void addBytes(quint64 &h, const Cell &c, quint64 place)
    {
        const char *p = c.bytes.data();
        const std::size_t n = std::size_t(c.bytes.size());
        mix(h, quint64(n) ^ (c.kind == Cell::Kind::Text ? kTextTag : kBlobTag) ^ place);
        std::size_t at = 0;
        for (; at + 8 <= n; at += 8) {
            quint64 word;
            std::memcpy(&word, p + at, 8);
            mix(h, word);
        }
        if (at < n) {
            quint64 word = 0;
            std::memcpy(&word, p + at, n - at);
            mix(h, word);
        }
    }
    static void mix(quint64 &h, quint64 word)
    {
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    }
    // Large odd words, one per kind.
    static constexpr quint64 kIntegerTag = 0xc2b2ae3d27d4eb4full, kRealTag = 0x165667b19e3779f9ull,
                             kTextTag = 0xd6e8feb86659fd93ull, kBlobTag = 0xa0761d6478bd642full;
    quint64 m_lanes[4];
};

inline quint64 rowDigest(const Cell *cells, int width)
{
    RowDigest d(width);
    for (int i = 0; i < width; ++i)
        d.add(i, cells[i]);
    return d.value();
}

inline RowRef rowOf(const LiteLevelRows &lr, int r)
{
    return {lr.rows.row(r) + lr.lead, lr.rows.width() - lr.lead,
            lr.wanted.empty() ? nullptr : lr.wanted.data() + lr.lead, lr.rows.row(r)[0].integer};
}

// The rows of one level under one parent, in the reader's order.
class RowRange {
public:
    RowRange(const LiteLevelRows &lr, const int *begin, const int *end) : m_lr(lr), m_begin(begin), m_end(end) {}
    class iterator {
    public:
        iterator(const LiteLevelRows &lr, const int *at) : m_lr(lr), m_at(at) {}
        RowRef operator*() const { return rowOf(m_lr, *m_at); }
        iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        bool operator!=(const iterator &o) const { return m_at != o.m_at; }

    private:
        const LiteLevelRows &m_lr;
        const int *m_at;
    };
    iterator begin() const { return {m_lr, m_begin}; }
    iterator end() const { return {m_lr, m_end}; }

private:
    const LiteLevelRows &m_lr;
    const int *m_begin;
    const int *m_end;
};

// Reads the compartments of a store (LiteCompartmentRead.cpp).
class Reader {
public:
    Reader(TFOVR98VCL &m, TVcetneBarev barvy) : m(m), ctx(m.mapContext(barvy)), m_levels(m.cache().levels) {}

    // A reader for a save's comparison: it shows nothing and marks nothing
    // in the module (the person saw its messages when the compartment was
    // read); halfRead() tells whether a value could not be read.
    void setQuiet() { m_quiet = true; }
    bool halfRead() const { return m_halfRead; }

    // The digest of every row of the compartment by level and rowid, as a
    // read records them, without building the elements.
    QHash<QPair<int, qint64>, quint64> digests(const LiteCompartmentRow &row);

    // The digests of the given rows, each found by its level and rowid
    // alone, not through the compartment's chain of parents: for rows this
    // program has just written, where the walk would find the same rows.
    // Each digest is the one a read of the compartment records (the same
    // cells taken). A row not found is left out.
    QHash<QPair<int, qint64>, quint64> digestsOf(std::vector<std::pair<Level, qint64>> rows);

    // The level's statement, prepared, with the cells its fetch takes.
    const LiteLevelRows &level(Level l) { return prepareLevel(l); }

    std::unique_ptr<TOddeleni> compartment(const LiteCompartmentRow &row);

private:
    // Fetches the rows of every level under the compartment's row; false
    // when the row is not there.
    bool fetchAll(const LiteCompartmentRow &row);

    // The statement's columns after the `lead` first ones are the table's.
    static void prepared(LiteLevelRows &lr, int lead);

    static void fill(LiteLevelRows &lr, const QList<QVariant> &values);
    // Fills the level with the rows whose VAZBA is the ID of a fetched row
    // of its parent level, by one range of IDs; false, with nothing
    // fetched, where the chain of parents is to be walked instead (no such
    // statement, a parent ID that is no whole number, or IDs so scattered
    // that the range would read far more rows than the walk).
    bool fillUnderParents(Level l, LiteLevelRows &lr);

    // Marks the cells a level's fetch takes: the leading ones, the
    // reader's columns and the columns of its plans under this context.
    void markWanted(Level l);

    // The level's statement with the cells it takes. Prepared once per
    // module: the same statement serves every compartment.
    LiteLevelRows &prepareLevel(Level l);

    // The rows of a level's table in a range of rowids: the rowid, then
    // the table's columns (prepared once per module).
    sql::PreparedStatement &rowRange(Level l);

    // Every level's rows under the compartment, one statement per level.
    void fetch();

    RowRange children(Level l, qint64 parentId) const;
    struct ParentLess {
        const LiteLevelRows &lr;
        bool operator()(int row, qint64 id) const { return lr.parent[std::size_t(row)] < id; }
        bool operator()(qint64 id, int row) const { return id < lr.parent[std::size_t(row)]; }
    };

    static const Cell *cellOf(const RowRef &row, const ColumnIndex &cols, const char *column);
    static inline const Cell kNone{};

    // An identity column; -1 for a value that is no number (reported with
    // the row's other values).
    qint64 identity(Level l, const RowRef &row, const char *column) const;
    qint64 idOf(Level l, const RowRef &row) const { return identity(l, row, "ID"); }

    static QString textOr(const RowRef &row, const ColumnIndex &cols, const char *column);
    static qint64 numberOr(const RowRef &row, const ColumnIndex &cols, const char *column);

    QString where(Level l, const RowRef &row) const;

    // Reads the row into the element; a value that cannot be read is
    // reported with its place, and the compartment counts as half-read.
    bool read(Level l, TObecnyLesniPrvek &e, const RowRef &row, const TObecnyLesniPrvek *, const char *message,
              const MapContext *own = nullptr);

    // The row the element was read from and a digest of its values.
    static void remember(Level l, TObecnyLesniPrvek &e, const RowRef &row);

    // The level's read plan for its statement's columns, made once per
    // statement and context.
    ReadPlan &planOf(Level l, const MapContext *own);

    void duplicate(const TObecnyLesniPrvek *parent, Level l, const RowRef &row, const QString &designation,
                   const char *text, const char *beforeVazba);

    void ownerTransfer(TObecnyLesniPrvek &e, TPorost &por);

    void stand(TDilec &dil, const RowRef &row);

    void specialStatuses(TPorost &por, qint64 id);

    void nonStocked(TPorost &por, const RowRef &row);

    void group(TPorost &por, const RowRef &row);

    void storey(TPorostniSkupina &psk, const RowRef &row);

    // The species element of a row. One code may be held twice: for living
    // trees and for dead standing ones (PROC_SOUS 100). A second living row
    // of a code is a duplicate: none. Dead rows each get their element.
    TDrevina *speciesElement(TEtaz &etaz, const QString &code, bool dead);

    // The dead trees of a code that also has living ones give up the plain
    // code's name.
    static void nameDeadWood(TEtaz &etaz);

    void species(TEtaz &etaz, const RowRef &row);

    // Volumes a correction code marks as stored without bark are turned
    // back into volumes with bark; the code is 5 plus the difference.
    void barkCorrections(TDrevina &dr, const RowRef &row, const QString &code);

    void say(const QString &text) const;

    TFOVR98VCL &m;
    MapContext ctx;
    qint64 m_oddId = -1;
    bool m_halfRead = false;
    bool m_quiet = false;
    std::array<LiteLevelRows, LevelCount> &m_levels;
    // The codes of the living species of the storey being read, as their
    // rows gave them (copies that share the elements' texts).
    std::vector<QString> m_storeyLivingCodes;
    // The species codes the rows gave lately, each text made once.
    RecentTexts m_speciesCodes;
};

// SQLite's affinity of a declared type and the cell a read answers for a
// value bound under it (LiteCompartmentRows.cpp).
Affinity affinityOf(const QString &declared);
bool storedAs(Cell &v, Affinity a, QByteArray &text);

} // namespace pluvo::lite_compartment
