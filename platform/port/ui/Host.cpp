#include "platform/port/ui/Host.h"

#include "platform/port/ui/ConsoleHost.h"
#include "platform/port/ui/MainThread.h"

namespace port {

namespace {
Host *g_host = nullptr;
} // namespace

Host &host()
{
    VOREM_ASSERT_MAIN_THREAD("port::host");
    if (g_host)
        return *g_host;
    // Made on first use, and never freed: a message may still be reported
    // while the program ends.
    static ConsoleHost *console = new ConsoleHost;
    return *console;
}

void setHost(Host *h)
{
    VOREM_ASSERT_MAIN_THREAD("port::setHost");
    g_host = h;
}

} // namespace port
