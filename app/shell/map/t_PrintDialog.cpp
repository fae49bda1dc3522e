/*
 * Lets the user lay a page layout over printer sheets, previews the result, and then keeps the
 * same window open as a progress display. The form changes no print settings itself: its widgets
 * post messages to the tool, whose handlers change the shared TPrintPages, recompute the preview's
 * rectangle and redraw at once. TPrintPages is both part of the preview and the tool's output, so
 * what is previewed is what the caller gets. The print device must be set before the sheets are
 * first asked for, and the input before DoIt; ChooseSheets keeps that order. Once printing has
 * started, a timer watches the printer, and closing the form leads to the tool freeing itself.
 */
#include "app/shell/map/t_PrintDialog.h"

#include "app/shell/SmallForms.h"
#include "app/shell/core/t_MainTool.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/world/e_World.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/print/PrinterService.h"
#include "platform/display/print/e_PrintDevice.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/forms/t_MapView.h"
#include "platform/port/ui/Host.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPrintDialogTool, TInteractiveTool, "t_PrintDialog")

void TPrintDialogTool::declareProperties(PropertyTable<TPrintDialogTool> &t)
{
    t.add("PrintDevice", &Self::PrintDeviceAsDevice, &Self::SetPrintDevice).stored(false);
    t.add("Visible", &Self::Visible, &Self::SetVisible).stored(false);
    t.readOnly("PrintPages", &Self::PrintPages);
    t.add("Scale", &Self::Scale, &Self::SetScale).stored(false);
    t.add("Desktop", &Self::Desktop, &Self::SetDesktop).stored(false);
    t.writeOnly("PageNo", &Self::PutPageNo);
    t.add("MultiPage", &Self::MultiPage, &Self::SetMultiPage).stored(false);
    t.add("SilentMode", &Self::SilentMode, &Self::SetSilentMode).stored(false);
    t.add("FileName", &Self::FileName, &Self::SetFileName).stored(false);
}

namespace {

// Size of the preview label in pixels. AttachBitmap gives the bitmap device the label's size, so
// the picture fills the label without scaling.
constexpr int kPrnPreviewWidth = 373;
constexpr int kPrnPreviewHeight = 249;
const QString kPrnSection = QStringLiteral("PRINT");
const QString kPrnRasterKey = QStringLiteral("RasterizeLinesByPluvo");

// Gives an empty name when there is no world or no main tool. DoIt then takes line rasterising as
// off, and on_tm_RasterLines stores nothing.
QString prnSettingsFile()
{
    TWorld *world = World();
    auto *main = world ? ElementAs<TMainTool>(world->FindElementClass(TMainTool::staticClass())) : nullptr;
    return main ? main->IniFileName() : QString();
}

// Times as a Czech clock shows them, whatever the machine's locale: hours,
// minutes and seconds, no time zone (an elapsed time has none).
const QLocale &czechLocale()
{
    static const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    return czech;
}

QString prnClock(const QTime &time)
{
    return czechLocale().toString(time, QStringLiteral("H:mm:ss"));
}

QString prnElapsed(qint64 ms)
{
    // The duration is added to midnight and shown as a time of day: 3725999 ms gives 1:02:05, the
    // part of a second being dropped.
    return prnClock(QTime(0, 0).addMSecs(int(ms)));
}

// An element held by an envelope made for it, taken out of it again when
// the envelope goes: the element keeps its own owners.
struct LentToEnvelope {
    explicit LentToEnvelope(TElement *element) : envelope(mapview::MakeEnvelope(element)) {}
    ~LentToEnvelope()
    {
        // Emptying comes before deleting, so the envelope no longer holds the lent element when it
        // is destroyed.
        mapview::EmptyEnvelope(envelope);
        delete envelope;
    }
    // Not copyable, because two copies would both delete the same envelope.
    LentToEnvelope(const LentToEnvelope &) = delete;
    LentToEnvelope &operator=(const LentToEnvelope &) = delete;
    TRectEntity *const envelope;
};

// The scale of a layout's map: its view "MAIN", else its first view; 0
// when it has none with a scale.
double prnMapScale(TDesktop *layout)
{
    // Holds the first view as a fallback until a view named "MAIN", in upper or lower case,
    // replaces it and ends the search.
    TView *first = nullptr;
    for (TElement *e : layout->Children())
        if (auto *view = ElementAs<TView>(e)) {
            if (view->GetName().compare(QStringLiteral("MAIN"), Qt::CaseInsensitive) == 0) {
                first = view;
                break;
            }
            if (!first)
                first = view;
        }
    // Only the chosen view counts: when "MAIN" has no positive scale the result is 0, even if
    // another view has one. Callers read 0 as "no map".
    const double scale = first ? first->Scale() : 0;
    return scale > 0 ? scale : 0;
}

QToolButton *prnToggle(QWidget *parent, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true);
    return b;
}

} // namespace

