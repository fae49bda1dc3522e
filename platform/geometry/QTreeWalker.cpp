#include "platform/geometry/QTreeWalker.h"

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
    for (size_t d = 1; d < m_way.size(); ++d) {
        const Step &up = m_way[d - 1];
        if (up.index < 0 || up.index > 3 || up.cell->Quarter(up.index) != m_way[d].cell)
            return false;
    }
    return true;
}

void TQTreeWalker::climb()
{
    m_way.pop_back();
    if (!m_way.empty())
        ++m_way.back().index;
}

TElement *TQTreeWalker::GetNextElement()
{
    if (m_way.empty())
        return nullptr;
    if (!stillOnTheWay()) {
        m_way.clear();
        return nullptr;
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
            int k = step.index;
            for (; k < 4; ++k) {
                const double qx = x + (k & 1 ? h : 0), qy = y + (k & 2 ? h : 0);
                if ((r.MaxX >= qx) & (r.MinX <= qx + h) & (r.MaxY >= qy) & (r.MinY <= qy + h) &&
                    CellIsOverRectangle(cell->Quarter(k)))
                    break;
            }
            step.index = k;
            if (k > 3)
                climb();
            else
                m_way.push_back({cell->Quarter(k), 0});
            continue;
        }
        // Elements that came or went since the leaf was filled have their
        // boxes read anew.
        const LeafContents &held = cell->HeldElementsSoFar();
        const TDoubleRect *boxes = held.boxes.data();
        const int n = int(held.size());
        const bool ask = cell->AsksElementsOverRectangle();
        for (int i = step.index; i < n; ++i) {
            const TDoubleRect &b = boxes[i];
            // One test of the four bounds together: most boxes fail it.
            if ((b.MinX <= r.MaxX) & (r.MinX <= b.MaxX) & (b.MinY <= r.MaxY) & (r.MinY <= b.MaxY)) {
                TElement *element = held.elements[size_t(i)];
                if (!ask || cell->ElementIsOverRectangle(element, r.MinX, r.MinY, r.MaxX, r.MaxY)) {
                    step.index = i + 1;
                    return element;
                }
            }
        }
        climb();
    }
    return nullptr;
}

} // namespace pluvo
