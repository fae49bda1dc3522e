#pragma once

// Table-driven values the forest elements ask for: a species' current and
// mean increments from the growth table, the PLT code of a forest type from
// the forest-type table and its generalised form, and the target management
// set of a forest type by the decree table.
//
// The tables are searched by nearest key and key ranges in their key order
// (OpenInKeyOrder), so both engines answer the same.

#include <QString>

namespace pluvo {

class TMujTFDQueryTTable;

namespace forest {

struct GrowthIncrements {
    int current = 0;    // "BEZNPRIR" at the decade of the age
    int stock = 0;      // "Z_HR_H" at the rotation, divided by it
    int production = 0; // "CELKPROD" at the rotation, divided by it
};

// The growth-table key of a species code: the trimmed code of the model
// species of its species group ("SM", "BO", "BK", "DB" or "XXX").
QString GrowthTableSpeciesKey(const QString &speciesCode);

// The increments of a species from the growth table (key "DR_ZKR;BONITA;
// VEK;VEK_PRED"): the current increment at the decade of the age (at most
// 120), the mean increments at the rotation rounded down to 5 (at most 130)
// and the decade, at least 40; with `withoutBark` converted without bark. A
// table that is none or cannot be read gives zeros.
GrowthIncrements LookupGrowthTable(TMujTFDQueryTTable *table, const QString &speciesCode, int age,
                                   int absoluteSiteIndex, int rotation, bool withoutBark);

// The PLT code of the forest type for the region and subregion (key
// "LT;PLO"): the best of seven levels of match; when no record fits, "3K-"
// for a type shorter than three characters, else its first two characters
// and "-". Empty only for an empty type or a table that cannot be opened.
QString FindPLTForForestType(const QString &forestType, const QString &region, const QString &subregion,
                             TMujTFDQueryTTable *table);
// The generalised PLT code of the forest type, never empty for a non-empty type.
QString PLTForForestType(const QString &forestType, const QString &region, const QString &subregion,
                         TMujTFDQueryTTable *table);
// The text cut to three characters; one of the detailed codes with "-" for
// its third character.
QString GeneralizedPLT(const QString &plt);
// The target management set of the forest type and zone by the decree
// table; 0 when it gives none.
int TargetSetByDecree(const QString &forestType, int zone);

} // namespace forest
} // namespace pluvo
