/*
 * Shows a drawn page inside a form: an interpreter draws into an off-screen bitmap device and an
 * image widget displays that bitmap. Mouse, wheel and resize events of the widget become messages,
 * and most property setters also just post messages, so drawing happens later when the handlers
 * run. The handlers pass redraw, break, quit and input changes to the shared view object m_view,
 * whose redraw state decides what may run while a drawing is in progress. The widget is optional:
 * without a desktop the device and interpreter still exist.
 */
#include "platform/forms/ui/t_GraphicFrame.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/forms/ui/UniversalScript.h"

#include <QFrame>
#include <QVBoxLayout>

namespace pluvo {

using vorem::shell::MapImage;

PLUVO_DEFINE_CLASS_NOPROPS(TPluvoGraphic_Frame, TPluvo_Frame, "t_GraphicFrame")
PLUVO_DEFINE_CLASS(TPluvoGraphicFrame, vorem::shell::TPluvoFrame, "t_GraphicFrame")

void TPluvoGraphic_Frame::SetTool(TTool *tool)
{
    // Any tool that is not a TDeviceTool, null included, is ignored and the former tool stays.
    if (dynamic_cast<TDeviceTool *>(tool))
        TPluvo_Frame::SetTool(tool);
}

void TPluvoGraphicFrame::declareProperties(PropertyTable<TPluvoGraphicFrame> &t)
{
    // Many of these properties act as commands: writing one posts a message or acts on the
    // interpreter instead of storing a value.
    t.add("ActiveToolName", &Self::ActiveToolName, &Self::SetActiveToolName).stored(false);
    t.add("ActiveToolClassName", &Self::ActiveToolClassName, &Self::SetActiveToolClassName).stored(false);
    t.writeOnly("NewThematic", &Self::SetNewThematic);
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
    t.add("MinScale", &Self::MinScale, &Self::SetMinScale);
    t.readOnly("GFrame", &Self::GFrame);
}

TPluvoGraphicFrame::TPluvoGraphicFrame()
{
    // The order matters: ConnectInterpret hands the device to the interpreter, so both must exist
    // by then, and AttachBitmap needs the device to fit it to the widget.
    auto *gframe = new TPluvoGraphic_Frame;
    m_gframe.replace(*this, gframe);
    gframe->SetTool(this);
    CreateDevice();
    CreateInterpret();
    ConnectInterpret();
    AttachBitmap();
    AfterCreate();
}

void TPluvoGraphicFrame::CreateFrame()
{
    // Without widgets m_image stays empty and the bitmap keeps its default size, which is why
    // other methods test m_image first.
    if (!vorem::shell::DesktopWidgetsAvailable())
        return;
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("GraphicFrame"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    m_image = new MapImage(frame);
    m_image->setObjectName(QStringLiteral("Image"));
    layout->addWidget(m_image, 1);
    // The widget belongs to its parent and may outlive this tool, so each callback holds the tool
    // weakly and does nothing once it is gone.
    const WeakRef<TPluvoGraphicFrame> self(this);
    // The bitmap is looked up on each call instead of being kept, so a changed device or bitmap is
    // picked up.
    m_image->Picture = [self]() -> const QImage * {
        TImageCanvasDevice *device = self ? self->ImageDevice() : nullptr;
        return device ? device->Bitmap() : nullptr;
    };
    const auto post = [self](int code, int button, int shift, int x, int y) {
        TPluvoGraphicFrame *tool = self.get();
        TPluvoGraphic_Frame *gframe = tool ? tool->GFrame() : nullptr;
        if (!gframe || !gframe->Tool())
            return;
        // The active flag is posted as it was before the event: the mouse-up that activates the
        // frame still carries the old value, and events after it carry true.
        tool->PostMouseEvent(code, gframe->Tool(), button, shift, x, y, gframe->IsActive());
        if (code == tm_MouseUp)
            gframe->SetIsActive(true);
    };
    m_image->OnMouse = post;
    // The wheel is reported; the frame does not zoom with it.
    m_image->OnWheel = [post](int code, int shift, int x, int y) { post(code, mbMiddle, shift, x, y); };
    m_image->OnResized = [self] {
        if (self)
            self->FrameResize();
    };
    SetFrame(frame);
}

void TPluvoGraphicFrame::CreateDevice()
{
    auto *device = new TImageCanvasDevice;
    SetDevice(device);
    device->ResizeBitmap(kDefaultPictureWidth, kDefaultPictureHeight);
}

void TPluvoGraphicFrame::AttachBitmap()
{
    // Asking for the frame makes it, and with it m_image. A widget not yet shown has no meaningful
    // size, so the default size stays until OnResized reports a real one.
    Frame();
    if (TImageCanvasDevice *device = ImageDevice(); device && m_image && m_image->isVisible())
        device->ResizeBitmap(m_image->width(), m_image->height());
}

void TPluvoGraphicFrame::CreateInterpret()
{
    SetInterpret(new TUniversalInterpret);
}

void TPluvoGraphicFrame::ConnectInterpret()
{
    if (TInterpret *renderer = Interpret())
        renderer->SetDevice(Device());
}

TImageCanvasDevice *TPluvoGraphicFrame::ImageDevice() const
{
    // None when there is no device or it draws to something other than an image; callers check for
    // this.
    return dynamic_cast<TImageCanvasDevice *>(Device());
}

TUniversalInterpret *TPluvoGraphicFrame::Universal() const
{
    return dynamic_cast<TUniversalInterpret *>(Interpret());
}

bool TPluvoGraphicFrame::Drawing() const
{
    return m_view.Redraw().Drawing(Interpret());
}

void TPluvoGraphicFrame::FrameResize()
{
    // Runs from a widget event, and exceptions must not pass through Qt's event handling, so they
    // end here.
    try {
        if (!m_image)
            return;
        const int w = m_image->width(), h = m_image->height();
        // With 640 by 480 remembered, another report of 640 by 480 stops here, while 800 by 480
        // resizes the bitmap and goes on.
        if (w == m_imageWidth && h == m_imageHeight)
            return;
        if (TImageCanvasDevice *device = ImageDevice())
            device->ResizeBitmap(w, h);
        // The size is not remembered on this path, so the next report of the same size is handled
        // again.
        if (Idle())
            return;
        // The queue is run at once so the new size takes effect without waiting for the event
        // loop; On_tm_Resize sets up the page and asks for the redraw.
        PostMsg(tm_Resize, this, nullptr, false);
        ProcessPendingMessages();
        m_imageWidth = w;
        m_imageHeight = h;
    } catch (...) {
    }
}

void TPluvoGraphicFrame::SetInput(TElement *input)
{
    // The old envelope is detached from the base before Wrap is asked for a new one. When Wrap
    // answers none after that, the frame is left without input.
    if (m_view.Envelope())
        TPluvoFrame::SetInput(nullptr);
    if (TRectEntity *envelope = m_view.Wrap(input))
        TPluvoFrame::SetInput(envelope);
}

void TPluvoGraphicFrame::DoIt()
{
    // Only posts the request; the drawing itself is done by On_tm_Review when the message is
    // handled.
    if (!Idle())
        PostMsg(tm_Review, this, nullptr, false);
}

void TPluvoGraphicFrame::ShowAll()
{
    m_view.ShowAll();
}

QString TPluvoGraphicFrame::ActiveToolName()
{
    TTool *tool = GetActiveTool();
    return tool ? tool->GetName() : QString();
}

void TPluvoGraphicFrame::SetActiveToolName(const QString &name)
{
    // Does not switch tools itself: it tells the tool's owners that the tool was selected. An
    // unknown name does nothing.
    if (TTool *tool = GetToolByName(name))
        tool->PostMsgToOwners(tm_ToolSelected, tool, false);
}

QString TPluvoGraphicFrame::ActiveToolClassName()
{
    TTool *tool = GetActiveTool();
    return tool ? tool->classInfo().name : QString();
}

void TPluvoGraphicFrame::SetActiveToolClassName(const QString &name)
{
    // When several tools share the class, the first one found is selected.
    if (TTool *tool = mapview::FirstToolOfClass(ToolsIfAny(), name))
        tool->PostMsgToOwners(tm_ToolSelected, tool, false);
}

void TPluvoGraphicFrame::SetNewThematic(TElement *model)
{
    // Pending messages are run before returning, so the caller need not wait for the event loop to
    // see On_tm_ChangeThematic handled.
    PostMsg(tm_ChangeThematic, this, model, false);
    ProcessPendingMessages();
}

int TPluvoGraphicFrame::PageColor() const
{
    return mapview::PageColorOf(Device());
}

void TPluvoGraphicFrame::SetPageColor(int color)
{
    mapview::SetPageColorOf(Device(), color);
}

TPageProjection *TPluvoGraphicFrame::Projection() const
{
    return Device() ? Device()->Projection() : nullptr;
}

TInterpretScript *TPluvoGraphicFrame::InterpretScript() const
{
    return UniversalScriptOf(Interpret());
}

void TPluvoGraphicFrame::SetInterpretScript(TInterpretScript *script)
{
    SetUniversalScriptOf(Interpret(), script);
}

void TPluvoGraphicFrame::SetBreakReView(bool)
{
    // The value written is ignored: writing false breaks a running drawing just as true does.
    mapview::BreakIfBusy(Interpret());
}

void TPluvoGraphicFrame::SetElementForReView(TElement *element)
{
    // A null element posts the same message as DoIt.
    if (!Idle())
        PostMsg(tm_Review, this, element, false);
}

void TPluvoGraphicFrame::SetElementForKillReView(TElement *element)
{
    if (!Idle())
        PostMsg(tm_Review, this, element, true);
}

void TPluvoGraphicFrame::SetElementForPattern(TElement *element)
{
    // Unlike SetElementForReView, this drops a null element and tests for a running drawing
    // instead of Idle.
    if (element && !Drawing())
        PostMsg(tm_Review, this, element, false);
}

// ----------------------------------------------------------- messages

void TPluvoGraphicFrame::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    // The interface tool's dispatch only: a frame offers nothing to an
    // active tool.
    TInterfaceTool::HandleMessage(message, handled);
    // The base dispatch takes the message by reference and may clear it, so it must be tested
    // before the switch reads it.
    if (handled || !message)
        return;
    switch (message->Message()) {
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
    default:
        break;
    }
}

void TPluvoGraphicFrame::on_tm_ShowAll()
{
    ShowAll();
    m_view.PostViewChange(false);
}

void TPluvoGraphicFrame::On_tm_RePaint()
{
    // Only schedules a repaint of the widget from the existing bitmap; nothing is drawn anew by
    // the interpreter.
    if (m_image)
        m_image->update();
}

void TPluvoGraphicFrame::review(TPluvoMessage *&message, bool &handled, bool byElement)
{
    // Both review messages come through here; a review by element passes no active tool. The base
    // handlers are called by qualified name, since a virtual call would come straight back to this
    // method. m_drawings counts only the calls that really drew.
    TTool *active = byElement ? nullptr : GetActiveTool();
    const bool drew = m_view.Redraw().Review(*this, Interpret(), active, handled, [&] {
        if (byElement)
            TInterfaceTool::On_tm_ReviewByElement(message, handled);
        else
            TInterfaceTool::On_tm_Review(message, handled);
    });
    m_drawings += drew ? 1 : 0;
}

void TPluvoGraphicFrame::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    review(message, handled, false);
}

