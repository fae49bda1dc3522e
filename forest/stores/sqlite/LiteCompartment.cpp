// The compartment walk of an SQLite store: the reader fetches the rows of
// one compartment level by level (each level's rows found through the
// VAZBA of their parents' IDs) and builds the elements in the order of the
// hierarchy; the writer appends a whole compartment in one transaction.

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

namespace pluvo {

QString lite::tableOf(Level l)
{
    return sql::SqliteConnection::quoteIdentifier(QLatin1String(mapOf(l).table));
}

using namespace lite;
using gen98::hasProp;
using gen98::propInt;
using gen98::propText;
using gen98::setProp;

namespace {

QString tableName(Level l)
{
    return tableOf(l);
}

// The statement that fetches a level's rows under one compartment: the
// level's table joined to the chain of its parents from the sub-compartments
// down, each found through its VAZBA (the tables' VAZBA indexes serve every
// step, and no temporary table is built). It answers the row's rowid, the
// columns of the level's order, then the table's own columns. The rows are
// put in order in memory (sortRows).
// With `columns`, only those columns of the table follow the leading ones.
QString levelStatement(Level l, const QStringList &orderColumns, const QStringList *columns = nullptr)
{
    std::vector<Level> chain;
    for (Level x = l; x != LOdd; x = kParentOf[x])
        chain.insert(chain.begin(), x);
    const QString last = QStringLiteral("t") + QString::number(chain.size() - 1);
    QString sql = QStringLiteral("SELECT ") + last + QStringLiteral(".rowid");
    for (const QString &c : orderColumns)
        sql += QStringLiteral(", ") + last + QLatin1Char('.') + c;
    if (columns) {
        for (const QString &c : *columns)
            sql += QStringLiteral(", ") + last + QLatin1Char('.') + sql::SqliteConnection::quoteIdentifier(c);
        sql += QStringLiteral(" FROM ") + tableName(chain.front()) + QStringLiteral(" t0");
    } else {
        sql += QStringLiteral(", ") + last + QStringLiteral(".* FROM ") + tableName(chain.front()) + QStringLiteral(" t0");
    }
    // CROSS JOIN keeps the order of the chain: parent before child.
    for (std::size_t i = 1; i < chain.size(); ++i)
        sql += QStringLiteral(" CROSS JOIN %1 t%2 ON t%2.VAZBA = t%3.ID")
                   .arg(tableName(chain[i]))
                   .arg(i)
                   .arg(i - 1);
    return sql + QStringLiteral(" WHERE t0.VAZBA = ?");
}

QStringList orderColumnsOf(Level l)
{
    QStringList out;
    for (const QString &c : QString::fromLatin1(mapOf(l).order).split(QLatin1Char(',')))
        out << c.trimmed();
    return out;
}

// SQLite's order of two values (the BINARY collation of ORDER BY): NULL,
// then numbers by value, then texts and then blobs byte by byte.
int storageRank(Cell::Kind k)
{
    switch (k) {
    case Cell::Kind::Null:
        return 0;
    case Cell::Kind::Integer:
    case Cell::Kind::Real:
        return 1;
    case Cell::Kind::Text:
        return 2;
    case Cell::Kind::Blob:
        return 3;
    }
    return 0;
}

int compareCells(const Cell &a, const Cell &b)
{
    const int ra = storageRank(a.kind), rb = storageRank(b.kind);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 1: {
        if (a.kind == Cell::Kind::Integer && b.kind == Cell::Kind::Integer)
            return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
        // long double holds every 64-bit integer exactly.
        const long double x = a.kind == Cell::Kind::Integer ? (long double)a.integer : (long double)a.real;
        const long double y = b.kind == Cell::Kind::Integer ? (long double)b.integer : (long double)b.real;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2:
    case 3: {
        const qsizetype n = std::min(a.bytes.size(), b.bytes.size());
        if (const int c = n ? std::memcmp(a.bytes.data(), b.bytes.data(), std::size_t(n)) : 0)
            return c;
        return a.bytes.size() < b.bytes.size() ? -1 : a.bytes.size() > b.bytes.size() ? 1 : 0;
    }
    default:
        return 0;
    }
}

// The parent a row is found under: its VAZBA as a whole number (a value
// that is none counts as 0).
qint64 parentKey(const Cell &vazba)
{
    return vazba.kind == Cell::Kind::Integer ? vazba.integer : variantOf(vazba).toLongLong();
}

// Puts the fetched rows of a level in the order the reader walks them: by
// parent, then by the level's order columns, rows equal in all of them in
// the order of the table. A row reached through two parents of one ID
// (a damaged store) is kept once.
void sortRows(LiteLevelRows &lr)
{
    const int n = lr.rows.rows();
    lr.parent.resize(std::size_t(n));
    lr.order.resize(std::size_t(n));
    for (int r = 0; r < n; ++r) {
        lr.parent[std::size_t(r)] = parentKey(lr.rows.row(r)[1]);
        lr.order[std::size_t(r)] = r;
    }
    const int keys = lr.lead;
    std::sort(lr.order.begin(), lr.order.end(), [&lr, keys](int a, int b) {
        const qint64 pa = lr.parent[std::size_t(a)], pb = lr.parent[std::size_t(b)];
        if (pa != pb)
            return pa < pb;
        const Cell *x = lr.rows.row(a);
        const Cell *y = lr.rows.row(b);
        for (int k = 1; k < keys; ++k)
            if (const int c = compareCells(x[k], y[k]))
                return c < 0;
        return x[0].integer < y[0].integer;
    });
    lr.order.erase(std::unique(lr.order.begin(), lr.order.end(),
                               [&lr](int a, int b) { return lr.rows.row(a)[0].integer == lr.rows.row(b)[0].integer; }),
                   lr.order.end());
}

QString fullName(const TObecnyLesniPrvek *e)
{
    if (!e)
        return {};
    return hasProp(*e, "CeleOznaceni") ? propText(*e, "CeleOznaceni") : e->GetName();
}

// Every element of the compartment from the top down, each with its
// parent (none for the compartment): a parent before its children, so a
// new parent has its row before its children need its ID. Species are
// visited with their storey's areas computed and volumes as stored.
void eachElement(TOddeleni &odd, const std::function<void(Level, TObecnyLesniPrvek &, TObecnyLesniPrvek *)> &f)
{
    f(LOdd, odd, nullptr);
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
        f(LDil, *dil, &odd);
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
            f(LPor, *por, dil);
            for (auto *e : ChildrenOf<TKategorie1>(por->ExistujiciKategorie1Mn()))
                f(LKtg, *e, por);
            for (auto *e : ChildrenOf<TZvlSt>(por->ExistujiciZvlStMn()))
                f(LZvl, *e, por);
            for (auto *e : ChildrenOf<TBezlesi>(por->ExistujiciBezlesiMN()))
                f(LBzl, *e, por);
            for (auto *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN())) {
                f(LPsk, *psk, por);
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                    f(LEtaz, *etaz, psk);
                    {
                        const PlochyDrevinSpocteny areas(*etaz);
                        ScopedSwitch<bool> bark(BezKury, false);
                        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->ExistujiciDrevinaMN())) {
                            f(LDr, *dr, etaz);
                            for (TPoskozeni *p : ChildrenOf<TPoskozeni>(dr->ExistujiciPoskozeniMN()))
                                f(LPosk, *p, dr);
                        }
                    }
                    for (TZalesneni *zal : ChildrenOf<TZalesneni>(etaz->ExistujiciZalesneniMN()))
                        f(LZal, *zal, etaz);
                }
            }
            for (auto *e : ChildrenOf<TJinyPozemek>(por->ExistujiciJinyPozemekMN()))
                f(LJp, *e, por);
            for (auto *e : ChildrenOf<TOstatni>(por->ExistujiciOstatniMN()))
                f(LOst, *e, por);
        }
    }
}

// One fetched row of a level: its cells after the leading ones, and which
// of them were taken from the statement.
struct RowRef {
    const Cell *cells = nullptr;
    int width = 0;
    const char *wanted = nullptr;
    qint64 rowid = -1;
};

// The columns the reader looks at beside those of the maps.
constexpr const char *kReaderColumns[] = {
    "ID",  "VAZBA", "ODD", "DIL", "POR", "KTG_STR", "ZVL_STATUT", "BZL", "JP", "OST", "PSK", "ETAZ", "STR_VRS",
    "ZAL_DR", "DR_ZKR", "PROC_SOUS", "STAV_ZPRAC", "TV_STAV_ZPRAC", "TO_STAV_ZPRAC", "Druh_poskozeni",
    "Stupen_poskozeni"};

// A digest of a fetched row's values (kind and value of every cell, mixed
// a word at a time): equal rows give equal digests. Digests are compared
// only within one run of the program, never stored.
quint64 rowDigest(const Cell *cells, int width)
{
    quint64 h = 0x9e3779b97f4a7c15ull ^ quint64(width);
    auto mix = [&h](quint64 word) {
        h = (h ^ word) * 0xff51afd7ed558ccdull;
        h ^= h >> 29;
    };
    for (int i = 0; i < width; ++i) {
        const Cell &c = cells[i];
        mix(quint64(c.kind));
        switch (c.kind) {
        case Cell::Kind::Integer:
            mix(quint64(c.integer));
            break;
        case Cell::Kind::Real: {
            quint64 bits = 0;
            std::memcpy(&bits, &c.real, sizeof bits);
            mix(bits);
            break;
        }
        case Cell::Kind::Text:
        case Cell::Kind::Blob: {
            const char *p = c.bytes.data();
            const std::size_t n = std::size_t(c.bytes.size());
            mix(n);
            std::size_t at = 0;
            for (; at + 8 <= n; at += 8) {
                quint64 word;
                std::memcpy(&word, p + at, 8);
                mix(word);
            }
            if (at < n) {
                quint64 word = 0;
                std::memcpy(&word, p + at, n - at);
                mix(word);
            }
            break;
        }
        case Cell::Kind::Null:
            break;
        }
    }
    return h;
}

RowRef rowOf(const LiteLevelRows &lr, int r)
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

