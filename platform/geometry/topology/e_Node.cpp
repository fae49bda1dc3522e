#include "platform/geometry/topology/e_Node.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/OwnerList.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/port/ui/Host.h"

#include <cmath>
#include <vector>

namespace pluvo {

namespace {

// A node's branches stand ahead of its lines. TNodeBranch has no subclasses,
// so the class itself tells a branch: the node's walks ask this for every
// child they pass, and a line would otherwise walk its whole class chain.
bool enIsBranch(const TElement *element)
{
    static const ClassInfo *const branchClass = &TNodeBranch::staticClass();
    return element && &element->classInfo() == branchClass;
}

} // namespace

// -------------------------------------------------------------- TNodeBranch

PLUVO_DEFINE_CLASS(TNodeBranch, TElement, "e_Node")

void TNodeBranch::declareProperties(PropertyTable<TNodeBranch> &t)
{
    t.add("Line", &Self::Line, &Self::SetLine);
    t.add("LineBegin", &Self::LineBegin, &Self::SetLineBegin);
    t.readOnly("Angle", &Self::Angle);
    t.readOnly("MAngle", &Self::MAngle);
    t.readOnly("X2", &Self::X2);
    t.readOnly("Y2", &Self::Y2);
    t.add("RightArea", &Self::RightArea, &Self::SetRightArea);
    t.readOnly("LeftArea", &Self::LeftArea);
    t.add("NotRegularArea", &Self::NotRegularArea, &Self::SetNotRegularArea);
    t.add("Node", &Self::Node, &Self::SetNode);
}

void TNodeBranch::SetLine(TPolyLineElement *line)
{
    m_line = line;
    m_sortAngle = Angle();
}

void TNodeBranch::setLineEnd(TPolyLineElement *line, qint32 ref, bool begin, double x0, double y0)
{
    m_line = ref ? static_cast<TElement *>(line) : nullptr;
    m_lineBegin = begin;
    double x1 = 0, y1 = 0;
    m_sortAngle = line && line->GetOrientedCoord(1, begin, x1, y1) ? GetVectorAngle(x1 - x0, y1 - y0) : 0.0;
}

void TNodeBranch::SetLineBegin(bool begin)
{
    m_lineBegin = begin;
    m_sortAngle = Angle();
}

void TNodeBranch::SetNode(TNode *node)
{
    m_node = node;
}

TNode *TNodeBranch::Node() const
{
    return static_cast<TNode *>(m_node.get());
}

double TNodeBranch::Angle() const
{
    return angleOf(Line());
}

double TNodeBranch::angleOf(const TPolyLineElement *line) const
{
    if (!line)
        return 0.0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!line->GetOrientedCoord(0, m_lineBegin, x0, y0) || !line->GetOrientedCoord(1, m_lineBegin, x1, y1))
        return 0.0;
    return GetVectorAngle(x1 - x0, y1 - y0);
}

double TNodeBranch::MAngle() const
{
    const TPolyLineElement *line = Line();
    if (!line)
        return 0.0;
    const int n = line->GetCoordsCount();
    if (n <= 3)
        return Angle();
    const int segments = n / 2 + 1;
    double sum = 0, weights = 0;
    double px = 0, py = 0;
    line->GetOrientedCoord(0, m_lineBegin, px, py);
    for (int k = 1; k <= segments && k < n; ++k) {
        double x = 0, y = 0;
        line->GetOrientedCoord(k, m_lineBegin, x, y);
        const double length = GetPointDistance(px, py, x, y);
        sum += GetVectorAngle(x - px, y - py) * length;
        weights += length;
        px = x;
        py = y;
    }
    return weights > 0 ? sum / weights : Angle();
}

double TNodeBranch::X2() const
{
    double x = 0, y = 0;
    if (const TPolyLineElement *line = Line())
        line->GetOrientedCoord(1, m_lineBegin, x, y);
    return x;
}

