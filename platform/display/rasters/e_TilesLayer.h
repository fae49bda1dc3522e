#pragma once

// Tile layers: a pyramid of ready-made map pictures in one folder, several
// matrices of equal tiles, each for another range of scales. The folder
// holds "MapTiles.xml", which describes the matrices, and one picture a
// tile, named <Matrix_ID>_<column>-<row>.<ext> (column 0 at MinX, row 0 at
// MinY). The renderer draws the first matrix whose tile is at most 500
// pixels wide on the page (the last when none is), only the tiles in view,
// and keeps the tiles it decoded recently for the next redraw.

#include "platform/display/t_Interpret.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace pluvo {

// One matrix as "MapTiles.xml" describes it.
struct TileMatrixDefinition {
    QString id;
    double minX = 0, minY = 0;
    double tileWidth = 0, tileHeight = 0;
    double overX = 0, overY = 0;
    int matrixWidth = 0, matrixHeight = 0;
};

struct MapTilesDefinition {
    QString name;
    QString ext;
    std::vector<TileMatrixDefinition> matrices;
};

// Reads the description (its root element's children "name", "ext" and
// "TileMatrixSet" with one child per matrix). Numbers are read with either
// decimal separator; one that is not a number is 0. False with a Czech
// reason naming `fileName` when the XML is damaged or a matrix's step
// (TileWidth − OverX, TileHeight − OverY) or tile size is not positive.
bool ParseMapTiles(const QByteArray &xml, const QString &fileName, MapTilesDefinition &out, QString &error);

class TGis_PluvoTilesMatrix : public TRectEntity {
    PLUVO_CLASS(TGis_PluvoTilesMatrix, TRectEntity)
public:
    QString Matrix_ID() const { return GetName(); }
    void SetMatrix_ID(const QString &id) { SetName(id); }
    double TileWidth() const { return m_def.tileWidth; }
    void SetTileWidth(double v) { m_def.tileWidth = v; }
    double TileHeight() const { return m_def.tileHeight; }
    void SetTileHeight(double v) { m_def.tileHeight = v; }
    double OverX() const { return m_def.overX; }
    void SetOverX(double v) { m_def.overX = v; }
    double OverY() const { return m_def.overY; }
    void SetOverY(double v) { m_def.overY = v; }
    int MatrixWidth() const { return m_def.matrixWidth; }
    void SetMatrixWidth(int v) { m_def.matrixWidth = v; }
    int MatrixHeight() const { return m_def.matrixHeight; }
    void SetMatrixHeight(int v) { m_def.matrixHeight = v; }
    double Scale() const { return m_scale; }
    void SetScale(double v) { m_scale = v; }

    // Takes the definition: identifier, sizes and the extent of its tiles.
    void Define(const TileMatrixDefinition &definition);

private:
    TileMatrixDefinition m_def;
    double m_scale = 0;
};

class TGis_PluvoTilesLayer : public TRectEntity {
    PLUVO_CLASS(TGis_PluvoTilesLayer, TRectEntity)
public:
    QString MapDir() const { return m_mapDir; }
    // A trailing "\" is added.
    void SetMapDir(const QString &dir);
    // Reads "MapTiles.xml" of MapDir: the matrices become the children.
    void SetReadDefinition(bool);
    QString MapName() const { return m_mapName; }
    void SetMapName(const QString &v) { m_mapName = v; }
    QString Ext() const { return m_ext; }
    void SetExt(const QString &v) { m_ext = v; }
    // 0 read; 1 the description is missing; 2 it is damaged (a protocol
    // line names the file). A layer with an error is not drawn.
    int Error() const { return m_error; }
    void SetError(int v) { m_error = v; }
    bool Registered() const { return m_registered; }
    void SetRegistered(bool on) { m_registered = on; }
    QString MapID() const { return m_mapId; }
    void SetMapID(const QString &v) { m_mapId = v; }
    QString Project() const { return m_project; }
    void SetProject(const QString &v) { m_project = v; }
    QString Subject() const { return m_subject; }
    void SetSubject(const QString &v) { m_subject = v; }
    QString user() const { return m_user; }
    void Setuser(const QString &v) { m_user = v; }
    int Plocha() const { return m_plocha; }
    void SetPlocha(int v) { m_plocha = v; }

private:
    QString m_mapDir, m_mapName, m_ext, m_mapId, m_project, m_subject, m_user;
    int m_error = 0;
    int m_plocha = 0;
    bool m_registered = false;
};

class TGis_PluvoTilesLayerInterpret : public TRectInterpret {
    PLUVO_CLASS(TGis_PluvoTilesLayerInterpret, TRectInterpret)
public:
    int Color() const { return m_color; }
    void SetColor(int c) { m_color = c; }
    bool UseColor() const { return m_useColor; }
    void SetUseColor(bool on) { m_useColor = on; }

    bool IsItsClass(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    bool QGoInside(TElement *) override { return false; }
    void Process(TElement *element) override;
    void DoIt() override;

    // The matrix the layer is drawn with at the device's scale: the first
    // whose tile is at most 500 page pixels wide, else the last; nil when a
    // child is not a matrix.
    static TGis_PluvoTilesMatrix *ChooseMatrix(TGis_PluvoTilesLayer *layer, TDevice *device);

private:
    int m_color = 0;
    bool m_useColor = false;
};

// Decoded tiles kept between redraws, by file (a file changed on disk is
// read again), at most this many bytes of pictures.
inline constexpr qint64 kTileCacheBytes = 96LL * 1024 * 1024;
// Drops every kept tile (the benchmarks' cold redraws).
void ClearDecodedTiles();

} // namespace pluvo
