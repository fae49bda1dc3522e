#pragma once

// The state of the two loop editors: hovering, turning and sliding a loop
// (the loop-symbol editor), placing the first and the second point of a
// half-loop pair and an existing pair picked for deletion (the half-loop
// editor).

#include <QtGlobal>

namespace pluvo {

enum TSluckovaniStatus : quint8 { ssFind = 0, ssAngle, ssPosition, ssFirst, ssSecond, ssOld };

} // namespace pluvo
