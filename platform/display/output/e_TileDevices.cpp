/*
 * A target page too big for one picture is split by halving until a 24-bit picture fits the memory
 * budget and can really be allocated. SetDevice does this planning, takes over the target's
 * resolution and scale, and aims the projection at the centre of the first piece. Close copies the
 * finished picture to the target at the current device offset, and NextTile moves offset and
 * projection on. The grid variant keeps a second picture of the same size: between
 * TransparencyBegin and TransparencyEnd the canvas is switched to it, and the result is blended
 * back into the tile.
 */
#include "platform/display/output/e_TileDevices.h"

#include "platform/display/output/MemoryStatus.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TTileDevice, TBitmapDevice, "e_TileDevices")
PLUVO_DEFINE_CLASS(TTransparentTileDevice, TTileDevice, "e_TileDevices")

void TTileDevice::declareProperties(PropertyTable<TTileDevice> &t)
{
    t.add("Device", &Self::Device, &Self::SetDevice).stored(false);
    t.readOnly("LastTile", &Self::LastTile);
    t.readOnly("TilesCount", &Self::TilesCount);
}

void TTransparentTileDevice::declareProperties(PropertyTable<TTransparentTileDevice> &t)
{
    t.writeOnly("FrameELement", &Self::SetFrameELement);
}

namespace {

// Halves a side, rounding up, and doubles the count of pieces along it.
void halve(int &side, int &count)
{
    // Rounding up keeps the pieces covering the whole side: 7 becomes 4 with the count doubled,
    // and 2 × 4 still reaches 7. A side of 1 stays 1, so callers must stop there.
    side = side / 2 + side % 2;
    count *= 2;
}

// The model y at the middle of a run of h rows starting at page row `top`
// of the target: the centre row, or the mean of the two middle rows.
double middleY(TPageProjection *target, int top, int h)
{
    // With top 10, a run of 4 rows gives row 12, and a run of 5 gives the mean of rows 12 and 13,
    // that is 12.5.
    if (h % 2 == 0)
        return target->GetModelY(top + h / 2);
    return (target->GetModelY(top + h / 2) + target->GetModelY(top + h / 2 + 1)) / 2;
}

void announceTiles(TElement *sender, int count)
{
    sender->PostTextMsg(tm_ShowText, QStringLiteral("TILE... Počet dlaždic ") + QString::number(count));
    // Messages are pumped so that the count can appear before the long drawing starts. Other code
    // may run during this call.
    ProcessPendingMessages();
}

} // namespace

// ------------------------------------------------------------ strips

TTileDevice::~TTileDevice() = default;

QImage *TTileDevice::newTilePicture(int width, int height)
{
    // A null result covers both an empty size and a failed allocation; the planning loops answer
    // it by halving further. Otherwise the caller owns the picture.
    if (width <= 0 || height <= 0)
        return nullptr;
    auto *picture = new QImage(width, height, QImage::Format_RGB888);
    if (picture->isNull()) {
        delete picture;
        return nullptr;
    }
    picture->setDotsPerMeterX(3780);
    picture->setDotsPerMeterY(3780);
    return picture;
}

bool TTileDevice::targetPrints() const
{
    return m_target && m_target->IsPrinter();
}

void TTileDevice::takePicture(QImage *picture)
{
    SetBitmap(nullptr);
    SetKillBitmap(true);
    SetBitmap(picture);
}

void TTileDevice::followTarget()
{
    // Runs after a new picture has been taken and before ChangeProjection, which works with this
    // page.
    T_Page *own = Page();
    T_Page *page = m_target->Page();
    own->SetHRes(page->HRes());
    own->SetVRes(page->VRes());
    own->SetColor(page->Color());
    Projection()->SetVirtualScale(m_target->Projection()->VirtualScale());
}

