#pragma once

// Small forest maps for the transfer tests, made where the map's headers
// are included: the plan's and the map's headers do not share one
// translation unit.

#include "platform/core/elements/e_Entity.h"

#include <memory>

namespace pluvo::transfertest {

// The object model's, the geometry's and the map models' classes, once.
void RegisterMapClasses();
// A forest model ("LHC" when placed) with unit 1, district 1 and
// compartment 1: stand groups 1a and "2 b" of A/1 and the non-stocked
// number 101 of B/2.
std::unique_ptr<TEntity> MapWithOneCompartment();

} // namespace pluvo::transfertest
