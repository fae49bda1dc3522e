#include "platform/display/print/PrinterService.h"

#include "platform/display/Canvas.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"

#include <QPrinter>

namespace pluvo {

TPrinterService::TPrinterService() = default;

TPrinterService::~TPrinterService()
{
    if (m_printing)
        EndDoc();
}

void TPrinterService::BeginDoc()
{
    if (m_printing)
        throw EPluvoError(QStringLiteral("Tiskárna už tiskne"));
    ProcessPendingMessages();
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!m_fileName.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_fileName);
    }
    m_printer->setResolution(m_dpi);
    m_printer->setFullPage(m_fullPage);
    m_printer->setPageSize(m_pageSize);
    m_printer->setPageOrientation(m_orientation);
    m_printer->setDocName(m_title);
    m_painter = std::make_unique<QPainter>();
    if (!m_printer->isValid() || !m_painter->begin(m_printer.get())) {
        m_painter.reset();
        m_printer.reset();
        throw EPluvoError(m_fileName.isEmpty()
                              ? QStringLiteral("Tisk nelze zahájit: žádná tiskárna není k dispozici")
                              : QStringLiteral("Tisk do souboru %1 nelze zahájit").arg(m_fileName));
    }
    m_canvas = std::make_unique<TCanvas>(m_painter.get());
    m_printing = true;
    m_aborted = false;
    m_pageNumber = 1;
}

void TPrinterService::EndDoc()
{
    if (!m_printing)
        return;
    m_canvas.reset();
    if (m_painter)
        m_painter->end();
    m_painter.reset();
    m_printer.reset();
    m_printing = false;
    m_aborted = false;
    m_pageNumber = 0;
}

void TPrinterService::NewPage()
{
    if (!m_printing)
        return;
    m_printer->newPage();
    ++m_pageNumber;
}

void TPrinterService::Abort()
{
    if (!m_printing)
        return;
    m_printer->abort();
    m_aborted = true;
    EndDoc();
}

TPrinterService &CurrentPrinter()
{
    static TPrinterService printer;
    return printer;
}

namespace {
QString &printTitle()
{
    static QString title;
    return title;
}
} // namespace

QString PrintTitle() { return printTitle(); }
void SetPrintTitle(const QString &title) { printTitle() = title; }

} // namespace pluvo
