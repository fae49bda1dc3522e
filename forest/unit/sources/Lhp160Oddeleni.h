#pragma once

// Loading a compartment from older plan records: the unit header from the
// first record (and the unit list of the installation), one compartment
// from the consecutive records of its number, and the old numeric species
// codes of the afforestation fields.

#include <QString>

#include <memory>

namespace pluvo {

class TLHC;
class TOddeleni;
class TUnivStareLHP;

// The three-character abbreviation of an old numeric species code (two
// letters with a trailing blank); three blanks for 0 and unknown codes.
QString SpeciesAbbrevOfOldCode(int code);
// The old code at a position (1 to 82) of the abbreviation table, 0
// otherwise; the position of an old code (0 for 0, 83 when not listed).
int OldSpeciesCodeAt(int position);
int OldSpeciesCodePosition(int code);

// The header from the reader's current (first) record, then the unit's
// row of ciselnik/SEZLHC00.DB in the program folder when it has one.
void NactiLHC_LHP160(TLHC &lhc, const TUnivStareLHP &reader, const QString &programFolder);

// The compartment of the reader's current record from the consecutive
// records of its number; the reader ends on the first record of the next
// compartment or past the end. None when the reader is at its end.
std::unique_ptr<TOddeleni> NactiOddeleni_LHP(TUnivStareLHP &reader);

} // namespace pluvo
