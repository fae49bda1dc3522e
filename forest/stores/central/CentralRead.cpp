/*
 * Reads a unit's row and its compartments from the central database into the plan's element tree,
 * and writes such a tree back as table rows. Reading a compartment takes two steps:
 * nactiRadkyOddeleni fetches its rows table by table, then sestavOddeleni builds the elements from
 * those rows without touching the database. Each level is built from the one above through hashes
 * keyed by joined designations, so parent tables have to be worked through before their children.
 * Writing goes the other way: zapisOddeleni walks the tree, gathers rows per table and passes them
 * to vlozRadky with parents first. Values that do not fit their column stop the reading with a
 * CentralDbError naming the table and row.
 */
#include "forest/stores/central/CentralRead.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98RowMaps.h"

#include "platform/port/sql/PgConnection.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace pluvo::central {

using gen98::propInt;
using gen98::propReal;
using gen98::propText;
using gen98::setProp;

namespace {

// ---- values of the server's rows

bool isNull(const QVariant &v)
{
    // An invalid QVariant counts as null too, since that is what a row shorter than its columns
    // yields.
    return !v.isValid() || v.isNull();
}

// A value of a row in place; none for a row shorter than its answer.
const QVariant &cell(const sql::Row &row, int c)
{
    // The static empty value lets the function return a reference in both cases, so no cell is
    // copied on the hot path.
    static const QVariant none;
    return c >= 0 && c < row.size() ? row.at(c) : none;
}

// The key of a row for messages: its key columns with their values.
QString rowKeyText(const CentralTable &t, const sql::ResultSet &rs, const sql::Row &row)
{
    // Key columns that the answer does not contain are left out of the text instead of failing,
    // because this runs while another error is being reported.
    QStringList parts;
    for (const QString &k : t.keys) {
        const int c = rs.columnIndex(k);
        if (c >= 0)
            parts << k + QLatin1Char('=') + (isNull(row.value(c)) ? QStringLiteral("NULL") : row.value(c).toString());
    }
    return parts.join(QStringLiteral(", "));
}

// Being noreturn matters to the callers: after a failed conversion they go straight on to use the
// result, relying on this call to have thrown.
[[noreturn]] void badRow(const CentralTable &t, const sql::ResultSet &rs, const sql::Row &row, const QString &what)
{
    throw CentralDbError(QStringLiteral("Centrální databáze, tabulka %1, řádek %2: %3")
                             .arg(QLatin1String(t.name), rowKeyText(t, rs, row), what));
}

// Accepts whole numbers in whatever type the driver delivers them, and answers false instead of
// throwing so that the caller can name the column. A double 12.0 gives 12, while 12.5 is refused.
bool toInteger(const QVariant &v, qint64 &out)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        out = v.toLongLong();
        return true;
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Within 9e15 a double still holds each whole number exactly (the limit is 2^53, about
        // 9.007e15) and the cast to qint64 is defined. The range is written as a negated condition
        // so that NaN, which fails both comparisons, is refused as well.
        if (!(d >= -9e15 && d <= 9e15) || d != double(qint64(d)))
            return false;
        out = qint64(d);
        return true;
    }
    default: {
        // Other types go through their text: " 12 " gives 12, while an empty text or "12.0" leaves
        // ok false.
        bool ok = false;
        out = v.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    }
}

// Takes numbers, or text with either decimal sign, and refuses infinities and NaN.
bool toReal(const QVariant &v, double &out)
{
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        out = v.toDouble();
        return std::isfinite(out);
    }
    bool ok = false;
    // A comma becomes a point, so "1,5" reads as 1.5. With a thousands separator, "1.234,5" turns
    // into "1.234.5" and is refused rather than misread.
    out = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(out);
}

// The column's place in the answer, or a message when it is missing.
int needColumn(const CentralTable &t, const sql::ResultSet &rs, const QString &column)
{
    const int c = rs.columnIndex(column);
    if (c < 0)
        throw CentralDbError(QStringLiteral("Centrální databáze, tabulka %1: chybí sloupec %2.")
                                 .arg(QLatin1String(t.name), column));
    return c;
}

