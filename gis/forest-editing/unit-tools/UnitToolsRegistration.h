#pragma once

namespace pluvo {

// Registers the forest unit tools: the line tests, the unit geometry from
// detail lines, the selections, the border lines, the joins of models,
// the area reconciliation, the divider and the line join.
void InitForestUnitToolsModule();

} // namespace pluvo
