/*
 * Draws raster elements onto a device in strips, to bound the memory each picture takes. Process
 * opens the raster, drops it again when it lies out of view, and reports an opening error;
 * otherwise drawRaster clips it to the view and converts the rest to page pixels.
 * RasterMemoryLimit and PlanRasterStrips then settle the strips, and each is read from the source
 * at its page size, with one-bit strips passing through TraceOneBitStrip. A strip that cannot be
 * read is reported and the following ones are still drawn.
 */
#include "platform/display/rasters/t_RasterInterpret.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/Colors.h"
#include "platform/display/output/MemoryStatus.h"
#include "platform/display/rasters/e_Raster.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TRasterInterpret, TRectInterpret, "t_RasterInterpret")

void TRasterInterpret::declareProperties(PropertyTable<TRasterInterpret> &t)
{
    t.writeOnly("Protocol", &Self::SetProtocol);
}

RasterStripPlan PlanRasterStrips(qint64 bytesPerRow, int height, qint64 limit)
{
    // A height of zero or less still yields one strip of one row. A limit or row size that is not
    // positive means no splitting.
    RasterStripPlan plan{1, std::max(height, 1)};
    if (limit > 0 && bytesPerRow > 0)
        while (plan.rows > 1 && bytesPerRow * plan.rows > limit) {
            plan.count *= 2;
            plan.rows = (plan.rows + 1) / 2;
        }
    // Rounding up can leave surplus strips: 9 rows of 100 bytes with a limit of 200 halve to 5, 3
    // and 2 rows in 8 strips, and this reduces them to 5, since 4 x 2 rows do not reach 9.
    while (plan.count > 1 && qint64(plan.count - 1) * plan.rows >= height)
        --plan.count;
    return plan;
}

qint64 RasterMemoryLimit(bool mono, TElement *sender)
{
    qint64 limit = RegisteredRasterValue(mono ? QStringLiteral("MEMORY_BW") : QStringLiteral("MEMORY_C"));
    if (limit <= 0)
        limit = kDefaultRasterBudget;
    limit = std::min<qint64>(limit, TMemoryElement().AvailMemory());
    // The floor comes last, so it also raises a small register value: 500,000 becomes 2,000,000,
    // with the message.
    if (limit < kTileBudgetFloor) {
        if (sender)
            sender->PostTextMsg(tm_AddToProtocol,
                                QStringLiteral("... Zoufale kritický stav paměti ... uvolněte místo na swapovacím "
                                               "disku!"));
        limit = kTileBudgetFloor;
    }
    return limit;
}

