/*
 * Sorts boxes into a uniform grid once, in the constructor, and afterwards only answers queries
 * from it. The entries' indices lie in one flat array, grouped by cell, with a table of where each
 * cell begins; boxes spanning too many cells go to a separate list instead. A query checks that
 * list, then the cells under its rectangle. Building and querying must turn coordinates into cells
 * through the same column and row functions, or boxes would be missed.
 */
#include "platform/display/drawing/ChildBoxGrid.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

namespace {

// Entries over more cells than this are tested one by one instead.
constexpr int kGridMostCellsFiled = 16;
// Caps columns and rows separately, so there are at most 1024 × 1024 cells and a cell number fits
// an int.
constexpr int kGridMostSide = 1024;

bool gridBoxesTouch(const TDoubleRect &a, const TDoubleRect &b)
{
    return a.MinX <= b.MaxX && b.MinX <= a.MaxX && a.MinY <= b.MaxY && b.MinY <= a.MaxY;
}

} // namespace

// Points and flat boxes pass, since equal edges are allowed.
bool ChildBoxGrid::Fileable(const TDoubleRect &box)
{
    return std::isfinite(box.MinX) && std::isfinite(box.MinY) && std::isfinite(box.MaxX) &&
           std::isfinite(box.MaxY) && box.MinX <= box.MaxX && box.MinY <= box.MaxY;
}

ChildBoxGrid::ChildBoxGrid(std::vector<Entry> entries)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry &e) { return !Fileable(e.box); }),
                  entries.end());
    m_entries = std::move(entries);
    const size_t n = m_entries.size();
    if (n == 0) {
        // Two zero starts describe the single empty cell of the default 1 × 1 grid.
        m_cellStart.assign(2, 0);
        return;
    }
    m_bounds = m_entries.front().box;
    for (const Entry &e : m_entries) {
        m_bounds.MinX = std::min(m_bounds.MinX, e.box.MinX);
        m_bounds.MinY = std::min(m_bounds.MinY, e.box.MinY);
        m_bounds.MaxX = std::max(m_bounds.MaxX, e.box.MaxX);
        m_bounds.MaxY = std::max(m_bounds.MaxY, e.box.MaxY);
    }
    // About two entries a cell, the cells as square as the bounds allow.
    const double cells = std::max(1.0, double(n) / 2);
    const double w = m_bounds.MaxX - m_bounds.MinX, h = m_bounds.MaxY - m_bounds.MinY;
    // For example, 200 entries over 400 × 100 units want 100 cells: √(100 × 400 / 100) = 20
    // columns and 100 / 20 = 5 rows, each cell 20 × 20.
    double columns = 1;
    if (w > 0 && h > 0)
        columns = std::sqrt(cells * w / h);
    else if (w > 0)
        columns = cells;
    m_columns = int(std::clamp(std::round(columns), 1.0, double(kGridMostSide)));
    m_rows = h > 0 ? int(std::clamp(std::round(cells / m_columns), 1.0, double(kGridMostSide))) : 1;
    // With no extent, a cell size of 1 keeps column() and row() from dividing by zero.
    m_cellW = w > 0 ? w / m_columns : 1;
    m_cellH = h > 0 ? h / m_rows : 1;

    // Counted first, then filed cell by cell.
    m_firstColumn.resize(n);
    m_firstRow.resize(n);
    m_cellStart.assign(size_t(m_columns) * size_t(m_rows) + 1, 0);
    std::vector<int> lastColumn(n), lastRow(n);
    for (size_t i = 0; i < n; ++i) {
        const TDoubleRect &b = m_entries[i].box;
        m_firstColumn[i] = column(b.MinX);
        m_firstRow[i] = row(b.MinY);
        lastColumn[i] = column(b.MaxX);
        lastRow[i] = row(b.MaxY);
        // A box over 4 × 4 cells is still filed; one over 17 × 1 is not.
        if ((lastColumn[i] - m_firstColumn[i] + 1) * (lastRow[i] - m_firstRow[i] + 1) > kGridMostCellsFiled) {
            m_wide.push_back(int(i));
            continue;
        }
        for (int r = m_firstRow[i]; r <= lastRow[i]; ++r)
            for (int c = m_firstColumn[i]; c <= lastColumn[i]; ++c)
                ++m_cellStart[size_t(r) * size_t(m_columns) + size_t(c) + 1];
    }
    // Counts were stored one place further on, so summing yields the starts: counts 2, 0, 3 stand
    // as 0, 2, 0, 3 and become 0, 2, 2, 5.
    for (size_t c = 1; c < m_cellStart.size(); ++c)
        m_cellStart[c] += m_cellStart[c - 1];
    m_filed.resize(size_t(m_cellStart.back()));
    // Write positions for each cell, copied so that the starts stay intact.
    std::vector<int> next(m_cellStart.begin(), m_cellStart.end() - 1);
    // The wide list was filled in ascending order, so one cursor is enough to skip its entries.
    size_t wide = 0;
    for (size_t i = 0; i < n; ++i) {
        if (wide < m_wide.size() && size_t(m_wide[wide]) == i) {
            ++wide;
            continue;
        }
        for (int r = m_firstRow[i]; r <= lastRow[i]; ++r)
            for (int c = m_firstColumn[i]; c <= lastColumn[i]; ++c)
                m_filed[size_t(next[size_t(r) * size_t(m_columns) + size_t(c)]++)] = int(i);
    }
}

int ChildBoxGrid::column(double x) const
{
    // Clamped before the conversion to int: the right edge of the bounds falls into the last
    // column, and rectangles reaching outside use the border cells.
    return int(std::clamp(std::floor((x - m_bounds.MinX) / m_cellW), 0.0, double(m_columns - 1)));
}

int ChildBoxGrid::row(double y) const
{
    return int(std::clamp(std::floor((y - m_bounds.MinY) / m_cellH), 0.0, double(m_rows - 1)));
}

void ChildBoxGrid::Touching(const TDoubleRect &r, std::vector<int> &out) const
{
    for (const int i : m_wide)
        if (gridBoxesTouch(m_entries[size_t(i)].box, r))
            out.push_back(m_entries[size_t(i)].position);
    if (m_entries.empty() || !gridBoxesTouch(m_bounds, r))
        return;
    const int c0 = column(r.MinX), c1 = column(r.MaxX);
    const int r0 = row(r.MinY), r1 = row(r.MaxY);
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x) {
            const size_t cell = size_t(y) * size_t(m_columns) + size_t(x);
            for (int k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                // An entry over columns 2–4 asked for columns 3–5 is reported at max(2, 3) = 3 and
                // skipped at 4.
                const size_t i = size_t(m_filed[size_t(k)]);
                // An entry over several cells the rectangle covers answers
                // in the first of them only.
                if (std::max(m_firstColumn[i], c0) != x || std::max(m_firstRow[i], r0) != y)
                    continue;
                // Sharing a cell does not yet mean touching.
                if (gridBoxesTouch(m_entries[i].box, r))
                    out.push_back(m_entries[i].position);
            }
        }
}

void ChildBoxGrid::All(std::vector<int> &out) const
{
    for (const Entry &e : m_entries)
        out.push_back(e.position);
}

} // namespace pluvo
