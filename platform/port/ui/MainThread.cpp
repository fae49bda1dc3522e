#include "platform/port/ui/MainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <thread>

namespace port {

namespace {
// Initialised while the program starts, on the thread that starts it.
const std::thread::id g_startThread = std::this_thread::get_id();
} // namespace

bool IsMainThread()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return std::this_thread::get_id() == g_startThread;
}

} // namespace port
