#include "gis/forest-editing/unit-tools/ForestFrameIndex.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

namespace {

// A box reaching over more cells than this is listed once for all cells.
constexpr int kFrameIndexMaxCellsOfBox = 64;

} // namespace

ForestFrameIndex::ForestFrameIndex(Tgis_ForestModel &model, const ClassInfo *frameClass,
                                   const ClassInfo *referenceClass)
    : m_frameClass(frameClass), m_referenceClass(referenceClass)
{
    m_selector.SetForestModel(&model);
    m_selector.SetFrameClass(frameClass);
    m_selector.SetReferenceFrameClass(referenceClass);
    // The selector's walk: the management units in model order, each
    // tested by box unless it is itself of the reference class.
    m_indexed = frameClass && referenceClass && frameClass != referenceClass;
    for (TElement *child : model.Children()) {
        if (!m_indexed)
            break;
        auto *unit = ElementAs<Tgis_ItemsForestUnit>(child);
        if (!unit)
            continue;
        const bool tested = &unit->classInfo() != referenceClass;
        if (tested)
            m_path.push_back(unit);
        collect(*unit, 0);
        if (tested)
            m_path.pop_back();
    }
    m_path.clear();
    if (m_indexed)
        buildGrid();
    else
        m_entries.clear();
}

// The frames below the unit, as the selector's walk below it meets them;
// referenceDepth counts the reference units above it.
void ForestFrameIndex::collect(Tgis_ItemsForestUnit &unit, int referenceDepth)
{
    if (!m_indexed || unit.NoItems())
        return;
    const ClassInfo *itemClass = unit.GetItemClass();
    const bool frameLevel = itemClass == m_frameClass;
    const bool referenceLevel = itemClass == m_referenceClass;
    Tgis_ForestUnit *const outerReference = m_reference;
    if (&unit.classInfo() == m_referenceClass) {
        // A reference unit within another: which one the selector keeps
        // depends on the point.
        if (++referenceDepth > 1) {
            m_indexed = false;
            return;
        }
        m_reference = &unit;
    }
    for (TElement *e : unit.Items()->Children()) {
        auto *child = ElementAs<Tgis_ForestUnit>(e);
        if (!child)
            continue;
        if (frameLevel) {
            // A frame with no reference unit above it is answered with the
            // reference the selector met last, which depends on the point.
            if (referenceDepth != 1) {
                m_indexed = false;
                return;
            }
            Entry entry;
            entry.frame = child;
            entry.reference = m_reference;
            entry.firstTest = int(m_boxTests.size());
            entry.testCount = int(m_path.size());
            m_boxTests.insert(m_boxTests.end(), m_path.begin(), m_path.end());
            m_entries.push_back(entry);
            continue;
        }
        auto *withItems = ElementAs<Tgis_ItemsForestUnit>(child);
        if (!withItems) {
            // The selector gives up on the whole unit at such a child when
            // its box holds the point.
            m_indexed = false;
            return;
        }
        if (!referenceLevel)
            m_path.push_back(child);
        collect(*withItems, referenceDepth);
        if (!referenceLevel)
            m_path.pop_back();
        if (!m_indexed)
            return;
    }
    m_reference = outerReference;
}

