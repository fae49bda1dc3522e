#pragma once

// Exporting what a renderer draws into a file instead of a window:
// TExportToBitmap writes a picture (JPEG, PNG or BMP) of a chosen size in
// pixels, TRasTest a georeferenced raster through the raster file device
// with a chosen pixel size in model units. Both take the area the
// renderer's window shows, or the rectangle of an element given as input
// (grown by 10 model units on every side unless ExactSize), and move the
// renderer onto their own device for the time of the export.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/plane/e_Rectangle.h"

namespace pluvo {

class TDevice;
class TUniversalInterpret;

// What both exports share: the renderer, the rectangle and the messages.
class TExportBase : public TTool {
    PLUVO_CLASS(TExportBase, TTool)
public:
    TUniversalInterpret *Interpret() const { return m_interpret.get(); }
    void SetInterpret(TUniversalInterpret *renderer) { m_interpret = renderer; }
    bool ByModel() const { return m_byModel; }
    void SetByModel(bool on) { m_byModel = on; }
    bool ByDevice() const { return !m_byModel; }
    void SetByDevice(bool on) { m_byModel = !on; }
    bool ExactSize() const { return m_exactSize; }
    void SetExactSize(bool on) { m_exactSize = on; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }

protected:
    // The model rectangle to export (ByModel switched off without a
    // rectangle entity as input).
    TDoubleRect ExportRect(TDevice *window);
    // Posts "Err BMP: " and the reason as a protocol line and sets Error.
    void ReportFailure(const QString &reason, int error);
    // The renderer to export; none (a script gave a path that names no
    // renderer) is one Czech message naming where the map window's renderer
    // is, Error 1 and nothing written.
    TUniversalInterpret *RendererOrSay(const QString &what);

private:
    WeakRef<TUniversalInterpret> m_interpret;
    QString m_fileName;
    bool m_byModel = false;
    bool m_exactSize = false;
};

class TExportToBitmap : public TExportBase {
    PLUVO_CLASS(TExportToBitmap, TExportBase)
public:
    // Error 1: the drawing failed (no file is written); 2: the format is
    // not one of jpg, png, bmp; 3: the file could not be written.
    void DoIt() override;

    int CompressionQuality() const { return m_quality; }
    // Values above 100 are kept as 100.
    void SetCompressionQuality(int v) { m_quality = std::min(v, 100); }
    QString BMFormat;
    int BMWidth = 0;
    int BMHeight = 0;

private:
    int m_quality = 0;
};

class TRasTest : public TExportBase {
    PLUVO_CLASS(TRasTest, TExportBase)
public:
    // Error 1: the raster could not be made or written (no file is left).
    void DoIt() override;

    double PixelSizeH = 1;
    double PixelSizeV = 1;
    int Align = 0;
    int Rows = 0;
    double MaxSize = 0;
    bool UseMaxSize = false;
    // 0 binary, anything else 24-bit colour.
    int Rastyp = 5;
    // The compression of the raster file (codes of the raster elements).
    int Compress = 4;
    // 0 is taken as 239 when exporting.
    quint8 MaxBlack = 0;
    bool MaxBlackForAll = false;
};

void RegisterLayoutExportClasses();

} // namespace pluvo
