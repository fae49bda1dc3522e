#pragma once

// The program's main thread: the one that owns the object model, delivers
// platform messages and talks to the person (see the thread rule in
// platform/core/world/MessageQueue.h).

#include <QtGlobal>

namespace port {

// True on the main thread: the application object's thread, or the thread
// that started the program while there is no application object.
bool IsMainThread();

} // namespace port

// Stops a debug build when work reserved to the main thread runs on another
// one; release builds do not check.
#define VOREM_ASSERT_MAIN_THREAD(where) Q_ASSERT_X(::port::IsMainThread(), where, "used off the main thread")
