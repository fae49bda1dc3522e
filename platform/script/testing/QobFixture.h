#pragma once

// A forest-description folder of Paradox tables written by our table
// engine, for the tests and benchmarks of the copy into SQLite:
//
//   <root>/qob/ps.DB       PSK with blanks inside, texts with quotes
//   <root>/qob/etaz.DB     ETAZ with blanks, ZAKM_ET, a date, a number
//   <root>/qob/popis.txt   not a table
//   <root>/PHS/ps.DB       the plan's own table, copied as "phs_ps"

#include <QString>

namespace pluvo::test {

// Writes the folders under root; answers the path of "qob".
QString WriteQobFixture(const QString &root);

// A table "porost.DB" of `rows` rows in the folder, for timing.
void WriteLargeQobTable(const QString &folder, int rows);

} // namespace pluvo::test
