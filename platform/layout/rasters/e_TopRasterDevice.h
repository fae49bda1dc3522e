#pragma once

// An output device whose page is a georeferenced raster file. The caller
// describes the raster (file, georeference, pixel sizes, type, compression)
// and the model rectangle it covers; Reset fits the page to that rectangle
// and opens an uncompressed work file beside the target, pictures handed to
// DrawDevice are written into its rows, and Close copies the rows into the
// final compressed GeoTIFF with its world and companion files and removes
// the work file.
//
// The georeference is national, as the raster component gives it: RAS_X1
// and RAS_Y1 the corner with the smallest national values, RAS_dX and
// RAS_dY the extents along national X (down the map) and Y (across, to the
// west); here they bound the raster's outer edges, so the pixels are
// RAS_dY / RAS_Width wide and RAS_dX / RAS_Height high.

#include "platform/display/e_Device.h"
#include "platform/port/raster/RasterWriting.h"

#include <QFile>

#include <memory>
#include <vector>

namespace pluvo {

class TTopRaster_Device : public TDevice {
    PLUVO_CLASS(TTopRaster_Device, TDevice)
public:
    ~TTopRaster_Device() override;

    qint64 GetHandle() override { return 0; }
    void SetVisible(bool) override {}
    void Clear() override {}
    void Adjust() override {}
    void WriteText(const QString &) override {}
    void WriteLnText(const QString &) override {}
    // Writes the rows the picture covers (24-bit colour or, for a binary
    // raster, dark and light by MaxBlack); the part of a row beyond the
    // raster is clipped. A row that cannot be written stops the device
    // with Error.
    void DrawDevice(int x, int y, const QImage &picture) override;
    // Opens the work file and sets the page up; raises EPluvoError with a
    // Czech reason when the raster cannot be made.
    void Reset() override;
    // Writes the final file; raises EPluvoError with a Czech reason when it
    // cannot, leaving no final file and no work file.
    void Close() override;
    void SetupPage(TElement *sender) override;

    QString RAS_FileName;
    QString Work_FileName() const { return m_work.fileName(); }
    int RAS_Width = 0;
    int RAS_Height = 0;
    double RAS_X1 = 0, RAS_Y1 = 0, RAS_dX = 0, RAS_dY = 0;
    double RAS_PixelSizeX() const { return m_pixelSizeX; }
    void SetRAS_PixelSizeX(double v);
    double RAS_PixelSizeY() const { return m_pixelSizeY; }
    void SetRAS_PixelSizeY(double v);
    // 0 binary (one bit a pixel), anything else 24-bit colour.
    int RAS_TYP = 5;
    // The compression of the final file (codes of the raster elements).
    int RAS_Compress = raster::rcLzw;
    quint8 MaxBlack = 239;
    bool MaxBlackForAll = false;
    // The projection whose page colour the page takes; not owned.
    TPageProjection *OldProjection = nullptr;
    TDoubleRect ModelView;
    // 0, or 1 when a row could not be written (with the reason).
    int Error() const { return m_error; }
    QString ErrorText() const { return m_errorText; }

    bool Binary() const { return RAS_TYP == 0; }
    int RowBytes() const { return Binary() ? (RAS_Width + 7) / 8 : RAS_Width * 3; }
    // Whether a pixel is dark for a binary raster.
    bool IsDark(QRgb pixel) const;
    // The placement of the raster in model coordinates.
    raster::RasterPlacement Placement() const;

private:
    bool readRow(int row, quint8 *buffer);
    bool writeRow(int row, const quint8 *buffer);
    void dropWork();

    QFile m_work;
    std::vector<quint8> m_row;
    double m_pixelSizeX = 0;
    double m_pixelSizeY = 0;
    int m_error = 0;
    QString m_errorText;
};

} // namespace pluvo
