/*
 * Holds one replaceable callback that ProcessPendingMessages runs; with none set, that call does
 * nothing.
 */
#include "platform/core/MessagePump.h"

namespace pluvo {

namespace {
MessagePumpFn g_pump = nullptr;
}

void ProcessPendingMessages()
{
    if (g_pump)
        g_pump();
}

void SetMessagePump(MessagePumpFn fn)
{
    g_pump = fn;
}

} // namespace pluvo
