#pragma once

// What lies beside the stand hierarchy in the PHS folder of an SQLite
// store: the plan's own code lists in PHS.s3db, and the moves of the
// plan-level tables, the code lists and phs.ini between a generation-98
// Paradox store and an SQLite store.

#include "platform/port/bde/Table.h"
#include "platform/port/sql/SqliteConnection.h"

#include <QString>

#include <memory>

namespace pluvo {

class TCiselPluvo;
class TFOVR98VCL;
class TOvr98;

// ---- code lists

// Replaces TAB_HS, orgur1, orgur2, orgur3 (only when its list has
// elements), OLH and MAJETKY by the lists, all in one transaction: either
// every table holds the lists or none changed. An organisational unit
// without a description gets "-" (the element too). A manager's row holds
// its position as Kod and its identification number in ICO_RC; an owner
// code is stored once, the first owner's. A management set the table
// refuses is left out. Throws sql::SqlError.
void UlozCiselPluvo_DBVCL(TCiselPluvo &pluvo, TFOVR98VCL &vcl);
// Adds the tables' rows to the lists: the PHS-wide lists by name, the
// managers and management sets only into empty lists (a manager's code from
// ICO_RC when it holds one), the organisational units and thinning rows
// appended, and "Není SCHU" once. A row the list held before the reading
// (the same values) is not added again, so reading twice adds nothing.
// Both layouts of the thinning table are read. The owners are not read.
void NactiCiselPluvo_DBVCL(TCiselPluvo &pluvo, TFOVR98VCL &vcl);

// ---- copying rows between the stores

// Appends rows to a table of an SQLite database. A column of the source
// that the table lacks is added to it first, so that nothing of the source
// is lost on the way.
class LiteRowTarget {
public:
    LiteRowTarget(sql::SqliteConnection &db, const QString &table, const QList<bde::FieldDef> &sourceFields);
    const QString &table() const { return m_table; }
    // Inserts the source's current row: a column goes by position when the
    // target's column at the same position has the same name, else by name
    // (letter case aside); a text column the source leaves empty gets the
    // empty text, not null. `trace` receives the values that went by
    // position, each followed by "#". Throws LiteStoreError naming table,
    // row (from 1) and column when a value cannot be read or written.
    void append(bde::Table &source, int rowNumber, QString *trace = nullptr);

private:
    sql::SqliteConnection &m_db;
    QString m_table;
    QList<int> m_target;      // per source column: the target column, -1 none
    QList<bool> m_byPosition; // per source column
    QList<bool> m_text;       // per target column: a text column
    std::unique_ptr<sql::PreparedStatement> m_insert;
    int m_targetColumns = 0;
};

// Appends every row of the Paradox table (opened when closed) to the
// SQLite table. Throws LiteStoreError (bde::BdeError of the table itself).
void KopirujTabulkuDoQuery(bde::Table &table, sql::SqliteConnection &db, const QString &targetTable);
void KopirujRadekDoQuery(bde::Table &source, LiteRowTarget &target, int rowNumber);
// Appends every row of the SQLite table to the Paradox table (opened when
// closed), columns by the same rule. Throws LiteStoreError naming table,
// row and column of a value the Paradox column cannot hold; the row being
// inserted is dropped.
void KopirujQueryDoTabulky(sql::SqliteConnection &db, const QString &sourceTable, bde::Table &table);
void KopirujRadekDoTabulky(const sql::ResultSet &source, int row, bde::Table &table);

// ---- the plan settings

// Writes section ObecneParametry of folder/phs.ini from the module's plan
// options; other keys of the file stay. The Paradox module writes no
// VerzeProZezuzi (it keeps none). False when the file cannot be written.
bool UlozPhsIniLite(const TFOVR98VCL &vcl, const QString &folder);
bool UlozPhsIniParadox(const TOvr98 &ovr, const QString &folder);

// ---- the conversions

// Paradox to SQLite: the plan-level tables of the SQLite store are emptied
// and filled from the Paradox tables (KATEGPOR into the category database,
// MelDrVyhl only when its Paradox file exists), then the PHS-wide code
// lists, the management sets and the organisational units of `pluvo` are
// written, and phs.ini of the SQLite store gets the Paradox store's
// options. One transaction per database: a failure leaves both stores as
// they were and is a LiteStoreError (a Czech message naming table, row and
// column where one is to blame).
void PrevedPHSzParadoxuDoLite(TOvr98 &ovr, TFOVR98VCL &vcl, TCiselPluvo &pluvo);
// SQLite to Paradox: the plan-level Paradox tables (KATEGPOR and MelDrVyhl
// too) are emptied and filled from the SQLite tables, orgur1 to orgur3 go
// into ORGUR1.DB to ORGUR3.DB, the code lists are saved as model files into
// `phsFolder` (the unit's PHS folder) and phs.ini of the Paradox store gets
// the SQLite store's options. The table files are journalled: a failure
// puts every table back as it was (also after a killed program, when the
// store is opened next) and is a LiteStoreError.
void PrevedPHSzLiteDoParadoxu(TOvr98 &ovr, TFOVR98VCL &vcl, TCiselPluvo &pluvo, const QString &phsFolder);

} // namespace pluvo
