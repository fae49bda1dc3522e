// The merged areas of a sheet, indexed by their first row.

#include "platform/port/excel/Workbook.h"

#include <algorithm>

namespace excel {

// --- merged areas ----------------------------------------------------------

MergedAreas::Entry MergedAreas::entryOf(const CellRange &area, std::size_t position)
{
    return Entry{std::min(area.top, area.bottom), position};
}

void MergedAreas::add(const CellRange &area)
{
    const Entry e = entryOf(area, areas_.size());
    areas_.push_back(area);
    tallest_ = std::max(tallest_, std::abs(area.bottom - area.top));
    // Areas mostly come in row order: the entry then goes at the end.
    if (byFirstRow_.empty() || byFirstRow_.back() < e)
        byFirstRow_.push_back(e);
    else
        byFirstRow_.insert(std::upper_bound(byFirstRow_.begin(), byFirstRow_.end(), e), e);
}

void MergedAreas::compact(const std::vector<bool> &removed)
{
    std::vector<std::size_t> moved(areas_.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        if (removed[i])
            continue;
        areas_[kept] = areas_[i];
        moved[i] = kept++;
    }
    areas_.resize(kept);
    // The index keeps its order (a shift of rows keeps the order of the
    // areas' first rows); it is sorted anew only when the rows were
    // rearranged otherwise.
    std::size_t n = 0;
    for (const Entry &e : byFirstRow_)
        if (!removed[e.position])
            byFirstRow_[n++] = entryOf(areas_[moved[e.position]], moved[e.position]);
    byFirstRow_.resize(n);
    if (!std::is_sorted(byFirstRow_.begin(), byFirstRow_.end()))
        std::sort(byFirstRow_.begin(), byFirstRow_.end());
    tallest_ = 0;
    for (const CellRange &a : areas_)
        tallest_ = std::max(tallest_, std::abs(a.bottom - a.top));
}

void MergedAreas::rewrite(const std::function<bool(CellRange &)> &change)
{
    std::vector<bool> removed(areas_.size());
    for (std::size_t i = 0; i < areas_.size(); ++i)
        removed[i] = change(areas_[i]);
    compact(removed);
}

void MergedAreas::removeOverlapping(const CellRange &area)
{
    std::vector<std::size_t> found;
    touchingRows(area.top, area.bottom, found);
    std::vector<bool> removed;
    for (std::size_t p : found) {
        const CellRange &o = areas_[p];
        if (o.top <= area.bottom && o.bottom >= area.top && o.left <= area.right && o.right >= area.left) {
            removed.resize(areas_.size());
            removed[p] = true;
        }
    }
    if (!removed.empty())
        compact(removed);
}

void MergedAreas::touchingRows(int first, int last, std::vector<std::size_t> &positions) const
{
    positions.clear();
    // An area touching the rows starts at most tallest_ rows above them.
    auto it = std::lower_bound(byFirstRow_.begin(), byFirstRow_.end(), Entry{first - tallest_, 0});
    for (; it != byFirstRow_.end() && it->first <= last; ++it)
        if (std::max(areas_[it->position].top, areas_[it->position].bottom) >= first)
            positions.push_back(it->position);
    std::sort(positions.begin(), positions.end());
}

} // namespace excel
