#pragma once

// Walks over forest trees: the element and everything below it, pre-order,
// in child order. An entity met again on its own branch (an element that
// holds one of its owners) ends that branch instead of the stack.

#include "platform/core/elements/e_Entity.h"

#include <QSet>

namespace pluvo {

template <typename Visit> void WalkPreOrder(TElement *root, Visit &&visit)
{
    QSet<const TElement *> path;
    auto step = [&](auto &&self, TElement *element) -> void {
        visit(element);
        auto *entity = dynamic_cast<TEntity *>(element);
        if (!entity || path.contains(entity))
            return;
        path.insert(entity);
        // Children added during the walk are not visited; children removed
        // end the loop early.
        const int n = entity->GetCount();
        for (int i = 0; i < n && i < entity->GetCount(); ++i)
            if (TElement *child = entity->Children()[size_t(i)])
                self(self, child);
        path.remove(entity);
    };
    if (root)
        step(step, root);
}

} // namespace pluvo
