#include "app/shell/map/t_GraphicForm.h"

#include "app/shell/MenuBar.h"
#include "app/shell/controls/ExtendedForm.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/display/Canvas.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/forms/ui/MapImage.h"
#include "platform/forms/ui/StatusTexts.h"
#include "platform/forms/ui/UniversalScript.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"

#include <QCursor>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace pluvo {

using vorem::shell::MapImage;

PLUVO_DEFINE_CLASS_NOPROPS(TGraphic_Form, TExtendedPLUVO_Form, "t_GraphicForm")
PLUVO_DEFINE_CLASS(TGraphicForm, TExtendedFormTool, "t_GraphicForm")

namespace {
constexpr int kF7 = 118;
constexpr int kHome = 36;

// A field of the map window's status bar. It asks for its whole text (at
// least kWidth) and the fields with a text share the bar's width (an empty
// one is hidden); where the window is too narrow for all of them, a field
// shows the start of its text with "…" (the whole text in its tool tip)
// rather than running over the next field or out of the window.
class StatusField : public vorem::shell::ElidedLabel {
public:
    static constexpr int kWidth = 300;
    using ElidedLabel::ElidedLabel;
    QSize sizeHint() const override
    {
        QSize size = ElidedLabel::sizeHint();
        size.setWidth(std::max(size.width(), kWidth));
        return size;
    }
};
} // namespace

void TGraphicForm::declareProperties(PropertyTable<TGraphicForm> &t)
{
    t.writeOnly("NextTool", &Self::SetNextTool);
    t.add("ActiveToolName", &Self::ActiveToolName, &Self::SetActiveToolName).stored(false);
    t.add("ActiveToolClassName", &Self::ActiveToolClassName, &Self::SetActiveToolClassName).stored(false);
    t.add("PageColor", &Self::PageColor, &Self::SetPageColor).stored(false);
    t.readOnly("Projection", &Self::Projection);
    t.add("InterpretScript", &Self::InterpretScript, &Self::SetInterpretScript).stored(false);
    t.writeOnly("BreakReView", &Self::SetBreakReView);
    t.writeOnly("ElementForReView", &Self::SetElementForReView);
    t.writeOnly("ElementForKillReView", &Self::SetElementForKillReView);
    t.writeOnly("ElementForProjection", &Self::SetElementForProjection);
    t.writeOnly("ElementForPattern", &Self::SetElementForPattern);
    t.writeOnly("ReViewByElement", &Self::SetReViewByElement);
    t.writeOnly("ShiftView", &Self::SetShiftView);
    t.writeOnly("Zoom", &Self::SetZoom);
    t.writeOnly("ViewAll", &Self::SetViewAll);
    t.writeOnly("FreeForm", &Self::SetFreeForm);
    t.add("MinScale", &Self::MinScale, &Self::SetMinScale);
    t.add("Text2", &Self::Text2, &Self::SetText2).stored(false);
}

// ------------------------------------------------------------ the form

TGraphic_Form::TGraphic_Form()
{
    vorem::shell::ExtendedWindow *window = ExtendedWindow();
    QWidget *client = window ? window->centralWidget() : nullptr;
    if (!client)
        return;
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    m_image = new MapImage(client);
    m_image->setObjectName(QStringLiteral("Image"));
    layout->addWidget(m_image, 1);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new StatusField(window);
        m_panels[i]->setObjectName(QStringLiteral("StatusField%1").arg(i));
        window->statusBar()->addWidget(m_panels[i], 1);
        m_panels[i]->hide();
    }
    m_image->Picture = [this]() -> const QImage * {
        if (!m_heldPicture.isNull())
            return &m_heldPicture;
        auto *tool = dynamic_cast<TGraphicForm *>(Tool());
        TImageCanvasDevice *device = tool ? tool->ImageDevice() : nullptr;
        return device ? device->Bitmap() : nullptr;
    };
    m_image->OnMouse = [this](int code, int button, int shift, int x, int y) { ImageMouse(code, button, shift, x, y); };
    m_image->OnWheel = [this](int code, int shift, int x, int y) { postMouse(code, mbMiddle, shift, x, y); };
    m_image->OnKey = [this](int key, int shift) {
        if (auto *tool = dynamic_cast<TInterfaceTool *>(Tool()))
            tool->PostKeyEvent(tm_Keydown, tool, key, shift);
    };
    m_image->OnResized = [this] { Panel1Resize(); };
    // A drag of the window's frame costs one redraw, at its end.
    OnEndSizeMove = [this] { Panel1Resize(); };
}