// The key columns of one answer, each found once by its name.
class RowAccess {
public:
    // Keeps references to the table description and the answer, so both have to outlive this
    // object.
    RowAccess(const CentralTable &t, const sql::ResultSet &rs) : table(t), rows(rs) {}
    int index(const QString &column)
    {
        const auto it = m_index.constFind(column);
        if (it != m_index.constEnd())
            return it.value();
        // A missing column throws here, so only valid places get into the hash.
        const int c = needColumn(table, rows, column);
        m_index.insert(column, c);
        return c;
    }
    qint64 integer(const sql::Row &row, const QString &column) { return integerAt(row, index(column)); }
    QString text(const sql::Row &row, const QString &column) { return textAt(row, index(column)); }
    // By the column's place (from index()), for the values read on every row.
    qint64 integerAt(const sql::Row &row, int c)
    {
        // A row too short for the column gives a null cell and is reported like an empty key.
        const QVariant &v = cell(row, c);
        qint64 out = 0;
        if (isNull(v))
            badRow(table, rows, row, QStringLiteral("klíčový sloupec %1 je prázdný.").arg(rows.columns.value(c)));
        if (!toInteger(v, out))
            badRow(table, rows, row,
                   QStringLiteral("ve sloupci %1 je „%2“ místo celého čísla.").arg(rows.columns.value(c), v.toString()));
        return out;
    }
    QString textAt(const sql::Row &row, int c)
    {
        const QVariant &v = cell(row, c);
        if (isNull(v))
            badRow(table, rows, row, QStringLiteral("klíčový sloupec %1 je prázdný.").arg(rows.columns.value(c)));
        return v.toString();
    }
    // Public because CompartmentCheck and the row handlers need them for messages and for looking
    // up optional columns.
    const CentralTable &table;
    const sql::ResultSet &rows;

private:
    QHash<QString, int> m_index;
};

// The mapped columns of one table resolved once for the class of its
// elements: where each is in the answer and which property it feeds.
struct ResolvedColumn {
    int index;
    // Points into the table's own mapped list, which therefore must stay in place while the mapper
    // lives.
    const MappedColumn *column;
    gen98::ResolvedProperty property;
};

// Copies the mapped columns of a row onto an element. Properties are resolved on the first element
// and reused for the later ones, so one mapper may be given elements of a single class only.
class TableMapper {
public:
    TableMapper(const CentralTable &t, const sql::ResultSet &rs) : m_table(t), m_rs(rs) {}

    void map(TObecnyLesniPrvek &e, const sql::Row &row)
    {
        // Resolving waits for the first element because it needs an object of the class. A table
        // without rows thus never gets this far.
        if (!m_resolved) {
            for (const MappedColumn &c : m_table.mapped) {
                const int i = m_rs.columnIndex(QLatin1String(c.column));
                // A mapped column that the answer lacks is skipped without a message, unlike a
                // missing key column, which throws.
                if (i >= 0)
                    m_columns.push_back({i, &c, gen98::resolveProperty(e, c.property)});
            }
            m_resolved = true;
        }
        for (const ResolvedColumn &c : m_columns) {
            // A null leaves the property as it is. When several rows merge into one element, a
            // value from an earlier row therefore survives a null in a later one, while a later
            // non-null value replaces it.
            const QVariant &v = cell(row, c.index);
            if (isNull(v))
                continue;
            // A value of the column's own kind goes to the property as it is.
            if ((c.column->kind == ColumnKind::Integer && v.typeId() == QMetaType::LongLong) ||
                (c.column->kind == ColumnKind::Real && v.typeId() == QMetaType::Double &&
                 std::isfinite(v.toDouble())) ||
                (c.column->kind == ColumnKind::Text && v.typeId() == QMetaType::QString)) {
                setProp(e, c.property, c.column->property, v);
                continue;
            }
            // Reached when the driver's type differs from the column's kind, for instance a number
            // delivered as text. A Real that is not finite also lands here and is then refused by
            // toReal.
            switch (c.column->kind) {
            case ColumnKind::Integer: {
                qint64 n = 0;
                if (!toInteger(v, n))
                    badRow(m_table, m_rs, row,
                           QStringLiteral("ve sloupci %1 je „%2“ místo celého čísla.")
                               .arg(QLatin1String(c.column->column), v.toString()));
                setProp(e, c.property, c.column->property, QVariant(n));
                break;
            }
            case ColumnKind::Real: {
                double d = 0;
                if (!toReal(v, d))
                    badRow(m_table, m_rs, row,
                           QStringLiteral("ve sloupci %1 je „%2“ místo čísla.").arg(QLatin1String(c.column->column),
                                                                                    v.toString()));
                setProp(e, c.property, c.column->property, QVariant(d));
                break;
            }
            case ColumnKind::Text:
                setProp(e, c.property, c.column->property, QVariant(v.toString()));
                break;
            }
        }
    }

private:
    const CentralTable &m_table;
    const sql::ResultSet &m_rs;
    bool m_resolved = false;
    std::vector<ResolvedColumn> m_columns;
};

// A key of designations joined for the in-memory lookups.
QString joinKey(std::initializer_list<QString> parts)
{
    // The separator follows each part, the last included, so "1" with "23" and "12" with "3" give
    // different keys. forRows and keyedChildRows build theirs in the same form, and the lookups
    // depend on that.
    QString out;
    for (const QString &p : parts) {
        out += p;
        out += QChar(0x1f);
    }
    return out;
}

