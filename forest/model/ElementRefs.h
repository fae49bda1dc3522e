#pragma once

// The two ways a forest element holds another element in a field:
//  - WeakElement: a reference that does not own its target and reads as
//    none once the target is destroyed (the current element of a set, the
//    colour list an element looks up among its children);
//  - ChildElement: a child the element owns through its children list (the
//    child sets of the hierarchy levels); it is made on first use and reads
//    as none when the child has been freed by other means.
// Both go through the element reference numbers of the object model, never
// through a raw address that could outlive its element.

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_Entity.h"

namespace pluvo {

template <typename T> class WeakElement {
public:
    WeakElement() = default;
    WeakElement(const WeakElement &) = default;
    WeakElement &operator=(const WeakElement &) = default;

    T *get() const { return m_ref ? static_cast<T *>(ElementHandles::elementOf(m_ref)) : nullptr; }
    void set(T *element) { m_ref = element ? ElementHandles::refOf(element) : 0; }
    void reset() { m_ref = 0; }
    bool refersTo(const TElement *element) const
    {
        return element && m_ref && ElementHandles::elementOf(m_ref) == element;
    }

private:
    qint32 m_ref = 0;
};

template <typename T> class ChildElement {
public:
    // The child, or none when it has not been made yet or has been freed.
    T *get() const { return m_ref.get(); }
    // Takes over an element that is already a child of the owner (read back
    // from a model file).
    void adopt(T *child) { m_ref.set(child); }
    // The child, made and added to the owner's children on first use.
    template <typename Make> T *getOrCreate(TEntity &owner, Make make)
    {
        if (T *child = m_ref.get())
            return child;
        T *child = make();
        m_ref.set(child);
        owner.AddElement(child);
        return child;
    }
    void reset() { m_ref.reset(); }

private:
    WeakElement<T> m_ref;
};

} // namespace pluvo
