#pragma once

#include "platform/core/elements/WeakRef.h"

namespace pluvo {

// A WeakRef that remembers the address it last read. Every free of an
// element with a reference number moves ElementHandles::releaseCount; while
// it stands where it stood at the last read, the element read then is still
// there and get() answers its address without a look-up in the table. For
// references read again and again by walks over elements nothing frees
// meanwhile (the node network's branches, a walk's first element).
template <typename T> class RememberedRef {
public:
    RememberedRef() = default;
    RememberedRef(T *element) { *this = element; }
    RememberedRef &operator=(T *element)
    {
        m_ref = element;
        // An element already on its way out gets no number: it reads as none.
        remember(m_ref.ref() ? element : nullptr);
        return *this;
    }
    static RememberedRef fromRef(qint32 ref)
    {
        RememberedRef r;
        r.m_ref = WeakRef<T>::fromRef(ref);
        return r;
    }

    T *get() const
    {
        const quint64 now = ElementHandles::releaseCount();
        if (now != m_readAt) {
            m_address = m_ref.get();
            m_readAt = now;
        }
        return m_address;
    }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }
    qint32 ref() const { return m_ref.ref(); }

private:
    void remember(T *address)
    {
        m_address = address;
        m_readAt = ElementHandles::releaseCount();
    }

    WeakRef<T> m_ref;
    mutable T *m_address = nullptr;
    // No count reads this: the first get() looks the number up.
    mutable quint64 m_readAt = ~quint64(0);
};

} // namespace pluvo
