#pragma once

// The layer line editor: picks the lines of one layer (and of the layers
// of the same name in auxiliary projects) through its own quadtree, edits
// them vertex by vertex, snaps to the lines of chosen snap layers, and on
// store puts the line back into the layer it came from, into the quadtree,
// and, when asked, clears the topology of the lines around it.

#include "platform/editing/editors/t_PolyElementEditor.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <functional>
#include <vector>

namespace pluvo {

class TPolyLineAreaElement;
class TRectEntity;
class TRectEntityQTree;

class TPolyLineEditorNoFrame : public TPolyLineEditor {
    PLUVO_CLASS(TPolyLineEditorNoFrame, TPolyLineEditor)
public:
    QString LevelName() const { return m_levelName; }
    void SetLevelName(const QString &name);
    TEntity *Level() const { return m_level.get(); }
    void SetLevel(TEntity *level) { m_level = level; }
    TRectEntityQTree *LevelQT() const { return m_levelQT.get(); }
    int PixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(int pixels) { m_pixelTolerance = pixels; }
    bool Topology() const { return m_topology; }
    void SetTopology(bool on) { m_topology = on; }
    TRectEntityQTree *SnapQT() const { return m_snapQT.get(); }
    QString SnapLevels() const { return m_snapLevels; }
    void SetSnapLevels(const QString &levels) { m_snapLevels = levels; }
    QString AuxLevelName() const { return m_auxLevelName; }
    void SetAuxLevelName(const QString &name) { m_auxLevelName = name; }
    QString AuxProjectsName() const { return m_auxProjectsName; }
    void SetAuxProjectsName(const QString &name) { m_auxProjectsName = name; }
    TEntity *AuxProjects() const { return m_auxProjects.get(); }
    QString AuxSnapLevels() const { return m_auxSnapLevels; }
    void SetAuxSnapLevels(const QString &levels) { m_auxSnapLevels = levels; }
    QString ActualProjectName() const { return m_actualProjectName; }
    void SetActualProjectName(const QString &name) { m_actualProjectName = name; }
    QString OnProjectChangeScript() const { return m_onProjectChangeScript; }
    void SetOnProjectChangeScript(const QString &file) { m_onProjectChangeScript = file; }
    TEntity *ActualLevel() const { return m_actualLevel.get(); }
    TEntity *ActualProject() const { return m_actualProject.get(); }
    bool CheckLineClass() const { return m_checkLineClass; }
    void SetCheckLineClass(bool on) { m_checkLineClass = on; }

    virtual void ClearTopology(TEntity *level, TRectEntity *rel, TRectEntity *r);
    virtual void PrepareQTree();
    virtual void PrepareSnapQTree();

    void RegisterCursors() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_Activate() override;
    void StoreObject() override;
    void DeleteObject() override;
    void RestoreObject() override;
    void NextNearLine() override;
    // The line and the ends of the other lines that follow its dragged end.
    void XORDraw() override;

    void SendProjectChange();
    void FindLevel_ProjectEntity(TElement *element, TEntity *&level, TEntity *&project);
    void CHangeSelectCursor();

protected:
    TEntity *ChangedProject() const override { return m_actualProject.get(); }
    // An end vertex of a chosen line dragged from where it lay takes the
    // ends of the layer's other lines at that node (and the line's other
    // end when it closes there) with it, as the node moves.
    void DoStartDrag() override;
    void DraggedVertexMoved() override;
    // Not onto a line that follows the dragged end: the node would hold on
    // to where it was.
    bool MaySnapTo(const TElement *line) const override;
    // The end of a chosen line leaves its node only when no area borders
    // on the line (its border would open between the areas), and at a
    // node where other lines end only when the user says so.
    bool MayRemoveVertex(int index) override;
    // A changed line whose areas (or those of the lines at a dragged node)
    // no longer close is not stored: the areas' fills would leave the
    // border lines and a hole would open between them.
    bool RefuseStore() override;
    void SetActualLevelAndProject(TEntity *level, TEntity *project)
    {
        m_actualLevel = level;
        m_actualProject = project;
    }
    // Takes the line found under the mouse (or the next near line) for
    // editing.
    void TakeLine(TElement *line, bool fromNearLines);
    // The element the last search found under the mouse.
    TElement *FoundLine();
    bool IsLine(const TElement *element) const;

private:
    // A line end at the node of a dragged end vertex (the leader), which
    // moves with it: the vertex, its line and what the layer's tree holds
    // of it (none for the edited line's own other end), where it lay and
    // the line's box before.
    struct NodeEnd {
        WeakRef<T2DCoordinate> leader, vertex;
        WeakRef<TRectEntity> element;
        WeakRef<TPolyLineElement> line;
        TDoubleCoord was;
        TDoubleRect box;
    };
    // The ends at the node where the vertex lies, once per vertex an edit
    // drags.
    void gatherNodeEnds(T2DCoordinate *leader);
    // The areas of the map bordered by the line: those drawn by a map
    // object in a layer beside the line's (an area the area editor only
    // formed, or a check's error element, is none).
    std::vector<TPolyLineAreaElement *> mapAreasOf(const TPolyElement *line) const;
    // The areas bordered by the line whose border closes now: an edit
    // must leave them closed.
    void rememberClosedBorders(TPolyElement *line);
    // A chosen line bordering areas of the map is not deleted: they would
    // keep it as their border while the layer lost it. Tells the user why
    // and how to proceed.
    bool refuseDelete();
    // The layer's other lines whose boxes reach the point, each with what
    // the layer's tree holds of it.
    void linesAt(double x, double y, const std::function<void(TRectEntity *, TPolyLineElement *)> &visit);
    // The ends of the layer's other lines (and the edited line's other
    // end) lying where the edited line's end lies.
    int otherEndsAt(int endIndex);
    // The other lines' segments at the node, drawn in XOR.
    void drawNodeEnds();
    // The lines that followed get their boxes, label points, areas and
    // places in the tree anew and are redrawn; the list is emptied.
    void finishNodeEnds();
    void addLinesOf(TEntity *layer, TEntity *work);
    // The pointer at the event's place, and the line under it searched.
    void findLineUnder(TPluvoMouseEvent *event);

    QString m_levelName;
    WeakRef<TEntity> m_level;
    ChildField<TRectEntityQTree> m_levelQT;
    int m_pixelTolerance = 0;
    bool m_topology = false;
    // The last press came while no line was edited.
    bool m_pressedToChoose = false;
    std::vector<NodeEnd> m_nodeEnds;
    std::vector<WeakRef<T2DCoordinate>> m_nodeLeaders;
    std::vector<WeakRef<TPolyLineAreaElement>> m_closedBorders;
    ChildField<TRectEntityQTree> m_snapQT;
    QString m_snapLevels;
    QString m_auxLevelName;
    QString m_auxProjectsName;
    WeakRef<TEntity> m_auxProjects;
    QString m_auxSnapLevels;
    QString m_actualProjectName = QStringLiteral("Main");
    QString m_onProjectChangeScript;
    WeakRef<TEntity> m_actualLevel;
    WeakRef<TEntity> m_actualProject;
    bool m_checkLineClass = false;
};

} // namespace pluvo
