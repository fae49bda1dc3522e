#pragma once

#include "platform/port/ui/Host.h"

namespace port {

// The Czech caption of a button ("Ano", "Ne", "Storno", ...), the same in
// every host; empty for a value that is not one button.
QString ButtonCaption(MsgButton button);

} // namespace port
