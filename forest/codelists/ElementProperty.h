#pragma once

// A published property whose value is an element the owner answers through
// its own accessors (the table of a list, a wrapper): the stores and the
// facade publish their lists this way, from their tables of lists. Such
// properties are set at run time and never stored.

#include "platform/core/elements/e_Element.h"

namespace pluvo {

template <typename Owner, typename Target, typename Get, typename Set = std::nullptr_t>
PropInfo ElementProperty(const QString &name, Get get, Set set = nullptr)
{
    PropInfo p;
    p.name = name;
    p.kind = tkClass;
    p.refClass = []() -> const ClassInfo * { return &Target::staticClass(); };
    p.getter = [get](const TElement *e) {
        PropValue v;
        v.object = get(const_cast<Owner &>(static_cast<const Owner &>(*e)));
        return v;
    };
    if constexpr (!std::is_same_v<Set, std::nullptr_t>)
        p.setter = [set](TElement *e, const PropValue &v) {
            set(static_cast<Owner &>(*e), dynamic_cast<Target *>(v.object));
        };
    p.storedMode = StoredMode::Never;
    return p;
}

} // namespace pluvo
