#pragma once

// Positions with boxes filed in the cells of a grid, so that "which boxes
// touch this rectangle" costs the cells the rectangle covers and the boxes
// filed there instead of a test of every box. The walk of a printed sheet
// asks it for the children of a large collection that lie on the sheet.
//
// Boxes are closed: one that only touches the rectangle answers. A box
// that is not finite (or turned inside out) is filed nowhere and never
// answers: the caller keeps such positions apart.

#include "platform/geometry/plane/e_Coordinate.h"

#include <vector>

namespace pluvo {

class ChildBoxGrid {
public:
    struct Entry {
        int position;
        TDoubleRect box;
    };

    // Files the entries (any order, a position at most once); an entry
    // whose box is not fileable is dropped.
    explicit ChildBoxGrid(std::vector<Entry> entries);
    // A finite box, not turned inside out.
    static bool Fileable(const TDoubleRect &box);

    // Appends to out the position of every entry whose box touches or
    // overlaps the rectangle, each once, in no particular order.
    void Touching(const TDoubleRect &r, std::vector<int> &out) const;
    // Appends every position filed.
    void All(std::vector<int> &out) const;
    int Count() const { return int(m_entries.size()); }

private:
    int column(double x) const;
    int row(double y) const;

    std::vector<Entry> m_entries;
    // The first column and row of each entry's cells.
    std::vector<int> m_firstColumn;
    std::vector<int> m_firstRow;
    // Entries over more cells than is worth filing: tested one by one.
    std::vector<int> m_wide;
    TDoubleRect m_bounds;
    int m_columns = 1;
    int m_rows = 1;
    double m_cellW = 1;
    double m_cellH = 1;
    // Cell c (row-major) holds m_filed[m_cellStart[c] .. m_cellStart[c+1]).
    std::vector<int> m_cellStart;
    std::vector<int> m_filed;
};

} // namespace pluvo
