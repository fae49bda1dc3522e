#pragma once

// The map editor of hatched and felling areas. Their borders are not
// drawn: a click inside a frame unit (a stand group of the frame layer)
// builds the face of the line network under the click from the frame's
// border, the loop-symbol lines, the borders of the areas already made and
// the loose construction lines; Shift-clicks join neighbouring faces to it.
// The editor's dialog turns the face into an area of the target layer. A
// click on an existing area opens the same dialog to change it, to delete
// it (its border lines optionally back to the construction layer) or to
// turn its border into loop-symbol lines. Each of the four layers gets a
// quadtree on activation.

#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TEditorSRFPloch : public TGraphicEditor {
    PLUVO_CLASS(TEditorSRFPloch, TGraphicEditor)
public:
    QString FrameLevelName() const { return m_frameLevelName; }
    void SetFrameLevelName(const QString &name);
    QString TargetLevelName() const { return m_targetLevelName; }
    void SetTargetLevelName(const QString &name);
    QString ConstructLevelName() const { return m_constructLevelName; }
    void SetConstructLevelName(const QString &name);
    QString SluLevelName() const { return m_sluLevelName; }
    void SetSluLevelName(const QString &name);
    // Druh, Barva, Znacka and Symbol of new loop-symbol lines.
    int DefSluGroup() const { return m_defSluGroup; }
    void SetDefSluGroup(int v) { m_defSluGroup = v; }
    int DefSluColor() const { return m_defSluColor; }
    void SetDefSluColor(int v) { m_defSluColor = v; }
    int DefSluSymbol() const { return m_defSluSymbol; }
    void SetDefSluSymbol(int v) { m_defSluSymbol = v; }
    int DefSluSymbolExtra() const { return m_defSluSymbolExtra; }
    void SetDefSluSymbolExtra(int v) { m_defSluSymbolExtra = v; }

    TEntity *FrameLevel() const { return m_frameLevel.get(); }
    TEntity *TargetLevel() const { return m_targetLevel.get(); }
    TEntity *ConstructLevel() const { return m_constructLevel.get(); }
    TEntity *SluLevel() const { return m_sluLevel.get(); }
    TRectEntityQTree *FrameQT() const { return m_frameQT.get(); }
    TRectEntityQTree *TargetQT() const { return m_targetQT.get(); }
    TRectEntityQTree *ConstructQT() const { return m_constructQT.get(); }
    TRectEntityQTree *SluQT() const { return m_sluQT.get(); }
    double X() const { return m_x; }
    double Y() const { return m_y; }
    bool TargetFound() const { return m_targetFound; }
    bool FrameFound() const { return m_frameFound; }
    TGeometryElement *BigFrame() const { return m_bigFrame.get(); }
    TAreaElement *Frame() const { return m_frame.get(); }
    TEntity *Areas() const { return m_areas.get(); }
    TAreaElement *Area() const { return m_area.get(); }
    TGeometryElement *GArea() const { return m_gArea.get(); }

    void RegisterCursors() override;
    void On_Activate() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void XORDraw() override;

private:
    // What lies under the pointer at the event's place while choosing: a
    // hatched area of the target layer, else a stand group of the frame
    // layer (the cursor says which).
    void findUnder(TPluvoMouseEvent *event);
    void prepareTrees();
    TRectEntityQTree *treeOf(TEntity *level, const QString &name);
    // The element of the tree at the point (tolerance 0), found by the
    // editor's own finder (target) or the frame finder.
    TElement *findIn(TRectEntityQTree *tree, double x, double y, bool frameFinder);
    // The part of the object's geometry holding the point.
    static TAreaElement *partAt(TGeometryElement *object, double x, double y);
    // The frame's lines and the loop-symbol lines near it as copies, into
    // `lines`; with `all` also the area and construction lines near it,
    // shared.
    void gatherLines(TEntity *lines, bool all);
    void makeFace();
    void joinFaceAt(double x, double y);
    void releaseFaceLines();
    void returnLines(TAreaElement *area);
    void buildSluLines(TAreaElement *face);
    void runDialog(TPluvoMouseEvent *event);
    void applyDialogResult(TPluvoDialog *dialog, bool isNew);
    void endAction();
    bool announce(TElement *extent, bool killExtent);
    void setArea(TAreaElement *area) { HoldEditedChild(*this, m_area, area); }
    void setGArea(TGeometryElement *object) { HoldEditedChild(*this, m_gArea, object); }

    QString m_frameLevelName, m_targetLevelName, m_constructLevelName, m_sluLevelName;
    int m_defSluGroup = 0, m_defSluColor = 0, m_defSluSymbol = 0, m_defSluSymbolExtra = 0;
    WeakRef<TEntity> m_frameLevel, m_targetLevel, m_constructLevel, m_sluLevel;
    ChildField<TRectEntityQTree> m_frameQT, m_targetQT, m_constructQT, m_sluQT;
    ChildField<TFindRectEntityInQTreeByXY> m_frameFinder;
    double m_x = 0, m_y = 0;
    bool m_targetFound = false, m_frameFound = false;
    WeakRef<TGeometryElement> m_bigFrame;
    WeakRef<TAreaElement> m_frame;
    ChildField<TRectEntity> m_lines;
    ChildField<TEntity> m_areas;
    ChildField<TAreaElement> m_area;
    ChildField<TGeometryElement> m_gArea;
};

} // namespace pluvo
