/*
 * Walks a tree of elements and hands each one to the sub-renderers that accept its class, all of
 * them drawing on one shared device. Reset passes the device and the printing flag down the chain,
 * DoIt runs the walk and turns exceptions into log entries, and Close lets the device go. A
 * tm_Review message leads to the same DoIt, and the busy flag keeps walks of one renderer from
 * nesting. The rectangle variant works out the visible part of the model at Reset, and elements
 * are tested against it. Two scope classes at the end number steady walks per thread and hold a
 * layer's scale and transparency while it is drawn.
 */
#include "platform/display/t_Interpret.h"

#include "platform/display/e_Device.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"

#include <QLoggingCategory>

namespace pluvo {

namespace {
Q_LOGGING_CATEGORY(lcDrawing, "vorem.display.drawing")
} // namespace

PLUVO_DEFINE_CLASS(TInterpret, TRecursor, "t_Interpret")
PLUVO_DEFINE_CLASS(TRectInterpret, TInterpret, "t_Interpret")

void TInterpret::declareProperties(PropertyTable<TInterpret> &t)
{
    t.add("Device", &Self::Device, &Self::SetDevice).stored(false);
    t.add("NoRect", &Self::NoRect, &Self::SetNoRect);
    t.add("NoResetReviewByELement", &Self::NoResetReviewByELement, &Self::SetNoResetReviewByELement);
    // Both names reach the same setter, which appends: assigning twice adds two renderers and
    // replaces none.
    t.writeOnly("NextInterpret", &Self::SetNextInterpret);
    t.writeOnly("NextSubInterpret", &Self::SetNextInterpret);
}

void TRectInterpret::declareProperties(PropertyTable<TRectInterpret> &t)
{
    t.add("MinX", &Self::MinX, &Self::SetMinX);
    t.add("MinY", &Self::MinY, &Self::SetMinY);
    t.add("MaxX", &Self::MaxX, &Self::SetMaxX);
    t.add("MaxY", &Self::MaxY, &Self::SetMaxY);
}

TInterpret::TInterpret() = default;

void TInterpret::ensureSubInterprets()
{
    // A constructor cannot reach a subclass's override, so the chain is
    // built on the first use of the renderer instead.
    if (m_subsCreated)
        return;
    // Set before the call, so that an override which asks for SubInterprets while building does
    // not start the build again.
    m_subsCreated = true;
    CreateSubInterprets();
}

void TInterpret::SetDevice(TDevice *device)
{
    AttachDevice(m_device, *this, device);
}

void TInterpret::SetNextInterpret(TInterpret *renderer)
{
    if (renderer)
        AddTool(renderer);
}

// Returns a fresh list of plain pointers in tool order. Tools that are not renderers are passed
// over, and the list owns nothing.
std::vector<TInterpret *> TInterpret::SubInterprets()
{
    ensureSubInterprets();
    std::vector<TInterpret *> list;
    const int n = ToolCount();
    for (int i = 0; i < n; ++i)
        if (auto *r = dynamic_cast<TInterpret *>(GetTool(i)))
            list.push_back(r);
    return list;
}

// The created flag is left as it is, so a chain that was already built does not come back on the
// next use.
void TInterpret::FreeSubInterprets()
{
    if (TTools *tools = ToolsIfAny())
        tools->FreeAll();
}

void TInterpret::ResetWith(TDevice *device, bool printing)
{
    // Stored first, because Reset reads it to pass it on to the sub-renderers.
    m_printing = printing;
    Reset(device);
}

void TInterpret::Reset(TDevice *device)
{
    SetBreakWork(false);
    SetBusy(false);
    SetDevice(device);
    for (TInterpret *sub : SubInterprets())
        sub->ResetWith(device, m_printing);
}

void TInterpret::Close()
{
    SetDevice(nullptr);
    for (TInterpret *sub : SubInterprets())
        sub->Close();
}

void TInterpret::SetBreakWork(bool on)
{
    TRecursor::SetBreakWork(on);
    try {
        for (TInterpret *sub : SubInterprets())
            sub->SetBreakWork(true);
    } catch (const std::exception &e) {
        qCWarning(lcDrawing) << "break flag not passed on:" << ExceptionText(e);
    }
}

// Only entities are entered; for other elements, and for null, the cast gives null and the walk
// stays outside.
bool TInterpret::QGoInside(TElement *element)
{
    return dynamic_cast<TEntity *>(element) != nullptr;
}

void TInterpret::Process(TElement *element)
{
    // There is no stop at the first match: every sub-renderer that accepts the element draws it,
    // in tool order. Each runs its own DoIt, which catches its standard exceptions, so one that
    // fails there does not keep the next from drawing.
    for (TInterpret *sub : SubInterprets()) {
        if (!sub->IsItsClass(element))
            continue;
        sub->SetInput(element);
        sub->DoIt();
        ProcessSubOutput(sub->Output());
    }
}

void TInterpret::DoIt()
{
    // A call that arrives during a walk is dropped, not queued.
    if (Busy())
        return;
    SetBusy(true);
    m_lastWalkError.clear();
    try {
        BeforeDoIt();
        TRecursor::DoIt();
        AfterDoIt();
    } catch (const std::exception &e) {
        m_lastWalkError = ExceptionText(e);
        const bool broken = dynamic_cast<const EBreakInterpret *>(&e) != nullptr;
        // A break is the person's wish and goes to the debug log; any other
        // failure also to the protocol, so that a map drawn in part says
        // why.
        qCDebug(lcDrawing) << GetName() << "walk ended:" << m_lastWalkError;
        if (!broken)
            PostTextMsg(tm_AddToProtocol, QStringLiteral("Kreslení přerušeno chybou: ") + m_lastWalkError);
        // The exception may have skipped AfterDoIt, so it is run here, and a failure in it is only
        // logged. Busy is still on, so a direct DoIt would return at once; the new walk is asked
        // for by message.
        if (Status().has(st_BREAK_AND_DOIT)) {
            try {
                AfterDoIt();
            } catch (const std::exception &after) {
                qCDebug(lcDrawing) << "after the broken walk:" << ExceptionText(after);
            }
            RequestRedraw();
        }
    }
    // Also reached after a failed walk, as the handler does not rethrow. A renderer left busy
    // would ignore every later DoIt.
    SetBusy(false);
    SetBreakWork(false);
}

// In doubt the element is drawn: without a rectangle or a box the answer is false. With a
// rectangle from 0 to 10, a box from 10 to 12 is kept and one from 10.5 to 12 is left out.
bool TInterpret::LeavesOut(TElement *element)
{
    TDoubleRect rect, box;
    if (!element || !LeaveOutRect(rect) || !LeaveOutBox(element, box))
        return false;
    // Closed boxes: one that only touches the rectangle is drawn.
    return !(box.MinX <= rect.MaxX && rect.MinX <= box.MaxX && box.MinY <= rect.MaxY && rect.MinY <= box.MaxY);
}

void TInterpret::RequestRedraw()
{
    PostMsg(tm_Review, this, nullptr, false);
}

void TInterpret::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    // The base class goes first and may take the message or set the pointer to null, hence the
    // test that follows.
    TRecursor::HandleMessage(message, handled);
    if (handled || !message)
        return;
    if (message->Message() == tm_Review)
        On_tm_ReView(message, handled);
    else if (message->Message() == tm_ReviewByElement)
        On_tm_ReViewByElement(message, handled);
}

