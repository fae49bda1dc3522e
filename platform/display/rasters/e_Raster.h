#pragma once

// A raster file on the map: an orthophoto, a scanned sheet or a
// georeferenced picture. Activating the raster opens its file through the
// raster source and sets the element's rectangle: from the world file
// beside it when there is one (model coordinates), else from a TIFF's
// GeoTIFF tags, else one model unit a pixel from (0, 0). Every activation
// starts afresh: an error of an earlier attempt is cleared first. The renderer activates the rasters it draws and lets
// those outside the view go inactive, which frees the open file.

#include "platform/layout/views/e_PictureFiles.h"

#include "platform/port/raster/RasterSource.h"
#include "platform/port/raster/RasterWriting.h"
#include "platform/port/raster/WorldFile.h"

#include <memory>

namespace pluvo {

class TRaster : public TGraphicFileElement {
    PLUVO_CLASS(TRaster, TGraphicFileElement)
public:
    TRaster();
    ~TRaster() override;

    // Writing the name of an active raster closes it and opens the new file.
    void SetFileName(const QString &name) override;

    bool Active() const { return m_active; }
    void SetActive(bool on);
    // The raster source exists (it is made by the activation).
    bool WarmUp() const { return m_source != nullptr; }
    void SetWarmUp(bool on);
    int Color() const { return m_color; }
    void SetColor(int c) { m_color = c; }
    bool Invert() const { return m_invert; }
    void SetInvert(bool on) { m_invert = on; }
    // 0 none, 1 the source could not be made, 2 the file is missing, 3 the
    // file could not be opened (with the reason in ErrorText).
    int Error() const { return m_error; }
    void SetError(int e);
    QString ErrorText() const;

    qint64 FileSize() const { return m_source ? m_source->Info().fileSize : 0; }
    qint16 RasTyp() const { return qint16(m_source ? m_source->Info().type : 0); }
    qint16 Compres() const { return qint16(m_source ? m_source->Info().compression : 0); }
    bool Tiled() const { return m_source && m_source->Info().tiled; }
    int PixelWidth() const { return m_source ? m_source->Info().width : 0; }
    int PixelHeight() const { return m_source ? m_source->Info().height : 0; }
    // Metres of one pixel (model units for a raster without georeference).
    double HorizRes() const;
    double VertRes() const;
    bool GeoRaster() const { return m_source && m_geo; }
    int HorizDPI() const { return m_horizDpi; }
    void SetHorizDPI(int dpi);
    int VertDPI() const { return m_vertDpi; }
    void SetVertDPI(int dpi);
    int RCS() const { return m_source ? m_rcs : 0; }
    void SetRCS(int v)
    {
        if (m_source)
            m_rcs = v;
    }

    // The open source while the raster is active, else nil.
    raster::RasterSource *Source() const { return m_source.get(); }
    bool OneBit() const { return m_source && m_source->Info().oneBit(); }

private:
    void activate();
    void deactivate();

    std::unique_ptr<raster::RasterSource> m_source;
    raster::WorldFile m_world;
    QString m_openError;
    bool m_active = false;
    bool m_geo = false;
    bool m_invert = false;
    int m_color = 0;
    int m_error = 0;
    int m_horizDpi = 0;
    int m_vertDpi = 0;
    int m_rcs = 0;
};

} // namespace pluvo
