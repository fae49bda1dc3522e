#pragma once

// The tables of a generation-97 plan store: the data folder with the stand
// hierarchy linked by ID/VAZBA (other land and other areas hang under the
// compartment), the plan-level folder PHS beside it, and the code lists of
// the program's folder CISELNIK. Each table lists the columns the data
// module declares: a table that lacks one of them does not open.

#include "forest/stores/paradox/Gen98Schema.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pluvo::gen97 {

using gen98::ColumnDef;
using gen98::TableDef;

// The tables of the data folder (LHC.DB and ID.DB included).
const QList<TableDef> &dataTables();
// The plan-level tables the module opens (ORGUR1.DB and ORGUR2.DB among them).
const QList<TableDef> &planTables();
// The code lists of CISELNIK, with the species list CIS_DREV.DB.
const QList<TableDef> &codeLists();
// A table of any of the three lists by file name (case-insensitive).
const TableDef *findTable(const QString &file);

// The schema of a table without the named columns (for writing old tables
// that the opening repairs).
bde::TableSchema schemaWithout(const TableDef &def, const QStringList &omitted = {});

// The first declared column the schema lacks (empty when it has them all);
// `omitted` are columns this view of the table does not declare.
QString missingColumn(const bde::TableSchema &have, const TableDef &def, const QStringList &omitted = {});

// Writes an empty store: the data and plan-level tables (the folders made
// when missing), each without the columns listed for its file in
// `omitted` ("BEZLESI.DB" -> {"Vyuziti"}); tables named in `skipped` are
// not written at all.
struct Omissions {
    QList<std::pair<QString, QStringList>> columns;
    QStringList skipped;
    QStringList omittedOf(const QString &file) const;
};
void createStore(const QString &sourceFolder, const Omissions &omissions = {});
// Writes every code list into the folder, empty; a list the generation-98
// store declares too carries its columns as well.
void createCodeLists(const QString &folder);

} // namespace pluvo::gen97
