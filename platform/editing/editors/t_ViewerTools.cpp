/*
 * Changes the device's page projection in answer to mouse gestures and keys, then posts to the
 * owners that the view must be drawn anew. The zoom viewer carries a single rectangle from event
 * to event: the press sets it, each drag step stretches it and the drag end reads it. The pan tool
 * copies the bitmap when a drag starts, paints that copy shifted at each step and moves the
 * projection's centre at the drop, while the drag end frees the copy. Finished zoom and pan
 * gestures end in ReturnToFlashTool; the scale keys leave the tool as it is.
 */
#include "platform/editing/editors/t_ViewerTools.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/display/Canvas.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/forms/t_MapView.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TStandardViewer, TInterfaceTool, "t_ViewerTools")
PLUVO_DEFINE_CLASS_NOPROPS(TShiftImage, TInterfaceTool, "t_ViewerTools")

namespace {

constexpr int kViewerKeyEsc = 27;
constexpr int kViewerKeyF5 = 116;
constexpr int kViewerKeyF6 = 117;

// Asks the window to draw anew and tells its frames the projection changed.
void viewerPostViewChange(TInterfaceTool &tool, TElement *reviewData = nullptr)
{
    tool.PostMsgToOwners(tm_BreakAndReview, reviewData, false);
    if (TDevice *device = tool.Device())
        tool.PostMsgToOwners(tm_ProjectionChanged, device->Projection(), false);
}

// Along one axis of a picture `size` pixels long, dragged from `start` to
// `at` (previously to `previous`): the pixels [from, to) the moved picture
// has uncovered since the previous step.
void viewerUncoveredStrip(int at, int start, int previous, int size, int &from, int &to)
{
    // Dragged right with start 100, previous 130 and at 150, the strip is [30, 50). Moving back
    // makes the clamped difference 0, so the strip is empty.
    if (at > start) {
        to = at - start;
        from = to - std::max(0, at - previous);
    } else {
        // Dragged left with size 400, start 100, previous 80 and at 70, the strip is [370, 380),
        // at the far edge.
        from = size - (start - at);
        to = from + std::max(0, previous - at);
    }
}

} // namespace

// ------------------------------------------------------------ TStandardViewer

void TStandardViewer::RegisterCursors()
{
    NewCursorname(QStringLiteral("WAIT"));
}

void TStandardViewer::drawShiftRect()
{
    // Drawn in XOR, so a second call with the same rectangle erases the first.
    DrawXorFrame(Device(), m_shiftRect, QColor(0, 128, 0), 3);
}

void TStandardViewer::resetPen()
{
    if (TDevice *device = Device()) {
        device->SetXorMode(false);
        device->SetPen(QPen(Qt::black, 1));
    }
}

void TStandardViewer::On_tm_Keydown(TPluvoKeyEvent *event, bool &handled)
{
    switch (event->Key()) {
    case kViewerKeyEsc:
        PostMsgToOwners(tm_BreakInterpret, nullptr, false);
        break;
    case kViewerKeyF5:
    case kViewerKeyF6:
        // Without a device the key stays unhandled, like the keys this tool doesn't know.
        if (!Device())
            return;
        SetScale(event->Key() == kViewerKeyF5 ? Scale() / 2 : Scale() * 2);
        viewerPostViewChange(*this);
        break;
    default:
        return;
    }
    handled = true;
}

void TStandardViewer::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    // Processing pending messages may delete this tool, so the weak reference is tested before any
    // member is used.
    const WeakRef<TStandardViewer> self(this);
    ProcessPendingMessages();
    if (!self)
        return;
    // Posted for every button, before the left button is singled out.
    PostMsgToOwners(tm_BreakInterpret, nullptr, false);
    if (event->Button() != mbLeft)
        return;
    m_shiftRect = QRect(QPoint(event->X(), event->Y()), QPoint(event->X(), event->Y()));
    handled = true;
}

void TStandardViewer::On_tm_StartDrag(TPluvoMouseEvent *, bool &handled)
{
    ProcessPendingMessages();
    handled = true;
}

void TStandardViewer::On_tm_DragOver(TPluvoMouseEvent *event, bool &handled)
{
    // From the second step on, this call erases the previous frame, so the rectangle must not
    // change before it. Left and top stay at the press: dragging from x 100 to 60 leaves a
    // rectangle of negative width.
    drawShiftRect();
    m_shiftRect.setRight(event->X());
    m_shiftRect.setBottom(event->Y());
    drawShiftRect();
    handled = true;
}

void TStandardViewer::On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled)
{
    // Set first so that the early return below also counts as handled.
    handled = true;
    const WeakRef<TStandardViewer> self(this);
    // The frame is erased before messages run; a redraw among them would replace the pixels, and
    // the XOR would then draw the frame instead.
    drawShiftRect();
    ProcessPendingMessages();
    if (!self)
        return;
    resetPen();
    if (TDevice *device = Device())
        mapview::ZoomToPageRect(device->Projection(), m_shiftRect, event->X(), event->Y());
    viewerPostViewChange(*this);
    ReturnToFlashTool(*this);
}

