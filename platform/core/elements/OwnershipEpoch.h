#pragma once

// A count that moves whenever any element gains or loses an owner, an
// element that had owners ends, two children of an entity change places,
// an entity gains a child that keeps no owner list, has a slot written or
// its list cleared.
// An answer worked out from the owners of
// elements (what an element finds among its owners) holds as long as the
// count has not moved, so it can be kept and asked again cheaply.

#include <QtGlobal>

namespace pluvo {

quint64 OwnershipEpoch();
// Moves the count: for changes of a tree that no owner list sees.
void OwnershipMoved();

} // namespace pluvo
