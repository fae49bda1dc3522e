#pragma once

namespace pluvo {

// The editing dialogs' module initialisation: the TopoL kinds catalogue and
// the property dialogs of lines and points. Running it again registers
// nothing twice.
void InitEditingDialogsModule();

} // namespace pluvo
