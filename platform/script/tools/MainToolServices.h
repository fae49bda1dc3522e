#pragma once

// What the script tools need of the main tool and the desktop around it:
// the file-selection and download hooks a host program may set, the handler
// that runs when a background thread ends, the printer's page and the
// opening of programs, documents and help files. Each has a default that
// works without a desktop; the desktop replaces the ones it does better.
// All of them are used on the main thread.

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pluvo {

// The host's file selection: caption, initial folder, file name (which it
// may change) and filter; true when a file was chosen. Not set: tools show
// their own dialog through the Host.
using SelectFileHook = std::function<bool(const QString &caption, const QString &initialDir,
                                          QString &fileName, const QString &filter)>;
void SetSelectFileHook(SelectFileHook hook);
const SelectFileHook &GetSelectFileHook();

// The host's download: true on success, the reason in `error` otherwise.
using DownloadHook = std::function<bool(const QString &url, const QString &fileName, QString &error)>;
void SetDownloadHook(DownloadHook hook);
// Downloads through the host's hook when one is set, else through the
// platform's download (libcurl). The file name is a path text.
bool DownloadURLToFile(const QString &url, const QString &fileName, QString &error);

// Runs on the main thread when a background thread of the script tools has
// ended. By default it shows the message " Thread end!".
using ThreadEndHandler = std::function<void()>;
void SetThreadEndHandler(ThreadEndHandler handler);
void RunThreadEndHandler();

// The printable page of the current printer (millimetres), asked with the
// file that a print job must go to instead of the printer; none when no
// printer can be reached. Without a desktop there is none.
using PrinterPageSource = std::function<std::optional<QSizeF>(const QString &spoolFile)>;
void SetPrinterPageSource(PrinterPageSource source);
std::optional<QSizeF> CurrentPrinterPage(const QString &spoolFile);

// Starts a program with its arguments, detached: false when it cannot be
// started. Opens a document or help file with the desktop's default
// program (xdg-open). Tests replace the launcher to see what was asked.
using ProgramLauncher = std::function<bool(const QString &program, const QStringList &arguments)>;
void SetProgramLauncher(ProgramLauncher launcher);
bool LaunchProgram(const QString &program, const QStringList &arguments);
bool OpenWithDesktop(const QString &document);

} // namespace pluvo