void TTileDevice::SetDevice(TDevice *target)
{
    m_target = target;
    // With no target, or when planning throws below, the device is left without a picture and with
    // LastTile true, so a drawing loop ends at once.
    m_tilesCount = 1;
    SetBitmap(nullptr);
    m_lastTile = true;
    if (!target)
        return;
    const int width = target->Page()->Width();
    const int height = target->Page()->Height();
    int h = std::max(height, 1);
    const qint64 budget = TileMemoryBudget(this);
    // Three bytes a pixel, counted in 64 bits. Width 2000 and height 3000 need 18,000,000 bytes;
    // with a budget of 5,000,000 the strip goes 3000, 1500, 750 and the count becomes 4.
    while (qint64(width) * 3 * h > budget && h > 1)
        halve(h, m_tilesCount);
    QImage *picture = newTilePicture(width, h);
    // The budget is only an estimate; if the allocation itself fails, the strips get shorter
    // still, down to one row.
    while (!picture && h > 1) {
        halve(h, m_tilesCount);
        picture = newTilePicture(width, h);
    }
    if (!picture)
        throw EPluvoError(QStringLiteral("Nelze vytvořit dlaždici %1 × %2 bodů").arg(width).arg(h));
    // Rounding up can leave strips wholly below the page. Height 5 halves to 3, then 2, with count
    // 4; three strips of 2 already cover it, so the count drops to 3.
    while (m_tilesCount > 1 && qint64(m_tilesCount) * h - h >= height)
        --m_tilesCount;
    announceTiles(this, m_tilesCount);
    takePicture(picture);
    ProcessPendingMessages();
    followTarget();
    m_stripHeight = h;
    TPageProjection *tp = m_target->Projection();
    Projection()->ChangeProjection({tp->Center_X(), middleY(tp, 0, h)}, Page(), tp->Scale());
    m_tileIndex = 0;
    m_deviceY = 0;
    m_deviceX = 0;
    m_lastTile = false;
}

void TTileDevice::Close()
{
    // The base class closes first, so that the drawing is finished before the picture is copied.
    TBitmapDevice::Close();
    if (!m_target || !Bitmap())
        return;
    if (targetPrints())
        m_target->StretchDrawDevice(0, m_deviceY, *Bitmap(), QRect(), Bitmap()->width(), Bitmap()->height());
    else
        m_target->DrawDevice(0, m_deviceY, *Bitmap());
}

void TTileDevice::ReFreshDevice()
{
    // Nothing is shown early on a printer; it gets each strip once, from Close.
    if (!m_target || !Bitmap() || targetPrints())
        return;
    TBitmapDevice::Close();
    m_target->DrawDevice(m_deviceX, m_deviceY, *Bitmap());
}

void TTileDevice::NextTile()
{
    ++m_tileIndex;
    // Must come before the picture is replaced below, as the offset grows by the height of the
    // strip just finished.
    m_deviceY += Bitmap() ? Bitmap()->height() : 0;
    m_lastTile = m_tileIndex >= m_tilesCount;
    if (m_lastTile || !m_target || !Bitmap()) {
        m_lastTile = true;
        SetBitmap(nullptr);
        return;
    }
    const int s = m_stripHeight;
    const int targetHeight = m_target->Page()->Height();
    int h = Bitmap()->height();
    if (m_deviceY + s > targetHeight) {
        // The last strip is shorter: a picture of the rest.
        h = targetHeight - m_deviceY;
        QImage *picture = newTilePicture(Bitmap()->width(), h);
        if (!picture)
            throw EPluvoError(QStringLiteral("Nelze vytvořit dlaždici %1 × %2 bodů").arg(Bitmap()->width()).arg(h));
        takePicture(picture);
        followTarget();
    }
    TPageProjection *tp = m_target->Projection();
    Projection()->ChangeProjection({tp->Center_X(), middleY(tp, m_tileIndex * s, h)}, Page(), tp->Scale());
}

// ------------------------------------------------------ transparent tiles

TTransparentTileDevice::~TTransparentTileDevice()
{
    // The base device must not be left pointing at the layer canvas, which is destroyed with this
    // object.
    if (m_transparencyMode)
        switchCanvas(m_tileCanvas);
}

void TTransparentTileDevice::SetFrameELement(TElement *element)
{
    // The rectangle is copied, and SetDevice reads it while planning; a new frame takes effect
    // with the next SetDevice.
    auto *rect = dynamic_cast<TRectEntity *>(element);
    m_byFrame = rect != nullptr;
    if (rect)
        m_frame = rect->GetRect()->DoubleRect();
}

