#pragma once

// The share of reinforcing and soil-improving species (MZD) a young storey
// holds above the basic share of its management-set family, as the
// government regulation's report judges it: the basic percentage of each
// family and the species that count as MZD in it.

#include <QString>

namespace pluvo {

// The basic MZD percentage of a management-set family; -1 for family 1,
// which has none of its own (the storey's MZD by management set is used).
int BasicMzdOfFamily(int family);
// Whether the species counts as MZD in the family (code upper-cased and
// stripped of blanks before it is compared).
bool CountsAsRegulationMzd(int family, const QString &speciesCode);

} // namespace pluvo