// A savepoint held while a compartment is fetched; it nests in a
// transaction the caller may have open. Its two statements are prepared
// once per module.
class ReadTransaction {
public:
    explicit ReadTransaction(TFOVR98VCL &m) : m_cache(m.cache())
    {
        if (!m_cache.savepoint) {
            m_cache.savepoint.emplace(m.FDConLHP().prepare(QStringLiteral("SAVEPOINT lite_read")));
            m_cache.release.emplace(m.FDConLHP().prepare(QStringLiteral("RELEASE lite_read")));
        }
        m_cache.savepoint->execute({});
    }
    ~ReadTransaction()
    {
        try {
            m_cache.release->execute({});
        } catch (const sql::SqlError &) {
            // Nothing was written under it: a failed release leaves nothing behind.
        }
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    TFOVR98VCL::Cache &m_cache;
};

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
    QHash<QPair<int, qint64>, quint64> digests(const LiteCompartmentRow &row)
    {
        QHash<QPair<int, qint64>, quint64> out;
        if (!fetchAll(row))
            return out;
        for (int l = LOdd; l < LevelCount; ++l) {
            const LiteLevelRows &lr = m_levels[l];
            for (int r = 0; r < lr.rows.rows(); ++r) {
                const RowRef ref = rowOf(lr, r);
                out.insert({l, ref.rowid}, rowDigest(ref.cells, ref.width));
            }
        }
        return out;
    }

    // The digests of the given rows, each found by its level and rowid
    // alone, not through the compartment's chain of parents: for rows this
    // program has just written, where the walk would find the same rows.
    // Each digest is the one a read of the compartment records (the same
    // cells taken). A row not found is left out.
    QHash<QPair<int, qint64>, quint64> digestsOf(std::vector<std::pair<Level, qint64>> rows)
    {
        QHash<QPair<int, qint64>, quint64> out;
        out.reserve(qsizetype(rows.size()));
        std::sort(rows.begin(), rows.end());
        ReadTransaction transaction(m);
        std::vector<Cell> cells;
        for (std::size_t at = 0; at < rows.size();) {
            // One run of consecutive rowids of a level is one range read.
            const Level l = rows[at].first;
            std::size_t end = at + 1;
            while (end < rows.size() && rows[end].first == l && rows[end].second == rows[end - 1].second + 1)
                ++end;
            const qint64 first = rows[at].second, last = rows[end - 1].second;
            at = end;
            LiteLevelRows &lr = prepareLevel(l);
            sql::PreparedStatement &st = rowRange(l);
            const int width = lr.statement->columnCount() - lr.lead;
            if (st.columnCount() - 1 != width)
                continue;
            cells.assign(std::size_t(width), Cell{});
            st.start({first, last});
            while (st.next()) {
                for (int i = 0; i < width; ++i)
                    cells[std::size_t(i)] =
                        lr.wanted.empty() || lr.wanted[std::size_t(lr.lead + i)] ? st.value(1 + i) : Cell{};
                out.insert({int(l), st.value(0).integer}, rowDigest(cells.data(), width));
            }
        }
        return out;
    }

    // The level's statement, prepared, with the cells its fetch takes.
    const LiteLevelRows &level(Level l) { return prepareLevel(l); }

    std::unique_ptr<TOddeleni> compartment(const LiteCompartmentRow &row)
    {
        if (!fetchAll(row))
            return nullptr;
        LiteLevelRows &top = m_levels[LOdd];
        auto odd = std::make_unique<TOddeleni>();
        const RowRef r = rowOf(top, 0);
        odd->SetName(textOr(r, top.cols, "ODD"));
        try {
            odd->SetRId(rowNumber(row.id, "ID"));
            odd->SetVazba(rowNumber(row.vazba, "VAZBA"));
        } catch (const LiteValueError &error) {
            throw LiteStoreError(QStringLiteral("Soubor %1, tabulka Oddeleni, ID %2, sloupec %3: %4.")
                                     .arg(m.sourcePath())
                                     .arg(row.id)
                                     .arg(error.column(), error.detail()));
        }
        read(LOdd, *odd, r, nullptr, "Chyba při načítání oddělení : ");
        for (const RowRef d : children(LDil, row.id)) {
            auto *dil = AlwaysCreate<TDilec>(odd->DilecMN(), textOr(d, m_levels[LDil].cols, "DIL"));
            read(LDil, *dil, d, nullptr, "Chyba při načítání dílce : ");
            for (const RowRef p : children(LPor, idOf(LDil, d)))
                stand(*dil, p);
            if (dil->PorostMN()->GetCount() > 0)
                dil->PorostMN()->SetAktualniPrvek(dil->PorostMN()->Get(0));
        }
        if (odd->DilecMN()->GetCount() > 0)
            odd->DilecMN()->SetAktualniPrvek(odd->DilecMN()->Get(0));
        if (m_halfRead && !m_quiet)
            m.oznacCastecneNactene(row.id);
        return odd;
    }

private:
    // Fetches the rows of every level under the compartment's row; false
    // when the row is not there.
    bool fetchAll(const LiteCompartmentRow &row)
    {
        m_oddId = row.id;
        LiteLevelRows &top = prepareLevel(LOdd);
        // One read transaction for the compartment's statements: the file
        // is locked and checked for changes once, not per level.
        ReadTransaction transaction(m);
        fill(top, {row.rowid});
        if (top.rows.rows() == 0)
            return false;
        top.order.assign(1, 0);
        fetch();
        return true;
    }

    // The statement's columns after the `lead` first ones are the table's.
    static void prepared(LiteLevelRows &lr, int lead)
    {
        lr.lead = lead;
        QStringList names;
        for (int i = lead; i < lr.statement->columnCount(); ++i)
            names << lr.statement->columnName(i);
        lr.cols = ColumnIndex(names);
        lr.planContexts = {};
        lr.wantedFor.reset();
        lr.wanted.clear();
        lr.narrow.reset();
        lr.sourceOf.clear();
    }

    static void fill(LiteLevelRows &lr, const QList<QVariant> &values)
    {
        lr.rows.reset(lr.statement->columnCount());
        if (lr.narrow) {
            // Only the cells the reader takes are fetched; the row keeps
            // the place of every column.
            sql::PreparedStatement &st = *lr.narrow;
            st.start(values);
            while (st.next())
                lr.rows.append(st, lr.sourceOf);
            return;
        }
        sql::PreparedStatement &st = *lr.statement;
        st.start(values);
        const char *wanted = lr.wanted.empty() ? nullptr : lr.wanted.data();
        while (st.next())
            lr.rows.append(st, wanted);
    }

    // Marks the cells a level's fetch takes: the leading ones, the
    // reader's columns and the columns of its plans under this context.
    void markWanted(Level l)
    {
        LiteLevelRows &lr = m_levels[l];
        if (lr.wantedFor && *lr.wantedFor == ctx)
            return;
        lr.wanted.assign(std::size_t(lr.statement->columnCount()), 0);
        auto mark = [&lr](int at) {
            if (at >= 0 && lr.lead + at < int(lr.wanted.size()))
                lr.wanted[std::size_t(lr.lead + at)] = 1;
        };
        for (int i = 0; i < lr.lead; ++i)
            lr.wanted[std::size_t(i)] = 1;
        for (const char *column : kReaderColumns)
            mark(lr.cols.of(column));
        for (const ReadPlan::Entry &e : planOf(l, nullptr).entries)
            mark(e.at);
        const MapContext plain{BezBarvy1};
        for (const ReadPlan::Entry &e : planOf(l, &plain).entries)
            mark(e.at);
        lr.wantedFor = ctx;
        // The statement of those cells alone: SQLite then reads no column
        // nobody looks at.
        QStringList columns;
        lr.sourceOf.assign(lr.wanted.size(), -1);
        for (int i = 0; i < lr.lead; ++i)
            lr.sourceOf[std::size_t(i)] = i;
        for (int i = lr.lead; i < int(lr.wanted.size()); ++i)
            if (lr.wanted[std::size_t(i)]) {
                lr.sourceOf[std::size_t(i)] = lr.lead + int(columns.size());
                columns << lr.cols.names().at(i - lr.lead);
            }
        lr.narrow.reset();
        lr.narrow.emplace(m.FDConLHP().prepare(levelStatement(l, orderColumnsOf(l), &columns)));
    }

    // The level's statement with the cells it takes. Prepared once per
    // module: the same statement serves every compartment.
    LiteLevelRows &prepareLevel(Level l)
    {
        LiteLevelRows &lr = m_levels[l];
        if (l == LOdd) {
            if (!lr.statement) {
                lr.statement.emplace(m.FDConLHP().prepare(QStringLiteral("SELECT rowid, * FROM Oddeleni WHERE rowid = ?")));
                prepared(lr, 1);
            }
            return lr;
        }
        if (!lr.statement) {
            const QStringList order = orderColumnsOf(l);
            lr.statement.emplace(m.FDConLHP().prepare(levelStatement(l, order)));
            prepared(lr, 1 + int(order.size()));
        }
        markWanted(l);
        return lr;
    }

    // The rows of a level's table in a range of rowids: the rowid, then
    // the table's columns (prepared once per module).
    sql::PreparedStatement &rowRange(Level l)
    {
        std::optional<sql::PreparedStatement> &st = m.cache().rowRanges[std::size_t(l)];
        if (!st)
            st.emplace(m.FDConLHP().prepare(QStringLiteral("SELECT rowid, * FROM ") + tableName(l) +
                                            QStringLiteral(" WHERE rowid BETWEEN ? AND ?")));
        return *st;
    }

    // Every level's rows under the compartment, one statement per level.
    void fetch()
    {
        for (int l = LDil; l < LevelCount; ++l) {
            LiteLevelRows &lr = prepareLevel(Level(l));
            fill(lr, {m_oddId});
            sortRows(lr);
        }
    }

    RowRange children(Level l, qint64 parentId) const
    {
        const LiteLevelRows &lr = m_levels[l];
        const auto range = std::equal_range(lr.order.begin(), lr.order.end(), parentId, ParentLess{lr});
        return RowRange(lr, lr.order.data() + (range.first - lr.order.begin()),
                        lr.order.data() + (range.second - lr.order.begin()));
    }
    struct ParentLess {
        const LiteLevelRows &lr;
        bool operator()(int row, qint64 id) const { return lr.parent[std::size_t(row)] < id; }
        bool operator()(qint64 id, int row) const { return id < lr.parent[std::size_t(row)]; }
    };

