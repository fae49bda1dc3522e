/*
 * Turns posted window messages into calls of virtual handlers, and keeps the cursor list, renderer
 * and active state that tools share. A window passes a message to RouteToMonitorsAndActiveTool,
 * which offers it to the monitors and then to the active tool; there HandleMessage lets the base
 * class try first and then switches on the code. Review messages go on to the renderer in
 * m_interpret, while cursor changes leave as events posted to the tool's owners. RegisterCursors
 * fills the cursor list on first lookup, so a cursor lookup has to pass through
 * ensureCursorsRegistered.
 */
#include "platform/forms/t_InterfaceTool.h"

#include "platform/core/tools/e_SystemRegister.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/e_World.h"
#include "platform/display/t_Interpret.h"

#include <QFileInfo>

namespace pluvo {

PLUVO_DEFINE_CLASS(TInterfaceTool, TDeviceTool, "t_InterfaceTool")
PLUVO_DEFINE_CLASS(TFrameSelector, TTool, "t_InterfaceTool")
PLUVO_DEFINE_CLASS(TFrameTool, TInterfaceTool, "t_InterfaceTool")

void TInterfaceTool::declareProperties(PropertyTable<TInterfaceTool> &t)
{
    t.add("Active", &Self::ActiveProperty, &Self::SetActiveProperty).stored(false);
    t.add("Interpret", &Self::Interpret, &Self::SetInterpret).stored(false);
    t.readOnly("Cursor", &Self::CursorProp);
    t.add("CursorIndex", &Self::CursorIndex, &Self::SetCursorIndex).stored(false);
    t.writeOnly("NextCursorName", &Self::SetNextCursorName);
    t.add("CanBeFlash", &Self::CanBeFlash, &Self::SetCanBeFlash);
    t.add("AllowFlash", &Self::AllowFlash, &Self::SetAllowFlash);
    t.add("FlashTool", &Self::FlashTool, &Self::SetFlashTool).stored(false);
    t.add("ShareInput", &Self::ShareInput, &Self::SetShareInput);
    t.writeOnly("ReRegisterCursors", &Self::SetReRegisterCursors);
    t.readOnly("Curs", &Self::CursProp);
    t.add("NoCursors", &Self::NoCursorsProp, &Self::SetNoCursors).stored(false);
    t.writeOnly("Select", &Self::SetSelect);
}

TInterfaceTool::~TInterfaceTool()
{
    if (m_allowFlash) {
        // The partner's link is cleared only while it still points here; a partner since paired
        // with another tool keeps that pairing.
        if (TInterfaceTool *partner = m_flashTool.get())
            if (partner->FlashTool() == this)
                partner->SetFlashTool(nullptr);
        m_flashTool = nullptr;
    }
}

// ------------------------------------------------------------ posting

namespace {

void postFrom(TElement *sender, TPluvoMessage *event, TElement *receiver)
{
    if (!event)
        return;
    // Whatever sender and receiver the event carried are replaced here, so the arguments of the
    // call decide both.
    event->SetSender(sender);
    event->SetReceiver(receiver);
    event->Post();
}

} // namespace

void TInterfaceTool::PostMouseEvent(TPluvoMessage *event, TElement *receiver)
{
    postFrom(this, event, receiver);
}

void TInterfaceTool::PostKeyEvent(TPluvoMessage *event, TElement *receiver)
{
    postFrom(this, event, receiver);
}

void TInterfaceTool::PostMouseEvent(int code, TElement *receiver, int button, int shift, int x, int y,
                                    bool activeDevice)
{
    // Goes through the virtual overload, so a subclass that overrides it also sees the events
    // built here from plain values.
    PostMouseEvent(TPluvoMouseEvent::Create(code, this, receiver, button, shift, x, y, activeDevice),
                   receiver);
}

void TInterfaceTool::PostKeyEvent(int code, TElement *receiver, int key, int shift)
{
    PostKeyEvent(TPluvoKeyEvent::Create(code, this, receiver, key, shift), receiver);
}

void TInterfaceTool::PostExternalDeviceEvent(int code, TElement *receiver, int button, double x, double y)
{
    TPluvoExternalDeviceEvent::Create(code, this, receiver, button, x, y)->Post();
}

// ----------------------------------------------------------- renderer

void TInterfaceTool::SetInterpret(TInterpret *renderer)
{
    // Without this test, the renderer already in place would be replaced by itself.
    if (renderer == m_interpret.get())
        return;
    // Device and input come from the old renderer when there is one, even if they differ from the
    // tool's own; the tool's own serve only when the first renderer is set. A null renderer takes
    // over nothing and just empties the place.
    if (TInterpret *old = m_interpret.get()) {
        if (renderer) {
            // The new renderer draws where the old one drew; a renderer
            // that cannot take them over is still put in place.
            try {
                renderer->SetDevice(old->Device());
                renderer->SetInput(old->Input());
            } catch (...) {
            }
        }
    } else if (renderer) {
        try {
            renderer->SetDevice(Device());
            renderer->SetInput(Input());
        } catch (...) {
        }
    }
    // Must come last, because the old renderer's device and input are read above while it is still
    // in place.
    m_interpret.replace(*this, renderer);
}

void TInterfaceTool::SetInput(TElement *input)
{
    TDeviceTool::SetInput(input);
    if (TInterpret *renderer = m_interpret.get()) {
        // The base already has the new input by now, so a renderer that fails on it does not undo
        // the change or stop the caller.
        try {
            renderer->SetInput(input);
        } catch (...) {
        }
    }
}

// ------------------------------------------------------------ cursors

void TInterfaceTool::ensureCursorsRegistered()
{
    if (m_cursorsRegistered)
        return;
    // Set before the call, not after: an override of RegisterCursors that uses NewCursorname gets
    // back here through Curs, and would recurse without end if the flag were still false.
    m_cursorsRegistered = true;
    RegisterCursors();
}

TIntegerListElement *TInterfaceTool::Curs()
{
    ensureCursorsRegistered();
    // A child list already named "CURSORS" is taken over before getOrCreate is asked, so a second
    // list of that name is not made beside it.
    if (!m_cursors.get())
        if (auto *found = dynamic_cast<TIntegerListElement *>(FindElementName(QStringLiteral("CURSORS"))))
            m_cursors.hold(*this, found);
    return m_cursors.getOrCreate(*this, QStringLiteral("CURSORS"));
}

bool TInterfaceTool::NoCursors()
{
    ensureCursorsRegistered();
    // A missing list and an empty one count the same. Unlike Curs, this test does not create the
    // list.
    return !m_cursors.get() || m_cursors->GetCount() == 0;
}

void TInterfaceTool::SetNoCursors(bool on)
{
    // Only true has an effect. The registered flag stays as it is, so a list emptied after
    // registration is not refilled by the next lookup; SetReRegisterCursors does that.
    if (on && m_cursors.get())
        m_cursors->FreeAll();
}

void TInterfaceTool::SetReRegisterCursors(bool on)
{
    if (!on)
        return;
    // Emptied first, since RegisterCursors appends and would otherwise leave the old entries in
    // front of the new ones. The flag is set before the call for the same reason as in
    // ensureCursorsRegistered.
    if (m_cursors.get())
        m_cursors->FreeAll();
    m_cursorsRegistered = true;
    RegisterCursors();
}

int TInterfaceTool::ScreenCursorOf(const QString &name)
{
    TWorld *world = World();
    auto *reg = world ? dynamic_cast<TSystemRegister *>(world->SystemRegister()) : nullptr;
    TStringListElement *cursors = reg ? reg->Cursors() : nullptr;
    if (!cursors || name.isEmpty())
        return 0;
    // An item names the cursor itself or its file ("Kurzory\Pero.cur").
    for (int i = 0; i < cursors->GetCount(); ++i) {
        const QString item = cursors->GetNameAtIndex(i);
        // Cuts the folder and then the last extension: "Kurzory\Pero.cur" becomes "Pero.cur" and
        // then "Pero", which the name "pero" matches because case is ignored. At index 4 that item
        // gives 5. The first match wins, and the added 1 keeps 0 free for an unknown name.
        QString base = item.section(QLatin1Char('\\'), -1).section(QLatin1Char('/'), -1);
        base = base.left(base.lastIndexOf(QLatin1Char('.')) < 0 ? base.size()
                                                                : base.lastIndexOf(QLatin1Char('.')));
        if (item.compare(name, Qt::CaseInsensitive) == 0 || base.compare(name, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

void TInterfaceTool::NewCursorname(const QString &name)
{
    // An unknown name is appended too, with the value 0, so the cursor indexes follow the order of
    // the calls.
    Curs()->AddElement(TIntegerElement::CreateAll(name, ScreenCursorOf(name)));
}

int TInterfaceTool::GetCursor()
{
    ensureCursorsRegistered();
    TIntegerListElement *list = m_cursors.get();
    if (!list || list->GetCount() == 0)
        return 0;
    // With three cursors, an index of -1 (none chosen) reads entry 0, while an index of 3 lies
    // past the end and gives 0.
    const int index = m_cursorIndex < 0 ? 0 : m_cursorIndex;
    return index < list->GetCount() ? list->GetInteger(index) : 0;
}

void TInterfaceTool::SetCursorIndex(int index)
{
    if (index == m_cursorIndex)
        return;
    int cursor = 0;
    // NoCursors is asked first because it registers the cursors and rules out a missing list
    // before m_cursors is read. With three cursors, index 3 is past the last one, so the index
    // becomes -1 and the owners are sent cursor 0.
    if (NoCursors() || index < 0 || index > m_cursors->GetLastIndex()) {
        m_cursorIndex = -1;
    } else {
        m_cursorIndex = index;
        cursor = m_cursors->GetInteger(index);
    }
    postCursorToOwners(cursor);
}

void TInterfaceTool::postCursorToOwners(int cursor)
{
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TElement *owner = GetOwnerEntity(i))
            TPluvoCursorEvent::Create(this, owner, cursor)->Post();
}

// --------------------------------------------------------- activation

void TInterfaceTool::Select(TElement *)
{
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TElement *owner = GetOwnerEntity(i))
            PostMsg(tm_ToolSelected, owner, this, false);
}

void TInterfaceTool::On_Activate()
{
    // Resetting the index makes SetCursorIndex(0) count as a change. Otherwise a tool activated
    // again with index 0 would return early there and its owners would get no cursor event.
    m_cursorIndex = -1;
    SetCursorIndex(0);
    // Having no cursors does not prevent activation; it is only reported in a message.
    if (NoCursors())
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Nástroj ") + GetName() + QStringLiteral(" nemá žádné kurzory."));
    SetActive(true);
}

bool TInterfaceTool::IsPossibleToQuit()
{
    if (!TDeviceTool::IsPossibleToQuit())
        return false;
    // IsPossibleToDeactivate is asked only of an active tool; an inactive one needs just the
    // base's consent.
    return !Active() || IsPossibleToDeactivate();
}

// ----------------------------------------------------------- dispatch

void TInterfaceTool::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    handled = false;
    TDeviceTool::HandleMessage(message, handled);
    // The message is passed by reference and the base may clear it, so it is tested before its
    // code is read.
    if (handled || !message)
        return;
    switch (message->Message()) {
    case tm_BreakInterpret:
        On_tm_BreakInterpret(message, handled);
        break;
    case tm_Review:
        On_tm_Review(message, handled);
        break;
    case tm_ReviewByElement:
        On_tm_ReviewByElement(message, handled);
        break;
    case tm_BreakAndReview:
        On_tm_BreakAndReview(message, handled);
        break;
    case tm_Resize:
        On_tm_Resize(message, handled);
        break;
    case tm_Keydown:
        // The template argument names the event class the handler takes. A new input code needs
        // its own case here, with the class that matches its handler.
        DispatchInputEvent<TPluvoKeyEvent>(this, message, handled, &TInterfaceTool::On_tm_Keydown);
        break;
    case tm_MouseDown:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &TInterfaceTool::On_tm_MouseDown);
        break;
    case tm_MouseUp:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &TInterfaceTool::On_tm_MouseUp);
        break;
    case tm_MouseMove:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &TInterfaceTool::On_tm_MouseMove);
        break;
    case tm_MouseWheelUp:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &TInterfaceTool::On_tm_MouseWheelUp);
        break;
    case tm_MouseWheelDown:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &TInterfaceTool::On_tm_MouseWheelDown);
        break;
    case tm_StartDrag:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &TInterfaceTool::On_tm_StartDrag);
        break;
    case tm_DragOver:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &TInterfaceTool::On_tm_DragOver);
        break;
    case tm_DragDrop:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &TInterfaceTool::On_tm_DragDrop);
        break;
    case tm_DragEnd:
        DispatchInputEvent<TPluvoMouseEvent>(this, message, handled, &TInterfaceTool::On_tm_DragEnd);
        break;
    case tm_Cursor:
        DispatchInputEvent<TPluvoCursorEvent>(this, message, handled, &TInterfaceTool::On_tm_Cursor);
        break;
    case tm_ExternalDeviceDown:
        DispatchInputEvent<TPluvoExternalDeviceEvent>(this, message, handled,
                                              &TInterfaceTool::On_tm_ExternalDeviceDown);
        break;
    case tm_ExternalDeviceMove:
        DispatchInputEvent<TPluvoExternalDeviceEvent>(this, message, handled,
                                              &TInterfaceTool::On_tm_ExternalDeviceMove);
        break;
    default:
        break;
    }
}

