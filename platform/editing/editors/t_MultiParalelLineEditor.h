#pragma once

// The parallel-line editor: groups of parallel TopoL lines such as a road
// axis with its two edges. A new line is drawn as the axis, its two side
// lines at Distance shown beside it while drawing; storing makes the axis
// in the main level and the two side lines in the second level. A line of
// the main level picked instead gets new lines on the side the mouse is
// on: one at Distance with the axis attributes and, unless SimpleParalel,
// one at twice Distance with the side-line attributes. Distance, the
// attributes and the arc step of rounded outer corners are edited in the
// parallel-line dialog.

#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"

#include <vector>

namespace pluvo {

class TTopolLineElement;

class TMultiParalelLineEditor : public TPolyLineEditorNoFrame {
    PLUVO_CLASS(TMultiParalelLineEditor, TPolyLineEditorNoFrame)
public:
    // Setting the name finds the level at once.
    QString Level1Name() const { return m_level1Name; }
    void SetLevel1Name(const QString &name);
    TEntity *Level1() const { return m_level1.get(); }
    TRectEntityQTree *LevelQT1() const { return m_levelQT1.get(); }
    double Distance() const { return m_distance; }
    void SetDistance(double d) { m_distance = d; }
    int CentralLineGroup() const { return m_centralGroup; }
    void SetCentralLineGroup(int v) { m_centralGroup = v; }
    int CentralLineColor() const { return m_centralColor; }
    void SetCentralLineColor(int v) { m_centralColor = v; }
    int CentralLineSymbol() const { return m_centralSymbol; }
    void SetCentralLineSymbol(int v) { m_centralSymbol = v; }
    int SatelitLineGroup() const { return m_satelitGroup; }
    void SetSatelitLineGroup(int v) { m_satelitGroup = v; }
    int SatelitLineColor() const { return m_satelitColor; }
    void SetSatelitLineColor(int v) { m_satelitColor = v; }
    int SatelitLineSymbol() const { return m_satelitSymbol; }
    void SetSatelitLineSymbol(int v) { m_satelitSymbol = v; }
    int AtrPuv() const { return m_atrPuv; }
    void SetAtrPuv(int v) { m_atrPuv = v; }
    bool SimpleParalel() const { return m_simpleParalel; }
    void SetSimpleParalel(bool on) { m_simpleParalel = on; }
    bool UseArcStep() const { return m_useArcStep; }
    void SetUseArcStep(bool on) { m_useArcStep = on; }
    // Percent of the offset.
    double ArcStep() const { return m_arcStep; }
    void SetArcStep(double v) { m_arcStep = v; }
    // The side chosen for a picked line: true is right of its direction.
    bool RSide() const { return m_rSide; }

    // An arc step of 0 or less is 5 with the arcs off; above 99 it is 99.
    void ClampArcStep();
    // The vertices of the edited line offset by the distance to a side.
    std::vector<TDoubleCoord> OffsetLine(double distance, bool right) const;

    void RegisterCursors() override;
    void On_Activate() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void XORDraw() override;
    void ExecuteDialog() override;
    void StoreObject() override;
    void ClearTopology(TEntity *level, TRectEntity *rel, TRectEntity *r) override;
    void PrepareQTree() override;

private:
    TTopolLineElement *newLine(const std::vector<TDoubleCoord> &vertices, int group, int color, int symbol) const;
    // Puts a line into the second level (and its quadtree); false when
    // there is no second level.
    bool addToLevel1(TTopolLineElement *line);
    void addToLevel(TElement *line);
    void drawOffset(double distance, bool right);
    void finishStore();

    QString m_level1Name;
    WeakRef<TEntity> m_level1;
    ChildField<TRectEntityQTree> m_levelQT1;
    double m_distance = 0;
    int m_centralGroup = 0, m_centralColor = 0, m_centralSymbol = 0;
    int m_satelitGroup = 0, m_satelitColor = 0, m_satelitSymbol = 0;
    int m_atrPuv = 0;
    bool m_simpleParalel = false;
    bool m_useArcStep = false;
    double m_arcStep = 0;
    bool m_rSide = false;
};

} // namespace pluvo
