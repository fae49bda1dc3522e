/*
 * Shows an element as a picture in a window and turns mouse, keys and menus into moving, scaling,
 * printing and file commands. The form posts messages to its tool; TFormToolManager::HandleMessage
 * offers input to the active tool first, then to TInteractiveTool, then to its own cases. A
 * tm_Review makes the renderer draw into the device's bitmap, which the form's image asks for when
 * it paints. A change of scale or size is therefore made first and the redraw posted after it. The
 * window can be absent, without desktop widgets or once freed, so Form() is tested before use.
 */
#include "app/shell/map/t_Viewer.h"

#include "app/shell/map/t_MapPrintTools.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/layout/views/e_MapSheet.h"
#include "platform/layout/views/e_View.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/world/e_World.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/print/PrinterService.h"
#include "platform/display/print/e_PrintDevice.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/ui/UniversalScript.h"
#include "platform/layout/printing/t_Print.h"
#include "platform/port/ui/Host.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace pluvo {

using vorem::shell::MapImage;

PLUVO_DEFINE_CLASS(TInteractiveTool, TDeviceTool, "t_Viewer")
PLUVO_DEFINE_CLASS_NOPROPS(TViewer, TInteractiveTool, "t_Viewer")
PLUVO_DEFINE_CLASS_NOPROPS(TStandardImageForm, vorem::shell::TQtForm, "t_Viewer")
PLUVO_DEFINE_CLASS_NOPROPS(Tf_SetScale, vorem::shell::TQtForm, "t_Viewer")
PLUVO_DEFINE_CLASS(TFormToolManager, TInteractiveTool, "t_Viewer")

namespace {
const QString kScriptFolderVariable = QStringLiteral("$SCRIPT");
// Both the name TViewer gives itself and the name SetSimpleMenu looks up, so the two have to stay
// the same.
const char kViewerName[] = "Prohlížeč";
} // namespace

// Replaces a leading "$SCRIPT", in any case, by the script folder; a name without it comes back
// untouched. With the folder "C:/App", the name "$SCRIPT\check.qex" becomes "C:/App/check.qex"
// before DiskPath.
QString InstalledScript(const QString &name)
{
    if (!name.startsWith(kScriptFolderVariable, Qt::CaseInsensitive))
        return name;
    // The folder of the installation's scripts: the main tool's
    // (the option ScriptDirectory), else the program's folder.
    QString folder;
    if (TElement *main = World() ? World()->MainTool() : nullptr)
        folder = GetPropertyTextByName(main, QStringLiteral("ScriptDirectory"));
    if (folder.isEmpty())
        folder = ProgramFolder();
    QString rest = name.mid(kScriptFolderVariable.size());
    // Separators at the front of the rest are dropped and one is added to the folder if it has
    // none, so the joined path has exactly one at the seam, however the two were written.
    while (rest.startsWith(QLatin1Char('\\')) || rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return DiskPath(folder + rest);
}

// ------------------------------------------------------ interactive tool

void TInteractiveTool::declareProperties(PropertyTable<TInteractiveTool> &t)
{
    t.add("Interpret", &Self::Interpret, &Self::SetInterpret).stored(false);
    t.writeOnly("Select", &Self::SetSelect);
}

void TInteractiveTool::SetInterpret(TInterpret *renderer)
{
    // Setting the same renderer again must not reach replace, which would be handed the object it
    // already holds.
    if (renderer == m_interpret.get())
        return;
    if (renderer) {
        try {
            // The new renderer takes over the device and input of the old one, so this has to
            // happen before the replacement below. Without an old renderer the tool's own are
            // used. An exception here is dropped and the renderer is installed all the same.
            TInterpret *old = m_interpret.get();
            renderer->SetDevice(old ? old->Device() : Device());
            renderer->SetInput(old ? old->Input() : Input());
        } catch (...) {
        }
    }
    m_interpret.replace(*this, renderer);
}

void TInteractiveTool::SetInput(TElement *input)
{
    TDeviceTool::SetInput(input);
    // The tool keeps its new input even when the renderer throws on it.
    try {
        if (TInterpret *renderer = m_interpret.get())
            renderer->SetInput(input);
    } catch (...) {
    }
}

void TInteractiveTool::PostMouseEvent(TPluvoMessage *event, TElement *receiver)
{
    if (!event)
        return;
    // Sender and receiver are set here, whatever the event was created with. Key events take the
    // same way through PostKeyEvent, as nothing here is particular to the mouse.
    event->SetSender(this);
    event->SetReceiver(receiver);
    event->Post();
}

void TInteractiveTool::PostKeyEvent(TPluvoMessage *event, TElement *receiver)
{
    PostMouseEvent(event, receiver);
}

void TInteractiveTool::Select(TElement *)
{
    // Selecting is only a request: the owning TFormToolManager makes the switch in
    // on_tm_ToolSelected when the message arrives, and takes the tool from the message's data.
    PostMsgToOwners(tm_ToolSelected, this, false);
}

void TInteractiveTool::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    // The base class goes first and may take the message or set the pointer to null, so both are
    // tested before the switch.
    TDeviceTool::HandleMessage(message, handled);
    if (handled || !message)
        return;
    using T = TInteractiveTool;
    switch (message->Message()) {
    case tm_BreakInterpret:
        On_tm_BreakInterpret(message, handled);
        break;
    case tm_Review:
        On_tm_Review(message, handled);
        break;
    case tm_BreakAndReview:
        On_tm_BreakAndReview(message, handled);
        break;
    case tm_Resize:
        On_tm_Resize(message, handled);
        break;
    case tm_Keydown:
        // Input messages go through DispatchInputEvent with the event class their handler takes; a
        // new input code needs the class that matches its handler's parameter.
        DispatchInputEvent<TPluvoKeyEvent>(this, message, handled, &T::On_tm_Keydown);
        break;
    case tm_MouseDown:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &T::On_tm_MouseDown);
        break;
    case tm_MouseUp:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &T::On_tm_MouseUp);
        break;
    case tm_MouseMove:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &T::On_tm_MouseMove);
        break;
    case tm_MouseWheelUp:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &T::On_tm_MouseWheelUp);
        break;
    case tm_MouseWheelDown:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &T::On_tm_MouseWheelDown);
        break;
    case tm_StartDrag:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &T::On_tm_StartDrag);
        break;
    case tm_DragOver:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &T::On_tm_DragOver);
        break;
    case tm_DragDrop:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &T::On_tm_DragDrop);
        break;
    case tm_DragEnd:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &T::On_tm_DragEnd);
        break;
    default:
        break;
    }
}

