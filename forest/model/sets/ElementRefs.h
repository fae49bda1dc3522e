#pragma once

// ChildElement: a child a forest element owns through its children list
// (the child sets of the hierarchy levels); it is made on first use and
// reads as none when the child has been freed by other means. Like the
// references the element only refers to (WeakRef: the current element of a
// set, the colour list an element finds among its children), it goes
// through the element reference numbers of the object model, never through
// a raw address that could outlive its element.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"

namespace pluvo {

template <typename T> class ChildElement {
public:
    // The child, or none when it has not been made yet or has been freed.
    T *get() const { return m_ref.get(); }
    // Takes over an element that is already a child of the owner (read back
    // from a model file).
    void adopt(T *child) { m_ref = child; }
    // The child, made and added to the owner's children on first use.
    template <typename Make> T *getOrCreate(TEntity &owner, Make make)
    {
        if (T *child = m_ref.get())
            return child;
        T *child = make();
        m_ref = child;
        owner.AddElement(child);
        return child;
    }
    void reset() { m_ref.reset(); }

private:
    WeakRef<T> m_ref;
};

} // namespace pluvo
