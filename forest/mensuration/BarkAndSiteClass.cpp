/*
 * Converts volumes between over and under bark, looks up relative site classes and turns
 * designations into sort numbers. Species codes go through ModelSpeciesOfCode, and the resulting
 * model species picks the bark factor or the table rows. The table is constant and searched from
 * the top, so the order of a species' rows decides the answer.
 */
#include "forest/mensuration/BarkAndSiteClass.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/mensuration/ModelDreviny.h"

#include <cmath>

namespace pluvo::forest {

namespace {

using D = drevina;
constexpr std::uint8_t s(D d)
{
    return std::uint8_t(d);
}

// Columns by absolute site index 10, 12, ..., 40 (the odd index above each
// even one reads the same column).
constexpr std::array<RelativeSiteClassRow, 24> kTable{{
    {s(D::sm), 60, {9, 9, 9, 7, 7, 6, 5, 4, 3, 3, 2, 1, 1, 1, 1, 1}},
    {s(D::sm), 80, {9, 9, 9, 8, 7, 6, 5, 5, 4, 3, 2, 1, 1, 1, 1, 1}},
    {s(D::sm), kAnyAge, {9, 9, 9, 8, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1}},
    {s(D::bo), 60, {9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::bo), 80, {9, 9, 8, 7, 7, 6, 5, 3, 2, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::bo), kAnyAge, {9, 9, 8, 8, 7, 6, 5, 4, 3, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::md), 50, {9, 9, 8, 7, 6, 6, 5, 4, 2, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::md), kAnyAge, {9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::jd), 50, {9, 9, 9, 9, 7, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::jd), kAnyAge, {9, 9, 9, 9, 8, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1}},
    {s(D::dbz), 60, {9, 8, 7, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::dbz), 80, {9, 9, 8, 7, 6, 5, 5, 4, 2, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::dbz), kAnyAge, {9, 9, 8, 7, 7, 6, 5, 4, 2, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::bk), 80, {9, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1, 1}},
    {s(D::bk), kAnyAge, {9, 9, 9, 8, 7, 6, 6, 5, 4, 3, 2, 1, 1, 1, 1, 1}},
    {s(D::js), kAnyAge, {3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 1, 1}},
    {s(D::br), kAnyAge, {3, 3, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::ol), kAnyAge, {5, 5, 5, 5, 5, 5, 4, 3, 2, 2, 1, 1, 1, 1, 1, 1}},
    {s(D::tp), kAnyAge, {9, 9, 9, 9, 9, 9, 9, 9, 8, 7, 6, 1, 1, 1, 1, 1}},
    {s(D::hb), 50, {9, 9, 8, 7, 6, 4, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::hb), kAnyAge, {9, 9, 8, 6, 5, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::ak), 50, {9, 9, 9, 8, 7, 7, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::ak), kAnyAge, {9, 8, 8, 7, 6, 6, 5, 4, 1, 1, 1, 1, 1, 1, 1, 1}},
    {s(D::dg), kAnyAge, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 4, 3}},
}};

int roundHalfEven(long double x)
{
    // nearbyintl follows the current rounding mode; half to even holds under the default one,
    // where 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyintl(x));
}

long double barkFactor(const QString &speciesCode)
{
    // Whatever is not a conifer takes the broadleaf factor, including ker and neni, which the site
    // class lookup reads as sm instead.
    return IsConiferSpecies(speciesCode) ? kConiferBarkFactor : kBroadleafBarkFactor;
}

} // namespace

const std::array<RelativeSiteClassRow, 24> &RelativeSiteClassTable()
{
    return kTable;
}

bool IsConiferSpecies(const QString &speciesCode)
{
    switch (ModelSpeciesOfCode(speciesCode)) {
    case D::sm:
    case D::bo:
    case D::md:
    case D::jd:
    case D::dg:
        return true;
    default:
        return false;
    }
}

int VolumeOverToUnderBark(int volumeOverBark, const QString &speciesCode)
{
    return roundHalfEven(volumeOverBark * barkFactor(speciesCode));
}

int VolumeUnderToOverBark(int volumeUnderBark, const QString &speciesCode)
{
    // Both directions round, so a round trip may not return the start: for a conifer 5 over bark
    // gives 4.545, so 5 under bark, and 5 / 0.90909 is just above 5.5, which gives 6.
    return roundHalfEven(volumeUnderBark / barkFactor(speciesCode));
}

int RelativeSiteClassFromTable(const QString &speciesCode, int storeyAge, int absoluteSiteIndex)
{
    D m = ModelSpeciesOfCode(speciesCode);
    if (m == D::ker || m == D::neni)
        m = D::sm;
    // Placed after the fallback so that OS reads the br rows whatever model species its code has.
    if (TrimText(speciesCode) == QLatin1String("OS"))
        m = D::br;
    // Index 24 or 25 gives column 8, and 41 gives 16, the last; 9 gives 0 and 42 gives 17, both
    // outside. The 64-bit type keeps the subtraction from overflowing.
    const qint64 column = (qint64(absoluteSiteIndex) - 8) / 2; // truncates towards zero
    if (column < 1 || column > 16)
        return 0;
    // The first row whose bound reaches the age wins, so bounds must rise within a species. For sm
    // aged 70 at index 24, the row up to 60 is passed over and the row up to 80 gives class 5.
    for (const RelativeSiteClassRow &row : kTable)
        if (row.species == s(m) && storeyAge <= row.ageUpTo)
            return row.classes[std::size_t(column - 1)];
    // Reached only by a model species without rows, since the last row of each listed species
    // takes any age.
    return 0;
}

int DesignationSortKey(const QString &designation)
{
    const QString text = designation.toUpper();
    int key = DigitsToInt(text.left(2)) * 10;
    if (text.size() == 3)
        key += text.at(2).unicode() - 64;
    return key;
}

} // namespace pluvo::forest
