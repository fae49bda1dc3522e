#pragma once

// The fixed table of the 82 tree-species codes with their species groups,
// the normal form of a typed species code, and the proposed tending-felling
// percentage of one species of a storey.

#include <QString>

namespace pluvo::forest {

// Position and group answered for a code that is not in the table.
inline constexpr int kSpeciesNotInTable = 83;
inline constexpr int kGroupNotInTable = 14;
inline constexpr int kSpeciesTableSize = 82;

// Keep valuable admixed species: a small share of them is thinned less.
// Set from the plan settings when a plan source is opened; off at start.
extern bool ZasetrovatHodnotnePrimesy;
// Tending proposals from the plan's thinning table rather than from the
// species table. Set from the plan settings like the switch above.
extern bool probirky_Z_Tabulky;

// Upper-cases the letters a to z; a two-character code gets a trailing
// blank. A result shorter than three characters shows "Chybné zadání
// dřeviny" and is still taken. Longer codes are not cut.
void UpravZkratkuDreviny(QString &code);
// Position 1 to 82 of the normalised code in the table, 83 when absent.
int PoradiDreviny(const QString &code);
// Species group 0 to 13 of the normalised code, 14 when absent.
int SkupinaDreviny(const QString &code);
// The table code at a position 1 to 82 (three characters).
QString KodDrevinyNaPozici(int position);
// Only a to z upper-cased; accented letters and everything else unchanged.
QString VelkaPismenaAZ(const QString &text);

// The tending-felling percentage of the table by category 1 to 5, stocking
// (0 below 7, at most 10) and decade 1 to 9 (above 9 counts as 9).
int TabulkoveProcentoTV(int category, int stocking, int decade);

// The proposed tending-felling percentage 0 to 100 of one species: from its
// group, the storey's stocking and age, the species' share and site index,
// and the second character of the forest type (a blank when there is none).
int SpoctiN_ProcentoTV(const QString &speciesCode, int zakm, int vek, int zast, int bonA,
                       QChar forestTypeChar, bool keepValuableAdmixtures);

} // namespace pluvo::forest