void TInterpret::On_tm_ReView(TPluvoMessage *&message, bool &handled)
{
    // Marked as handled even when busy, so a request that comes during a walk is used up without a
    // redraw.
    handled = true;
    if (Busy())
        return;
    TElement *data = message ? message->Data() : nullptr;
    if (!data) {
        DoIt();
        return;
    }
    // An element sent with the message is drawn for this walk alone; the former input is put back
    // for later redraws.
    WeakRef<TElement> saved(Input());
    SetInput(data);
    DoIt();
    SetInput(saved.get());
}

// ------------------------------------------------------- rect renderer

void TRectInterpret::Reset(TDevice *device)
{
    TInterpret::Reset(device);
    // Without a device the former rectangle stays as it was.
    if (!device)
        return;
    TPageProjection *projection = device->Projection();
    const TDoubleRect view = projection->GetCLipModelView();
    if (projection->Angle() == 0) {
        m_rect = view;
        return;
    }
    // Every corner of the page turned back into the model: the view of a
    // rotated page is the box around all four.
    TDoubleRect box{1e300, 1e300, -1e300, -1e300};
    // Two opposite corners would not do: a square of side 10 turned by 45 degrees about its first
    // corner has them at (0, 0) and (0, 14.14), a box of no width, while the other two reach x =
    // -7.07 and 7.07.
    for (TDoubleCoord c : {view.Min(), TDoubleCoord{view.MaxX, view.MinY}, view.Max(),
                           TDoubleCoord{view.MinX, view.MaxY}}) {
        device->TransformOut(c.X, c.Y);
        box.MinX = std::min(box.MinX, c.X);
        box.MinY = std::min(box.MinY, c.Y);
        box.MaxX = std::max(box.MaxX, c.X);
        box.MaxY = std::max(box.MaxY, c.Y);
    }
    m_rect = box;
}

