#include "platform/forms/t_MapView.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/display/e_Page.h"
#include "platform/display/renderers/t_DeviceTool.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TImageCanvasDevice, TBitmapDevice, "t_MapView")

void TImageCanvasDevice::Close()
{
    TBitmapDevice::Close();
    ProcessPendingMessages();
    PostMsgToOwners(tm_RePaint, nullptr, false);
}

void TImageCanvasDevice::ResizeBitmap(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == BitmapWidth() && height == BitmapHeight()))
        return;
    SetBitmapWidth(width);
    SetBitmapHeight(height);
    SetupPage(nullptr);
}

namespace mapview {

TRectEntity *MakeEnvelope(TElement *element)
{
    auto *envelope = new TRectEntity;
    envelope->SetName(QString::fromUtf8(kEnvelopeName));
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
    while (envelope->GetCount() > 0)
        envelope->RemoveElementIndex(envelope->GetCount() - 1);
}

bool FitProjection(TDevice *device, TElement *element)
{
    if (!device || !element)
        return false;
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
    const double mx = projection->GetModelX(x);
    const double my = projection->GetModelY(y);
    tool.SetScale(tool.Scale() * factor);
    projection->SetCenter_X(mx - projection->GetModelLengthHoriz(dx));
    projection->SetCenter_Y(my + projection->GetModelLengthVert(dy));
}

bool ShiftView(TDevice *device, const QString &direction)
{
    if (!device)
        return false;
    TPageProjection *projection = device->Projection();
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
    if (t == QLatin1String("IN"))
        return 1 / 1.5;
    if (t == QLatin1String("OUT"))
        return 1.5;
    return 0;
}

} // namespace mapview

// ------------------------------------------------------- redraw protocol

bool MapRedraw::Drawing(const TInterpret *renderer) const
{
    return m_depth > 0 || (renderer && renderer->Busy());
}

bool MapRedraw::BreakIfDrawing(TTool &window, TInterpret *renderer) const
{
    if (!Drawing(renderer))
        return false;
    window.Status().set(st_BREAK_AND_DOIT);
    if (renderer)
        renderer->SetBreakWork(true);
    return true;
}

void MapRedraw::afterDrawing(TTool &window, TInterpret *renderer) const
{
    // Only the outermost drawing reports; a pass broken as the last one
    // sent no report of its own.
    if (m_depth > 1 || !renderer)
        return;
    if (window.Status().has(st_BREAK_AND_DOIT) || window.Status().has(st_DIE))
        renderer->PostMsg(tm_Done, &window, nullptr, false);
}

MapRedraw::AfterDone MapRedraw::OnDone(TTool &window, TPluvoMessage *message, const TInterpret *renderer) const
{
    if (!message || !dynamic_cast<TInterpret *>(message->Sender()))
        return AfterDone::Nothing;
    if (Drawing(renderer))
        return AfterDone::Nothing;
    if (window.Status().has(st_DIE))
        return AfterDone::Quit;
    if (window.Status().has(st_BREAK_AND_DOIT)) {
        window.Status().clear(st_BREAK_AND_DOIT);
        return AfterDone::Redraw;
    }
    return AfterDone::Nothing;
}

} // namespace pluvo
