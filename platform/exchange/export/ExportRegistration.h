#pragma once

namespace pluvo {

// Registers the classes of the TopoL exports made by name.
void InitExportModule();

} // namespace pluvo
