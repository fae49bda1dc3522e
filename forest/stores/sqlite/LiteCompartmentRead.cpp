// The compartment reader of an SQLite store: it fetches the rows of one
// compartment level by level (each level's rows found through the VAZBA of
// their parents' IDs) and builds the elements in the order of the
// hierarchy; the header row of the plan.

#include "forest/stores/sqlite/LiteCompartment.h"

#include "forest/stores/sqlite/LiteCompartmentShared.h"

#include <cmath>
#include <limits>

namespace pluvo {

// The name comes back quoted, so it can be pasted straight into SQL text.
QString lite::tableOf(Level l)
{
    return sql::SqliteConnection::quoteIdentifier(QLatin1String(mapOf(l).table));
}

using namespace lite;
using gen98::hasProp;
using gen98::propInt;
using gen98::propText;
using gen98::setProp;
using namespace lite_compartment;

namespace {

// The statement that fetches a level's rows under one compartment: the
// level's table joined to the chain of its parents from the sub-compartments
// down, each found through its VAZBA (the tables' VAZBA indexes serve every
// step, and no temporary table is built). It answers the row's rowid, the
// columns of the level's order, then the table's own columns. The rows are
// put in order in memory (sortRows).
// With `columns`, only those columns of the table follow the leading ones.
QString levelStatement(Level l, const QStringList &orderColumns, const QStringList *columns = nullptr)
{
    // The chain runs from the level just below the compartment down to l, each new parent going in
    // at the front. For LPor it is LDil, LPor: alias t0 is LDil's table, t1 is LPor's, and `last`
    // is "t1". l must lie below LOdd: for LOdd itself the chain would be empty and chain.front()
    // would have no element, so prepareLevel gives that level a statement of its own.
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
        // For LPor the finished text has the shape SELECT t1.rowid, t1.(order columns), t1.* FROM
        // (LDil's table) t0 CROSS JOIN (LPor's table) t1 ON t1.VAZBA = t0.ID WHERE t0.VAZBA = ?.
        // The order columns therefore appear twice: once among the leading cells for sorting, and
        // again in their place among the table's own columns.
        sql += QStringLiteral(", ") + last + QStringLiteral(".* FROM ") + tableName(chain.front()) + QStringLiteral(" t0");
    }
    // CROSS JOIN keeps the order of the chain: parent before child.
    for (std::size_t i = 1; i < chain.size(); ++i)
        sql += QStringLiteral(" CROSS JOIN %1 t%2 ON t%2.VAZBA = t%3.ID")
                   .arg(tableName(chain[i]))
                   .arg(i)
                   .arg(i - 1);
    // The one bound value is the compartment's ID, however long the chain is.
    return sql + QStringLiteral(" WHERE t0.VAZBA = ?");
}

// The statement of a level's rows under a range of parent IDs: the same
// cells as levelStatement gives with `columns`, from the level's table
// alone.
QString parentRangeStatement(Level l, const QStringList &orderColumns, const QStringList &columns)
{
    // The cells must come in the same order as in levelStatement: rowid, order columns, then
    // `columns`. Both statements fill their rows through the same sourceOf positions, so a column
    // added to one has to be added to the other.
    QString sql = QStringLiteral("SELECT t.rowid");
    for (const QString &c : orderColumns)
        sql += QStringLiteral(", t.") + c;
    for (const QString &c : columns)
        sql += QStringLiteral(", t.") + sql::SqliteConnection::quoteIdentifier(c);
    return sql + QStringLiteral(" FROM ") + tableName(l) + QStringLiteral(" t WHERE t.VAZBA BETWEEN ? AND ?");
}

// The order is kept as one comma-separated text; blanks around a name are dropped. The number of
// names returned also fixes how many leading cells a row has: 1 for the rowid plus one for each
// name.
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
    // Integers and reals share rank 1 so that they compare by value: 1 comes before 1.5, and 2
    // equals 2.0. The kinds with different ranks never reach a comparison of values.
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
        // The values are compared, not subtracted: the difference of two 64-bit integers can
        // overflow.
        if (a.kind == Cell::Kind::Integer && b.kind == Cell::Kind::Integer)
            return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
        // long double holds every 64-bit integer exactly.
        const long double x = a.kind == Cell::Kind::Integer ? (long double)a.integer : (long double)a.real;
        const long double y = b.kind == Cell::Kind::Integer ? (long double)b.integer : (long double)b.real;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2:
    case 3: {
        // The common length is compared first, and the shorter value wins a tie, so "A" comes
        // before "AB". Two empty values skip memcmp, whose pointers must be valid even for a
        // length of 0.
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
    // The rows themselves stay where they were fetched; what is sorted is lr.order, a list of row
    // numbers. Cell 1, the first order column, is taken as the row's VAZBA, so a level's order has
    // to begin with that column for children() to find its rows.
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
        // Cell 0 is the rowid and is left out of the keys; it decides last, when all order columns
        // are equal. That makes the order the same on each read, as std::sort gives no promise
        // about equal elements.
        for (int k = 1; k < keys; ++k)
            if (const int c = compareCells(x[k], y[k]))
                return c < 0;
        return x[0].integer < y[0].integer;
    });
    // std::unique drops neighbours only. That is enough here: two copies of one table row agree in
    // the sort keys and the rowid, so sorting has put them side by side. The dropped copy is still
    // in lr.rows, just no longer listed in lr.order.
    lr.order.erase(std::unique(lr.order.begin(), lr.order.end(),
                               [&lr](int a, int b) { return lr.rows.row(a)[0].integer == lr.rows.row(b)[0].integer; }),
                   lr.order.end());
}

