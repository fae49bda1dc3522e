#pragma once

// The statistic-set slots of the management unit: one slot per set of the
// plan's statistics. The set classes live in the statistics library above
// this one, so a slot makes its set by class name through the class
// registry; the slot's name gives the class name by one rule with a few
// exceptions, kept here in one table.

#include "platform/core/elements/Reflection.h"

#include <QString>

#include <array>

namespace pluvo {

// The kind of thinning or cleaning one TProbirkyVEtazichMN set collects.
PLUVO_ENUM(TTypProbirkyVEtazich, PlanovaneProrezavky, PlanovaneProrezavkyNal1, ProbirkaDo40, ProbirkaDo40Nal1,
           ProbirkaNad40, ProbirkaNad40Nal1)

struct StatistickySlot {
    const char *slot;     // the unit's published property
    const char *trida;    // the set class when the name rule does not give it; null: by the rule
    int typProbirky = -1; // TTypProbirkyVEtazich set after creation; -1: none
};

// Every slot, in the order the unit publishes them.
const std::array<StatistickySlot, 63> &StatistickeSloty();

// The set class of a slot by the name rule: "T", the slot's name without a
// leading "L", and "MN" when the name does not end in it.
QString TridaStatistikyDleJmena(const QString &slot);
// The class of a slot: its exception, else the name rule.
QString TridaStatistiky(const StatistickySlot &slot);

} // namespace pluvo
