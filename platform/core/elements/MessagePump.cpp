#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WindowEvents.h"

#include "platform/port/ui/MainThread.h"

#include <QStringList>

#include <atomic>
#include <chrono>

namespace pluvo {

namespace {
// Installed by the main thread, read by whoever lets messages run.
std::atomic<MessagePumpFn> g_pump{nullptr};
std::atomic<MessagePumpFn> g_windowPump{nullptr};

// The turns given on this thread (MessageTurns).
thread_local quint64 t_messageTurns = 0;

// The windows' turns at the messages' turns (WindowTurnsAtMessageTurns):
// how often, none when 0; when the last was; whether one is being given.
thread_local int t_windowTurnMs = 0;
thread_local std::chrono::steady_clock::time_point t_lastWindowTurn;
thread_local bool t_inWindowTurn = false;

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
    if (t_windowTurnMs > 0 && !t_inWindowTurn) {
        const auto now = std::chrono::steady_clock::now();
        if (now - t_lastWindowTurn >= std::chrono::milliseconds(t_windowTurnMs)) {
            t_inWindowTurn = true;
            ProcessWindowEvents();
            t_inWindowTurn = false;
            t_lastWindowTurn = std::chrono::steady_clock::now();
        }
    }
}

WindowTurnsAtMessageTurns::WindowTurnsAtMessageTurns(int everyMs) : m_before(t_windowTurnMs)
{
    t_windowTurnMs = everyMs;
    t_lastWindowTurn = std::chrono::steady_clock::now();
}

WindowTurnsAtMessageTurns::~WindowTurnsAtMessageTurns()
{
    t_windowTurnMs = m_before;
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
