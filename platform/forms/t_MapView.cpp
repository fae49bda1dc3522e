/*
 * Gives map windows their shared picture, view fitting and redraw control. A view change first
 * alters the device's projection or the tool's scale, then posts tm_BreakAndReview. MapRedraw
 * answers it either by posting a review or, while a drawing runs, by marking the window's status
 * and asking the renderer to break. The renderer's tm_Done later reaches OnDone, which turns those
 * marks into a quit or one redraw. The status flags and the nesting depth are the state that joins
 * these steps, so drawings have to go through Run.
 */
#include "platform/forms/t_MapView.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/display/e_Page.h"
#include "platform/display/renderers/t_DeviceTool.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TImageCanvasDevice, TBitmapDevice, "t_MapView")

void TImageCanvasDevice::Reset()
{
    TBitmapDevice::Reset();
    // Taken after the base reset, so strokes made while clearing the page do not count as drawing.
    m_strokesAtReset = Canvas() ? Canvas()->Strokes() : 0;
}

bool TImageCanvasDevice::DrawnSinceReset() const
{
    return Canvas() && Canvas()->Strokes() != m_strokesAtReset;
}

void TImageCanvasDevice::Close()
{
    TBitmapDevice::Close();
    ProcessPendingMessages();
    PostMsgToOwners(tm_RePaint, nullptr, false);
}

void TImageCanvasDevice::ResizeBitmap(int width, int height)
{
    // A window shrunk to nothing keeps its last picture, and an unchanged size skips the page
    // setup below.
    if (width <= 0 || height <= 0 || (width == BitmapWidth() && height == BitmapHeight()))
        return;
    SetBitmapWidth(width);
    SetBitmapHeight(height);
    // Must follow both setters: between them the bitmap has the new width but still the old
    // height.
    SetupPage(nullptr);
}

