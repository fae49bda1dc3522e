#pragma once

// The organisation levels of the plan stands from the overlays of the
// forest map with the organisation units.

#include "xml/transfer/LoadKyrIntoQob.h"

#include <QString>

namespace pluvo {

class ForestModelLookup;
struct TPoleOvrl;

// The value of a level tally sorted largest first that the stand takes: the
// largest entry when its area is more than 0.3 of the stand's area; empty
// (the stand keeps its level) otherwise, and when the stand has no area.
QString OrgLevelWinner(const TPoleOvrl &sorted, double standArea);

// Fills one compartment through a look-up built once for the whole run.
void LoadOrgLevelsForOddeleni(TOddeleni &odd, const ForestModelLookup &lookup, const KyrTransferOutput &out);

} // namespace pluvo
