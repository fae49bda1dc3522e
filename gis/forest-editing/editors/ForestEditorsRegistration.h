#pragma once

namespace pluvo {

// Registers the forest map's editing tools: the forest-unit area dialog
// and the unit finder.
void InitForestEditorsModule();

} // namespace pluvo
