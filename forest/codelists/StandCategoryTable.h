#pragma once

// The stand-category table of a source ("KATEGPOR.DB" or the SQLite table
// "kategpor"): forest categories, notes and special statuses recorded per
// stand, per sub-compartment, per compartment or for the whole unit ("ODD"
// "0"). Each lookup takes the rows of the smallest unit that has any: the
// stand's own, else its sub-compartment's, else its compartment's, else the
// unit's; rows of larger units are never added to a smaller unit's rows.
// The table is searched by key ranges on "ODD;DIL;POR;ID".

#include <QString>

namespace pluvo {

class TMujTFDQueryTTable;

// "Kategorie" of the rows, distinct, joined by "/", blanks removed; "10"
// when no row applies.
QString StandCategoriesFromTable(const QString &compartment, const QString &dil, const QString &por,
                                 TMujTFDQueryTTable *table);
// "Poznamka" of the rows, each followed by ";"; empty when no row applies or
// the table has no such field.
QString StandNotesFromTable(const QString &compartment, const QString &dil, const QString &por,
                            TMujTFDQueryTTable *table);
// "Org_Uroven2" of the rows, distinct, joined by "/"; empty when no row applies.
QString StandSpecialStatusesFromTable(const QString &compartment, const QString &dil, const QString &por,
                                      TMujTFDQueryTTable *table);

} // namespace pluvo
