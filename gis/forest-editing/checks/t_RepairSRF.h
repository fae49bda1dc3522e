#pragma once

// TRepairSRF: rebuilds a layer of hatched areas (or of felling areas) from
// its boundary lines. The lines are copied, aligned to the stand-group
// boundaries (the reference lines) and cleaned; areas are built from them
// and each takes the attributes of the old area its label point lies in;
// the lines between areas of equal attributes are dropped; the final
// areas are built and replace the layer's content. What finds no match is
// gathered in the error collections of "Chyby" for review.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_GECollections.h"

namespace pluvo {

class TRepairSRF : public TTool {
    PLUVO_CLASS(TRepairSRF, TTool)
public:
    // Built areas below this size are reported.
    static constexpr double kSmallArea = 50.0;

    void DoIt() override;
    // The steps of a run, in this order.
    void FindRefLinesCopy();
    void FindLinesCopy();
    void ClearLines();
    void MakeNewAreas();
    void RemovePseudoBorders();
    void MakeClearAreas();
    // Nothing is left to do for felling areas: each copy keeps the stand
    // group of the old area it came from.
    void ConnectTEZ() {}

    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    TEntity *DETLines() const { return m_detLines.get(); }
    void SetDETLines(TEntity *v) { m_detLines = v; }
    TElement *RefAreas() const { return m_refAreas.get(); }
    void SetRefAreas(TElement *v) { m_refAreas = v; }
    // The layer being repaired: the Input when it is an entity.
    TElement *SRFAre() const { return layer(); }
    void SetSRFAre(TElement *v) { SetInput(v); }
    bool TEZ() const { return m_tez; }
    void SetTEZ(bool v) { m_tez = v; }
    TOwnerEntity *Errors() const { return m_errors.get(); }
    TPolyLineCollection *Lines() const { return m_lines.get(); }
    TPolyLineCollection *RefLines() const { return m_refLines.get(); }
    TAreaCollection *NewAreas1() const { return m_newAreas1.get(); }
    // "Malé plochy", "Malé neplochy", "Ztracené plochy", "Velké neplochy".
    TAreaCollection *Err1() const { return m_err1.get(); }
    TAreaCollection *Err3() const { return m_err3.get(); }
    TAreaCollection *Err2() const { return m_err2.get(); }
    TAreaCollection *Err4() const { return m_err4.get(); }

private:
    TEntity *layer() const { return ElementAs<TEntity>(Input()); }
    // Frees the lines of the collection the test picks, from the last to
    // the first, with a turn of the message loop after each.
    template <typename Test> void freeLines(TEntity &lines, Test &&test);
    // A new area collection of the tool (the earlier run's stays a child).
    TAreaCollection *newAreaCollection(ChildField<TAreaCollection> &field, TEntity &owner, const QString &name);
    // Lists in "Ztracené plochy" the old areas the rebuilt layer lost.
    void listLostAreas(TEntity &areas, TAreaCollection &result);

    double m_tolerance = 0.0;
    WeakRef<TEntity> m_detLines;
    WeakRef<TElement> m_refAreas;
    bool m_tez = false;
    ChildField<TOwnerEntity> m_errors;
    ChildField<TPolyLineCollection> m_lines;
    ChildField<TPolyLineCollection> m_refLines;
    ChildField<TAreaCollection> m_newAreas1;
    ChildField<TAreaCollection> m_err1;
    ChildField<TAreaCollection> m_err3;
    ChildField<TAreaCollection> m_err2;
    ChildField<TAreaCollection> m_err4;
};

} // namespace pluvo