// Makes the element of the designation the set's current one, creating it if needed, and returns
// it. It throws when the current element is missing or is not a T, so the result is never null.
template <typename T> T *findOrCreate(TLesniMnozina *set, const QString &designation)
{
    set->SetNovyNeboAktualniPrvek(designation);
    auto *e = dynamic_cast<T *>(set->AktualniPrvek());
    if (!e)
        throw CentralDbError(QStringLiteral("Prvek „%1“ nelze založit.").arg(designation));
    return e;
}

// A table that was not fetched reads as one without rows. The static answer keeps the returned
// reference valid.
const sql::ResultSet &rowsOf(const CompartmentRows &rows, const QString &table)
{
    static const sql::ResultSet none;
    const auto it = rows.constFind(table);
    return it == rows.constEnd() ? none : it.value();
}

// Checks that a row belongs to the compartment being read; the columns'
// places are found once per answer.
class CompartmentCheck {
public:
    // An answer without those columns was asked for the compartment's rows
    // only: there is nothing to check.
    CompartmentCheck(RowAccess &acc, const CompartmentRef &odd)
        : m_acc(acc), m_ref(odd), m_odd(acc.rows.columnIndex(QStringLiteral("ODD"))),
          m_oddId(acc.rows.columnIndex(QStringLiteral("ODD_ID"))), m_kod(acc.rows.columnIndex(QStringLiteral("LHC_KOD"))),
          m_kodId(acc.rows.columnIndex(QStringLiteral("LHC_KOD_ID")))
    {}
    void operator()(const sql::Row &row)
    {
        // Only columns present in the answer are compared. integerAt throws by itself when one of
        // them is null or not a whole number.
        if ((m_odd >= 0 && m_acc.integerAt(row, m_odd) != m_ref.odd) ||
            (m_oddId >= 0 && m_acc.integerAt(row, m_oddId) != m_ref.oddId))
            badRow(m_acc.table, m_acc.rows, row,
                   QStringLiteral("řádek nepatří oddělení %1 (ODD_ID %2); oddělení nejdou po sobě.")
                       .arg(m_ref.odd)
                       .arg(m_ref.oddId));
        // The results are dropped on purpose: the calls are there to refuse a row whose unit key
        // is null or not a whole number.
        if (m_kod >= 0)
            m_acc.integerAt(row, m_kod);
        if (m_kodId >= 0)
            m_acc.integerAt(row, m_kodId);
    }

private:
    RowAccess &m_acc;
    CompartmentRef m_ref;
    int m_odd, m_oddId, m_kod, m_kodId;
};

// The element of a designation under its parent: the one this read made
// for the same key (rows of equal designations merge), else a new one. A
// designation the set already holds under another spelling (one the set
// normalises) is found by the set itself.
template <typename T>
T *elementFor(TLesniMnozina *set, QHash<QString, T *> &made, const QString &key, const QString &designation)
{
    // The hash spares a search in the set for each repeated designation. The known element is
    // still made current, so the set ends up in the same state as after creating one.
    if (T *known = made.value(key)) {
        set->SetAktualniPrvek(known);
        return known;
    }
    // Tried first because the hash has already shown that this read made no element for the key.
    set->SetNovyPrvek(designation);
    T *e = dynamic_cast<T *>(set->AktualniPrvek());
    if (!e)
        e = findOrCreate<T>(set, designation);
    // Stored under the caller's key, so a second spelling that leads to the same element gets its
    // own entry pointing to it.
    made.insert(key, e);
    return e;
}

// The rows of a level keyed by one text column under its parent (groups,
// storeys, species): the element of the column's value under the parent,
// merged with the one of an earlier row of the same keys, its designation
// set and the row's values mapped onto it.
template <typename Child, typename Parent, typename SetOf>
auto keyedChildRows(const char *column, QHash<QString, Child *> &made, SetOf setOf)
{
    // The hash is captured by reference, as the next level uses it as its parents. It has to
    // outlive the returned handler, which sestavOddeleni ensures by declaring it before the
    // forRows call.
    return [&made, column, setOf](RowAccess &acc, const sql::Row &row, Parent &parent, const QString &key,
                                  TableMapper &mapper) {
        const QString value = acc.text(row, QLatin1String(column));
        // The child's key is the parent's key with the child's value and a separator added. For
        // stand A, 1 and group 2 it is "A", "1" and "2", each followed by the separator, which is
        // exactly what forRows composes from DIL, POR and PSK when it looks for the parent of a
        // storey.
        auto *child = elementFor<Child>(setOf(parent), made, key + value + QChar(0x1f), value);
        setProp(*child, column, value);
        mapper.map(*child, row);
    };
}