void TGraphic_Form::postMouse(int code, int button, int shift, int x, int y)
{
    auto *tool = dynamic_cast<TInterfaceTool *>(Tool());
    if (!tool)
        return;
    tool->PostMouseEvent(code, tool, button, shift, x, y, m_isActive);
}

void TGraphic_Form::ImageMouse(int code, int button, int shift, int x, int y)
{
    switch (code) {
    case tm_MouseDown:
        m_dragShift = shift;
        postMouse(tm_MouseDown, button, shift, x, y);
        break;
    case tm_MouseMove:
        if (m_dragging) {
            // Over the image while dragging: a drag-over.
            m_realyDraged = true;
            postMouse(tm_DragOver, 0, m_dragShift, x, y);
        } else if (m_lockMouseUp && (shift & ssLeft)) {
            // The drag asked for begins with this move.
            m_dragging = true;
            postMouse(tm_StartDrag, 0, m_dragShift, 0, 0);
        } else {
            postMouse(tm_MouseMove, 0, shift, x, y);
            if (shift & ssLeft) {
                m_lockMouseUp = true;
                m_dragShift = shift;
            }
        }
        break;
    case tm_MouseUp:
        if (m_dragging) {
            if (m_realyDraged)
                postMouse(tm_DragDrop, 0, m_dragShift, x, y);
            postMouse(tm_DragEnd, 0, m_dragShift, x, y);
            if (!m_realyDraged)
                postMouse(tm_MouseUp, 0, m_dragShift, x, y);
        } else {
            // A drag asked for but never begun is a click.
            postMouse(tm_MouseUp, button, shift, x, y);
        }
        m_dragging = m_realyDraged = m_lockMouseUp = false;
        m_isActive = true;
        break;
    default:
        postMouse(code, button, shift, x, y);
        break;
    }
}

void TGraphic_Form::HoldShownPicture(const QImage &picture)
{
    // A copy: the drawing paints into the device's picture meanwhile.
    m_heldPicture = picture.copy();
}

void TGraphic_Form::ShowDrawnPicture(bool inPlace)
{
    if (!m_heldPicture.isNull()) {
        m_heldPicture = QImage();
        if (m_image)
            m_image->update();
    }
    if (m_image && inPlace)
        m_image->SetPictureOffset(QPoint());
}

QString TGraphic_Form::PanelText(int index) const
{
    return index >= 0 && index < 3 && m_panels[index] ? m_panels[index]->text() : QString();
}

void TGraphic_Form::SetPanelText(int index, const QString &text)
{
    if (index >= 0 && index < 3 && m_panels[index]) {
        static_cast<StatusField *>(m_panels[index].data())->SetWholeText(text);
        // An empty field leaves its room to the others: a hint alone has
        // the whole bar. A field written while the bar shows a button's
        // status tip (a tool chosen by its button under the pointer) shows
        // once the tip is gone, not under it.
        const bool shown = !text.isEmpty();
        vorem::shell::ExtendedWindow *window = ExtendedWindow();
        if (auto *bar = window ? dynamic_cast<vorem::shell::ElidingStatusBar *>(window->statusBar()) : nullptr)
            bar->SetFieldShown(m_panels[index], shown);
        else
            m_panels[index]->setVisible(shown);
    }
}

void TGraphic_Form::Panel1Resize()
{
    try {
        if (!m_image || !Visible())
            return;
        const int w = m_image->width(), h = m_image->height();
        if (w == m_imageWidth && h == m_imageHeight)
            return;
        auto *tool = dynamic_cast<TGraphicForm *>(Tool());
        if (!tool)
            return;
        // The picture being drawn stays as it is; the drawing breaks and
        // the redraw after it takes the new size.
        if (tool->Drawing()) {
            tool->RedrawAfterDrawing();
            return;
        }
        if (TImageCanvasDevice *device = tool->ImageDevice())
            device->ResizeBitmap(w, h);
        if (SizeMove() || tool->Idle())
            return;
        tool->PostMsg(tm_Resize, tool, nullptr, false);
        ProcessPendingMessages();
        m_imageWidth = w;
        m_imageHeight = h;
    } catch (...) {
    }
}

