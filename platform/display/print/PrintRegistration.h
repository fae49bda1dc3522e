#pragma once

namespace pluvo {

// Registers the printer device.
void RegisterDisplayPrintClasses();

} // namespace pluvo
