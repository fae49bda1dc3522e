#pragma once

#include "platform/core/elements/MessagePump.h"

namespace pluvo {

// Lets the windows take their own events once during a long operation on
// the main thread: paint what was asked to be shown, take the mouse and
// the keys (which post their input messages). The desktop installs it;
// without windows it does nothing. A drawing gives its turn through it, so
// a redraw shows its picture as it grows and answers input.
void ProcessWindowEvents();
void SetWindowEventPump(MessagePumpFn fn);

} // namespace pluvo