// ------------------------------------------------------------------ TPrnDlg

TPrnDlg::TPrnDlg(TPrintDialogTool *tool) : m_tool(tool)
{
    setWindowTitle(QStringLiteral("Tiskový dialog"));
    setFixedSize(475, 315);
    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    image = new QLabel(this);
    image->setFixedSize(kPrnPreviewWidth, kPrnPreviewHeight);
    image->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    left->addWidget(image);
    auto *edits = new QHBoxLayout;
    edits->addWidget(new QLabel(QStringLiteral("Měřítko 1 : "), this));
    ed_Scale = new QLineEdit(QStringLiteral("1"), this);
    ed_Scale->setObjectName(QStringLiteral("ed_Scale"));
    edits->addWidget(ed_Scale);
    edits->addWidget(new QLabel(QStringLiteral("Přesah v mm:"), this));
    ed_Overlap = new QLineEdit(QStringLiteral("0"), this);
    ed_Overlap->setObjectName(QStringLiteral("ed_Overlap"));
    edits->addWidget(ed_Overlap);
    left->addLayout(edits);
    auto *times = new QHBoxLayout;
    times->addWidget(new QLabel(QStringLiteral("Start:"), this));
    lbStart = new QLabel(this);
    lbTime = new QLabel(this);
    times->addWidget(lbStart);
    times->addWidget(lbTime);
    left->addLayout(times);
    main->addLayout(left);

    auto *right = new QVBoxLayout;
    auto *toggles = new QHBoxLayout;
    b_FitToPage = prnToggle(this, QStringLiteral("F"), QStringLiteral("Zarovnat na stránku"));
    b_CenterPage = prnToggle(this, QStringLiteral("C"), QStringLiteral("Vycentrovat v rámci stránky (stránek)"));
    b_CutMark = prnToggle(this, QStringLiteral("O"), QStringLiteral("Značky pro ořez"));
    b_CutMark->setEnabled(false);
    b_RasterLines = prnToggle(this, QStringLiteral("R"), QStringLiteral("Rastrovat linie prostředky Pluvou "));
    for (QToolButton *b : {b_FitToPage, b_CenterPage, b_CutMark, b_RasterLines})
        toggles->addWidget(b);
    right->addLayout(toggles);
    g_Pages = new QGroupBox(this);
    auto *pages = new QVBoxLayout(g_Pages);
    r_AllPages = new QRadioButton(QStringLiteral("Všechno"), g_Pages);
    r_Pages = new QRadioButton(QStringLiteral("Pouze stránky:"), g_Pages);
    ed_Pages = new QLineEdit(g_Pages);
    // Writable only while r_Pages is chosen; the connection to its toggled signal below keeps the
    // two in step.
    ed_Pages->setEnabled(false);
    r_AllPages->setChecked(true);
    pages->addWidget(r_AllPages);
    pages->addWidget(r_Pages);
    pages->addWidget(ed_Pages);
    right->addWidget(g_Pages);
    right->addStretch();
    OKBtn = new QPushButton(QStringLiteral("Tisk"), this);
    CancelBtn = new QPushButton(QStringLiteral("Storno"), this);
    HelpBtn = new QPushButton(QStringLiteral("&Nápověda"), this);
    for (QPushButton *b : {OKBtn, CancelBtn, HelpBtn})
        right->addWidget(b);
    main->addLayout(right);

    Timer = new QTimer(this);
    // Two ticks a second refresh the elapsed time and notice the end of the job. The timer is not
    // started here but at the end of DoIt.
    Timer->setInterval(500);

    // Cut marks and line rasterising: at most one of the two is down.
    connect(b_CutMark, &QToolButton::toggled, this, [this](bool on) {
        if (on)
            b_RasterLines->setChecked(false);
    });
    // These use clicked and not toggled, because setChecked does not emit clicked. DoIt and the
    // message handlers can therefore set the buttons without a message coming back to them.
    connect(b_FitToPage, &QToolButton::clicked, this, [this] { post(tm_FitToPage); });
    connect(b_CenterPage, &QToolButton::clicked, this, [this] { post(tm_CenterPage); });
    connect(b_RasterLines, &QToolButton::clicked, this, [this] {
        if (b_RasterLines->isChecked())
            b_CutMark->setChecked(false);
        post(tm_RasterLines);
    });
    connect(r_Pages, &QRadioButton::toggled, ed_Pages, &QLineEdit::setEnabled);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // Fixes the toggles, scale and overlap before accept() ends the exec() in DoIt, so they
        // cannot be changed while the job runs.
        setControlsEnabled(false);
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(HelpBtn, &QPushButton::clicked, this, [] {
        if (!vorem::shell::ShowHelpTopic(QStringLiteral("ctx_PrintDialog")))
            port::showMessage(QStringLiteral("Nápověda není nainstalována: soubor nápovědy programu chybí."));
    });
    connect(Timer, &QTimer::timeout, this, [this] { onTimer(); });
    // The filter lets eventFilter see when either field loses focus, which is the moment its value
    // is checked and taken over.
    ed_Scale->installEventFilter(this);
    ed_Overlap->installEventFilter(this);
}