// ---------------------------------------------------------- the window

TGraphicForm::TGraphicForm()
{
    CreateDevice();
    CreateInterpret();
    ConnectInterpret();
    AfterCreate();
}

TGraphicForm::~TGraphicForm() = default;

void TGraphicForm::CreateDevice()
{
    auto *device = new TImageCanvasDevice;
    SetDevice(device);
    device->ResizeBitmap(kDefaultPictureWidth, kDefaultPictureHeight);
}

void TGraphicForm::CreateForm()
{
    auto *form = new TGraphic_Form;
    SetForm(form);
    form->SetIsPossibleToClose(false);
    AttachBitmap();
}

void TGraphicForm::AttachBitmap()
{
    TGraphic_Form *form = dynamic_cast<TGraphic_Form *>(Form());
    TImageCanvasDevice *device = ImageDevice();
    if (!form || !device || !form->Image())
        return;
    device->ResizeBitmap(form->Image()->width(), form->Image()->height());
}

void TGraphicForm::CreateInterpret()
{
    auto *renderer = new TUniversalInterpret;
    // A map window answers the person while it draws at least every
    // kDrawingTurnMs: the turn itself and the window's opening before the
    // first one come on top, and the wait must stay under 200 ms.
    renderer->Timer()->SetInterval(kDrawingTurnMs);
    SetInterpret(renderer);
}

void TGraphicForm::ConnectInterpret()
{
    if (TInterpret *renderer = Interpret())
        renderer->SetDevice(Device());
}

TGraphic_Form *TGraphicForm::GraphicForm()
{
    return dynamic_cast<TGraphic_Form *>(Form());
}

TImageCanvasDevice *TGraphicForm::ImageDevice() const
{
    return dynamic_cast<TImageCanvasDevice *>(Device());
}

TUniversalInterpret *TGraphicForm::Universal() const
{
    return dynamic_cast<TUniversalInterpret *>(Interpret());
}

bool TGraphicForm::Drawing() const
{
    return m_view.Redraw().Drawing(Interpret());
}

// --------------------------------------------------- input and envelope

void TGraphicForm::SetInput(TElement *input)
{
    if (m_view.Envelope())
        TExtendedFormTool::SetInput(nullptr);
    if (TRectEntity *envelope = m_view.Wrap(input))
        TExtendedFormTool::SetInput(envelope);
    // Whatever the window shows now (the data, a map of it) is drawn whole.
    bindUndrawnClasses();
}

void TGraphicForm::ShowData(TElement *data)
{
    SetInput(data);
    // Map data kept in a plain entity has no extent of its own: the window
    // shows the extent of its layers.
    TRectEntity *envelope = Envelope();
    auto *layers = dynamic_cast<TOwnerEntity *>(data);
    if (!envelope || !layers || dynamic_cast<TRectEntity *>(data))
        return;
    for (TElement *child : layers->Children())
        if (auto *layer = dynamic_cast<TRectEntity *>(child)) {
            if (layer->MinX() > layer->MaxX())
                layer->ResetAndUpdate();
            envelope->UpdateRect(layer);
        }
    ShowAll();
}

void TGraphicForm::ShowAll()
{
    m_view.ShowAll();
}

void TGraphicForm::DoIt()
{
    SetVisible(true);
    if (!Idle())
        PostMsg(tm_Review, this, nullptr, false);
}

void TGraphicForm::SetVisible(bool on)
{
    try {
        TExtendedFormTool::SetVisible(on);
        if (TGraphic_Form *form = GraphicForm()) {
            form->Panel1Resize();
            if (TDevice *device = Device())
                device->SetupPage(this);
        }
    } catch (...) {
    }
}

void TGraphicForm::BeginUpdate()
{
    SetIdle(true);
    TGraphic_Form *form = GraphicForm();
    m_updateWidth = form && form->Image() ? form->Image()->width() : 0;
    m_updateHeight = form && form->Image() ? form->Image()->height() : 0;
}

void TGraphicForm::EndUpdate()
{
    SetIdle(false);
    TGraphic_Form *form = GraphicForm();
    if (form && form->Image() &&
        (form->Image()->width() != m_updateWidth || form->Image()->height() != m_updateHeight))
        PostMsg(tm_Resize, this, nullptr, false);
}

