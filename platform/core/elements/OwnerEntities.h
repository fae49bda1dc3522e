#pragma once

// The owners of an element as GetOwnerEntity answers them, read without a
// virtual call for each: walks up the tree that run for every element of a
// layer (the units beside a line, whether a line is in a layer already)
// read the kept owners list directly.

#include "platform/core/elements/OwnerList.h"
#include "platform/core/elements/e_Entity.h"

namespace pluvo {

// Calls visit(owner) for the owners GetOwnerEntity answers, in their order
// (those present at the start), but reading a kept owners list directly:
// an owner entity's empty or foreign slot alone goes through
// GetOwnerEntity, which reports it and answers none. visit answers false
// to end the walk; so does the function then.
template <typename Visit> bool ForEachOwnerEntity(const TElement &element, Visit &&visit)
{
    const OwnerList *owners = element.KeptOwners();
    const int count = owners ? owners->count() : element.GetOwnersCount();
    if (!owners) {
        for (int i = 0; i < count && i < element.GetOwnersCount(); ++i)
            if (TElement *owner = element.GetOwnerEntity(i))
                if (!visit(owner))
                    return false;
        return true;
    }
    const bool checksSlots = element.Is<TOwnerEntity>();
    for (int i = 0; i < count && i < owners->count(); ++i) {
        TElement *owner = owners->at(i);
        if (checksSlots && (!owner || !owner->Is<TEntity>()))
            owner = element.GetOwnerEntity(i);
        if (owner && !visit(owner))
            return false;
    }
    return true;
}

} // namespace pluvo