    static const Cell *cellOf(const RowRef &row, const ColumnIndex &cols, const char *column)
    {
        const int at = cols.of(column);
        // Only the cells a fetch took can be looked at (kReaderColumns).
        Q_ASSERT(at < 0 || at >= row.width || !row.wanted || row.wanted[at]);
        return at < 0 ? nullptr : at < row.width ? row.cells + at : &kNone;
    }
    static inline const Cell kNone{};

    // An identity column; -1 for a value that is no number (reported with
    // the row's other values).
    qint64 identity(Level l, const RowRef &row, const char *column) const
    {
        const Cell *c = cellOf(row, m_levels[l].cols, column);
        if (!c)
            return -1;
        try {
            return intValue(*c, column);
        } catch (const LiteValueError &) {
            return -1;
        }
    }
    qint64 idOf(Level l, const RowRef &row) const { return identity(l, row, "ID"); }

    static QString textOr(const RowRef &row, const ColumnIndex &cols, const char *column)
    {
        const Cell *c = cellOf(row, cols, column);
        if (!c)
            return {};
        switch (c->kind) {
        case Cell::Kind::Blob:
        case Cell::Kind::Null:
            return QString();
        case Cell::Kind::Text:
            return QString::fromUtf8(c->bytes);
        case Cell::Kind::Integer:
            return QString::number(c->integer);
        case Cell::Kind::Real:
            break;
        }
        return variantOf(*c).toString();
    }
    static qint64 numberOr(const RowRef &row, const ColumnIndex &cols, const char *column)
    {
        try {
            const Cell *c = cellOf(row, cols, column);
            return c ? intValue(*c, column) : 0;
        } catch (const LiteValueError &) {
            return 0;
        }
    }

    QString where(Level l, const RowRef &row) const
    {
        return QStringLiteral("soubor %1, tabulka %2, ID %3")
            .arg(m.sourcePath(), QLatin1String(mapOf(l).table), textOr(row, m_levels[l].cols, "ID"));
    }

    // Reads the row into the element; a value that cannot be read is
    // reported with its place, and the compartment counts as half-read.
    bool read(Level l, TObecnyLesniPrvek &e, const RowRef &row, const TObecnyLesniPrvek *, const char *message,
              const MapContext *own = nullptr)
    {
        const LiteLevelRows &lr = m_levels[l];
        // The identity is read as strictly as any value: an ID that is no
        // number is reported, not taken as none.
        auto key = [&](const char *column) -> qint64 {
            const Cell *c = cellOf(row, lr.cols, column);
            return c ? intValue(*c, column) : -1;
        };
        try {
            e.SetRId(l == LPosk ? 0 : rowNumber(key("ID"), "ID"));
            if (l != LOdd)
                e.SetVazba(rowNumber(key("VAZBA"), "VAZBA"));
            readRow(planOf(l, own), e, row.cells, row.width);
            remember(l, e, row);
            return true;
        } catch (const LiteValueError &error) {
            m_halfRead = true;
            say(QString::fromUtf8(message) + fullName(&e) + QStringLiteral(" (") + where(l, row) +
                              QStringLiteral(", sloupec ") + error.column() + QStringLiteral(": ") + error.detail() +
                              QStringLiteral(")"));
        } catch (const std::exception &error) {
            m_halfRead = true;
            say(QString::fromUtf8(message) + fullName(&e) + QStringLiteral(" (") + where(l, row) +
                              QStringLiteral(": ") + QString::fromUtf8(error.what()) + QStringLiteral(")"));
        }
        return false;
    }

    // The row the element was read from and a digest of its values.
    static void remember(Level l, TObecnyLesniPrvek &e, const RowRef &row)
    {
        auto rec = std::make_unique<LiteRecord>();
        rec->level = l;
        rec->rowid = row.rowid;
        rec->digest = rowDigest(row.cells, row.width);
        rec->digestKnown = true;
        e.SetJakNacteno(std::move(rec));
    }

    // The level's read plan for its statement's columns, made once per
    // statement and context.
    ReadPlan &planOf(Level l, const MapContext *own)
    {
        LiteLevelRows &lr = m_levels[l];
        const MapContext &wanted = own ? *own : ctx;
        const std::size_t which = own ? 1 : 0;
        if (!lr.planContexts[which] || !(*lr.planContexts[which] == wanted)) {
            lr.plans[which] = readPlan(mapOf(l), lr.cols, wanted);
            lr.planContexts[which] = wanted;
        }
        return lr.plans[which];
    }

    void duplicate(const TObecnyLesniPrvek *parent, Level l, const RowRef &row, const QString &designation,
                   const char *text, const char *beforeVazba)
    {
        const ColumnIndex &cols = m_levels[l].cols;
        say(fullName(parent) + designation + QString::fromUtf8(text) + QLatin1String(beforeVazba) +
                          textOr(row, cols, "VAZBA") + QStringLiteral("  id=") + textOr(row, cols, "ID"));
    }

    void ownerTransfer(TObecnyLesniPrvek &e, TPorost &por)
    {
        setProp(e, "MAJ_KODtransf", propText(por, "MAJ_KOD"));
        setProp(e, "MAJ_DRUHtransf", propInt(por, "MAJ_DRUH"));
    }

    void stand(TDilec &dil, const RowRef &row)
    {
        const QString designation = textOr(row, m_levels[LPor].cols, "POR");
        auto *por = CreateIfNew<TPorost>(dil.PorostMN(), designation);
        if (!por) {
            // The original skipped the second row in silence.
            duplicate(&dil, LPor, row, designation, " vyskytuje se duplicitní označení porostu.", "vazba=");
            return;
        }
        read(LPor, *por, row, &dil, "Chyba při načítání porostu : ");
        TZvlStMN *statuses = por->ZvlStMn();
        if (statuses->GetCount() == 1)
            setProp(*ChildAt<TObecnyLesniPrvek>(statuses, 0), "Z_Porostu", 1);
        else if (statuses->GetCount() > 1)
            say(QStringLiteral(" V porostu ") + fullName(por) + QStringLiteral(" už jsou zvláštní statuty."));
        const qint64 id = idOf(LPor, row);
        for (const RowRef r : children(LKtg, id)) {
            const QString ktg = textOr(r, m_levels[LKtg].cols, "KTG_STR");
            auto *e = CreateIfNew<TKategorie1>(por->Kategorie1Mn(), ktg);
            if (!e) {
                duplicate(por, LKtg, r, ktg, " vyskytuje se duplicitní označení kategorie v překryvu.", "vazba=");
                continue;
            }
            const MapContext plain{BezBarvy1};
            read(LKtg, *e, r, por, "Chyba při načítání kategorie : ", &plain);
        }
        specialStatuses(*por, id);
        for (const RowRef r : children(LBzl, id))
            nonStocked(*por, r);
        for (const RowRef r : children(LJp, id)) {
            auto *e = AlwaysCreate<TJinyPozemek>(por->JinyPozemekMN(), textOr(r, m_levels[LJp].cols, "JP"));
            ownerTransfer(*e, *por);
            read(LJp, *e, r, por, "Chyba při načítání jiného pozemku : ");
        }
        for (const RowRef r : children(LOst, id)) {
            auto *e = AlwaysCreate<TOstatni>(por->OstatniMN(), textOr(r, m_levels[LOst].cols, "OST"));
            ownerTransfer(*e, *por);
            read(LOst, *e, r, por, "Chyba při načítání ostatní plochy : ");
        }
        for (const RowRef r : children(LPsk, id))
            group(*por, r);
        if (por->PorostniSkupinaMN()->GetCount() > 0)
            por->PorostniSkupinaMN()->SetAktualniPrvek(por->PorostniSkupinaMN()->Get(0));
    }

    void specialStatuses(TPorost &por, qint64 id)
    {
        TZvlStMN *set = por.ZvlStMn();
        for (const RowRef r : children(LZvl, id)) {
            const QString code = textOr(r, m_levels[LZvl].cols, "ZVL_STATUT");
            auto *e = CreateIfNew<TZvlSt>(set, code);
            if (!e) {
                auto *existing = dynamic_cast<TZvlSt *>(set->prvekDleJmena(code));
                if (!existing || !existing->GetBylNoveVytvoren()) {
                    duplicate(&por, LZvl, r, code, " vyskytuje se duplicitní označení zvláštního statutu.", "vazba=");
                    continue;
                }
                set->SetAktualniPrvek(existing);
                e = existing;
            }
            read(LZvl, *e, r, &por, "Chyba při načítání ZvlSt : ");
        }
        auto *first = ChildAt<TZvlSt>(set, 0);
        auto *second = ChildAt<TZvlSt>(set, 1);
        if (first && second && first->GetBylNoveVytvoren()) {
            second->SetZVL_STATUT(first->ZVL_STATUT());
            second->SetBylEditovan(true);
            por.SetBylEditovan(true);
            set->FreeElementIndex(0);
        }
    }

    void nonStocked(TPorost &por, const RowRef &row)
    {
        const qint64 bzl = numberOr(row, m_levels[LBzl].cols, "BZL");
        if (bzl == 0) {
            say(fullName(&por) + QStringLiteral(" vyskytuje se chybné označení bezlesi."));
            return;
        }
        const QString base = QString::number(bzl);
        auto *e = CreateIfNew<TBezlesi>(por.BezlesiMN(), base);
        for (char suffix = 'a'; !e && suffix <= 'z'; ++suffix)
            e = CreateIfNew<TBezlesi>(por.BezlesiMN(), base + QLatin1Char(suffix));
        if (!e)
            return;
        ownerTransfer(*e, por);
        read(LBzl, *e, row, &por, "Chyba při načítání bezlesí : ");
    }

    void group(TPorost &por, const RowRef &row)
    {
        const ColumnIndex &cols = m_levels[LPsk].cols;
        const QString psk = textOr(row, cols, "PSK");
        auto *e = CreateIfNew<TPorostniSkupina>(por.PorostniSkupinaMN(), psk);
        if (!e) {
            duplicate(&por, LPsk, row, psk, " vyskytuje se duplicitní označení porostní skupiny.", "vazba=");
            return;
        }
        ownerTransfer(*e, por);
        read(LPsk, *e, row, &por, "Nemohu nacist polozky skupiny ");
        for (const RowRef r : children(LEtaz, idOf(LPsk, row)))
            storey(*e, r);
    }

