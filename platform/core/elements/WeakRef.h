#pragma once

// WeakRef<T>: a member that refers to an element it does not own.
//
// The reference is kept as the element's reference number (ElementHandles),
// never as an address: once the element is freed the reference reads as
// none, also when a new element has taken the freed element's memory. A
// WeakRef costs one 32-bit number; the element's number is given once, on
// its first reference, and shared by every reference to it.
//
// Use it for a tool's Input and Output, a message's sender and receiver, the
// tools a walker runs, anything a class points at and someone else frees:
//
//     class TMyTool : public TTool {
//         ...
//         TEntity *Layer() const { return m_layer; }       // none once freed
//         void SetLayer(TEntity *layer) { m_layer = layer; }
//     private:
//         WeakRef<TEntity> m_layer;
//     };
//
// The member can be published directly:
//
//     t.field("Layer", &TMyTool::m_layer);
//
// For a child the class owns, use ChildField (ChildField.h) instead.

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/Reflection.h"

#include <type_traits>

namespace pluvo {

class TElement;

// A class that declares its own description (PLUVO_CLASS): its elements are
// told by the description's class check.
template <typename T>
concept DescribedElementClass = requires
{
    typename T::Self;
    requires std::is_same_v<typename T::Self, std::remove_cv_t<T>>;
};

// The element as a T, or none when it is not one. A described class is
// checked by walking the class descriptions (a few pointer compares), with
// no run-time type name compares; any other type falls back on dynamic_cast.
// E is only ever TElement (const or not); it stays a template parameter so
// that this header needs TElement declared only.
template <typename T, typename E> T *ElementAs(E *element)
{
    if constexpr (DescribedElementClass<std::remove_cv_t<T>>) {
        if (!element || !element->template Is<std::remove_cv_t<T>>())
            return nullptr;
        return static_cast<T *>(element);
    } else {
        return dynamic_cast<T *>(element);
    }
}

template <typename T> class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T *element) : m_ref(ElementHandles::refOf(element)) {}
    WeakRef &operator=(T *element)
    {
        m_ref = ElementHandles::refOf(element);
        return *this;
    }

    // The element, or none when it was never set or is gone.
    T *get() const
    {
        TElement *e = ElementHandles::elementOf(m_ref);
        if constexpr (std::is_same_v<std::remove_cv_t<T>, TElement>)
            return e;
        else
            return ElementAs<T>(e);
    }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }

    // The reference number (0 for none), as scripts and texts carry it.
    qint32 ref() const { return m_ref; }
    // A reference made from a number as it stands: a worker thread names
    // elements by number only and must not look them up itself.
    static WeakRef fromRef(qint32 ref)
    {
        WeakRef r;
        r.m_ref = ref;
        return r;
    }
    // An element was set and has since been freed.
    bool lost() const { return m_ref != 0 && !ElementHandles::elementOf(m_ref); }
    void reset() { m_ref = 0; }

private:
    qint32 m_ref = 0;
};

// How the reflection publishes a WeakRef member: as the element it refers to.
namespace detail {
template <typename T> struct MemberTraits<WeakRef<T>> {
    using Value = T *;
    static T *read(const WeakRef<T> &ref) { return ref.get(); }
    template <typename C> static void write(C &, WeakRef<T> &ref, const PropValue &v)
    {
        ref = fromValue<T *>(v);
    }
};
} // namespace detail

} // namespace pluvo
