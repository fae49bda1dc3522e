#pragma once

// Making a layer of lines agree with a layer of fixed lines: line ends move
// onto nearby fixed nodes ("gravity"), lines are split where a node of the
// other layer lies on them, and stretches of moving lines that run along a
// fixed line take over the fixed line's geometry. A THBridge ties a moving
// line to the fixed line it runs along.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TNode;
class TNodeBranch;

class THBridge : public TOwnerEntity {
    PLUVO_CLASS(THBridge, TOwnerEntity)
public:
    // Both lines are held as children: the bridge is one of their owners,
    // which is how a line finds its bridge.
    TPolyLineElement *A1() const { return m_a1.get(); }
    void SetA1(TPolyLineElement *line) { m_a1.exchange(*this, line); }
    TPolyLineElement *A2() const { return m_a2.get(); }
    void SetA2(TPolyLineElement *line) { m_a2.exchange(*this, line); }
    bool A1b() const { return m_a1b; }
    void SetA1b(bool v) { m_a1b = v; }
    bool A2b() const { return m_a2b; }
    void SetA2b(bool v) { m_a2b = v; }
    bool SameDirection() const { return m_sameDirection; }
    void SetSameDirection(bool v) { m_sameDirection = v; }
    bool Done() const { return m_done; }
    void SetDone(bool v) { m_done = v; }
    int A1Index() const { return m_a1Index; }
    void SetA1Index(int v) { m_a1Index = v; }
    int A1Index1() const { return m_a1Index1; }
    void SetA1Index1(int v) { m_a1Index1 = v; }
    int A2Index() const { return m_a2Index; }
    void SetA2Index(int v) { m_a2Index = v; }
    int A2Index1() const { return m_a2Index1; }
    void SetA2Index1(int v) { m_a2Index1 = v; }

    // The element is one of the two lines (never true for none).
    bool IsKomplementaryElement(const TElement *value) const;

private:
    ChildField<TPolyLineElement> m_a1;
    ChildField<TPolyLineElement> m_a2;
    bool m_a1b = false;
    bool m_a2b = false;
    bool m_sameDirection = false;
    bool m_done = false;
    int m_a1Index = 0;
    int m_a1Index1 = 0;
    int m_a2Index = 0;
    int m_a2Index1 = 0;
};

class TSynchronizeLinesByGravity : public TTool {
    PLUVO_CLASS(TSynchronizeLinesByGravity, TTool)
public:
    // Error 1: no lines to move; 2: no fixed lines; else 0.
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    // The steps of a run, public for scripts and tests.
    void SimilarNodesMoving(bool aTest);
    void DivideLinesByNodes(TEntity *aNodes, TEntity *aLines);
    // Splits the line at the vertex: a new line takes vertices 0 to aIndex
    // and is announced to the line's owners (message 64); the line keeps
    // the rest from aIndex on. An index that is no inner vertex does
    // nothing.
    void DivideLineAtIndex(TPolyLineElement *aL, int aIndex);
    void SolveKomplementaryLines(THBridge *aHB);
    void SolveKomplementaryParts(THBridge *aHB);
    // Not used by a run.
    THBridge *FindBridgeforKomplementaryLine(const TPolyLineElement *aL) const;
    void CheckBridgesAndShiftIndex(const TPolyLineElement *aL, int aIndex, int aShift);
    void FindLineAnglesAtIndex(const TElement *aL, int aIndex, double &A1, double &A2) const;
    void SolveKomplementaryLinesAndParts(THBridge *) {}

    // Parameters.
    TEntity *Lines() const { return m_lines; }
    void SetLines(TEntity *e) { m_lines = e; }
    TEntity *FixedLines() const { return m_fixedLines; }
    void SetFixedLines(TEntity *e) { m_fixedLines = e; }
    double Gravity() const { return m_gravity; }
    void SetGravity(double v) { m_gravity = v; }
    bool Test() const { return m_test; }
    void SetTest(bool v) { m_test = v; }
    bool GIndexSetting() const { return m_gIndexSetting; }
    void SetGIndexSetting(bool v) { m_gIndexSetting = v; }

    // Working collections, children of the tool; setting one frees the
    // one it replaces.
    TOwnerEntity *DestNodes() const { return m_destNodes.get(); }
    void SetDestNodes(TOwnerEntity *e) { m_destNodes.replace(*this, e); }
    TOwnerEntity *SrcNodes() const { return m_srcNodes.get(); }
    void SetSrcNodes(TOwnerEntity *e) { m_srcNodes.replace(*this, e); }
    TRectEntityQTree *QTreeDest() const { return m_qTreeDest.get(); }
    void SetQTreeDest(TRectEntityQTree *e) { m_qTreeDest.replace(*this, e); }
    TRectEntityQTree *QTreeSrc() const { return m_qTreeSrc.get(); }
    void SetQTreeSrc(TRectEntityQTree *e) { m_qTreeSrc.replace(*this, e); }
    TRectEntity *Komplementaries() const { return m_komplementaries.get(); }
    void SetKomplementaries(TRectEntity *e) { m_komplementaries.replace(*this, e); }
    TOwnerEntity *SolvedN() const { return m_solvedN.get(); }
    void SetSolvedN(TOwnerEntity *e) { m_solvedN.replace(*this, e); }
    TOwnerEntity *SolvedL() const { return m_solvedL.get(); }
    void SetSolvedL(TOwnerEntity *e) { m_solvedL.replace(*this, e); }

private:
    // Splits every line of the layer at its sharp vertices.
    void divideAtSingularities(TEntity *layer);
    // Every node of the layer's lines, in a new collection of that name.
    TOwnerEntity *nodesOf(TEntity *layer, const QString &name);
    void buildNodes();
    // The moving pass at one source node onto a target node.
    void bridgeAndMove(TNode *n, TNode *t);
    // Puts the node and the ends of its lines at the point.
    void moveNode(TNode *n, double x, double y);
    void addGIndex(TPolyLineElement *line, int delta) const;
    bool solved(const TElement *e, const TOwnerEntity *list) const;
    void markSolved(TElement *e, TOwnerEntity *list);

    WeakRef<TEntity> m_lines;
    WeakRef<TEntity> m_fixedLines;
    double m_gravity = 0.0;
    bool m_test = false;
    bool m_gIndexSetting = false;
    ChildField<TOwnerEntity> m_destNodes;
    ChildField<TOwnerEntity> m_srcNodes;
    ChildField<TRectEntityQTree> m_qTreeDest;
    ChildField<TRectEntityQTree> m_qTreeSrc;
    ChildField<TRectEntity> m_komplementaries;
    ChildField<TOwnerEntity> m_solvedN;
    ChildField<TOwnerEntity> m_solvedL;
};

} // namespace pluvo
