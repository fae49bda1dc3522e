#include "platform/core/elements/MessagePump.h"

#include <QCoreApplication>
#include <QThread>

#include <thread>

namespace pluvo {

namespace {
MessagePumpFn g_pump = nullptr;
// Initialised while the program starts, on the thread that starts it.
const std::thread::id g_startThread = std::this_thread::get_id();
} // namespace

void ProcessPendingMessages()
{
    if (g_pump)
        g_pump();
}

void SetMessagePump(MessagePumpFn fn)
{
    g_pump = fn;
}

bool IsMainThread()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return std::this_thread::get_id() == g_startThread;
}

} // namespace pluvo
