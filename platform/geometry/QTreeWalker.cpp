#include "platform/geometry/QTreeWalker.h"

namespace pluvo {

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
    m_root = tree;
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
    // The root must still exist and every cell below it must still be the
    // quarter the walk went into.
    if (m_way.front().cell != m_root.get())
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
    const TDoubleRect &r = m_widened;
    while (!m_way.empty()) {
        Step &step = m_way.back();
        TQTree *cell = step.cell;
        if (cell->HasQuarters()) {
            if (step.index > 3) {
                climb();
                continue;
            }
            TQTree *quarter = cell->Quarter(step.index);
            if (CellIsOverRectangle(quarter))
                m_way.push_back({quarter, 0});
            else
                ++step.index;
            continue;
        }
        const std::vector<TQTree::Held> &held = cell->HeldElements();
        while (step.index < int(held.size())) {
            const TQTree::Held &h = held[size_t(step.index++)];
            if (h.box.MinX <= r.MaxX && r.MinX <= h.box.MaxX && h.box.MinY <= r.MaxY &&
                r.MinY <= h.box.MaxY &&
                cell->ElementIsOverRectangle(h.element, r.MinX, r.MinY, r.MaxX, r.MaxY))
                return h.element;
        }
        climb();
    }
    return nullptr;
}

} // namespace pluvo
