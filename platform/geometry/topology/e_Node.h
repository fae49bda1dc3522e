#pragma once

// The line network: a node (TNode) is a place where line ends meet; it
// lists the line ends leaving it as branches (TNodeBranch) sorted by their
// direction, then each line that has a branch there, held once. Holding a
// line makes the node one of the line's owners, which is how a line finds
// its nodes. A singularity (TSingularity) marks a sharp vertex of a line.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/RememberedRef.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <memory>

namespace pluvo {

class TNode;

// One line end handed to a new node by a builder (TNode::MakeBranches),
// with the end's point when the builder has read it just now.
struct TNodeLineEnd {
    TPolyLineElement *line = nullptr;
    bool begin = true;
    bool hasPoint = false;
    double x = 0.0;
    double y = 0.0;
};

// One line end at a node.
class TNodeBranch : public TElement {
    PLUVO_CLASS(TNodeBranch, TElement)
public:
    TPolyLineElement *Line() const { return static_cast<TPolyLineElement *>(m_line.get()); }
    void SetLine(TPolyLineElement *line);
    // The line's reference number: branches are matched to lines by it
    // without looking the line up.
    qint32 LineRef() const { return m_line.ref(); }
    // True when the node holds the line's first vertex, false its last.
    bool LineBegin() const { return m_lineBegin; }
    void SetLineBegin(bool begin);
    // The direction of the line's first segment leaving the node, in
    // (0, 2 pi]; 0 without a line.
    double Angle() const;
    // The direction when the line was set: the node's order of branches.
    double SortAngle() const { return m_sortAngle; }
    // The length-weighted mean direction of the first half of the line.
    double MAngle() const;
    // The line's second vertex counted from the node.
    double X2() const;
    double Y2() const;
    // The area on the right of the line followed away from the node.
    TAreaElement *RightArea() const { return static_cast<TAreaElement *>(m_rightArea.get()); }
    void SetRightArea(TAreaElement *area) { m_rightArea = area; }
    // The same, for an area whose reference the caller holds already (a
    // face given to all its branches at once).
    void SetRightAreaRef(const WeakRef<TElement> &area) { m_rightArea = area; }
    // The RightArea of the branch at the line's other end.
    TAreaElement *LeftArea() const;
    bool NotRegularArea() const { return m_notRegularArea; }
    void SetNotRegularArea(bool on) { m_notRegularArea = on; }
    // The node at the other end of the line, once connected.
    TNode *Node() const;
    void SetNode(TNode *node);

    // The node and the branch at the other end of the line: the first
    // owner of the line that is a node holding a branch of the line with
    // the opposite end, other than this branch. Both none when there is
    // none.
    void GiveLineSecondNodeBranch(TNode *&node, TNodeBranch *&branch) const;
    // One step of the right-hand walk: the branch that leaves the far node
    // next after the arriving one, counter-clockwise; none when the line
    // has no far end in the network.
    TNodeBranch *GetNextNodeBranchRight(TNode **nextNode = nullptr) const;

private:
    friend class TNode;
    // The node sets a new branch's line by the number it already holds and
    // the end's point it has already read.
    void setLineEnd(TPolyLineElement *line, qint32 ref, bool begin, double x0, double y0);
    // The direction of the given line's first segment from this end.
    double angleOf(const TPolyLineElement *line) const;

    // Set only through the typed setters: read back without a type check.
    // The walks read them at every step: the addresses are remembered
    // until some element is freed.
    RememberedRef<TElement> m_line;
    RememberedRef<TElement> m_node;
    WeakRef<TElement> m_rightArea;
    double m_sortAngle = 0.0;
    bool m_lineBegin = false;
    bool m_notRegularArea = false;
};

class TNode : public TRectEntity {
    PLUVO_CLASS(TNode, TRectEntity)
public:
    TNode();
    ~TNode() override;

    // The node's position; 0 while it has none. Writing moves it (nothing
    // while it has none).
    double NodeX() const;
    double NodeY() const;
    void SetNodeX(double v);
    void SetNodeY(double v);
    bool HasPosition() const { return m_hasPosition; }
    // The number of branches (the node's first children).
    int BranchCount() const;
    TNodeBranch *Branch(int index) const;

    // The branch of the line end, made and inserted in direction order when
    // there is none yet; the line is held once. The first line sets the
    // position. Errors show "Error: TNode.AddLine" and answer none.
    TNodeBranch *AddLine(TPolyLineElement *line, bool begin);
    // For a builder that knows every line end meeting at a new node: the
    // branches AddLine would make for the ends in turn, made at once and
    // put in direction order (equal directions in the order given), and
    // the position; `made` answers each end's branch (none where AddLine
    // answers none). The lines are not held yet: the builder holds each
    // once with HoldBranchLine, then calls KeepReferenceAtPosition. False,
    // with nothing made, for a node that has children already.
    bool MakeBranches(const TNodeLineEnd *ends, int count, TNodeBranch **made);
    // Holds the line of one of the node's branches, not held yet: the box
    // grows over it.
    void HoldBranchLine(TPolyLineElement *line, bool knownNotOwner);
    // Puts the reference point back at the position after the box grew.
    void KeepReferenceAtPosition() { keepReferenceAtPosition(); }
    // The branch after (Left) or before (Right) the given one in direction
    // order, wrapping around; none when the branch is not this node's.
    TNodeBranch *GetNextBranchLeft(const TNodeBranch *branch) const;
    TNodeBranch *GetNextBranchRight(const TNodeBranch *branch) const;
    // The first branch of the line, either end.
    TNodeBranch *GetBranchOfLineSimp(const TPolyLineElement *line) const;
    TNodeBranch *GetBranchOfLine(const TPolyLineElement *line, bool begin) const;
    // The same by the line's reference number (0 finds nothing).
    TNodeBranch *GetBranchOfLineRef(qint32 lineRef, bool begin) const;
    // The position of the branch among the branches; -1 when not there.
    int BranchIndex(const TNodeBranch *branch) const;
    // Frees the branch; the line stays held while another branch of it is
    // at the node, and is otherwise let go (freed when nothing else holds
    // it).
    void FreeBranch(TNodeBranch *branch);

    // A vertex within the tolerance.
    bool IsHit(const TCoordinate *c, double tolerance) const override;
    // Strictly closer than |tolerance|.
    bool IsHitByXY(double x, double y, double tolerance) const override;

private:
    void insertBranch(TNodeBranch *branch);
    // The branch `step` places after (1) or before (-1) the given one in
    // direction order, wrapping around; none when it is not this node's.
    TNodeBranch *branchBeside(const TNodeBranch *branch, int step) const;
    // The reference point stays at the node's position while the box grows
    // over the lines, so that every reader of X and Y by name meets the
    // position.
    void keepReferenceAtPosition();

    // The node's own place, kept as plain values: no vertex element is
    // made for it (the children are the branches and the lines).
    double m_x = 0.0;
    double m_y = 0.0;
    bool m_hasPosition = false;
};

// AddAndUpdateRect for a child known to be a rect entity: the box grows by
// the child's box without asking what the child is (node building and the
// area walk add lines by the thousand).
inline void AddRectChild(TRectEntity &holder, TRectEntity *child)
{
    holder.GetRect()->UpdateByRectangle(child->GetRect());
    holder.AddElement(child);
}

// The node holding the given end of the line, with its branch: among the
// line's owners in order, the first node with a branch for that end.
TNode *FindNodeOfLineEnd(const TPolyLineElement *line, bool begin, TNodeBranch **branch = nullptr);

} // namespace pluvo