void TStandardViewer::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (event->Button() != mbLeft)
        return;
    handled = true;
    resetPen();
    if (TDevice *device = Device()) {
        TPageProjection *projection = device->Projection();
        // The clicked pixel is converted with the old centre, since the argument is evaluated
        // before the centre is set.
        projection->SetCenterPoint(projection->GetModelPoint(event->X(), event->Y()));
    }
    viewerPostViewChange(*this);
    ReturnToFlashTool(*this);
}

// ---------------------------------------------------------------- TShiftImage

void TShiftImage::RegisterCursors()
{
    // The order counts: a drag switches to index 1 and its end back to index 0.
    NewCursorname(QStringLiteral("HANDFLAT"));
    NewCursorname(QStringLiteral("HANDGRAB"));
}

void TShiftImage::On_tm_MouseDown(TPluvoMouseEvent *event, bool &)
{
    // Start and previous position begin equal, so the first step uncovers the whole distance
    // moved: pressed at 100 and moved to 108, it fills [0, 8). The event is left unhandled.
    m_pressed = event->Button() == mbLeft;
    m_dx = m_prevX = event->X();
    m_dy = m_prevY = event->Y();
}

void TShiftImage::On_tm_StartDrag(TPluvoMouseEvent *, bool &handled)
{
    handled = true;
    // Dropping an old copy first makes the drag steps do nothing when the device has no bitmap.
    m_bitmap.reset();
    auto *device = dynamic_cast<TImageCanvasDevice *>(Device());
    if (!device || !device->Bitmap())
        return;
    m_startDrag = true;
    // A deep copy, so each step paints from the untouched picture and not from one already
    // shifted.
    m_bitmap = std::make_unique<QImage>(device->Bitmap()->copy(0, 0, device->Page()->Width(), device->Page()->Height()));
    SetCursorIndex(1);
}

void TShiftImage::On_tm_DragOver(TPluvoMouseEvent *event, bool &handled)
{
    handled = true;
    auto *device = dynamic_cast<TImageCanvasDevice *>(Device());
    TCanvas *canvas = device ? device->Canvas() : nullptr;
    const int x = event->X();
    const int y = event->Y();
    if (!canvas || !m_bitmap)
        return;
    const bool first = m_startDrag;
    m_startDrag = false;
    if (first && !m_pressed) {
        // No press seen: the drag is measured from its first position.
        m_dx = x;
        m_dy = y;
    } else {
        // Only the strips uncovered since the previous step are filled with
        // the page colour; those uncovered before are filled already, and
        // moving back covers them with the picture again.
        device->SetXorMode(false);
        canvas->Brush() = QBrush(RGBToQColor(device->Page()->Color()), Qt::SolidPattern);
        const QRect clip = canvas->ClipBox();
        // QRect's right and bottom are inclusive: a clip from 0 to 399 gives a size of 400. The
        // fills below subtract 1 again for the same reason.
        const int right = clip.right() + 1;
        const int bottom = clip.bottom() + 1;
        int from = 0, to = 0;
        viewerUncoveredStrip(x, m_dx, m_prevX, right, from, to);
        if (to > from)
            canvas->FillRect(QRect(QPoint(from, 0), QPoint(to - 1, bottom - 1)));
        viewerUncoveredStrip(y, m_dy, m_prevY, bottom, from, to);
        if (to > from)
            canvas->FillRect(QRect(QPoint(0, from), QPoint(right - 1, to - 1)));
        // The offset is measured from the drag's start, not from the previous step, because the
        // copy shows the unmoved picture.
        canvas->Draw(x - m_dx, y - m_dy, *m_bitmap);
    }
    m_prevX = x;
    m_prevY = y;
}

void TShiftImage::On_tm_DragDrop(TPluvoMouseEvent *event, bool &handled)
{
    handled = true;
    TDevice *device = Device();
    if (!device)
        return;
    TPageProjection *projection = device->Projection();
    // At 2.5 model units a pixel, a drag of 40 right and 20 down gives 100 and 50, so a centre of
    // (500, 375) becomes (400, 425).
    const double dx = projection->GetModelLength(event->X() - m_dx);
    const double dy = projection->GetModelLength(event->Y() - m_dy);
    // Page y grows downwards, model y upwards: the point grabbed ends under
    // the mouse.
    projection->SetCenterPoint({projection->Center_X() - dx, projection->Center_Y() + dy});
    // The flash tool is told before the review message is posted.
    if (CanBeFlash() && FlashTool())
        FlashTool()->BeforeFlashReview();
    viewerPostViewChange(*this, Input());
}

void TShiftImage::On_tm_DragEnd(TPluvoMouseEvent *, bool &handled)
{
    handled = true;
    m_bitmap.reset();
    // Cleared so that a later drag without a press takes its start from its first position.
    m_pressed = false;
    SetCursorIndex(0);
    ReturnToFlashTool(*this);
}

} // namespace pluvo
