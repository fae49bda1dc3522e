#pragma once

// Walks over forest trees: the element and everything below it, pre-order,
// in child order. An entity met again on its own branch (an element that
// holds one of its owners) ends that branch instead of the stack.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace pluvo {

template <typename Visit> void WalkPreOrder(TElement *root, Visit &&visit)
{
    // The entities of the branch being walked: a tree is a few levels deep,
    // so a short list searched from its end beats a hash set. Entities are
    // told by their class descriptions, not by a cast per element.
    // The list lives on the stack: totals walk small subtrees by the
    // thousand. An entity without children (most rows) ends its branch
    // before the list is searched.
    QVarLengthArray<const TEntity *, 32> path;
    auto step = [&](auto &&self, TElement *element) -> void {
        visit(element);
        auto *entity = ElementAs<TEntity>(element);
        if (!entity)
            return;
        // Children added during the walk are not visited; children removed
        // end the loop early.
        const int n = entity->GetCount();
        if (n == 0 || std::find(path.rbegin(), path.rend(), entity) != path.rend())
            return;
        path.push_back(entity);
        for (int i = 0; i < n && i < entity->GetCount(); ++i)
            if (TElement *child = entity->Children()[size_t(i)])
                self(self, child);
        path.pop_back();
    };
    if (root)
        step(step, root);
}

} // namespace pluvo
