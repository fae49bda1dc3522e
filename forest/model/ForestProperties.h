#pragma once

// The property tables of the forest classes. A forest class declares its
// published properties through this builder, which stands on the object
// model's PropertyTable and adds one thing: every write by name tells the
// element that a value was written to it (TObecnyLesniPrvek::ValueWritten),
// so that a placeholder level made only to complete the chain of current
// elements becomes a real element once something is stored in it.
//
// Stored values of a base class published under another name by a subclass
// ("BZL_P0" of a non-stocked land row is the area Plocha0 of every areal
// element) are bound to the base's member directly.

#include "platform/core/elements/Reflection.h"

#include <type_traits>

namespace pluvo {

class TObecnyLesniPrvek;
void NoteValueWritten(TElement *element); // defined with TObecnyLesniPrvek

template <typename C> class ForestProperties {
public:
    explicit ForestProperties(PropertyTable<C> &table) : m_table(table) {}

    // A stored value bound to a data member of the class or of a base.
    template <typename V, typename B>
    ForestProperties &field(const char *name, V B::*member, PropOptions opt = {})
    {
        static_assert(std::is_base_of_v<B, C>);
        return take([&](PropertyTable<C> &t) { t.field(name, static_cast<V C::*>(member), opt); });
    }

    // A value with a getter and a setter of the class (or of a base).
    template <typename G, typename S>
    ForestProperties &add(const char *name, G get, S set, PropOptions opt = {})
    {
        return take([&](PropertyTable<C> &t) { t.add(name, asOwn(get), asOwn(set), opt); });
    }

    template <typename G> ForestProperties &readOnly(const char *name, G get, PropOptions opt = {})
    {
        return take([&](PropertyTable<C> &t) { t.addReadOnly(name, asOwn(get), opt); });
    }

    template <typename S> ForestProperties &writeOnly(const char *name, S set, PropOptions opt = {})
    {
        return take([&](PropertyTable<C> &t) { t.addWriteOnly(name, asOwn(set), opt); });
    }

private:
    // Member functions of a base, seen as members of the class itself.
    template <typename R, typename B> static auto asOwn(R (B::*f)() const)
    {
        static_assert(std::is_base_of_v<B, C>);
        return static_cast<R (C::*)() const>(f);
    }
    template <typename A, typename B> static auto asOwn(void (B::*f)(A))
    {
        static_assert(std::is_base_of_v<B, C>);
        return static_cast<void (C::*)(A)>(f);
    }
    static std::nullptr_t asOwn(std::nullptr_t) { return nullptr; }

    // Declares the property on a scratch description, wraps its setter and
    // moves it into the class's own table.
    template <typename Declare> ForestProperties &take(Declare declare)
    {
        ClassInfo scratch;
        PropertyTable<C> t(scratch);
        declare(t);
        PropInfo p = std::move(scratch.ownProperties.back());
        if (p.setter) {
            p.setter = [inner = std::move(p.setter)](TElement *e, const PropValue &v) {
                inner(e, v);
                NoteValueWritten(e);
            };
        }
        m_table.raw(std::move(p));
        return *this;
    }

    PropertyTable<C> &m_table;
};

} // namespace pluvo
