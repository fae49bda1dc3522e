#pragma once

// A reference to an element that the holder does not own. It is kept as the
// element's reference number, so an element freed meanwhile reads as none
// instead of as a dangling address. Scripts free elements at any line, so
// every element the interpreter only refers to is held this way.

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_Element.h"

#include <type_traits>

namespace pluvo {

template <typename T> class ElementRef {
public:
    ElementRef() = default;
    ElementRef(T *element) : m_ref(ElementHandles::refOf(element)) {}

    ElementRef &operator=(T *element)
    {
        m_ref = ElementHandles::refOf(element);
        return *this;
    }

    // The element, or none when it was never set, has been freed, or is no
    // longer of the referenced class.
    T *get() const
    {
        TElement *e = ElementHandles::elementOf(m_ref);
        if constexpr (std::is_same_v<T, TElement>)
            return e;
        else
            return dynamic_cast<T *>(e);
    }
    T *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { m_ref = 0; }
    qint32 number() const { return m_ref; }

private:
    qint32 m_ref = 0;
};

} // namespace pluvo
