#pragma once

// Writing TopoL lines, areas and points into a block folder. Before the
// lines are written they are numbered and their connections to the next
// lines at both ends (DrziSe) are read from the nodes of the line network;
// areas are numbered, enclaves get their father's number, and every
// boundary line learns the numbers of the areas on its left and right.
// The attribute records and the registration of each object are those of
// the export base.

#include "platform/core/elements/WeakRef.h"
#include "platform/exchange/TopolConnections.h"
#include "platform/exchange/export/t_ExportTopolElements.h"
#include "platform/exchange/topol/e_TopolDBFTable.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TTopolLineElement;
class TTopolAreaElement;

// Numbers the TopoL lines of the Input 1..n and fills their connections.
class TPrepareExportLinesToTopol : public TTool {
    PLUVO_CLASS(TPrepareExportLinesToTopol, TTool)
public:
    bool NoTopology() const { return m_noTopology; }
    void SetNoTopology(bool v) { m_noTopology = v; }
    void DoIt() override;
    // The connections at both ends from the nodes there; an end without a
    // node keeps what the line had.
    void FillLineConnections(TTopolLineElement *line);

private:
    int m_topolNo = 0;
    bool m_noTopology = false;
};

class TExportLinesToTopol : public TExportTopolElements {
    PLUVO_CLASS(TExportLinesToTopol, TExportTopolElements)
public:
    bool NoTopology() const { return m_noTopology; }
    void SetNoTopology(bool v) { m_noTopology = v; }
    void DoIt() override;

private:
    bool m_noTopology = false;
};

// Numbers the TopoL areas of the Input (ID and Cislo alike) and gives the
// enclaves of each area its number as their father.
class TPrepareExportAreasToTopol : public TTool {
    PLUVO_CLASS(TPrepareExportAreasToTopol, TTool)
public:
    // The boundary lines; extracted from the Input on first use when not
    // given (whoever asked for them frees them then).
    TEntity *GetLines();
    TEntity *Lines() const { return m_lines.get(); }
    void SetLines(TEntity *v) { m_lines = v; }
    int Druh() const { return m_druh; }
    void SetDruh(int v) { m_druh = v; }
    void DoIt() override;

private:
    void collectEnclaves(TTopolAreaElement *father, std::vector<TTopolAreaElement *> &found);

    WeakRef<TEntity> m_lines;
    int m_druh = 0;
    int m_topolNo = 0;
};

class TExportAreasToTopol : public TExportTopolElements {
    PLUVO_CLASS(TExportAreasToTopol, TExportTopolElements)
public:
    TEntity *Lines() const { return m_lines.get(); }
    void SetLines(TEntity *v) { m_lines = v; }
    qint16 DruhLinii() const { return m_druhLinii; }
    void SetDruhLinii(qint16 v) { m_druhLinii = v; }
    bool DBFLinii() const { return m_dbfLinii; }
    void SetDBFLinii(bool v) { m_dbfLinii = v; }
    qint16 DruhPloch() const { return m_druhPloch; }
    void SetDruhPloch(qint16 v) { m_druhPloch = v; }
    QString AreaExportComment() const { return m_areaComment; }
    void SetAreaExportComment(const QString &v) { m_areaComment = v; }
    QString LinesExportComment() const { return m_linesComment; }
    void SetLinesExportComment(const QString &v) { m_linesComment = v; }

    void DoIt() override;
    virtual void ExportLines();
    virtual void ExportAreas();

private:
    // The number of the input's area holding the line with that walking
    // flag; -1 for none.
    int areaOfLine(TTopolLineElement *line, bool begin) const;

    WeakRef<TEntity> m_lines;
    qint16 m_druhLinii = 0;
    bool m_dbfLinii = false;
    qint16 m_druhPloch = 0;
    QString m_areaComment;
    QString m_linesComment;
};

// The area export whose objects take their attribute values from the areas
// of a quadtree that cover their reference point, renamed by the control
// folder's transfer script of the object's kind ("P0007.TDS": source and
// target name a line).
class TExportAreasToTopolPropsFromAreaQTree : public TExportAreasToTopol {
    PLUVO_CLASS(TExportAreasToTopolPropsFromAreaQTree, TExportAreasToTopol)
public:
    TRectEntityQTree *AreaQTree() const { return m_areaQTree.get(); }
    void SetAreaQTree(TRectEntityQTree *v) { m_areaQTree = v; }
    void ExportObject(TTopoLElement *element) override;

private:
    // Appends the area's values the script of the kind names; a kind
    // without a script transfers nothing.
    void transferValues(TElement *area, int druh, TEntity *values);

    WeakRef<TRectEntityQTree> m_areaQTree;
    ChildField<TMovedItemContainer> m_transferScript;
};

class TExportPointsToTopol : public TExportTopolElements {
    PLUVO_CLASS(TExportPointsToTopol, TExportTopolElements)
public:
    void DoIt() override;
    virtual void ExportPoints();
};

} // namespace pluvo