TPrnDlg::~TPrnDlg() = default;

void TPrnDlg::setControlsEnabled(bool on)
{
    // Storno, help and the page choice are left alone, so the user can still cancel a running job.
    OKBtn->setEnabled(on);
    for (QToolButton *b : {b_FitToPage, b_CenterPage, b_CutMark, b_RasterLines})
        b->setEnabled(on);
    ed_Scale->setEnabled(on);
    ed_Overlap->setEnabled(on);
}

void TPrnDlg::SetSilentMode(bool on)
{
    m_silent = on;
    setControlsEnabled(!on);
}

void TPrnDlg::ShowPreview(const QImage &picture)
{
    image->setPixmap(QPixmap::fromImage(picture));
}

void TPrnDlg::post(int message)
{
    // The reference is weak: once the tool is gone, nothing is posted.
    if (TPrintDialogTool *tool = m_tool)
        tool->PostMsg(message, tool, nullptr, false);
}

bool TPrnDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && (watched == ed_Scale || watched == ed_Overlap)) {
        auto *edit = static_cast<QLineEdit *>(watched);
        bool ok = false;
        if (edit == ed_Scale) {
            try {
                // The number is thrown away here; only whether parsing throws matters.
                // on_tm_PrintScaleChanged parses the text again when the message arrives.
                ParseFloatAnySeparator(edit->text());
                ok = true;
            } catch (...) {
            }
        } else {
            // The overlap must be a whole number of millimetres: "5" passes, while "2.5" or an
            // empty field sends the focus back.
            edit->text().trimmed().toInt(&ok);
        }
        if (!ok) {
            // Back into the field; nothing is posted.
            QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
            // The event is not swallowed, so the field still does its own work on losing focus.
            return false;
        }
        post(edit == ed_Scale ? tm_PrintScaleChanged : tm_PrintOverlapChanged);
    }
    return QDialog::eventFilter(watched, event);
}

void TPrnDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Asks for a drawing each time the form is shown; the first preview comes about this way, as
    // neither SetInput nor DoIt draws one.
    post(tm_Review);
}

void TPrnDlg::onCancel()
{
    Timer->stop();
    // Before printing, reject() makes exec() in DoIt return without acceptance, and DoIt clears
    // up. Afterwards exec() is long over, so the form is closed instead and closeEvent reports to
    // the tool.
    if (!m_started) {
        reject();
        return;
    }
    close();
}

void TPrnDlg::onTimer()
{
    TPrintDialogTool *tool = m_tool;
    // The end of the job is found by polling: the first tick that finds the printer idle closes
    // the form, and closeEvent passes the news to the tool.
    if (CurrentPrinter().Printing()) {
        if (tool)
            lbTime->setText(prnElapsed(tool->ElapsedMs()));
        return;
    }
    Timer->stop();
    close();
}

void TPrnDlg::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
    // A form closed before printing started has nothing to report, since DoIt deals with that
    // case. m_closing keeps a second close event from reporting again, for example while the end
    // message is still showing.
    if (!m_started || m_closing)
        return;
    m_closing = true;
    Timer->stop();
    // A printer still at work at this moment means the user closed the window early, which the
    // tool records as a cancellation.
    if (TPrintDialogTool *tool = m_tool)
        tool->FormClosedAfterPrinting(CurrentPrinter().Printing());
}

