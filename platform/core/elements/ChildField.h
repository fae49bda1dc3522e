#pragma once

// Fields of an entity that hold one of its own children (a tool's parameter
// list, a technology's tool list, the world's containers): made on first
// use, and replaced by freeing (or, when shared, detaching) the old child.

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

// The child held by the field, created (named when a name is given) and
// added on first use.
template <typename T> T *ChildOnDemand(TEntity &owner, T *&field, const QString &name = QString())
{
    if (!field) {
        auto *child = new T;
        if (!name.isEmpty())
            child->SetName(name);
        owner.AddElement(child);
        field = child;
    }
    return field;
}

// Frees the field's child through the owner (freed, or only detached when
// another owner keeps it), then stores the new one, added as a child unless
// told otherwise. The field is cleared before the free so that nothing run
// by the free sees a child on its way out.
template <typename T> void ReplaceChild(TEntity &owner, T *&field, T *value, bool addAsChild = true)
{
    if (value == field)
        return;
    if (T *old = field) {
        field = nullptr;
        owner.FreeElement(old);
    }
    field = value;
    if (value && addAsChild)
        owner.AddElement(value);
}

// A field of the entity holding one of its children is given a new element:
// a held element is freed and the new one added; into an empty field the
// new element is added only when it is not a child yet.
template <typename T> void ExchangeFieldElement(TEntity &owner, T *&field, T *element)
{
    const bool add = field != nullptr || (element && owner.IndexOf(element) < 0);
    ReplaceChild(owner, field, element, add);
}

} // namespace pluvo