double TNodeBranch::Y2() const
{
    double x = 0, y = 0;
    if (const TPolyLineElement *line = Line())
        line->GetOrientedCoord(1, m_lineBegin, x, y);
    return y;
}

TAreaElement *TNodeBranch::LeftArea() const
{
    TNode *node = nullptr;
    TNodeBranch *far = nullptr;
    GiveLineSecondNodeBranch(node, far);
    return far ? far->RightArea() : nullptr;
}

void TNodeBranch::GiveLineSecondNodeBranch(TNode *&node, TNodeBranch *&branch) const
{
    node = nullptr;
    branch = nullptr;
    try {
        const TPolyLineElement *line = Line();
        if (!line)
            return;
        const qint32 ref = m_line.ref();
        // Once the network is connected the branch knows its far node: a
        // face walk then steps there at once instead of going through the
        // line's holders (its layers, the cells of every quadtree it is in,
        // its nodes). A line end belongs to one node, so the known node is
        // the one the holders would give, as long as it still holds that
        // end; else the holders decide.
        if (auto *known = static_cast<TNode *>(m_node.get())) {
            TNodeBranch *far = known->GetBranchOfLineRef(ref, !m_lineBegin);
            if (far && far != this) {
                node = known;
                branch = far;
                return;
            }
        }
        const OwnerList *owners = line->KeptOwners();
        if (!owners)
            return;
        for (int i = 0; i < owners->count(); ++i) {
            TElement *owner = owners->at(i);
            if (!owner || !owner->Is<TNode>())
                continue;
            auto *candidate = static_cast<TNode *>(owner);
            TNodeBranch *far = candidate->GetBranchOfLineRef(ref, !m_lineBegin);
            if (far && far != this) {
                node = candidate;
                branch = far;
                return;
            }
        }
    } catch (...) {
        node = nullptr;
        branch = nullptr;
        port::showError(QStringLiteral("TNodeBranch.GiveLineSecondNodeBranch: Chyba"));
    }
}

TNodeBranch *TNodeBranch::GetNextNodeBranchRight(TNode **nextNode) const
{
    TNode *node = nullptr;
    TNodeBranch *far = nullptr;
    GiveLineSecondNodeBranch(node, far);
    if (nextNode)
        *nextNode = node;
    if (!far)
        return nullptr;
    return node->GetNextBranchLeft(far);
}

// -------------------------------------------------------------------- TNode

PLUVO_DEFINE_CLASS(TNode, TRectEntity, "e_Node")

void TNode::declareProperties(PropertyTable<TNode> &t)
{
    t.add("X", &Self::NodeX, &Self::SetNodeX);
    t.add("Y", &Self::NodeY, &Self::SetNodeY);
    t.readOnly("BranchCount", &Self::BranchCount);
}

TNode::TNode() = default;
TNode::~TNode() = default;

double TNode::NodeX() const
{
    return m_x;
}

double TNode::NodeY() const
{
    return m_y;
}

void TNode::SetNodeX(double v)
{
    if (!m_hasPosition)
        return;
    m_x = v;
    keepReferenceAtPosition();
}

void TNode::SetNodeY(double v)
{
    if (!m_hasPosition)
        return;
    m_y = v;
    keepReferenceAtPosition();
}

void TNode::keepReferenceAtPosition()
{
    if (m_hasPosition && IsValid()) {
        SetAbsRefX(m_x);
        SetAbsRefY(m_y);
    }
}

int TNode::BranchCount() const
{
    int n = 0;
    for (const TElement *child : Children()) {
        if (!enIsBranch(child))
            break;
        ++n;
    }
    return n;
}

TNodeBranch *TNode::Branch(int index) const
{
    const auto &children = Children();
    if (index < 0 || size_t(index) >= children.size())
        return nullptr;
    TElement *e = children[size_t(index)];
    return enIsBranch(e) ? static_cast<TNodeBranch *>(e) : nullptr;
}

int TNode::BranchIndex(const TNodeBranch *branch) const
{
    const auto &children = Children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (!enIsBranch(children[i]))
            break;
        if (children[i] == branch)
            return int(i);
    }
    return -1;
}

