/*
 * Highlights geometry on top of a picture already drawn, in XOR mode, where drawing the same shape
 * a second time takes it off again. Process finds the geometry, chooses a draw method by its
 * class, and turns XOR mode off at the end. The draw methods turn it on through setPen and share
 * marker for the small squares. Reset has to come first with a device, because it works out the
 * marker sizes for the current projection.
 */
#include "platform/layout/render/t_SelectedGeometryInterpret.h"

#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TSelectedGeometryInterpret, TRectInterpret, "t_SelectedGeometryInterpret")

void TSelectedGeometryInterpret::declareProperties(PropertyTable<TSelectedGeometryInterpret> &t)
{
    t.add("Color", &Self::Color, &Self::SetColor);
}

namespace {

constexpr qint32 kSilver = 12632256;

// The geometry itself, or the one a map object holds.
TElement *highlightedGeometry(TElement *element)
{
    // An object without geometry gives null here, which isHighlightable refuses; QGoInside then
    // lets the traversal into it instead.
    if (auto *object = dynamic_cast<TGeometryElement *>(element))
        return object->Geometry();
    return element;
}

bool isHighlightable(TElement *geometry)
{
    return dynamic_cast<TPolyLineElement *>(geometry) || dynamic_cast<TAreaElement *>(geometry) ||
           dynamic_cast<TPointElement *>(geometry) || dynamic_cast<TTextElement *>(geometry);
}

} // namespace

void TSelectedGeometryInterpret::Reset(TDevice *device)
{
    TRectInterpret::Reset(device);
    if (!device)
        return;
    TPageProjection *projection = device->Projection();
    // Page lengths of 4 and 6 turned into model units, so markers look equally big at any scale.
    // They hold only until the projection changes.
    m_smallR = projection->GetModelLength(4);
    m_bigR = projection->GetModelLength(6);
}

bool TSelectedGeometryInterpret::IsItsClass(TElement *element)
{
    return element && isHighlightable(highlightedGeometry(element));
}

bool TSelectedGeometryInterpret::QGoInside(TElement *element)
{
    if (!dynamic_cast<TEntity *>(element))
        return false;
    // An object with geometry is drawn whole by Process. Entering it as well could draw the
    // geometry twice, and in XOR mode the second pass would wipe out the first.
    if (auto *object = dynamic_cast<TGeometryElement *>(element))
        return object->Geometry() == nullptr;
    return !dynamic_cast<TPolyLineElement *>(element) && !dynamic_cast<TAreaElement *>(element);
}

void TSelectedGeometryInterpret::setPen(Qt::PenStyle style, int width)
{
    TDevice *device = Device();
    device->SetXorMode(true);
    if (QPen *pen = device->GetPen())
        *pen = QPen(RGBToQColor(quint32(m_color)), width, style);
}

void TSelectedGeometryInterpret::marker(double x, double y, double s)
{
    TDevice *device = Device();
    // Changes the shared pen and leaves it solid and thin, so a caller that goes on drawing must
    // set its own style again. The s parameter is half the side of the square.
    if (QPen *pen = device->GetPen()) {
        pen->setStyle(Qt::SolidLine);
        pen->setWidth(1);
    }
    device->MoveTo(x + s, y + s);
    device->LineTo(x - s, y + s);
    device->LineTo(x - s, y - s);
    device->LineTo(x + s, y - s);
    device->LineTo(x + s, y + s);
    device->MoveTo(x, y);
}

void TSelectedGeometryInterpret::drawPolyline(TPolyElement *line)
{
    // A single point has no segment, so nothing is drawn, not even its marker.
    const int n = line->GetCoordsCount();
    if (n < 2)
        return;
    TDevice *device = Device();
    setPen(Qt::SolidLine, 1);
    if (QBrush *brush = device->GetBrush())
        *brush = QBrush(Qt::white, Qt::SolidPattern);
    // The bigger marker shows where the line starts.
    marker(line->GetX(0), line->GetY(0), m_bigR);
    for (int i = 1; i < n; ++i) {
        // Repeated for every segment, because the marker at the end of the previous one changed
        // the pen.
        if (QPen *pen = device->GetPen()) {
            pen->setStyle(Qt::DotLine);
            pen->setWidth(3);
        }
        device->MoveTo(line->GetX(i - 1), line->GetY(i - 1));
        device->LineTo(line->GetX(i), line->GetY(i));
        marker(line->GetX(i), line->GetY(i), m_smallR);
    }
}

