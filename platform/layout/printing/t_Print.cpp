/*
 * Prints what a renderer shows by moving it from its window onto a printer device and back. TPrint
 * runs a whole job by itself: it sets paper and file, lets a dialog or its own TPrintPages choose
 * the sheets, draws them one by one and watches for cancelling between them. TDynamicPrint only
 * draws into a job that is already open, so its caller sets BeginDoc, runs DoIt, sets NewPage
 * between pages and finally EndDoc. Both work on the one current printer, whose settings TPrint
 * puts back afterwards.
 */
#include "platform/layout/printing/t_Print.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/print/PrinterService.h"
#include "platform/display/print/e_PrintDevice.h"
#include "platform/layout/views/e_MapSheet.h"
#include "platform/port/ui/Host.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPrint, TTool, "t_Print")
PLUVO_DEFINE_CLASS(TDynamicPrint, TTool, "t_Print")

void TPrint::declareProperties(PropertyTable<TPrint> &t)
{
    t.add("BackupDevice", &Self::BackupDevice, &Self::SetBackupDevice).stored(false);
    t.add("Interpret", &Self::Interpret, &Self::SetInterpret).stored(false);
    t.add("FileName", &Self::FileName, &Self::SetFileName).stored(false);
    t.add("SilentMode", &Self::SilentMode, &Self::SetSilentMode).stored(false);
    t.add("Title", &Self::Title, &Self::SetTitle).stored(false);
}

void TDynamicPrint::declareProperties(PropertyTable<TDynamicPrint> &t)
{
    t.add("Interpret", &Self::Interpret, &Self::SetInterpret);
    t.add("Tiled", &Self::Tiled, &Self::SetTiled);
    t.add("FitToPage", &Self::FitToPage, &Self::SetFitToPage);
    t.writeOnly("BeginDoc", &Self::SetBeginDoc);
    t.writeOnly("EndDoc", &Self::SetEndDoc);
    t.writeOnly("NewPage", &Self::SetNewPage);
    t.add("BackupDevice", &Self::BackupDevice, &Self::SetBackupDevice).stored(false);
}

