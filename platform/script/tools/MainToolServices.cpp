/*
 * Keeps one process-wide set of replaceable callbacks, and the functions that use a slot look at
 * it at the moment of the call. A filled slot takes the call over; an empty one falls back to
 * curl, a message, no page or a detached process. The file-selection hook is only handed out, so
 * its callers must test it for being empty. Opening a document goes through the launcher slot, so
 * replacing the launcher redirects that too.
 */
#include "platform/script/tools/MainToolServices.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"
#include "platform/script/tools/UrlDownload.h"

#include <QProcess>

namespace pluvo {

namespace {

struct Services {
    SelectFileHook selectFile;
    DownloadHook download;
    ThreadEndHandler threadEnd;
    PrinterPageSource printerPage;
    ProgramLauncher launcher;
};

Services &services()
{
    // Built on first use, so a setter that runs during static initialisation still finds a
    // constructed object.
    static Services s;
    return s;
}

} // namespace

void SetSelectFileHook(SelectFileHook hook)
{
    services().selectFile = std::move(hook);
}

const SelectFileHook &GetSelectFileHook()
{
    return services().selectFile;
}

void SetDownloadHook(DownloadHook hook)
{
    services().download = std::move(hook);
}

bool DownloadURLToFile(const QString &url, const QString &fileName, QString &error)
{
    if (services().download)
        return services().download(url, fileName, error);
    // Only this fallback turns the path text into a disk path; a hook receives the name as the
    // caller gave it.
    return DownloadUrlWithCurl(url, DiskPath(fileName), error);
}

void SetThreadEndHandler(ThreadEndHandler handler)
{
    services().threadEnd = std::move(handler);
}

void RunThreadEndHandler()
{
    if (services().threadEnd)
        services().threadEnd();
    else
        port::host().showMessage(QStringLiteral(" Thread end!"));
}

void SetPrinterPageSource(PrinterPageSource source)
{
    services().printerPage = std::move(source);
}

std::optional<QSizeF> CurrentPrinterPage(const QString &spoolFile)
{
    if (!services().printerPage)
        return std::nullopt;
    return services().printerPage(spoolFile);
}

void SetProgramLauncher(ProgramLauncher launcher)
{
    services().launcher = std::move(launcher);
}

bool LaunchProgram(const QString &program, const QStringList &arguments)
{
    if (services().launcher)
        return services().launcher(program, arguments);
    return QProcess::startDetached(program, arguments);
}

bool OpenWithDesktop(const QString &document)
{
    return LaunchProgram(QStringLiteral("xdg-open"), {document});
}

} // namespace pluvo
