#pragma once

namespace pluvo {

// Registers the classes of TopoL block reading: the readers, the kind
// filter and the block settings reader.
void InitTopolModule();

} // namespace pluvo