// --------------------------------------------------------- TPrintDialogTool

TPrintDialogTool::TPrintDialogTool()
{
    // The order matters: AttachBitmap reads the size of the form's label and needs the device, and
    // ConnectInterpret joins the device to the renderer. Although the steps are virtual, calls
    // from a constructor reach this class's versions, not those of a derived class.
    CreateForm();
    CreateDevice();
    AttachBitmap();
    CreateInterpret();
    ConnectInterpret();
}

TPrintDialogTool::~TPrintDialogTool()
{
    // As the first declared member the form would otherwise be destroyed last, after the sheets
    // and the preview; this makes it go while the tool's other members still exist.
    m_form.reset();
}

void TPrintDialogTool::CreateForm()
{
    m_form = std::make_unique<TPrnDlg>(this);
}

void TPrintDialogTool::CreateDevice()
{
    SetDevice(new TBitmapDevice);
}

void TPrintDialogTool::AttachBitmap()
{
    if (auto *device = ElementAs<TBitmapDevice>(Device())) {
        device->SetBitmapWidth(m_form->image->width());
        device->SetBitmapHeight(m_form->image->height());
    }
}

void TPrintDialogTool::CreateInterpret()
{
    TUniversalTopolScriptCreator creator;
    creator.DoIt();
    auto *renderer = new TUniversalInterpret;
    renderer->SetScript(ElementAs<TInterpretScript>(creator.Output()));
    SetInterpret(renderer);
}

void TPrintDialogTool::ConnectInterpret()
{
    if (TInterpret *renderer = Interpret())
        renderer->SetDevice(Device());
}

TPrintDevice *TPrintDialogTool::PrintDevice() const
{
    // Null also when the device is of another kind. Only line rasterising goes through this
    // accessor; the sheets and the fit to page use m_printDevice itself.
    return ElementAs<TPrintDevice>(m_printDevice.get());
}

bool TPrintDialogTool::Visible() const
{
    return m_form && m_form->isVisible();
}

void TPrintDialogTool::SetVisible(bool on)
{
    if (TDevice *device = Device())
        device->SetupPage(this);
    if (m_form)
        m_form->setVisible(on);
}

TPrintPages *TPrintDialogTool::PrintPages()
{
    // Without a print device the result is null, which callers must test. Sheets already made keep
    // the device they were made with: a later SetPrintDevice does not reach them.
    if (!m_pages && m_printDevice) {
        auto *pages = new TPrintPages;
        pages->SetPrintDevice(m_printDevice);
        m_pages.replace(*this, pages);
        SetOutput(pages);
    }
    return m_pages;
}

double TPrintDialogTool::Scale()
{
    TPrintPages *pages = PrintPages();
    return pages ? pages->Scale() : 1;
}

void TPrintDialogTool::SetScale(double scale)
{
    // Without a print device there are no sheets, and the scale is dropped.
    if (TPrintPages *pages = PrintPages())
        pages->SetScale(scale);
}

void TPrintDialogTool::PutStartTime(const QDateTime &time)
{
    m_start = time;
    // The duration runs on a timer of its own, not on the start time shown. Until this call
    // ElapsedMs() gives 0.
    m_elapsed.start();
    if (m_form)
        m_form->lbStart->setText(prnClock(time.time()));
}

void TPrintDialogTool::PutPageNo(const QString &text)
{
    if (m_form)
        m_form->setWindowTitle(text);
}

