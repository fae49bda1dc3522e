#pragma once

namespace pluvo {

// The forms library's module initialisation: the list of found elements
// and its form. The form tool, the form and the map window are bases the
// shell's windows register with themselves. Running it again registers
// nothing twice.
void InitFormsModule();

} // namespace pluvo
