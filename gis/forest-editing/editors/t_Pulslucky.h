#pragma once

// The map editor of half-loop pairs. Two areas lying apart are tied by a
// pair of half-loop symbols, one on each of two boundary lines, turned half
// a turn against each other. A pair is two TopoL points of the SLU point
// layer, both snapped onto lines of the DET line layer: the first with
// Presnost 10, the second right after it with Presnost 11. The pair is found
// again by that order. A click on a DET line starts a pair, a second click
// on a line stores it; a click on an existing point deletes it with its
// partner after a question; any other button drops the pair being placed.

#include "gis/forest-editing/editors/t_LoopEditorBase.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/spatial/t_SnapTool.h"

namespace pluvo {

class TPulslucky : public TLoopEditorBase {
    PLUVO_CLASS(TPulslucky, TLoopEditorBase)
public:
    TPulslucky();

    int Group() const { return m_group; }
    void SetGroup(int v) { m_group = v; }
    int GroupColor() const { return m_groupColor; }
    void SetGroupColor(int v) { m_groupColor = v; }
    double MinDistance() const { return m_minDistance; }
    void SetMinDistance(double v) { m_minDistance = v; }

    TEntity *SluPoints() const { return SluLayer(); }
    TPointLineSnapTool *SnapTool() const { return m_snapTool.get(); }
    void SetSluckovaniStatus(TSluckovaniStatus state);
    bool SluFound() const { return m_sluFound; }
    bool Snapped() const { return m_snapped; }
    TTopolPointElement *S1() const { return m_s1.get(); }
    TTopolPointElement *S2() const { return m_s2.get(); }
    TDoubleCoord FirstPoint() const { return m_first; }
    TDoubleCoord SecondPoint() const { return m_second; }

    void RegisterCursors() override;
    void On_Activate() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void XORDraw() override;
    virtual void ChangeCursor();
    virtual void ChangePosition();

private:
    void PrepareQTrees();
    void StoreSlu();
    void DeleteSlu();
    void FindSecondPoint();
    bool snapAt(double x, double y);
    void storePoint(const TDoubleCoord &at, double angle, int presnost);
    void paintSymbol(const TDoubleCoord &at, double angle, int color);
    void dropPoint(WeakRef<TTopolPointElement> &point);

    int m_group = 0, m_groupColor = 0;
    double m_minDistance = 2.0;
    ChildField<TPointLineSnapTool> m_snapTool;
    bool m_sluFound = false, m_snapped = false;
    WeakRef<TTopolPointElement> m_s1, m_s2;
    TDoubleCoord m_first, m_second;
};

} // namespace pluvo
