#pragma once

// TCreate1VSLayer: the hatched areas that mark the young stands of the
// first age degree (VS 1) on the forest map. The stand-group areas whose
// designation names age degree 1 (and among them those with a storey of
// age degree 2 as well, "VS 1/2") and the hatched areas lying over them
// are rebuilt from their boundary lines into clean areas; each rebuilt
// area gets a new hatched area whose hatch code two result tools of the
// script decide (Tab1 for VS 1, Tab2 for VS 1/2).

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <vector>

namespace pluvo {

class TAreaElement;
class TFindRectEntityInQTreeByXY;

// One storey of a designation: its age degree and its letters.
struct TEtazRec {
    int VS = 0;
    QString bla;
    bool operator==(const TEtazRec &) const = default;
};

class TCreate1VSLayer : public TTool {
    PLUVO_CLASS(TCreate1VSLayer, TTool)
public:
    // At most this many storeys of a designation are read.
    static constexpr int kMaxStoreys = 4;

    void DoIt() override;
    // The steps of a run, in this order.
    void Prepare();
    void Find1VS();
    void PrepareQTree();
    void Find1VS_SRF();
    void PrepareSRFQTree();
    void FindLines();
    void MakeAreas();

    // The storeys of a designation, "/" between them: in each, the digits
    // before the first lower-case letter are the age degree (less
    // BaseValue when it is positive and not above the degree), the
    // lower-case letters its letters; blanks, capitals and other
    // characters are skipped.
    std::vector<TEtazRec> ReadStoreys(const QString &designation) const;
    // Whether some storey has age degree 1; vs12 tells whether some storey
    // has age degree 2.
    bool VS1(const QString &designation, bool &vs12) const;

    TEntity *DETLayer() const { return m_detLayer.get(); }
    void SetDETLayer(TEntity *v) { m_detLayer = v; }
    TEntity *Layer() const { return m_layer.get(); }
    void SetLayer(TEntity *v) { m_layer = v; }
    TEntity *SRFLayer() const { return m_srfLayer.get(); }
    void SetSRFLayer(TEntity *v) { m_srfLayer = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    TResultTool *Tab1() const { return m_tab1.get(); }
    void SetTab1(TResultTool *v) { m_tab1.exchange(*this, v); }
    TResultTool *Tab2() const { return m_tab2.get(); }
    void SetTab2(TResultTool *v) { m_tab2.exchange(*this, v); }
    bool OtherSRFYellow() const { return m_otherSRFYellow; }
    void SetOtherSRFYellow(bool v) { m_otherSRFYellow = v; }
    int BaseValue() const { return m_baseValue; }
    void SetBaseValue(int v) { m_baseValue = v; }

    // The work collections of the last run.
    TAreaCollection *L1() const { return m_l1.get(); }
    TAreaCollection *L12() const { return m_l12.get(); }
    TAreaCollection *L1_SRF() const { return m_l1Srf.get(); }
    TAreaCollection *L12_SRF() const { return m_l12Srf.get(); }
    TPolyLineCollection *Lines() const { return m_lines.get(); }
    // The hatched areas the last run added to Layer.
    int Made() const { return m_made; }

private:
    // The result tool's answer for the element as an integer; 0 without
    // the tool.
    static int ask(TResultTool *tool, TElement *element);
    // The element of the tree at the point, none without a tree.
    TElement *lookUp(TRectEntityQTree *tree, double x, double y);
    TRectEntityQTree *treeOf(ChildField<TRectEntityQTree> &field, TEntity *items, const QString &name);
    void makeHatched(TAreaElement *area, TElement *source, bool vs12);

    WeakRef<TEntity> m_detLayer;
    WeakRef<TEntity> m_layer;
    WeakRef<TEntity> m_srfLayer;
    QString m_comment;
    ChildField<TResultTool> m_tab1;
    ChildField<TResultTool> m_tab2;
    bool m_otherSRFYellow = false;
    int m_baseValue = 0;
    ChildField<TAreaCollection> m_l1;
    ChildField<TAreaCollection> m_l12;
    ChildField<TAreaCollection> m_l1Srf;
    ChildField<TAreaCollection> m_l12Srf;
    ChildField<TRectEntityQTree> m_l1QT;
    ChildField<TRectEntityQTree> m_l1SrfQT;
    ChildField<TPolyLineCollection> m_lines;
    ChildField<TFindRectEntityInQTreeByXY> m_finder;
    int m_made = 0;
};

} // namespace pluvo
