#pragma once

// Copies attribute values from the lines of one layer to the lines of
// another that pass through them: each target line is matched at its
// reference point against the source lines within Tolerance, and every row
// of the transfer model copies one source property into one target
// property.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

namespace pluvo {

class TTransferLineAttributes : public TTool {
    PLUVO_CLASS(TTransferLineAttributes, TTool)
public:
    void DoIt() override;
    // Indexes the source layer in SourceQT.
    void PrepareQTree();

    TEntity *SourceLevel() const { return m_sourceLevel; }
    void SetSourceLevel(TEntity *e) { m_sourceLevel = e; }
    TEntity *TargetLevel() const { return m_targetLevel; }
    void SetTargetLevel(TEntity *e) { m_targetLevel = e; }
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    // Rows: name = source property, value = target property; made on first
    // use.
    TStringListElement *TransferModel();
    bool SilentMode() const { return m_silentMode; }
    void SetSilentMode(bool v) { m_silentMode = v; }

    // Working values.
    TRectEntityQTree *SourceQT() const { return m_sourceQT.get(); }
    TFindRectEntityInQTreeByXY *QTFinder();
    bool NoTransferModel() const;
    int LCount() const { return m_lCount; }

private:
    // Copies the model's properties from one line to the other.
    void transfer(TElement *from, TElement *to);

    WeakRef<TEntity> m_sourceLevel;
    WeakRef<TEntity> m_targetLevel;
    double m_tolerance = 0.0;
    ChildField<TStringListElement> m_transferModel;
    bool m_silentMode = false;
    ChildField<TRectEntityQTree> m_sourceQT;
    ChildField<TFindRectEntityInQTreeByXY> m_finder;
    int m_lCount = 0;
};

} // namespace pluvo
