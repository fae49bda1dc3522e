#pragma once

// TSortElements: a tool that sorts the elements of its Input entity in
// place. Each element is placed by a binary search among those placed
// before it, after the ones it compares equal to, so equal elements keep
// their order; the elements are then written back in that order, or in the
// reverse order when Down is set. Subclasses say how two elements compare.

#include "platform/core/tools/t_Tool.h"

#include <vector>

namespace pluvo {

class TSortElements : public TTool {
    PLUVO_CLASS(TSortElements, TTool)
public:
    void DoIt() override;
    // Negative, 0 or positive as `first` comes before, with or after
    // `second`. Here every element comes after the others: the order stays.
    virtual int CompareElements(TElement *first, TElement *second);

    bool Down() const { return m_down; }
    void SetDown(bool v) { m_down = v; }

protected:
    // Puts the entity's children into the order given as their places in
    // the present list (reversed when Down is set), by exchanges: every
    // child stays listed throughout, so the fields that hold one keep it.
    void ArrangeInOrder(TEntity &entity, std::vector<int> order) const;

private:
    bool m_down = false;
};

} // namespace pluvo