// The columns the reader looks at beside those of the maps.
constexpr const char *kReaderColumns[] = {
    "ID",  "VAZBA", "ODD", "DIL", "POR", "KTG_STR", "ZVL_STATUT", "BZL", "JP", "OST", "PSK", "ETAZ", "STR_VRS",
    "ZAL_DR", "DR_ZKR", "PROC_SOUS", "STAV_ZPRAC", "TV_STAV_ZPRAC", "TO_STAV_ZPRAC", "Druh_poskozeni",
    "Stupen_poskozeni"};

// A savepoint held while a compartment is fetched; it nests in a
// transaction the caller may have open. Its two statements are prepared
// once per module.
class ReadTransaction {
public:
    explicit ReadTransaction(TFOVR98VCL &m) : m_cache(m.cache())
    {
        // Both statements live in the module's cache, so the module has to outlive this object,
        // and later reads use them again without preparing them.
        if (!m_cache.savepoint) {
            m_cache.savepoint.emplace(m.FDConLHP().prepare(QStringLiteral("SAVEPOINT lite_read")));
            m_cache.release.emplace(m.FDConLHP().prepare(QStringLiteral("RELEASE lite_read")));
        }
        m_cache.savepoint->execute({});
    }
    ~ReadTransaction()
    {
        // An exception must not leave a destructor: during the unwinding of another error it would
        // end the program.
        try {
            m_cache.release->execute({});
        } catch (const sql::SqlError &) {
            // Nothing was written under it: a failed release leaves nothing behind.
        }
    }
    // A copy would run RELEASE a second time for a single SAVEPOINT.
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    TFOVR98VCL::Cache &m_cache;
};

} // namespace