    void storey(TPorostniSkupina &psk, const RowRef &row)
    {
        const ColumnIndex &cols = m_levels[LEtaz].cols;
        const QString designation = textOr(row, cols, "ETAZ");
        auto *etaz = CreateIfNew<TEtaz>(psk.EtazMN(), designation);
        if (!etaz) {
            duplicate(&psk, LEtaz, row, designation, " vyskytuje se duplicitní označení etáže.", "vazba=");
            return;
        }
        read(LEtaz, *etaz, row, &psk, "Nemohu načíst etáž ");
        // The group's structure is kept on its storeys' rows: the last wins.
        if ((ctx.np || ctx.pod) && cols.has("STR_VRS"))
            setProp(psk, "STR_VRS", textOr(row, cols, "STR_VRS"));
        const qint64 id = idOf(LEtaz, row);
        for (const RowRef r : children(LZal, id)) {
            const QString code = textOr(r, m_levels[LZal].cols, "ZAL_DR");
            auto *e = CreateIfNew<TZalesneni>(etaz->ZalesneniMN(), code);
            if (!e) {
                duplicate(etaz, LZal, r, code, " vyskytuje se duplicitní drevina k zalesnění.", " vazba=");
                continue;
            }
            read(LZal, *e, r, etaz, "Chyba při načítání zalesnění : ");
        }
        etaz->SrovnejZalesneniPodleZastoupeni();
        m_storeyLivingCodes.clear();
        for (const RowRef r : children(LDr, id))
            species(*etaz, r);
        m_storeyLivingCodes.clear();
        // Sorting puts the rows back into their set, which names them anew:
        // the dead wood takes its own name after it.
        etaz->SrovnejDrevinyPodleZastoupeni();
        nameDeadWood(*etaz);
        if (etaz->DrevinaMN()->GetCount() > 0)
            etaz->DrevinaMN()->SetAktualniPrvek(etaz->DrevinaMN()->Get(0));
    }

    // The species element of a row. One code may be held twice: for living
    // trees and for dead standing ones (PROC_SOUS 100). A second living row
    // of a code is a duplicate: none. Dead rows each get their element.
    TDrevina *speciesElement(TEtaz &etaz, const QString &code, bool dead)
    {
        TDrevinaMN *set = etaz.DrevinaMN();
        if (!dead) {
            // The storey's living species are those this reader made in it;
            // each is compared by the code it was read with, in place.
            const QStringView wanted = QStringView(code).trimmed();
            for (const QString &made : m_storeyLivingCodes)
                if (QStringView(made).trimmed() == wanted)
                    return nullptr;
        }
        return AlwaysCreate<TDrevina>(set, code);
    }

    // The dead trees of a code that also has living ones give up the plain
    // code's name.
    static void nameDeadWood(TEtaz &etaz)
    {
        const std::vector<TDrevina *> all = ChildrenOf<TDrevina>(etaz.DrevinaMN());
        for (TDrevina *dead : all) {
            if (dead->FPROC_SOUS != 100)
                continue;
            for (TDrevina *living : all)
                if (living->FPROC_SOUS != 100 && living->FDR_ZKR.trimmed() == dead->FDR_ZKR.trimmed()) {
                    dead->SetName(dead->FDR_ZKR.trimmed() + QStringLiteral("s DREV"));
                    break;
                }
        }
    }

    void species(TEtaz &etaz, const RowRef &row)
    {
        const ColumnIndex &cols = m_levels[LDr].cols;
        const QString code = textOr(row, cols, "DR_ZKR");
        TDrevina *dr = speciesElement(etaz, code, numberOr(row, cols, "PROC_SOUS") == 100);
        if (!dr) {
            duplicate(&etaz, LDr, row, code, " vyskytuje se duplicitní drevina.", " vazba=");
            return;
        }
        {
            // Rows hold volumes with bark; the model's mode must not convert.
            ScopedSwitch<bool> bark(BezKury, false);
            const bool readWhole = read(LDr, *dr, row, &etaz, "Chyba při načítání dřeviny : ");
            // Its code as read serves the comparisons with the rows after it.
            if (dr->FPROC_SOUS != 100)
                m_storeyLivingCodes.push_back(dr->FDR_ZKR);
            if (readWhole)
                barkCorrections(*dr, row, code);
        }
        for (const RowRef p : children(LPosk, idOf(LDr, row))) {
            const ColumnIndex &pc = m_levels[LPosk].cols;
            const qint64 kind = numberOr(p, pc, "Druh_poskozeni");
            if (kind == 0 && numberOr(p, pc, "Stupen_poskozeni") == 0)
                continue;
            const QString name = QString::number(kind);
            auto *e = CreateIfNew<TPoskozeni>(dr->PoskozeniMN(), name);
            if (!e) {
                duplicate(dr, LPosk, p, name, " vyskytuje se duplicitní označení poškození.", " vazba=");
                continue;
            }
            read(LPosk, *e, p, dr, "Chyba při načítání poškození : ");
        }
    }

    // Volumes a correction code marks as stored without bark are turned
    // back into volumes with bark; the code is 5 plus the difference.
    void barkCorrections(TDrevina &dr, const RowRef &row, const QString &code)
    {
        const ColumnIndex &cols = m_levels[LDr].cols;
        auto correction = [&](const char *column) {
            // Most rows hold no correction: a cell without text is 0 with no
            // text made of it.
            const Cell *c = cellOf(row, cols, column);
            if (!c || c->kind == Cell::Kind::Null || c->kind == Cell::Kind::Blob ||
                (c->kind == Cell::Kind::Text && c->bytes.isEmpty()))
                return 0;
            return forest::DigitsToInt(textOr(row, cols, column));
        };
        auto withBark = [&](const char *p) { return forest::VolumeUnderToOverBark(int(propInt(dr, p)), code); };
        if (const int c = correction("STAV_ZPRAC")) {
            setProp(dr, "DR_ZAS_CEL", withBark("DR_ZAS_CEL") - (c - 5));
            setProp(dr, "DR_ZAS_HA", withBark("DR_ZAS_HA"));
        }
        if (const int c = correction("TV_STAV_ZPRAC")) {
            setProp(dr, "DR_TV", withBark("DR_TV") - (c - 5));
            setProp(dr, "N_ObjemHaTV", withBark("N_ObjemHaTV"));
        }
        if (const int c = correction("TO_STAV_ZPRAC"))
            setProp(dr, "DR_TO", withBark("DR_TO") - (c - 5));
    }

    void say(const QString &text) const
    {
        if (!m_quiet)
            port::showMessage(text);
    }

    TFOVR98VCL &m;
    MapContext ctx;
    qint64 m_oddId = -1;
    bool m_halfRead = false;
    bool m_quiet = false;
    std::array<LiteLevelRows, LevelCount> &m_levels;
    // The codes of the living species of the storey being read, as their
    // rows gave them (copies that share the elements' texts).
    std::vector<QString> m_storeyLivingCodes;
};

// ---------------------------------------------------------------- writing