void TGraphicForm::freeTheForm()
{
    if (Form())
        SetForm(nullptr);
}

// --------------------------------------------------------- properties

namespace {

// The first tool of the window's tools and, depth first, of its tool
// groups' tools that the test takes.
template <typename Test> TTool *graphicFormFindTool(TEntity *tools, const Test &test)
{
    for (int i = 0; tools && i < tools->GetCount(); ++i) {
        auto *tool = dynamic_cast<TTool *>(tools->Get(i));
        if (!tool)
            continue;
        if (test(*tool))
            return tool;
        if (auto *group = dynamic_cast<TTechnology *>(tool))
            if (TTool *found = graphicFormFindTool(group->ToolsIfAny(), test))
                return found;
    }
    return nullptr;
}

} // namespace

void TGraphicForm::selectTool(TTool *tool)
{
    // The window itself selects: its tools' owners are the tool groups,
    // which leave the selection to the window they belong to.
    if (tool)
        PostMsg(tm_ToolSelected, this, tool, false);
}

QString TGraphicForm::ActiveToolName()
{
    TTool *tool = GetActiveTool();
    return tool ? tool->GetName() : QString();
}

void TGraphicForm::SetActiveToolName(const QString &name)
{
    selectTool(graphicFormFindTool(ToolsIfAny(), [&](TTool &tool) { return tool.GetName() == name; }));
}

QString TGraphicForm::ActiveToolClassName()
{
    TTool *tool = GetActiveTool();
    return tool ? tool->classInfo().name : QString();
}

void TGraphicForm::SetActiveToolClassName(const QString &name)
{
    const ClassInfo *wanted = nullptr;
    try {
        wanted = FindRegisteredClass(name);
    } catch (...) {
        return;
    }
    if (wanted)
        selectTool(graphicFormFindTool(ToolsIfAny(), [&](TTool &tool) {
            return tool.classInfo().inheritsFrom(wanted) && !dynamic_cast<TExtendedToolGroup *>(&tool);
        }));
}

int TGraphicForm::PageColor() const
{
    return mapview::PageColorOf(Device());
}

void TGraphicForm::SetPageColor(int color)
{
    mapview::SetPageColorOf(Device(), color);
}

TPageProjection *TGraphicForm::Projection() const
{
    return Device() ? Device()->Projection() : nullptr;
}

TInterpretScript *TGraphicForm::InterpretScript() const
{
    return UniversalScriptOf(Interpret());
}

void TGraphicForm::SetInterpretScript(TInterpretScript *script)
{
    SetUniversalScriptOf(Interpret(), script);
}

void TGraphicForm::SetElementForPattern(TElement *element)
{
    // The element is drawn over the picture by the renderer (no clearing:
    // the review carries it as data) and goes with the next redraw.
    if (element && !Drawing())
        PostMsg(tm_Review, this, element, false);
}

void TGraphicForm::SetBreakReView(bool)
{
    mapview::BreakIfBusy(Interpret());
}

void TGraphicForm::SetElementForReView(TElement *element)
{
    if (!Idle())
        PostMsg(tm_Review, this, element, false);
}

void TGraphicForm::SetElementForKillReView(TElement *element)
{
    if (!Idle())
        PostMsg(tm_Review, this, element, true);
}


void TGraphicForm::SetElementForProjection(TElement *element)
{
    m_view.ElementForProjection(element);
}

void TGraphicForm::SetReViewByElement(TElement *element)
{
    m_view.ReViewByElement(element);
}

void TGraphicForm::SetShiftView(const QString &direction)
{
    m_view.ShiftView(direction);
}

void TGraphicForm::SetZoom(const QString &text)
{
    m_view.Zoom(text);
}

void TGraphicForm::SetViewAll(bool on)
{
    m_view.ViewAll(on);
}

void TGraphicForm::SetFreeForm(bool on)
{
    if (on)
        freeTheForm();
}

QString TGraphicForm::Text2()
{
    TGraphic_Form *form = GraphicForm();
    return form ? form->PanelText(2) : QString();
}

void TGraphicForm::SetText2(const QString &text)
{
    if (TGraphic_Form *form = GraphicForm())
        form->SetPanelText(2, text);
}

