#pragma once

// The state of the loop-symbol editors: hovering, placing the first and the
// second point of a pair, and an existing pair picked for deletion.

#include <QtGlobal>

namespace pluvo {

enum TSluckovaniStatus : quint8 { ssFind = 0, ssFirst, ssSecond, ssOld };

} // namespace pluvo
