#pragma once

// What the loop-symbol editor and the half-loop pair editor share: the DET
// line layer and the SLU layer named by level paths and resolved again at
// every activation, a quadtree of each, the point-symbol library of the
// service folder, the mouse in model coordinates and the editor's state.

#include "gis/forest-editing/editors/t_SluckovaniStatus.h"
#include "platform/display/symbology/PointSymbols.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TLoopEditorBase : public TGraphicEditor {
    PLUVO_CLASS(TLoopEditorBase, TGraphicEditor)
public:
    TLoopEditorBase();

    QString DetLevel() const { return m_detLevel; }
    void SetDetLevel(const QString &name);
    QString SLULevel() const { return m_sluLevel; }
    void SetSLULevel(const QString &name);
    int PixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(int v) { m_pixelTolerance = v; }
    int Slucka() const { return m_slucka; }
    void SetSlucka(int v) { m_slucka = v; }

    TEntity *DetLines() const { return m_detLines.get(); }
    TRectEntityQTree *DetQT() const { return m_detQT.get(); }
    TRectEntityQTree *SLUQT() const { return m_sluQT.get(); }
    TTopoLSymbols *Symbols() const { return m_symbols.get(); }
    double X() const { return m_x; }
    double Y() const { return m_y; }
    TSluckovaniStatus SluckovaniStatus() const { return m_state; }

protected:
    TEntity *SluLayer() const { return m_sluLayer.get(); }
    // Both paths resolved anew.
    void ResolveLevels();
    // The quadtrees "DET QT" (unless `withDet` is off or there is no DET
    // layer) and "SLU QT" under the progress "Příprava vrstev...".
    void BuildQTrees(bool withDet);
    // The symbols of "Fonty.txt" in the service folder, drawn on the
    // editor's device; none without the file.
    void LoadSymbols();
    // In the preparation, or idle without high activity.
    bool IgnoresMouse() const;
    // A mouse move taken: the XOR drawing erased outside ssFind and the
    // mouse's model point kept; false when the editor ignores the mouse.
    bool TakeMouseMove(TPluvoMouseEvent *event);
    // The element enters the layer and its quadtree (the tree's root grows
    // when needed).
    static void AddToLayer(TElement *element, TEntity *layer, TRectEntityQTree *tree);

    double m_x = 0, m_y = 0;
    TSluckovaniStatus m_state = ssFind;

private:
    QString m_detLevel, m_sluLevel;
    int m_pixelTolerance = EditPixelTolerance;
    int m_slucka = 0;
    WeakRef<TEntity> m_detLines, m_sluLayer;
    ChildField<TRectEntityQTree> m_detQT, m_sluQT;
    ChildField<TTopoLSymbols> m_symbols;
};

} // namespace pluvo
