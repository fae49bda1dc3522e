/*
 * Opens a raster file, finds out where it lies and turns that into the element's rectangle.
 * Activation checks the file, opens the source, reads the placement and sets the rectangle, in
 * that order; a failure on the way leaves the raster inactive with an error code. The open source
 * is the shared state the size and resolution getters depend on: without it they return 0. The
 * world values count only while m_geo is true.
 */
#include "platform/display/rasters/e_Raster.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/geometry/plane/e_Rectangle.h"

#include <QFileInfo>

namespace pluvo {

PLUVO_DEFINE_CLASS(TRaster, TGraphicFileElement, "e_Raster")

void TRaster::declareProperties(PropertyTable<TRaster> &t)
{
    t.add("Active", &Self::Active, &Self::SetActive).stored(false);
    t.add("WarmUp", &Self::WarmUp, &Self::SetWarmUp).stored(false);
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("Invert", &Self::Invert, &Self::SetInvert);
    t.add("Error", &Self::Error, &Self::SetError).stored(false);
    t.readOnly("ErrorText", &Self::ErrorText);
    t.readOnly("FileSize", &Self::FileSize);
    t.readOnly("RasTyp", &Self::RasTyp);
    t.readOnly("Compres", &Self::Compres);
    t.readOnly("Tiled", &Self::Tiled);
    t.readOnly("PixelWidth", &Self::PixelWidth);
    t.readOnly("PixelHeight", &Self::PixelHeight);
    t.readOnly("HorizRes", &Self::HorizRes);
    t.readOnly("VertRes", &Self::VertRes);
    t.readOnly("GeoRaster", &Self::GeoRaster);
    t.add("HorizDPI", &Self::HorizDPI, &Self::SetHorizDPI);
    t.add("VertDPI", &Self::VertDPI, &Self::SetVertDPI);
    t.add("RCS", &Self::RCS, &Self::SetRCS).stored(false);
}

TRaster::TRaster() = default;

TRaster::~TRaster()
{
    deactivate();
}

// The state is noted first because deactivate() clears it, and the new name is stored before
// activate() reads it. If the new file cannot be opened, the raster stays inactive and Error tells
// why.
void TRaster::SetFileName(const QString &name)
{
    const bool wasActive = m_active;
    if (wasActive)
        deactivate();
    TGraphicFileElement::SetFileName(name);
    if (wasActive)
        activate();
}

// A failed activation raises nothing: Active() stays false and Error() holds the code.
void TRaster::SetActive(bool on)
{
    if (on)
        activate();
    else
        deactivate();
}

void TRaster::SetWarmUp(bool on)
{
    // The source is made with the file open; cooling down closes both.
    if (!on)
        deactivate();
}

void TRaster::SetError(int e)
{
    m_error = e;
    // Code 0 also drops the stored reason, which ErrorText would otherwise show for a later code
    // 3.
    if (e == 0)
        m_openError.clear();
}

QString TRaster::ErrorText() const
{
    switch (m_error) {
    case 1:
        return QStringLiteral("RASLIB error");
    case 2:
        return QStringLiteral("File not exists");
    case 3:
        return m_openError.isEmpty() ? QStringLiteral("File open error") : m_openError;
    default:
        return QString();
    }
}

void TRaster::activate()
{
    // An open raster is left as it is, so a file changed on disk is read again only after a
    // deactivation.
    if (m_active)
        return;
    // Each activation tries again: an error of an earlier file or an
    // earlier attempt does not keep the raster closed.
    SetError(0);
    const QString path = DiskPath(FileName());
    if (!QFileInfo(path).isFile()) {
        m_error = 2;
        return;
    }
    QString error;
    m_source = raster::RasterSource::Open(path, error);
    if (!m_source) {
        m_error = 3;
        m_openError = error;
        return;
    }
    // The world file beside the raster places it; without one a TIFF's
    // GeoTIFF tags do. A placement that cannot be read leaves the raster
    // closed: drawn in pixels at the origin it would lie far from the map.
    m_geo = false;
    const QString worldPath = raster::FindWorldFile(path);
    if (!worldPath.isEmpty()) {
        m_geo = raster::ReadWorldFile(worldPath, m_world, error);
    } else if (raster::DetectRasterFormat(path) == raster::RasterFormat::Tiff) {
        raster::RasterPlacement placement;
        m_geo = raster::ReadGeoTiffPlacement(path, placement, error);
        if (m_geo)
            m_world = placement.ToWorld();
    }
    // An empty error here means there is no placement to read, and the raster goes on in its own
    // units. The source is already open at this point, so it is released before the error return.
    if (!m_geo && !error.isEmpty()) {
        m_source.reset();
        m_error = 3;
        m_openError = error;
        return;
    }
    m_active = true;
    const raster::RasterInfo &info = m_source->Info();
    TDoubleRect box;
    if (m_geo) {
        // The world file names the centre of the upper-left pixel; the
        // rectangle covers whole pixels.
        const double pw = m_world.pixelWidth, ph = std::fabs(m_world.pixelHeight);
        // With pixels of 0.5, centreX 100 and 1000 columns, MinX is 99.75 and MaxX 599.75. The
        // height is taken without its sign, as world files usually give it negative.
        box.MinX = m_world.centreX - pw / 2;
        box.MaxY = m_world.centreY + ph / 2;
        box.MaxX = box.MinX + pw * info.width;
        box.MinY = box.MaxY - ph * info.height;
    } else {
        // Dots per inch become metres: 3000 pixels at 300 dpi are 10 inches, or 0.254. Without a
        // resolution the width is 3000 units.
        box.MaxX = m_horizDpi > 0 ? info.width / double(m_horizDpi) * 0.0254 : info.width;
        box.MaxY = m_vertDpi > 0 ? info.height / double(m_vertDpi) * 0.0254 : info.height;
    }
    SetRect(new TRectangle(box));
}

void TRaster::deactivate()
{
    // The placement, the rectangle and the error code stay; GeoRaster and the resolutions test the
    // source first, so the old placement is not reported.
    m_source.reset();
    m_active = false;
}

double TRaster::HorizRes() const
{
    if (!m_source)
        return 0;
    // Without a georeference the value follows the element's present rectangle, so resizing it
    // changes the resolution.
    return m_geo ? m_world.pixelWidth : (MaxX() - MinX()) / m_source->Info().width;
}

double TRaster::VertRes() const
{
    if (!m_source)
        return 0;
    return m_geo ? std::fabs(m_world.pixelHeight) : (MaxY() - MinY()) / m_source->Info().height;
}

void TRaster::SetHorizDPI(int dpi)
{
    m_horizDpi = dpi;
    // The number is kept in every case, but a closed raster uses it at its next activation and a
    // georeferenced one keeps the size of its placement.
    if (!m_source || m_geo)
        return;
    const double width = dpi > 0 ? m_source->Info().width / double(dpi) * 0.0254 : m_source->Info().width;
    // The left edge stays and the right one moves: 600 pixels at 300 dpi from MinX 10 end at
    // 10.0508.
    GetRect()->SetMaxX(MinX() + width);
}

void TRaster::SetVertDPI(int dpi)
{
    m_vertDpi = dpi;
    if (!m_source || m_geo)
        return;
    const double height = dpi > 0 ? m_source->Info().height / double(dpi) * 0.0254 : m_source->Info().height;
    // The lower edge stays, so a new resolution moves the top.
    GetRect()->SetMaxY(MinY() + height);
}

} // namespace pluvo