namespace lite_compartment {

// The key is the level and the rowid, since rowids repeat between tables. The rows are walked as
// fetched, not through lr.order: the order does not matter for a hash, and a row fetched twice
// just lands on the same key. The result is empty when the compartment's row is gone.
QHash<QPair<int, qint64>, quint64> Reader::digests(const LiteCompartmentRow &row)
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

// Works out digests for chosen rows without fetching the whole compartment. A row that is no
// longer in its table gets no entry, so callers must look a key up and not count on its being
// there.
QHash<QPair<int, qint64>, quint64> Reader::digestsOf(std::vector<std::pair<Level, qint64>> rows)
{
    QHash<QPair<int, qint64>, quint64> out;
    out.reserve(qsizetype(rows.size()));
    // Sorting by level and then rowid is what brings consecutive rowids together; without it the
    // runs below would fall apart into single rows.
    std::sort(rows.begin(), rows.end());
    ReadTransaction transaction(m);
    std::vector<Cell> cells;
    for (std::size_t at = 0; at < rows.size();) {
        // One run of consecutive rowids of a level is one range read.
        const Level l = rows[at].first;
        std::size_t end = at + 1;
        // Rowids 5, 6, 7 and 9 of one level give two reads, 5 to 7 and 9 to 9. A run has no gaps,
        // so the range holds no row that was not asked for. A rowid listed twice breaks the run
        // and is read again, which gives the same entry.
        while (end < rows.size() && rows[end].first == l && rows[end].second == rows[end - 1].second + 1)
            ++end;
        const qint64 first = rows[at].second, last = rows[end - 1].second;
        // The position moves on before the column check below, whose `continue` would otherwise
        // repeat the same run for ever.
        at = end;
        LiteLevelRows &lr = prepareLevel(l);
        sql::PreparedStatement &st = rowRange(l);
        const int width = lr.statement->columnCount() - lr.lead;
        // The range statement has one leading cell, the level's own statement lr.lead of them;
        // behind those, both list the table's columns. When the counts differ, the positions in
        // `wanted` would not fit these cells, so the run is left without digests.
        if (st.columnCount() - 1 != width)
            continue;
        cells.assign(std::size_t(width), Cell{});
        st.start({first, last});
        while (st.next()) {
            // Table column i is cell 1 + i here but lr.lead + i in `wanted`. A column the reader
            // does not take enters the digest as an empty cell, so a change in it does not alter
            // the digest.
            for (int i = 0; i < width; ++i)
                cells[std::size_t(i)] =
                    lr.wanted.empty() || lr.wanted[std::size_t(lr.lead + i)] ? st.value(1 + i) : Cell{};
            out.insert({int(l), st.value(0).integer}, rowDigest(cells.data(), width));
        }
    }
    return out;
}

// Builds the tree from memory: fetchAll has read the rows of all levels and ended its savepoint
// before the first element is made. None is returned when the compartment's row is no longer
// there.
std::unique_ptr<TOddeleni> Reader::compartment(const LiteCompartmentRow &row)
{
    if (!fetchAll(row))
        return nullptr;
    LiteLevelRows &top = m_levels[LOdd];
    auto odd = std::make_unique<TOddeleni>();
    const RowRef r = rowOf(top, 0);
    odd->SetName(textOr(r, top.cols, "ODD"));
    // An unreadable ID or VAZBA of the compartment itself stops the reading with an exception.
    // Lower down, read() reports such a value and goes on, leaving the compartment half-read.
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
        // AlwaysCreate's result is used without a test, so here a repeated designation is not
        // reported as a duplicate, unlike that of a stand or a storey.
        auto *dil = AlwaysCreate<TDilec>(odd->DilecMN(), textOr(d, m_levels[LDil].cols, "DIL"));
        read(LDil, *dil, d, nullptr, "Chyba při načítání dílce : ");
        for (const RowRef p : children(LPor, idOf(LDil, d)))
            stand(*dil, p);
        if (dil->PorostMN()->GetCount() > 0)
            dil->PorostMN()->SetAktualniPrvek(dil->PorostMN()->Get(0));
    }
    if (odd->DilecMN()->GetCount() > 0)
        odd->DilecMN()->SetAktualniPrvek(odd->DilecMN()->Get(0));
    // The flag is looked at last because read() may set it at any level of the tree. A quiet
    // reader neither shows messages nor marks the module.
    if (m_halfRead && !m_quiet)
        m.oznacCastecneNactene(row.id);
    return odd;
}

// False means that the row with this rowid is gone; the lower levels are then not fetched and
// still hold whatever they held before. m_oddId has to be set before fetch(), which binds it in
// the statements of the levels.
bool Reader::fetchAll(const LiteCompartmentRow &row)
{
    m_oddId = row.id;
    LiteLevelRows &top = prepareLevel(LOdd);
    // One read transaction for the compartment's statements: the file
    // is locked and checked for changes once, not per level.
    ReadTransaction transaction(m);
    fill(top, {row.rowid});
    if (top.rows.rows() == 0)
        return false;
    // The compartment's level does not pass through sortRows, so its single row is listed here by
    // hand.
    top.order.assign(1, 0);
    fetch();
    return true;
}

// Everything worked out from the columns of the previous statement is dropped: positions, plans,
// wanted cells and the narrow statement. The names start after the leading cells, so a position
// from lr.cols is counted within the table, and the cell of a row is lr.lead plus that position.
void Reader::prepared(LiteLevelRows &lr, int lead)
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

