#pragma once

namespace pluvo {

// Registers the desktop's tool classes (control, frame and dialog tools)
// and makes TQtForm the form of form tools when widgets can be shown.
void InitShellToolsModule();

} // namespace pluvo
