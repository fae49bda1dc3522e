#pragma once

// The worker threads of the script tools. A worker runs its work off the
// main thread and touches no element on the way; when it ends, a notice
// posted through the world's queue runs its finish on the main thread and
// then the main tool's thread-end handler (RunThreadEndHandler), after
// which the thread is joined and forgotten. The thread needs no element to
// outlive it: the tool that started it may be gone long before.

#include <functional>

namespace pluvo {

class BackgroundThread {
public:
    using Work = std::function<void()>;   // off the main thread; exceptions are swallowed
    using Finish = std::function<void()>; // on the main thread, when the work is done

    // Starts a worker; on the main thread only.
    static void Start(Work work, Finish finish = {});
    // Workers whose end has not been handled yet.
    static int Pending();
    // The element that receives a worker's end is made by code only: it is
    // named as left out of the registry.
    static void LeaveClassesUnregistered();
};

} // namespace pluvo
