#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WindowEvents.h"

#include "platform/port/ui/MainThread.h"

#include <QStringList>

#include <atomic>

namespace pluvo {

namespace {
// Installed by the main thread, read by whoever lets messages run.
std::atomic<MessagePumpFn> g_pump{nullptr};
std::atomic<MessagePumpFn> g_windowPump{nullptr};

// The turns given on this thread (MessageTurns).
thread_local quint64 t_messageTurns = 0;

// The names of the long runs working, innermost last (main thread only).
QStringList &longRuns()
{
    static QStringList runs;
    return runs;
}
} // namespace

void ProcessPendingMessages()
{
    ++t_messageTurns;
    if (MessagePumpFn pump = g_pump.load())
        pump();
}

void SetMessagePump(MessagePumpFn fn)
{
    g_pump.store(fn);
}

void ProcessWindowEvents()
{
    ++t_messageTurns;
    if (MessagePumpFn pump = g_windowPump.load())
        pump();
}

void SetWindowEventPump(MessagePumpFn fn)
{
    g_windowPump.store(fn);
}

quint64 MessageTurns()
{
    return t_messageTurns;
}

LongRunMark::LongRunMark(const QString &name)
{
    longRuns().append(name);
}

LongRunMark::~LongRunMark()
{
    longRuns().removeLast();
}

QString WorkingLongRun()
{
    return longRuns().isEmpty() ? QString() : longRuns().constLast();
}

bool IsMainThread()
{
    return port::IsMainThread();
}

} // namespace pluvo