// SQLite's rules for the affinity of a declared type, in their order: INT
// anywhere makes INTEGER; CHAR, CLOB or TEXT makes TEXT; BLOB or no type
// at all makes BLOB; REAL, FLOA or DOUB makes REAL; anything else NUMERIC.
// SQLite folds ASCII letters only, and so does this.
Affinity affinityOf(const QString &declared)
{
    QByteArray t;
    t.reserve(declared.size());
    for (const QChar c : declared) {
        const char16_t u = c.unicode();
        t.append(u >= 'a' && u <= 'z' ? char(u - 'a' + 'A') : u < 0x80 ? char(u) : '\x80');
    }
    if (t.contains("INT"))
        return Affinity::Integer;
    if (t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT"))
        return Affinity::Text;
    if (t.isEmpty() || t.contains("BLOB"))
        return Affinity::Blob;
    if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB"))
        return Affinity::Real;
    return Affinity::Numeric;
}

// Turns a value as bound into the cell a read of its column answers, by
// the rules SQLite stores a value with under the column's affinity; false
// where that is not sure here: a real into a text column (SQLite writes it
// its own way), a text with a digit into a numeric column (it may become
// a number). `text` keeps a number written as text.
bool storedAs(Cell &v, Affinity a, QByteArray &text)
{
    switch (v.kind) {
    case Cell::Kind::Null:
    case Cell::Kind::Blob:
        return true;
    case Cell::Kind::Integer:
        if (a == Affinity::Real) {
            v.kind = Cell::Kind::Real;
            v.real = double(v.integer);
        } else if (a == Affinity::Text) {
            text = QByteArray::number(v.integer);
            v.kind = Cell::Kind::Text;
            v.bytes = text;
        }
        return true;
    case Cell::Kind::Real: {
        // A NaN is bound as NULL.
        if (std::isnan(v.real)) {
            v.kind = Cell::Kind::Null;
            return true;
        }
        if (a == Affinity::Text)
            return false;
        if (a == Affinity::Blob)
            return true;
        // A numeric column keeps a real of a whole value as that whole
        // number (a real column too, read back as a real): -0.0 comes back
        // as 0. The bounds are SQLite's: not the smallest nor the largest
        // 64-bit number.
        constexpr qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
        const qint64 whole = v.real <= double(lo) ? lo : v.real >= double(hi) ? hi : qint64(v.real);
        const bool isWhole = v.real == double(whole) && whole > lo && whole < hi;
        if (a == Affinity::Real) {
            if (isWhole)
                v.real = double(whole);
        } else if (isWhole) {
            v.kind = Cell::Kind::Integer;
            v.integer = whole;
        }
        return true;
    }
    case Cell::Kind::Text:
        if (a == Affinity::Text || a == Affinity::Blob)
            return true;
        // SQLite reads a text as a number only when it holds a digit.
        return std::none_of(v.bytes.begin(), v.bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    return false;
}

// What a failed save puts back into the elements.
struct Identity {
    TObecnyLesniPrvek *e;
    int rid, vazba;
    QString puvodni;
};

class Writer {
public:
    Writer(TFOVR98VCL &m, TVcetneBarev barvy) : m(m), ctx(m.mapContext(barvy)) {}

    void compartment(TOddeleni &odd)
    {
        const QString ODD = QString::number(odd.ODD());
        forest::ShowProgressText(QStringLiteral("V UlozOddeleni_DB98 ") + ODD);
        forest::ShowProgressText(QStringLiteral("Pred uloz polozky ") + ODD);
        append(LOdd, odd, m.lhcId().value_or(0));
        forest::ShowProgressText(QStringLiteral("Za uloz polozky ") + ODD);
        for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
            forest::ShowProgressText(QStringLiteral("Pred uloz dilec  ") + ODD + dil->DIL());
            append(LDil, *dil, odd.RId());
            for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
                forest::ShowProgressText(QStringLiteral("Pred uloz porost  ") + por->CeleOznaceni());
                stand(*por, dil->RId());
            }
            forest::ShowProgressText(QStringLiteral("Za uloz dilec  ") + ODD + dil->DIL());
        }
        forest::ShowProgressText(QStringLiteral("Koncim UlozOddeleni_DB98 ") + ODD);
    }

    // The counters of table id, raised to the highest ID a table holds, so
    // that a damaged counter cannot hand out a number twice.
    void saveCounters()
    {
        TFOVR98VCL::Cache &c = m.cache();
        if (!c.counterUpdate) {
            c.counterUpdate.emplace(m.FDConLHP().prepare(QStringLiteral("UPDATE id SET ID = ? WHERE TABULKA = ?")));
            c.counterInsert.emplace(m.FDConLHP().prepare(QStringLiteral("INSERT INTO id (TABULKA, ID) VALUES (?, ?)")));
        }
        for (auto it = m_next.cbegin(); it != m_next.cend(); ++it)
            if (c.counterUpdate->execute({it.value() - 1, it.key()}) == 0)
                c.counterInsert->execute({it.key(), it.value() - 1});
    }

    // After the commit: the numbers the next save of this module starts from.
    void keepNextIds()
    {
        if (m_version < 0)
            return;
        m.cache().nextIds = m_next;
        m.cache().idsVersion = m_version;
    }

    qint64 dataVersion() { return pragmaNumber(m.cache().dataVersion, QStringLiteral("PRAGMA data_version")); }

    // The number a pragma answers (-1 for none), its statement prepared
    // once per module.
    qint64 pragmaNumber(std::optional<sql::PreparedStatement> &st, const QString &pragma)
    {
        if (!st)
            st.emplace(m.FDConLHP().prepare(pragma));
        const sql::ResultSet r = st->select({});
        return r.rows.isEmpty() ? -1 : r.rows.first().value(0).toLongLong();
    }

    void restore()
    {
        for (const Identity &i : m_identities) {
            i.e->SetRId(i.rid);
            i.e->SetVazba(i.vazba);
            i.e->SetPuvodni_oznaceni(i.puvodni);
        }
    }

    // ---- saving what changed

    // Reads the compartment as the file holds it now (inside the save's
    // transaction) and renders every row of it: what each element is
    // compared with. Throws when the compartment's row is gone or a value
    // of it cannot be read.
    void readCurrent(TOddeleni &odd)
    {
        m_current.clear();
        const LiteRecord *top = recordAt(LOdd, odd);
        LiteCompartmentRow row;
        row.rowid = top ? top->rowid : rowidOf(odd);
        row.id = odd.RId();
        row.vazba = odd.Vazba();
        Reader reader(m, ctx.colours);
        reader.setQuiet();
        m_currentTree = reader.compartment(row);
        if (!m_currentTree || m_currentTree->RId() != odd.RId())
            stale(LOdd, odd);
        if (reader.halfRead())
            throw LiteStoreError(QStringLiteral("Oddělení ") + QString::number(odd.ODD()) +
                                 QStringLiteral(" obsahuje v souboru hodnoty, které nelze přečíst; změny se neuloží."));
        eachElement(*m_currentTree, [&](Level l, TObecnyLesniPrvek &e, TObecnyLesniPrvek *) {
            if (const LiteRecord *rec = recordAt(l, e))
                m_current.insert({int(l), rec->rowid}, {renderRow(insert(l), e), rec->digest});
        });
    }

    // Writes what changed in a compartment read from the store: new
    // elements as new rows under their parents, stored ones only in the
    // columns whose values differ from their rows as the file holds them,
    // and only into rows nobody changed since they were read. Throws
    // LiteStoreError ("mezitím změnil jiný program") otherwise.
    void changes(TOddeleni &odd)
    {
        eachElement(odd, [&](Level l, TObecnyLesniPrvek &e, TObecnyLesniPrvek *parent) {
            if (l != LOdd && isNewElement(e))
                append(l, e, parent->RId());
            else
                rewrite(l, e, parent);
        });
    }

    // Deletes the rows of the elements the compartment lists as removed,
    // each with every row below it; the sets walked are listed in `sets`
    // (emptied by the caller after the commit).
    void removed(TOddeleni &odd, std::vector<TLesniMnozina *> &sets)
    {
        if (!odd.GetMaSmazanyRekurz())
            return;
        auto list = [&](Level l, TLesniMnozina *set) {
            if (!set || set->GetCount() == 0)
                return;
            for (int i = 0; i < set->GetCount(); ++i)
                if (auto *e = ChildAt<TObecnyLesniPrvek>(set, i))
                    removeRow(l, *e);
            sets.push_back(set);
        };
        list(LDil, odd.SmazanyDilecMN());
        for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN())) {
            if (!dil->GetMaSmazanyRekurz())
                continue;
            list(LPor, dil->SmazanyPorostMN());
            for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
                if (!por->GetMaSmazanyRekurz())
                    continue;
                list(LBzl, por->SmazanyBezlesiMN());
                list(LJp, por->SmazanyJinyPozemekMN());
                list(LOst, por->SmazanyOstatniMN());
                list(LKtg, por->SmazanyKategorie1Mn());
                list(LZvl, por->SmazanyZvlStMn());
                list(LPsk, por->SmazanyPorostniSkupinaMN());
                for (auto *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN())) {
                    if (!psk->GetMaSmazanyRekurz())
                        continue;
                    list(LEtaz, psk->SmazanyEtazMN());
                    for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                        if (!etaz->GetMaSmazanyRekurz())
                            continue;
                        list(LDr, etaz->SmazanyDrevinaMN());
                        list(LZal, etaz->SmazanyZalesneniMN());
                        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->ExistujiciDrevinaMN()))
                            list(LPosk, dr->SmazanyPoskozeniMN());
                    }
                }
            }
        }
    }

    // After a save that wrote every row of the compartment anew: the
    // digests of the rows whose digests were not worked out as they were
    // written, as the file holds them now, each row read by its rowid.
    void rememberWrittenDigests()
    {
        std::erase_if(m_kept, [](const Written &w) { return w.digest.has_value(); });
        m_readBack = int(m_kept.size());
        if (m_kept.empty())
            return;
        std::vector<std::pair<Level, qint64>> rows;
        rows.reserve(m_kept.size());
        for (const Written &w : m_kept)
            rows.emplace_back(w.level, w.rowid);
        QHash<QPair<int, qint64>, quint64> now;
        try {
            Reader reader(m, ctx.colours);
            now = reader.digestsOf(std::move(rows));
        } catch (const std::exception &) {
            // The save went through; its rows are compared without digests.
        }
        for (const Written &w : m_kept)
            if (LiteRecord *rec = recordAt(w.level, *w.e))
                takeDigest(*rec, now);
        m_kept.clear();
    }

    // After a save that went through: the digests of the rows as the file
    // holds them now, for the next save's comparison.
    void rememberDigests(TOddeleni &odd)
    {
        m_current.clear();
        m_currentTree.reset();
        const LiteRecord *top = recordAt(LOdd, odd);
        LiteCompartmentRow row;
        row.rowid = top ? top->rowid : rowidOf(odd);
        row.id = odd.RId();
        row.vazba = odd.Vazba();
        QHash<QPair<int, qint64>, quint64> now;
        try {
            Reader reader(m, ctx.colours);
            now = reader.digests(row);
        } catch (const std::exception &) {
            // The save went through; its rows are compared without digests.
        }
        keepDigests(odd, now);
    }

    int appendedCount() const { return m_appended; }
    int rewrittenCount() const { return m_rewritten; }
    int deletedCount() const { return m_deleted; }
    int readBackCount() const { return m_readBack; }

