/*
 * Turns drawn pictures into a georeferenced raster by way of an uncompressed work file of
 * fixed-size rows. Reset creates that file filled with the background, DrawDevice patches the
 * covered rows in place, and Close streams them from row 0 down through the raster writer. The
 * open state of m_work ties the three together: without it DrawDevice and Close return at once.
 * They share m_row as the buffer of one row, and a failed row sets m_error, which stops further
 * drawing and makes Close throw. RAS_Width, RAS_Height and RAS_TYP must not change between Reset
 * and Close, because row offsets are computed from them.
 */
#include "platform/layout/rasters/e_TopRasterDevice.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TTopRaster_Device, TDevice, "e_TopRasterDevice")

void TTopRaster_Device::declareProperties(PropertyTable<TTopRaster_Device> &t)
{
    t.field("RAS_FileName", &Self::RAS_FileName);
    t.readOnly("Work_FileName", &Self::Work_FileName);
    t.field("RAS_Width", &Self::RAS_Width);
    t.field("RAS_Height", &Self::RAS_Height);
    t.field("RAS_X1", &Self::RAS_X1);
    t.field("RAS_Y1", &Self::RAS_Y1);
    t.field("RAS_dX", &Self::RAS_dX);
    t.field("RAS_dY", &Self::RAS_dY);
    t.add("RAS_PixelSizeX", &Self::RAS_PixelSizeX, &Self::SetRAS_PixelSizeX);
    t.add("RAS_PixelSizeY", &Self::RAS_PixelSizeY, &Self::SetRAS_PixelSizeY);
    t.field("RAS_TYP", &Self::RAS_TYP);
    t.field("RAS_Compress", &Self::RAS_Compress);
    t.field("MaxBlack", &Self::MaxBlack);
    t.field("MaxBlackForAll", &Self::MaxBlackForAll);
}

TTopRaster_Device::~TTopRaster_Device() { dropWork(); }

// The pixel size along national X runs down the map, so it decides the number of rows, not of
// columns. RAS_dX has to be set before: 1000 with a pixel of 0.5 gives a height of 2000. A value
// of 0 or less is stored but leaves RAS_Height alone.
void TTopRaster_Device::SetRAS_PixelSizeX(double v)
{
    m_pixelSizeX = v;
    if (v > 0)
        RAS_Height = int(std::nearbyint(RAS_dX / v));
}

void TTopRaster_Device::SetRAS_PixelSizeY(double v)
{
    m_pixelSizeY = v;
    if (v > 0)
        RAS_Width = int(std::nearbyint(RAS_dY / v));
}

// Model axes are the negated national ones, so the left edge comes from the largest Y: RAS_Y1
// 500000 with RAS_dY 1000 gives left -501000. A raster without pixels gets the default placement,
// which avoids the divisions by zero.
raster::RasterPlacement TTopRaster_Device::Placement() const
{
    raster::RasterPlacement p;
    if (RAS_Width <= 0 || RAS_Height <= 0)
        return p;
    p.left = -(RAS_Y1 + RAS_dY);
    p.top = -RAS_X1;
    p.pixelWidth = RAS_dY / RAS_Width;
    p.pixelHeight = RAS_dX / RAS_Height;
    return p;
}

// The comparison is strict, so a channel equal to MaxBlack counts as light. With 239, pure red
// (255, 0, 0) is dark when one channel is enough and light when MaxBlackForAll asks for all three.
bool TTopRaster_Device::IsDark(QRgb pixel) const
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    return MaxBlackForAll ? r < MaxBlack && g < MaxBlack && b < MaxBlack
                          : r < MaxBlack || g < MaxBlack || b < MaxBlack;
}

void TTopRaster_Device::dropWork()
{
    if (m_work.isOpen())
        m_work.close();
    if (!m_work.fileName().isEmpty())
        m_work.remove();
    // An empty name marks that there is no work file, so a repeated call removes nothing.
    m_work.setFileName(QString());
}

void TTopRaster_Device::Reset()
{
    dropWork();
    m_error = 0;
    m_errorText.clear();
    const raster::RasterPlacement placement = Placement();
    if (!placement.valid() || qint64(RowBytes()) * RAS_Height > (qint64(1) << 40))
        throw EPluvoError(QStringLiteral("Rastr %1 × %2 bodů nelze vytvořit").arg(RAS_Width).arg(RAS_Height));
    // A raster the writer cannot make is refused before anything is drawn.
    const QString target = DiskPath(RAS_FileName);
    QString refused;
    if (!raster::RasterWriter::CanWrite(target, Binary() ? 1 : 24, RAS_Compress, refused))
        throw EPluvoError(refused);
    // The work file gets a name of its own beside the target, so that two
    // exports into one folder do not meet.
    QTemporaryFile probe(QFileInfo(target).dir().filePath(QStringLiteral("WORK_TIF_XXXXXX.raw")));
    // Opening the probe creates the file and settles its unique name; the file must outlive the
    // probe so that the name stays taken until m_work opens it.
    probe.setAutoRemove(false);
    if (!probe.open())
        throw EPluvoError(QStringLiteral("Pracovní soubor rastru ve složce „%1“ nelze vytvořit")
                              .arg(QFileInfo(target).absolutePath()));
    const QString workName = probe.fileName();
    probe.close();
    m_work.setFileName(workName);
    // m_work already carries the name here, so dropWork also removes the file the probe left
    // behind.
    if (!m_work.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        dropWork();
        throw EPluvoError(QStringLiteral("Pracovní soubor rastru „%1“ nelze otevřít").arg(workName));
    }
    // Colour rasters start white, binary ones with the background 0.
    m_row.assign(size_t(RowBytes()), Binary() ? 0x00 : 0xff);
    // Every row is written up front, since DrawDevice reads a row before changing it and treats a
    // short read as an error.
    for (int row = 0; row < RAS_Height; ++row)
        if (m_work.write(reinterpret_cast<const char *>(m_row.data()), qint64(m_row.size())) != qint64(m_row.size())) {
            const QString reason = m_work.errorString();
            dropWork();
            throw EPluvoError(QStringLiteral("Pracovní soubor rastru nelze zapsat (%1)").arg(reason));
        }
    SetupPage(this);
}

