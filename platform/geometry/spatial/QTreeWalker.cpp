#include "platform/geometry/spatial/QTreeWalker.h"

#include <algorithm>
#include <bit>
#include <typeinfo>

namespace pluvo {

TQTreeWalker::~TQTreeWalker()
{
    if (m_tree)
        m_tree->DetachWalker(this);
}

void TQTreeWalker::follow(TQTree *tree)
{
    if (tree == m_tree)
        return;
    if (m_tree)
        m_tree->DetachWalker(this);
    m_tree = tree;
    m_tree->AttachWalker(this);
}

void TQTreeWalker::TreeGone(const TQTree *tree)
{
    if (tree != m_tree)
        return;
    m_tree = nullptr;
    m_nodes = nullptr;
    m_way.clear();
    m_hitCount = 0;
}

TElement *TQTreeWalker::GetFirstElementForRectangle(TQTree *tree, double minX, double minY, double maxX,
                                                    double maxY, double tolerance)
{
    if (!tree)
        return nullptr;
    const TDoubleRect widened{minX - tolerance, minY - tolerance, maxX + tolerance, maxY + tolerance};
    if (!tree->IsOverRectangle(widened))
        return nullptr;
    m_rect = {minX, minY, maxX, maxY};
    m_tolerance = tolerance;
    m_widened = widened;
    follow(tree);
    m_way.clear();
    m_nodes = tree->NodesForWalk();
    // The table holds for this walk while neither count moves: a table
    // made anew meanwhile (by other walks, after either moved) has other
    // cells at the places this walk's way has noted.
    m_nodesCells = TQTree::CellChanges();
    m_nodesEpoch = OwnershipEpoch();
    m_plainCellTest = typeid(*this) == typeid(TQTreeWalker);
    m_way.push_back({tree, 0, m_nodes ? 0 : -1});
    m_hitCount = 0;
    m_hitPos = 0;
    m_checkedAt = TQTree::CellChanges();
    return GetNextElement();
}

bool TQTreeWalker::CellIsOverRectangle(const TQTree *cell) const
{
    return cell->IsOverRectangle(m_widened);
}

bool TQTreeWalker::stillOnTheWay() const
{
    // Every cell below the tree must still be the quarter the walk went
    // into (the tree itself ends the walk when it goes). Each is looked at
    // only once the cell above it has been found holding it: a cell that
    // let go of its quarters at once (Clear, the fast frees) holds none,
    // although it still remembers where they were.
    if (m_way.front().cell != m_tree)
        return false;
    for (size_t d = 1; d < m_way.size(); ++d) {
        const Step &up = m_way[d - 1];
        if (up.index < 0 || up.index > 3 || !up.cell->HasQuarters() ||
            up.cell->Quarter(up.index) != m_way[d].cell)
            return false;
    }
    return true;
}

void TQTreeWalker::markHits(const TQTree *leaf, int from)
{
    const LeafContents &held = leaf->HeldElementsSoFar();
    markHits(leaf, held.entries.data(), int(held.size()), leaf->AsksElementsOverRectangle(), from);
    m_hitsVersion = leaf->HeldVersion();
    m_hitsFromTable = false;
}

void TQTreeWalker::markHits(const TQTree *leaf, const HeldElement *entries, int n, bool ask, int from)
{
    const TDoubleRect r = m_widened;
    if (m_hits.size() < size_t(std::max(n, 0)))
        m_hits.resize(size_t(n));
    int *hits = m_hits.data();
    int count = 0;
    for (int i = from; i < n; ++i) {
        const TDoubleRect &b = entries[i].box;
        // Written every time, kept only on a hit: no branch to mispredict.
        hits[count] = i;
        count += (b.MinX <= r.MaxX) & (r.MinX <= b.MaxX) & (b.MinY <= r.MaxY) & (r.MinY <= b.MaxY);
    }
    m_hitCount = count;
    m_hitPos = 0;
    m_hitsLeaf = leaf;
    m_hitsEntries = entries;
    m_hitsSize = n;
    m_hitsAsk = ask;
}

void TQTreeWalker::climb()
{
    m_hitCount = 0;
    m_hitPos = 0;
    m_way.pop_back();
    if (!m_way.empty())
        ++m_way.back().index;
}

TElement *TQTreeWalker::nextMarked()
{
    // The marks belong to the leaf at the end of the way, as it was when
    // they were made (any change of it changes its version).
    if (m_hitPos >= m_hitCount || !marksHold())
        return nullptr;
    Step &step = m_way.back();
    while (m_hitPos < m_hitCount) {
        const int i = m_hits[size_t(m_hitPos++)];
        TElement *element = m_hitsEntries[i].element;
        if (!m_hitsAsk || m_hitsLeaf->ElementIsOverRectangle(element, m_widened.MinX, m_widened.MinY,
                                                             m_widened.MaxX, m_widened.MaxY)) {
            step.index = i + 1;
            return element;
        }
    }
    step.index = m_hitsSize;
    return nullptr;
}

TElement *TQTreeWalker::stepOn()
{
    if (m_way.empty())
        return nullptr;
    if (m_checkedAt != TQTree::CellChanges()) {
        m_hitCount = 0; // the leaf marked may be gone
        if (!stillOnTheWay()) {
            m_way.clear();
            return nullptr;
        }
        m_checkedAt = TQTree::CellChanges();
    }
    if (m_nodes && (m_nodesCells != TQTree::CellChanges() || m_nodesEpoch != OwnershipEpoch())) {
        // The table no longer holds: the rest of the walk goes down the
        // cells, which the check above has found where the walk left them.
        m_nodes = nullptr;
        for (Step &step : m_way)
            step.node = -1;
    }
    if (m_hitCount > 0) {
        if (TElement *element = nextMarked())
            return element;
        if (m_hitPos >= m_hitCount)
            climb();
    }
    const TDoubleRect r = m_widened;
    while (!m_way.empty()) {
        Step &step = m_way.back();
        TQTree *cell = step.cell;
        if (step.node >= 0) {
            const QTreeNode &node = (*m_nodes)[size_t(step.node)];
            if (node.firstQuarter >= 0) {
                // The quarters whose squares touch the rectangle, one bit
                // each: their squares follow from the cell's; the quarters
                // are read for it only where the table found them placed
                // otherwise.
                const QTreeNode *quarters = m_nodes->data() + node.firstQuarter;
                const double h = node.half, mx = node.x + h, my = node.y + h;
                const unsigned left = (r.MaxX >= node.x) & (r.MinX <= mx);
                const unsigned right = (r.MaxX >= mx) & (r.MinX <= mx + h);
                const unsigned lower = (r.MaxY >= node.y) & (r.MinY <= my);
                const unsigned upper = (r.MaxY >= my) & (r.MinY <= my + h);
                unsigned over = (left & lower) | (right & lower) << 1 | (left & upper) << 2 | (right & upper) << 3;
                if (!node.regularQuarters)
                    for (int k = 0; k < 4; ++k) {
                        const QTreeNode &q = quarters[k];
                        if (!((r.MaxX >= q.x) & (r.MinX <= q.x + q.side) & (r.MaxY >= q.y) &
                              (r.MinY <= q.y + q.side)))
                            over &= ~(1u << k);
                    }
                over &= ~0u << step.index;
                int k = step.index;
                for (; over; over &= over - 1) {
                    k = std::countr_zero(over);
                    if (m_plainCellTest || CellIsOverRectangle(quarters[k].cell))
                        break;
                }
                if (!over)
                    k = 4;
                // The leaves among the quarters left to go into are asked
                // of the memory at once, with their kept boxes: the walk
                // reads them, not the inner cells (nor the leaves, once
                // their boxes are copied).
                if (step.index == 0)
                    for (unsigned leaves = over & node.leafQuarters; leaves; leaves &= leaves - 1) {
                        const QTreeNode &q = quarters[std::countr_zero(leaves)];
                        if (q.heldCount < 0)
                            q.cell->PrefetchForQuery();
                        __builtin_prefetch(q.held);
                    }
                step.index = k;
                if (k > 3)
                    climb();
                else
                    m_way.push_back({quarters[k].cell, 0, node.firstQuarter + k});
                continue;
            }
        } else if (cell->HasQuarters()) {
            // A quarter's square follows from its cell's: quarters that
            // cannot touch the rectangle are passed by without a look.
            const double h = double(cell->Width64() / 2);
            const double x = cell->QXMin(), y = cell->QYMin();
            bool over[4];
            for (int k = 0; k < 4; ++k) {
                const double qx = x + (k & 1 ? h : 0), qy = y + (k & 2 ? h : 0);
                over[k] = (r.MaxX >= qx) & (r.MinX <= qx + h) & (r.MaxY >= qy) & (r.MinY <= qy + h);
                // The quarters the walk will go into are fetched together
                // rather than one after the other.
                if (step.index == 0 && over[k])
                    cell->Quarter(k)->PrefetchForQuery();
            }
            int k = step.index;
            while (k < 4 && !(over[k] && CellIsOverRectangle(cell->Quarter(k))))
                ++k;
            step.index = k;
            if (k > 3)
                climb();
            else
                m_way.push_back({cell->Quarter(k), 0, -1});
            continue;
        }
        // A leaf: its elements over the rectangle are marked in one pass
        // (from where the walk stands in it), then handed out one by one.
        const QTreeNode *leaf = step.node >= 0 ? &(*m_nodes)[size_t(step.node)] : nullptr;
        if (leaf && leaf->heldCount >= 0) {
            markHits(cell, leaf->held, leaf->heldCount, leaf->asks, step.index);
            m_hitsFromTable = true;
        } else {
            if (leaf)
                m_tree->NoteLeafReadOffCopy();
            markHits(cell, step.index);
        }
        if (TElement *element = nextMarked())
            return element;
        climb();
    }
    return nullptr;
}

} // namespace pluvo
