#pragma once

// TDxfImport: reads a drawing in the DXF text format into TopoL lines.
// Lines, polylines, arcs and circles become TTopolLineElement elements with
// a polyline geometry in Lines; block definitions are read into entities of
// their own under BLOCKS, and an insertion copies its block's lines moved
// from the block's base point to the insertion point, scaled and rotated.
// The layer and line-type tables are listed in the protocol; everything
// else (points, texts, ellipses, splines, hatches, header and objects) is
// passed over. Polyline bulges are not read: a bulged segment comes in as
// its chord.
//
// The file is read whole and walked as pairs of lines (a group code and its
// value); a file that ends inside an entity, a block, a table or a section
// ends the reading there with what was made.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

#include <vector>

namespace pluvo {

class TPolyLineElement;
class TTopolLineElement;

class TDxfImport : public TTool {
    PLUVO_CLASS(TDxfImport, TTool)
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    TEntity *Lines() const { return m_lines.get(); }
    void SetLines(TEntity *v) { m_lines = v; }
    TEntity *Blocks();
    TEntity *Entities();
    TEntity *ActualEntity() const { return m_actual.get(); }
    void SetActualEntity(TEntity *v) { m_actual = v; }
    bool NextEntityReady() const { return m_nextEntityReady; }
    void SetNextEntityReady(bool v) { m_nextEntityReady = v; }

    void DoIt() override;
    // Reads the drawing from its content (the fuzz harness and tests).
    void ReadContent(const QByteArray &content);

    // The next pair; false at the end of the file (a code without its value
    // keeps the previous value).
    bool ReadGroupValue();
    bool EndOfSection() const;
    bool EndOfTable() const;
    void ReadSection();
    void ReadTABLES();
    void ReadTable();
    void ReadLTYPE();
    void ReadLAYER();
    void ReadBlocks();
    void ReadBlock();
    void ReadENTITIES();
    void ReadEntity();
    void ReadLine();
    void ReadLWPolyLine();
    void ReadPolyLine();
    void ReadVertex(double &x, double &y);
    void ReadArc();
    void ReadCircle();
    void ReadInsert();

    int GroupCode() const { return m_code; }
    QString GroupValue() const { return m_value; }

private:
    // A new line element with an empty polyline in the actual entity.
    TTopolLineElement *newLine(qint16 druh, qint16 barva, TPolyLineElement *&poly);
    // The arc's points from start to end (radians) into the polyline.
    void arcPoints(TPolyLineElement &poly, double cx, double cy, double r, double start, double end);
    void finishLine(TPolyLineElement &poly);
    // The groups of an arc or circle up to the next entity; false (with
    // the protocol line and the handle) for a radius of 0.
    bool readCircleGroups(const QString &zeroRadius, double &cx, double &cy, double &r, double &start, double &end);
    double number() const;
    void protocol(const QString &text);
    // The message that the file cannot be read, and why.
    void refuse(const QString &why);
    // The message that an insertion goes beyond a bound, once a file.
    void insertLimit(const QString &what);
    // A line without vertices leaves the actual entity with a protocol
    // line; false when it has vertices.
    bool dropWithoutVertices(TTopolLineElement *line, const QString &entity);

    QString m_fileName;
    WeakRef<TEntity> m_lines;
    ChildField<TEntity> m_blocks;
    ChildField<TEntity> m_entities;
    WeakRef<TEntity> m_actual;
    bool m_nextEntityReady = false;

    QList<QByteArray> m_textLines;
    int m_nextLine = 0;
    bool m_eof = false;
    qint64 m_position = 0;
    qint64 m_step = 1;
    qint64 m_reported = 0;
    int m_code = -1;
    QString m_value;

    // Per block name: how deep the insertions made in the block nest.
    QHash<QString, int> m_insertDepths;
    // What insertions made in this file, and whether a bound was said.
    qint64 m_insertedElements = 0;
    qint64 m_insertedVertices = 0;
    bool m_insertLimitReported = false;
    // The vertices of the polyline being read, x and y by turns.
    std::vector<double> m_vertexRun;
};

} // namespace pluvo
