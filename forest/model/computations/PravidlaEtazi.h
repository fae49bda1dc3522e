#pragma once

// The rules that decide which storey values the plan requires: the share
// of soil-improving species (MZD) where a storey is or will be
// regenerated, the reason of a regeneration felling (DTO) in young stands,
// bare land; the checks of a stand's storey designations; and the clean-ups
// of species, afforestation and damage rows (order by share, at least 1 %
// per row, no damage code twice). The members themselves are declared with
// their classes.

#include <QString>

namespace pluvo {

// Plan setting: a storey that must carry MZD but has none exports an empty
// value instead of "0". Off at start; the stores set it from the plan's
// settings.
extern bool VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt;

} // namespace pluvo