QString TGraphicForm::GetText()
{
    TGraphic_Form *form = GraphicForm();
    return form ? form->PanelText(0) : QString();
}

void TGraphicForm::SetText(const QString &text)
{
    if (TGraphic_Form *form = GraphicForm())
        form->SetPanelText(0, text);
}

QString TGraphicForm::GetText1()
{
    TGraphic_Form *form = GraphicForm();
    return form ? form->PanelText(1) : QString();
}

void TGraphicForm::SetText1(const QString &text)
{
    if (TGraphic_Form *form = GraphicForm())
        form->SetPanelText(1, text);
}

int TGraphicForm::GetCursor()
{
    return Form() ? WindowCursor() : 0;
}

void TGraphicForm::SetCursor(int cursor)
{
    if (Form())
        SetWindowCursor(cursor);
}

// ----------------------------------------------------------- messages

void TGraphicForm::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    TExtendedFormTool::HandleMessage(message, handled);
    if (handled || !message)
        return;
    switch (message->Message()) {
    case tm_EndOfPrint:
        handled = true;
        break;
    case tm_ShowAll:
        on_tm_ShowAll();
        handled = true;
        break;
    case tm_RePaint:
        On_tm_RePaint();
        handled = true;
        break;
    case tm_ChangeThematic:
        On_tm_ChangeThematic(message, handled);
        break;
    case tm_ModelChanged:
        On_tm_ModelChanged(message, handled);
        break;
    default:
        break;
    }
}

void TGraphicForm::on_tm_ShowAll()
{
    ShowAll();
    m_view.PostViewChange(false);
}

void TGraphicForm::On_tm_RePaint()
{
    // What the drawing painted so far is in the picture when it is shown.
    TImageCanvasDevice *device = ImageDevice();
    if (device && device->Canvas())
        device->Canvas()->Finish();
    TGraphic_Form *form = GraphicForm();
    if (!form || !form->Image())
        return;
    if (form->ShownPictureHeld()) {
        // A drawing that has drawn nothing yet leaves the last picture.
        if (Drawing() && device && !device->DrawnSinceReset())
            return;
        form->ShowDrawnPicture(!m_panning);
    }
    form->Image()->update();
}

void TGraphicForm::RedrawAfterDrawing()
{
    m_view.Redraw().BreakIfDrawing(*this, Interpret());
}

void TGraphicForm::review(TPluvoMessage *&message, bool &handled, bool byElement)
{
    // Before a new drawing: a size the image took while the last one ran
    // reaches the bitmap, and the picture shown stays (moved as the hand
    // left it) until the new drawing has something to show.
    TGraphic_Form *form = GraphicForm();
    const bool whole = !byElement && form && form->Image() && !Drawing() && !Idle();
    if (whole) {
        TImageCanvasDevice *device = ImageDevice();
        if (device && device->Bitmap() && !device->Bitmap()->isNull() && !form->ShownPictureHeld())
            form->HoldShownPicture(*device->Bitmap());
        if (device)
            device->ResizeBitmap(form->Image()->width(), form->Image()->height());
    }
    const WeakRef<TGraphic_Form> heldBy(whole ? form : nullptr);
    const WeakRef<TGraphicForm> self(this);
    TTool *active = byElement ? nullptr : GetActiveTool();
    const bool drew = m_view.Redraw().Review(*this, Interpret(), active, handled, [&] {
        if (byElement)
            TExtendedFormTool::On_tm_ReviewByElement(message, handled);
        else
            TExtendedFormTool::On_tm_Review(message, handled);
    });
    if (!self)
        return;
    m_drawings += drew ? 1 : 0;
    // The drawing is over (drawn, broken or not begun): its picture shows,
    // unless the hand is moving the map now.
    if (TGraphic_Form *after = heldBy.get())
        after->ShowDrawnPicture(!m_panning);
}

void TGraphicForm::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    review(message, handled, false);
}

void TGraphicForm::On_tm_ReviewByElement(TPluvoMessage *&message, bool &handled)
{
    review(message, handled, true);
}

void TGraphicForm::On_tm_BreakAndReview(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    m_view.Redraw().BreakAndReview(*this, Interpret(), message->Data());
}

