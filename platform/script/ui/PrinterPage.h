#pragma once

// The desktop's answer to the script tools' question for the printer's
// page: the printable area of the default printer, taken from a print job
// that goes into a file and is aborted at once.

#include <QSizeF>
#include <QString>

#include <optional>

namespace pluvo {

// The printable width and height (millimetres) of the default printer (a
// PDF page of the system's default size when no printer is installed);
// none when no print job can be opened. The job is directed into
// `spoolFile` and aborted. Needs the application object of the desktop.
std::optional<QSizeF> DesktopPrinterPage(const QString &spoolFile);

// Makes DesktopPrinterPage the printer page of the script tools.
void InstallDesktopPrinterPage();

} // namespace pluvo
