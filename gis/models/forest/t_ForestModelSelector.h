#pragma once

// TForestModelSelector: the forest unit of a class (FrameClass) under a
// model point. A full search walks the management units down, testing
// boxes before geometry and entering only units whose box holds the point;
// units of ReferenceFrameClass are entered without a box test and the one
// the frame was found through is kept. The frame found stays as the
// output, and while the point stays on it the next run makes one box test
// and one hit test. The frame, the reference frame and the model are held
// as references that read none once the element is freed.

#include "gis/models/forest/e_ForestModel.h"
#include "platform/forms/t_InterfaceTool.h"

#include <array>

namespace pluvo {

class TForestModelSelector : public TFrameSelector {
    PLUVO_CLASS(TForestModelSelector, TFrameSelector)
public:
    TForestModelSelector();

    void FindInput() override;
    void DoIt() override;

    Tgis_ForestModel *ForestModel() const { return m_model; }
    void SetForestModel(Tgis_ForestModel *m) { m_model = m; }
    QString FrameClassName() const { return m_frameClassName; }
    void SetFrameClassName(const QString &name);
    QString ReferenceFrameClassName() const { return m_referenceClassName; }
    void SetReferenceFrameClassName(const QString &name);
    const ClassInfo *FrameClass() const { return m_frameClass; }
    void SetFrameClass(const ClassInfo *c) { m_frameClass = c; }
    const ClassInfo *ReferenceFrameClass() const { return m_referenceClass; }
    void SetReferenceFrameClass(const ClassInfo *c) { m_referenceClass = c; }
    Tgis_ForestUnit *ActualFrame() const { return ElementAs<Tgis_ForestUnit>(Output()); }
    void SetActualFrame(Tgis_ForestUnit *u) { SetOutput(u); }
    Tgis_ForestUnit *ActualReferenceFrame() const { return m_referenceFrame; }
    void SetActualReferenceFrame(Tgis_ForestUnit *u) { m_referenceFrame = u; }

    // A cursor of the model's shape for the callers; the selector itself
    // neither sets nor reads it.
    Tgis_LHC *ActualLHC() const { return m_cursor.LHC(); }
    void SetActualLHC(Tgis_LHC *u) { m_cursor.SetLHC(u); }
    Tgis_LS *ActualLS() const { return m_cursor.LS(); }
    void SetActualLS(Tgis_LS *u) { m_cursor.SetLS(u); }
    Tgis_Oddeleni *ActualOddeleni() const { return m_cursor.Oddeleni(); }
    void SetActualOddeleni(Tgis_Oddeleni *u) { m_cursor.SetOddeleni(u); }
    Tgis_Dilec *ActualDilec() const { return m_cursor.Dilec(); }
    void SetActualDilec(Tgis_Dilec *u) { m_cursor.SetDilec(u); }
    Tgis_Porost *ActualPorost() const { return m_cursor.Porost(); }
    void SetActualPorost(Tgis_Porost *u) { m_cursor.SetPorost(u); }
    Tgis_PorostniSkupina *ActualSkupina() const { return m_cursor.Skupina(); }
    void SetActualSkupina(Tgis_PorostniSkupina *u) { m_cursor.SetSkupina(u); }

    // Full searches run since the selector was made (the fast path's
    // proof).
    int FullSearches() const { return m_fullSearches; }
    // With RecordPath on, a full search that finds a frame keeps the units
    // it went down through: PathUnit(0) is the frame, the next its unit
    // above, the last the management unit. A unit freed since reads none.
    // Switching it on makes the next run search afresh.
    bool RecordPath() const { return m_recordPath; }
    void SetRecordPath(bool on);
    int PathLength() const { return m_pathLength; }
    Tgis_ForestUnit *PathUnit(int index) const;

private:
    Tgis_ForestUnit *searchBelow(Tgis_ItemsForestUnit *unit);

    WeakRef<Tgis_ForestModel> m_model;
    WeakRef<Tgis_ForestUnit> m_referenceFrame;
    ForestCursor m_cursor;
    const ClassInfo *m_frameClass = nullptr;
    const ClassInfo *m_referenceClass = nullptr;
    QString m_frameClassName;
    QString m_referenceClassName;
    int m_fullSearches = 0;
    static constexpr int kPathDepth = 8;
    void recordPathUnit(Tgis_ForestUnit *unit);
    bool m_recordPath = false;
    int m_pathLength = 0;
    std::array<WeakRef<Tgis_ForestUnit>, kPathDepth> m_path;
};

} // namespace pluvo
