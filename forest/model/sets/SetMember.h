#pragma once

// What an element of a forest set tells the sets that hold it: that it was
// renamed (a set finds its elements by name through an index) and that it
// leaves the set by any road (a set's current element never outlives its
// membership). Every class whose elements live in forest sets derives from
// SetMember<its base>.

#include "platform/core/elements/e_Entity.h"

#include <vector>

namespace pluvo {

// Defined with the forest sets; each does nothing for an owner that is no
// forest set.
void SetMemberRenamed(TElement *owner, TElement *member);
void SetMemberLeaving(TElement *owner, TElement *member);
// A set holding a member that is being destroyed takes it out of its list
// while it is still a member.
void SetMemberDestroyed(TElement *owner, TElement *member);

// Marks the classes that report to their sets themselves; the sets report
// for other children.
class SetMemberMark {
public:
    virtual ~SetMemberMark() = default;
};

template <typename Base> class SetMember : public Base, public SetMemberMark {
public:
    // Destroyed, the element leaves its sets while it is still a member;
    // the owner list detaches it from its other owners afterwards.
    ~SetMember() override
    {
        for (TElement *owner : this->m_owners.toVector())
            SetMemberDestroyed(owner, this);
    }
    void SetName(const QString &name) override
    {
        Base::SetName(name);
        for (TElement *owner : this->m_owners)
            SetMemberRenamed(owner, this);
    }
    void RemoveOwner(TElement *owner) override
    {
        SetMemberLeaving(owner, this);
        Base::RemoveOwner(owner);
    }
};

} // namespace pluvo
