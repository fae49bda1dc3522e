#pragma once

// Reading a management unit from the central plan database into the forest
// model: the header row into the unit's TLHC, and one compartment at a time
// with everything below it into a new TOddeleni.
//
// A compartment is read with one query per table, ordered by the table's
// keys, and the rows are joined to their parents in memory by their key
// columns, not with one query per stand, group or storey. Rows with equal
// designations merge into one element (the later row's values win).
// A row the readers cannot take (a key that is NULL, a text in a number
// column, a row of another compartment or one whose parent is missing) is
// a CentralDbError naming the table and the row's key.

#include "forest/stores/central/CentralTables.h"

#include "platform/port/sql/Connection.h"

#include <QHash>

#include <memory>

namespace pluvo {

class TLHC;
class TOddeleni;

namespace central {

// A compartment of a unit: its number and the ODD_ID that tells apart two
// compartments of one number.
struct CompartmentRef {
    qint64 odd = 0;
    qint64 oddId = 0;
    bool operator==(const CompartmentRef &) const = default;
};

// The rows of one compartment, table by table, as the server answered them
// (POROST, PREKRYV, POROST_SKUP, ETAZ, DREVINA, SKODY, DREV_ZALES, BEZLESI,
// JINE_POZ; a missing table counts as empty).
using CompartmentRows = QHash<QString, sql::ResultSet>;

// The tables a compartment is read from.
QStringList compartmentTables();

// The header row (ETAT_TV = ETAT_TC - ETAT_TO). Throws CentralDbError when
// the unit has no row or a value cannot be read.
void NactiLHCZCentralniDatabaze(TLHC &lhc, sql::Connection &db, const QString &kod, const QString &kodId);

// The unit's compartments in the order of ODD and ODD_ID.
QList<CompartmentRef> seznamOddeleni(sql::Connection &db, qint64 kod, qint64 kodId);

// Fetches the rows of one compartment: one statement per table.
CompartmentRows nactiRadkyOddeleni(sql::Connection &db, qint64 kod, qint64 kodId, const CompartmentRef &odd);

// Builds the compartment from its rows. Throws CentralDbError.
std::unique_ptr<TOddeleni> sestavOddeleni(const CompartmentRows &rows, const CompartmentRef &odd);

// The compartment with its rows fetched and built.
std::unique_ptr<TOddeleni> NactiOddeleniZCentralniDatabaze(sql::Connection &db, qint64 kod, qint64 kodId,
                                                           const CompartmentRef &odd);
// The first compartment of that number (blanks ignored; the smallest
// ODD_ID); none when the unit has no such compartment.
std::unique_ptr<TOddeleni> NactiOddeleniDleCislaZCentralniDatabaze(sql::Connection &db, const QString &kod,
                                                                   const QString &kodId, const QString &odd);

// Writes a compartment of the model as rows of the unit (new rows, in the
// caller's transaction), the way the readers read them back: the loading
// of a unit into the database, used by the tests and benchmarks.
void zapisOddeleni(sql::Connection &db, TOddeleni &odd, qint64 kod, qint64 kodId, qint64 oddId);
// The header row of a unit.
void zapisLHC(sql::Connection &db, TLHC &lhc);

// Inserts rows into a table by its column names, many rows per statement.
void vlozRadky(sql::Connection &db, const QString &table, const QStringList &columns, const QList<sql::Row> &rows);

} // namespace central
} // namespace pluvo
