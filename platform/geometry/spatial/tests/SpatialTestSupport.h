#pragma once

// Shared pieces of the tests of the quadtree, picking, snapping and the
// spatial relations: fixtures that check the ownership bookkeeping after
// every test, boxes and points, and walks collected into lists.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/world/t_OldMainTool.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/e_QTree.h"

#include <map>
#include <memory>
#include <vector>

namespace pluvo::test {

class SpatialTest : public GeometryTest {
protected:
    void TearDown() override;
};

class SpatialWorldTest : public GeometryWorldTest {
protected:
    void TearDown() override;
    TOldMainTool *mainTool() const;
};

// A new rect entity with the box.
TRectEntity *makeBox(double minX, double minY, double maxX, double maxY);
// A new point geometry.
TPointElement *makePoint(double x, double y);

// A layer that frees what it holds when it goes.
using Layer = std::unique_ptr<TOwnerEntity>;
Layer makeLayer();

// Everything a walk returns, in order (repeats included).
std::vector<TElement *> walkAll(TQTree *tree, const TDoubleRect &r, double tolerance);
// How often each element came.
std::map<TElement *, int> countsOf(const std::vector<TElement *> &walked);

// The cells of the tree, depth first.
std::vector<TQTree *> cellsOf(TQTree *tree);

} // namespace pluvo::test