void TInterfaceTool::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    TInterpret *renderer = m_interpret.get();
    // When the tool is idle or lacks an input or a renderer, the message is left as it came and
    // handled is not touched.
    if (!Idle() && Input() && renderer)
        renderer->On_tm_ReView(message, handled);
}

void TInterfaceTool::On_tm_ReviewByElement(TPluvoMessage *&message, bool &handled)
{
    TInterpret *renderer = m_interpret.get();
    if (!Idle() && Input() && renderer)
        renderer->On_tm_ReViewByElement(message, handled);
}

void TInterfaceTool::On_tm_BreakInterpret(TPluvoMessage *&, bool &handled)
{
    try {
        if (TInterpret *renderer = m_interpret.get())
            if (renderer->Busy())
                renderer->SetBreakWork(true);
        // Reached also when there is no renderer or it is not busy, since there is then nothing to
        // break. If the renderer throws, handled keeps its earlier value.
        handled = true;
    } catch (...) {
    }
}

void TInterfaceTool::On_tm_BreakAndReview(TPluvoMessage *&message, bool &handled)
{
    TInterpret *renderer = m_interpret.get();
    if (!renderer)
        return;
    // Stays false if Busy() throws, so the request then becomes a posted review.
    bool busy = false;
    try {
        busy = renderer->Busy();
    } catch (...) {
    }
    // A busy renderer is only marked through its status, and no review is posted. One that is not
    // busy gets a fresh tm_Review with the same receiver and data.
    if (busy)
        renderer->Status().set(st_BREAK_AND_DOIT);
    else
        PostMsg(tm_Review, message->Receiver(), message->Data(), false);
    handled = true;
}

