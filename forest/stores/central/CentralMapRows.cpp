/*
 * Handles the map rows of a management unit on a PostgreSQL server with PostGIS: looks whether the
 * three map tables are there, creates them from a built-in script, and deletes, renumbers or
 * copies one unit's rows. Those last three ask mapTablesExist first and quietly answer 0 without
 * the tables, while checkMapTables throws an error that says what is lacking. No transaction is
 * begun or ended here, so changes to several tables hold together only inside one of the caller's.
 */
#include "forest/stores/central/CentralMapRows.h"

#include "forest/stores/central/CentralTables.h"

#include "forest/stores/central/MapSchemaText.h"
#include "platform/port/sql/PgConnection.h"

namespace pluvo::central {

namespace {

// Where the server keeps a table of that name (folded to small letters as
// the script's names are); none when it has none.
bool tableExists(sql::Connection &db, const QString &table)
{
    // to_regclass answers NULL for an unknown name instead of raising an error, so asking inside a
    // transaction does not break it.
    const sql::ResultSet r = db.select(QStringLiteral("SELECT to_regclass(:NAZEV) IS NOT NULL"),
                                       {{QStringLiteral("NAZEV"), table.toLower()}});
    return !r.rows.isEmpty() && r.rows.first().value(0).toBool();
}

bool postgisInstalled(sql::Connection &db)
{
    // pg_extension lists what was created in this database, not what the server merely has
    // available to install.
    const sql::ResultSet r =
        db.select(QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'postgis'"));
    return !r.rows.isEmpty() && r.rows.first().value(0).toLongLong() > 0;
}

bool onServer(sql::Connection &db)
{
    return dynamic_cast<sql::PgConnection *>(&db) != nullptr;
}

} // namespace

const QStringList &mapTables()
{
    static const QStringList t{QStringLiteral("MAPA_LHC"), QStringLiteral("MAPA_PLOCHY"),
                               QStringLiteral("MAPA_LINIE")};
    return t;
}

bool mapTablesExist(sql::Connection &db)
{
    // Asked first because to_regclass belongs to PostgreSQL; another kind of connection gets false
    // without a query.
    if (!onServer(db))
        return false;
    for (const QString &t : mapTables())
        if (!tableExists(db, t))
            return false;
    return true;
}

// The checks go from the widest cause to the narrowest and the first that fails throws. Missing
// tables are gathered before the throw, so one message names them all.
void checkMapTables(sql::Connection &db)
{
    if (!onServer(db))
        throw CentralDbError(
            QStringLiteral("Mapy LHC lze ukládat jen do centrální databáze na serveru PostgreSQL s "
                           "rozšířením PostGIS; databáze %1 jím není.")
                .arg(db.displayName()));
    if (!postgisInstalled(db))
        throw CentralDbError(
            QStringLiteral("V centrální databázi %1 není rozšíření PostGIS: mapy LHC do ní nelze "
                           "ukládat. Správce databáze je přidá skriptem databaze/mapy_postgis.sql ze složky programu.")
                .arg(db.displayName()));
    QStringList missing;
    for (const QString &t : mapTables())
        if (!tableExists(db, t))
            missing << t;
    if (!missing.isEmpty())
        throw CentralDbError(
            QStringLiteral("V centrální databázi %1 chybí tabulky map LHC (%2). Správce databáze "
                           "je vytvoří skriptem databaze/mapy_postgis.sql ze složky programu.")
                .arg(db.displayName(), missing.join(QStringLiteral(", "))));
}

QString mapSchemaScript()
{
    return QString::fromUtf8(kMapSchemaScript);
}

void createMapSchema(sql::Connection &db)
{
    runScript(db, mapSchemaScript());
}

// A statement ends only at a line whose last character is a semicolon, which is cut off before
// execution. Two statements on one line therefore go out together, and a comment after the
// semicolon hides the end. Text after the last such line is not run.
void runScript(sql::Connection &db, const QString &script)
{
    QString statement;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("--")))
            continue;
        statement += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            statement = statement.trimmed();
            statement.chop(1);
            db.execute(statement);
            statement.clear();
        }
    }
}

int deleteUnitMap(sql::Connection &db, qint64 kod, qint64 kodId)
{
    if (!mapTablesExist(db))
        return 0;
    int rows = 0;
    // Walks the list backwards, so MAPA_LHC, the first to be filled by a copy, is emptied last.
    // The index is signed because the loop ends at -1.
    for (qsizetype i = mapTables().size() - 1; i >= 0; --i)
        rows += db.execute(QStringLiteral("DELETE FROM %1 WHERE ").arg(mapTables()[i]) + unitCondition(),
                           unitParams(kod, kodId));
    return rows;
}

int renumberUnitMap(sql::Connection &db, qint64 kod, qint64 kodId, qint64 newKod, qint64 newKodId)
{
    if (!mapTablesExist(db))
        return 0;
    // The old pair serves the WHERE and the new one the SET, so they need different parameter
    // names in one map.
    QVariantMap p = unitParams(kod, kodId);
    p.insert(QStringLiteral("NOVY_KOD"), newKod);
    p.insert(QStringLiteral("NOVY_ID"), newKodId);
    int rows = 0;
    for (const QString &t : mapTables())
        rows += db.execute(
            QStringLiteral("UPDATE %1 SET LHC_KOD = :NOVY_KOD, LHC_KOD_ID = :NOVY_ID WHERE ").arg(t) +
                unitCondition(),
            p);
    return rows;
}

int copyUnitMap(sql::Connection &source, qint64 kod, qint64 kodId, sql::Connection &target, qint64 newKod,
                qint64 newKodId)
{
    if (!mapTablesExist(source) || !mapTablesExist(target))
        return 0;
    int rows = 0;
    for (const QString &t : mapTables()) {
        // The columns as the source has them; geometries and JSON values
        // travel as their texts, which the target's columns read back.
        const QStringList columns =
            source.select(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(t)).columns;
        // Used only within one connection, where the server sets the new pair while copying. The
        // names must match in capitals, or the rows would keep the old pair.
        QStringList select;
        for (const QString &c : columns)
            select << (c == QLatin1String("LHC_KOD")      ? QStringLiteral("CAST(:NOVY_KOD AS INTEGER)")
                       : c == QLatin1String("LHC_KOD_ID") ? QStringLiteral("CAST(:NOVY_ID AS INTEGER)")
                                                          : c);
        if (&source == &target) {
            QVariantMap p = unitParams(kod, kodId);
            p.insert(QStringLiteral("NOVY_KOD"), newKod);
            p.insert(QStringLiteral("NOVY_ID"), newKodId);
            rows += target.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4")
                                       .arg(t, columns.join(QStringLiteral(", ")),
                                            select.join(QStringLiteral(", ")), unitCondition()),
                                   p);
            continue;
        }
        sql::ResultSet found = source.select(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                 .arg(columns.join(QStringLiteral(", ")), t, unitCondition()),
                                             unitParams(kod, kodId));
        const int kodColumn = found.columnIndex(QStringLiteral("LHC_KOD"));
        const int idColumn = found.columnIndex(QStringLiteral("LHC_KOD_ID"));
        for (sql::Row &r : found.rows) {
            r[kodColumn] = newKod;
            r[idColumn] = newKodId;
        }
        // The cast holds because mapTablesExist(target) is true only for a PgConnection. An error
        // from the block goes to the caller, without the row by row second try that plan tables
        // get.
        static_cast<sql::PgConnection &>(target).copyRows(t, columns, found.rows);
        rows += int(found.rows.size());
    }
    return rows;
}

} // namespace pluvo::central
