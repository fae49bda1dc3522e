#pragma once

namespace pluvo {

// The shell's module initialisation: the options, the main tool (which the
// start-up then makes instead of the platform's own) and the progress
// monitor. Running it again registers nothing twice.
void InitShellModule();

} // namespace pluvo
