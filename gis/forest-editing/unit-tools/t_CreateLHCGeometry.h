#pragma once

// TCreateLHCGeometry: the units of one level of the forest model (the PRL
// units, by default the stands) get their area geometry from the boundary
// lines of the detail layer. Lines between two detail units of the same
// PRL unit are left out; the areas the remaining lines enclose are built
// once and each is given to the PRL unit above the detail unit under its
// label point. Driven by scripts through its published properties; asks
// and reports through message boxes.

#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TCreateLHCGeometry : public TTool {
    PLUVO_CLASS(TCreateLHCGeometry, TTool)
public:
    // Error codes of a run (the last missing property is reported).
    static constexpr int kNoDetLines = 1;
    static constexpr int kNoUnitAreas = 2;
    static constexpr int kNoForestModel = 4;
    static constexpr int kUnknownFrameClass = 8;

    void DoIt() override;
    // Empties the unit layers (unless DontRemoveOldGeometry) and resets the
    // PRL units of the model into ARE_Unit.
    void ResetAll();

    TEntity *LIN_DET() const { return m_linDet; }
    void SetLIN_DET(TEntity *e) { m_linDet = e; }
    TEntity *ARE_Unit() const { return m_areUnit; }
    void SetARE_Unit(TEntity *e) { m_areUnit = e; }
    TEntity *LIN_Unit() const { return m_linUnit; }
    void SetLIN_Unit(TEntity *e) { m_linUnit = e; }
    Tgis_ForestModel *ForestModel() const { return m_model; }
    void SetForestModel(Tgis_ForestModel *m) { m_model = m; }
    QString UnitClassName() const { return m_unitClassName; }
    void SetUnitClassName(const QString &v) { m_unitClassName = v; }
    QString FrameClassName() const { return m_frameClassName; }
    void SetFrameClassName(const QString &v) { m_frameClassName = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    int UnitColor() const { return m_unitColor; }
    void SetUnitColor(int v) { m_unitColor = v; }
    bool KURespect() const { return m_kuRespect; }
    void SetKURespect(bool v) { m_kuRespect = v; }
    bool DontRemoveOldGeometry() const { return m_dontRemoveOldGeometry; }
    void SetDontRemoveOldGeometry(bool v) { m_dontRemoveOldGeometry = v; }
    bool WithoutFinishPrompt() const { return m_withoutFinishPrompt; }
    void SetWithoutFinishPrompt(bool v) { m_withoutFinishPrompt = v; }
    bool FreeEmptyUnit() const { return m_freeEmptyUnit; }
    void SetFreeEmptyUnit(bool v) { m_freeEmptyUnit = v; }

    bool NoLines() const { return m_noLines; }
    const ClassInfo *UnitClass() const { return m_unitClass; }
    void SetUnitClass(const ClassInfo *c) { m_unitClass = c; }
    const ClassInfo *FrameClass() const { return m_frameClass; }
    void SetFrameClass(const ClassInfo *c) { m_frameClass = c; }

    // The counts of the last run: areas built from the gathered lines,
    // given to a unit, and discarded (no unit under the label point).
    int AreasBuilt() const { return m_built; }
    int AreasAssigned() const { return m_assigned; }
    int AreasDiscarded() const { return m_built - m_assigned; }
    // The lines the last run gathered as PRL boundaries.
    int LinesGathered() const { return m_gathered; }

private:
    QString withComment(const QString &text) const;
    void resetUnit(Tgis_ForestUnit &unit);
    void resetBelow(Tgis_ForestUnit &unit);

    WeakRef<TEntity> m_linDet;
    WeakRef<TEntity> m_areUnit;
    WeakRef<TEntity> m_linUnit;
    WeakRef<Tgis_ForestModel> m_model;
    QString m_unitClassName;
    QString m_frameClassName;
    QString m_comment;
    int m_unitColor = 0;
    bool m_kuRespect = false;
    bool m_dontRemoveOldGeometry = false;
    bool m_withoutFinishPrompt = false;
    bool m_freeEmptyUnit = false;
    bool m_noLines = false;
    const ClassInfo *m_unitClass = nullptr;
    const ClassInfo *m_frameClass = nullptr;
    int m_built = 0;
    int m_assigned = 0;
    int m_gathered = 0;
};

} // namespace pluvo
