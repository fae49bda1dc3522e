#pragma once

// The units' maps beside their plans in the central database: the tables
// MAPA_LHC, MAPA_PLOCHY and MAPA_LINIE of the script mapy_postgis.sql, on a
// PostgreSQL server with PostGIS. What the unit list does to a unit's plan
// rows (delete, renumber, copy) it does to the unit's map rows in the same
// transaction, where the database has the map tables; a database without
// them (an SQLite file, a server without PostGIS) keeps its plans alone.

#include "platform/port/sql/Connection.h"

#include <QString>
#include <QStringList>

namespace pluvo::central {

// The map tables, parents first.
const QStringList &mapTables();

// Whether the database holds the three map tables (false on SQLite).
bool mapTablesExist(sql::Connection &db);
// Throws CentralDbError with a Czech message when the database cannot keep
// maps: no PostgreSQL server, no PostGIS on it, or no map tables.
void checkMapTables(sql::Connection &db);

// The script and running it (the extension is made when missing, which
// needs the right to make it).
QString mapSchemaScript();
void createMapSchema(sql::Connection &db);

// Statements of a script run one by one: they end with ";" at a line's
// end, comments are whole lines beginning with "--".
void runScript(sql::Connection &db, const QString &script);

// Inside the caller's transaction, where the map tables exist: the unit's
// map rows deleted, given the new pair, copied under a new pair (into the
// same database or another one that has the tables). Answer the number of
// rows concerned; 0 without the tables.
int deleteUnitMap(sql::Connection &db, qint64 kod, qint64 kodId);
int renumberUnitMap(sql::Connection &db, qint64 kod, qint64 kodId, qint64 newKod, qint64 newKodId);
int copyUnitMap(sql::Connection &source, qint64 kod, qint64 kodId, sql::Connection &target, qint64 newKod,
                qint64 newKodId);

} // namespace pluvo::central
