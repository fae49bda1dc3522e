#pragma once

// Registration of areas from lines: the whole run, its cleaning and area
// steps, and the hole assignment.

namespace pluvo {

void InitAreasModule();

} // namespace pluvo
