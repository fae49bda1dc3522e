#include "platform/port/ui/Host.h"
#include "platform/port/ui/ButtonCaptions.h"

#include "platform/port/ui/ConsoleHost.h"
#include "platform/port/ui/MainThread.h"
#include "platform/port/ui/ProgressLine.h"

#include <iterator>

namespace port {

namespace {
Host *g_host = nullptr;

// The captions of the buttons, one for each bit of MsgButton from the
// lowest.
const char *const kButtonCaptions[] = {"OK",       "Storno",    "Ano",      "Ne",     "Přerušit",
                                       "Opakovat", "Ignorovat", "Ano všem", "Ne všem"};
} // namespace

QString ButtonCaption(MsgButton button)
{
    for (int bit = 0; bit < int(std::size(kButtonCaptions)); ++bit)
        if ((1 << bit) == int(button))
            return QString::fromUtf8(kButtonCaptions[bit]);
    return QString();
}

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

void progressLine(const QString &text)
{
    host().progressLine(text);
}

QString secondsText(qint64 nanoseconds)
{
    return QString::number(double(nanoseconds) / 1e9, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) +
           QStringLiteral(" s");
}

void setHost(Host *h)
{
    VOREM_ASSERT_MAIN_THREAD("port::setHost");
    g_host = h;
}

} // namespace port
