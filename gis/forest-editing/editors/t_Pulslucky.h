#pragma once

// The map editor of half-loop pairs. Two areas lying apart are tied by a
// pair of half-loop symbols, one on each of two boundary lines, turned half
// a turn against each other. A pair is two TopoL points of the SLU point
// layer, both snapped onto lines of the DET line layer: the first with
// Presnost 10, the second right after it with Presnost 11. The pair is found
// again by that order. A click on a DET line starts a pair, a second click
// on a line stores it; a click on an existing point deletes it with its
// partner after a question; any other button drops the pair being placed.

#include "gis/forest-editing/editors/t_SluckovaniStatus.h"
#include "platform/display/symbology/PointSymbols.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_SnapTool.h"

namespace pluvo {

class TPulslucky : public TGraphicEditor {
    PLUVO_CLASS(TPulslucky, TGraphicEditor)
public:
    TPulslucky();

    QString DetLevel() const { return m_detLevel; }
    void SetDetLevel(const QString &name);
    QString SLULevel() const { return m_sluLevel; }
    void SetSLULevel(const QString &name);
    int PixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(int v) { m_pixelTolerance = v; }
    int Slucka() const { return m_slucka; }
    void SetSlucka(int v) { m_slucka = v; }
    int Group() const { return m_group; }
    void SetGroup(int v) { m_group = v; }
    int GroupColor() const { return m_groupColor; }
    void SetGroupColor(int v) { m_groupColor = v; }
    double MinDistance() const { return m_minDistance; }
    void SetMinDistance(double v) { m_minDistance = v; }

    TEntity *DetLines() const { return m_detLines.get(); }
    TEntity *SluPoints() const { return m_sluPoints.get(); }
    TRectEntityQTree *DetQT() const { return m_detQT.get(); }
    TRectEntityQTree *SLUQT() const { return m_sluQT.get(); }
    TPointLineSnapTool *SnapTool() const { return m_snapTool.get(); }
    TTopoLSymbols *Symbols() const { return m_symbols.get(); }
    double X() const { return m_x; }
    double Y() const { return m_y; }
    TSluckovaniStatus SluckovaniStatus() const { return m_state; }
    void SetSluckovaniStatus(TSluckovaniStatus state);
    bool SluFound() const { return m_sluFound; }
    bool Snapped() const { return m_snapped; }
    TTopolPointElement *S1() const { return m_s1.get(); }
    TTopolPointElement *S2() const { return m_s2.get(); }
    TDoubleCoord FirstPoint() const { return m_first; }
    TDoubleCoord SecondPoint() const { return m_second; }

    void RegisterCursors() override;
    void On_Activate() override;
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
    bool ignoresMouse() const;
    bool snapAt(double x, double y);
    void storePoint(const TDoubleCoord &at, double angle, int presnost);
    void paintSymbol(const TDoubleCoord &at, double angle, int color);
    void dropPoint(WeakRef<TTopolPointElement> &point);

    QString m_detLevel, m_sluLevel;
    int m_pixelTolerance = EditPixelTolerance;
    int m_slucka = 0, m_group = 0, m_groupColor = 0;
    double m_minDistance = 2.0;
    WeakRef<TEntity> m_detLines, m_sluPoints;
    ChildField<TRectEntityQTree> m_detQT, m_sluQT;
    ChildField<TPointLineSnapTool> m_snapTool;
    ChildField<TTopoLSymbols> m_symbols;
    double m_x = 0, m_y = 0;
    TSluckovaniStatus m_state = ssFind;
    bool m_sluFound = false, m_snapped = false;
    WeakRef<TTopolPointElement> m_s1, m_s2;
    TDoubleCoord m_first, m_second;
};

} // namespace pluvo
