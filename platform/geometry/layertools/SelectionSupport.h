#pragma once

// What the layer selection tools share: the checks of their Input with the
// message boxes the user sees, and the entity the selected elements go to.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

// The tool's Input as an entity. A missing Input shows prefix + " Chybí
// Input!", one that is no entity prefix + " Input není entita!"; both
// answer none.
TEntity *SelectionInput(TTool &tool, const QString &prefix);
// The entity selected elements go to: the Output when it is an entity;
// without an Output a new owner entity, held in `made` as the tool's child,
// becomes the Output. None when the Output is something else.
TEntity *SelectionResult(TTool &tool, ChildField<TOwnerEntity> &made);
// Recomputes the result's box when it is a rect entity.
void UpdateSelectionBox(TEntity *result);

} // namespace pluvo