namespace mapview {

TRectEntity *MakeEnvelope(TElement *element)
{
    auto *envelope = new TRectEntity;
    envelope->SetName(QString::fromUtf8(kEnvelopeName));
    // Until it is returned the envelope has no owner, so a failed add has to free it here before
    // the exception goes on.
    try {
        envelope->AddAndUpdateRect(element);
    } catch (...) {
        delete envelope;
        throw;
    }
    return envelope;
}

void EmptyEnvelope(TRectEntity *envelope)
{
    if (!envelope)
        return;
    // Taking the last element each time leaves the indexes of the others unchanged.
    while (envelope->GetCount() > 0)
        envelope->RemoveElementIndex(envelope->GetCount() - 1);
}

bool FitProjection(TDevice *device, TElement *element)
{
    if (!device || !element)
        return false;
    // An exception from either fit ends in the false below, so callers changing the view need no
    // handler of their own.
    try {
        TPageProjection *projection = device->Projection();
        if (auto *rect = dynamic_cast<TRectEntity *>(element)) {
            projection->ChangeProjectionByRectangle(rect->GetRect(), device->Page());
            return true;
        }
        if (auto *point = dynamic_cast<TCoordinate *>(element)) {
            projection->ChangeProjectionByRect(point->GetRegion(), device->Page());
            return true;
        }
    } catch (...) {
    }
    return false;
}

void ZoomAround(TDeviceTool &tool, int x, int y, double factor)
{
    TDevice *device = tool.Device();
    if (!device)
        return;
    TPageProjection *projection = device->Projection();
    const int w = device->Page()->Width() / 2;
    const int h = device->Page()->Height() / 2;
    const int dx = x - w;
    const int dy = y - h;
    // The model point under the pixel is read at the old scale, while the lengths further down are
    // taken at the new one; moving SetScale above these reads would lose the point. Example: page
    // width 800, centre at model x 0, one unit per pixel, x = 600. Then dx = 200 and mx = 200.
    // With factor 1.5 the 200 pixels span 300 units, the centre becomes 200 - 300 = -100, and
    // pixel 600 shows 200 again.
    const double mx = projection->GetModelX(x);
    const double my = projection->GetModelY(y);
    tool.SetScale(tool.Scale() * factor);
    projection->SetCenter_X(mx - projection->GetModelLengthHoriz(dx));
    // The sign differs from the x line because page y grows downwards and model y upwards.
    projection->SetCenter_Y(my + projection->GetModelLengthVert(dy));
}

bool ZoomToPageRect(TPageProjection *projection, const QRect &dragged, int clickX, int clickY)
{
    if (!projection)
        return false;
    // A drag to the left or upwards arrives with its corners swapped: left 300 and right 100
    // become 100 and 300.
    const int left = std::min(dragged.left(), dragged.right());
    const int right = std::max(dragged.left(), dragged.right());
    const int top = std::min(dragged.top(), dragged.bottom());
    const int bottom = std::max(dragged.top(), dragged.bottom());
    // QRect's right edge is inclusive, so a rectangle one pixel wide has left equal to right. One
    // such side is enough: 1 by 200 pixels is still a click.
    if (left == right || top == bottom) {
        // No area to fit (its scale would be zero): a click.
        projection->SetCenterPoint(projection->GetModelPoint(clickX, clickY));
        return false;
    }
    projection->SetModelView(projection->GetModelRect(left, top, right, bottom));
    return true;
}

bool ShiftView(TDevice *device, const QString &direction)
{
    if (!device)
        return false;
    TPageProjection *projection = device->Projection();
    // A quarter of the old view stays visible: with x from 0 to 1000 and centre 500, "RIGHT" moves
    // the centre to 1250 and shows 750 to 1750.
    const TDoubleRect view = projection->GetModelView();
    const double width = view.MaxX - view.MinX;
    const double height = view.MaxY - view.MinY;
    const QString d = direction.toUpper();
    if (d == QLatin1String("UP"))
        projection->SetCenter_Y(projection->Center_Y() + 0.75 * height);
    else if (d == QLatin1String("DOWN"))
        projection->SetCenter_Y(projection->Center_Y() - 0.75 * height);
    else if (d == QLatin1String("LEFT"))
        projection->SetCenter_X(projection->Center_X() - 0.75 * width);
    else if (d == QLatin1String("RIGHT"))
        projection->SetCenter_X(projection->Center_X() + 0.75 * width);
    else
        return false;
    return true;
}

double ZoomFactor(const QString &text)
{
    const QString t = text.toUpper();
    // A smaller scale value shows the map closer: 3000 becomes 2000 with "IN", and "OUT" brings
    // 2000 back to 3000.
    if (t == QLatin1String("IN"))
        return 1 / kZoomStep;
    if (t == QLatin1String("OUT"))
        return kZoomStep;
    return 0;
}

int PageColorOf(TDevice *device)
{
    try {
        return device ? int(device->Page()->Color()) : 0;
    } catch (...) {
        return 0;
    }
}

void SetPageColorOf(TDevice *device, int color)
{
    try {
        if (device)
            device->Page()->SetColor(color);
    } catch (...) {
    }
}

void BreakIfBusy(TInterpret *renderer)
{
    // An idle renderer is left alone, since a break set now would still stand at its next pass
    // unless that pass starts through MapRedraw::Run.
    if (renderer && renderer->Busy())
        renderer->SetBreakWork(true);
}

TTool *FirstToolOfClass(TEntity *tools, const QString &className)
{
    const ClassInfo *wanted = nullptr;
    // A lookup that throws and one that finds nothing both end in no tool.
    try {
        wanted = FindRegisteredClass(className);
    } catch (...) {
        return nullptr;
    }
    if (!wanted || !tools)
        return nullptr;
    for (int i = 0; i < tools->GetCount(); ++i)
        if (auto *tool = dynamic_cast<TTool *>(tools->Get(i)); tool && tool->classInfo().inheritsFrom(wanted))
            return tool;
    return nullptr;
}

} // namespace mapview

