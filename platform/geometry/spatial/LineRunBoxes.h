#pragma once

// The segment boxes of a long line kept by runs of vertices, so that
// "does some segment's box touch this region" costs the runs whose box
// touches it instead of a walk over every vertex. A quadtree asks this of
// a line once for every cell the line reaches; over a line of hundreds of
// thousands of vertices the walk made the build cost vertices x cells.
//
// The boxes are a copy: they answer for the line as it was when they were
// made. QTreeBuildScope keeps them only while the lines cannot change.

#include "platform/geometry/shapes/e_PolyElement.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace pluvo {

class LineRunBoxes {
public:
    explicit LineRunBoxes(const TPolyLineElement &line);
    // The same answer as the line's IsOverRegionEx: the closed box of some
    // segment touches or overlaps the region.
    bool IsOverRegion(double minX, double minY, double maxX, double maxY) const;

private:
    bool nodeOver(size_t level, size_t node, const TDoubleRect &r) const;
    double x(size_t i) const;
    double y(size_t i) const;

    // The line's own vertex list when its children are its vertices (read
    // in place), else a copy of the coordinates.
    const std::vector<TElement *> *m_direct = nullptr;
    std::vector<double> m_x;
    std::vector<double> m_y;
    size_t m_count = 0;
    // m_levels[0]: the box of each run of segments; each further level
    // the box of two boxes of the level below; the last level one box.
    std::vector<std::vector<TDoubleRect>> m_levels;
};

// While a scope lives (they nest), the quadtrees of this thread keep the
// run boxes of the long lines they test, from one insertion to the next,
// instead of walking each line's vertices in every cell. The lines must
// not change while it lives: a tool that lets the message loop run ends
// its scope first. Every insertion opens one for itself.
class QTreeBuildScope {
public:
    QTreeBuildScope();
    ~QTreeBuildScope();
    QTreeBuildScope(const QTreeBuildScope &) = delete;
    QTreeBuildScope &operator=(const QTreeBuildScope &) = delete;

    // The run boxes of the line while a scope lives and the line is long;
    // none otherwise.
    static const LineRunBoxes *RunBoxesOf(const TPolyLineElement &line);
};

} // namespace pluvo
