#pragma once

// OwnedElement<T>: a member holding an element its class owns without
// listing it among its children (an area's holes container: the area's
// children are its vertices, and model files write the container inside
// the area's record instead).
//
// The holding element is entered among the element's owners, so an element
// that several such members hold is freed with the last of them. The
// element is kept by its reference number: when someone else frees it
// meanwhile, the member reads none instead of a freed address.
//
//     class TMyArea : public TPolyElement {
//         ...
//         void SetHoles(THolesEntity *h) { m_holes.hold(*this, h); }
//         ~TMyArea() override { m_holes.release(*this); }
//     private:
//         OwnedElement<THolesEntity> m_holes;
//     };
//
// For an element the class lists as a child, use ChildField; for one it
// only refers to, WeakRef.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Element.h"

namespace pluvo {

template <typename T> class OwnedElement {
public:
    OwnedElement() = default;
    OwnedElement(const OwnedElement &) = delete;
    OwnedElement &operator=(const OwnedElement &) = delete;

    // The element; none when nothing is held or it is gone.
    T *get() const { return m_ref.get(); }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }
    // An element was held and has since been freed by someone else (it is
    // then on its way out, detaching itself from its owners).
    bool lost() const { return m_ref.lost(); }

    // Holds the element for `holder` in place of the one held before, which
    // is let go (see release).
    void hold(TElement &holder, T *element)
    {
        if (element == get())
            return;
        release(holder);
        if (!element)
            return;
        element->AddOwner(&holder);
        m_ref = element;
    }

    // Lets go of the element: the holder leaves its owners, and the element
    // is freed when no owner is left.
    void release(TElement &holder)
    {
        T *element = get();
        m_ref.reset();
        if (!element)
            return;
        element->RemoveOwner(&holder);
        if (element->NoOwners() && !element->IsBeingFreed())
            delete element;
    }

    // Forgets the element without touching it (it left by other means).
    void forget() { m_ref.reset(); }

private:
    WeakRef<T> m_ref;
};

} // namespace pluvo