void TTopRaster_Device::SetupPage(TElement *)
{
    T_Page *page = Page();
    page->SetRect(0, 0, RAS_Width, RAS_Height);
    page->SetClipRegion(page->Rect());
    page->SetClipping(true);
    if (OldProjection && OldProjection->Page())
        page->SetColor(OldProjection->Page()->Color());
    // Pixels per model unit, the reciprocal of the pixel sizes in Placement: 2000 columns over
    // 1000 units give 2.
    if (RAS_dX > 0 && RAS_dY > 0)
        page->SetResolution(RAS_Width / RAS_dY, RAS_Height / RAS_dX);
    Projection()->ChangeProjectionByRect(ModelView, page);
}

bool TTopRaster_Device::readRow(int row, quint8 *buffer)
{
    const qint64 size = RowBytes();
    // The row number is widened before the multiplication, as offsets in a large raster exceed the
    // int range.
    return m_work.seek(qint64(row) * size) && m_work.read(reinterpret_cast<char *>(buffer), size) == size;
}

bool TTopRaster_Device::writeRow(int row, const quint8 *buffer)
{
    const qint64 size = RowBytes();
    return m_work.seek(qint64(row) * size) && m_work.write(reinterpret_cast<const char *>(buffer), size) == size;
}

void TTopRaster_Device::DrawDevice(int x, int y, const QImage &picture)
{
    if (m_error || !m_work.isOpen() || picture.isNull() || x >= RAS_Width)
        return;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // Columns outside the raster are skipped: x = -10 with a picture of 50 and a raster of 100
    // columns gives first 10 and last 50, which fills raster columns 0 to 39.
    const int first = std::max(0, -x);
    const int last = std::min(rgb.width(), RAS_Width - x); // exclusive
    m_row.resize(size_t(RowBytes()));
    for (int r = 0; r < rgb.height(); ++r) {
        const int row = y + r;
        if (row < 0 || row >= RAS_Height)
            continue;
        // The picture may cover only part of the row, so the old content is read first and the
        // pixels around it survive the write.
        if (!readRow(row, m_row.data())) {
            m_error = 1;
            m_errorText = QStringLiteral("Řádek %1 rastru nelze přečíst").arg(row);
            return;
        }
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(r));
        for (int i = first; i < last; ++i) {
            const int col = x + i;
            if (Binary()) {
                quint8 &byte = m_row[size_t(col / 8)];
                // The highest bit is the leftmost pixel: column 10 lies in byte 1 under the mask
                // 0x20.
                const quint8 bit = quint8(0x80 >> (col % 8));
                byte = IsDark(line[i]) ? quint8(byte & ~bit) : quint8(byte | bit);
            } else {
                quint8 *p = &m_row[size_t(col) * 3];
                p[0] = quint8(qRed(line[i]));
                p[1] = quint8(qGreen(line[i]));
                p[2] = quint8(qBlue(line[i]));
            }
        }
        if (!writeRow(row, m_row.data())) {
            m_error = 1;
            m_errorText = QStringLiteral("Řádek %1 rastru nelze zapsat (%2)").arg(row).arg(m_work.errorString());
            return;
        }
    }
}

void TTopRaster_Device::Close()
{
    if (!m_work.isOpen())
        return;
    // The destructor removes the work file on every way out, the exceptions below included.
    struct DropWork {
        TTopRaster_Device *device;
        ~DropWork() { device->dropWork(); }
    } dropWorkAtEnd{this};
    // Tested before the writer is created, so that a failed drawing does not start a final file.
    if (m_error)
        throw EPluvoError(m_errorText);
    const QString target = DiskPath(RAS_FileName);
    const raster::RasterPlacement placement = Placement();
    QString error;
    auto writer = raster::RasterWriter::Create(target, RAS_Width, RAS_Height, Binary() ? 1 : 24, RAS_Compress,
                                               placement, error);
    if (!writer)
        throw EPluvoError(error);
    m_row.resize(size_t(RowBytes()));
    for (int row = 0; row < RAS_Height; ++row) {
        if (!readRow(row, m_row.data()))
            throw EPluvoError(QStringLiteral("Řádek %1 pracovního souboru rastru nelze přečíst").arg(row));
        if (!writer->WriteRow(m_row.data(), error))
            throw EPluvoError(error);
        if (row % 256 == 255)
            ProcessPendingMessages();
    }
    if (!writer->Finish(error))
        throw EPluvoError(error);
    if (!raster::WriteRasterCompanions(target, placement, RAS_Width, RAS_Height, 0, error)) {
        // The raster itself is already finished here, so it has to be deleted explicitly for a
        // failed Close to leave no final file.
        QFile::remove(target);
        throw EPluvoError(error);
    }
}

} // namespace pluvo