TNodeBranch *TNode::AddLine(TPolyLineElement *line, bool begin)
{
    if (!line)
        return nullptr;
    try {
        double x = 0, y = 0;
        if (!line->GetOrientedCoord(0, begin, x, y))
            return nullptr;
        if (!m_hasPosition) {
            m_x = x;
            m_y = y;
            m_hasPosition = true;
        }
        // The line's number is asked for once: it finds a known branch and
        // becomes the new branch's reference.
        const qint32 ref = ElementHandles::refOf(line);
        if (TNodeBranch *known = GetBranchOfLineRef(ref, begin))
            return known;
        auto *branch = new TNodeBranch;
        branch->setLineEnd(line, ref, begin, x, y);
        {
            // Made just now and held by nothing: no owner of this node.
            const KnownNotOwnerScope vouch(branch, this);
            insertBranch(branch);
        }
        if (IndexOf(line) < 0)
            AddRectChild(*this, line);
        keepReferenceAtPosition();
        return branch;
    } catch (...) {
        port::showError(QStringLiteral("Error: TNode.AddLine"));
        return nullptr;
    }
}

bool TNode::MakeBranches(const TNodeLineEnd *ends, int count, TNodeBranch **made)
{
    if (!Children().empty())
        return false;
    for (int i = 0; i < count; ++i)
        made[i] = nullptr;
    // The new branches in direction order: a few per node, so a small
    // buffer on the stack and an insertion sort that keeps equal
    // directions in the order given (as AddLine inserts them).
    constexpr int kOnStack = 8;
    TElement *onStack[kOnStack];
    std::vector<TElement *> onHeap;
    TElement **sorted = onStack;
    if (count > kOnStack) {
        onHeap.resize(size_t(count));
        sorted = onHeap.data();
    }
    int n = 0;
    try {
        for (int i = 0; i < count; ++i) {
            TPolyLineElement *line = ends[i].line;
            const bool begin = ends[i].begin;
            double x = ends[i].x, y = ends[i].y;
            if (!line || (!ends[i].hasPoint && !line->GetOrientedCoord(0, begin, x, y)))
                continue;
            if (!m_hasPosition) {
                m_x = x;
                m_y = y;
                m_hasPosition = true;
            }
            const qint32 ref = ElementHandles::refOf(line);
            // An end given twice has one branch, as AddLine answers it.
            TNodeBranch *known = nullptr;
            for (int k = 0; k < i && !known; ++k)
                if (made[k] && made[k]->LineBegin() == begin && made[k]->LineRef() == ref && ref)
                    known = made[k];
            if (known) {
                made[i] = known;
                continue;
            }
            auto *branch = new TNodeBranch;
            branch->setLineEnd(line, ref, begin, x, y);
            made[i] = branch;
            int at = n++;
            for (; at > 0 && static_cast<TNodeBranch *>(sorted[at - 1])->SortAngle() > branch->SortAngle(); --at)
                sorted[at] = sorted[at - 1];
            sorted[at] = branch;
        }
        // A branch and a line for each end at most.
        TSuperList &children = list();
        children.reserve(2 * size_t(count));
        if (n > 0) {
            // Made just now and held by nothing: no owner of this node.
            const KnownNotOwnerScope vouch(sorted[0], this);
            AdoptNewElements(sorted, n);
        }
    } catch (...) {
        // Branches not yet adopted are held by nothing.
        if (Children().empty())
            for (int k = 0; k < n; ++k)
                delete sorted[k];
        for (int i = 0; i < count; ++i)
            made[i] = nullptr;
        port::showError(QStringLiteral("Error: TNode.AddLine"));
    }
    return true;
}

void TNode::HoldBranchLine(TPolyLineElement *line, bool knownNotOwner)
{
    if (!line)
        return;
    try {
        const KnownNotOwnerScope vouch(knownNotOwner ? line : nullptr, this);
        AddRectChild(*this, line);
    } catch (...) {
        port::showError(QStringLiteral("Error: TNode.AddLine"));
    }
}

