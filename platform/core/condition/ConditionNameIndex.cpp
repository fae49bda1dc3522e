/*
 * Maps case-folded names to child positions, one map per entity, and checks a found position
 * against the live child before answering. Find rebuilds a map that no longer fits; Added extends
 * it, sparing a rescan after an append.
 */
#include "platform/core/condition/ConditionNameIndex.h"

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

void ChildNameIndex::Rebuild(const TEntity *entity, Index &index)
{
    const auto &children = entity->Children();
    index.byName.clear();
    for (int i = 0; i < int(children.size()); ++i)
        if (const TElement *child = children[size_t(i)]) {
            const QString name = child->GetName().toCaseFolded();
            // The first child of a name wins: children A, b, a give a at 0 and b at 1.
            if (!index.byName.contains(name))
                index.byName.insert(name, i);
        }
    index.count = int(children.size());
}

TElement *ChildNameIndex::Find(const TEntity *entity, const QString &name)
{
    Index &index = m_index[entity];
    const auto &children = entity->Children();
    if (index.count != int(children.size()))
        Rebuild(entity, index);
    const QString folded = name.toCaseFolded();
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = index.byName.constFind(folded);
        if (it == index.byName.constEnd())
            return nullptr;
        const int i = *it;
        TElement *child = i < int(children.size()) ? children[size_t(i)] : nullptr;
        if (child && child->GetName().toCaseFolded() == folded)
            return child;
        Rebuild(entity, index);
    }
    return nullptr;
}

void ChildNameIndex::Added(const TEntity *entity, const TElement *child)
{
    Index &index = m_index[entity];
    const auto &children = entity->Children();
    const int count = int(children.size());
    // Extending needs a map that covered all but the new last child. An entity without children
    // makes count - 1 equal the unknown mark -1, so empty() is tested before back().
    if (index.count != count - 1 || children.empty() || children.back() != child) {
        index.count = -1; // rebuilt on the next look-up
        return;
    }
    const QString name = child->GetName().toCaseFolded();
    if (!index.byName.contains(name))
        index.byName.insert(name, count - 1);
    index.count = count;
}

} // namespace pluvo
