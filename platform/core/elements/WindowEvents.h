#pragma once

#include "platform/core/elements/MessagePump.h"

#include <QString>
#include <QtGlobal>

namespace pluvo {

// Lets the windows take their own events once during a long operation on
// the main thread: paint what was asked to be shown, take the mouse and
// the keys (which post their input messages). The desktop installs it;
// without windows it does nothing. A drawing gives its turn through it, so
// a redraw shows its picture as it grows and answers input.
void ProcessWindowEvents();
void SetWindowEventPump(MessagePumpFn fn);

// How many turns the messages or the windows were given on this thread
// (ProcessPendingMessages and ProcessWindowEvents): what was learnt of the
// elements while the number stood still was not changed by a handler.
quint64 MessageTurns();

// A long run on the main thread that gives the windows their turns holds a
// mark with its name while it works. The windows may meanwhile ask for what
// the run must not meet half-way (a second run of its kind, the end of the
// application); whoever answers such a request asks here first.
class LongRunMark {
public:
    explicit LongRunMark(const QString &name);
    ~LongRunMark();
    LongRunMark(const LongRunMark &) = delete;
    LongRunMark &operator=(const LongRunMark &) = delete;
};
// The name of the long run working now (the innermost), empty when none.
QString WorkingLongRun();

// While one lives on a thread, every turn of the pending messages there
// (ProcessPendingMessages, which the file readers take at their progress
// steps) also gives the windows theirs once `everyMs` have passed since the
// last: a long read that knows nothing of windows lets them paint and
// answer meanwhile. What the read builds must be its own until it ends
// (nothing a window does reaches it).
class WindowTurnsAtMessageTurns {
public:
    explicit WindowTurnsAtMessageTurns(int everyMs = 25);
    ~WindowTurnsAtMessageTurns();
    WindowTurnsAtMessageTurns(const WindowTurnsAtMessageTurns &) = delete;
    WindowTurnsAtMessageTurns &operator=(const WindowTurnsAtMessageTurns &) = delete;

private:
    int m_before;
};

} // namespace pluvo