void TTransparentTileDevice::SetDevice(TDevice *target)
{
    if (m_transparencyMode)
        switchCanvas(m_tileCanvas);
    m_transparencyMode = false;
    m_target = target;
    m_tiles.clear();
    SetBitmap(nullptr);
    m_canvasT.reset();
    m_bitmapT.reset();
    m_lastTile = true;
    if (!target)
        return;
    TPageProjection *tp = target->Projection();
    Projection()->SetVirtualScale(tp->VirtualScale());
    m_startX = m_startY = 0;
    int nx = 1, ny = 1;
    m_tilesCount = 1;
    int width, height;
    if (m_byFrame) {
        m_startX = tp->GetPageX(m_frame.MinX);
        // Page rows grow downwards while model y grows upwards, so the top edge comes from MaxY.
        m_startY = tp->GetPageY(m_frame.MaxY);
        width = tp->GetPageLengthHoriz1(m_frame.MaxX - m_frame.MinX);
        height = tp->GetPageLengthVert1(m_frame.MaxY - m_frame.MinY);
    } else {
        width = target->Page()->Width();
        height = target->Page()->Height();
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_tileX = width;
    m_tileY = height;
    auto halveLonger = [&] {
        if (m_tileX > m_tileY)
            halve(m_tileX, nx);
        else
            halve(m_tileY, ny);
    };
    // Keeps a row of pixels within 32767 bytes: a width of 20000 needs 60000 and is halved to
    // 10000 in two columns.
    while (3 * m_tileX > 32767)
        halve(m_tileX, nx);
    // Keeps the byte size of one picture within a 32-bit integer; the division avoids overflowing
    // in the test itself.
    while ((qint64(INT32_MAX)) / (3 * m_tileX) < m_tileY)
        halveLonger();
    // Two pictures of tile size share the budget.
    const qint64 budget = TileMemoryBudget(this);
    // For 1000 × 800 and a budget of 1,400,000, each picture may take 700,000 bytes: 500 × 800 is
    // still too big, 500 × 400 fits, giving 2 × 2 tiles.
    while (qint64(3) * m_tileX * m_tileY > budget / 2 && (m_tileX > 1 || m_tileY > 1))
        halveLonger();
    std::unique_ptr<QImage> first, second;
    for (;;) {
        // Both pictures must exist at the same size. If either fails, both are made anew after
        // another halving.
        first.reset(newTilePicture(m_tileX, m_tileY));
        second.reset(first ? newTilePicture(m_tileX, m_tileY) : nullptr);
        if (first && second)
            break;
        if (m_tileX <= 1 && m_tileY <= 1)
            throw EPluvoError(QStringLiteral("Nelze vytvořit dlaždici %1 × %2 bodů").arg(m_tileX).arg(m_tileY));
        halveLonger();
    }
    while (nx > 1 && m_tileX * (nx - 1) >= width)
        --nx;
    while (ny > 1 && m_tileY * (ny - 1) >= height)
        --ny;
    m_tilesCount = nx * ny;
    announceTiles(this, m_tilesCount);
    takePicture(first.release());
    // Remembered so that the canvas can be switched back when a transparent layer ends.
    m_tileCanvas = Canvas();
    m_bitmapT = std::move(second);
    m_canvasT = std::make_unique<TCanvas>(m_bitmapT.get());
    followTarget();
    for (int c = 0; c < nx; ++c) {
        const int dx = c * m_tileX;
        for (int r = 0; r < ny; ++r) {
            const int dy = r * m_tileY;
            TileRecord t;
            // The mean of the two middle columns, which are the same one when the width is even.
            // The centre is that of a full tile even at the edge, because the picture keeps its
            // full size there.
            t.X = (tp->GetModelX(dx + m_tileX / 2 + m_tileX % 2 + m_startX) + tp->GetModelX(dx + m_tileX / 2 + m_startX)) / 2;
            t.Y = (tp->GetModelY(dy + m_tileY / 2 + m_tileY % 2 + m_startY) + tp->GetModelY(dy + m_tileY / 2 + m_startY)) / 2;
            t.DeviceX = m_startX + dx;
            t.DeviceY = m_startY + dy;
            // With width 1001 and tiles of 501, the second column starts at 501 and only 500
            // columns of it are copied.
            t.TileX = width < dx + m_tileX ? width - dx : m_tileX;
            t.TileY = height < dy + m_tileY ? height - dy : m_tileY;
            m_tiles.push_back(t);
        }
    }
    // NextTile increments first, so starting at -1 makes it set up tile 0.
    m_tileIndex = -1;
    m_deviceY = 0;
    m_lastTile = false;
    NextTile();
}

void TTransparentTileDevice::NextTile()
{
    if (m_transparencyMode)
        TransparencyEnd();
    ++m_tileIndex;
    m_lastTile = m_tileIndex >= m_tilesCount || m_tileIndex >= int(m_tiles.size());
    if (m_lastTile) {
        SetBitmap(nullptr);
        m_tileCanvas = nullptr;
        // The canvas draws on m_bitmapT, so it goes before the picture does.
        m_canvasT.reset();
        m_bitmapT.reset();
        return;
    }
    const TileRecord &t = m_tiles[size_t(m_tileIndex)];
    m_deviceX = t.DeviceX;
    m_deviceY = t.DeviceY;
    if (!m_target)
        return;
    Projection()->ChangeProjection({t.X, t.Y}, Page(), m_target->Projection()->Scale());
}

void TTransparentTileDevice::Close()
{
    // An open layer is blended in first, otherwise its drawing would be missing from the copy.
    if (m_transparencyMode)
        TransparencyEnd();
    TBitmapDevice::Close();
    if (!m_target || !Bitmap() || m_tileIndex < 0 || m_tileIndex >= int(m_tiles.size()))
        return;
    const TileRecord &t = m_tiles[size_t(m_tileIndex)];
    const QRect part(0, 0, t.TileX, t.TileY);
    if (targetPrints()) {
        m_target->StretchDrawDevice(m_deviceX, m_deviceY, *Bitmap(), part, t.TileX, t.TileY);
        return;
    }
    // Only the tile's own part: a shortened tile at the frame's edge leaves
    // the target beyond the frame as it was.
    if (t.TileX == Bitmap()->width() && t.TileY == Bitmap()->height())
        m_target->DrawDevice(m_deviceX, m_deviceY, *Bitmap());
    else
        m_target->DrawDevice(m_deviceX, m_deviceY, Bitmap()->copy(part));
}

void TTransparentTileDevice::ReFreshDevice()
{
    if (!m_target || !Bitmap() || targetPrints())
        return;
    Canvas()->Finish();
    m_target->DrawDevice(m_deviceX, m_deviceY, *Bitmap());
}

void TTransparentTileDevice::switchCanvas(TCanvas *canvas)
{
    TCanvas *from = Canvas();
    if (!canvas || from == canvas)
        return;
    // Drawing still under way on the old canvas is completed before its settings are taken over.
    from->Finish();
    // The pen, brush and font the renderers set go along.
    canvas->Pen() = from->Pen();
    canvas->Brush() = from->Brush();
    canvas->Font() = from->Font();
    canvas->FontColor() = from->FontColor();
    canvas->SetTextAngle(from->TextAngle());
    canvas->MoveTo(from->PenPos());
    const bool setup = NoPageSetup();
    SetNoPageSetup(true);
    SetCanvas(canvas);
    SetNoPageSetup(setup);
}

void TTransparentTileDevice::TransparencyBegin(int percent)
{
    // Outside 1 to 99 no layer is opened and drawing goes on straight into the tile. Layers do not
    // nest: a second call before TransparencyEnd is ignored.
    if (percent <= 0 || percent >= 100 || !Bitmap() || !m_bitmapT || m_transparencyMode)
        return;
    // Finishes the tile first, so that the copy holds everything drawn so far. The blend finds the
    // layer's changes by comparing with it.
    Canvas()->Finish();
    *m_bitmapT = Bitmap()->copy();
    m_transparency = percent;
    m_transparencyMode = true;
    switchCanvas(m_canvasT.get());
}

void TTransparentTileDevice::TransparencyEnd()
{
    if (!m_transparencyMode)
        return;
    m_transparencyMode = false;
    switchCanvas(m_tileCanvas);
    m_canvasT->Finish();
    BlendLayerIntoTile(*Bitmap(), *m_bitmapT, m_transparency);
    m_transparency = 0;
    ProcessPendingMessages();
}

void BlendLayerIntoTile(QImage &tile, const QImage &layer, int percent)
{
    const int p = std::clamp(percent, 0, 100);
    const int rows = std::min(tile.height(), layer.height());
    const int bytes = 3 * std::min(tile.width(), layer.width());
    for (int i = 0; i < rows; ++i) {
        uchar *b = tile.scanLine(i);
        const uchar *t = layer.constScanLine(i);
        // Equal bytes must be skipped, as rounding would darken them: 33 at 50 % would become 16 +
        // 16 = 32. A changed byte, layer 200 over tile 100 at 25 %, becomes 150 + 25 = 175.
        for (int j = 0; j < bytes; ++j)
            if (b[j] != t[j])
                b[j] = uchar((100 - p) * t[j] / 100 + b[j] * p / 100);
    }
}

} // namespace pluvo
