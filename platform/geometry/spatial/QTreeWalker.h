#pragma once

// TQTreeWalker: returns, one at a time, the elements a quadtree holds over
// a rectangle widened by a tolerance on all four sides. The walk goes depth
// first, the quarters of a cell in their order and the elements of a leaf
// in leaf order; an element held by several leaves over the rectangle comes
// once for each of them, and callers that need each element once skip the
// repeats.
//
// The walker is a plain object, not an element. Between two steps it
// keeps its way down the tree: the tree tells it when it goes, and a step
// that finds a cell no longer where the walker left it ends the walk.

#include "platform/core/elements/OwnershipEpoch.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <vector>

namespace pluvo {

class TQTreeWalker {
public:
    TQTreeWalker() = default;
    virtual ~TQTreeWalker();
    TQTreeWalker(const TQTreeWalker &) = delete;
    TQTreeWalker &operator=(const TQTreeWalker &) = delete;

    // Starts a walk at the root; the first element, or none. When the
    // tree's square does not touch the widened rectangle the walker stays
    // as it was and answers none.
    TElement *GetFirstElementForRectangle(TQTree *tree, double minX, double minY, double maxX, double maxY,
                                          double tolerance);
    // The next element over the widened rectangle; none at the end.
    TElement *GetNextElement()
    {
        // The common step, kept short: the next marked element of a leaf
        // that is as it was when it was marked.
        if (m_hitPos < m_hitCount && !m_hitsAsk && m_checkedAt == TQTree::CellChanges() && marksHold()) {
            const int i = m_hits[size_t(m_hitPos++)];
            m_way.back().index = i + 1;
            return m_hitsEntries[i].element;
        }
        return stepOn();
    }

    // Whether the walk descends into the cell: its square touches the
    // query rectangle widened by the tolerance.
    virtual bool CellIsOverRectangle(const TQTree *cell) const;

    // The query as the last walk started it.
    const TDoubleRect &QueryRectangle() const { return m_rect; }
    double Tolerance() const { return m_tolerance; }
    const TDoubleRect &WidenedRectangle() const { return m_widened; }

    // Called by the tree the walker walks when it goes: the walk ends.
    void TreeGone(const TQTree *tree);

private:
    struct Step {
        TQTree *cell;
        int index;
        // The cell's place in the tree's table of cells; -1 when the walk
        // goes down the cells themselves.
        int node;
    };
    bool stillOnTheWay() const;
    // The leaf the marks were made for is as it was then: by its version,
    // or, for marks made from the table of cells, by the owners of all
    // elements, whose count moves with every change of any leaf's elements
    // (so that the leaf itself is not read).
    bool marksHold() const
    {
        return m_hitsFromTable ? OwnershipEpoch() == m_nodesEpoch : m_hitsLeaf->HeldVersion() == m_hitsVersion;
    }
    void climb();
    // Marks the elements of the leaf, from the index on, whose kept boxes
    // touch the widened rectangle, all in one pass.
    void markHits(const TQTree *leaf, int from);
    // The same over the leaf's kept boxes as the table of cells has them.
    void markHits(const TQTree *leaf, const HeldElement *entries, int n, bool ask, int from);
    // GetNextElement beyond its common step.
    TElement *stepOn();
    // The next marked element that lies over the rectangle; none when the
    // marks are used up or no longer hold.
    TElement *nextMarked();

    void follow(TQTree *tree);

    // The tree of the walk; it tells the walker when it goes.
    TQTree *m_tree = nullptr;
    // The tree's table of cells while the walk goes down it (see
    // TQTree::NodesForWalk); none when it goes down the cells themselves.
    const std::vector<QTreeNode> *m_nodes = nullptr;
    // The walker is of this class itself, whose CellIsOverRectangle is the
    // square's own test: the table answers it without reading the cell.
    bool m_plainCellTest = false;
    // The counts of cell changes and of owners when the walk took the table.
    quint64 m_nodesCells = 0;
    quint64 m_nodesEpoch = 0;
    TDoubleRect m_rect;
    double m_tolerance = 0.0;
    TDoubleRect m_widened;
    // The cells from the root down to the current one, each with the index
    // the walk has reached in it.
    std::vector<Step> m_way;
    // The way was last checked while the cells were as CellChanges says.
    quint64 m_checkedAt = 0;
    // The marks of the leaf at the end of the way: the indices of its
    // elements whose boxes touch the rectangle, the next one to hand out,
    // and the leaf and its version they were made for.
    std::vector<int> m_hits;
    int m_hitCount = 0;
    int m_hitPos = 0;
    const TQTree *m_hitsLeaf = nullptr;
    const HeldElement *m_hitsEntries = nullptr;
    int m_hitsSize = 0;
    quint32 m_hitsVersion = 0;
    bool m_hitsFromTable = false;
    bool m_hitsAsk = false;
};

} // namespace pluvo