// ------------------------------------------------------------ routing

void RouteToMonitorsAndActiveTool(TEntity *monitors, TTool *activeTool, TPluvoMessage *&message,
                                  bool &handled)
{
    handled = false;
    if (!message)
        return;
    // Read before the monitors run, so the test for the active tool uses the code the window
    // received even if a monitor changes the message.
    const int code = message->Message();
    try {
        if (monitors)
            for (int i = 0; i < monitors->GetCount() && message; ++i)
                if (TElement *monitor = monitors->Get(i))
                    monitor->HandleMessage(message, handled);
        if (activeTool && message && code != tm_Review && code != tm_Cursor)
            activeTool->HandleMessage(message, handled);
    } catch (...) {
    }
}

// ------------------------------------------------------ frame selector

void TFrameSelector::declareProperties(PropertyTable<TFrameSelector> &t)
{
    t.add("X", &Self::X, &Self::SetX);
    t.add("Y", &Self::Y, &Self::SetY);
}

TEntity *TFrameSelector::Frame() const
{
    // The frame is not stored separately: it is whatever the output holds at the moment of the
    // call, so callers must test for null.
    return dynamic_cast<TEntity *>(Output());
}

void TFrameTool::declareProperties(PropertyTable<TFrameTool> &t)
{
    t.add("FrameSelector", &Self::FrameSelector, &Self::SetFrameSelector).stored(false);
    t.add("FrameName", &Self::FrameName, &Self::SetFrameName);
}

} // namespace pluvo