QImage TraceOneBitStrip(const QImage &strip, int width, bool invert, QRgb colour)
{
    // Keeps the loop from reading past the strip's rows when the caller asks for more columns than
    // it has.
    width = std::min(width, strip.width());
    QImage out(std::max(width, 0), strip.height(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the loop writes only the traced ones.
    out.fill(Qt::transparent);
    const uchar background = invert ? 0 : 255;
    for (int r = 0; r < strip.height(); ++r) {
        // One byte is read per pixel, so the strip must be an 8-bit picture, not a packed one-bit
        // image.
        const uchar *in = strip.constScanLine(r);
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(r));
        for (int c = 0; c < width; ++c)
            if (in[c] != background)
                line[c] = colour;
    }
    return out;
}

void TRasterInterpret::SetProtocol(const QString &text)
{
    PostTextMsg(tm_AddToProtocol, text);
}

bool TRasterInterpret::IsItsClass(TElement *element)
{
    return ElementAs<TRaster>(element) != nullptr;
}

bool TRasterInterpret::QProcessBefore(TElement *element)
{
    return ElementAs<TRaster>(element) != nullptr;
}

void TRasterInterpret::DoIt()
{
    if (IsItsClass(Input())) {
        Process(Input());
        return;
    }
    TRectInterpret::DoIt();
}

void TRasterInterpret::Process(TElement *element)
{
    auto *raster = ElementAs<TRaster>(element);
    if (!raster || !Device())
        return;
    const QString name = QFileInfo(raster->FileName().replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    // A raster never opened has no place yet: the activation finds it.
    if (!raster->Active() && raster->Error() == 0)
        raster->SetActive(true);
    // The test needs a valid rectangle, hence the activation before it. A raster out of view is
    // closed again and posts nothing.
    if (raster->IsValid() && !NoRect() && !Overlaps(raster->GetRect()->DoubleRect())) {
        raster->SetActive(false);
        return;
    }
    // This also retries a raster whose earlier opening failed, which the first activation passes
    // over.
    raster->SetActive(true);
    if (raster->Error() >= 1) {
        PostTextMsg(tm_AddToProtocol,
                    QStringLiteral("Raster %1 : %2").arg(raster->GetName(), raster->ErrorText()));
        return;
    }
    drawRaster(raster, name);
}

void TRasterInterpret::drawRaster(TRaster *raster, const QString &name)
{
    TDevice *device = Device();
    TPageProjection *projection = device->Projection();
    const TDoubleRect box = raster->GetRect()->DoubleRect();
    TDoubleRect rect = box;
    if (!NoRect()) {
        rect.MinX = std::max(box.MinX, Rect().MinX);
        rect.MinY = std::max(box.MinY, Rect().MinY);
        rect.MaxX = std::min(box.MaxX, Rect().MaxX);
        rect.MaxY = std::min(box.MaxY, Rect().MaxY);
    }
    // The page's top edge comes from the largest model Y, because the two axes run in opposite
    // directions.
    const int px = projection->GetPageX(rect.MinX);
    const int py = projection->GetPageY(rect.MaxY);
    int w = projection->GetPageX(rect.MaxX) - px;
    int h = projection->GetPageY(rect.MinY) - py;
    if (w <= 0 || h <= 0)
        return;
    // The pixels cover the whole part: a rounded edge would leave a gap.
    for (int grow = 0; grow < 2 && projection->GetModelX(px + w) < rect.MaxX; ++grow)
        ++w;
    // Model Y falls as page Y grows, so the comparison is the reverse of the one for the width. At
    // most two pixels are added.
    for (int grow = 0; grow < 2 && projection->GetModelY(py + h) > rect.MinY; ++grow)
        ++h;
    // Rounded up to a multiple of 8 for the memory estimate only: 41 pixels count as 48 bytes a
    // row for one-bit rasters and 144 for others. The strips are still read w pixels wide.
    const int g = (w + 7) / 8 * 8;
    raster::RasterSource *source = raster->Source();
    const raster::RasterInfo &info = source->Info();
    const bool mono = info.oneBit();
    const qint64 bytesPerRow = mono ? g : 3 * qint64(g);
    const RasterStripPlan plan = PlanRasterStrips(bytesPerRow, h, RasterMemoryLimit(mono, this));
    PostTextMsg(tm_ShowText, QStringLiteral("%1 Počet dlaždic %2").arg(name).arg(plan.count));
    ProcessPendingMessages();

    // Model to source pixels: the raster's rectangle spans its pixels.
    const double columnsPerUnit = info.width / std::max(box.MaxX - box.MinX, 1e-12);
    // The lower bound avoids a division by zero for a rectangle without extent.
    const double rowsPerUnit = info.height / std::max(box.MaxY - box.MinY, 1e-12);
    // Taken from the page pixel's edge rather than the clipped rectangle, so the source part
    // matches the pixels it fills.
    const double x0 = (projection->GetModelX(px) - box.MinX) * columnsPerUnit;
    const double x1 = (projection->GetModelX(px + w) - box.MinX) * columnsPerUnit;
    const QRgb colour = RGBToQColor(quint32(raster->Color())).rgba();
    for (int i = 0; i < plan.count; ++i) {
        PostTextMsg(tm_ShowText, QStringLiteral("%1 interpretace %2. dlaždice z %3").arg(name).arg(i + 1).arg(plan.count));
        ProcessPendingMessages();
        if (BreakWork())
            return;
        const int top = py + i * plan.rows;
        // The last strip takes what is left: 9 rows in strips of 2 end with a strip of 1.
        const int rows = std::min(plan.rows, py + h - top);
        if (rows <= 0)
            break;
        // Source rows count down from MaxY. A strip's lower edge is computed from the same page
        // row as the next one's upper edge, so the strips join without a seam.
        const double y0 = (box.MaxY - projection->GetModelY(top)) * rowsPerUnit;
        const double y1 = (box.MaxY - projection->GetModelY(top + rows)) * rowsPerUnit;
        QString error;
        const QImage strip = source->Read(QRectF(x0, y0, x1 - x0, y1 - y0), QSize(w, rows), error);
        if (strip.isNull()) {
            PostTextMsg(tm_AddToProtocol, error);
            PostTextMsg(tm_AddToProtocol, name + QStringLiteral("... Chyba v transformaci nebo kde !!!!!!!"));
            continue;
        }
        // Tracing leaves the background transparent, so the map below shows through; other rasters
        // are drawn as read.
        if (mono)
            device->DrawDevice(px, top, TraceOneBitStrip(strip, w, raster->Invert(), colour));
        else
            device->DrawDevice(px, top, strip);
    }
    ProcessPendingMessages();
    PostTextMsg(tm_ShowText, name + QStringLiteral(" Interpretace skončena "));
}

} // namespace pluvo
