#pragma once

// Finding children by name without rescanning the children for every look-up:
// the grouping tool files each element into a group found by name, and a
// simple interpretation table looks each element's value up among its keys.

#include "platform/core/elements/e_Entity.h"

#include <QHash>
#include <QString>

namespace pluvo {

class ChildNameIndex {
public:
    // The first child of the entity with that name, letter case ignored (as
    // FindElementName answers); none when there is none. The index of an
    // entity is rebuilt when its children changed behind the index's back
    // (another count, or the remembered child no longer at its place or no
    // longer of that name).
    TElement *Find(const TEntity *entity, const QString &name);
    // Tells the index that a child was appended to the entity.
    void Added(const TEntity *entity, const TElement *child);
    // Forgets every entity (call when entities may have been freed).
    void Clear() { m_index.clear(); }

private:
    struct Index {
        QHash<QString, int> byName;
        int count = -1;
    };
    static void Rebuild(const TEntity *entity, Index &index);
    QHash<const TEntity *, Index> m_index;
};

} // namespace pluvo
