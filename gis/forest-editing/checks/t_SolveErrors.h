#pragma once

// Automatic repairs of what the checks find, in place on the map: a short
// line vanishes by moving one of its end nodes onto the other, vertices too
// close to the next one go, and lines of zero length are deleted.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_GECollections.h"

namespace pluvo {

class TNode;
class TNodeBranch;
class TPolyLineElement;

// The base of the repairs; nothing of its own.
class TSolveErrors : public TTool {
    PLUVO_CLASS(TSolveErrors, TTool)
};

// Removes a short line (the Input, a polyline geometry): the line ends at
// one of its end nodes are moved onto the other node. Node marks: "1" free,
// "0" on a base line, "3" on a line that failed the line test (fixed), "2"
// the node chosen to be moved. With Test the nodes are chosen and marked
// but nothing changes.
class TSolveShortLine : public TSolveErrors {
    PLUVO_CLASS(TSolveShortLine, TSolveErrors)
public:
    void DoIt() override;

    TEntity *Lines() const { return m_lines.get(); }
    void SetLines(TEntity *v) { m_lines = v; }
    TEntity *BaseLines() const { return m_baseLines.get(); }
    void SetBaseLines(TEntity *v) { m_baseLines = v; }
    TBooleanTool *LineTestTool() const { return m_lineTestTool.get(); }
    void SetLineTestTool(TBooleanTool *v) { m_lineTestTool = v; }
    bool TestAll() const { return m_testAll; }
    void SetTestAll(bool v) { m_testAll = v; }
    bool BaseAdmin() const { return m_baseAdmin; }
    void SetBaseAdmin(bool v) { m_baseAdmin = v; }
    bool Swap() const { return m_swap; }
    void SetSwap(bool v) { m_swap = v; }
    bool Test() const { return m_test; }
    void SetTest(bool v) { m_test = v; }

    TPolyLineElement *Line() const;
    TNode *Node1() const { return m_node1.get(); }
    TNode *Node2() const { return m_node2.get(); }
    TNodeBranch *Branch1() const { return m_branch1.get(); }
    TNodeBranch *Branch2() const { return m_branch2.get(); }
    // The working collections, made on first use.
    TPolyLineCollection *BaseLin();
    TPolyLineCollection *TestLin();
    TPolyLineCollection *Lin();
    TPolyLineCollection *GeomLines();
    TGeometryElementCollection *Nodes();

    void FindLines();
    void MakeNodes();
    void Finish();

private:
    // Whether the line may be changed (no tool: it may).
    bool passesLineTest(TPolyLineElement *line);
    // The mark and the base-line count of one end node.
    int markNode(TNode *node, TNodeBranch *own);
    // The angle at the node between the lines of the first two branches
    // whose lines are base lines, walking from the own branch.
    double baseLineAngle(TNode *node, TNodeBranch *own);
    // The angle at a node of two branches between the short line and the
    // node's other line.
    static double otherLineAngle(TNode *node, TNodeBranch *own);

    WeakRef<TEntity> m_lines;
    WeakRef<TEntity> m_baseLines;
    WeakRef<TBooleanTool> m_lineTestTool;
    bool m_testAll = false;
    bool m_baseAdmin = false;
    bool m_swap = false;
    bool m_test = false;
    // A refused swap makes the current run a preview only.
    bool m_previewRun = false;
    WeakRef<TNode> m_node1;
    WeakRef<TNode> m_node2;
    WeakRef<TNodeBranch> m_branch1;
    WeakRef<TNodeBranch> m_branch2;
    ChildField<TPolyLineCollection> m_baseLin;
    ChildField<TPolyLineCollection> m_testLin;
    ChildField<TPolyLineCollection> m_lin;
    ChildField<TPolyLineCollection> m_geomLines;
    ChildField<TGeometryElementCollection> m_nodes;
};

// Removes the vertices of a line (the Input) that lie within Tolerance of
// the next vertex; the ends stay.
class TSolveCriticalLinePointDistances : public TSolveErrors {
    PLUVO_CLASS(TSolveCriticalLinePointDistances, TSolveErrors)
public:
    void DoIt() override;

    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    TEntity *RefLines() const { return m_refLines.get(); }
    void SetRefLines(TEntity *v) { m_refLines = v; }
    bool KillErrorElements() const { return m_killErrorElements; }
    void SetKillErrorElements(bool v) { m_killErrorElements = v; }
    bool ShowMessages() const { return m_showMessages; }
    void SetShowMessages(bool v) { m_showMessages = v; }

private:
    double m_tolerance = 0.0;
    WeakRef<TEntity> m_refLines;
    bool m_killErrorElements = false;
    bool m_showMessages = false;
};

// Deletes a line of zero length or of one vertex (the Input: the line, or
// an error element on it). A map object left without geometry goes too.
class TSolveZeroLine : public TSolveErrors {
    PLUVO_CLASS(TSolveZeroLine, TSolveErrors)
public:
    void DoIt() override;

    bool KillErrorElements() const { return m_killErrorElements; }
    void SetKillErrorElements(bool v) { m_killErrorElements = v; }
    bool ShowMessages() const { return m_showMessages; }
    void SetShowMessages(bool v) { m_showMessages = v; }

private:
    bool m_killErrorElements = false;
    bool m_showMessages = false;
};

} // namespace pluvo
