#pragma once

namespace pluvo {

// Lets pending platform messages run during a long operation on the main
// thread. The world installs its queue's pump; before there is a world this
// does nothing.
void ProcessPendingMessages();

using MessagePumpFn = void (*)();
void SetMessagePump(MessagePumpFn fn);

// True on the program's main thread (the application object's thread, or
// the thread that started the program when there is no application object).
// Debug builds check work reserved to it with VOREM_ASSERT_MAIN_THREAD
// (platform/port/ui/MainThread.h).
bool IsMainThread();

} // namespace pluvo