void TGraphicForm::on_tm_Done(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    switch (m_view.Redraw().OnDone(*this, message, Interpret())) {
    case MapRedraw::AfterDone::Quit:
        freeTheForm();
        TTool::on_tm_QuitTask(message, handled);
        handled = true;
        break;
    case MapRedraw::AfterDone::Redraw:
        DoIt();
        break;
    case MapRedraw::AfterDone::Nothing:
        break;
    }
}

void TGraphicForm::on_tm_QuitTask(TPluvoMessage *&message, bool &handled)
{
    if (m_closeQuestion && !m_closeQuestion()) {
        handled = true;
        return;
    }
    if (m_view.Redraw().DeferQuit(*this, Interpret())) {
        handled = true;
        return;
    }
    freeTheForm();
    TTool::on_tm_QuitTask(message, handled);
}

void TGraphicForm::On_tm_Resize(TPluvoMessage *&, bool &handled)
{
    handled = true;
    if (TDevice *device = Device())
        device->SetupPage(this);
    if (!Idle())
        PostMsg(tm_BreakAndReview, this, nullptr, false);
}

void TGraphicForm::On_tm_Keydown(TPluvoKeyEvent *event, bool &)
{
    if (Idle() || !event)
        return;
    // The whole map: Ctrl+F5, or Home as in other map programs.
    if ((event->Key() == vkF5 && (event->Shift() & ssCtrl)) || (event->Key() == kHome && !event->Shift())) {
        SetViewAll(true);
        return;
    }
    if (event->Key() != kF7) {
        m_view.Key(event->Key(), true);
        return;
    }
    TGraphic_Form *form = GraphicForm();
    TPageProjection *projection = Projection();
    if (!form || !form->Image() || !projection)
        return;
    const QPoint at = form->Image()->mapFromGlobal(QCursor::pos());
    projection->SetCenter_X(projection->GetModelX(at.x()));
    projection->SetCenter_Y(projection->GetModelY(at.y()));
    m_view.PostViewChange(true);
}

void TGraphicForm::wheel(TPluvoMouseEvent *event, bool &handled, bool in)
{
    if (handled || !event)
        return;
    handled = true;
    m_view.Wheel(event->X(), event->Y(), in, true);
}

void TGraphicForm::On_tm_MouseWheelDown(TPluvoMouseEvent *event, bool &handled)
{
    wheel(event, handled, false);
}

void TGraphicForm::On_tm_MouseWheelUp(TPluvoMouseEvent *event, bool &handled)
{
    wheel(event, handled, true);
}

void TGraphicForm::On_tm_Cursor(TPluvoCursorEvent *event, bool &)
{
    if (event)
        SetCursor(event->Cursor());
}

void TGraphicForm::On_tm_MouseDown(TPluvoMouseEvent *event, bool &)
{
    // The drag that may follow begins here (its start message carries no
    // position).
    if (event)
        m_pressAt = QPoint(event->X(), event->Y());
}

void TGraphicForm::showPan(const QPoint &offset)
{
    if (TGraphic_Form *form = GraphicForm(); form && form->Image())
        form->Image()->SetPictureOffset(offset);
}

void TGraphicForm::On_tm_StartDrag(TPluvoMouseEvent *, bool &handled)
{
    m_panning = !handled && !GetActiveTool() && !Idle() && Device();
    if (m_panning)
        handled = true;
}

void TGraphicForm::On_tm_DragOver(TPluvoMouseEvent *event, bool &handled)
{
    if (!m_panning || !event)
        return;
    handled = true;
    showPan(QPoint(event->X(), event->Y()) - m_pressAt);
}

void TGraphicForm::On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled)
{
    if (!m_panning)
        return;
    m_panning = false;
    handled = true;
    TDevice *device = Device();
    const QPoint moved = event ? QPoint(event->X(), event->Y()) - m_pressAt : QPoint();
    if (!device || moved.isNull()) {
        showPan(QPoint());
        return;
    }
    // The model point under the hand stays under it. The moved picture
    // stays shown until the redraw replaces it.
    TPageProjection *projection = device->Projection();
    projection->SetCenter_X(projection->Center_X() - projection->GetModelLengthHoriz(moved.x()));
    projection->SetCenter_Y(projection->Center_Y() + projection->GetModelLengthVert(moved.y()));
    m_view.PostViewChange(true);
}

