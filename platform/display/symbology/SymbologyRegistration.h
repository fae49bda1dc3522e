#pragma once

namespace pluvo {

// Registers the stroke fonts, text styles and point symbols.
void RegisterDisplaySymbologyClasses();

} // namespace pluvo