// Walks the rows of a table below a parent level found by `parentKey`.
template <typename Parent, typename Fn>
void forRows(const CompartmentRows &rows, const char *tableName, const QHash<QString, Parent *> &parents,
             const CompartmentRef &odd, const QStringList &parentColumns, Fn &&fn)
{
    const CentralTable &t = centralTable(QLatin1String(tableName));
    const sql::ResultSet &rs = rowsOf(rows, QLatin1String(tableName));
    // Leaves before any column is looked up, so an absent or empty table does not fail for missing
    // key columns.
    if (rs.rows.isEmpty())
        return;
    TableMapper mapper(t, rs);
    RowAccess acc(t, rs);
    CompartmentCheck check(acc, odd);
    std::vector<int> places;
    // The order of parentColumns sets the order of the parts in the key and must match the order
    // in which the parents' hash was filled.
    for (const QString &c : parentColumns)
        places.push_back(acc.index(c));
    QString key;
    Parent *parent = nullptr;
    const sql::Row *previous = nullptr;
    for (const sql::Row &row : rs.rows) {
        // Runs before the parent lookup, so a row of another compartment is reported as such and
        // not as one lacking its parent.
        check(row);
        // The rows come in the order of their keys: most share the parent
        // of the row before, and its key is not made again.
        const bool sameParent = previous && std::all_of(places.begin(), places.end(), [&](int c) {
                                    // A null cell never counts as equal, which sends the row to
                                    // textAt below, where the empty key is reported.
                                    return !isNull(cell(row, c)) && cell(row, c) == cell(*previous, c);
                                });
        if (!sameParent) {
            key.clear();
            for (const int c : places) {
                key += acc.textAt(row, c);
                key += QChar(0x1f);
            }
            parent = parents.value(key);
            // A child row whose parent was not read stops the whole read instead of being dropped
            // silently.
            if (!parent)
                badRow(t, rs, row, QStringLiteral("chybí jeho nadřízený řádek."));
        }
        // The pointer stays valid because the answer is not changed during the walk.
        previous = &row;
        fn(acc, row, *parent, key, mapper);
    }
}

} // namespace

namespace {

// The columns of a table the builder reads: the keys but the unit's pair
// (the statement's condition) and the mapped columns. Columns an
// installation adds are not fetched.
QString readColumns(const CentralTable &t)
{
    // These two have one value throughout the answer, so fetching them for each row would add
    // nothing. CompartmentCheck copes with their absence.
    static const QStringList fixed{QStringLiteral("LHC_KOD"), QStringLiteral("LHC_KOD_ID")};
    QStringList columns;
    for (const QString &k : t.keys)
        if (!fixed.contains(k))
            columns << k;
    // A column that is both key and mapped is listed once, which keeps the select list free of
    // duplicates.
    for (const MappedColumn &c : t.mapped)
        if (!columns.contains(QLatin1String(c.column)))
            columns << QLatin1String(c.column);
    // The kind of afforestation goes to the storey.
    if (QLatin1String(t.name) == QLatin1String("DREV_ZALES") && !columns.contains(QStringLiteral("ZAL_DRUH")))
        columns << QStringLiteral("ZAL_DRUH");
    return columns.join(QStringLiteral(", "));
}

} // namespace

// Names the tables that are filtered by ODD and ODD_ID. nactiRadkyOddeleni runs one query for
// each, and sestavOddeleni picks the answers by name, so their order here does not affect the
// building.
QStringList compartmentTables()
{
    return {QStringLiteral("POROST"),     QStringLiteral("PREKRYV"),  QStringLiteral("POROST_SKUP"),
            QStringLiteral("ETAZ"),       QStringLiteral("DREVINA"),  QStringLiteral("SKODY"),
            QStringLiteral("DREV_ZALES"), QStringLiteral("BEZLESI"),  QStringLiteral("JINE_POZ")};
}

