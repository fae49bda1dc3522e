#pragma once

namespace pluvo {

// Registers the tools of the map window's group "Kontroly": the map check
// with its dialog and error list, the error list, the repair of the
// current error and the hatched-area repair.
void InitShellChecksModule();

} // namespace pluvo
