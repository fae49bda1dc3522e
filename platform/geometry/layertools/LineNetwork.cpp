/*
 * Finds the topology node at a line's end through the line's owners, and fills a quadtree by
 * running the adding tool once.
 */
#include "platform/geometry/layertools/LineNetwork.h"

#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/topology/e_Node.h"

#include <memory>

namespace pluvo {

TNode *NodeOfLineEnd(TPolyLineElement *line, bool begin, TNodeBranch **branch)
{
    for (int i = 0; line && i < line->GetOwnersCount(); ++i)
        if (auto *node = dynamic_cast<TNode *>(line->GetOwnerEntity(i)))
            if (TNodeBranch *found = node->GetBranchOfLine(line, begin)) {
                if (branch)
                    *branch = found;
                return node;
            }
    // A failed search clears the branch too, so the caller never keeps a stale one. A null line
    // ends here as well.
    if (branch)
        *branch = nullptr;
    return nullptr;
}

void FillQTree(TRectEntityQTree *tree, TEntity *layer)
{
    std::unique_ptr<TAddEntityToQTree> adder(new TAddEntityToQTree);
    adder->SetInput(layer);
    adder->SetOutput(tree);
    adder->DoIt();
}

} // namespace pluvo