namespace {

// The first child of the renderer's input of the class.
template <typename T> T *printChildOf(TInterpret *renderer)
{
    // Only direct children are searched, and a renderer whose input is missing or no TEntity
    // simply has none.
    auto *input = ElementAs<TEntity>(renderer->Input());
    if (!input)
        return nullptr;
    for (TElement *e : input->Children())
        if (auto *found = ElementAs<T>(e))
            return found;
    return nullptr;
}

// The printer device takes the window's centre, scale and virtual scale
// with its own page.
void printTakeProjection(TDevice *paper, TDevice *window)
{
    TPageProjection *from = window->Projection();
    TPageProjection *to = paper->Projection();
    to->ChangeProjection(from->CenterPoint(), paper->Page(), from->Scale());
    to->SetVirtualScale(from->VirtualScaleValue());
}

void printCentreOn(TDevice *paper, double x, double y, double scale)
{
    paper->Projection()->ChangeProjection({x, y}, paper->Page(), scale);
}

// A layout laid out for a paper is printed on that paper, the whole sheet
// drawn on (the layout keeps its own margins), so that its sheets are the
// sheets it was made of; the printer's paper is as before once the job is
// over.
class LayoutPaperScope {
public:
    // The printer's settings are saved even when the layout names no paper, because the destructor
    // writes them back in either case.
    LayoutPaperScope(TPrinterService &printer, const TDesktop *layout)
        : m_printer(printer), m_size(printer.PageSize()), m_orientation(printer.Orientation()),
          m_fullPage(printer.FullPage())
    {
        if (!layout || !layout->HasPrintPaper())
            return;
        // Metres become millimetres, and the size is given upright with the turn left to the
        // orientation. A paper of 0.42 by 0.297 becomes 297 × 420 in landscape; a square one
        // counts as portrait. The fuzzy match lets small rounding differences still find a
        // standard size.
        const double w = layout->PrintPaperWidth() * 1000, h = layout->PrintPaperHeight() * 1000;
        printer.SetPageSize(QPageSize(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(),
                                      QPageSize::FuzzyMatch));
        printer.SetOrientation(w > h ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer.SetFullPage(true);
    }
    ~LayoutPaperScope()
    {
        m_printer.SetPageSize(m_size);
        m_printer.SetOrientation(m_orientation);
        m_printer.SetFullPage(m_fullPage);
    }
    LayoutPaperScope(const LayoutPaperScope &) = delete;
    LayoutPaperScope &operator=(const LayoutPaperScope &) = delete;

private:
    TPrinterService &m_printer;
    QPageSize m_size;
    QPageLayout::Orientation m_orientation;
    bool m_fullPage;
};

} // namespace

// -------------------------------------------------------------------- TPrint

TInterpret *TPrint::Interpret() const
{
    return ElementAs<TInterpret>(Input());
}

// Items that are not whole numbers are dropped without a message: "1, 3,x,5" gives 1, 3, 5, and a
// range such as "2-4" gives nothing. Order and duplicates are kept.
QList<int> TPrint::PageNumbersOf(const QString &text)
{
    QList<int> numbers;
    for (const QString &item : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = item.trimmed().toInt(&ok);
        if (ok)
            numbers << n;
    }
    return numbers;
}

IPrintSheetsDialog *TPrint::dialog() const
{
    return dynamic_cast<IPrintSheetsDialog *>(m_dialog.get());
}

bool TPrint::cancelled() const
{
    // A dialog that was freed during the print counts as cancelled. When there never was one, as
    // with the tool's own sheets, nothing can cancel.
    if (m_dialog.lost())
        return true;
    IPrintSheetsDialog *d = dialog();
    return d && d->PrintingCancelled();
}

void TPrint::SetFileName(const QString &name)
{
    // An empty name stays empty instead of being made into a path.
    m_fileName = name.isEmpty() ? name : DiskPath(name);
}

namespace {
bool (*printDialogAvailable)() = nullptr;
} // namespace

void TPrint::SetDialogAvailable(bool (*available)())
{
    printDialogAvailable = available;
}

bool TPrint::DialogAvailable()
{
    // With no function installed the dialog counts as available.
    return !printDialogAvailable || printDialogAvailable();
}

// The dialog is made by its class name and used only through IPrintSheetsDialog. Its answer may be
// null, which callers treat as a job called off. Without a dialog the tool lays the sheets itself
// and owns them until the end of DoIt. The renderer already stands on the printer device here, so
// that device gives the sheet size.
TPrintPages *TPrint::chooseSheets(TDesktop *layout, bool multiPage)
{
    TInterpret *renderer = Interpret();
    const ClassInfo *c = DialogAvailable() ? PluvoClasses()->GetClass(QStringLiteral("TPrintDialogTool")) : nullptr;
    TElement *made = c && c->create ? c->create() : nullptr;
    if (auto *d = dynamic_cast<IPrintSheetsDialog *>(made)) {
        m_dialog = made;
        return d->ChooseSheets(renderer->Device(), layout, multiPage, m_silent, m_fileName);
    }
    // Reached with null or with an element that is no sheets dialog; deleting null does nothing.
    delete made;
    m_ownSheets.reset(new TPrintPages);
    m_ownSheets->SetPrintDevice(renderer->Device());
    m_ownSheets->SetMultiPage(multiPage);
    m_ownSheets->SetCentering(true);
    m_ownSheets->SetOverlap(layout ? layout->PrintOverlap() : 0);
    // The layout comes last: until it is set the other setters find nothing to lay sheets over, so
    // the grid is built once, with every setting in place.
    m_ownSheets->SetDesktop(layout);
    return m_ownSheets.get();
}

void TPrint::DoIt()
{
    TInterpret *renderer = Interpret();
    if (!renderer)
        return;
    TDevice *window = renderer->Device();
    if (!window) {
        port::showError(QStringLiteral("Není nastaveno zařízení interpretru"));
        return;
    }
    TPrinterService &printer = CurrentPrinter();
    if (printer.Printing()) {
        port::showError(QStringLiteral("Dosud se tiskne"));
        return;
    }
    const QString fileBefore = printer.FileName();
    // The paper must be set before the printer device is created below, and it stays set until
    // DoIt returns.
    const LayoutPaperScope layoutPaper(printer, printChildOf<TDesktop>(renderer));
    std::unique_ptr<TPrintDevice> paper;
    // Used after a finished print and after a failed preparation. The renderer leaves the printer
    // device before that device is destroyed, and the owners hear of the end only when renderer
    // and printer file name are back.
    auto restore = [&] {
        if (TDevice *backup = m_backup)
            renderer->SetDevice(backup);
        paper.reset();
        renderer->SetPrinting(false);
        printer.SetFileName(fileBefore);
        renderer->PostMsgToOwners(tm_EndOfPrint, nullptr, false);
    };
    // The outer try covers the preparation, the inner one the drawing. A drawing error aborts the
    // job and then goes on through the normal restore.
    try {
        printer.SetFileName(m_fileName);
        m_backup = window;
        paper.reset(TPrintDevice::CreateTitle(m_title));
        renderer->SetPrinting(true);
        printTakeProjection(paper.get(), window);
        renderer->SetDevice(paper.get());
        try {
            // A layout is printed sheet by sheet, a multi-page layout page by page, and anything
            // else as one page with the window's centre and scale.
            if (printChildOf<TDesktop>(renderer))
                PrintDesktop();
            else if (printChildOf<TMultiPageDesktop>(renderer))
                PrintMultiPageDesktop();
            else
                renderer->DoIt();
        } catch (const std::exception &e) {
            printer.Abort();
            port::showError(QStringLiteral("Problémy s tiskem: ") + ExceptionText(e));
        }
        restore();
        // A job into a file that could not be written whole says so.
        if (const QString failure = printer.TakeFailure(); !failure.isEmpty())
            port::showError(failure);
    } catch (const std::exception &e) {
        restore();
        port::showError(QStringLiteral("Problémy s přípravou tisku: ") + ExceptionText(e));
    }
    // Sheets made without a dialog are freed only now, since the printing methods hold them just
    // weakly.
    m_ownSheets.reset();
}

void TPrint::PrintDesktop()
{
    TInterpret *renderer = Interpret();
    TDesktop *layout = printChildOf<TDesktop>(renderer);
    TDevice *paper = renderer->Device();
    TPrinterService &printer = CurrentPrinter();
    // The sheets belong to the dialog, which "Storno" may free while a
    // sheet is drawn: they are held weakly and looked at between sheets.
    WeakRef<TPrintPages> sheets = chooseSheets(layout, false);
    // No sheets means the choice was called off or failed, so the dialog is discarded and the job
    // ends without a drawn page.
    if (!sheets) {
        if (IPrintSheetsDialog *d = dialog())
            d->Discard();
        printer.Abort();
        return;
    }
    if (IPrintSheetsDialog *d = dialog())
        d->PutStartTime(QDateTime::currentDateTime());
    // Order, count and scale are copied once, so the loop needs the sheets themselves only for
    // each rectangle.
    const QList<int> order = sheets->PrintOrder();
    const int count = int(order.size());
    const double scale = sheets->Scale();
    // Sheet after sheet the same model is drawn: the walks may keep what
    // they learnt of it.
    const SteadyWalksScope steady;
    for (int n = 0; n < count; ++n) {
        // Tested before the first sheet too, and before the sheets are touched, because they may
        // have gone with the dialog.
        if (cancelled() || !sheets) {
            printer.Abort();
            break;
        }
        // The job starts on an open page, so three sheets take two page breaks.
        if (n > 0)
            printer.NewPage();
        // The order holds positions in the container: with two rows of three, the first sheet
        // printed is number 3.
        const TRectEntity *sheet = sheets->GetPrintPage(order[n]);
        if (count > 1)
            if (IPrintSheetsDialog *d = dialog())
                d->PutPageNo(QStringLiteral("Tisk strany č. %1 (%2)").arg(printer.PageNumber()).arg(count));
        // The rectangle is exactly one printed sheet in size, so centring on it at the same scale
        // puts it squarely on the page.
        printCentreOn(paper, sheet->CenterX(), sheet->CenterY(), scale);
        renderer->DoIt();
    }
    // Catches a cancel that came while the last sheet was drawn, after the loop's own test.
    if (cancelled())
        printer.Abort();
    if (TPrintPages *s = sheets)
        s->FreePages();
}

void TPrint::PrintMultiPageDesktop()
{
    TInterpret *renderer = Interpret();
    auto *pages = printChildOf<TMultiPageDesktop>(renderer);
    TDevice *paper = renderer->Device();
    TPrinterService &printer = CurrentPrinter();
    // The loop makes each page the renderer's input in turn, so the multi-page layout is
    // remembered here and looked up only before the loop.
    TElement *inputBefore = renderer->Input();
    try {
        TDesktop *first = pages->GetDesktopPage(0);
        WeakRef<TPrintPages> sheets = first ? chooseSheets(first, true) : nullptr;
        // An empty choice means all pages.
        const QList<int> chosen = dialog() ? dialog()->ChosenPageNumbers() : QList<int>();
        if (!sheets || sheets->PagesCount() == 0) {
            if (IPrintSheetsDialog *d = dialog())
                d->Discard();
            printer.Abort();
            return;
        }
        const TRectEntity *sheet = sheets->GetPrintPage(0);
        // The place of the sheet on the first page is carried over to every page. With a sheet
        // centre of 105 on a page centred at 100, a page centred at 300 is printed around 305.
        const double dx = sheet->CenterX() - first->CenterX();
        const double dy = sheet->CenterY() - first->CenterY();
        const double scale = sheets->Scale();
        if (IPrintSheetsDialog *d = dialog())
            d->PutStartTime(QDateTime::currentDateTime());
        // Page breaks follow printed pages, not page numbers: choosing 2 and 4 gives one break,
        // before page 4.
        bool printed = false;
        const int count = pages->PageCount();
        const SteadyWalksScope steady;
        for (int number = 1; number <= count; ++number) {
            // Only the cancel is tested here; offset and scale were copied, so the loop does
            // without the sheets.
            if (cancelled()) {
                printer.Abort();
                break;
            }
            // Page numbers start at 1, and the number is set for pages the choice skips as well.
            pages->SetFIndPageNumber(number);
            if (!chosen.isEmpty() && !chosen.contains(number))
                continue;
            if (printed)
                printer.NewPage();
            if (IPrintSheetsDialog *d = dialog())
                d->PutPageNo(QStringLiteral("Tisk strany č. %1 (%2)").arg(number).arg(count));
            TDesktop *page = pages->ActualPage();
            printCentreOn(paper, page->CenterX() + dx, page->CenterY() + dy, scale);
            renderer->SetInput(page);
            renderer->DoIt();
            printed = true;
        }
        if (cancelled())
            printer.Abort();
        if (TPrintPages *s = sheets)
            s->FreePages();
    } catch (const std::exception &) {
    }
    // Also reached after a caught exception. The early return above does without it because the
    // method has not changed the input by then.
    renderer->SetInput(inputBefore);
}

// ------------------------------------------------------------- TDynamicPrint

TInterpret *TDynamicPrint::Interpret() const
{
    return ElementAs<TInterpret>(Input());
}

void TDynamicPrint::SetInterpret(TInterpret *renderer)
{
    // Null is ignored and the current renderer stays.
    if (renderer)
        SetInput(renderer);
}

// Works as a command: writing either value begins the job. An exception is shown as a message and
// does not reach whoever set the property.
void TDynamicPrint::SetBeginDoc(bool)
{
    try {
        CurrentPrinter().BeginDoc();
    } catch (const std::exception &e) {
        port::showError(ExceptionText(e));
    }
}

void TDynamicPrint::SetEndDoc(bool)
{
    TPrinterService &printer = CurrentPrinter();
    if (!printer.EndDoc())
        port::showError(printer.TakeFailure());
}

void TDynamicPrint::SetNewPage(bool)
{
    CurrentPrinter().NewPage();
}

// Draws one page into the open job. Error tells what stopped it: 1 no renderer, 2 no window
// device, 3 no job begun, 4 the drawing failed, 5 the preparation failed.
void TDynamicPrint::DoIt()
{
    SetError(0);
    TInterpret *renderer = Interpret();
    if (!renderer) {
        SetError(1);
        return;
    }
    // Null for another kind of renderer, and Tiled then has no effect.
    auto *universal = ElementAs<TUniversalInterpret>(renderer);
    // Tiling is on only for this print, whatever way it ends.
    struct TileOff {
        TUniversalInterpret *u;
        ~TileOff()
        {
            if (u)
                u->SetTile(false);
        }
    } tileOff{universal};
    if (universal)
        universal->SetTile(m_tiled);
    TDevice *window = renderer->Device();
    if (!window) {
        SetError(2);
        return;
    }
    TPrinterService &printer = CurrentPrinter();
    if (!printer.Printing()) {
        SetError(3);
        return;
    }
    std::unique_ptr<TPrintDevice> paper;
    try {
        m_backup = window;
        paper.reset(TPrintDevice::CreateExternalPrint());
        renderer->SetPrinting(true);
        printTakeProjection(paper.get(), window);
        renderer->SetDevice(paper.get());
        try {
            if (printChildOf<TDesktop>(renderer))
                PrintDesktop(paper.get());
            else
                renderer->DoIt();
        } catch (const std::exception &) {
            // The job is not aborted here; the renderer goes back to its window and the caller
            // decides by Error whether to go on.
            SetError(4);
        }
        // The renderer must leave the printer device before it is destroyed on the next line.
        renderer->SetDevice(window);
        paper.reset();
        renderer->SetPrinting(false);
        renderer->PostMsgToOwners(tm_EndOfPrint, nullptr, false);
    } catch (const std::exception &) {
        // The device is declared outside the try block, so it outlives the failed preparation and
        // goes only when the method returns.
        renderer->SetDevice(window);
        renderer->SetPrinting(false);
        SetError(5);
    }
}

void TDynamicPrint::PrintDesktop(TDevice *printDevice)
{
    TInterpret *renderer = Interpret();
    TDesktop *layout = printChildOf<TDesktop>(renderer);
    if (!layout || !printDevice)
        return;
    double scale = 1;
    // The larger ratio is taken so that both directions fit. A layout 0.4 wide and 0.5 high on a
    // sheet of 0.2 by 0.28 gives 2 and 1.79, so 2 is used. Without FitToPage, or with a sheet of
    // no size, the scale is 1.
    if (m_fitToPage && printDevice->RealWidth() > 0 && printDevice->RealHeight() > 0)
        scale = std::max(layout->Height() / printDevice->RealHeight(), layout->Width() / printDevice->RealWidth());
    printCentreOn(printDevice, layout->CenterX(), layout->CenterY(), scale);
    renderer->DoIt();
}

} // namespace pluvo
