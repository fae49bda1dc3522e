#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WindowEvents.h"

#include "platform/port/ui/MainThread.h"

#include <atomic>

namespace pluvo {

namespace {
// Installed by the main thread, read by whoever lets messages run.
std::atomic<MessagePumpFn> g_pump{nullptr};
std::atomic<MessagePumpFn> g_windowPump{nullptr};
} // namespace

void ProcessPendingMessages()
{
    if (MessagePumpFn pump = g_pump.load())
        pump();
}

void SetMessagePump(MessagePumpFn fn)
{
    g_pump.store(fn);
}

void ProcessWindowEvents()
{
    if (MessagePumpFn pump = g_windowPump.load())
        pump();
}

void SetWindowEventPump(MessagePumpFn fn)
{
    g_windowPump.store(fn);
}

bool IsMainThread()
{
    return port::IsMainThread();
}

} // namespace pluvo