private:
    void keepDigests(TOddeleni &odd, const QHash<QPair<int, qint64>, quint64> &now)
    {
        eachElement(odd, [&](Level l, TObecnyLesniPrvek &e, TObecnyLesniPrvek *) {
            if (LiteRecord *rec = recordAt(l, e))
                takeDigest(*rec, now);
        });
    }

    // The record's digest from those read; not known when its row was not.
    static void takeDigest(LiteRecord &rec, const QHash<QPair<int, qint64>, quint64> &now)
    {
        const auto it = now.find({int(rec.level), rec.rowid});
        rec.digestKnown = it != now.end();
        if (rec.digestKnown)
            rec.digest = *it;
    }

    static bool isNewElement(const TObecnyLesniPrvek &e) { return e.GetBylNoveVytvoren() || e.RId() == -1; }

    // The element's record when it belongs to this level.
    static LiteRecord *recordAt(Level l, const TObecnyLesniPrvek &e)
    {
        LiteRecord *rec = liteRecordOf(e);
        return rec && rec->level == l ? rec : nullptr;
    }

    qint64 rowidOf(const TOddeleni &odd) const
    {
        const sql::ResultSet r = m.FDConLHP().select(
            QStringLiteral("SELECT rowid FROM Oddeleni WHERE ID = :I AND VAZBA = :V"),
            {{QStringLiteral("I"), odd.RId()}, {QStringLiteral("V"), odd.Vazba()}});
        return r.rows.isEmpty() ? -1 : r.rows.first().value(0).toLongLong();
    }

    [[noreturn]] void stale(Level l, const TObecnyLesniPrvek &e) const
    {
        throw LiteStoreError(QStringLiteral("Řádek ") + fullName(&e) + QStringLiteral(" tabulky ") +
                             QLatin1String(mapOf(l).table) +
                             QStringLiteral(" mezitím změnil jiný program; oddělení načtěte znovu."));
    }

    // The element's row as the file holds it now; none for an element
    // without a record. Throws when the row is gone or another program
    // changed it since it was read.
    struct Current {
        std::vector<WriteCell> rendered;
        quint64 digest = 0;
    };
    const Current *currentOf(Level l, const TObecnyLesniPrvek &e, const LiteRecord *rec) const
    {
        if (!rec)
            return nullptr;
        const auto it = m_current.find({int(l), rec->rowid});
        if (it == m_current.end())
            return nullptr;
        return &*it;
    }

    // Rewrites the columns whose values differ from the row in the file.
    void rewrite(Level l, TObecnyLesniPrvek &e, TObecnyLesniPrvek *parent)
    {
        TFOVR98VCL::Cache::Insert &ins = insert(l);
        std::vector<WriteCell> now = renderRow(ins, e, &m_owners);
        LiteRecord *rec = recordAt(l, e);
        const Current *cur = currentOf(l, e, rec);
        if (rec && !cur)
            stale(l, e); // its row is gone
        std::vector<int> changed;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (!cur || !(now[i] == cur->rendered[i]))
                changed.push_back(int(i));
        const bool moved = parent && parent->RId() != e.Vazba();
        if (changed.empty() && !moved)
            return;
        if (cur && rec->digestKnown && cur->digest != rec->digest)
            stale(l, e);
        QStringList sets;
        QList<QVariant> values;
        for (int i : changed) {
            sets << sql::SqliteConnection::quoteIdentifier(QLatin1String(ins.columns[std::size_t(i)].column)) +
                        QStringLiteral(" = ?");
            values << now[std::size_t(i)].variant();
        }
        if (moved) {
            sets << QStringLiteral("VAZBA = ?");
            values << parent->RId();
        }
        QString where;
        if (rec) {
            where = QStringLiteral("rowid = ?");
            values << rec->rowid;
        } else if (mapOf(l).counter) {
            // Built in memory with the IDs of stored rows: found by them.
            where = l == LOdd ? QStringLiteral("ID = ?") : QStringLiteral("ID = ? AND VAZBA = ?");
            values << e.RId();
            if (l != LOdd)
                values << e.Vazba();
        } else {
            throw LiteStoreError(QStringLiteral("Řádek ") + fullName(&e) + QStringLiteral(" tabulky ") +
                                 QLatin1String(mapOf(l).table) + QStringLiteral(" nelze najít."));
        }
        lite::callRowWriteHook();
        const int n = m.FDConLHP()
                          .prepare(QStringLiteral("UPDATE ") + tableOf(l) + QStringLiteral(" SET ") +
                                   sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where)
                          .execute(values);
        if (n == 0)
            stale(l, e);
        ++m_rewritten;
        m_identities.push_back({&e, e.RId(), e.Vazba(), e.Puvodni_oznaceni()});
        if (moved)
            e.SetVazba(parent->RId());
        e.SetPuvodni_oznaceni(designationOf(ins, now));
    }

    // Deletes a removed element's row and every row below it. A row already
    // gone is no error; a row another program changed is.
    void removeRow(Level l, const TObecnyLesniPrvek &e)
    {
        LiteRecord *rec = recordAt(l, e);
        if (e.RId() == -1 || (!rec && !mapOf(l).counter))
            return; // never stored, or no way to tell its row
        const Current *cur = currentOf(l, e, rec);
        if (rec && !cur)
            return; // gone already
        if (cur && rec->digestKnown && cur->digest != rec->digest)
            stale(l, e);
        if (mapOf(l).counter)
            deleteBelow(l, e.RId());
        QList<QVariant> values;
        QString where;
        if (rec) {
            where = QStringLiteral("rowid = ?");
            values << rec->rowid;
        } else {
            where = QStringLiteral("ID = ? AND VAZBA = ?");
            values << e.RId() << e.Vazba();
        }
        lite::callRowWriteHook();
        m_deleted += m.FDConLHP()
                         .prepare(QStringLiteral("DELETE FROM ") + tableOf(l) + QStringLiteral(" WHERE ") + where)
                         .execute(values);
    }

    void deleteBelow(Level l, qint64 id) { m_deleted += deleteRowsBelow(m.FDConLHP(), l, id); }
    void stand(TPorost &por, int vazba)
    {
        append(LPor, por, vazba);
        const int id = por.RId();
        for (auto *e : ChildrenOf<TKategorie1>(por.ExistujiciKategorie1Mn()))
            append(LKtg, *e, id);
        for (auto *e : ChildrenOf<TZvlSt>(por.ExistujiciZvlStMn()))
            append(LZvl, *e, id);
        for (auto *e : ChildrenOf<TBezlesi>(por.ExistujiciBezlesiMN()))
            append(LBzl, *e, id);
        for (auto *e : ChildrenOf<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN())) {
            append(LPsk, *e, id);
            for (TEtaz *etaz : ChildrenOf<TEtaz>(e->ExistujiciEtazMN()))
                storey(*etaz, e->RId());
        }
        for (auto *e : ChildrenOf<TJinyPozemek>(por.ExistujiciJinyPozemekMN()))
            append(LJp, *e, id);
        for (auto *e : ChildrenOf<TOstatni>(por.ExistujiciOstatniMN()))
            append(LOst, *e, id);
    }

    void storey(TEtaz &etaz, int vazba)
    {
        append(LEtaz, etaz, vazba);
        etaz.SrovnejDrevinyPodleZastoupeni();
        const PlochyDrevinSpocteny areas(etaz);
        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz.ExistujiciDrevinaMN())) {
            {
                ScopedSwitch<bool> bark(BezKury, false);
                append(LDr, *dr, etaz.RId());
            }
            for (TPoskozeni *p : ChildrenOf<TPoskozeni>(dr->ExistujiciPoskozeniMN()))
                append(LPosk, *p, dr->RId());
        }
        for (TZalesneni *zal : ChildrenOf<TZalesneni>(etaz.ExistujiciZalesneniMN()))
            append(LZal, *zal, etaz.RId());
    }

    // The level's insert, looked up in the module once per save (the module
    // keeps its inserts while its files are open).
    TFOVR98VCL::Cache::Insert &insert(Level l)
    {
        TFOVR98VCL::Cache::Insert *&ins = m_inserts[std::size_t(l)];
        if (!ins)
            ins = &insertOf(m, l, ctx);
        return *ins;
    }

    // The names of the levels' counters in table id, made once: a row does
    // not build its counter's name anew.
    static const QString &counterOf(Level l)
    {
        static const std::array<QString, LevelCount> names = [] {
            std::array<QString, LevelCount> out;
            for (int i = 0; i < LevelCount; ++i)
                if (const char *counter = mapOf(Level(i)).counter)
                    out[std::size_t(i)] = QLatin1String(counter);
            return out;
        }();
        return names[std::size_t(l)];
    }

    qint64 nextId(Level l)
    {
        const QString &counter = counterOf(l);
        if (m_version < 0) {
            // Inside the save's transaction: nobody else writes until it ends.
            m_version = dataVersion();
            if (m_version == m.cache().idsVersion)
                m_next = m.cache().nextIds;
        }
        auto it = m_next.find(counter);
        if (it == m_next.end()) {
            qint64 last = 0;
            const sql::ResultSet c = m.FDConLHP().select(QStringLiteral("SELECT max(ID) FROM id WHERE TABULKA = :T"),
                                                         {{QStringLiteral("T"), counter}});
            if (!c.rows.isEmpty())
                last = c.rows.first().value(0).toLongLong();
            const sql::ResultSet t = m.FDConLHP().select(QStringLiteral("SELECT max(ID) FROM ") + tableName(l));
            if (!t.rows.isEmpty())
                last = std::max(last, t.rows.first().value(0).toLongLong());
            it = m_next.insert(counter, last + 1);
        }
        return (*it)++;
    }

    // Appends the element's row under its parent's row; the element takes
    // the row's ID and VAZBA and its designation as the one stored.
    void append(Level l, TObecnyLesniPrvek &e, qint64 vazba)
    {
        TFOVR98VCL::Cache::Insert &ins = insert(l);
        m_identities.push_back({&e, e.RId(), e.Vazba(), e.Puvodni_oznaceni()});
        const bool numbered = mapOf(l).counter != nullptr;
        const qint64 id = numbered ? nextId(l) : 0;
        if (numbered && id > std::numeric_limits<int>::max())
            throw LiteStoreError(QStringLiteral("Soubor %1, tabulka %2: další číslo řádku ve sloupci ID by bylo %3, "
                                                "větší než %4, které program umí uložit; oddělení se neukládá.")
                                     .arg(m.sourcePath(), QLatin1String(mapOf(l).table))
                                     .arg(id)
                                     .arg(std::numeric_limits<int>::max()));
        renderRow(ins, e, ins.row, &m_owners);
        sql::PreparedStatement &st = *ins.statement;
        // Every parameter is bound anew for each row: nothing of the row
        // before stays.
        st.reset();
        if (numbered)
            st.bindInt64(0, id);
        else
            st.bindNull(0);
        st.bindInt64(1, vazba);
        bindCells(ins, st, 2);
        lite::callRowWriteHook();
        while (st.next()) {
        }
        e.SetRId(int(id));
        e.SetVazba(int(vazba));
        e.SetPuvodni_oznaceni(designationOf(ins, ins.row));
        m_written.push_back({&e, l, m.FDConLHP().lastInsertRowId(), writtenDigest(l, ins, numbered, id, vazba)});
        ++m_appended;
    }

    // Binds the rendered row's cells from parameter `first` on. Texts are
    // bound as UTF-8 kept in the insert's buffers until its next row.
    static void bindCells(TFOVR98VCL::Cache::Insert &ins, sql::PreparedStatement &st, int first)
    {
        QByteArray &utf8 = ins.utf8;
        utf8.clear();
        ins.wideTexts.clear();
        // The texts first, as the buffer may move while it grows; then
        // every value, a text by its place in the buffer.
        std::vector<qsizetype> &at = ins.textAt;
        at.assign(ins.row.size(), -1);
        for (std::size_t i = 0; i < ins.row.size(); ++i) {
            const WriteCell &c = ins.row[i];
            if (c.kind != WriteCell::Kind::Text)
                continue;
            const QString &t = c.text;
            const bool ascii = std::all_of(t.cbegin(), t.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
            if (!ascii) {
                ins.wideTexts.push_back(t.toUtf8());
                continue;
            }
            // ASCII: each UTF-16 unit is its own byte.
            const qsizetype start = utf8.size();
            at[i] = start;
            utf8.resize(start + t.size());
            std::transform(t.cbegin(), t.cend(), utf8.data() + start, [](QChar ch) { return char(ch.unicode()); });
        }
        std::size_t wide = 0;
        ins.bound.resize(ins.row.size());
        for (std::size_t i = 0; i < ins.row.size(); ++i) {
            const WriteCell &c = ins.row[i];
            Cell &b = ins.bound[i];
            b = Cell{};
            const int p = first + int(i);
            switch (c.kind) {
            case WriteCell::Kind::Null:
                st.bindNull(p);
                break;
            case WriteCell::Kind::Integer:
                b.kind = Cell::Kind::Integer;
                b.integer = c.integer;
                st.bindInt64(p, c.integer);
                break;
            case WriteCell::Kind::Real:
                b.kind = Cell::Kind::Real;
                b.real = c.real;
                st.bindDouble(p, c.real);
                break;
            case WriteCell::Kind::Text:
                b.kind = Cell::Kind::Text;
                b.bytes = at[i] >= 0 ? QByteArrayView(utf8.constData() + at[i], c.text.size())
                                     : QByteArrayView(ins.wideTexts[wide++]);
                st.bindText(p, b.bytes);
                break;
            }
        }
    }

    // The digest a read of the compartment records for the row the insert
    // just wrote, worked out from the cells as bound (see Insert::stored);
    // none when the insert's plan leaves a cell unsure.
    std::optional<quint64> writtenDigest(Level l, TFOVR98VCL::Cache::Insert &ins, bool numbered, qint64 id,
                                         qint64 vazba)
    {
        planStored(l, ins);
        if (!ins.storedKnown)
            return std::nullopt;
        const std::size_t width = ins.stored.size();
        m_cells.resize(width);
        m_texts.resize(width);
        for (std::size_t i = 0; i < width; ++i) {
            const StoredCell &from = ins.stored[i];
            Cell &c = m_cells[i];
            c = Cell{};
            switch (from.from) {
            case StoredCell::From::None:
                continue;
            case StoredCell::From::Id:
                if (numbered) {
                    c.kind = Cell::Kind::Integer;
                    c.integer = id;
                }
                break;
            case StoredCell::From::Vazba:
                c.kind = Cell::Kind::Integer;
                c.integer = vazba;
                break;
            case StoredCell::From::Written:
                c = ins.bound[std::size_t(from.cell)];
                break;
            }
            if (!storedAs(c, from.affinity, m_texts[i]))
                return std::nullopt;
        }
        return rowDigest(m_cells.data(), int(width));
    }

    // Works out, once per read context and schema, where each cell a read
    // of the level takes comes from in a row the insert writes, and under
    // which affinity the file keeps it. Left not known, so that the rows
    // are read back after the save, when the file may keep a row otherwise
    // than as bound: a trigger, a text encoding other than UTF-8, a column
    // with a default, a primary key (a rowid of its own), a column of type
    // ANY (kept as bound in a strict table), or columns the read sees
    // otherwise than the table lists them.
    void planStored(Level l, TFOVR98VCL::Cache::Insert &ins)
    {
        if (m_schema == kSchemaUnknown)
            m_schema = schemaVersion();
        if (ins.storedFor && *ins.storedFor == ctx && ins.storedSchema == m_schema)
            return;
        ins.stored.clear();
        ins.storedKnown = false;
        ins.storedFor = ctx;
        ins.storedSchema = m_schema;
        sql::SqliteConnection &db = m.FDConLHP();
        const sql::ResultSet file = db.select(
            QStringLiteral("SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'trigger') + "
                           "(SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger'), "
                           "(SELECT encoding FROM pragma_encoding)"));
        if (file.rows.isEmpty() || file.rows.first().value(0).toLongLong() != 0 ||
            file.rows.first().value(1).toString() != QLatin1String("UTF-8"))
            return;
        Reader reader(m, ctx.colours);
        const LiteLevelRows &lr = reader.level(l);
        const QStringList &names = lr.cols.names();
        const sql::ResultSet info =
            db.select(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(:T)"),
                      {{QStringLiteral("T"), QLatin1String(mapOf(l).table)}});
        if (info.rows.size() != names.size())
            return;
        auto same = [](const QString &a, const char *b) {
            return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0 &&
                   std::all_of(a.cbegin(), a.cend(), [](QChar c) { return c.unicode() < 0x80; });
        };
        std::vector<StoredCell> stored(std::size_t(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            const sql::Row &c = info.rows[i];
            const QString name = c.value(0).toString();
            const QString type = c.value(1).toString().trimmed();
            if (name != names[i] || c.value(2).isValid() || c.value(3).toInt() != 0 ||
                type.compare(QLatin1String("ANY"), Qt::CaseInsensitive) == 0)
                return;
            const bool taken = lr.wanted.empty() || lr.wanted[std::size_t(lr.lead + i)];
            if (!taken)
                continue;
            StoredCell &to = stored[std::size_t(i)];
            to.affinity = affinityOf(type);
            if (same(name, "ID")) {
                to.from = StoredCell::From::Id;
            } else if (same(name, "VAZBA")) {
                to.from = StoredCell::From::Vazba;
            } else {
                for (std::size_t k = 0; k < ins.columns.size(); ++k)
                    if (same(name, ins.columns[k].column)) {
                        to.from = StoredCell::From::Written;
                        to.cell = int(k);
                        break;
                    }
            }
        }
        ins.stored = std::move(stored);
        ins.storedKnown = true;
    }

    qint64 schemaVersion() { return pragmaNumber(m.cache().schemaVersion, QStringLiteral("PRAGMA schema_version")); }

public:
    // After the commit: each appended element holds a record of its row.
    void keepRecords()
    {
        for (Written &w : m_written) {
            auto made = std::make_unique<LiteRecord>();
            made->level = w.level;
            made->rowid = w.rowid;
            made->digestKnown = w.digest.has_value();
            made->digest = w.digest.value_or(0);
            w.e->SetJakNacteno(std::move(made));
        }
        m_kept = std::move(m_written);
        m_written.clear();
    }

private:
    static QString designationOf(const TFOVR98VCL::Cache::Insert &ins, const std::vector<WriteCell> &row)
    {
        QString designation;
        for (std::size_t i = 0; i < ins.columns.size(); ++i)
            if (ins.columns[i].value && (ins.columns[i].value->flags & Designation))
                designation = row[i].toString();
        return designation;
    }

    // A row appended by this save: its element, rowid and the digest a
    // read would record (none when it is to be read back).
    struct Written {
        TObecnyLesniPrvek *e;
        Level level;
        qint64 rowid;
        std::optional<quint64> digest;
    };

    TFOVR98VCL &m;
    MapContext ctx;
    // The module's inserts by level, as far as this save asked for them
    // (referred to; the module's cache owns them).
    std::array<TFOVR98VCL::Cache::Insert *, LevelCount> m_inserts{};
    QHash<QString, qint64> m_next;
    qint64 m_version = -1; // the file's data version when the numbers were taken
    std::vector<Identity> m_identities;
    std::vector<Written> m_written;
    // The rows the last commit kept, until their digests are taken.
    std::vector<Written> m_kept;
    OwnerDesignations m_owners;
    static constexpr qint64 kSchemaUnknown = std::numeric_limits<qint64>::min();
    qint64 m_schema = kSchemaUnknown; // the file's schema version, asked once per save
    // A written row's cells as a read answers them, and the texts of
    // numbers among them.
    std::vector<Cell> m_cells;
    std::vector<QByteArray> m_texts;
    int m_appended = 0;
    int m_readBack = 0;
    int m_rewritten = 0;
    int m_deleted = 0;
    // The compartment as the file held it when the save began: each row's
    // rendering and digest by level and rowid.
    QHash<QPair<int, qint64>, Current> m_current;
    std::unique_ptr<TOddeleni> m_currentTree;
};

} // namespace

