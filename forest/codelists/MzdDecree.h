#pragma once

// The decree table of soil-improving and stabilising species (MZD): the
// minimum share of those species in a regenerated stand and the species that
// count, by target management set, forest type or forest-type complex, and
// for some rows the forest vegetation zone and the main species.
//
// Two tables of 116 rows: the built-in one and a replacement that the data
// stores load from a plan's table. A program-wide marker selects the table:
// "PRAZDNY" (its value at start) selects the built-in one, anything else the
// replacement. Loading a replacement table sets the marker, so a plan's own
// table is the one used from then on.

#include <QString>

#include <array>

namespace pluvo {

class TMujTFDQueryTTable;

struct strlt_MZD {
    int oHS = 0;  // target management set of the row
    QString LT;   // forest types and complexes, each followed by ","
    QString hdr;  // main species the row is limited to; empty for any
    int p = 0;    // required minimum share in percent
    QString Dr;   // species codes that count, each between commas
    int LVS = 0;  // forest vegetation zone the row is limited to; 0 for any
    bool operator==(const strlt_MZD &) const = default;
};

inline constexpr int kMzdDecreeRows = 116;
using MzdDecreeTable = std::array<strlt_MZD, kMzdDecreeRows>;

// The marker text that selects the built-in table.
inline constexpr char kMzdBuiltInMarker[] = "PRAZDNY";

// The built-in table (rows 1 to 116 at indexes 0 to 115).
const MzdDecreeTable &BuiltInMzdDecreeTable();

QString MzdDecreeMarker();
void SetMzdDecreeMarker(const QString &marker);
// The replacement table as it is now (rows not loaded are empty).
const MzdDecreeTable &ReplacementMzdDecreeTable();
// Sets the replacement rows (at most 116, the rest emptied) in normal form:
// LT and Dr without blanks, upper case, ending with ","; Dr also starting
// with ","; hdr upper case without blanks. The marker becomes `marker`, or
// "PRAZDNY" when there are no rows.
void SetReplacementMzdDecreeRows(const QList<strlt_MZD> &rows, const QString &marker);
// Loads the replacement table from a plan's table ("MelDRVyhl.DB" or its
// SQLite twin; fields "oHS", "LT", "hdr", "p", "Dr", "LVS", the first 116
// rows in table order). A table that is none, empty or cannot be read sets
// the marker to "PRAZDNY"; otherwise the marker is the table's name. Answers
// whether the replacement is in force.
bool LoadReplacementMzdDecreeTable(TMujTFDQueryTTable *table);

// A copy of row 1..116 of the table in force; an empty record outside.
strlt_MZD MZDRecordByIndex(int row);

// The requirement of the best-matching row for the forest type, the main
// species code and the zone: its target set, share and species list, and
// its number (1..116). Without a match the list is empty, the share -1, the
// row 0 and `targetSet` keeps its value.
struct MzdMatch {
    int row = 0;
    int share = -1;
    QString species;
};
MzdMatch MZDShareByDecree(const QString &forestType, const QString &mainSpecies, int zone, int &targetSet);
// Whether "," + the species code (blanks removed, upper case) + "," occurs in
// the species list of the best-matching row.
bool IsMZDSpeciesByDecree(const QString &speciesCode, const QString &forestType, const QString &mainSpecies,
                          int zone);

} // namespace pluvo