void TNode::insertBranch(TNodeBranch *branch)
{
    // Equal directions keep their order of arrival; branches stay ahead of
    // the lines.
    const double angle = branch->SortAngle();
    const auto &children = Children();
    for (size_t i = 0; i < children.size(); ++i) {
        TElement *child = children[i];
        if (!enIsBranch(child) || static_cast<TNodeBranch *>(child)->SortAngle() > angle) {
            InsertElement(int(i), branch);
            return;
        }
    }
    AddElement(branch);
}

TNodeBranch *TNode::branchBeside(const TNodeBranch *branch, int step) const
{
    // One pass finds the branch and counts the branches: the face walk
    // asks this at every step.
    const auto &children = Children();
    int found = -1, n = 0;
    for (const size_t size = children.size(); size_t(n) < size; ++n) {
        const TElement *child = children[size_t(n)];
        if (!enIsBranch(child))
            break;
        if (child == branch && found < 0)
            found = n;
    }
    if (found < 0)
        return nullptr;
    return static_cast<TNodeBranch *>(children[size_t((found + step + n) % n)]);
}

TNodeBranch *TNode::GetNextBranchLeft(const TNodeBranch *branch) const
{
    return branchBeside(branch, 1);
}

TNodeBranch *TNode::GetNextBranchRight(const TNodeBranch *branch) const
{
    return branchBeside(branch, -1);
}

TNodeBranch *TNode::GetBranchOfLineSimp(const TPolyLineElement *line) const
{
    const qint32 ref = line ? ElementHandles::refOf(line) : 0;
    for (TElement *child : Children()) {
        if (!enIsBranch(child))
            break;
        auto *b = static_cast<TNodeBranch *>(child);
        if (ref && b->LineRef() == ref)
            return b;
    }
    return nullptr;
}

TNodeBranch *TNode::GetBranchOfLine(const TPolyLineElement *line, bool begin) const
{
    return GetBranchOfLineRef(line ? ElementHandles::refOf(line) : 0, begin);
}

TNodeBranch *TNode::GetBranchOfLineRef(qint32 lineRef, bool begin) const
{
    if (!lineRef)
        return nullptr;
    for (TElement *child : Children()) {
        if (!enIsBranch(child))
            break;
        auto *b = static_cast<TNodeBranch *>(child);
        if (b->LineBegin() == begin && b->LineRef() == lineRef)
            return b;
    }
    return nullptr;
}

void TNode::FreeBranch(TNodeBranch *branch)
{
    if (!branch || BranchIndex(branch) < 0)
        return;
    TPolyLineElement *line = branch->Line();
    FreeElement(branch);
    // The line goes once no branch of it is left here: freed only when no
    // other holder (its layer, another node) keeps it.
    if (line && !GetBranchOfLineSimp(line))
        FreeElement(line);
}

bool TNode::IsHit(const TCoordinate *c, double tolerance) const
{
    return c && IsHitByXY(c->GetX(), c->GetY(), tolerance);
}

bool TNode::IsHitByXY(double x, double y, double tolerance) const
{
    return GetPointDistance(NodeX(), NodeY(), x, y) < std::abs(tolerance);
}

TNode *FindNodeOfLineEnd(const TPolyLineElement *line, bool begin, TNodeBranch **branch)
{
    if (branch)
        *branch = nullptr;
    if (!line)
        return nullptr;
    const OwnerList *owners = line->KeptOwners();
    if (!owners)
        return nullptr;
    const qint32 ref = ElementHandles::refOf(line);
    for (int i = 0; i < owners->count(); ++i) {
        TElement *owner = owners->at(i);
        if (!owner || !owner->Is<TNode>())
            continue;
        auto *node = static_cast<TNode *>(owner);
        if (TNodeBranch *b = node->GetBranchOfLineRef(ref, begin)) {
            if (branch)
                *branch = b;
            return node;
        }
    }
    return nullptr;
}

} // namespace pluvo
