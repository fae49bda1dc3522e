#pragma once

// The program's one printer: the print job (title, page number, aborted
// flag), its pages and the painter every page is drawn with. A job with an
// output file name prints into that file as PDF instead of to the printer,
// which is how printing works without a printer (and what the tests read
// back).

#include <QPageLayout>
#include <QPainter>
#include <QString>

#include <memory>

class QPrinter;

namespace pluvo {

class TCanvas;

class TPrinterService {
public:
    TPrinterService();
    ~TPrinterService();
    TPrinterService(const TPrinterService &) = delete;
    TPrinterService &operator=(const TPrinterService &) = delete;

    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    // Where the job goes instead of the printer (PDF); empty for the
    // printer.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    // Page size, orientation and resolution of the next job.
    void SetPageSize(const QPageSize &size) { m_pageSize = size; }
    QPageSize PageSize() const { return m_pageSize; }
    void SetOrientation(QPageLayout::Orientation o) { m_orientation = o; }
    QPageLayout::Orientation Orientation() const { return m_orientation; }
    void SetResolution(int dpi) { m_dpi = dpi; }
    int Resolution() const { return m_dpi; }
    // Without margins the page's whole paper is drawn on.
    void SetFullPage(bool on) { m_fullPage = on; }
    bool FullPage() const { return m_fullPage; }

    // Where the last job went: the printer's name, or the PDF file's path
    // for a job into a file; empty before the first job.
    QString DestinationName() const { return m_destination; }

    bool Printing() const { return m_printing; }
    bool Aborted() const { return m_aborted; }
    int PageNumber() const { return m_pageNumber; }

    // Starts the job and its first page; raises EPluvoError when a job is
    // running or the printer cannot start one. A job into a file is
    // written into a work file beside it.
    void BeginDoc();
    // Ends the page and, unless aborted, the job. The work file of a job
    // into a file takes the file's place only when it is whole; false, with
    // the reason in Failure(), when it is not (the disk full, the folder
    // gone): whatever file was there stays.
    bool EndDoc();
    void NewPage();
    // Aborts the job (its work file goes; an earlier file stays) and ends it.
    void Abort();
    // Why the last job into a file left no file; empty when it did not fail.
    // Taking it clears it.
    QString TakeFailure();

    // The canvas of the current page; nil outside a job.
    TCanvas *Canvas() const { return m_canvas.get(); }

private:
    void dropWorkFile();

    QString m_title;
    QString m_fileName;
    QString m_destination;
    QPageSize m_pageSize{QPageSize::A4};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    int m_dpi = 300;
    bool m_fullPage = false;
    bool m_printing = false;
    bool m_aborted = false;
    int m_pageNumber = 0;
    QString m_workFile;
    QString m_failure;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<TCanvas> m_canvas;
};

// The program-wide printer, made on first use.
TPrinterService &CurrentPrinter();

// The title print jobs take by default (empty unless set).
QString PrintTitle();
void SetPrintTitle(const QString &title);

} // namespace pluvo