// Runs the narrow statement where there is one, otherwise the full one. Rows get the full
// statement's width in both cases, so positions from lr.cols hold either way. With no `wanted`
// list, as for the compartment's own row, the null pointer asks for every cell.
void Reader::fill(LiteLevelRows &lr, const QList<QVariant> &values)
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

// Marks the cells the reader will look at under the present map context and prepares the
// statements that fetch just those. The work is repeated only when ctx differs from the one it was
// last done for. A column that the reader starts to look at by name must be added to
// kReaderColumns, or its cell is not fetched.
void Reader::markWanted(Level l)
{
    LiteLevelRows &lr = m_levels[l];
    if (lr.wantedFor && *lr.wantedFor == ctx)
        return;
    lr.wanted.assign(std::size_t(lr.statement->columnCount()), 0);
    auto mark = [&lr](int at) {
        if (at >= 0 && lr.lead + at < int(lr.wanted.size()))
            lr.wanted[std::size_t(lr.lead + at)] = 1;
    };
    // The leading cells are always needed: sortRows compares them and takes the parent and the
    // rowid from them.
    for (int i = 0; i < lr.lead; ++i)
        lr.wanted[std::size_t(i)] = 1;
    for (const char *column : kReaderColumns)
        mark(lr.cols.of(column));
    for (const ReadPlan::Entry &e : planOf(l, nullptr).entries)
        mark(e.at);
    // Categories are read with a BezBarvy1 context of their own (see stand), so the columns of
    // that plan must be fetched as well as those of ctx.
    const MapContext plain{BezBarvy1};
    for (const ReadPlan::Entry &e : planOf(l, &plain).entries)
        mark(e.at);
    lr.wantedFor = ctx;
    // The statement of those cells alone: SQLite then reads no column
    // nobody looks at.
    QStringList columns;
    // sourceOf gives, for each cell of the full row, its place in the narrow statement, or -1 when
    // it is not fetched. With 3 leading cells and the first and fourth of 5 table columns wanted,
    // it reads 0, 1, 2, 3, -1, -1, 4, -1.
    lr.sourceOf.assign(lr.wanted.size(), -1);
    for (int i = 0; i < lr.lead; ++i)
        lr.sourceOf[std::size_t(i)] = i;
    for (int i = lr.lead; i < int(lr.wanted.size()); ++i)
        if (lr.wanted[std::size_t(i)]) {
            // The size is taken before the name is appended, so it is the index this column is
            // about to get.
            lr.sourceOf[std::size_t(i)] = lr.lead + int(columns.size());
            columns << lr.cols.names().at(i - lr.lead);
        }
    lr.narrow.reset();
    lr.narrow.emplace(m.FDConLHP().prepare(levelStatement(l, orderColumnsOf(l), &columns)));
    lr.byParents.reset();
    const QStringList order = orderColumnsOf(l);
    // Right below the compartment there is a single parent, and the chain statement already reads
    // one table, so a range would gain nothing. The order must begin with VAZBA because
    // fillUnderParents takes the parent from cell 1.
    if (kParentOf[l] != LOdd && !order.isEmpty() && order.first().compare(QLatin1String("VAZBA"), Qt::CaseInsensitive) == 0) {
        const sql::ResultSet vazba =
            m.FDConLHP().select(QStringLiteral("SELECT type FROM pragma_table_info(:T) WHERE name = 'VAZBA' COLLATE NOCASE"),
                                {{QStringLiteral("T"), QLatin1String(mapOf(l).table)}});
        // BETWEEN must compare numbers. In a column of text affinity SQLite compares the bounds as
        // texts, where "10" comes before "9", and a range from 9 to 12 would miss it. When the
        // column's type cannot be found, it counts as text and the range is not used.
        const Affinity a = vazba.rows.size() == 1 ? affinityOf(vazba.rows.first().value(0).toString()) : Affinity::Text;
        if (a == Affinity::Integer || a == Affinity::Numeric || a == Affinity::Real)
            lr.byParents.emplace(m.FDConLHP().prepare(parentRangeStatement(l, order, columns)));
    }
}

