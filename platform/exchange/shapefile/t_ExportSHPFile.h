#pragma once

// TExportSHPFile: writes one layer as a shapefile (".shp", ".shx" and, on
// request, ".dbf"). The layer's first element decides whether points,
// polylines or polygons are written; every element of that kind becomes a
// record (a multi-area one record per part), numbered 1 … n without gaps,
// and every record gets its row in the table. Outer rings are written
// clockwise and holes anti-clockwise, closed, as readers expect them; the
// boxes of records and file are those of the vertices written. The files
// are written into a folder beside the target and put in place together
// only when all are whole, so a failed export leaves the old files; the
// old export's companions this one does not write (its table, a code page,
// spatial indexes) go with them. A value its field cannot hold stops the
// export with a message naming the field.
//
// The table is made empty from a field-definition file or from the
// definitions given one by one (NextFieldDef) and filled row by row through
// the transfer model (the rows are encoded by the dBASE codec in memory and
// the file written once): each item maps a source ("RecNo", "G_" and a property
// of the geometry, or a property of the layer element) to a field.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/exchange/shapefile/ShapeRecords.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <memory>
#include <vector>

#include <QByteArray>

namespace pluvo {

class TAreaElement;
class TSHPExportElement;
class ShapeDbfRows;

class TExportSHPFile : public TTool {
    PLUVO_CLASS(TExportSHPFile, TTool)
public:
    TExportSHPFile();
    ~TExportSHPFile() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    TEntity *Layer() const { return m_layer.get(); }
    void SetLayer(TEntity *layer) { m_layer = layer; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    TStringListElement *TransferModel();
    // Appends a field definition "name,type,length[,decimals]".
    void SetNextFieldDef(const QString &text);
    bool ExportDBF() const { return m_exportDBF; }
    void SetExportDBF(bool v) { m_exportDBF = v; }
    QString CRTFileName() const { return m_crtFileName; }
    void SetCRTFileName(const QString &v) { m_crtFileName = v; }
    TEntity *ExportLayer();
    void SetExportLayer(TEntity *layer);
    int ShapeType() const { return m_shapeType; }
    void SetShapeType(int v) { m_shapeType = v; }
    TEntity *DBFDefinition();

    void DoIt() override;

    // The steps of DoIt.
    void FindShapeType();
    void CreateExportElements();
    // False when a file could not be written (the message was shown and
    // the files that were there are left as they were).
    bool ExportToFile();
    void ExportPoint(TSHPExportElement *element);
    void ExportLine(TSHPExportElement *element);
    void ExportArea(TSHPExportElement *element);
    void ExportDBFRec(TSHPExportElement *element);
    void CreateDBF(const QString &tablePath);
    void CloseDBF();

private:
    // Appends the record header and its index entry.
    void beginRecord(const TSHPExportElement *element, qint64 contentWords);
    // Appends a polyline or polygon content of the rings.
    struct Ring;
    void writePoly(const TSHPExportElement *element, const std::vector<Ring> &rings);
    void appendDouble(double v);
    void appendLittle(qint32 v);
    // The empty table at the path from the definition file CRTFileName;
    // false, with a message naming the file and why, when none was made.
    bool createTableFromTemplate(const QString &tablePath);

    QString m_fileName;
    WeakRef<TEntity> m_layer;
    QString m_comment;
    bool m_exportDBF = false;
    QString m_crtFileName;
    int m_shapeType = 0;
    ChildField<TStringListElement> m_transferModel;
    ChildField<TStringListElement> m_dbfDefinition;
    ChildField<TGeometryElementCollection> m_exportLayer;

    // During a run: the files' bytes and the table.
    QByteArray m_shp;
    QByteArray m_shx;
    std::unique_ptr<ShapeDbfRows> m_table;
    // The box of the vertices written so far (all 0 for none).
    struct Box {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool empty = true;
        void add(double x, double y);
        void add(const Box &other);
    };
    Box m_fileBox;
};

} // namespace pluvo