void TInteractiveTool::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    // Without a renderer or an input, handled stays false and the message is open to others.
    if (TInterpret *renderer = m_interpret.get(); renderer && Input())
        renderer->On_tm_ReView(message, handled);
}

void TInteractiveTool::On_tm_BreakInterpret(TPluvoMessage *&, bool &handled)
{
    // The flag is set only on a renderer at work; on an idle one it could stop the next drawing.
    // The message counts as handled in both cases.
    if (TInterpret *renderer = m_interpret.get(); renderer && renderer->Busy())
        renderer->SetBreakWork(true);
    handled = true;
}

void TInteractiveTool::On_tm_BreakAndReview(TPluvoMessage *&message, bool &handled)
{
    TInterpret *renderer = m_interpret.get();
    if (!renderer)
        return;
    // A busy renderer is only marked, to stop and begin again; an idle one gets a review with the
    // same data. So a second drawing is not started inside a running one.
    if (renderer->Busy())
        renderer->Status().set(st_BREAK_AND_DOIT);
    else
        PostMsg(tm_Review, this, message->Data(), false);
    handled = true;
}

// ---------------------------------------------------------------- TViewer

TViewer::TViewer()
{
    SetName(QString::fromUtf8(kViewerName));
}

void TViewer::drawBand()
{
    // Nothing is drawn without a bitmap or with a null rectangle. Drawing and erasing are the same
    // call, so both skip in the same cases and the picture stays consistent.
    auto *device = dynamic_cast<TBitmapDevice *>(Device());
    QImage *picture = device ? device->Bitmap() : nullptr;
    if (!picture || m_shiftRect.isNull())
        return;
    // XOR of green: drawn twice, the band is gone.
    QPainter painter(picture);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(QColor(0, 128, 0), 3));
    // The corners may be swapped when the mouse is dragged up or left; normalized puts them in
    // order so that the outline is drawn either way.
    painter.drawRect(QRect(m_shiftRect.topLeft(), m_shiftRect.bottomRight()).normalized());
}

void TViewer::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    // Waiting messages are worked off before the band starts. The break is posted before the
    // button is tested, so pressing a button other than the left stops a drawing too.
    ProcessPendingMessages();
    PostMsgToOwners(tm_BreakInterpret, nullptr, false);
    if (event->Button() != mbLeft)
        return;
    // Both corners are the same point. QRect counts that as one pixel wide and high, not as null,
    // so drawBand accepts it.
    m_shiftRect = QRect(QPoint(event->X(), event->Y()), QPoint(event->X(), event->Y()));
    drawBand();
    handled = true;
}

void TViewer::On_tm_MouseMove(TPluvoMouseEvent *event, bool &)
{
    // handled is left alone, so the manager still gets the move and shows the coordinates.
    if (!event->ActiveDevice() || !(event->Shift() & ssLeft))
        return;
    // The old band has to be erased with its old corner before the corner moves; otherwise its
    // outline would remain in the picture.
    drawBand();
    m_shiftRect.setBottomRight(QPoint(event->X(), event->Y()));
    drawBand();
}

void TViewer::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    // Other buttons stay unhandled, so a right click goes on to the manager, which opens its menu.
    if (event->Button() != mbLeft)
        return;
    handled = true;
    if (!event->ActiveDevice())
        return;
    // Erases the band, while m_shiftRect still holds the corners it was last drawn with.
    drawBand();
    TDevice *device = Device();
    if (!device)
        return;
    TPageProjection *projection = device->Projection();
    // Only a band dragged towards the lower right zooms; a band of a few
    // pixels is a click that shook.
    const QRect r = m_shiftRect;
    // One side over 2 pixels is enough: from (10,10) to (12,30) the differences are 2 and 20,
    // which zooms. From (10,10) to (12,11) they are 2 and 1, so the view is centred on the release
    // point. A drag up and left gives negative differences and centres as well.
    if (r.right() - r.left() > 2 || r.bottom() - r.top() > 2)
        mapview::ZoomToPageRect(projection, r, event->X(), event->Y());
    else
        projection->SetCenterPoint(projection->GetModelPoint(event->X(), event->Y()));
    // A null rectangle makes a later drawBand do nothing until the next press.
    m_shiftRect = QRect();
    PostMsgToOwners(tm_BreakAndReview, nullptr, false);
}

// ------------------------------------------------------------- the forms

