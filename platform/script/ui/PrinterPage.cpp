/*
 * Measures the default printer's printable area by opening a throwaway print job, and registers
 * that measurement as the page source of the script tools.
 */
#include "platform/script/ui/PrinterPage.h"

#include "platform/script/tools/MainToolServices.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace pluvo {

std::optional<QSizeF> DesktopPrinterPage(const QString &spoolFile)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    QPrinter printer(info, QPrinter::HighResolution);
    if (!spoolFile.isEmpty())
        printer.setOutputFileName(spoolFile);
    QPainter painter;
    if (!painter.begin(&printer))
        return std::nullopt;
    const QSizeF page = printer.pageLayout().paintRect(QPageLayout::Millimeter).size();
    // Aborting has to come before end(), which would otherwise finish the job as a regular
    // document.
    printer.abort();
    painter.end();
    return page;
}

void InstallDesktopPrinterPage()
{
    SetPrinterPageSource(&DesktopPrinterPage);
}

} // namespace pluvo