// Fetches a level by one range of parent IDs instead of the join down the chain. False means that
// the range does not suit, and the caller must then use fill(), which empties the rows again; true
// means that lr.rows is complete, even if empty. The parent level has to be fetched already.
bool Reader::fillUnderParents(Level l, LiteLevelRows &lr)
{
    if (!lr.byParents)
        return false;
    const LiteLevelRows &parents = m_levels[kParentOf[l]];
    const int idAt = parents.cols.of("ID");
    if (idAt < 0)
        return false;
    qint64 lo = std::numeric_limits<qint64>::max(), hi = std::numeric_limits<qint64>::min();
    for (int r = 0; r < parents.rows.rows(); ++r) {
        const Cell &id = parents.rows.row(r)[parents.lead + idAt];
        // A single parent ID that is not stored as an integer sends the whole level to the chain,
        // where SQLite does the comparing.
        if (id.kind != Cell::Kind::Integer)
            return false;
        lo = std::min(lo, id.integer);
        hi = std::max(hi, id.integer);
    }
    lr.rows.reset(lr.statement->columnCount());
    if (parents.rows.rows() == 0)
        return true;
    // IDs given out in the order rows were written keep a compartment's
    // rows of a level close together; a range much wider than their count
    // is left to the walk down the chain.
    const quint64 span = quint64(hi) - quint64(lo);
    // Ten parents allow a span of up to 4 * 10 + 1024 = 1064. The limit bounds both the foreign
    // rows read in vain and the size of parentIds.
    if (span > 4 * quint64(parents.rows.rows()) + 1024)
        return false;
    // One mark for each ID from lo to hi: parents 100 and 102 give the marks 1, 0, 1. A row with
    // VAZBA 101 is inside the range but belongs to no parent here, and the test in the loop drops
    // it.
    lr.parentIds.assign(std::size_t(span + 1), 0);
    for (int r = 0; r < parents.rows.rows(); ++r)
        lr.parentIds[std::size_t(parents.rows.row(r)[parents.lead + idAt].integer - lo)] = 1;
    sql::PreparedStatement &st = *lr.byParents;
    st.start({lo, hi});
    while (st.next()) {
        // The rows the chain would find: VAZBA equal to a parent's ID as
        // SQLite compares them (a real of a whole value is that number).
        const Cell vazba = st.value(1);
        qint64 key = 0;
        if (vazba.kind == Cell::Kind::Integer)
            key = vazba.integer;
        else if (vazba.kind == Cell::Kind::Real && vazba.real == std::floor(vazba.real) && vazba.real >= double(lo) &&
                 vazba.real <= double(hi))
            key = qint64(vazba.real);
        else
            continue;
        if (key < lo || key > hi || !lr.parentIds[std::size_t(key - lo)])
            continue;
        lr.rows.append(st, lr.sourceOf);
    }
    return true;
}

// Statements are prepared at the first use of a level and kept. The compartment's own row is found
// by rowid, has one leading cell and is read whole, so it returns before markWanted.
LiteLevelRows &Reader::prepareLevel(Level l)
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
    // Called on each use, not just after preparing, since the context may have changed while the
    // statement stayed.
    markWanted(l);
    return lr;
}

sql::PreparedStatement &Reader::rowRange(Level l)
{
    std::optional<sql::PreparedStatement> &st = m.cache().rowRanges[std::size_t(l)];
    if (!st)
        st.emplace(m.FDConLHP().prepare(QStringLiteral("SELECT rowid, * FROM ") + tableName(l) +
                                        QStringLiteral(" WHERE rowid BETWEEN ? AND ?")));
    return *st;
}

// The levels go in the order of their numbers because fillUnderParents reads the IDs of the parent
// level, which must hold this compartment's rows by then. sortRows follows each fetch, whichever
// way the rows came.
void Reader::fetch()
{
    for (int l = LDil; l < LevelCount; ++l) {
        LiteLevelRows &lr = prepareLevel(Level(l));
        if (!fillUnderParents(Level(l), lr))
            fill(lr, {m_oddId});
        sortRows(lr);
    }
}

// A binary search in lr.order, which sortRows has put in order by parent; siblings come out in the
// level's order. The range points into lr.order, so it must not be used after the level is fetched
// again. A parent without rows gives an empty range.
RowRange Reader::children(Level l, qint64 parentId) const
{
    const LiteLevelRows &lr = m_levels[l];
    const auto range = std::equal_range(lr.order.begin(), lr.order.end(), parentId, ParentLess{lr});
    return RowRange(lr, lr.order.data() + (range.first - lr.order.begin()),
                    lr.order.data() + (range.second - lr.order.begin()));
}

