#pragma once

// The property tables of the forest classes. A forest class declares its
// published properties through this builder, which stands on the object
// model's PropertyTable and adds one thing: every write by name tells the
// element that a value was written to it (TObecnyLesniPrvek::ValueWritten),
// so that a placeholder level made only to complete the chain of current
// elements becomes a real element once something is stored in it.
//
//     void TDilec::declareProperties(PropertyTable<TDilec> &table)
//     {
//         ForestProperties<Self> t(table);
//         t.add("DIL", &Self::DIL, &Self::SetDIL);
//         t.field("DIL_ID", &Self::FDIL_ID);
//         t.readOnly("PorostMN", &Self::PorostMNProp);
//     }
//
// Stored values of a base class published under another name by a subclass
// ("BZL_P0" of a non-stocked land row is the area Plocha0 of every areal
// element) are bound to the base's member directly. The named options of the
// object model's table (.stored(false), .kind(...)) chain as usual.

#include "forest/model/e_ObecnyLesniPrvek.h"
#include "platform/core/elements/Reflection.h"

#include <type_traits>

namespace pluvo {

template <typename C> class ForestProperties {
    static_assert(std::is_base_of_v<TObecnyLesniPrvek, C>, "a forest class");

public:
    explicit ForestProperties(PropertyTable<C> &table) : m_table(table) {}

    // A stored value bound to a data member of the class or of a base.
    template <typename B, typename M> PropertyDecl<C> field(const char *name, M B::*member)
    {
        return m_table.field(name, member).afterWrite(&TObecnyLesniPrvek::ValueWritten);
    }

    // A value with a getter and a setter of the class (or of a base).
    template <typename G, typename S> PropertyDecl<C> add(const char *name, G get, S set)
    {
        return m_table.add(name, get, set).afterWrite(&TObecnyLesniPrvek::ValueWritten);
    }

    template <typename G> PropertyDecl<C> readOnly(const char *name, G get)
    {
        return m_table.readOnly(name, get);
    }

    template <typename S> PropertyDecl<C> writeOnly(const char *name, S set)
    {
        return m_table.writeOnly(name, set).afterWrite(&TObecnyLesniPrvek::ValueWritten);
    }

private:
    PropertyTable<C> &m_table;
};

} // namespace pluvo
