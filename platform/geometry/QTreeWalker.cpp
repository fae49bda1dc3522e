/*
 * Walks a quadtree depth first and hands out, one per call, the elements whose boxes touch a query
 * rectangle widened by a tolerance. The way from the tree to the current cell is kept as a stack
 * of steps, each with the quarter or element to go on from, so the walk can rest between calls.
 * GetFirstElementForRectangle sets up the query that GetNextElement continues. Change counters
 * tell whether the stack and the marked hits still hold, and TreeGone ends the walk.
 */
#include "platform/geometry/QTreeWalker.h"

#include <algorithm>
#include <bit>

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
    // Notice from a tree other than the one followed leaves the walk alone.
    if (tree != m_tree)
        return;
    m_tree = nullptr;
    m_way.clear();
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
    m_way.push_back({tree, 0});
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
    // into (the tree itself ends the walk when it goes).
    if (m_way.front().cell != m_tree)
        return false;
    // Each cell is compared by address with its parent's quarter before the next round reads it,
    // so a cell that has gone is not dereferenced.
    for (size_t d = 1; d < m_way.size(); ++d) {
        const Step &up = m_way[d - 1];
        if (up.index < 0 || up.index > 3 || up.cell->Quarter(up.index) != m_way[d].cell)
            return false;
    }
    return true;
}

void TQTreeWalker::markHits(const TQTree *leaf, const LeafContents &held)
{
    const TDoubleRect r = m_widened;
    const size_t n = held.size();
    // One bit per element: 70 elements take (70 + 63) / 64 = 2 words, and element 69 is bit 5 of
    // word 1.
    m_hits.assign((n + 63) / 64, 0);
    m_hitsLeaf = leaf;
    m_hitsVersion = leaf->HeldVersion();
    m_hitsAsk = leaf->AsksElementsOverRectangle();
    const HeldElement *entries = held.entries.data();
    for (size_t i = 0; i < n; ++i) {
        const TDoubleRect &b = entries[i].box;
        const bool hit = (b.MinX <= r.MaxX) & (r.MinX <= b.MaxX) & (b.MinY <= r.MaxY) & (r.MinY <= b.MaxY);
        m_hits[i >> 6] |= quint64(hit) << (i & 63);
    }
}

int TQTreeWalker::nextHit(int from, int count) const
{
    if (from >= count)
        return count;
    size_t word = size_t(from) >> 6;
    // Bits below `from` are masked off: with bits 3 and 9 set and `from` 5, the answer is 9.
    // `count` means no hit is left.
    quint64 bits = m_hits[word] & (~quint64(0) << (from & 63));
    while (!bits) {
        if (++word >= m_hits.size())
            return count;
        bits = m_hits[word];
    }
    return std::min(int(word * 64 + size_t(std::countr_zero(bits))), count);
}

void TQTreeWalker::climb()
{
    m_way.pop_back();
    // The parent goes on with the quarter after the one just finished.
    if (!m_way.empty())
        ++m_way.back().index;
}

TElement *TQTreeWalker::nextInLeaf(Step &step)
{
    const LeafContents &held = step.cell->HeldElementsSoFar();
    const int n = int(held.size());
    for (int i = nextHit(step.index, n); i < n; i = nextHit(i + 1, n)) {
        TElement *element = held.element(size_t(i));
        // A marked box is enough unless the leaf asks for its elements to be tested; then the
        // element itself decides.
        if (!m_hitsAsk || step.cell->ElementIsOverRectangle(element, m_widened.MinX, m_widened.MinY,
                                                            m_widened.MaxX, m_widened.MaxY)) {
            step.index = i + 1;
            return element;
        }
    }
    return nullptr;
}

TElement *TQTreeWalker::GetNextElement()
{
    if (m_way.empty())
        return nullptr;
    // The way is checked again only when some cell has changed since the last check; a broken way
    // ends the walk.
    if (m_checkedAt != TQTree::CellChanges()) {
        if (!stillOnTheWay()) {
            m_way.clear();
            return nullptr;
        }
        m_checkedAt = TQTree::CellChanges();
    }
    // Going on in the leaf whose elements were marked: the marks hold while
    // the leaf is as it was.
    {
        Step &step = m_way.back();
        if (step.index > 0 && step.cell == m_hitsLeaf && step.cell->HeldVersion() == m_hitsVersion &&
            !step.cell->HasQuarters()) {
            if (TElement *element = nextInLeaf(step))
                return element;
            climb();
        }
    }
    const TDoubleRect r = m_widened;
    while (!m_way.empty()) {
        Step &step = m_way.back();
        TQTree *cell = step.cell;
        if (cell->HasQuarters()) {
            // A quarter's square follows from its cell's: quarters that
            // cannot touch the rectangle are passed by without a look.
            const double h = double(cell->Width64() / 2);
            const double x = cell->QXMin(), y = cell->QYMin();
            bool over[4];
            for (int k = 0; k < 4; ++k) {
                // Bit 0 of k moves the quarter along x, bit 1 along y: in a cell of width 100 at
                // (0, 0), quarter 1 spans x 50 to 100 and y 0 to 50.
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
                m_way.push_back({cell->Quarter(k), 0});
            continue;
        }
        // A leaf that changed since it was marked is marked anew, but the walk goes on from the
        // same index.
        if (step.index == 0 || cell != m_hitsLeaf || cell->HeldVersion() != m_hitsVersion)
            markHits(cell, cell->HeldElementsSoFar());
        if (TElement *element = nextInLeaf(step))
            return element;
        climb();
    }
    return nullptr;
}

} // namespace pluvo
