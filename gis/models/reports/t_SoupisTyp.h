#pragma once

// The forest typology inventory: the areas of a stand layer overlaid with
// a layer of forest-typology areas, summed by forest type (LT) and by
// forest-type group with its management sets (SLT, CHS, PCHS), written
// with their shares into the workbook "Typologie".
//
// The overlay is made stand by stand: the boundary lines of both layers,
// netted once, are found near a stand through their quadtree, areas are
// built from those lines alone, and each piece lying in the stand is given
// to the typology area under its inside point.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TSoupisTyp : public TTool {
    PLUVO_CLASS(TSoupisTyp, TTool)
public:
    void DoIt() override;

    TEntity *AreTYP() const { return m_areTyp.get(); }
    void SetAreTYP(TEntity *e) { m_areTyp = e; }
    TEntity *LinTYP() const { return m_linTyp.get(); }
    void SetLinTYP(TEntity *e) { m_linTyp = e; }
    TEntity *ARE_() const { return m_are.get(); }
    void SetARE_(TEntity *e) { m_are = e; }
    TEntity *LIN_() const { return m_lin.get(); }
    void SetLIN_(TEntity *e) { m_lin = e; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }

    // Working collections, children of the tool, made on first use.
    TPolyLineString *Lines();
    TRectEntityQTree *LevelQT();
    TRectEntityQTree *AreTypQTree();
    // The summaries: a container per key with NAM, CHS, PCHS (texts) and
    // ARE (square metres while summing, hectares once written).
    TOwnerEntity *LTs();
    TOwnerEntity *SLTs();

    // The stages DoIt runs, for tests and scripts.
    void BuildLineIndex();
    void ComputeOverlay();
    // False when the workbook could not be saved (told already) or the
    // person cancelled its file.
    bool WriteWorkbook();

private:
    // Adds square metres to the record of the key, made on first use.
    void addToRecord(TOwnerEntity &summary, const QString &key, const QString &name, const QString &chs,
                     const QString &pchs, double area);
    void overlayStand(TElement *stand);

    WeakRef<TEntity> m_areTyp;
    WeakRef<TEntity> m_linTyp;
    WeakRef<TEntity> m_are;
    WeakRef<TEntity> m_lin;
    QString m_caption;
    // The file the last WriteWorkbook saved; empty when it saved none.
    QString m_workbookPath;

    ChildField<TPolyLineString> m_lines;
    ChildField<TRectEntityQTree> m_levelQt;
    ChildField<TRectEntityQTree> m_areTypQt;
    ChildField<TOwnerEntity> m_lts;
    ChildField<TOwnerEntity> m_slts;
};

} // namespace pluvo
