#pragma once

namespace pluvo {

// Registers the element classes of layout printing.
void RegisterLayoutPrintingClasses();

} // namespace pluvo