void TGraphicForm::On_tm_ChangeThematic(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    m_view.ChangeThematic(message->Data(), [this](TElement *model) { SetInput(model); });
}

void TGraphicForm::On_tm_ModelChanged(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    TElement *data = message->Data();
    TRectEntity *envelope = Envelope();
    if (!data || !envelope)
        return;
    // What the window showed and nothing else holds any more is the data
    // replaced: the window lets it go and shows the data now.
    bool showsData = envelope->GetCount() == 0;
    const std::vector<TElement *> shown = envelope->Children();
    for (TElement *element : shown) {
        if (element == data) {
            showsData = true;
        } else if (element->GetOwnersCount() <= 1) {
            envelope->FreeElement(element);
            showsData = true;
        }
    }
    if (showsData) {
        ShowData(data);
    } else {
        // A map of the data (a thematic map) shows what came in where it
        // lists it: the extents are taken again from the data up, so that
        // the whole map (Home, Ctrl+F5) reaches the new layers too.
        if (auto *layers = dynamic_cast<TEntity *>(data))
            for (TElement *layer : layers->Children())
                if (auto *rect = dynamic_cast<TRectEntity *>(layer))
                    rect->ResetAndUpdate();
        refreshExtents(envelope, 2);
    }
    // Each class of what came in is drawn, with its class's renderer where
    // the window's script has none.
    bindUndrawnClasses();
    m_view.PostViewChange(true);
}

void TGraphicForm::refreshExtents(TRectEntity *entity, int depth)
{
    // The shown map's own entities (maps, thematic layers) below the
    // envelope, the deepest first; the data layers were done before.
    if (depth > 0)
        for (TElement *child : entity->Children())
            if (auto *rect = dynamic_cast<TRectEntity *>(child); rect && !dynamic_cast<TGeometryElementCollection *>(child))
                refreshExtents(rect, depth - 1);
    entity->ResetAndUpdate();
}

void TGraphicForm::bindUndrawnClasses()
{
    TInterpretScript *script = InterpretScript();
    TRectEntity *envelope = Envelope();
    if (!script || !envelope)
        return;
    // The classes of the layers and of their objects, each once: a layer
    // joined to the data (a shapefile beside TopoL blocks) is drawn even
    // where the window's script was made for the first layers only. Two
    // kinds are left out. Collections of objects are walked into, not
    // drawn: a renderer of theirs would draw every object in them its own
    // way. Plain geometries are drawn as the geometry of their map objects:
    // a renderer of theirs would draw the geometry inside every map object
    // that a pass leaves to the walk (a TopoL line in the pass of the areas).
    std::vector<const ClassInfo *> classes;
    const auto note = [&classes](const TElement *e) {
        if (dynamic_cast<const TGeometryElementCollection *>(e) || dynamic_cast<const TGeometry *>(e) ||
            std::find(classes.begin(), classes.end(), &e->classInfo()) != classes.end())
            return;
        classes.push_back(&e->classInfo());
    };
    const auto noteLayer = [&note](TElement *layer) {
        auto *entity = dynamic_cast<TEntity *>(layer);
        if (!entity || dynamic_cast<TInterpret *>(layer))
            return;
        note(layer);
        for (TElement *element : entity->Children())
            note(element);
    };
    for (TElement *shown : envelope->Children()) {
        auto *layers = dynamic_cast<TEntity *>(shown);
        if (!layers)
            continue;
        for (TElement *child : layers->Children()) {
            auto *layer = dynamic_cast<TInterpretLayer *>(child);
            if (!layer) {
                noteLayer(child);
                continue;
            }
            // A layer switched off is not drawn; one with a renderer of its
            // own draws its objects with it.
            if (layer->SwitchedOff() || (layer->Interpret() && layer->LayerClass()))
                continue;
            for (TElement *held : layer->Children())
                noteLayer(held);
        }
    }
    TUniversalTopolScriptCreator::BindUndrawnClasses(*script, classes);
}

TGraphicForm *OwningGraphicForm(TElement *element)
{
    for (TElement *e = element; e; e = e->GetOwnersCount() > 0 ? e->GetOwnerEntity(0) : nullptr)
        if (auto *window = dynamic_cast<TGraphicForm *>(e))
            return window;
    return nullptr;
}

} // namespace pluvo