void ForestFrameIndex::buildGrid()
{
    // The extent of the boxes that can hold a point at all; a box with an
    // infinite side goes to every cell.
    struct Box {
        double minX, minY, maxX, maxY;
    };
    std::vector<Box> boxes(m_entries.size());
    std::vector<char> listed(m_entries.size(), 0);
    bool any = false;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const TRectangle *r = m_entries[i].frame->GetRect();
        const Box b{r->MinX(), r->MinY(), r->MaxX(), r->MaxY()};
        boxes[i] = b;
        if (!(b.minX <= b.maxX && b.minY <= b.maxY))
            continue; // holds no point
        if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY)) {
            listed[i] = 2;
            continue;
        }
        listed[i] = 1;
        if (!any) {
            m_minX = b.minX, m_minY = b.minY, m_maxX = b.maxX, m_maxY = b.maxY;
            any = true;
        } else {
            m_minX = std::min(m_minX, b.minX), m_minY = std::min(m_minY, b.minY);
            m_maxX = std::max(m_maxX, b.maxX), m_maxY = std::max(m_maxY, b.maxY);
        }
    }
    const double width = m_maxX - m_minX, height = m_maxY - m_minY;
    const double n = double(std::max<size_t>(m_entries.size(), 1));
    // About one box a cell, and no more than about 4 n cells however
    // narrow the extent is.
    m_cell = std::max(std::sqrt(width * height / n), std::max(width, height) / (2 * std::sqrt(n) + 1));
    if (!(m_cell > 0) || !std::isfinite(m_cell))
        m_cell = 1;
    m_nx = any ? int(std::min(width / m_cell, 1e6)) + 1 : 0;
    m_ny = any ? int(std::min(height / m_cell, 1e6)) + 1 : 0;

    // Counted, then filled: each cell's entries stay in model order.
    std::vector<std::pair<int, int>> spans; // (cell, entry)
    // A box reaches over about one cell each way: four cells at most, mostly.
    spans.reserve(4 * m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (listed[i] == 2) {
            m_everywhere.push_back(int(i));
            continue;
        }
        if (listed[i] != 1)
            continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        cellOf(boxes[i].minX, boxes[i].minY, x0, y0);
        cellOf(boxes[i].maxX, boxes[i].maxY, x1, y1);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kFrameIndexMaxCellsOfBox) {
            m_everywhere.push_back(int(i));
            continue;
        }
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                spans.emplace_back(cy * m_nx + cx, int(i));
    }
    m_cellStart.assign(size_t(m_nx) * size_t(m_ny) + 1, 0);
    for (const auto &span : spans)
        ++m_cellStart[size_t(span.first) + 1];
    for (size_t c = 1; c < m_cellStart.size(); ++c)
        m_cellStart[c] += m_cellStart[c - 1];
    m_cellEntries.resize(spans.size());
    std::vector<int> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (const auto &[cell, entry] : spans)
        m_cellEntries[size_t(fill[size_t(cell)]++)] = entry;
}

// The cell of a point within the extent (the edges belong to the outer
// cells); false outside it.
bool ForestFrameIndex::cellOf(double x, double y, int &cx, int &cy) const
{
    if (m_nx == 0 || !(x >= m_minX && x <= m_maxX && y >= m_minY && y <= m_maxY))
        return false;
    cx = std::clamp(int(std::floor((x - m_minX) / m_cell)), 0, m_nx - 1);
    cy = std::clamp(int(std::floor((y - m_minY) / m_cell)), 0, m_ny - 1);
    return true;
}

bool ForestFrameIndex::hits(const Entry &entry, double x, double y) const
{
    if (!entry.frame->PointIsInside(x, y))
        return false;
    for (int k = 0; k < entry.testCount; ++k)
        if (!m_boxTests[size_t(entry.firstTest + k)]->PointIsInside(x, y))
            return false;
    return entry.frame->IsHitByXY(x, y, 0);
}

void ForestFrameIndex::Find(double x, double y)
{
    if (!m_indexed) {
        m_selector.SetX(x);
        m_selector.SetY(y);
        m_selector.DoIt();
        return;
    }
    // The frame of the last answer stays while it holds the point.
    if (m_last >= 0) {
        const Tgis_ForestUnit *frame = m_entries[size_t(m_last)].frame;
        if (frame->PointIsInside(x, y) && frame->IsHitByXY(x, y, 0))
            return;
        m_last = -1;
    }
    // The first entry in model order among the cell's and those listed for
    // every cell.
    const int *cellBegin = nullptr, *cellEnd = nullptr;
    if (int cx = 0, cy = 0; cellOf(x, y, cx, cy)) {
        const size_t cell = size_t(cy) * size_t(m_nx) + size_t(cx);
        cellBegin = m_cellEntries.data() + m_cellStart[cell];
        cellEnd = m_cellEntries.data() + m_cellStart[cell + 1];
    }
    auto everywhere = m_everywhere.begin();
    while (cellBegin != cellEnd || everywhere != m_everywhere.end()) {
        int next = 0;
        if (everywhere == m_everywhere.end() || (cellBegin != cellEnd && *cellBegin < *everywhere))
            next = *cellBegin++;
        else
            next = *everywhere++;
        if (hits(m_entries[size_t(next)], x, y)) {
            m_last = next;
            return;
        }
    }
}

Tgis_ForestUnit *ForestFrameIndex::Frame() const
{
    if (!m_indexed)
        return m_selector.ActualFrame();
    return m_last >= 0 ? m_entries[size_t(m_last)].frame : nullptr;
}

Tgis_ForestUnit *ForestFrameIndex::ReferenceFrame() const
{
    if (!m_indexed)
        return m_selector.ActualReferenceFrame();
    return m_last >= 0 ? m_entries[size_t(m_last)].reference : nullptr;
}

} // namespace pluvo
