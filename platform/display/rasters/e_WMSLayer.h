#pragma once

// WMS layers: a picture a Web Map Service draws on request for the part of
// the map in view. The renderer cuts the page into pieces no larger than
// the service delivers, asks for one GetMap picture a piece, downloads it
// on a worker thread into a work file in the user's cache folder while the
// window goes on taking its events, and draws it. A break ends the
// download; a stalling service ends after the download's time-out; an
// answer that is no picture is a protocol line naming the layer and the
// address.

#include "platform/core/elements/e_Entity.h"
#include "platform/display/t_Interpret.h"
#include "platform/script/tools/UrlDownload.h"

namespace pluvo {

class Tgis_WMSLayer : public TOwnerEntity {
    PLUVO_CLASS(Tgis_WMSLayer, TOwnerEntity)
public:
    QString URL() const { return m_url; }
    void SetURL(const QString &v) { m_url = v; }
    QString Version() const { return m_version; }
    void SetVersion(const QString &v) { m_version = v; }
    QString Layers() const { return m_layers; }
    void SetLayers(const QString &v) { m_layers = v; }
    int EPSG() const { return m_epsg; }
    void SetEPSG(int v) { m_epsg = v; }
    bool PNG() const { return m_png; }
    void SetPNG(bool on) { m_png = on; }
    QString PNGFormat() const { return m_pngFormat; }
    void SetPNGFormat(const QString &v) { m_pngFormat = v; }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on) { m_transparent = on; }
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int v) { m_maxWidth = v; }
    int MaxHeight() const { return m_maxHeight; }
    void SetMaxHeight(int v) { m_maxHeight = v; }
    double MinScale() const { return m_minScale; }
    void SetMinScale(double v) { m_minScale = v; }
    double MaxScale() const { return m_maxScale; }
    void SetMaxScale(double v) { m_maxScale = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    QString LibraryName() const { return m_libraryName; }
    void SetLibraryName(const QString &v) { m_libraryName = v; }
    // 0 at the start of each drawing; 1 after a picture failed.
    int Error() const { return m_error; }
    void SetError(int v) { m_error = v; }

private:
    QString m_url, m_version, m_layers, m_pngFormat, m_comment, m_libraryName;
    int m_epsg = 0;
    bool m_png = true;
    bool m_transparent = false;
    int m_maxWidth = 0, m_maxHeight = 0;
    double m_minScale = 0, m_maxScale = 0;
    int m_error = 0;
};

// The pieces of a page area: the longer side (the height when equal)
// halves, rounded up, until both fit the service's limits.
struct WmsPieceGrid {
    int columns = 1;
    int rows = 1;
    int width = 0;
    int height = 0;
};
WmsPieceGrid SplitWmsArea(int width, int height, int maxWidth, int maxHeight);

// "crs" when the version's third character is a digit above 2 (1.3 and
// later), else "srs".
QString WmsCoordinateKey(const QString &version);

// A bbox number as the program writes numbers (15 significant digits),
// always with a point.
QString WmsNumber(double value);

// The query appended to the layer's URL for one piece; the values are
// percent-encoded.
QString WmsRequestQuery(const Tgis_WMSLayer &layer, const TDoubleRect &bbox, int width, int height);

class Tgis_WMSLayerInterpret : public TInterpret {
    PLUVO_CLASS(Tgis_WMSLayerInterpret, TInterpret)
public:
    double LastScale() const { return m_lastScale; }
    void SetLastScale(double v) { m_lastScale = v; }
    double LastX() const { return m_lastX; }
    void SetLastX(double v) { m_lastX = v; }
    double LastY() const { return m_lastY; }
    void SetLastY(double v) { m_lastY = v; }

    bool IsItsClass(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    bool QGoInside(TElement *) override { return false; }
    void Process(TElement *element) override;
    void DoIt() override;

    // The time-outs of the downloads (connect 10 s, stall 20 s by default).
    static DownloadOptions &Downloads();
    // The work file of a layer: "<cache folder>/WMS/<layer name>.png" (or
    // ".jpg").
    static QString WorkFile(const Tgis_WMSLayer &layer);

private:
    // Downloads on a worker thread while the window's events and the
    // platform's messages run; false with the reason, or with an empty
    // reason after a break.
    bool download(const QString &url, const QString &file, QString &error);
    void reportBadPicture(Tgis_WMSLayer *layer, const QString &url);

    double m_lastScale = 0, m_lastX = 0, m_lastY = 0;
};

} // namespace pluvo