TFOVR98VCL::Cache::Insert &lite::insertOf(TFOVR98VCL &m, Level l, const MapContext &ctx)
{
    const QPair<const void *, int> key{&mapOf(l), int(ctx.colours)};
    auto it = m.cache().inserts.find(key);
    if (it != m.cache().inserts.end())
        return **it;
    auto ins = std::make_shared<TFOVR98VCL::Cache::Insert>();
    const QString table = QLatin1String(mapOf(l).table);
    ins->columns = writeColumns(mapOf(l), m.columnsOf(table), ctx);
    QStringList names{QStringLiteral("ID"), QStringLiteral("VAZBA")};
    for (const WriteColumn &c : ins->columns)
        names << sql::SqliteConnection::quoteIdentifier(QLatin1String(c.column));
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    ins->statement.emplace(m.FDConLHP().prepare(QStringLiteral("INSERT INTO ") + tableOf(l) + QStringLiteral(" (") +
                                                names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                                marks.join(QStringLiteral(", ")) + QLatin1Char(')')));
    return **m.cache().inserts.insert(key, ins);
}

void lite::renderRow(TFOVR98VCL::Cache::Insert &ins, const TObecnyLesniPrvek &e, std::vector<WriteCell> &out,
                     OwnerDesignations *owners)
{
    if (ins.resolvedFor != &e.classInfo()) {
        ins.resolved.clear();
        for (const WriteColumn &c : ins.columns)
            ins.resolved.push_back(c.value ? gen98::resolveProperty(e, c.value->property) : gen98::ResolvedProperty{});
        ins.resolvedFor = &e.classInfo();
    }
    out.resize(ins.columns.size());
    for (std::size_t i = 0; i < ins.columns.size(); ++i)
        out[i] = writeCell(ins.columns[i], e, ins.resolved[i], owners);
}

std::vector<WriteCell> lite::renderRow(TFOVR98VCL::Cache::Insert &ins, const TObecnyLesniPrvek &e,
                                       OwnerDesignations *owners)
{
    std::vector<WriteCell> out;
    renderRow(ins, e, out, owners);
    return out;
}