// Null means that the table has no such column; callers then use their own default. A column
// beyond the row's width gives the shared empty cell, so the caller sees a missing value and not
// memory behind the row.
const Cell *Reader::cellOf(const RowRef &row, const ColumnIndex &cols, const char *column)
{
    const int at = cols.of(column);
    // Only the cells a fetch took can be looked at (kReaderColumns).
    Q_ASSERT(at < 0 || at >= row.width || !row.wanted || row.wanted[at]);
    return at < 0 ? nullptr : at < row.width ? row.cells + at : &kNone;
}

// Here -1 stands both for a missing column and for a value that is no number. Nothing is reported,
// as read() reads the same cells strictly and gives the message.
qint64 Reader::identity(Level l, const RowRef &row, const char *column) const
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

QString Reader::textOr(const RowRef &row, const ColumnIndex &cols, const char *column)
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

// A missing column and an unreadable value both give 0, so callers cannot tell them from a stored
// 0; nonStocked, for one, refuses all three alike.
qint64 Reader::numberOr(const RowRef &row, const ColumnIndex &cols, const char *column)
{
    try {
        const Cell *c = cellOf(row, cols, column);
        return c ? intValue(*c, column) : 0;
    } catch (const LiteValueError &) {
        return 0;
    }
}

QString Reader::where(Level l, const RowRef &row) const
{
    return QStringLiteral("soubor %1, tabulka %2, ID %3")
        .arg(m.sourcePath(), QLatin1String(mapOf(l).table), textOr(row, m_levels[l].cols, "ID"));
}