void TSelectedGeometryInterpret::drawArea(TAreaElement *area)
{
    if (auto *multi = dynamic_cast<TMultiAreaElement *>(area)) {
        // Walks a copy of the child list, so a change to the original cannot upset the loop.
        // Nested multi-areas are handled by the recursion.
        for (TElement *part : std::vector<TElement *>(multi->Children()))
            if (auto *partArea = dynamic_cast<TAreaElement *>(part))
                drawArea(partArea);
        return;
    }
    // An area bordered by lines is drawn through a plain area made for it.
    std::unique_ptr<TAreaElement> temporary;
    if (auto *bordered = dynamic_cast<TPolyLineAreaElement *>(area)) {
        // The made area belongs to this method and must live until PolyPolygon has used it; it is
        // freed on return.
        temporary.reset(bordered->CreateAreaElement());
        if (!temporary)
            return;
        area = temporary.get();
    }
    TDevice *device = Device();
    if (QBrush *brush = device->GetBrush())
        *brush = QBrush(RGBToQColor(quint32(m_color)), Qt::FDiagPattern);
    setPen(Qt::SolidLine, 3);
    device->PolyPolygon(area);
}

void TSelectedGeometryInterpret::drawPoint(double x, double y)
{
    TDevice *device = Device();
    setPen(Qt::SolidLine, 3);
    if (QBrush *brush = device->GetBrush())
        *brush = QBrush(Qt::white, Qt::SolidPattern);
    // The arms reach 12 page units from the point, exactly to the sides of the outer square; the
    // inner square has a half side of 6.
    const double arm = 2 * m_bigR;
    device->MoveTo(x - arm, y);
    device->LineTo(x + arm, y);
    device->MoveTo(x, y - arm);
    device->LineTo(x, y + arm);
    marker(x, y, m_bigR);
    marker(x, y, 2 * m_bigR);
}

void TSelectedGeometryInterpret::drawText(TGeometry *text)
{
    TDevice *device = Device();
    setPen(Qt::SolidLine, 3);
    const double x1 = text->MinX(), y1 = text->MinY(), x2 = text->MaxX(), y2 = text->MaxY();
    device->MoveTo(x1, y1);
    device->LineTo(x2, y1);
    device->LineTo(x2, y2);
    device->LineTo(x1, y2);
    device->LineTo(x1, y1);
    for (const auto &[x, y] : {std::pair{x1, y1}, std::pair{x2, y1}, std::pair{x2, y2}, std::pair{x1, y2}})
        marker(x, y, m_smallR);
}

void TSelectedGeometryInterpret::Process(TElement *element)
{
    TDevice *device = Device();
    if (!device || !element)
        return;
    // Black changes nothing in XOR mode, so 0 would be invisible. The replacement is stored, and
    // the Color property reads as silver afterwards.
    if (m_color == 0)
        m_color = kSilver;
    TElement *geometry = highlightedGeometry(element);
    try {
        if (auto *area = dynamic_cast<TAreaElement *>(geometry))
            drawArea(area);
        else if (auto *line = dynamic_cast<TPolyLineElement *>(geometry))
            drawPolyline(line);
        else if (auto *point = dynamic_cast<TPointElement *>(geometry))
            drawPoint(point->MinX(), point->MinY());
        else if (auto *text = dynamic_cast<TTextElement *>(geometry))
            drawText(text);
    } catch (...) {
        // The device outlives this call, so XOR mode must go off on failure too; otherwise later
        // renderers would invert what they draw over.
        device->SetXorMode(false);
        throw;
    }
    // Whatever draws next copies again.
    device->SetXorMode(false);
}

} // namespace pluvo
