#pragma once

// Plan-level lists kept in tables whose columns are named like the
// published properties of their elements: a column and a property of the
// same name (letter case aside) exchange their value as text. Element-valued
// properties are skipped: their text is no value a table can keep.

#include "forest/stores/sqlite/LiteRowMaps.h"

#include "platform/port/sql/SqliteConnection.h"

namespace pluvo {

class TElement;
class TLesniMnozina;

// The row's values for the table's columns: a property's text where the
// element publishes one of the column's name, else NULL.
QList<QVariant> ulozRadekDoLite(const TElement &e, const QStringList &columns);
// Reads the row into the element's properties of the columns' names. On a
// failure shows "Nemohu načíst nactiRadekZLiteZuku tabulka:" with the table
// and the trace of the columns reached, and skips the rest of the row.
void nactiRadekZLiteZuku(TElement &e, const lite::ColumnIndex &columns, const sql::Row &row, const QString &table);
// One new element per row, named by the row's count from 0 after the
// elements the set holds; a name the set already has skips its row.
void nactiZukZLite(TLesniMnozina &set, sql::SqliteConnection &db, const QString &table);
// One row per element of the set, appended in one transaction (all or none;
// a savepoint of the transaction already open).
// Throws sql::SqlError.
void ulozZukDoLite(TLesniMnozina &set, sql::SqliteConnection &db, const QString &table);

} // namespace pluvo