// Fills the given element from its single row in LHC. It throws when the pair is not numeric or
// has no row; if a value in the row is refused midway, the properties set before it stay set.
void NactiLHCZCentralniDatabaze(TLHC &lhc, sql::Connection &db, const QString &kod, const QString &kodId)
{
    const CentralTable &t = centralTable(QStringLiteral("LHC"));
    bool ok1 = false, ok2 = false;
    const qint64 k = kod.trimmed().toLongLong(&ok1), i = kodId.trimmed().toLongLong(&ok2);
    if (!ok1 || !ok2)
        throw CentralDbError(QStringLiteral("LHC_KOD „%1“ a LHC_KOD_ID „%2“ nejsou celá čísla.").arg(kod, kodId));
    const sql::ResultSet rs =
        db.select(QStringLiteral("SELECT * FROM LHC WHERE ") + unitCondition(), unitParams(k, i));
    if (rs.rows.isEmpty())
        throw CentralDbError(
            QStringLiteral("Centrální databáze: LHC_KOD %1, LHC_KOD_ID %2 v tabulce LHC není.").arg(k).arg(i));
    const sql::Row &row = rs.rows.first();
    RowAccess acc(t, rs);
    setProp(lhc, "LHC_KOD", acc.integer(row, QStringLiteral("LHC_KOD")));
    setProp(lhc, "LHC_KOD_ID", acc.integer(row, QStringLiteral("LHC_KOD_ID")));
    TableMapper(t, rs).map(lhc, row);
    // ETAT_TC holds the sum of two values, of which ETAT_TV is recovered by subtraction: a total
    // of 1000 with ETAT_TO 700 gives 300. This has to follow the mapping, which is what puts
    // ETAT_TO into the element.
    const int tc = rs.columnIndex(QStringLiteral("ETAT_TC"));
    if (tc >= 0 && !isNull(row.value(tc))) {
        qint64 total = 0;
        if (!toInteger(row.value(tc), total))
            badRow(t, rs, row, QStringLiteral("ve sloupci ETAT_TC je „%1“ místo celého čísla.").arg(row.value(tc).toString()));
        setProp(lhc, "ETAT_TV", total - propInt(lhc, "ETAT_TO"));
    }
}

// The list is drawn from POROST, so a compartment without a row there is not listed. DISTINCT
// reduces its many stands to one entry, and an unknown unit gives an empty list.
QList<CompartmentRef> seznamOddeleni(sql::Connection &db, qint64 kod, qint64 kodId)
{
    const CentralTable &t = centralTable(QStringLiteral("POROST"));
    const sql::ResultSet rs = db.select(
        QStringLiteral("SELECT DISTINCT ODD, ODD_ID FROM POROST WHERE ") + unitCondition() +
            QStringLiteral(" ORDER BY ODD, ODD_ID"),
        unitParams(kod, kodId));
    QList<CompartmentRef> out;
    out.reserve(rs.rows.size());
    RowAccess acc(t, rs);
    for (const sql::Row &row : rs.rows)
        out.append({acc.integer(row, QStringLiteral("ODD")), acc.integer(row, QStringLiteral("ODD_ID"))});
    return out;
}

CompartmentRows nactiRadkyOddeleni(sql::Connection &db, qint64 kod, qint64 kodId, const CompartmentRef &odd)
{
    QVariantMap params = unitParams(kod, kodId);
    params.insert(QStringLiteral("ODD"), odd.odd);
    params.insert(QStringLiteral("ODD_ID"), odd.oddId);
    CompartmentRows out;
    for (const QString &table : compartmentTables()) {
        const CentralTable &t = centralTable(table);
        // Ordering by the full key puts rows of one parent next to each other, which lets forRows
        // reuse the parent it has just found. It also sets the order in which new elements enter
        // their sets.
        out.insert(table, db.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND ODD = :ODD AND ODD_ID = :ODD_ID "
                                                   "ORDER BY %4")
                                        .arg(readColumns(t), table, unitCondition(), t.keys.join(QStringLiteral(", "))),
                                    params));
    }
    return out;
}

