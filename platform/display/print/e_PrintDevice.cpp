/*
 * Draws onto the page of the print job held by CurrentPrinter(), through a canvas that stays owned
 * by that service. Create and CreateTitle begin a job and the destructor ends it, while
 * CreateExternalPrint attaches to the caller's job and leaves it running. Lines go to the base
 * canvas device or, with rasterizing on, through ThickLine; pictures are converted to RGB32 before
 * the base class draws them.
 */
#include "platform/display/print/e_PrintDevice.h"

#include "platform/display/print/PrinterService.h"

#include "platform/display/Colors.h"

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPrintDevice, TCanvasDevice, "e_PrintDevice")

void TPrintDevice::declareProperties(PropertyTable<TPrintDevice> &t)
{
    t.add("RasterizeLinesByPluvo", &Self::RasterizeLinesByPluvo, &Self::SetRasterizeLinesByPluvo);
    t.add("ExternalPrint", &Self::ExternalPrint, &Self::SetExternalPrint).stored(false);
    t.readOnly("Orientation", &Self::Orientation);
}

TPrintDevice::TPrintDevice()
{
    SetName(QStringLiteral("PRINTER"));
}

TPrintDevice::~TPrintDevice()
{
    // EndDoc destroys the canvas, so the device lets go of it first.
    SetCanvas(nullptr);
    TPrinterService &printer = CurrentPrinter();
    if (!m_external && printer.Printing())
        printer.EndDoc();
}

void TPrintDevice::attachPrinter()
{
    Page()->SetColor(0xFFFFFF);
    // Outside a job this is null, hence the canvas checks in the line methods.
    SetCanvas(CurrentPrinter().Canvas());
}

TPrintDevice *TPrintDevice::Create()
{
    return CreateTitle(PrintTitle());
}

TPrintDevice *TPrintDevice::CreateTitle(const QString &title)
{
    TPrinterService &printer = CurrentPrinter();
    printer.SetTitle(title);
    // BeginDoc copies the title into the job, so it must be set before. When BeginDoc throws, no
    // device has been allocated yet and nothing leaks.
    printer.BeginDoc();
    auto *device = new TPrintDevice;
    device->attachPrinter();
    return device;
}

TPrintDevice *TPrintDevice::CreateExternalPrint()
{
    auto *device = new TPrintDevice;
    device->SetName(QStringLiteral("extPRINTER"));
    device->m_external = true;
    device->attachPrinter();
    return device;
}

int TPrintDevice::Orientation() const
{
    return CurrentPrinter().Orientation() == QPageLayout::Landscape ? 1 : 0;
}

void TPrintDevice::SetCaption(const QString &text)
{
    CurrentPrinter().SetTitle(text);
}

void TPrintDevice::DrawSegment(QPoint from, QPoint to)
{
    if (m_rasterize)
        ThickLine(from.x(), from.y(), to.x(), to.y());
    else
        TCanvasDevice::DrawSegment(from, to);
}

void TPrintDevice::LineToDevice(int x, int y)
{
    if (Canvas()) {
        const quint32 color = QColorToRGB(Canvas()->Pen().color());
        if (m_rasterize && color != 0 && color != 0xFFFFFF)
            ThickLine(m_devicePoint.x(), m_devicePoint.y(), x, y);
        else
            TCanvasDevice::LineToDevice(x, y);
    }
    // The end is the start of the next segment, because ThickLine needs both points.
    m_devicePoint = {x, y};
}

void TPrintDevice::MoveToDevice(int x, int y)
{
    TCanvasDevice::MoveToDevice(x, y);
    m_devicePoint = {x, y};
}

void TPrintDevice::ThickLine(int x1, int y1, int x2, int y2)
{
    TCanvas *canvas = Canvas();
    if (!canvas)
        return;
    QPen &pen = canvas->Pen();
    const quint32 color = QColorToRGB(pen.color());
    if (color == 0 || color == 0xFFFFFF) {
        canvas->MoveTo({x1, y1});
        canvas->LineTo({x2, y2});
        return;
    }
    const int w = std::max(pen.width() / 2, 1);
    const double dx = x2 - x1, dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Equal end points would divide by zero below.
    if (length < 1)
        return;
    // The offset is perpendicular to the line, half the pen's width long. A pen of 60 from (300,
    // 1000) to (2000, 1000) gives w = 30, ox = 0, oy = 30, so the polygon spans y 970 to 1030.
    const int ox = int(std::nearbyint(w * dy / length));
    const int oy = int(std::nearbyint(w * dx / length));
    const QPoint corners[4] = {{x1 + ox, y1 - oy}, {x1 - ox, y1 + oy}, {x2 - ox, y2 + oy}, {x2 + ox, y2 - oy}};
    const QBrush savedBrush = canvas->Brush();
    canvas->Brush() = QBrush(pen.color(), Qt::SolidPattern);
    canvas->FillPolygon(corners, 4);
    canvas->Brush() = savedBrush;
    // Leaves the canvas position at the segment's end, as the LineTo branch above does.
    canvas->MoveTo({x2, y2});
}

void TPrintDevice::StretchDraw(const QImage &picture, double x, double y, double width, double height,
                               const QRect &source)
{
    // Every picture reaches the printer as a plain bitmap.
    TCanvasDevice::StretchDraw(picture.convertToFormat(QImage::Format_RGB32), x, y, width, height, source);
}

void TPrintDevice::StretchDrawDevice(int x, int y, const QImage &picture, const QRect &source, int width,
                                     int height)
{
    const QRect from = source.isNull() || source == QRect(0, 0, 0, 0) ? picture.rect() : source;
    TCanvasDevice::StretchDrawDevice(x, y, picture.convertToFormat(QImage::Format_RGB32), from, width, height);
}

} // namespace pluvo