// ------------------------------------------------------- redraw protocol

bool MapRedraw::Drawing(const TInterpret *renderer) const
{
    // The depth covers the gaps between renderer passes inside one drawing, when Busy is already
    // false; Busy covers a pass not started through Run.
    return m_depth > 0 || (renderer && renderer->Busy());
}

bool MapRedraw::BreakIfDrawing(TTool &window, TInterpret *renderer) const
{
    if (!Drawing(renderer))
        return false;
    // A flag, not a queue: three requests during one drawing lead to one redraw.
    window.Status().set(st_BREAK_AND_DOIT);
    if (renderer)
        renderer->SetBreakWork(true);
    return true;
}

void MapRedraw::pumpOnce()
{
    ProcessPendingMessages();
}

void MapRedraw::afterDrawing(TTool &window, TInterpret *renderer) const
{
    // Only the outermost drawing reports; a pass broken as the last one
    // sent no report of its own.
    if (m_depth > 1 || !renderer)
        return;
    // Run still counts itself here, so the outermost drawing sees depth 1. The flags are only
    // read: they must last until the report is handled by OnDone, which ignores reports while the
    // depth is above 0.
    if (window.Status().has(st_BREAK_AND_DOIT) || window.Status().has(st_DIE))
        renderer->PostMsg(tm_Done, &window, nullptr, false);
}

void MapRedraw::BreakAndReview(TTool &window, TInterpret *renderer, TElement *data) const
{
    // The pending redraw remembers only that it is wanted; data passed during a drawing is not
    // kept for it.
    if (!BreakIfDrawing(window, renderer))
        window.PostMsg(tm_Review, &window, data, false);
}

bool MapRedraw::DeferQuit(TTool &window, TInterpret *renderer) const
{
    if (!Drawing(renderer))
        return false;
    window.Status().set(st_DIE);
    if (renderer)
        renderer->SetBreakWork(true);
    return true;
}

MapRedraw::AfterDone MapRedraw::OnDone(TTool &window, TPluvoMessage *message, const TInterpret *renderer) const
{
    // Review also posts a tm_Done, with the window as data; only a report sent by a renderer
    // counts here.
    if (!message || !dynamic_cast<TInterpret *>(message->Sender()))
        return AfterDone::Nothing;
    // The flags stay set, so the report that comes after the drawing's end still finds them.
    if (Drawing(renderer))
        return AfterDone::Nothing;
    // Tested before the redraw, so a window with both flags quits without drawing again. st_DIE is
    // not cleared, and a later report answers Quit once more.
    if (window.Status().has(st_DIE))
        return AfterDone::Quit;
    if (window.Status().has(st_BREAK_AND_DOIT)) {
        window.Status().clear(st_BREAK_AND_DOIT);
        return AfterDone::Redraw;
    }
    return AfterDone::Nothing;
}

// ------------------------------------------------------------ the view

TRectEntity *MapView::Wrap(TElement *element)
{
    // The old envelope is emptied before it is replaced, so the element it held can be the very
    // one being wrapped again.
    if (TRectEntity *old = m_envelope.get()) {
        mapview::EmptyEnvelope(old);
        m_envelope.replace(m_tool, nullptr);
    }
    if (!element)
        return nullptr;
    TRectEntity *envelope = mapview::MakeEnvelope(element);
    m_envelope.replace(m_tool, envelope);
    // Fits to the element itself, so one that is neither a rect entity nor a coordinate leaves the
    // view alone. ShowAll fits to the envelope instead, which is a rect entity whatever it holds.
    mapview::FitProjection(m_tool.Device(), element);
    return envelope;
}

void MapView::ShowAll()
{
    if (TRectEntity *envelope = m_envelope.get())
        mapview::FitProjection(m_tool.Device(), envelope);
}

