#pragma once

// A small code-list set written by our own writers, the same rows as Paradox
// tables (through the table engine) and as an SQLite database (through
// libsqlite3): species, forest types, cadastral areas with their
// municipalities and ORP, special statuses, non-stocked land kinds, the
// growth table and a source's stand-category table. Tests and benchmarks
// make it in a temporary program folder; nothing binary is kept in the tree.
//
// Layout under the program folder:
//   ciselnik/*.DB                the program's Paradox code lists
//   zdroj/KATEGPOR.DB            a source's stand-category table (bound)
//   CiselLITE/ciselniky.s3db     the SQLite code-list database

#include "platform/port/sql/RowStore.h"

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

// Writes every table into the program folder (made when missing).
void WriteCodeListFixture(const QString &programFolder, int extraCadastralAreas = 0);

// The code of the n-th generated cadastral area.
int GeneratedCadastralArea(int n);

} // namespace pluvo::fixture
