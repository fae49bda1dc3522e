#pragma once

// Bark conversion of volumes, the conifer test, the relative site class of a
// species read from its table by storey age and absolute site index, and the
// sort key of a forest-category designation.

#include <QString>

#include <array>
#include <cstdint>

namespace pluvo::forest {

// The share of the volume without bark in the volume with bark.
inline constexpr long double kConiferBarkFactor = 0.90909L;
inline constexpr long double kBroadleafBarkFactor = 0.86956L;

// The model species of the code is sm, bo, md, jd or dg.
bool IsConiferSpecies(const QString &speciesCode);
// Volume times the species' bark factor, rounded half to even.
int VolumeOverToUnderBark(int volumeOverBark, const QString &speciesCode);
// Volume divided by the species' bark factor, rounded half to even.
int VolumeUnderToOverBark(int volumeUnderBark, const QString &speciesCode);
// The relative site class 1 to 9 of the table row of the species' model
// species and age band, in the column of the absolute site index; 0 when the
// index falls outside the sixteen columns (10/11 to 40/41).
int RelativeSiteClassFromTable(const QString &speciesCode, int storeyAge, int absoluteSiteIndex);
// Digits of the first two characters times 10, plus the letter number of a
// third character for a three-character text ("32a" gives 321).
int DesignationSortKey(const QString &designation);

// One row of the relative site class table: rows of a model species follow
// one another with rising upper age bounds (the last one open).
struct RelativeSiteClassRow {
    std::uint8_t species; // drevina
    int ageUpTo;          // the row holds ages up to this; the last row of a species any age
    std::array<std::uint8_t, 16> classes;
};
inline constexpr int kAnyAge = 2147483647;
const std::array<RelativeSiteClassRow, 24> &RelativeSiteClassTable();

} // namespace pluvo::forest
