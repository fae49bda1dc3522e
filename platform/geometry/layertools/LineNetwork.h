#pragma once

// Small lookups the layer tools share: the node holding a line's end, and
// a quadtree filled with a layer.

namespace pluvo {

class TEntity;
class TNode;
class TNodeBranch;
class TPolyLineElement;
class TRectEntityQTree;

// The first node among the line's owners holding the given end of it; its
// branch of that end goes to `branch` when asked for.
TNode *NodeOfLineEnd(TPolyLineElement *line, bool begin, TNodeBranch **branch = nullptr);

// Indexes every valid rect entity of the layer in the tree.
void FillQTree(TRectEntityQTree *tree, TEntity *layer);

} // namespace pluvo