void TPrintDialogTool::SetInput(TElement *input)
{
    auto *layout = ElementAs<TDesktop>(input);
    // Anything but a layout, null included, leaves the present input and preview untouched;
    // on_tm_QuitTask has to go round this to clear the input.
    if (!layout)
        return;
    TInteractiveTool::SetInput(input);
    m_desktop = layout;
    try {
        auto *preview = new TDesktop;
        m_previewInput.replace(*this, preview);
        // Must be known before showScale below, which multiplies by it.
        m_mapScale = prnMapScale(layout);
        if (TPrintPages *pages = PrintPages()) {
            // The overlap the layout was laid out with, in its field.
            if (layout->PrintOverlap() > 0) {
                pages->SetOverlap(layout->PrintOverlap());
                // Lengths are in metres and the field in millimetres: 0.005 becomes "5". Rounding
                // to a whole number keeps the text acceptable to eventFilter.
                if (m_form)
                    m_form->ed_Overlap->setText(QString::number(std::lround(layout->PrintOverlap() * 1000)));
            }
            pages->SetDesktop(layout);
            preview->AddAndUpdateRect(pages);
            showScale(pages->Scale(), 0);
        }
        auto *frame = new TDrawRectangle;
        frame->GetRect()->Assign(layout->GetRect());
        // Hollow, so that the frame marks the layout's extent without covering the sheets beneath
        // it.
        frame->SetBrushStyle(bsClear);
        frame->SetPenColor(255);
        frame->SetPenWidth(0.002);
        preview->AddAndUpdateRect(frame);
        if (TInterpret *renderer = Interpret())
            renderer->SetInput(preview);
    } catch (const std::exception &) {
    }
}

void TPrintDialogTool::showScale(double printScale, int decimals)
{
    // With a map at 1:10000, a print scale of 2 is shown as 20000; without a map the field shows 2
    // itself.
    if (m_form)
        m_form->ed_Scale->setText(QString::number(m_mapScale > 0 ? printScale * m_mapScale : printScale, 'f', decimals));
}

double TPrintDialogTool::printScaleOf(double shown) const
{
    // The inverse of showScale: with a map at 1:10000, 25000 typed in the field gives a print
    // scale of 2.5.
    return m_mapScale > 0 ? shown / m_mapScale : shown;
}

void TPrintDialogTool::refreshPreviewRect()
{
    // Needed after each change to the sheets and before the redraw, because On_tm_Review fits the
    // picture to the preview's rectangle.
    if (TDesktop *preview = m_previewInput)
        preview->ResetAndUpdate();
}

QString TPrintDialogTool::shownName() const
{
    return m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).fileName();
}

void TPrintDialogTool::DoIt()
{
    // Does nothing until SetInput has taken a layout.
    if (!m_desktop || !m_form)
        return;
    const QString name = shownName();
    const QString ini = prnSettingsFile();
    const bool raster = !ini.isEmpty() && IniFile(ini).ReadBool(kPrnSection, kPrnRasterKey, false);
    m_form->b_RasterLines->setChecked(raster);
    if (TPrintDevice *paper = PrintDevice())
        paper->SetRasterizeLinesByPluvo(raster);
    // Each run starts centred. Setting the button posts no message, so the sheets are told
    // directly.
    m_form->b_CenterPage->setChecked(true);
    if (TPrintPages *pages = PrintPages())
        pages->SetCentering(true);
    refreshPreviewRect();
    m_form->g_Pages->setVisible(m_multiPage);
    m_form->SetSilentMode(m_silent);
    m_form->setWindowTitle(QStringLiteral("Příprava tisku: ") + name);
    // Silent mode asks nothing and goes straight to the progress window.
    if (!m_silent) {
        // exec() shows the form modally by itself, and Qt applies a change of modality only to a
        // hidden window.
        SetVisible(false);
        if (m_form->exec() != QDialog::Accepted) {
            // Cancelled: the empty output is what makes ChooseSheets return null. The output and
            // the preview, which both refer to the sheets, are let go before the sheets
            // themselves.
            SetOutput(nullptr);
            m_previewInput.replace(*this, nullptr);
            m_pages.replace(*this, nullptr);
            m_desktop = nullptr;
            m_form->hide();
            return;
        }
    }
    m_form->setWindowTitle(QStringLiteral("Tisk: ") + name);
    // Accepting has hidden the form, so it can be shown again without modality and the program
    // stays usable during the job.
    m_form->setModal(false);
    m_form->show();
    // From here on, closing the form counts as the end or cancellation of the job. DoIt prints
    // nothing itself and returns with the window open.
    m_form->SetPrintingStarted(true);
    m_form->Timer->start();
}

TPrintPages *TPrintDialogTool::ChooseSheets(TDevice *printDevice, TDesktop *layout, bool multiPage, bool silent,
                                            const QString &fileName)
{
    // The device comes first, because PrintPages() below creates the sheets only when there is
    // one.
    SetPrintDevice(printDevice);
    SetMultiPage(multiPage);
    SetSilentMode(silent);
    SetFileName(fileName);
    if (TPrintPages *pages = PrintPages())
        pages->SetMultiPage(multiPage);
    SetInput(layout);
    DoIt();
    // Null when the user cancelled the dialog.
    return ElementAs<TPrintPages>(Output());
}