// Fills one element from its row. On an error the element stays in the tree with what was set
// before the failure, gets no record of its row, and the compartment counts as half-read; the
// caller goes on to the children either way. True means that the row was read whole.
bool Reader::read(Level l, TObecnyLesniPrvek &e, const RowRef &row, const TObecnyLesniPrvek *, const char *message,
                  const MapContext *own)
{
    const LiteLevelRows &lr = m_levels[l];
    // The identity is read as strictly as any value: an ID that is no
    // number is reported, not taken as none.
    auto key = [&](const char *column) -> qint64 {
        const Cell *c = cellOf(row, lr.cols, column);
        return c ? intValue(*c, column) : -1;
    };
    try {
        // The rows of LPosk get 0 without their ID being looked at. The compartment's VAZBA was
        // already set in compartment(), hence the exception for LOdd below.
        e.SetRId(l == LPosk ? 0 : rowNumber(key("ID"), "ID"));
        if (l != LOdd)
            e.SetVazba(rowNumber(key("VAZBA"), "VAZBA"));
        readRow(planOf(l, own), e, row.cells, row.width);
        // This comes after readRow, so that a record exists only for an element whose row was read
        // to the end.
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

// Keeps the level, the rowid and a digest of the cells as fetched, by which a later save can tell
// whether the row still holds what was read. The digest is taken from the row and not from the
// element, so later changes to the element, such as barkCorrections, do not enter it.
void Reader::remember(Level l, TObecnyLesniPrvek &e, const RowRef &row)
{
    auto rec = std::make_unique<LiteRecord>();
    rec->level = l;
    rec->rowid = row.rowid;
    rec->digest = rowDigest(row.cells, row.width);
    rec->digestKnown = true;
    e.SetJakNacteno(std::move(rec));
}

// Each level has two plans, one for the reader's context and one for a context the caller brings.
// Reading that switches between the two thus does not build a plan anew for each row. The
// reference holds until the same slot is built for another context.
ReadPlan &Reader::planOf(Level l, const MapContext *own)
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

// Only reports. The caller skips the row, and with it everything below it; the compartment does
// not count as half-read for this.
void Reader::duplicate(const TObecnyLesniPrvek *parent, Level l, const RowRef &row, const QString &designation,
                       const char *text, const char *beforeVazba)
{
    const ColumnIndex &cols = m_levels[l].cols;
    say(fullName(parent) + designation + QString::fromUtf8(text) + QLatin1String(beforeVazba) +
                      textOr(row, cols, "VAZBA") + QStringLiteral("  id=") + textOr(row, cols, "ID"));
}

// The stand must have been read already, because its values are copied at once and later changes
// to them do not follow.
void Reader::ownerTransfer(TObecnyLesniPrvek &e, TPorost &por)
{
    setProp(e, "MAJ_KODtransf", propText(por, "MAJ_KOD"));
    setProp(e, "MAJ_DRUHtransf", propInt(por, "MAJ_DRUH"));
}

void Reader::stand(TDilec &dil, const RowRef &row)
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
    // The rows of LZvl have not been looked at yet, so a status in the set at this point came with
    // the stand itself. specialStatuses below then reconciles it with the stored rows.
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

void Reader::specialStatuses(TPorost &por, qint64 id)
{
    TZvlStMN *set = por.ZvlStMn();
    for (const RowRef r : children(LZvl, id)) {
        const QString code = textOr(r, m_levels[LZvl].cols, "ZVL_STATUT");
        auto *e = CreateIfNew<TZvlSt>(set, code);
        if (!e) {
            // The code is already taken. If the element holding it still counts as new, the row is
            // read into that element; otherwise the row is a duplicate.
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
    // A first status that still counts as new was matched by no row. If a stored one stands behind
    // it, the stored element takes over its code and keeps its own row. If the set holds a new "A"
    // and a stored "B", one element remains: B's row with the code A, marked as edited. The code
    // must be copied before FreeElementIndex destroys the first element.
    if (first && second && first->GetBylNoveVytvoren()) {
        second->SetZVL_STATUT(first->ZVL_STATUT());
        second->SetBylEditovan(true);
        por.SetBylEditovan(true);
        set->FreeElementIndex(0);
    }
}

void Reader::nonStocked(TPorost &por, const RowRef &row)
{
    const qint64 bzl = numberOr(row, m_levels[LBzl].cols, "BZL");
    if (bzl == 0) {
        say(fullName(&por) + QStringLiteral(" vyskytuje se chybné označení bezlesi."));
        return;
    }
    const QString base = QString::number(bzl);
    auto *e = CreateIfNew<TBezlesi>(por.BezlesiMN(), base);
    // Rows of one number are told apart by a letter: the first is "3", the next "3a", then "3b",
    // and so on to "3z". The loop stops at the first name that is free.
    for (char suffix = 'a'; !e && suffix <= 'z'; ++suffix)
        e = CreateIfNew<TBezlesi>(por.BezlesiMN(), base + QLatin1Char(suffix));
    if (!e)
        return;
    ownerTransfer(*e, por);
    read(LBzl, *e, row, &por, "Chyba při načítání bezlesí : ");
}

void Reader::group(TPorost &por, const RowRef &row)
{
    const ColumnIndex &cols = m_levels[LPsk].cols;
    const QString psk = textOr(row, cols, "PSK");
    auto *e = CreateIfNew<TPorostniSkupina>(por.PorostniSkupinaMN(), psk);
    if (!e) {
        duplicate(&por, LPsk, row, psk, " vyskytuje se duplicitní označení porostní skupiny.", "vazba=");
        return;
    }
    // The transfer needs the stand's own values, which stand() has read before it comes to the
    // groups.
    ownerTransfer(*e, por);
    read(LPsk, *e, row, &por, "Nemohu nacist polozky skupiny ");
    for (const RowRef r : children(LEtaz, idOf(LPsk, row)))
        storey(*e, r);
}

void Reader::storey(TPorostniSkupina &psk, const RowRef &row)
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
    // The codes belong to one storey. Left over from the storey before, they would make the same
    // species here look like a duplicate.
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

// Returns none when a living species of this code is already in the storey. Dead wood, a row with
// PROC_SOUS 100, skips the test, so one code may stand there both living and dead. Blanks around
// the codes do not count: "AB " and "AB" are the same.
TDrevina *Reader::speciesElement(TEtaz &etaz, const QString &code, bool dead)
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

void Reader::nameDeadWood(TEtaz &etaz)
{
    const std::vector<TDrevina *> all = ChildrenOf<TDrevina>(etaz.DrevinaMN());
    // Dead wood is renamed only if a living species of the same code stands beside it: "AB" then
    // becomes "ABs DREV". Without such a neighbour it keeps the name it has.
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

void Reader::species(TEtaz &etaz, const RowRef &row)
{
    const ColumnIndex &cols = m_levels[LDr].cols;
    // A storey's rows cycle through a few codes: a code's text is made
    // once and shared, as textOr would make it.
    const Cell *codeCell = cellOf(row, cols, "DR_ZKR");
    const QString code = codeCell && codeCell->kind == Cell::Kind::Text ? m_speciesCodes.of(*codeCell, "DR_ZKR")
                                                                        : textOr(row, cols, "DR_ZKR");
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
        // After a failed read some volumes may not have been set, and a correction would work on
        // values that did not come from the row.
        if (readWhole)
            barkCorrections(*dr, row, code);
    }
    for (const RowRef p : children(LPosk, idOf(LDr, row))) {
        const ColumnIndex &pc = m_levels[LPosk].cols;
        const qint64 kind = numberOr(p, pc, "Druh_poskozeni");
        // A row with both kind and degree 0 says nothing and is passed over without a message.
        // Kind 0 with another degree is kept, under the name "0".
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

// Each of the three columns governs its own volumes, and 0 or an empty cell leaves them as read.
// Any other value converts them to volumes over bark and also carries a difference shifted by 5.
// If the conversion gives 120, then 5 leaves 120, 7 gives 118 and 3 gives 122. The difference is
// applied to DR_ZAS_CEL, DR_TV and DR_TO, not to the figures DR_ZAS_HA and N_ObjemHaTV.
void Reader::barkCorrections(TDrevina &dr, const RowRef &row, const QString &code)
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

void Reader::say(const QString &text) const
{
    if (!m_quiet)
        port::showMessage(text);
}

} // namespace lite_compartment

void NactiLHC_DBVCL(TLHC &lhc, TFOVR98VCL &module)
{
    // If the table holds several rows, the one with the lowest rowid is the header.
    const sql::ResultSet rs = module.FDConLHP().select(QStringLiteral("SELECT * FROM lhc ORDER BY rowid LIMIT 1"));
    if (rs.rows.isEmpty())
        throw LiteStoreError(QStringLiteral("V souboru %1 nemá tabulka lhc žádný řádek.").arg(module.sourcePath()));
    const ColumnIndex cols(rs.columns);
    const sql::Row &row = rs.rows.first();
    try {
        const int id = cols.of("ID");
        // A table without an ID column gives -1, whereas an ID that is there but unreadable
        // throws.
        lhc.SetRId(id >= 0 ? rowNumber(intValue(row.at(id), "ID"), "ID") : -1);
        readRow(headerMap(), lhc, cols, row, module.mapContext(BezBarvy1));
    } catch (const LiteValueError &e) {
        throw LiteStoreError(QStringLiteral("Soubor %1, tabulka lhc, sloupec %2: %3.").arg(module.sourcePath(), e.column(), e.detail()));
    }
    // Set after readRow, so that it replaces whatever the row may have put there.
    lhc.FPUVOD_DAT = QStringLiteral("LITE");
}

std::unique_ptr<TOddeleni> NactiOddeleni_DBVCL(TFOVR98VCL &module, TVcetneBarev barvy)
{
    const LiteCompartmentRow *row = module.FD_Odd_Current();
    if (!row)
        return nullptr;
    try {
        // The result may be none here too, when the row under the cursor has meanwhile gone from
        // the file. Errors of SQLite are turned into LiteStoreError, so callers have one type to
        // catch for a file that cannot be read.
        return Reader(module, barvy).compartment(*row);
    } catch (const sql::SqlError &e) {
        throw LiteStoreError(QStringLiteral("Soubor %1 nelze číst: %2").arg(module.sourcePath(), e.message()));
    }
}

std::unique_ptr<TOddeleni> NactiOddeleniDleCisla_DBVCL(const QString &cislo, TFOVR98VCL &module, TVcetneBarev barvy)
{
    // On success the cursor stays on the compartment found, as NactiOddeleni_DBVCL reads from
    // there.
    if (!module.nastavOddeleni_dleCislaVCL(cislo))
        return nullptr;
    return NactiOddeleni_DBVCL(module, barvy);
}

} // namespace pluvo