void TPluvoGraphicFrame::On_tm_ReviewByElement(TPluvoMessage *&message, bool &handled)
{
    review(message, handled, true);
}

void TPluvoGraphicFrame::On_tm_BreakAndReview(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    // The message's data goes along as the element to review; On_tm_Resize posts none.
    m_view.Redraw().BreakAndReview(*this, Interpret(), message->Data());
}

void TPluvoGraphicFrame::on_tm_Done(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    switch (m_view.Redraw().OnDone(*this, message, Interpret())) {
    case MapRedraw::AfterDone::Quit:
        // Completes a quit that on_tm_QuitTask put off. It calls the base directly, so DeferQuit
        // is not asked again, and sets handled once more because the base may have changed it.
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

void TPluvoGraphicFrame::on_tm_QuitTask(TPluvoMessage *&message, bool &handled)
{
    // A deferred quit counts as handled here; on_tm_Done carries it out when the redraw state
    // answers Quit.
    if (m_view.Redraw().DeferQuit(*this, Interpret())) {
        handled = true;
        return;
    }
    TTool::on_tm_QuitTask(message, handled);
}

void TPluvoGraphicFrame::On_tm_Resize(TPluvoMessage *&, bool &handled)
{
    handled = true;
    // The page must fit the resized device before the redraw is posted, or the drawing would use
    // the old page setup.
    if (TDevice *device = Device())
        device->SetupPage(this);
    if (!Idle())
        PostMsg(tm_BreakAndReview, this, nullptr, false);
}

void TPluvoGraphicFrame::On_tm_Keydown(TPluvoKeyEvent *event, bool &)
{
    // Esc, F5 and F6 only: Ctrl+F5 and F7 mean nothing in a frame.
    if (event && !(event->Key() == vkF5 && (event->Shift() & ssCtrl)))
        m_view.Key(event->Key(), true);
}

void TPluvoGraphicFrame::On_tm_ChangeThematic(TPluvoMessage *&message, bool &handled)
{
    handled = true;
    TElement *model = message->Data();
    // The model goes through SetInput, so the frame gets it wrapped in an envelope, while the
    // active tool below receives the bare model.
    m_view.ChangeThematic(model, [this](TElement *m) { SetInput(m); });
    // A tool sharing the frame's input gets the new model as well.
    if (auto *active = dynamic_cast<TInterfaceTool *>(GetActiveTool()); active && active->ShareInput()) {
        // A tool that rejects the model does not undo the change already made to the frame.
        try {
            active->SetInput(model);
        } catch (...) {
        }
    }
}

} // namespace pluvo
