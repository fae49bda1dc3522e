/*
 * Draws nets of crosses and grids of lines across the whole view, taking spacing, colour and pen
 * width from the element. DoIt fixes the rectangle first, and each Process then lets spacingSuits
 * judge the spacing against it before dividing by that spacing. Lines and crosses sit on multiples
 * of the spacing, so the pattern stays tied to the model's zero when the view moves. Reset starts
 * a new round of protocol lines by emptying the set that spacingSuits fills.
 */
#include "platform/layout/render/t_GridInterprets.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCross, TElement, "t_GridInterprets")
PLUVO_DEFINE_CLASS(TLines, TElement, "t_GridInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TGridInterpretBase, TRectInterpret, "t_GridInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TInterpretKrizku, TGridInterpretBase, "t_GridInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TLinesInterpret, TGridInterpretBase, "t_GridInterprets")

void TCross::declareProperties(PropertyTable<TCross> &t)
{
    t.add("Width", &Self::Width, &Self::SetWidth);
    t.add("Height", &Self::Height, &Self::SetHeight);
    // Write-only because it sets Width and Height together, and there is no single value to read
    // back once the two differ.
    t.writeOnly("Step", &Self::SetStep);
    t.add("Size", &Self::Size, &Self::SetSize);
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("PenWidth", &Self::PenWidth, &Self::SetPenWidth);
}

void TLines::declareProperties(PropertyTable<TLines> &t)
{
    t.add("Width", &Self::Width, &Self::SetWidth);
    t.add("Height", &Self::Height, &Self::SetHeight);
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("PenWidth", &Self::PenWidth, &Self::SetPenWidth);
}

void TGridInterpretBase::Reset(TDevice *device)
{
    TRectInterpret::Reset(device);
    // The set holds bare addresses. Kept longer, it could silence a new element that happens to
    // get the address of a deleted one.
    m_reported.clear();
}

void TGridInterpretBase::DoIt()
{
    // The whole view, not only the part a partial redraw clips to.
    if (TDevice *device = Device())
        SetRect(device->Projection()->GetModelView());
    TRectInterpret::DoIt();
}

bool TGridInterpretBase::spacingSuits(TElement *element, double width, double height)
{
    // A view 50000 wide takes a Width of 50 (exactly 1000 spacings) but not 49 (about 1020). The
    // limit also bounds the cross renderer's nested loops to about a million crosses.
    const TDoubleRect &r = Rect();
    // Written so that a spacing that is no number does not suit either.
    const bool suits = width > 0 && height > 0 && (r.MaxX - r.MinX) / width <= 1000 &&
                       (r.MaxY - r.MinY) / height <= 1000;
    if (suits)
        return true;
    // A protocol line, not a message box: the drawing goes on, and the
    // element says it once per drawing.
    if (m_reported.insert(element).second)
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Objekt ") + element->classInfo().name + QStringLiteral(":") +
                                          element->GetName() +
                                          QStringLiteral(" má vzhledem k zobrazované ploše nevhodně nastavenou "
                                                         "šířku či výšku"));
    return false;
}

namespace {

void setGridPen(TDevice *device, qint32 colour)
{
    // The device is shared, so XOR mode may still be on from another renderer. The pen width is
    // left to the caller.
    device->SetXorMode(false);
    if (QPen *pen = device->GetPen()) {
        pen->setStyle(Qt::SolidLine);
        pen->setColor(RGBToQColor(quint32(colour)));
    }
}

// The first line of a grid: the multiple of the spacing nearest to the
// edge on the side of zero.
double gridStart(double edge, double spacing)
{
    // An edge of 1230 with spacing 100 gives 1200, just outside the view; an edge of -1230 gives
    // -1200, already inside, with no multiple skipped between the two.
    return std::trunc(edge / spacing) * spacing;
}

} // namespace

bool TInterpretKrizku::IsItsClass(TElement *element)
{
    return element && &element->classInfo() == &TCross::staticClass();
}

void TInterpretKrizku::Process(TElement *element)
{
    auto *cross = dynamic_cast<TCross *>(element);
    TDevice *device = Device();
    if (!cross || !device || !spacingSuits(cross, cross->Width(), cross->Height()))
        return;
    setGridPen(device, cross->Color());
    device->SetPenWidth(cross->PenWidth());
    const double r = cross->Size() / 2; // PolomerKrizku
    const TDoubleRect &box = Rect();
    const double x0 = gridStart(box.MinX, cross->Width());
    const double y0 = gridStart(box.MinY, cross->Height());
    // Counted, not summed, so that rounding never adds or drops a row.
    const auto columns = qint64(std::floor((box.MaxX - x0) / cross->Width()));
    const auto rows = qint64(std::floor((box.MaxY - y0) / cross->Height()));
    // With x0 1200, MaxX 1750 and Width 100, columns is 5 and the crosses stand at 1200 to 1700. A
    // view from -50 to -20 has x0 at zero and columns -1, so nothing is drawn.
    for (qint64 i = 0; i <= columns; ++i) {
        const double x = x0 + double(i) * cross->Width();
        for (qint64 j = 0; j <= rows; ++j) {
            const double y = y0 + double(j) * cross->Height();
            device->MoveTo(x - r, y);
            device->LineTo(x + r, y);
            device->MoveTo(x, y - r);
            device->LineTo(x, y + r);
        }
    }
    // Kept last: handling messages can run other code, and the element is not touched after it.
    ProcessPendingMessages();
}

bool TLinesInterpret::IsItsClass(TElement *element)
{
    return element && &element->classInfo() == &TLines::staticClass();
}

void TLinesInterpret::Process(TElement *element)
{
    auto *lines = dynamic_cast<TLines *>(element);
    TDevice *device = Device();
    if (!lines || !device || !spacingSuits(lines, lines->Width(), lines->Height()))
        return;
    setGridPen(device, lines->Color());
    // Set on the pen itself because this width is in pixels, while the crosses pass theirs to the
    // device in model units.
    if (QPen *pen = device->GetPen())
        pen->setWidth(lines->PenWidth());
    const TDoubleRect &box = Rect();
    const double x0 = gridStart(box.MinX, lines->Width());
    const auto columns = qint64(std::floor((box.MaxX - x0) / lines->Width()));
    for (qint64 i = 0; i <= columns; ++i) {
        const double x = x0 + double(i) * lines->Width();
        device->MoveTo(x, box.MinY);
        device->LineTo(x, box.MaxY);
    }
    const double y0 = gridStart(box.MinY, lines->Height());
    const auto rows = qint64(std::floor((box.MaxY - y0) / lines->Height()));
    for (qint64 j = 0; j <= rows; ++j) {
        const double y = y0 + double(j) * lines->Height();
        device->MoveTo(box.MinX, y);
        device->LineTo(box.MaxX, y);
    }
    ProcessPendingMessages();
}

} // namespace pluvo