// Works from the rows alone and hands the finished compartment to the caller. Each level fills the
// hash that the next one searches, so the blocks cannot be reordered freely: groups need stands,
// storeys need groups, species need storeys and damages need species. Without rows the result is a
// compartment with only its number and ID set.
std::unique_ptr<TOddeleni> sestavOddeleni(const CompartmentRows &rows, const CompartmentRef &ref)
{
    auto odd = std::make_unique<TOddeleni>();
    setProp(*odd, "ODD", ref.odd);
    odd->SetName(QString::number(ref.odd));
    odd->SetRId(int(ref.oddId));

    // Each list extends the one above by the column that identifies the next level, so a level's
    // parent key equals the key under which that parent was stored.
    const QStringList standKey{QStringLiteral("DIL"), QStringLiteral("POR")};
    const QStringList groupKey = standKey + QStringList{QStringLiteral("PSK")};
    const QStringList storeyKey = groupKey + QStringList{QStringLiteral("ETAZ")};
    const QStringList speciesKey = storeyKey + QStringList{QStringLiteral("DR_ZKR")};

    // Stands: the sub-compartment and the stand by their designations.
    QHash<QString, TPorost *> stands;
    {
        const CentralTable &t = centralTable(QStringLiteral("POROST"));
        const sql::ResultSet &rs = rowsOf(rows, QStringLiteral("POROST"));
        // With no rows none of these helpers looks up a required column, so an empty answer passes
        // through quietly.
        TableMapper mapper(t, rs);
        RowAccess acc(t, rs);
        CompartmentCheck check(acc, ref);
        QHash<QString, TDilec *> dils;
        for (const sql::Row &row : rs.rows) {
            check(row);
            const QString dilText = acc.text(row, QStringLiteral("DIL"));
            const QString porText = acc.text(row, QStringLiteral("POR"));
            // Several stand rows share one sub-compartment. The first row creates it and the later
            // ones find it in dils.
            auto *dil = elementFor<TDilec>(odd->DilecMN(), dils, dilText, dilText);
            setProp(*dil, "DIL", dilText);
            // Built from the same parts in the same order as standKey, because the tables below
            // find their stand by this key.
            const QString key = joinKey({dilText, porText});
            auto *por = elementFor<TPorost>(dil->PorostMN(), stands, key, porText);
            setProp(*por, "POR", porText);
            mapper.map(*por, row);
        }
    }
    QHash<QString, TPorostniSkupina *> groups;
    forRows(rows, "PREKRYV", stands, ref, standKey,
            [](RowAccess &acc, const sql::Row &row, TPorost &por, const QString &, TableMapper &) {
                // Only the category itself is carried over; the mapper is left unused for this
                // table.
                const QString k = acc.text(row, QStringLiteral("KATEGORIE"));
                setProp(*findOrCreate<TKategorie1>(por.Kategorie1Mn(), k), "KATEGORIE", k);
            });
    forRows(rows, "POROST_SKUP", stands, ref, standKey,
            keyedChildRows<TPorostniSkupina, TPorost>("PSK", groups,
                                                      [](TPorost &p) { return p.PorostniSkupinaMN(); }));
    QHash<QString, TEtaz *> storeys;
    forRows(rows, "ETAZ", groups, ref, groupKey,
            keyedChildRows<TEtaz, TPorostniSkupina>("ETAZ", storeys, [](TPorostniSkupina &g) { return g.EtazMN(); }));
    QHash<QString, TDrevina *> species;
    forRows(rows, "DREVINA", storeys, ref, storeyKey,
            keyedChildRows<TDrevina, TEtaz>("DR_ZKR", species, [](TEtaz &e) { return e.DrevinaMN(); }));
    forRows(rows, "SKODY", species, ref, speciesKey,
            [](RowAccess &acc, const sql::Row &row, TDrevina &d, const QString &, TableMapper &mapper) {
                // The set is keyed by text, so the damage kind serves as designation in its
                // decimal form while the property keeps the number. Rows repeating a kind under
                // one species merge into one element.
                const qint64 kind = acc.integer(row, QStringLiteral("POSKOZ_D"));
                auto *p = findOrCreate<TPoskozeni>(d.PoskozeniMN(), QString::number(kind));
                setProp(*p, "POSKOZ_D", kind);
                mapper.map(*p, row);
            });
    forRows(rows, "DREV_ZALES", storeys, ref, storeyKey,
            [](RowAccess &acc, const sql::Row &row, TEtaz &e, const QString &, TableMapper &mapper) {
                const QString code = acc.text(row, QStringLiteral("ZAL_DR"));
                auto *z = findOrCreate<TZalesneni>(e.ZalesneniMN(), code);
                setProp(*z, "ZAL_DR", code);
                mapper.map(*z, row);
                // The kind of afforestation is the storey's own value.
                const int kind = acc.rows.columnIndex(QStringLiteral("ZAL_DRUH"));
                // The storey has a single value but each of its afforestation rows carries one, so
                // the last row with a non-null kind decides.
                if (kind >= 0 && !isNull(row.value(kind)))
                    setProp(e, "ZAL_DRUH", row.value(kind).toString());
            });
    forRows(rows, "BEZLESI", stands, ref, standKey,
            [](RowAccess &acc, const sql::Row &row, TPorost &por, const QString &, TableMapper &mapper) {
                const qint64 bzl = acc.integer(row, QStringLiteral("BZL"));
                // Called for its check only: a null or non-numeric BZL_ID stops the read, and the
                // value is not used here.
                acc.integer(row, QStringLiteral("BZL_ID"));
                auto *b = findOrCreate<TBezlesi>(por.BezlesiMN(), QString::number(bzl));
                setProp(*b, "BZL", bzl);
                mapper.map(*b, row);
            });
    forRows(rows, "JINE_POZ", stands, ref, standKey,
            [](RowAccess &acc, const sql::Row &row, TPorost &por, const QString &, TableMapper &mapper) {
                const qint64 jp = acc.integer(row, QStringLiteral("JP"));
                // JP_ID is checked in the same way as BZL_ID above and not used further.
                acc.integer(row, QStringLiteral("JP_ID"));
                auto *j = findOrCreate<TJinyPozemek>(por.JinyPozemekMN(), QString::number(jp));
                setProp(*j, "JP", jp);
                mapper.map(*j, row);
            });
    return odd;
}

