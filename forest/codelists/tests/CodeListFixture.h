#pragma once

// A small code-list set written by our own writers, the same rows as Paradox
// tables (through the table engine) and as an SQLite database (through
// libsqlite3): species, forest types, cadastral areas with their
// municipalities and ORP, special statuses, non-stocked land kinds, the
// growth table, a source's stand-category table and its forest-type table,
// and the lists of the names of stored codes. Tests and benchmarks
// make it in a temporary program folder; nothing binary is kept in the tree.
//
// Layout under the program folder:
//   ciselnik/*.DB                the program's Paradox code lists
//   zdroj/KATEGPOR.DB            a source's stand-category table (bound)
//   zdroj/PLT_LT.DB              a source's forest-type table (bound)
//   zdroj/ORGUR1.DB ... OLH.DB   a source's organisational levels and
//                                forest managers (bound)
//   CiselLITE/ciselniky.s3db     the SQLite code-list database

#include "platform/port/sql/RowStore.h"

namespace sql {
class SqliteConnection;
}

namespace pluvo::fixture {

struct Table {
    QString paradoxFolder; // "ciselnik" or "zdroj"; empty: SQLite only
    QString paradoxFile;
    QString sqliteTable; // empty: Paradox only
    QList<sql::FieldInfo> fields;
    int keyFields = 1;
    QList<sql::Row> rows;
};

// The fixture's tables; `extraCadastralAreas` more generated cadastral areas
// (with municipalities and ORP rows) make the large tables of benchmarks.
QList<Table> CodeListTables(int extraCadastralAreas = 0);

// The code lists of the names of stored codes (part of CodeListTables):
// each a few rows made from the cases of the name getters.
QList<Table> NameListTables();

// Writes every table into the program folder (made when missing).
void WriteCodeListFixture(const QString &programFolder, int extraCadastralAreas = 0);

// One table written as a Paradox table under the program folder (into its
// `paradoxFolder`), or into an open SQLite database.
void WriteParadoxTable(const QString &programFolder, const Table &table);
void WriteSqliteTable(sql::SqliteConnection &connection, const Table &table);

// The growth table's increment of a row, which tells the row read.
int GrowthRowValue(int vek, int vekPred);

// The code of the n-th generated cadastral area.
int GeneratedCadastralArea(int n);

} // namespace pluvo::fixture