QList<int> TPrintDialogTool::ChosenPageNumbers() const
{
    // With "Všechno" chosen the list is empty, and any text left in the page field is ignored.
    if (!m_form || !m_form->r_Pages->isChecked())
        return {};
    return TPrint::PageNumbersOf(m_form->ed_Pages->text());
}

void TPrintDialogTool::Discard()
{
    freeLater();
}

void TPrintDialogTool::freeLater()
{
    // The form's handler that asked for it is still on the stack: the tool
    // goes once control is back in the event loop.
    WeakRef<TPrintDialogTool> self(this);
    // The weak reference makes repeated requests harmless: after Discard and the closing form have
    // both asked, the second call finds the tool gone.
    QTimer::singleShot(0, qApp, [self] {
        if (TPrintDialogTool *tool = self)
            delete tool;
    });
}

void TPrintDialogTool::FormClosedAfterPrinting(bool stillPrinting)
{
    // The printing tool reads this through PrintingCancelled(). A cancelled job gets no end
    // message.
    if (stillPrinting)
        m_cancelled = true;
    if (!stillPrinting && !m_silent) {
        const QString cr = QStringLiteral("\r");
        // The printer the job went to, or the path of its PDF file.
        QString printerName = CurrentPrinter().DestinationName();
        if (printerName.isEmpty() && !m_fileName.isEmpty())
            printerName = QFileInfo(m_fileName).absoluteFilePath();
        port::showMessage(czechLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) + cr + cr +
                          QStringLiteral("Ukončen tisk na \"") + printerName + QStringLiteral("\"") + cr + cr +
                          QStringLiteral("Trvání: ") + prnElapsed(ElapsedMs()));
    }
    freeLater();
}

void TPrintDialogTool::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    if (!message) {
        TInteractiveTool::HandleMessage(message, handled);
        return;
    }
    // The messages listed here stop at this tool; the rest, tm_Review among them, go on to the
    // base class.
    switch (message->Message()) {
    case tm_FitToPage:
        handled = true;
        on_tm_FitToPage();
        return;
    case tm_PrintScaleChanged:
        handled = true;
        on_tm_PrintScaleChanged();
        return;
    case tm_PrintOverlapChanged:
        handled = true;
        on_tm_PrintOverlapChanged();
        return;
    case tm_CenterPage:
        handled = true;
        on_tm_CenterPage();
        return;
    case tm_RasterLines:
        handled = true;
        on_tm_RasterLines();
        return;
    case tm_QuitTask:
        handled = true;
        on_tm_QuitTask();
        return;
    default:
        break;
    }
    TInteractiveTool::HandleMessage(message, handled);
}

void TPrintDialogTool::On_tm_Review(TPluvoMessage *&, bool &)
{
    auto *device = ElementAs<TBitmapDevice>(Device());
    TDesktop *preview = m_previewInput;
    TInterpret *renderer = Interpret();
    if (!device || !preview || !renderer || !m_form)
        return;
    device->SetupPage(this);
    device->Page()->SetColor(8421504);
    // Maps the preview's whole rectangle onto the bitmap, so the sheets and the layout's frame are
    // all in view whatever their size.
    device->Projection()->ChangeProjectionByRect(preview->GetRect()->DoubleRect(), device->Page());
    device->Clear();
    // The white sheets and the layout's red frame, then the layout on the
    // sheets (its views with their maps, its texts and frames), then the
    // sheets' outlines and the frame once more over the layout, the sheets
    // hollow this time: the person sees what each sheet will carry.
    const WeakRef<TDesktop> layout(m_desktop);
    // Both references are tested again between the passes, in case drawing has let the layout or
    // the preview go.
    const WeakRef<TDesktop> kept(preview);
    const auto draw = [&](TElement *input) {
        renderer->Reset(device);
        renderer->SetInput(input);
        renderer->DoIt();
    };
    draw(preview);
    if (layout && kept) {
        {
            // The renderer draws what its input holds: the layout is lent
            // to an envelope of its own for the drawing.
            const LentToEnvelope lent(layout);
            draw(lent.envelope);
            // The renderer gets the preview back before the envelope is destroyed at the end of
            // this block; otherwise it would keep a deleted input.
            renderer->SetInput(kept);
        }
        if (kept) {
            setSheetsHollow(true);
            draw(kept);
            // Filled again, because the first pass of the next drawing needs the sheets white.
            setSheetsHollow(false);
        }
    }
    if (device->Bitmap() && m_form)
        m_form->ShowPreview(*device->Bitmap());
}

