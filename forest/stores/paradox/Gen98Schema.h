#pragma once

// The tables of a generation-98 plan store: the data folder with the stand
// hierarchy (linked by ID/VAZBA), the plan-level folder PHS beside it, and
// the columns, keys and indexes each table is created with.
//
// A column knows where it comes from: the oldest templates the program still
// opens carry the Template columns; the others are added in place when a
// store is opened (Opening), or only in one of the program's versions
// (national park, ZURU, Czech Switzerland), or by the writers of the header and the plan lists.
// A new store is created with every column of the versions switched on.

#include "platform/port/bde/TableBackend.h"

#include <QList>
#include <QString>

namespace pluvo::gen98 {

enum class ColumnOrigin {
    Template, // in every template
    Opening,  // added when a store is opened
    Park,     // national-park version only
    Zuru,     // ZURU version only
    VovAzor,  // Czech Switzerland version only
    Writer,   // added by the header and plan-list writers when they miss it
};

struct ColumnDef {
    QString name;
    bde::FieldType type = bde::FieldType::String;
    int size = 0;     // texts
    int oldSize = 0;  // texts wider than in old templates: their width there
    ColumnOrigin origin = ColumnOrigin::Template;
    bool required = false;
};

struct TableDef {
    QString file;   // "POROST.DB"
    bool planLevel = false; // in the PHS folder
    QList<ColumnDef> columns;
    int primaryKeyFields = 0;
    QList<bde::IndexDef> indexes;
};

// Which versions' columns a created table carries.
struct Versions {
    bool park = false;
    bool zuru = false;
    bool vovAzor = false;
};

// Which columns to create a table with.
enum class Age { Current, OldTemplate };

// The Paradox password the store's tables may carry.
QString tablePassword();
// Puts that password on the engine's list (removed first, then added), so
// that every table of a store opens without asking.
void registerTablePassword();

// Every table of the data folder, in creation order (ID.DB last).
const QList<TableDef> &dataTables();
// The tables of the plan-level folder.
const QList<TableDef> &planTables();
// A code list of the program's folder CISELNIK: its component, its file and
// the columns the store needs it to have (none declared: opened as it is).
struct CodeListDef {
    QString component;
    QString file;
    QList<ColumnDef> declared;
    bool optional = false; // the cadastral and municipal lists
};
const QList<CodeListDef> &codeLists();
// Writes each code list with its declared columns (a key on the first one)
// into the folder, for a new installation's skeleton and for tests.
void createCodeLists(const QString &folder);
// Whether an open table has every declared column with its type (and width
// for texts); the first missing or different column otherwise.
QString missingDeclaredColumn(const bde::TableSchema &have, const CodeListDef &def);

// A table of either folder by file name (case-insensitive); nullptr if none.
const TableDef *findTable(const QString &file);

// The schema a table is created with.
bde::TableSchema schemaOf(const TableDef &def, Age age = Age::Current, const Versions &versions = {});

// The index the store opens a linked table on: "VAZBA" for the children,
// the composite proposal index of NAVRH.DB.
inline constexpr const char *kVazbaIndex = "VAZBA";
inline constexpr const char *kNavrhIndex = "VazDruhId";

} // namespace pluvo::gen98