void MapView::PostViewChange(bool projectionChanged) const
{
    if (m_tool.Idle())
        return;
    // The message carries no data, so the new view must be set before this method is called.
    m_tool.PostMsg(tm_BreakAndReview, &m_tool, nullptr, false);
    if (projectionChanged && m_tool.Device())
        m_tool.PostMsg(tm_ProjectionChanged, &m_tool, m_tool.Device()->Projection(), false);
}

void MapView::ElementForProjection(TElement *element)
{
    if (!m_tool.Input())
        return;
    mapview::FitProjection(m_tool.Device(), element);
    // Keeps a small element, or a coordinate with its zero-size region, from being shown too
    // close: with a minimum of 1000, a fitted 250 is raised to 1000. A minimum of 0 sets no limit.
    if (m_minScale > 0 && m_tool.Scale() < m_minScale)
        m_tool.SetScale(m_minScale);
    PostViewChange(true);
}

void MapView::ReViewByElement(TElement *element)
{
    auto *rect = dynamic_cast<TRectEntity *>(element);
    if (!rect || !m_tool.Device())
        return;
    // Unlike ElementForProjection, this applies no minimum scale and announces no projection
    // change.
    m_tool.Device()->Projection()->SetModelView(rect->GetRect()->DoubleRect());
    PostViewChange(false);
}

void MapView::ShiftView(const QString &direction)
{
    // Idle is tested first, so an idle tool's projection is not moved; an unknown direction posts
    // nothing.
    if (!m_tool.Idle() && mapview::ShiftView(m_tool.Device(), direction))
        PostViewChange(true);
}

void MapView::Zoom(const QString &text)
{
    const double factor = mapview::ZoomFactor(text);
    // The 0 of an unknown text must be caught here, or it would be multiplied into the scale.
    if (m_tool.Idle() || factor == 0)
        return;
    m_tool.SetScale(m_tool.Scale() * factor);
    PostViewChange(true);
}

void MapView::ViewAll(bool on)
{
    // Works as a trigger, not a state: switching it off restores nothing. On an idle tool the fit
    // still happens and only the messages are held back.
    if (!on)
        return;
    ShowAll();
    PostViewChange(true);
}

bool MapView::Key(int key, bool projectionChanged)
{
    if (m_tool.Idle())
        return false;
    // Keys come as Windows virtual-key codes; false leaves the key to the caller.
    switch (key) {
    case 27:
        m_tool.PostMsg(tm_BreakInterpret, &m_tool, nullptr, false);
        return true;
    case 116:
        m_tool.SetScale(m_tool.Scale() / 2);
        PostViewChange(projectionChanged);
        return true;
    case 117:
        m_tool.SetScale(m_tool.Scale() * 2);
        PostViewChange(projectionChanged);
        return true;
    default:
        return false;
    }
}

void MapView::Wheel(int x, int y, bool in, bool projectionChanged)
{
    mapview::ZoomAround(m_tool, x, y, in ? 1 / mapview::kZoomStep : mapview::kZoomStep);
    PostViewChange(projectionChanged);
}

MapView::ThematicPlace MapView::rememberPlace() const
{
    // Read before ChangeThematic installs the new input, because that step may refit the view, as
    // Wrap does. Without a device the place is all zeros, which restorePlace takes as not set.
    TDevice *device = m_tool.Device();
    if (!device)
        return {};
    return {device->Projection()->Center_X(), device->Projection()->Center_Y(), m_tool.Scale()};
}

void MapView::restorePlace(const ThematicPlace &place)
{
    TDevice *device = m_tool.Device();
    if (!device)
        return;
    // A place counts as set only when both coordinates differ from 0. The scale goes back before
    // the centre, the same order as in ZoomAround.
    if (place.x != 0 && place.y != 0) {
        m_tool.SetScale(place.scale);
        device->Projection()->SetCenter_X(place.x);
        device->Projection()->SetCenter_Y(place.y);
    } else {
        m_tool.PostMsg(tm_ProjectionChanged, &m_tool, device->Projection(), false);
    }
}

} // namespace pluvo
