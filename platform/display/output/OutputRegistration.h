#pragma once

namespace pluvo {

// Registers the tile devices, the memory status and the text devices.
void RegisterDisplayOutputClasses();

} // namespace pluvo