std::unique_ptr<TOddeleni> NactiOddeleniZCentralniDatabaze(sql::Connection &db, qint64 kod, qint64 kodId,
                                                           const CompartmentRef &odd)
{
    return sestavOddeleni(nactiRadkyOddeleni(db, kod, kodId, odd), odd);
}

std::unique_ptr<TOddeleni> NactiOddeleniDleCislaZCentralniDatabaze(sql::Connection &db, const QString &kod,
                                                                   const QString &kodId, const QString &odd)
{
    bool ok1 = false, ok2 = false, ok3 = false;
    const qint64 k = kod.trimmed().toLongLong(&ok1), i = kodId.trimmed().toLongLong(&ok2),
                 o = odd.trimmed().toLongLong(&ok3);
    // Text that is not a number is treated like an unknown compartment and gives null, whereas
    // database and row errors still arrive as exceptions.
    if (!ok1 || !ok2 || !ok3)
        return nullptr;
    // The list is ordered by ODD and then ODD_ID, so if number 5 occurs with IDs 1 and 2, the one
    // with ID 1 is read.
    for (const CompartmentRef &ref : seznamOddeleni(db, k, i))
        if (ref.odd == o)
            return NactiOddeleniZCentralniDatabaze(db, k, i, ref);
    return nullptr;
}

// ---- writing

void vlozRadky(sql::Connection &db, const QString &table, const QStringList &columns, const QList<sql::Row> &rows)
{
    // With no rows the statement would end after VALUES and be invalid, so nothing is sent.
    if (rows.isEmpty() || columns.isEmpty())
        return;
    // The server of the central database loads rows in one stream, without
    // a statement to parse for them.
    if (auto *pg = dynamic_cast<sql::PgConnection *>(&db)) {
        pg->copyRows(table, columns, rows);
        return;
    }
    // Both engines take tens of thousands of parameters in one statement.
    const int perStatement = std::max(1, 20000 / int(columns.size()));
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
    for (qsizetype start = 0; start < rows.size(); start += perStatement) {
        const qsizetype end = std::min(rows.size(), start + perStatement);
        QString statement = head;
        QVariantMap params;
        for (qsizetype r = start; r < end; ++r) {
            statement += r == start ? QStringLiteral("(") : QStringLiteral(", (");
            for (qsizetype c = 0; c < columns.size(); ++c) {
                // Numbered from the start of the batch, so each full batch has the same statement
                // text. The name has to be identical in the statement and in the parameters.
                const QString name = QStringLiteral("v%1_%2").arg(r - start).arg(c);
                statement += (c ? QStringLiteral(", :") : QStringLiteral(":")) + name;
                // A row shorter than the column list yields an empty value here instead of reading
                // past its end.
                params.insert(name, rows[r].value(c));
            }
            statement += QLatin1Char(')');
        }
        db.execute(statement, params);
    }
}

namespace {

// The rows of one table being written, with its columns.
struct TableRows {
    // The columns are fixed by the first row added, and each later row must list its values in
    // that same order.
    QStringList columns;
    QList<sql::Row> rows;
};

// The counterpart of TableMapper::map for writing: turns a property into the value for its column.
QVariant mappedValue(const TObecnyLesniPrvek &e, const MappedColumn &c)
{
    // Emptiness is judged from the property's text because the number alone cannot tell a missing
    // value from a real 0. Reals and texts are passed on without such a test.
    switch (c.kind) {
    case ColumnKind::Integer:
        // A level or code the element does not have is NULL, not 0.
        return propText(e, c.property).trimmed().isEmpty() ? QVariant() : QVariant(propInt(e, c.property));
    case ColumnKind::Real:
        return propReal(e, c.property);
    case ColumnKind::Text:
        return propText(e, c.property);
    }
    return {};
}

// Adds a row: its key values, then the mapped columns of the element, then
// the extra columns.
void addRow(QHash<QString, TableRows> &out, const char *table, const QList<QVariant> &keys,
            const TObecnyLesniPrvek *e, const QList<std::pair<QString, QVariant>> &extra = {})
{
    const CentralTable &t = centralTable(QLatin1String(table));
    TableRows &tr = out[QLatin1String(table)];
    // Set up once per table. Later calls for the table must agree on whether an element is given
    // and on the extra columns, or their values would no longer line up with these names.
    if (tr.columns.isEmpty()) {
        tr.columns = t.keys;
        if (e)
            for (const MappedColumn &c : t.mapped)
                tr.columns << QLatin1String(c.column);
        for (const auto &[name, value] : extra)
            tr.columns << name;
    }
    // The key values are taken as they come, so the caller must give them in the order of the
    // table's keys.
    sql::Row row = keys;
    if (e)
        for (const MappedColumn &c : t.mapped)
            row << mappedValue(*e, c);
    for (const auto &[name, value] : extra)
        row << value;
    tr.rows << row;
}

} // namespace

