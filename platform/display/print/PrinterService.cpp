#include "platform/display/print/PrinterService.h"

#include "platform/display/Canvas.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>

#include <filesystem>
#include <utility>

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
    m_failure.clear();
    m_workFile.clear();
    if (!m_fileName.isEmpty()) {
        // The PDF grows in a work file beside the target: a job that fails
        // half way leaves an earlier file of that name as it was.
        // The name is one nobody uses; the printer makes the file itself, so
        // that it gets the permissions a new file gets.
        QTemporaryFile work(m_fileName + QStringLiteral(".XXXXXX.part"));
        if (!work.open())
            throw EPluvoError(QStringLiteral("Tisk do souboru %1 nelze zahájit: %2").arg(m_fileName, work.errorString()));
        m_workFile = work.fileName();
        work.close();
        work.remove();
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_workFile);
    }
    m_destination = m_fileName.isEmpty() ? m_printer->printerName() : QFileInfo(m_fileName).absoluteFilePath();
    m_printer->setResolution(m_dpi);
    m_printer->setFullPage(m_fullPage);
    m_printer->setPageSize(m_pageSize);
    m_printer->setPageOrientation(m_orientation);
    m_printer->setDocName(m_title);
    m_painter = std::make_unique<QPainter>();
    if (!m_printer->isValid() || !m_painter->begin(m_printer.get())) {
        m_painter.reset();
        m_printer.reset();
        dropWorkFile();
        throw EPluvoError(m_fileName.isEmpty()
                              ? QStringLiteral("Tisk nelze zahájit: žádná tiskárna není k dispozici")
                              : QStringLiteral("Tisk do souboru %1 nelze zahájit").arg(m_fileName));
    }
    m_canvas = std::make_unique<TCanvas>(m_painter.get());
    m_printing = true;
    m_aborted = false;
    m_pageNumber = 1;
}

void TPrinterService::dropWorkFile()
{
    if (!m_workFile.isEmpty())
        QFile::remove(m_workFile);
    m_workFile.clear();
}

namespace {
// Whether the file holds a whole PDF: the writer ends one with its
// end-of-file mark, which a file cut short by a full disk lacks.
bool pdfIsWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 64 || !file.seek(file.size() - 64))
        return false;
    return file.read(64).trimmed().endsWith("%%EOF");
}
} // namespace

bool TPrinterService::EndDoc()
{
    if (!m_printing)
        return true;
    m_canvas.reset();
    bool ended = true;
    if (m_painter)
        ended = m_painter->end();
    m_painter.reset();
    // The printer closes its output file.
    m_printer.reset();
    const bool aborted = m_aborted;
    m_printing = false;
    m_aborted = false;
    m_pageNumber = 0;
    if (m_workFile.isEmpty())
        return ended;
    if (aborted) {
        dropWorkFile();
        return true;
    }
    const bool whole = ended && pdfIsWhole(m_workFile);
    std::error_code error;
    if (whole) {
        std::filesystem::rename(QFile::encodeName(m_workFile).toStdString(),
                                QFile::encodeName(m_fileName).toStdString(), error);
        if (!error) {
            m_workFile.clear();
            return true;
        }
    }
    const QString reason = whole ? QString::fromLocal8Bit(error.message().c_str())
                                 : QStringLiteral("soubor se nepodařilo celý zapsat (není místo na disku?)");
    m_failure = QStringLiteral("Tisk do souboru %1 se nepodařil: %2").arg(m_fileName, reason);
    dropWorkFile();
    return false;
}

QString TPrinterService::TakeFailure()
{
    return std::exchange(m_failure, QString());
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
