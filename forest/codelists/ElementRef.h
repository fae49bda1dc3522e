#pragma once

// A reference to an element that the holder does not own: it reads as none
// once the element is gone. Kept as the element's reference number (never
// its address), so a freed element cannot be reached through it.

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_Element.h"

namespace pluvo {

template <typename T> class ElementRef {
public:
    ElementRef() = default;
    explicit ElementRef(T *element) { reset(element); }
    void reset(T *element = nullptr) { m_ref = ElementHandles::refOf(element); }
    T *get() const { return dynamic_cast<T *>(ElementHandles::elementOf(m_ref)); }
    explicit operator bool() const { return get() != nullptr; }

private:
    qint32 m_ref = 0;
};

} // namespace pluvo