// Only inserts: it neither removes rows already stored for the compartment nor opens a
// transaction, so both are up to the caller. The compartment's ID is the oddId argument, not the
// one held by the element.
void zapisOddeleni(sql::Connection &db, TOddeleni &odd, qint64 kod, qint64 kodId, qint64 oddId)
{
    QHash<QString, TableRows> out;
    const qint64 oddNo = propInt(odd, "ODD");
    // The common start of each row's key. Every level below appends its own designation to a copy,
    // which repeats the full path of the parents in each child row.
    const QList<QVariant> unit{kod, kodId, oddNo, oddId};
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN())) {
        const QString dilText = propText(*dil, "DIL");
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN())) {
            const QList<QVariant> sk = unit + QList<QVariant>{dilText, propText(*por, "POR")};
            addRow(out, "POROST", sk, por);
            // No element is passed, so these rows consist of the key alone, matching how the
            // reader treats the table.
            for (TKategorie1 *k : ChildrenOf<TKategorie1>(por->Kategorie1Mn()))
                addRow(out, "PREKRYV", sk + QList<QVariant>{propText(*k, "KATEGORIE")}, nullptr);
            for (TBezlesi *b : ChildrenOf<TBezlesi>(por->BezlesiMN()))
                addRow(out, "BEZLESI", sk + QList<QVariant>{propInt(*b, "BZL"), 0}, b);
            // MAJ_KOD is taken from the stand, not from the plot itself.
            for (TJinyPozemek *j : ChildrenOf<TJinyPozemek>(por->JinyPozemekMN()))
                addRow(out, "JINE_POZ", sk + QList<QVariant>{propInt(*j, "JP"), 0, propText(*por, "MAJ_KOD")}, j);
            for (TPorostniSkupina *g : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN())) {
                const QList<QVariant> gk = sk + QList<QVariant>{propText(*g, "PSK")};
                addRow(out, "POROST_SKUP", gk, g);
                for (TEtaz *e : ChildrenOf<TEtaz>(g->EtazMN())) {
                    const QList<QVariant> ek = gk + QList<QVariant>{propText(*e, "ETAZ")};
                    addRow(out, "ETAZ", ek, e);
                    for (TDrevina *d : ChildrenOf<TDrevina>(e->DrevinaMN())) {
                        const QList<QVariant> dk = ek + QList<QVariant>{propText(*d, "DR_ZKR")};
                        addRow(out, "DREVINA", dk, d);
                        for (TPoskozeni *p : ChildrenOf<TPoskozeni>(d->PoskozeniMN()))
                            addRow(out, "SKODY", dk + QList<QVariant>{propInt(*p, "POSKOZ_D")}, p);
                    }
                    // The storey's kind is repeated on each of its afforestation rows, from which
                    // sestavOddeleni puts it back on the storey.
                    for (TZalesneni *z : ChildrenOf<TZalesneni>(e->ZalesneniMN()))
                        addRow(out, "DREV_ZALES", ek + QList<QVariant>{propText(*z, "ZAL_DR")}, z,
                               {{QStringLiteral("ZAL_DRUH"), propText(*e, "ZAL_DRUH")}});
                }
            }
        }
    }
    // The hash has no useful order, so the list decides: a parent row has to exist before rows
    // that refer to it. Tables for which the tree gave no rows are passed over.
    for (const QString &table : tablesParentsFirst())
        if (out.contains(table))
            vlozRadky(db, table, out[table].columns, out[table].rows);
}

void zapisLHC(sql::Connection &db, TLHC &lhc)
{
    const CentralTable &t = centralTable(QStringLiteral("LHC"));
    QStringList columns = t.keys;
    // The two values stand in the order of the table's keys, which has to be this pair.
    sql::Row row{propInt(lhc, "LHC_KOD"), propInt(lhc, "LHC_KOD_ID")};
    for (const MappedColumn &c : t.mapped) {
        columns << QLatin1String(c.column);
        row << mappedValue(lhc, c);
    }
    // The total is computed anew from its two parts, the reverse of the subtraction in
    // NactiLHCZCentralniDatabaze: 700 and 300 are stored as 1000.
    columns << QStringLiteral("ETAT_TC");
    row << propInt(lhc, "ETAT_TO") + propInt(lhc, "ETAT_TV");
    vlozRadky(db, QStringLiteral("LHC"), columns, {row});
}

} // namespace pluvo::central
