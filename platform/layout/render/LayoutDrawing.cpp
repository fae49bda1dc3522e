/*
 * Carries a layout frame's pen and brush settings over to the Qt pen and brush of a device, and
 * lets a renderer borrow a device whose state is put back afterwards. SetFramePenAndBrush converts
 * the styles through the two mapping functions and changes the device for good. DeviceStateScope
 * works the other way round: its constructor reads the state, the caller then changes page,
 * projection or canvas clip as it likes, and the destructor writes the old values back. Pen and
 * brush are not part of that saved state.
 */
#include "platform/layout/render/LayoutDrawing.h"

#include "platform/display/Colors.h"
#include "platform/geometry/shapes/e_RectElements.h"

namespace pluvo {

namespace {

// psAlternate shares the dotted line with psDot, and any style without a case of its own is drawn
// solid.
Qt::PenStyle qtPenStyle(TPenStyle style)
{
    switch (style) {
    case TPenStyle::psDash:
        return Qt::DashLine;
    case TPenStyle::psDot:
    case TPenStyle::psAlternate:
        return Qt::DotLine;
    case TPenStyle::psDashDot:
        return Qt::DashDotLine;
    case TPenStyle::psDashDotDot:
        return Qt::DashDotDotLine;
    case TPenStyle::psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle qtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case TBrushStyle::bsClear:
        return Qt::NoBrush;
    case TBrushStyle::bsHorizontal:
        return Qt::HorPattern;
    case TBrushStyle::bsVertical:
        return Qt::VerPattern;
    case TBrushStyle::bsFDiagonal:
        return Qt::FDiagPattern;
    case TBrushStyle::bsBDiagonal:
        return Qt::BDiagPattern;
    case TBrushStyle::bsCross:
        return Qt::CrossPattern;
    case TBrushStyle::bsDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

} // namespace

void SetFramePenAndBrush(TDevice *device, const TDrawRectangle &frame)
{
    device->SetXorMode(false);
    // The brush is replaced whole, while the pen below is edited in place and so keeps the
    // attributes not set here, such as cap and join. A device without a brush or pen skips that
    // part.
    if (QBrush *brush = device->GetBrush())
        *brush = QBrush(RGBToQColor(quint32(frame.BrushColor())), qtBrushStyle(frame.BrushStyle()));
    if (QPen *pen = device->GetPen()) {
        pen->setColor(RGBToQColor(quint32(frame.PenColor())));
        pen->setStyle(qtPenStyle(frame.PenStyle()));
    }
    device->SetPenWidth(frame.PenWidth());
}

// The device must not be null, since its page and projection are read at once.
DeviceStateScope::DeviceStateScope(TDevice *device) : m_device(device)
{
    T_Page *page = device->Page();
    m_clip = page->ClipRegion();
    m_clipping = page->Clipping();
    m_centerToClip = page->CenterToClipRegion();
    TPageProjection *projection = device->Projection();
    m_projection = projection->Block();
    m_centre = projection->CenterPoint();
    m_scale = projection->Scale();
    m_angle = projection->Angle();
    m_rotateX = projection->RotateCenter_X();
    m_rotateY = projection->RotateCenter_Y();
    if (auto *canvasDevice = dynamic_cast<TCanvasDevice *>(device))
        if (TCanvas *canvas = canvasDevice->Canvas()) {
            // Kept apart from the optional clip, so that a canvas with no stored clip is still
            // told from a device that had no canvas.
            m_hasCanvas = true;
            m_canvasClip = canvas->ClipRect();
        }
}

DeviceStateScope::~DeviceStateScope()
{
    TDevice *device = m_device.get();
    // The reference is weak: a device destroyed while the scope was open leaves nothing to
    // restore.
    if (!device)
        return;
    T_Page *page = device->Page();
    page->SetClipRegion(m_clip);
    page->SetClipping(m_clipping);
    page->SetCenterToClipRegion(m_centerToClip);
    TPageProjection *projection = device->Projection();
    projection->ChangeProjection(m_centre, page, m_scale);
    // The stored block last: the reference scale and the factors exactly
    // as they were, not as a computation gives them again.
    projection->SetBlock(m_projection);
    projection->SetAngle(m_angle);
    projection->SetRotateCenter_X(m_rotateX);
    projection->SetRotateCenter_Y(m_rotateY);
    if (m_hasCanvas)
        if (auto *canvasDevice = dynamic_cast<TCanvasDevice *>(device))
            if (TCanvas *canvas = canvasDevice->Canvas())
                canvas->SetClipRect(m_canvasClip);
}

} // namespace pluvo
