/*
 * Draws error elements on a device: the geometry with marks on its vertices or point, a red square
 * at the recorded error position and a dotted red frame around the element's extent. Reset turns
 * the mark sizes from pixels into model lengths, so it has to run before Process and again after a
 * change of scale. Process chooses the drawing by the kind of geometry and sets pen and brush for
 * each stage as it goes.
 */
#include "gis/forest-editing/checks/t_ErrorGeometryElementInterpret.h"

#include "gis/forest-editing/checks/CheckSupport.h"
#include "gis/forest-editing/checks/e_ErrorElements.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/geometry/plane/e_Rectangle.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TErrorGeometryElementInterpret, TRectInterpret, "t_ErrorGeometryElementInterpret")

void TErrorGeometryElementInterpret::declareProperties(PropertyTable<TErrorGeometryElementInterpret> &t)
{
    t.add("Color", &Self::Color, &Self::SetColor);
}

namespace {

// The base size of the marks in pixels; the large square is 2 more.
constexpr double kErrorMarkPixels = 4.0;
constexpr int kErrorGrey = 8421504;
constexpr int kErrorRed = 255;

// The device's own pen is altered in place and keeps these settings for later drawing, so colour,
// width and style are always set together. A device without a pen is left as it is.
void errorPen(TDevice *device, quint32 colour, int width, Qt::PenStyle style)
{
    if (QPen *pen = device->GetPen()) {
        pen->setColor(RGBToQColor(colour));
        pen->setWidth(width);
        pen->setStyle(style);
    }
}

void errorBrush(TDevice *device, quint32 colour, Qt::BrushStyle style)
{
    if (QBrush *brush = device->GetBrush()) {
        brush->setColor(RGBToQColor(colour));
        brush->setStyle(style);
    }
}

} // namespace

bool TErrorGeometryElementInterpret::QProcessBefore(TElement *element)
{
    return IsItsClass(element);
}

bool TErrorGeometryElementInterpret::IsItsClass(TElement *element)
{
    return element && element->Is<TErrorGeometryElement>();
}

void TErrorGeometryElementInterpret::Reset(TDevice *device)
{
    TRectInterpret::Reset(device);
    if (!device || !device->Projection())
        return;
    // Both values are half sides in model units: 4 and 6 pixels give squares 8 and 12 pixels wide
    // on the device at any scale.
    m_smallR = device->Projection()->GetModelLength(kErrorMarkPixels);
    m_bigR = device->Projection()->GetModelLength(kErrorMarkPixels + 2);
}

void TErrorGeometryElementInterpret::square(double x, double y, double r)
{
    TDevice *device = Device();
    device->MoveTo(x + r, y + r);
    device->LineTo(x + r, y - r);
    device->LineTo(x - r, y - r);
    device->LineTo(x - r, y + r);
    device->LineTo(x + r, y + r);
    // Back to the centre, because the polyline loop draws its next segment from the current
    // position; without this the segment would start at a corner of the square.
    device->MoveTo(x, y);
}

void TErrorGeometryElementInterpret::Process(TElement *element)
{
    // 0 means that no colour was chosen, so it cannot ask for black. The grey is stored, and Color
    // returns it from then on.
    if (m_color == 0)
        m_color = kErrorGrey;
    auto *error = ElementAs<TErrorGeometryElement>(element);
    TDevice *device = Device();
    if (!error || !device)
        return;
    const quint32 colour = quint32(m_color);
    TGeometry *geometry = error->Geometry();
    if (auto *line = ElementAs<TPolyLineElement>(geometry)) {
        errorPen(device, colour, 1, Qt::SolidLine);
        errorBrush(device, 0xFFFFFF, Qt::SolidPattern);
        const int n = line->GetCoordsCount();
        if (n > 1) {
            // The larger square shows which end the line starts from. It also leaves the position
            // on the first vertex, where the loop's first LineTo begins.
            square(line->GetX(0), line->GetY(0), m_bigR);
            for (int i = 1; i < n; ++i) {
                device->LineTo(line->GetX(i), line->GetY(i));
                square(line->GetX(i), line->GetY(i), m_smallR);
            }
        }
    } else if (auto *area = ElementAs<TAreaElement>(geometry)) {
        errorBrush(device, colour, Qt::FDiagPattern);
        errorPen(device, colour, 3, Qt::SolidLine);
        // A line-bordered area answers its vertices along its border: it
        // draws as the plain area it stands for.
        for (TAreaElement *part : AreaPartsOf(area))
            device->PolyPolygon(part);
    } else if (geometry && geometry->Is<TPointElement>()) {
        errorPen(device, colour, 3, Qt::SolidLine);
        errorBrush(device, 0xFFFFFF, Qt::SolidPattern);
        const double x = geometry->GetX();
        const double y = geometry->GetY();
        // The arm is 12 pixels long and also the half side of the outer square, so the cross ends
        // on that square's edges; the inner square is half as large.
        const double arm = 2 * m_bigR;
        device->MoveTo(x - arm, y);
        device->LineTo(x + arm, y);
        device->MoveTo(x, y - arm);
        device->LineTo(x, y + arm);
        square(x, y, m_bigR);
        square(x, y, arm);
    }
    // A position counts as recorded only when both coordinates are nonzero; a 0 in either one
    // leaves the mark out.
    if (error->ErrX() != 0 && error->ErrY() != 0) {
        errorPen(device, kErrorRed, 3, Qt::SolidLine);
        square(error->ErrX(), error->ErrY(), 2 * m_bigR);
    }
    // The frame does not depend on the kind of geometry: an element with no geometry, or a line of
    // fewer than two vertices, still shows its extent.
    errorPen(device, kErrorRed, 1, Qt::DotLine);
    const TDoubleRect box{error->MinX(), error->MinY(), error->MaxX(), error->MaxY()};
    device->MoveTo(box.MinX, box.MinY);
    device->LineTo(box.MaxX, box.MinY);
    device->LineTo(box.MaxX, box.MaxY);
    device->LineTo(box.MinX, box.MaxY);
    device->LineTo(box.MinX, box.MinY);
}

} // namespace pluvo