void TPrintDialogTool::setSheetsHollow(bool hollow)
{
    // The preview's own rectangle is filled as well as each sheet.
    const TBrushStyle style = hollow ? bsClear : bsSolid;
    if (TDesktop *preview = m_previewInput)
        preview->SetBrushStyle(style);
    if (TPrintPages *pages = m_pages)
        for (TElement *e : pages->Pages()->Children())
            if (auto *sheet = ElementAs<TDrawRectangle>(e))
                sheet->SetBrushStyle(style);
}

namespace {
void prnReview(TPrintDialogTool *tool)
{
    // Draws at once instead of posting tm_Review. On_tm_Review uses neither argument, so empty
    // ones will do.
    TPluvoMessage *none = nullptr;
    bool handled = false;
    tool->On_tm_Review(none, handled);
}
} // namespace

void TPrintDialogTool::on_tm_FitToPage()
{
    TPrintPages *pages = PrintPages();
    TDesktop *layout = m_desktop;
    TDevice *paper = m_printDevice;
    // Releasing the button changes nothing: the fitted scale stays until another is set.
    if (!m_form || !m_form->b_FitToPage->isChecked() || !pages || !layout || !paper)
        return;
    const double overlap = pages->Overlap();
    // The larger ratio makes both sides fit, with the overlap taken off at each edge. A layout of
    // 0.8 by 0.4 m on a sheet of 0.42 by 0.29 m with 0.01 m overlap gives 0.8/0.40 = 2 and
    // 0.4/0.27 = 1.48, so the scale is 2.
    const double scale = std::max(layout->Width() / (paper->RealWidth() - 2 * overlap),
                                  layout->Height() / (paper->RealHeight() - 2 * overlap));
    SetScale(scale);
    // A fitted scale is seldom whole, hence two decimals.
    showScale(scale, 2);
    refreshPreviewRect();
    prnReview(this);
}

void TPrintDialogTool::on_tm_PrintScaleChanged()
{
    if (!m_form)
        return;
    try {
        SetScale(printScaleOf(ParseFloatAnySeparator(m_form->ed_Scale->text())));
    } catch (...) {
        // Text that is no number leaves the old scale in force.
        return;
    }
    // A scale typed by hand ends the fit to page.
    m_form->b_FitToPage->setChecked(false);
    refreshPreviewRect();
    prnReview(this);
}

void TPrintDialogTool::on_tm_PrintOverlapChanged()
{
    bool ok = false;
    const int mm = m_form ? m_form->ed_Overlap->text().trimmed().toInt(&ok) : 0;
    TPrintPages *pages = PrintPages();
    if (!ok || !pages)
        return;
    // Millimetres to metres: 5 becomes 0.005.
    pages->SetOverlap(mm / 1000.0);
    // The fit was worked out with the old overlap, so the button is released; the scale itself
    // stays.
    m_form->b_FitToPage->setChecked(false);
    refreshPreviewRect();
    prnReview(this);
}

void TPrintDialogTool::on_tm_CenterPage()
{
    TPrintPages *pages = PrintPages();
    if (!m_form || !pages)
        return;
    pages->SetCentering(m_form->b_CenterPage->isChecked());
    refreshPreviewRect();
    prnReview(this);
}

void TPrintDialogTool::on_tm_RasterLines()
{
    if (!m_form)
        return;
    // Stored as soon as the button is clicked, so the choice lasts even if the dialog is then
    // cancelled. It affects only the paper device, so the preview is not redrawn.
    const bool on = m_form->b_RasterLines->isChecked();
    const QString ini = prnSettingsFile();
    if (!ini.isEmpty()) {
        IniFile file(ini);
        file.WriteBool(kPrnSection, kPrnRasterKey, on);
        file.save();
    }
    if (TPrintDevice *paper = PrintDevice())
        paper->SetRasterizeLinesByPluvo(on);
}

void TPrintDialogTool::on_tm_QuitTask()
{
    if (m_form)
        m_form->Timer->stop();
    m_previewInput.replace(*this, nullptr);
    // Calls the base class directly, because this class's SetInput ignores null.
    TInteractiveTool::SetInput(nullptr);
}

} // namespace pluvo