TStandardImageForm::TStandardImageForm() : TQtForm(new QWidget(nullptr, Qt::Window))
{
    // The callbacks ask for Tool() when they run, not now. The form can thus be built before
    // SetTool is called, and after SetTool(nullptr) its menus and mouse do nothing.
    QWidget *window = Window();
    window->setObjectName(QStringLiteral("StandardImageForm"));
    window->setWindowTitle(QStringLiteral("Zobrazovač"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menu = new QMenuBar(window);
    layout->setMenuBar(m_menu);
    m_image = new MapImage(window);
    m_image->setObjectName(QStringLiteral("Image"));
    layout->addWidget(m_image, 1);
    auto *panel = new QWidget(window);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    m_x = new QLabel(panel);
    m_y = new QLabel(panel);
    m_m = new QLabel(panel);
    m_x->setObjectName(QStringLiteral("l_x"));
    m_y->setObjectName(QStringLiteral("l_y"));
    m_m->setObjectName(QStringLiteral("l_M"));
    row->addWidget(new QLabel(QStringLiteral("x:"), panel));
    row->addWidget(m_x, 1);
    row->addWidget(new QLabel(QStringLiteral("y:"), panel));
    row->addWidget(m_y, 1);
    row->addWidget(new QLabel(QStringLiteral("M 1 :"), panel));
    row->addWidget(m_m, 1);
    layout->addWidget(panel);

    QMenu *file = m_menu->addMenu(QStringLiteral("&Soubor"));
    file->addAction(QStringLiteral("&Otevřít"), [this] { post(tm_Open); });
    file->addAction(QStringLiteral("&Uložit pod názvem"), [this] { post(tm_SaveAs); });
    QMenu *print = m_menu->addMenu(QStringLiteral("&Tisk"));
    print->addAction(QStringLiteral("&Tiskni"), [this] { post(tm_Print); });
    // This item posts nothing. Its check mark is itself the state that TFormToolManager::Tile
    // reads when printing.
    m_tile = print->addAction(QStringLiteral("Tisknout jako bitmapu"));
    m_tile->setCheckable(true);
    QMenu *view = m_menu->addMenu(QStringLiteral("&Zobrazení"));
    view->addAction(QStringLiteral("&Přezobraz"), [this] { postBreakThen(tm_Review); });
    view->addAction(QStringLiteral("&Měřítko"), [this] { postBreakThen(tm_NewScale); });
    view->addAction(QStringLiteral("&Vše ve výřezu"), [this] { postBreakThen(tm_ShowAll); });
    // The scale items send the F5 and F6 keys instead of commands of their own, so menu and
    // keyboard share one path through On_tm_Keydown.
    view->addAction(QStringLiteral("Zvětšení      F5"), [this] {
        if (auto *tool = dynamic_cast<TInteractiveTool *>(Tool()))
            tool->PostKeyEvent(TPluvoKeyEvent::Create(tm_Keydown, tool, tool, vkF5, 0), tool);
    });
    view->addAction(QStringLiteral("Zmenšení    F6"), [this] {
        if (auto *tool = dynamic_cast<TInteractiveTool *>(Tool()))
            tool->PostKeyEvent(TPluvoKeyEvent::Create(tm_Keydown, tool, tool, vkF6, 0), tool);
    });
    m_toolsMenu = m_menu->addMenu(QStringLiteral("&Nástroje"));
    m_toolsMenu->setObjectName(QStringLiteral("Tools"));
    QAction *cancel = m_menu->addAction(QStringLiteral("&Storno"));
    QObject::connect(cancel, &QAction::triggered, window, [this] {
        if (auto *tool = dynamic_cast<TInteractiveTool *>(Tool()))
            tool->PostKeyEvent(TPluvoKeyEvent::Create(tm_Keydown, tool, tool, vkEscape, 0), tool);
    });

    auto postMouse = [this](int code, int button, int shift, int x, int y) {
        auto *tool = dynamic_cast<TInteractiveTool *>(Tool());
        if (!tool)
            return;
        // The event is created with m_isActive as it was before this click; the flag turns true
        // only after a release has been posted. The first release therefore still carries the old
        // value.
        tool->PostMouseEvent(TPluvoMouseEvent::Create(code, tool, tool, button, shift, x, y, m_isActive), tool);
        if (code == tm_MouseUp)
            m_isActive = true;
    };
    // The bitmap is asked for at each call and not kept, because a resize or another device may
    // replace it. Null means that there is nothing to paint.
    m_image->Picture = [this]() -> const QImage * {
        auto *tool = dynamic_cast<TFormToolManager *>(Tool());
        TImageCanvasDevice *device = tool ? tool->ImageDevice() : nullptr;
        return device ? device->Bitmap() : nullptr;
    };
    m_image->OnMouse = postMouse;
    m_image->OnWheel = [postMouse](int code, int shift, int x, int y) { postMouse(code, mbMiddle, shift, x, y); };
    m_image->OnKey = [this](int key, int shift) {
        if (auto *tool = dynamic_cast<TInteractiveTool *>(Tool()))
            tool->PostKeyEvent(TPluvoKeyEvent::Create(tm_Keydown, tool, tool, key, shift), tool);
    };
    m_image->OnResized = [this] { ImageResize(); };
    OnEndSizeMove = [this] { ImageResize(); };
    // The 60 pixels above the picture's height make room for the menu bar and the coordinate
    // panel.
    window->resize(kDefaultPictureWidth, kDefaultPictureHeight + 60);
}

void TStandardImageForm::post(int code)
{
    if (TTool *tool = Tool())
        tool->PostMsg(code, tool, nullptr, false);
}

void TStandardImageForm::postBreakThen(int code)
{
    // The break is delivered before the next command is queued, so a running drawing is already
    // told to stop when the command arrives.
    post(tm_BreakInterpret);
    ProcessPendingMessages();
    post(code);
}

QString TStandardImageForm::CoordinateText(int index) const
{
    // Index 0 is x and any other index is y.
    const QPointer<QLabel> &label = index == 0 ? m_x : m_y;
    return label ? label->text() : QString();
}

void TStandardImageForm::SetCoordinateTexts(const QString &x, const QString &y)
{
    if (m_x)
        m_x->setText(x);
    if (m_y)
        m_y->setText(y);
}

QString TStandardImageForm::ScaleText() const
{
    return m_m ? m_m->text() : QString();
}

void TStandardImageForm::SetScaleText(const QString &text)
{
    if (m_m)
        m_m->setText(text);
}

void TStandardImageForm::ImageResize()
{
    try {
        if (!m_image || !Visible())
            return;
        const int w = m_image->width(), h = m_image->height();
        // A call with the size last dealt with ends here, so repeated resize callbacks do not each
        // start a redraw.
        if (w == m_imageWidth && h == m_imageHeight)
            return;
        auto *tool = dynamic_cast<TFormToolManager *>(Tool());
        if (!tool)
            return;
        if (TImageCanvasDevice *device = tool->ImageDevice())
            device->ResizeBitmap(w, h);
        // While the user is still dragging the border only the bitmap follows. The new size is not
        // stored, so the call from OnEndSizeMove gets past the comparison above and posts the one
        // tm_Resize.
        if (SizeMove())
            return;
        tool->PostMsg(tm_Resize, tool, nullptr, false);
        ProcessPendingMessages();
        // Stored last: if something above throws, the old size stands and the next call tries
        // again.
        m_imageWidth = w;
        m_imageHeight = h;
    } catch (...) {
    }
}

Tf_SetScale::Tf_SetScale() : TQtForm(new QDialog)
{
    auto *dialog = static_cast<QDialog *>(Window());
    dialog->setObjectName(QStringLiteral("f_SetScale"));
    dialog->setWindowTitle(QStringLiteral("Nastavení měřítka"));
    auto *layout = new QVBoxLayout(dialog);
    m_combo = new QComboBox(dialog);
    m_combo->setObjectName(QStringLiteral("Combo"));
    m_combo->setEditable(true);
    // The combo takes typed numbers as well. Its last entry is no number, and On_tm_NewScale
    // answers text it cannot read as a scale by showing everything.
    m_combo->addItems({QStringLiteral("100"), QStringLiteral("1000"), QStringLiteral("2500"), QStringLiteral("5000"),
                       QStringLiteral("10000"), QStringLiteral("100000"), QStringLiteral("1000000"),
                       QStringLiteral("Zobraz vše")});
    layout->addWidget(m_combo);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    // On_tm_NewScale goes on only for the result 1, so a cancelled or closed dialog must give
    // something else.
    QObject::connect(ok, &QPushButton::clicked, dialog, [this] { SetModalResult(1); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [this] { SetModalResult(2); });
    layout->addWidget(buttons);
}

QString Tf_SetScale::Text() const
{
    return m_combo ? m_combo->currentText() : QString();
}

void Tf_SetScale::SetText(const QString &text)
{
    if (m_combo)
        m_combo->setEditText(text);
}

// ---------------------------------------------------------------- viewer

void TFormToolManager::declareProperties(PropertyTable<TFormToolManager> &t)
{
    // Several write-only properties are commands for scripts: assigning runs the setter. PrintIt
    // and BreakReView act whatever the value is, FreeForm and PrinterChanged only on true.
    t.writeOnly("SimpleMenu", &Self::SetSimpleMenu);
    t.writeOnly("NextTool", &Self::SetNextTool);
    t.readOnly("Form", &Self::Form);
    t.add("ActiveToolName", &Self::ActiveToolName, &Self::SetActiveToolName).stored(false);
    t.add("ActiveToolClassName", &Self::ActiveToolClassName, &Self::SetActiveToolClassName).stored(false);
    t.add("PageColor", &Self::PageColor, &Self::SetPageColor).stored(false);
    t.readOnly("Projection", &Self::Projection);
    t.add("InterpretScript", &Self::InterpretScript, &Self::SetInterpretScript).stored(false);
    t.add("Left", &Self::Left, &Self::SetLeft).stored(false);
    t.add("Top", &Self::Top, &Self::SetTop).stored(false);
    t.add("Width", &Self::Width, &Self::SetWidth).stored(false);
    t.add("Height", &Self::Height, &Self::SetHeight).stored(false);
    t.add("Caption", &Self::Caption, &Self::SetCaption).stored(false);
    t.writeOnly("BreakReView", &Self::SetBreakReView);
    t.writeOnly("ElementForReView", &Self::SetElementForReView);
    t.writeOnly("ElementForKillReView", &Self::SetElementForKillReView);
    t.writeOnly("FreeForm", &Self::SetFreeForm);
    t.writeOnly("LoadFromFile", &Self::SetLoadFromFile);
    t.writeOnly("SaveToFile", &Self::SetSaveToFile);
    t.add("QuickView", &Self::QuickView, &Self::SetQuickView);
    t.add("PrintToFileName", &Self::PrintToFileName, &Self::SetPrintToFileName);
    t.add("CloseAfterPrinting", &Self::CloseAfterPrinting, &Self::SetCloseAfterPrinting);
    t.writeOnly("PrintIt", &Self::SetPrintIt);
    t.add("SilentMode", &Self::SilentMode, &Self::SetSilentMode);
    t.add("Tile", &Self::Tile, &Self::SetTile).stored(false);
    t.add("OnPrinterChangedScript", &Self::OnPrinterChangedScript, &Self::SetOnPrinterChangedScript);
    t.writeOnly("PrinterChanged", &Self::SetPrinterChanged);
    t.add("FormCursor", &Self::FormCursor, &Self::SetFormCursor).stored(false);
    t.add("Visible", &Self::Visible, &Self::SetVisible).stored(false);
}

TFormToolManager::TFormToolManager()
{
    // The order matters: AttachBitmap needs the form and the device, ConnectInterpret the renderer
    // and the device, and CreateNextTool hands the device to the tool and adds an item to the
    // form's menu.
    CreateForm();
    CreateDevice();
    AttachBitmap();
    CreateInterpret();
    ConnectInterpret();
    CreateNextTool();
}

TFormToolManager::~TFormToolManager() = default;

void TFormToolManager::CreateForm()
{
    // Without desktop widgets there is no form, and the tool still draws into its device's bitmap.
    if (!vorem::shell::DesktopWidgetsAvailable())
        return;
    auto *form = new TStandardImageForm;
    m_form.replace(*this, form);
    form->SetTool(this);
    form->SetIsPossibleToClose(false);
}

void TFormToolManager::CreateDevice()
{
    auto *device = new TImageCanvasDevice;
    SetDevice(device);
    device->ResizeBitmap(kDefaultPictureWidth, kDefaultPictureHeight);
}

void TFormToolManager::AttachBitmap()
{
    // The bitmap takes the image's size only when the form is visible. For a hidden form it keeps
    // the size it has, at first the default one, and SetVisible calls this again after showing.
    TStandardImageForm *form = Form();
    if (TImageCanvasDevice *device = ImageDevice(); form && device && form->Image() && form->Visible())
        device->ResizeBitmap(form->Image()->width(), form->Image()->height());
}

void TFormToolManager::CreateInterpret()
{
    SetInterpret(new TUniversalInterpret);
}

void TFormToolManager::ConnectInterpret()
{
    if (TInterpret *renderer = Interpret())
        renderer->SetDevice(Device());
}

void TFormToolManager::CreateNextTool()
{
    SetNextTool(new TViewer);
}

TImageCanvasDevice *TFormToolManager::ImageDevice() const
{
    return dynamic_cast<TImageCanvasDevice *>(Device());
}

TUniversalInterpret *TFormToolManager::Universal() const
{
    return dynamic_cast<TUniversalInterpret *>(Interpret());
}

void TFormToolManager::SetNextTool(TInteractiveTool *tool)
{
    if (!tool)
        return;
    // The device is set before the tool is added. markTool comes last, because AddTool is what
    // creates the menu item to be checked.
    tool->SetDevice(Device());
    AddTool(tool);
    tool->SetManager(this);
    SetActiveTool(tool);
    markTool(tool);
}

TTool *TFormToolManager::AddTool(TTool *tool)
{
    TTool *added = TInteractiveTool::AddTool(tool);
    if (!added)
        return added;
    if (TStandardImageForm *form = Form(); form && form->ToolsMenu()) {
        // The menu item may outlive the tool; a click on an item whose tool is gone then does
        // nothing.
        WeakRef<TTool> held(added);
        QAction *item = form->ToolsMenu()->addAction(added->GetName());
        // The class name is the key by which RemoveTool, FreeTool and markTool find this item
        // again.
        item->setObjectName(added->classInfo().name);
        // A click toggles the item by itself; once the selection has gone through, markTool sets
        // the marks to match the active tool.
        item->setCheckable(true);
        QObject::connect(item, &QAction::triggered, form->ToolsMenu(), [held] {
            if (auto *t = dynamic_cast<TInteractiveTool *>(held.get()))
                t->Select();
        });
    }
    return added;
}

void TFormToolManager::RemoveTool(TTool *tool)
{
    // actions() returns a copy of the list, so items can be deleted while it is walked, and a
    // deleted action leaves the menu by itself. This precedes the base call, as the tool is needed
    // for its class name.
    if (TStandardImageForm *form = Form(); form && form->ToolsMenu() && tool)
        for (QAction *item : form->ToolsMenu()->actions())
            if (item->objectName() == tool->classInfo().name)
                delete item;
    TInteractiveTool::RemoveTool(tool);
}

void TFormToolManager::FreeTool(TTool *tool)
{
    // As in RemoveTool, the item goes first: the tool may not be read after the base call.
    if (TStandardImageForm *form = Form(); form && form->ToolsMenu() && tool)
        for (QAction *item : form->ToolsMenu()->actions())
            if (item->objectName() == tool->classInfo().name)
                delete item;
    TInteractiveTool::FreeTool(tool);
}

void TFormToolManager::FreeTools()
{
    // Goes through FreeTool so that the menu items disappear with their tools, and takes the last
    // tool each time until the list is empty.
    while (ToolsIfAny() && ToolsIfAny()->GetCount() > 0)
        FreeTool(dynamic_cast<TTool *>(ToolsIfAny()->Get(ToolsIfAny()->GetCount() - 1)));
}

void TFormToolManager::markTool(TTool *tool)
{
    TStandardImageForm *form = Form();
    if (!form || !form->ToolsMenu() || !tool)
        return;
    // Sets every item, so the marks of a tool selected before are cleared in the same pass.
    for (QAction *item : form->ToolsMenu()->actions())
        item->setChecked(item->objectName() == tool->classInfo().name);
}

void TFormToolManager::SetSimpleMenu(bool on)
{
    if (TStandardImageForm *form = Form(); form && form->MainMenu())
        for (QAction *menu : form->MainMenu()->actions()) {
            // The menus are recognised by their captions. Changing one of these texts in the
            // constructor of TStandardImageForm means changing it here too, or the menu will no
            // longer be hidden.
            const QString caption = menu->text();
            if (caption == QStringLiteral("&Soubor") || caption == QStringLiteral("&Nástroje") ||
                caption == QStringLiteral("&Storno"))
                menu->setVisible(!on);
        }
    // Done for on and off alike: the viewer tool is asked for by its name.
    SetActiveToolName(QString::fromUtf8(kViewerName));
}

QString TFormToolManager::ActiveToolName()
{
    TTool *tool = GetActiveTool();
    return tool ? tool->GetName() : QString();
}

void TFormToolManager::SetActiveToolName(const QString &name)
{
    // An unknown name changes nothing. For a known one the switch is only posted, so
    // ActiveToolName gives the old name until the message has been handled.
    if (TTool *tool = GetToolByName(name))
        tool->PostMsgToOwners(tm_ToolSelected, tool, false);
}

QString TFormToolManager::ActiveToolClassName()
{
    TTool *tool = GetActiveTool();
    return tool ? tool->classInfo().name : QString();
}

void TFormToolManager::SetActiveToolClassName(const QString &name)
{
    // Of several tools of the class the first in the list is taken, and the switch is posted as
    // for a name.
    if (TTool *tool = mapview::FirstToolOfClass(ToolsIfAny(), name))
        tool->PostMsgToOwners(tm_ToolSelected, tool, false);
}

int TFormToolManager::PageColor() const
{
    return mapview::PageColorOf(Device());
}

void TFormToolManager::SetPageColor(int color)
{
    mapview::SetPageColorOf(Device(), color);
}

TPageProjection *TFormToolManager::Projection() const
{
    return Device() ? Device()->Projection() : nullptr;
}

TInterpretScript *TFormToolManager::InterpretScript() const
{
    return UniversalScriptOf(Interpret());
}

void TFormToolManager::SetInterpretScript(TInterpretScript *script)
{
    SetUniversalScriptOf(Interpret(), script);
}

int TFormToolManager::Left() const
{
    // This and the accessors below pass the window's place, size and caption through. Without a
    // form the getters give 0 or an empty text and the setters do nothing.
    return Form() ? Form()->Left() : 0;
}
void TFormToolManager::SetLeft(int v)
{
    if (Form())
        Form()->SetLeft(v);
}
int TFormToolManager::Top() const
{
    return Form() ? Form()->Top() : 0;
}
void TFormToolManager::SetTop(int v)
{
    if (Form())
        Form()->SetTop(v);
}
int TFormToolManager::Width() const
{
    return Form() ? Form()->Width() : 0;
}
void TFormToolManager::SetWidth(int v)
{
    if (Form())
        Form()->SetWidth(v);
}
int TFormToolManager::Height() const
{
    return Form() ? Form()->Height() : 0;
}
void TFormToolManager::SetHeight(int v)
{
    if (Form())
        Form()->SetHeight(v);
}
QString TFormToolManager::Caption() const
{
    return Form() ? Form()->Caption() : QString();
}
void TFormToolManager::SetCaption(const QString &caption)
{
    if (Form())
        Form()->SetCaption(caption);
}

bool TFormToolManager::Visible() const
{
    return Form() && Form()->Visible();
}

void TFormToolManager::SetVisible(bool on)
{
    if (!Form())
        return;
    Form()->SetVisible(on);
    if (on) {
        // Comes after the form is shown, because AttachBitmap ignores a hidden one. The page is
        // set up last, when the bitmap has its new size.
        AttachBitmap();
        if (TDevice *device = Device())
            device->SetupPage(this);
    }
}

int TFormToolManager::FormCursor() const
{
    return Form() && Form()->Image() ? int(Form()->Image()->cursor().shape()) : 0;
}

void TFormToolManager::SetFormCursor(int cursor)
{
    (void)cursor;
}

void TFormToolManager::SetBreakReView(bool)
{
    mapview::BreakIfBusy(Interpret());
}

void TFormToolManager::SetElementForReView(TElement *element)
{
    PostMsg(tm_Review, this, element, false);
}

void TFormToolManager::SetElementForKillReView(TElement *element)
{
    PostMsg(tm_Review, this, element, true);
}

void TFormToolManager::SetFreeForm(bool on)
{
    if (on)
        freeTheForm();
}

void TFormToolManager::freeTheForm()
{
    if (TStandardImageForm *form = m_form.get()) {
        // The form is cut off from its tool first, so a callback that runs while it is being
        // closed finds no tool to post to.
        form->SetTool(nullptr);
        m_form.replace(*this, nullptr);
    }
}

void TFormToolManager::SetLoadFromFile(const QString &file)
{
    TImageCanvasDevice *device = ImageDevice();
    if (!Form() || !device)
        return;
    QImageReader reader(file);
    const QImage picture = reader.read();
    // A file that cannot be read is reported and the present picture stays as it was, since the
    // bitmap is resized only after this test.
    if (picture.isNull()) {
        port::host().showMessage(QStringLiteral("Soubor ") + file + QStringLiteral(" nelze načíst jako bitmapu"));
        return;
    }
    device->ResizeBitmap(picture.width(), picture.height());
    if (QImage *bitmap = device->Bitmap()) {
        QPainter painter(bitmap);
        painter.drawImage(0, 0, picture);
    }
    // Only the window is painted anew. A review would have the renderer draw over the loaded
    // picture.
    On_tm_RePaint();
}

void TFormToolManager::SetSaveToFile(const QString &file)
{
    TImageCanvasDevice *device = ImageDevice();
    if (!Form() || !device)
        return;
    // A script that shows an element and saves the picture right away
    // saves what was drawn: requests already posted (the drawing DoIt
    // asked for, resizes, redraws) run first, unless this is asked from
    // inside a drawing.
    const WeakRef<TFormToolManager> self(this);
    // At most 20 rounds, so messages that go on posting others cannot hold up the save forever.
    for (int i = 0; i < 20 && self && !m_view.Redraw().Drawing(Interpret()) && World() && World()->Queue().PendingCount() > 0;
         ++i)
        ProcessPendingMessages();
    // The messages may have ended this tool or changed its device, so the device is fetched again
    // and not used from above.
    if (!self || !(device = ImageDevice()))
        return;
    try {
        device->SaveToFile(file);
    } catch (...) {
        port::host().showMessage(QStringLiteral("Do souboru ") + file + QStringLiteral(" nejde uložit bitmapa"));
    }
}

void TFormToolManager::SetQuickView(bool on)
{
    m_quickView = on;
}

void TFormToolManager::SetPrintIt(bool)
{
    on_tm_Print();
}

bool TFormToolManager::Tile() const
{
    // The menu item is the only place where this is kept, so without a form the answer is false.
    return Form() && Form()->TileItem() && Form()->TileItem()->isChecked();
}

void TFormToolManager::SetTile(bool on)
{
    if (Form() && Form()->TileItem())
        Form()->TileItem()->setChecked(on);
    // The renderer is set as well as the menu item, and this works without a form.
    if (TUniversalInterpret *renderer = Universal()) {
        renderer->SetTile(on);
        renderer->SetTilePart(on);
    }
}

void TFormToolManager::SetPrinterChanged(bool on)
{
    if (on && !m_onPrinterChangedScript.isEmpty())
        PostScriptRun(this, m_onPrinterChangedScript, true);
}

// ----------------------------------------------------- input and drawing

void TFormToolManager::SetInput(TElement *input)
{
    // The present envelope is taken away from the tool and its renderer before Wrap changes what
    // it holds.
    if (m_view.Envelope())
        TInteractiveTool::SetInput(nullptr);
    TRectEntity *envelope = m_view.Wrap(input);
    if (!envelope)
        return;
    // The input is the envelope around the element and not the element itself. on_tm_SaveAs
    // reaches the shown element as the envelope's first child.
    TInteractiveTool::SetInput(envelope);
    if (TTool *active = GetActiveTool())
        active->SetInput(envelope);
    // An installation may check the layers' transparency of what is shown;
    // without the script nothing runs.
    const QString check = InstalledScript(QStringLiteral("$SCRIPT\\FormTool_CheckTransparency.qex"));
    if (QFileInfo(check).isFile())
        PostScriptRun(this, check, true);
}

void TFormToolManager::Show()
{
    SetVisible(true);
}

void TFormToolManager::DoIt()
{
    // Shown first, so that the bitmap has the window's size when the posted review draws into it.
    Show();
    PostMsg(tm_Review, this, nullptr, false);
}

void TFormToolManager::ShowAll()
{
    m_view.ShowAll();
}

QString TFormToolManager::ScaleText(double scale)
{
    // Small scales keep three decimals, where rounding would lose too much: 2.5 gives "2.500",
    // while 2500.4 gives "2500".
    if (scale < 10)
        return QString::number(scale, 'f', 3);
    return QString::number(std::llround(scale));
}

void TFormToolManager::ShowScaleText(const QString &text)
{
    if (Form())
        Form()->SetScaleText(text);
}

QString TFormToolManager::PrintTitle() const
{
    // Backslashes become slashes first, so that QFileInfo splits such a path on any platform:
    // "C:\out\map.pdf" gives " map.pdf". The leading space separates it from the program's title,
    // which on_tm_Print puts in front.
    if (!m_printToFileName.isEmpty())
        return QLatin1Char(' ') + QFileInfo(QString(m_printToFileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    return QLatin1Char(' ') + Caption();
}

// --------------------------------------------------------------- messages

void TFormToolManager::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    if (!message)
        return;
    // Kept in a variable because a handler may set the message to null, while the switch at the
    // end still needs the code.
    const int code = message->Message();
    // The active tool sees the viewer's input first, but not a review and
    // not the life-cycle messages (0 to 3) that are the viewer's own: a
    // tool would take a quit or an end report as meant for itself.
    if (code != tm_Review && code > tm_Done)
        if (TTool *active = GetActiveTool()) {
            // A failing tool does not stop the message: unless handled was already set, the viewer
            // goes on with its own handling.
            try {
                active->HandleMessage(message, handled);
            } catch (...) {
            }
            if (handled || !message)
                return;
        }
    TInteractiveTool::HandleMessage(message, handled);
    if (handled || !message)
        return;
    switch (code) {
    case tm_ToolSelected:
        on_tm_ToolSelected(message, handled);
        break;
    case tm_EndOfPrint:
        On_tm_EndOfPrint(message, handled);
        break;
    case tm_Print:
        on_tm_Print();
        break;
    case tm_Open:
        handled = true;
        on_tm_Open();
        break;
    case tm_SaveAs:
        handled = true;
        on_tm_SaveAs();
        break;
    case tm_NewScale:
        On_tm_NewScale(message, handled);
        break;
    case tm_ShowAll:
        on_tm_ShowAll();
        handled = true;
        break;
    case tm_RePaint:
        On_tm_RePaint();
        handled = true;
        break;
    case tm_QuickView:
        SetQuickView(!m_quickView);
        break;
    default:
        break;
    }
}

void TFormToolManager::on_tm_ToolSelected(TPluvoMessage *&message, bool &handled)
{
    auto *tool = dynamic_cast<TInteractiveTool *>(message->Data());
    if (!tool)
        return;
    // The old tool is told before the switch and the new one after it. The new tool also gets the
    // present input first, so that On_Activate can already use it.
    if (auto *old = dynamic_cast<TInteractiveTool *>(GetActiveTool()))
        old->On_DeActivate();
    SetActiveTool(tool);
    tool->SetInput(Input());
    tool->On_Activate();
    handled = true;
    markTool(tool);
}

void TFormToolManager::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    TInterpret *renderer = Interpret();
    // A review that arrives during a drawing does not start a second one inside it; it is answered
    // by breaking the first.
    if (m_view.Redraw().BreakIfDrawing(*this, renderer)) {
        handled = true;
        return;
    }
    if (!renderer || !Input())
        return;
    ++m_drawings;
    // The tool may be gone when the drawing returns, so its members are touched afterwards only if
    // it still lives.
    const WeakRef<TFormToolManager> self(this);
    m_view.Redraw().Run(*this, renderer, [&] { TInteractiveTool::On_tm_Review(message, handled); });
    if (self)
        drawingEnded();
}

void TFormToolManager::On_tm_BreakAndReview(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    m_view.Redraw().BreakAndReview(*this, Interpret(), message->Data());
}

void TFormToolManager::quit(TPluvoMessage *&message, bool &handled)
{
    if (m_quitting)
        return;
    // Set before the form is freed, so a second quit that arrives during the clean-up returns at
    // once. Printing and the end of printing test the same flag.
    m_quitting = true;
    freeTheForm();
    TTool::on_tm_QuitTask(message, handled);
    handled = true;
}

void TFormToolManager::on_tm_Done(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    // MapRedraw decides what follows a finished drawing: the quit, another drawing through DoIt,
    // or nothing.
    switch (m_view.Redraw().OnDone(*this, message, Interpret())) {
    case MapRedraw::AfterDone::Quit:
        quit(message, handled);
        return;
    case MapRedraw::AfterDone::Redraw:
        DoIt();
        return;
    case MapRedraw::AfterDone::Nothing:
        break;
    }
}

void TFormToolManager::drawingEnded()
{
    // A drawing still running, one to be repeated, or a tool about to end is not finished: its
    // scale is not shown and a batch print would come too early.
    if (m_view.Redraw().Drawing(Interpret()) || Status().has(st_BREAK_AND_DOIT) || Status().has(st_DIE))
        return;
    ShowScaleText(ScaleText(Scale()));
    // A batch print: the finished drawing is printed once.
    if (m_closeAfterPrinting && !m_printed) {
        // Set before the message is posted, so later redraws do not print again.
        m_printed = true;
        PostMsg(tm_Print, this, nullptr, false);
    }
}

void TFormToolManager::on_tm_QuitTask(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    // During a drawing the quit is put off, since it would free the form under the running
    // renderer.
    if (!m_view.Redraw().DeferQuit(*this, Interpret()))
        quit(message, handled);
}

void TFormToolManager::on_tm_Print()
{
    TInterpret *renderer = Interpret();
    TDevice *screen = Device();
    if (!renderer || !screen || m_quitting)
        return;
    TUniversalInterpret *universal = Universal();
    // The renderer serves both screen and printer. Its tile setting is remembered here, follows
    // the menu item for the print and is put back afterwards.
    const bool tileBefore = universal && universal->Tile();
    if (universal && universal->Tile() != Tile())
        universal->SetTile(Tile());
    ++m_prints;
    // A plain drawing prints on one sheet at the window's centre and scale;
    // a page layout sheet by sheet through the print dialog. The printing
    // tool posts the end of printing to the renderer's owners, this tool.
    TPrint print;
    print.SetInterpret(renderer);
    print.SetFileName(m_printToFileName);
    print.SetSilentMode(m_closeAfterPrinting);
    print.SetTitle(pluvo::PrintTitle() + PrintTitle());
    // Printing uses the window's own renderer, so it goes through the same Run as a drawing on the
    // screen.
    m_view.Redraw().Run(*this, renderer, [&] { print.DoIt(); });
    if (universal)
        universal->SetTile(tileBefore);
}

namespace {

// Pairs of caption and pattern, separated by bars.
const QString kLayoutFilter = QStringLiteral("Rozvržení mapy|*.zuk|Všechny soubory|*.*");

// Null gives false, which on_tm_SaveAs relies on when the window shows nothing.
bool isPageLayout(const TElement *element)
{
    return dynamic_cast<const TDesktop *>(element) || dynamic_cast<const TMultiPageDesktop *>(element);
}

} // namespace

void TFormToolManager::on_tm_Open()
{
    const WeakRef<TFormToolManager> self(this);
    QString file;
    if (!port::host().chooseFile(QStringLiteral("Otevřít rozvržení mapy"), MapToolsFolder(), kLayoutFilter, false,
                                 file) ||
        !self || file.isEmpty())
        return;
    // Owned here until the object model takes it, so an unsuitable file's element is deleted on
    // each early return.
    std::unique_ptr<TElement> loaded(LoadModelFile(file));
    if (!loaded || !isPageLayout(loaded.get())) {
        port::host().showMessage(QStringLiteral("Soubor %1 neobsahuje rozvržení mapy.").arg(QDir::toNativeSeparators(file)));
        return;
    }
    TObjectModel *model = World() ? World()->ObjectModel() : nullptr;
    if (!model)
        return;
    // The object model keeps the layout; the window shows it.
    TElement *layout = loaded.release();
    // The name must be free in the object model: for "Plan.zuk" it tries "Plan", then "Plan2",
    // "Plan3" and so on.
    QString name = QFileInfo(file).completeBaseName();
    for (int i = 2; model->FindElementName(name); ++i)
        name = QFileInfo(file).completeBaseName() + QString::number(i);
    layout->SetName(name);
    model->AddElement(layout);
    SetInput(layout);
    // The view is fitted before the redraw is posted, so the first drawing already has the right
    // scale.
    ShowAll();
    PostMsg(tm_BreakAndReview, this, nullptr, false);
}

void TFormToolManager::on_tm_SaveAs()
{
    auto *envelope = dynamic_cast<TEntity *>(Envelope());
    TElement *shown = envelope && envelope->GetCount() > 0 ? envelope->Get(0) : nullptr;
    if (!isPageLayout(shown)) {
        port::host().showMessage(QStringLiteral("V okně není rozvržení mapy, které by šlo uložit."));
        return;
    }
    // The element may vanish while the file dialog is open; the test after the dialog catches
    // that.
    const WeakRef<TElement> layout(shown);
    QString file = QDir(MapToolsFolder()).filePath(shown->GetName() + QStringLiteral(".zuk"));
    if (!port::host().chooseFile(QStringLiteral("Uložit rozvržení mapy"), MapToolsFolder(), kLayoutFilter, true,
                                 file) ||
        !layout || file.isEmpty())
        return;
    // Only a name without any suffix is completed: "plan" becomes "plan.zuk", while "plan.txt"
    // stays as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".zuk");
    try {
        // Written beside the file and renamed over it.
        SaveModelFile(layout.get(), file);
    } catch (...) {
        port::host().showMessage(QStringLiteral("Rozvržení nelze uložit do souboru %1.").arg(QDir::toNativeSeparators(file)));
        return;
    }
    PostTextMsg(tm_AddToProtocol, QStringLiteral("Rozvržení mapy uloženo: ") + QDir::toNativeSeparators(file));
}

void TFormToolManager::On_tm_EndOfPrint(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    // After an ordinary print the window stays open. Only a batch print goes on, telling the
    // owners first and then quitting.
    if (!m_closeAfterPrinting || m_quitting)
        return;
    PostMsgToOwners(tm_EndOfPrint, nullptr, false);
    on_tm_QuitTask(message, handled);
}

void TFormToolManager::On_tm_NewScale(TPluvoMessage *&, bool &handled)
{
    try {
        std::unique_ptr<Tf_SetScale> dialog(new Tf_SetScale);
        dialog->SetText(QString::number(std::llround(Scale())));
        if (dialog->ShowModal() != 1)
            return;
        const QString text = dialog->Text();
        bool number = false;
        double scale = 0;
        // Text that is not a number throws and leaves number false. Together with the test below,
        // such text, zero and negative values all lead to showing everything.
        try {
            scale = ParseFloatAnySeparator(text);
            number = true;
        } catch (...) {
        }
        if (number && scale > 0) {
            SetScale(scale);
            PostMsg(tm_BreakAndReview, this, nullptr, false);
            handled = true;
        } else {
            ShowAll();
        }
    } catch (...) {
    }
}

void TFormToolManager::on_tm_ShowAll()
{
    // The projection is changed first; the posted message then draws with it.
    ShowAll();
    PostMsg(tm_BreakAndReview, this, nullptr, false);
}

void TFormToolManager::On_tm_RePaint()
{
    // Paints the window again from the bitmap as it stands; the renderer is not asked.
    if (Form() && Form()->Image())
        Form()->Image()->update();
}

void TFormToolManager::On_tm_Resize(TPluvoMessage *&, bool &handled)
{
    handled = true;
    // The break has to reach the renderer before the page is set up for the new size, so the queue
    // is worked off in between. The redraw is posted last and uses the new page.
    PostMsg(tm_BreakInterpret, this, nullptr, false);
    ProcessPendingMessages();
    if (TDevice *device = Device())
        device->SetupPage(this);
    PostMsg(tm_BreakAndReview, this, nullptr, false);
}

void TFormToolManager::On_tm_Keydown(TPluvoKeyEvent *event, bool &)
{
    // The viewer's scale keys post no projection change.
    m_view.Key(event->Key(), false);
}

void TFormToolManager::wheel(TPluvoMouseEvent *event, bool &handled, bool in)
{
    if (handled)
        return;
    handled = true;
    // The pointer's position goes along with the direction; a turn up passes in as true, a turn
    // down as false.
    m_view.Wheel(event->X(), event->Y(), in, false);
}

void TFormToolManager::On_tm_MouseWheelDown(TPluvoMouseEvent *event, bool &handled)
{
    wheel(event, handled, false);
}

void TFormToolManager::On_tm_MouseWheelUp(TPluvoMouseEvent *event, bool &handled)
{
    wheel(event, handled, true);
}

void TFormToolManager::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    TPageProjection *projection = Projection();
    if (!Form() || !projection)
        return;
    handled = true;
    // The pointer's place on the page is turned into model coordinates, shown with three decimals
    // in the user's number format.
    const TDoubleCoord at = projection->GetModelPoint(event->X(), event->Y());
    const QLocale locale;
    Form()->SetCoordinateTexts(locale.toString(at.X, 'f', 3), locale.toString(at.Y, 'f', 3));
}

void TFormToolManager::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (!Form())
        return;
    handled = true;
    if (event->Button() == mbRight && Form()->Image()) {
        QMenu popup;
        popup.addAction(QStringLiteral("Přezobraz"), [this] { PostMsg(tm_Review, this, nullptr, false); });
        popup.addAction(QStringLiteral("Měřítko"), [this] { PostMsg(tm_NewScale, this, nullptr, false); });
        popup.addAction(QStringLiteral("Vše ve výřezu"), [this] { PostMsg(tm_ShowAll, this, nullptr, false); });
        // A running drawing is told to stop before the menu opens, because exec then waits for the
        // user.
        PostMsg(tm_BreakInterpret, this, nullptr, false);
        ProcessPendingMessages();
        // On the offscreen platform nobody could close the menu and exec would not return, so it
        // is not opened there.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            popup.exec(Form()->Image()->mapToGlobal(QPoint(event->X(), event->Y())));
    }
}

} // namespace pluvo