lite::LiteTransaction::LiteTransaction(sql::SqliteConnection &db) : m_db(db), m_outer(!db.inTransaction())
{
    m_db.execute(m_outer ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT lite_write"));
}

lite::LiteTransaction::~LiteTransaction()
{
    if (m_done)
        return;
    try {
        if (m_outer) {
            m_db.execute(QStringLiteral("ROLLBACK"));
        } else {
            m_db.execute(QStringLiteral("ROLLBACK TO lite_write"));
            m_db.execute(QStringLiteral("RELEASE lite_write"));
        }
    } catch (const sql::SqlError &) {
        // A transaction SQLite already ended by itself leaves nothing to undo.
    }
}

namespace {
std::function<void()> &liteRowWriteHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void lite::setRowWriteHook(std::function<void()> hook)
{
    liteRowWriteHook() = std::move(hook);
}

void lite::callRowWriteHook()
{
    if (liteRowWriteHook())
        liteRowWriteHook()();
}

void lite::LiteTransaction::commit()
{
    if (m_outer)
        callRowWriteHook();
    m_db.execute(m_outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE lite_write"));
    m_done = true;
}

void NactiLHC_DBVCL(TLHC &lhc, TFOVR98VCL &module)
{
    const sql::ResultSet rs = module.FDConLHP().select(QStringLiteral("SELECT * FROM lhc ORDER BY rowid LIMIT 1"));
    if (rs.rows.isEmpty())
        throw LiteStoreError(QStringLiteral("V souboru %1 nemá tabulka lhc žádný řádek.").arg(module.sourcePath()));
    const ColumnIndex cols(rs.columns);
    const sql::Row &row = rs.rows.first();
    try {
        const int id = cols.of("ID");
        lhc.SetRId(id >= 0 ? rowNumber(intValue(row.at(id), "ID"), "ID") : -1);
        readRow(headerMap(), lhc, cols, row, module.mapContext(BezBarvy1));
    } catch (const LiteValueError &e) {
        throw LiteStoreError(QStringLiteral("Soubor %1, tabulka lhc, sloupec %2: %3.").arg(module.sourcePath(), e.column(), e.detail()));
    }
    lhc.FPUVOD_DAT = QStringLiteral("LITE");
}

std::unique_ptr<TOddeleni> NactiOddeleni_DBVCL(TFOVR98VCL &module, TVcetneBarev barvy)
{
    const LiteCompartmentRow *row = module.FD_Odd_Current();
    if (!row)
        return nullptr;
    try {
        return Reader(module, barvy).compartment(*row);
    } catch (const sql::SqlError &e) {
        throw LiteStoreError(QStringLiteral("Soubor %1 nelze číst: %2").arg(module.sourcePath(), e.message()));
    }
}

std::unique_ptr<TOddeleni> NactiOddeleniDleCisla_DBVCL(const QString &cislo, TFOVR98VCL &module, TVcetneBarev barvy)
{
    if (!module.nastavOddeleni_dleCislaVCL(cislo))
        return nullptr;
    return NactiOddeleni_DBVCL(module, barvy);
}

void UlozLHC_DBVCL(TLHC &lhc, TFOVR98VCL &module)
{
    sql::SqliteConnection &db = module.FDConLHP();
    const ColumnIndex &cols = module.columnsOf(QStringLiteral("lhc"));
    const std::vector<WriteColumn> columns = writeColumns(headerMap(), cols, module.mapContext(BezBarvy1));
    QStringList names, sets;
    QVariantMap params;
    if (cols.has("ID")) {
        names << QStringLiteral("ID");
        sets << QStringLiteral("ID = :C0");
        params.insert(QStringLiteral("C0"), lhc.RId() == -1 ? QVariant(1) : QVariant(lhc.RId()));
    }
    int n = 1;
    for (const WriteColumn &c : columns) {
        const QString p = QStringLiteral("C") + QString::number(n++);
        names << sql::SqliteConnection::quoteIdentifier(QLatin1String(c.column));
        sets << names.last() + QStringLiteral(" = :") + p;
        params.insert(p, writeValue(c, lhc));
    }
    try {
        db.execute(QStringLiteral("BEGIN IMMEDIATE"));
        const int changed = db.execute(QStringLiteral("UPDATE lhc SET ") + sets.join(QStringLiteral(", ")) +
                                           QStringLiteral(" WHERE rowid = (SELECT min(rowid) FROM lhc)"),
                                       params);
        if (changed == 0) {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral(":C") + QString::number(cols.has("ID") ? i : i + 1);
            db.execute(QStringLiteral("INSERT INTO lhc (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                           marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                       params);
        }
        db.execute(QStringLiteral("COMMIT"));
    } catch (const sql::SqlError &e) {
        try {
            db.execute(QStringLiteral("ROLLBACK"));
        } catch (const sql::SqlError &) {
        }
        throw LiteStoreError(QStringLiteral("Hlavičku LHC nelze uložit do %1: %2").arg(module.sourcePath(), e.message()));
    }
    module.zavriSouboryLHP();
    module.OtevriSouboryLHP();
}

namespace {

LiteSaveCounts g_liteCounts;

QString liteErrorText(const std::exception &e)
{
    if (const auto *s = dynamic_cast<const sql::SqlError *>(&e))
        return s->message();
    if (const auto *l = dynamic_cast<const LiteStoreError *>(&e))
        return l->message();
    return QString::fromUtf8(e.what());
}

// Runs one save of a compartment as one transaction: on any failure
// nothing of it stays in the file and the elements keep their identities.
bool liteSave(TOddeleni &odd, TFOVR98VCL &module, Writer &w, const QString &failure,
              const std::function<bool()> &save)
{
    g_liteCounts = {};
    try {
        LiteTransaction transaction(module.FDConLHP());
        if (!save())
            return false;
        w.saveCounters();
        transaction.commit();
    } catch (const std::exception &e) {
        w.restore();
        port::showMessage(failure + QString::number(odd.ODD()) + QStringLiteral(" nebylo uloženo do ") +
                          module.sourcePath() + QStringLiteral(": ") + liteErrorText(e));
        return false;
    }
    w.keepRecords();
    w.keepNextIds();
    g_liteCounts = {w.appendedCount(), w.rewrittenCount(), w.deletedCount()};
    return true;
}

// Whether the compartment's own row is still in the file (its ID and VAZBA).
bool compartmentRowThere(TOddeleni &odd, TFOVR98VCL &module)
{
    const sql::ResultSet r = module.FDConLHP().select(
        QStringLiteral("SELECT count(*) FROM Oddeleni WHERE ID = :I AND VAZBA = :V"),
        {{QStringLiteral("I"), odd.RId()}, {QStringLiteral("V"), odd.Vazba()}});
    return !r.rows.isEmpty() && r.rows.first().value(0).toLongLong() > 0;
}

// A compartment that cannot be saved by changes: half-read, or its row gone.
bool refusedForChanges(TOddeleni &odd, TFOVR98VCL &module)
{
    if (module.JeCastecneNacteno(odd)) {
        port::showError(QStringLiteral("Oddělení ") + QString::number(odd.ODD()) +
                        QStringLiteral(" bylo načteno jen zčásti; jeho změny se neuloží, aby nepřepsaly údaje v souboru."));
        return true;
    }
    if (!compartmentRowThere(odd, module)) {
        port::showMessage(QStringLiteral(" Nepodařilo se mi nastavit oddělení ") + QString::number(odd.ODD()) +
                          QStringLiteral(" pravděpodobně není vyplněna vazba v tabulce ODDELENI.DB. Změny nebudou uloženy."));
        return true;
    }
    return false;
}

void emptySets(const std::vector<TLesniMnozina *> &sets)
{
    for (TLesniMnozina *set : sets)
        set->SmazVsechnyPrvkyVMnozine();
}

} // namespace

bool UlozOddeleni_DBVCL(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy)
{
    Writer w(module, barvy);
    if (!liteSave(odd, module, w, QStringLiteral("Oddělení "), [&] {
            w.compartment(odd);
            return true;
        }))
        return false;
    // What the next re-save compares with: the rows as written, so that
    // another program's change in between is seen.
    w.rememberWrittenDigests();
    g_liteCounts.readBack = w.readBackCount();
    module.obnovRadkyOddeleni();
    return true;
}

namespace {

// One save of a stored compartment: the rows of its removed elements
// deleted and/or what changed written, against the compartment as the file
// holds it at the save; the removed sets are emptied when it went through.
bool saveStoredCompartment(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy, bool removed, bool changes,
                           const QString &failure)
{
    if (refusedForChanges(odd, module))
        return false;
    Writer w(module, barvy);
    std::vector<TLesniMnozina *> sets;
    const bool done = liteSave(odd, module, w, failure, [&] {
        sets.clear();
        w.readCurrent(odd);
        if (removed)
            w.removed(odd, sets);
        if (changes)
            w.changes(odd);
        return true;
    });
    if (done) {
        emptySets(sets);
        w.rememberDigests(odd);
    }
    return done;
}

} // namespace

bool UlozZnovuOddeleni_DBVCL(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy)
{
    if (odd.RId() == -1 || odd.GetBylNoveVytvoren())
        return UlozOddeleni_DBVCL(odd, module, barvy);
    return saveStoredCompartment(odd, module, barvy, false, true, QStringLiteral("Změny oddělení "));
}

bool UlozZmenyOddeleni_DBVCL(TOddeleni &odd, TFOVR98VCL &module, TVcetneBarev barvy)
{
    if (odd.RId() == -1 || odd.GetBylNoveVytvoren())
        return UlozOddeleni_DBVCL(odd, module, barvy);
    return saveStoredCompartment(odd, module, barvy, true, true, QStringLiteral("Změny oddělení "));
}

bool TFOVR98VCL::SmazPresunDoSmazOddeleniVCL(TOddeleni &odd)
{
    if (!odd.GetMaSmazanyRekurz())
        return true;
    if (odd.RId() == -1)
        return false;
    return saveStoredCompartment(odd, *this, BezBarvy1, true, false, QStringLiteral("Smazané prvky oddělení "));
}

LiteSaveCounts PosledniUlozeni_DBVCL()
{
    return g_liteCounts;
}

} // namespace pluvo
