/*
 * Draws node markers, filled or outlined areas, and map objects by their bare geometry.
 * QProcessBefore picks the elements, for areas and map objects also by whether their rectangle
 * meets the view, and Process then sets pen and brush on the shared device and draws. Process
 * tests class and device again itself and ends quietly on an exception, so one bad element does
 * not stop the rest. The node and area renderers leave the part that varies to a virtual method,
 * markerStyle or drawArea, which their descendants replace.
 */
#include "platform/display/renderers/t_NodeAreaInterprets.h"

#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/plane/e_Rectangle.h"
#include "platform/geometry/topology/e_Node.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TNodeInterpret, TRectInterpret, "t_NodeAreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TNodeInterpretEx, TNodeInterpret, "t_NodeAreaInterprets")
PLUVO_DEFINE_CLASS(TAreaElementInterpret, TRectInterpret, "t_NodeAreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TAreaAsLineInterpret, TAreaElementInterpret, "t_NodeAreaInterprets")
PLUVO_DEFINE_CLASS(TGeometryObjectInterpret, TRectInterpret, "t_NodeAreaInterprets")

void TAreaElementInterpret::declareProperties(PropertyTable<TAreaElementInterpret> &t)
{
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("MultiColor", &Self::MultiColor, &Self::SetMultiColor);
}

void TGeometryObjectInterpret::declareProperties(PropertyTable<TGeometryObjectInterpret> &t)
{
    t.add("ElementClassName", &Self::ElementClassName, &Self::SetElementClassName);
}

namespace {

void setPen(TDevice *device, quint32 colour, int width)
{
    // A device that offers no pen is passed over, and drawing goes on without the change.
    if (QPen *pen = device->GetPen()) {
        pen->setColor(RGBToQColor(colour));
        pen->setWidth(width);
        pen->setStyle(Qt::SolidLine);
    }
}

void setBrush(TDevice *device, quint32 colour, Qt::BrushStyle style)
{
    if (QBrush *brush = device->GetBrush()) {
        brush->setColor(RGBToQColor(colour));
        brush->setStyle(style);
    }
}

} // namespace

// --------------------------------------------------------------- nodes

bool TNodeInterpret::QProcessBefore(TElement *element)
{
    return dynamic_cast<TNode *>(element) != nullptr;
}

void TNodeInterpret::markerStyle(TElement *node, quint32 &colour, int &fontSize, QString &text)
{
    // Colours carry red in the lowest byte, so 255 is pure red.
    colour = 255;
    fontSize = 8;
    // The unchecked cast relies on Process having proved that the element is a node.
    text = QString::number(static_cast<TNode *>(node)->BranchCount());
}

void TNodeInterpretEx::markerStyle(TElement *node, quint32 &colour, int &fontSize, QString &text)
{
    bool ok = false;
    // A name that is no whole number counts as 0 and gets the same marker as the name "0".
    int k = node->GetName().trimmed().toInt(&ok);
    if (!ok)
        k = 0;
    // 0 gives red, 3 magenta and any other number green. A node named "2" with 4 branches is
    // therefore green with the text " 4 *".
    colour = k == 0 ? 255u : k == 3 ? 16711935u : 65280u;
    fontSize = 10;
    text = QStringLiteral(" ") + QString::number(static_cast<TNode *>(node)->BranchCount());
    if (k == 2)
        text += QStringLiteral(" *");
    else if (k == 3)
        text += QStringLiteral(" !");
}

void TNodeInterpret::Process(TElement *element)
{
    auto *node = dynamic_cast<TNode *>(element);
    TDevice *device = Device();
    if (!node || !device)
        return;
    try {
        quint32 colour = 0;
        int fontSize = 8;
        QString text;
        markerStyle(node, colour, fontSize, text);
        setPen(device, colour, 3);
        const double x = node->NodeX(), y = node->NodeY();
        // Five pixels turned into model units, so the marker keeps its size on screen at any
        // scale.
        const double a = device->Projection()->GetModelLength(5);
        // The path runs from the lower left corner over the top to the lower right, and the last
        // line closes it.
        device->MoveTo(x - a, y - a);
        device->LineTo(x, y + a);
        device->LineTo(x + a, y - a);
        device->LineTo(x - a, y - a);
        if (QFont *font = device->GetFont())
            font->setPointSize(fontSize);
        device->TextOut(text, x + a, y + a);
    } catch (const std::exception &) {
        // A marker that cannot be drawn is left out.
    }
}

// --------------------------------------------------------------- areas

bool TAreaElementInterpret::IsItsClass(TElement *element)
{
    // Looks at the class alone; size and view are tested only in QProcessBefore.
    return dynamic_cast<TAreaElement *>(element) != nullptr;
}

bool TAreaElementInterpret::QProcessBefore(TElement *element)
{
    auto *area = dynamic_cast<TAreaElement *>(element);
    TDevice *device = Device();
    if (!area || !device)
        return false;
    try {
        const TDoubleRect box = area->GetRect()->DoubleRect();
        // The longer side decides, so a strip of 1 by 10 pixels is still drawn while an area of 2
        // by 2 is skipped.
        const double extent = std::max(box.MaxX - box.MinX, box.MaxY - box.MinY);
        if (extent < device->Projection()->GetModelLength(3))
            return false;
        return Overlaps(box);
    } catch (const std::exception &) {
        // An area whose rectangle cannot be worked out is treated as out of view.
        return false;
    }
}

void TAreaElementInterpret::drawArea(TAreaElement *area, quint32 colour)
{
    TDevice *device = Device();
    // The cross arms below are 5 model units long, not pixels, so the cross grows and shrinks with
    // the map.
    const double x = area->AbsRefX(), y = area->AbsRefY();
    setBrush(device, colour, Qt::SolidPattern);
    setPen(device, 0, 1);
    device->PolyPolygon(area);
    // The pen turns red only after the black outline is drawn, and the cross comes last so that
    // the fill does not cover it.
    setPen(device, 255, 1);
    device->MoveTo(x - 5, y);
    device->LineTo(x + 5, y);
    device->MoveTo(x, y - 5);
    device->LineTo(x, y + 5);
}

void TAreaAsLineInterpret::drawArea(TAreaElement *area, quint32 colour)
{
    TDevice *device = Device();
    // The empty brush keeps what lies beneath visible. The colour passed in reaches only this
    // brush; the line takes Color(), even for the parts of a multi-area.
    setBrush(device, colour, Qt::NoBrush);
    setPen(device, quint32(Color()), 1);
    device->PolyPolygon(area);
}

void TAreaElementInterpret::Process(TElement *element)
{
    auto *area = dynamic_cast<TAreaElement *>(element);
    if (!area || !Device())
        return;
    try {
        // Compares the exact class, so a class derived from TMultiAreaElement is drawn in one
        // piece with m_color.
        if (&area->classInfo() == &TMultiAreaElement::staticClass()) {
            // Runs over a copy of the child list, so a change to the list during drawing cannot
            // upset the loop.
            for (TElement *part : std::vector<TElement *>(area->Children()))
                if (auto *partArea = dynamic_cast<TAreaElement *>(part))
                    drawArea(partArea, quint32(m_multiColor));
        } else {
            drawArea(area, quint32(m_color));
        }
    } catch (const std::exception &) {
        // An area that cannot be drawn is left as far as it got.
    }
}

// ------------------------------------------------------- plain objects

bool TGeometryObjectInterpret::IsItsClass(TElement *element)
{
    // The cast comes first and is false for null, so classInfo is never called on a null element.
    return dynamic_cast<TGeometryElement *>(element) &&
           (m_elementClass.isEmpty() || element->classInfo().name == m_elementClass);
}

bool TGeometryObjectInterpret::QProcessBefore(TElement *element)
{
    auto *object = IsItsClass(element) ? static_cast<TGeometryElement *>(element) : nullptr;
    TGeometry *geometry = object ? object->Geometry() : nullptr;
    if (!geometry || !Device())
        return false;
    try {
        // There is no least size here as there is for areas, since a point has no extent and would
        // be dropped.
        return Overlaps(geometry->GetRect()->DoubleRect());
    } catch (const std::exception &) {
        return false;
    }
}

void TGeometryObjectInterpret::Process(TElement *element)
{
    // Repeats the checks, so Process does not depend on QProcessBefore having run; the static cast
    // holds because IsItsClass has tested the type.
    auto *object = IsItsClass(element) ? static_cast<TGeometryElement *>(element) : nullptr;
    TGeometry *geometry = object ? object->Geometry() : nullptr;
    TDevice *device = Device();
    if (!geometry || !device)
        return;
    try {
        // Black, as the plain polyline renderer draws lines and the area
        // renderer outlines its areas: an object's colour code means a
        // colour of the project's palette, where an import's default code
        // may well name a stand's pale fill.
        setPen(device, 0, 1);
        // The device keeps the brush of whatever was drawn before, so it has to be emptied here or
        // the areas would be filled.
        setBrush(device, 0, Qt::NoBrush);
        // Geometry that is neither area, polyline nor point matches no branch and draws nothing.
        if (auto *area = dynamic_cast<TAreaElement *>(geometry)) {
            if (&area->classInfo() == &TMultiAreaElement::staticClass()) {
                for (TElement *part : std::vector<TElement *>(area->Children()))
                    if (auto *partArea = dynamic_cast<TAreaElement *>(part))
                        device->PolyPolygon(partArea);
            } else {
                device->PolyPolygon(area);
            }
        } else if (auto *line = dynamic_cast<TPolyLineElement *>(geometry)) {
            device->Polyline(line);
        } else if (dynamic_cast<TPointElement *>(geometry)) {
            const double x = geometry->MinX(), y = geometry->MinY();
            // Arms of 3 pixels on both sides of the centre pixel make the cross 7 pixels wide at
            // any scale.
            const double a = device->Projection()->GetModelLength(3);
            device->MoveTo(x - a, y);
            device->LineTo(x + a, y);
            device->MoveTo(x, y - a);
            device->LineTo(x, y + a);
        }
    } catch (const std::exception &) {
        // An object that cannot be drawn is left as far as it got.
    }
}

} // namespace pluvo