// False means there is no limit, and LeavesOut then keeps every element.
bool TRectInterpret::LeaveOutRect(TDoubleRect &rect) const
{
    if (NoRect())
        return false;
    rect = m_rect;
    return true;
}

bool TRectInterpret::Overlaps(const TDoubleRect &box) const
{
    if (NoRect())
        return true;
    return box.MinX <= m_rect.MaxX && box.MaxX >= m_rect.MinX && box.MinY <= m_rect.MaxY &&
           box.MaxY >= m_rect.MinY;
}

// ------------------------------------------------------- steady walks

namespace {
thread_local int t_steadyDepth = 0;
thread_local quint64 t_steadyNumber = 0;
// Never set back, so a number is not used again on its thread; 0 stands for no open scope.
thread_local quint64 t_steadyLast = 0;
} // namespace

SteadyWalksScope::SteadyWalksScope()
{
    // Only the outermost scope takes a number. The first gets 1, a scope nested in it still sees
    // 1, and once both have ended the next gets 2.
    if (t_steadyDepth++ == 0)
        t_steadyNumber = ++t_steadyLast;
}

SteadyWalksScope::~SteadyWalksScope()
{
    if (--t_steadyDepth == 0)
        t_steadyNumber = 0;
}

quint64 SteadyWalksScope::Current()
{
    return t_steadyNumber;
}

// ------------------------------------------------------- layer scope

LayerDrawScope::LayerDrawScope(TDevice *device, double virtualScale, int transparency) : m_device(device)
{
    if (!device)
        return;
    TPageProjection *projection = device->Projection();
    m_savedScale = projection->VirtualScale();
    // A scale of 0 or less keeps the projection's present one.
    if (virtualScale > 0) {
        projection->SetVirtualScale(virtualScale);
        m_scaleSet = true;
    }
    if (transparency > 0) {
        device->TransparencyBegin(transparency);
        m_transparent = true;
    }
}

LayerDrawScope::~LayerDrawScope()
{
    if (!m_device)
        return;
    // The flags undo just what the constructor did, so a layer without its own scale does not
    // write the saved one back.
    if (m_scaleSet)
        m_device->Projection()->SetVirtualScale(m_savedScale);
    if (m_transparent)
        m_device->TransparencyEnd();
}

bool OutlinedWhenJoined(const ClassInfo &c)
{
    // Compares the exact class name, so a subclass with another name gives false.
    return c.name == QLatin1String("TSHPAreaElement");
}

} // namespace pluvo
