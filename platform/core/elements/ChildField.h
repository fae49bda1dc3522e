#pragma once

// ChildField<T>: a member that holds one of an entity's own children (a
// tool's parameter list, a technology's tool list, the world's containers,
// an operator's operands).
//
// The child is listed by an entity, its owner: usually the class itself,
// sometimes one of its lists (a technology's tools live in its tool list).
// The field never outlives its child's place there: when the child leaves
// the owner's list by any route (freed, removed, replaced, the list cleared
// or freed, a script setting ElementToFree), the owner empties the field, so
// the field reads none instead of a freed address. Replacing the child frees
// the one held before through its owner, which only detaches it while
// another owner keeps it. A ChildField costs a pointer to the child, one to
// its owner and one link.
//
//     class TMyTool : public TTool {
//     public:
//         TEntity *Layer() { return m_layer.getOrCreate(*this, "Layer"); }
//         void SetLayer(TEntity *layer) { m_layer.replace(*this, layer); }
//     private:
//         ChildField<TEntity> m_layer;
//     };
//
// A published property can be declared on the member directly; writing the
// property replaces the child:
//
//     t.field("Layer", &TMyTool::m_layer);
//
// For an element the class only refers to, use WeakRef (WeakRef.h).

#include "platform/core/elements/e_Entity.h"

#include <memory>

namespace pluvo {

template <typename T> class ChildField : public ChildFieldBase {
public:
    ChildField() = default;

    T *get() const { return static_cast<T *>(element()); }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }

    // The child, made (named, when a name is given) and added to the owner
    // on first use.
    T *getOrCreate(TEntity &owner, const QString &name = QString())
    {
        if (!get()) {
            auto *child = new T;
            if (!name.isEmpty())
                child->SetName(name);
            owner.AddElement(child);
            point(&owner, child);
        }
        return get();
    }

    // The child; while the field is empty, the owner's first child of the
    // field's class, which it then holds (a child read back from a model
    // file, where the field itself is not stored).
    T *getOrFind(const TEntity &owner)
    {
        if (!get())
            if (auto *found = static_cast<T *>(owner.FindElementClass(T::staticClass())))
                point(const_cast<TEntity *>(&owner), found);
        return get();
    }

    // Holds the child in place of the one held before, which is freed
    // through its owner (only detached when another owner keeps it); the
    // new child is added to the owner.
    void replace(TEntity &owner, T *child) { put(owner, child, true); }

    // As replace, but into an empty field a child the owner lists already is
    // taken as it is, not added a second time.
    void exchange(TEntity &owner, T *child)
    {
        put(owner, child, get() != nullptr || (child && owner.IndexOf(child) < 0));
    }

    // Points the field at a child (added to the owner unless listed there
    // already); the child held before stays a child of its owner.
    void select(TEntity &owner, T *child)
    {
        if (child && owner.IndexOf(child) < 0)
            owner.AddElement(child);
        point(&owner, child);
    }

    // Points the field at a child the owner is known to list (an entry just
    // found in it), without looking for it.
    void hold(TEntity &owner, T *child)
    {
        Q_ASSERT(!child || owner.IndexOf(child) >= 0);
        point(&owner, child);
    }

    // Hands the child over to the caller: it leaves its owner (detached, not
    // freed) and the field is empty.
    T *take()
    {
        T *child = get();
        if (!child)
            return nullptr;
        TEntity *from = owner();
        forget();
        from->RemoveElement(child);
        return child;
    }

private:
    void put(TEntity &owner, T *child, bool add)
    {
        T *old = get();
        if (child == old)
            return;
        if (old) {
            // Emptied first, so that nothing the free runs sees a child on
            // its way out.
            TEntity *from = this->owner();
            forget();
            from->FreeElement(old);
        }
        if (!child)
            return;
        if (add)
            owner.AddElement(child);
        point(&owner, child);
    }
};

// A child field made when it first holds a child, for a field that nearly
// every element of its class leaves empty: one word in the element instead
// of the field's three. It answers as a ChildField would.
template <typename T> class LazyChildField {
public:
    T *get() const { return m_field ? m_field->get() : nullptr; }
    // The field has been made (it may have been emptied since).
    bool made() const { return m_field != nullptr; }

    // As ChildField::getOrFind; the field is made only when a child is found.
    T *getOrFind(const TEntity &owner)
    {
        if (!m_field && !owner.FindElementClass(T::staticClass()))
            return nullptr;
        return field().getOrFind(owner);
    }

    // As ChildField::exchange.
    void exchange(TEntity &owner, T *child)
    {
        if (!m_field && !child)
            return;
        field().exchange(owner, child);
    }

private:
    ChildField<T> &field()
    {
        if (!m_field)
            m_field = std::make_unique<ChildField<T>>();
        return *m_field;
    }
    std::unique_ptr<ChildField<T>> m_field;
};

// How the reflection publishes a ChildField member: as the element it holds;
// writing the property replaces the child in the element holding the field.
namespace detail {
template <typename T> struct MemberTraits<ChildField<T>> {
    using Value = T *;
    static T *read(const ChildField<T> &field) { return field.get(); }
    template <typename C> static void write(C &object, ChildField<T> &field, const PropValue &v)
    {
        static_assert(std::is_base_of_v<TEntity, C>, "a child field belongs to an entity");
        field.replace(object, fromValue<T *>(v));
    }
};
} // namespace detail

} // namespace pluvo
