#pragma once

// A quadtree of a whole layer, as editors and checks build on activation.

#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

namespace pluvo {

// A new quadtree of that name holding every element of the layer; the
// caller owns it.
inline TRectEntityQTree *NewLayerQTree(TElement *layer, const QString &name)
{
    auto *tree = new TRectEntityQTree;
    tree->SetName(name);
    TAddEntityToQTree fill;
    fill.SetNoProgress(true);
    fill.SetInput(layer);
    fill.SetOutput(tree);
    fill.DoIt();
    fill.SetOutput(nullptr);
    return tree;
}

} // namespace pluvo
