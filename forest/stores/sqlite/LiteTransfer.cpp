// Element transfer by property name between plan-level tables and sets.

#include "forest/stores/sqlite/LiteTransfer.h"

#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/stores/sqlite/LiteStoreCache.h"

#include "platform/core/elements/Reflection.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

// The element's published property of the column's name that holds a
// value (not an element); none otherwise.
bool transfers(const TElement &e, const QString &column)
{
    // A name the class information does not list still counts when the element itself answers to
    // it; there is then no kind or getter to test.
    const PropInfo *p = e.classInfo().property(column);
    if (!p) {
        if (!e.HasPropertyByName(column))
            return false;
        return true;
    }
    return p->kind != tkClass && p->hasGetter();
}

} // namespace

QList<QVariant> ulozRadekDoLite(const TElement &e, const QStringList &columns)
{
    QList<QVariant> values;
    values.reserve(columns.size());
    // A column without a matching property gives an invalid QVariant, so the values stay aligned
    // with the columns.
    for (const QString &column : columns)
        values << (transfers(e, column) ? QVariant(e.GetPropertyStringByName(column)) : QVariant());
    return values;
}

void nactiRadekZLiteZuku(TElement &e, const lite::ColumnIndex &columns, const sql::Row &row, const QString &table)
{
    // For columns ID and TEXT where the element lacks ID, the trace grows to "zz  0 ID 1 TEXT a  b
    // ". Ending in " a " it means that reading or setting the last named column failed. Values set
    // before the failure stay in the element.
    QString trace = QStringLiteral("zz ");
    try {
        // Both bounds are checked, so a row shorter than the column list leaves the remaining
        // properties as they were.
        for (int i = 0; i < columns.names().size() && i < row.size(); ++i) {
            const QString &column = columns.names().at(i);
            trace += QLatin1Char(' ') + QString::number(i) + QLatin1Char(' ') + column;
            if (!transfers(e, column))
                continue;
            trace += QStringLiteral(" a ");
            e.SetPropertyStringByName(column, lite::textValue(row.at(i), "hodnota"));
            trace += QStringLiteral(" b ");
        }
    } catch (const std::exception &) {
        port::showMessage(QStringLiteral("Nemohu načíst nactiRadekZLiteZuku tabulka:") + table + QStringLiteral(" + ") + trace);
    }
}

void nactiZukZLite(TLesniMnozina &set, sql::SqliteConnection &db, const QString &table)
{
    sql::ResultSet rs;
    try {
        rs = db.select(QStringLiteral("SELECT * FROM ") + sql::SqliteConnection::quoteIdentifier(table));
    } catch (const sql::SqlError &) {
        port::showMessage(QStringLiteral("problém nactiZukZLite: ") + set.GetName());
        return;
    }
    // Built once from the result's own columns and shared by all its rows.
    const lite::ColumnIndex columns(rs.columns);
    for (int k = 0; k < rs.rows.size(); ++k) {
        // The row goes into whatever element is current after this call; with none current, the
        // row is passed over.
        set.SetNovyPrvek(QString::number(k));
        if (TElement *e = set.AktualniPrvek())
            nactiRadekZLiteZuku(*e, columns, rs.rows.at(k), table);
    }
}

void ulozZukDoLite(TLesniMnozina &set, sql::SqliteConnection &db, const QString &table)
{
    // The table's column order fixes the names, the marks and, through ulozRadekDoLite, the
    // values. For KOD and POPIS the marks are "?, ?" and each row binds two values.
    QStringList columns;
    for (const sql::SqliteColumn &c : db.columns(table))
        columns << c.name;
    QStringList names, marks;
    for (const QString &c : columns) {
        names << sql::SqliteConnection::quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    // An exception from any insert leaves before commit(), and the destructor then takes back the
    // rows already appended.
    lite::LiteTransaction transaction(db);
    sql::PreparedStatement insert = db.prepare(QStringLiteral("INSERT INTO ") + sql::SqliteConnection::quoteIdentifier(table) +
                                               QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                                               QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                                               QLatin1Char(')'));
    for (int i = 0; i < set.GetCount(); ++i)
        if (TElement *e = set.Get(i))
            insert.execute(ulozRadekDoLite(*e, columns));
    transaction.commit();
}

} // namespace pluvo
