#pragma once

// Containers of elements: the entity family.

#include "platform/core/elements/e_Element.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace pluvo {

class TEntity;

// The part of a child field (ChildField.h) that its entity knows. While the
// field holds a child it is linked into the entity, which empties the field
// when that child leaves its list by any route (freed, removed, replaced,
// the entity cleared or freed), so a field never holds an element its
// entity no longer lists.
class ChildFieldBase {
public:
    ChildFieldBase() = default;
    ChildFieldBase(const ChildFieldBase &) = delete;
    ChildFieldBase &operator=(const ChildFieldBase &) = delete;
    ~ChildFieldBase() { forget(); }

    TElement *element() const { return m_child; }
    // The entity that lists the child; none while the field is empty.
    TEntity *owner() const { return m_owner; }
    // Lets go of the child without freeing it: the child stays where it is.
    void forget();

protected:
    // Points the field at a child the owner lists (none empties it).
    void point(TEntity *owner, TElement *child);

private:
    friend class TEntity;
    friend QStringList CheckElementTrees();
    TElement *m_child = nullptr;
    TEntity *m_owner = nullptr;
    ChildFieldBase *m_next = nullptr; // the owner's next linked field
};

// The list of an entity's children, and the child fields linked to it.
//
// Every entity has one, and a map holds hundreds of thousands of entities,
// most of them with no child or one: the list is two words inside the
// entity. One points to a block of the list's own, made by the first add
// (its size and room, then the children), none while the list never had a
// child or since its block was given back (shrink_to_fit of an empty
// list); the other holds the first child field and two marks. It reads and
// changes as a std::vector of element pointers does (iterators are plain
// pointers into the block, invalidated where a vector's would be), and
// converts to one where a caller wants a copy.
class TSuperList {
public:
    using value_type = TElement *;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = TElement *&;
    using const_reference = TElement *const &;
    using pointer = TElement **;
    using const_pointer = TElement *const *;
    using iterator = TElement **;
    using const_iterator = TElement *const *;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    TSuperList() = default;
    TSuperList(const TSuperList &) = delete;
    TSuperList &operator=(const TSuperList &) = delete;
    ~TSuperList()
    {
        if (m_block)
            freeBlock(m_block);
        if (m_word & kHeldBit)
            dropHeld();
    }

    // A copy of the children as a plain vector.
    operator std::vector<TElement *>() const { return std::vector<TElement *>(begin(), end()); }
    // The same children in the same order as the vector.
    friend bool operator==(const TSuperList &list, const std::vector<TElement *> &v)
    {
        return std::equal(list.begin(), list.end(), v.begin(), v.end());
    }

    // Reading. An empty list without a block reads nothing but its word.
    size_type size() const { return m_block ? m_block->size : 0; }
    bool empty() const { return size() == 0; }
    int count() const { return int(size()); }
    size_type capacity() const { return m_block ? m_block->room : 0; }
    static constexpr size_type max_size() { return kMostRoom; }
    TElement **data() { return m_block ? m_block->items() : nullptr; }
    TElement *const *data() const { return m_block ? m_block->items() : nullptr; }
    iterator begin() { return data(); }
    iterator end() { return m_block ? m_block->items() + m_block->size : nullptr; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return m_block ? m_block->items() + m_block->size : nullptr; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const { return rbegin(); }
    const_reverse_iterator crend() const { return rend(); }
    reference operator[](size_type i) { return m_block->items()[i]; }
    const_reference operator[](size_type i) const { return m_block->items()[i]; }
    // As operator[], but an index out of range throws std::out_of_range.
    reference at(size_type i)
    {
        checkIndex(i);
        return m_block->items()[i];
    }
    const_reference at(size_type i) const
    {
        checkIndex(i);
        return m_block->items()[i];
    }
    reference front() { return m_block->items()[0]; }
    const_reference front() const { return m_block->items()[0]; }
    reference back() { return m_block->items()[m_block->size - 1]; }
    const_reference back() const { return m_block->items()[m_block->size - 1]; }

    // Changing. The room doubles when it runs out, as a vector's does.
    void push_back(TElement *element)
    {
        if (!m_block || m_block->size == m_block->room)
            grow(size() + 1);
        m_block->items()[m_block->size++] = element;
    }
    void pop_back() { --m_block->size; }
    iterator insert(const_iterator at, TElement *element);
    iterator insert(const_iterator at, size_type n, TElement *element);
    template <typename It> iterator insert(const_iterator at, It first, It last)
    {
        // A run from the list itself, or one that can be walked only once,
        // is copied first: making room would move it or use it up.
        if constexpr (std::is_convertible_v<It, const_iterator> && std::forward_iterator<It>) {
            if (!overlaps(first, last))
                return insertRun(at, first, last);
        } else if constexpr (std::forward_iterator<It>) {
            return insertRun(at, first, last);
        }
        const std::vector<TElement *> run(first, last);
        return insertRun(at, run.begin(), run.end());
    }
    iterator insert(const_iterator at, std::initializer_list<TElement *> run)
    {
        return insertRun(at, run.begin(), run.end());
    }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last);
    // Empties the list; its room stays for the next children.
    void clear()
    {
        if (m_block)
            m_block->size = 0;
    }
    void reserve(size_type room)
    {
        if (room > capacity())
            reallocate(room);
    }
    // Room for exactly the children listed; an empty list gives its block
    // back and has none.
    void shrink_to_fit()
    {
        if (capacity() != size())
            reallocate(size());
    }
    void resize(size_type n, TElement *element = nullptr);
    template <typename It> void assign(It first, It last)
    {
        clear();
        insert(begin(), first, last);
    }
    // Exchanges the children (and their room) with the other list; the
    // fields and marks stay with each list, as they belong to its entity.
    void swap(TSuperList &other) noexcept { std::swap(m_block, other.m_block); }
    // Exchanges the children with a vector's.
    void swap(std::vector<TElement *> &other);

    // The first child field linked to the list (each links the next).
    ChildFieldBase *fields() const { return reinterpret_cast<ChildFieldBase *>(m_word & ~kBits); }
    void setFields(ChildFieldBase *first) { m_word = (m_word & kBits) | reinterpret_cast<quintptr>(first); }
    // Removals held back while the entity defers them (DeferredRemovals):
    // the children that left, in the order they left, still in the list
    // until its next sweep. Only addresses are kept; a freed child is never
    // looked at.
    struct HeldRemovals {
        std::vector<const TElement *> pending;
        int deferring = 0; // open DeferredRemovals scopes
        int sweeps = 0;    // sweeps of held-back removals made so far
    };
    // Made by the first DeferredRemovals on the entity (makeHeld) and kept
    // apart from the list, in a table of the lists that have them: most
    // lists never defer; none until then.
    HeldRemovals *held() const { return (m_word & kHeldBit) ? findHeld() : nullptr; }
    HeldRemovals &makeHeld();
    // The entity's list has been asked for by a change (TEntity::list):
    // until then a few reads and changes by index answer as for no list
    // at all.
    bool made() const { return m_word & kMadeBit; }
    void setMade() { m_word |= kMadeBit; }

private:
    // The block: the size and room, then room places for children.
    struct Block {
        quint32 size;
        quint32 room;
        TElement **items() { return reinterpret_cast<TElement **>(this + 1); }
    };
    static_assert(sizeof(Block) == sizeof(TElement *), "the children follow the header aligned");
    static constexpr size_type kMostRoom = 0xffffffffu;

    template <typename It> bool overlaps(It first, It last) const
    {
        const_iterator f = first, l = last;
        return f != l && m_block && f < end() && l > begin();
    }
    template <typename It> iterator insertRun(const_iterator at, It first, It last)
    {
        const size_type n = size_type(std::distance(first, last));
        TElement **place = openGap(at, n);
        std::copy(first, last, place);
        return place;
    }
    // Moves the children from `at` on by n places (making room first) and
    // answers the first place of the gap; the size counts the gap.
    TElement **openGap(const_iterator at, size_type n);
    // More room, for `needed` children at least: doubled, as a vector's.
    void grow(size_type needed);
    // Room for exactly `room` children (at least the size).
    void reallocate(size_type room);
    static void freeBlock(Block *block);
    void checkIndex(size_type i) const;

    HeldRemovals *findHeld() const;
    void dropHeld();
    // The first field, the made mark and whether the list has held-back
    // removals share one word: the marks are the lowest bits, which the
    // address of a field never has. Every entity has a list, so the words
    // this saves are words of every entity.
    static constexpr quintptr kMadeBit = 1;
    static constexpr quintptr kHeldBit = 2;
    static constexpr quintptr kBits = kMadeBit | kHeldBit;
    Block *m_block = nullptr;
    quintptr m_word = 0;
};
static_assert(sizeof(TSuperList) == 2 * sizeof(void *), "a list is two words inside every entity");

// One value of a record of a model file (see TEntity::TakeChildRecord):
// the property it is for and the value in the form of the property's kind.
struct RecordValue {
    const PropInfo *prop = nullptr;
    int kind = 0;
    qint64 ordinal = 0;
    double real = 0.0;
    QString text;
};

// A child record offered as values: the class it would be made of and the
// values its properties would be set to, in file order.
struct HeldRecord {
    const ClassInfo *cls = nullptr;
    const RecordValue *values = nullptr;
    int count = 0;
};

class TEntity : public TElement {
    PLUVO_CLASS(TEntity, TElement)
public:
    TEntity() = default;
    ~TEntity() override;

    // Reading. Children kept as values (below) are made first.
    virtual int GetCount() const
    {
        makeHeldChildren();
        return m_elements.count();
    }
    virtual int GetLastIndex() const { return GetCount() - 1; }
    // The child at index; an index out of range throws std::out_of_range.
    virtual TElement *Get(int index);
    virtual void Put(int index, TElement *item);
    virtual int IndexOf(const TElement *element) const;
    bool NoElements() const override { return GetCount() == 0; }
    // The number of elements held at every level; shared sub-entities are
    // counted once. The walk keeps its visits apart from the IDs.
    int WholeCount() const;
    virtual TElement *FindElementClass(const ClassInfo &c) const;
    virtual TElement *FindElementName(const QString &name) const;
    virtual TElement *FindElementByProperty(const QString &name, const QString &value) const;
    virtual TElement *FindElementByProperty(const QString &value) const { return FindElementName(value); }
    // The alias target of that name when the entity has aliases, else the
    // child of that name.
    TElement *GetElement(const QString &name) const;
    void SetElement(const QString &name, TElement *element);
    int GetClassCount(const ClassInfo &c) const;
    template <typename T> T *FindChild() const
    {
        return static_cast<T *>(FindElementClass(T::staticClass()));
    }

    // Adding. Every child an entity owns comes through AddElement or
    // InsertElement, which refuse (EPluvoError, with the reason in Czech) an
    // element that would break the tree: the entity itself or one of its
    // owners at any level (a cycle of owners makes every walk up or down the
    // tree endless), and in a typed container an element of another class.
    virtual TElement *CreateElement(const QString &className, const QString &name);
    TElement *FindOrCreateElementName(const ClassInfo &c, const QString &name);
    virtual void AddElement(TElement *element);
    // Appends the elements in order exactly as TEntity::AddElement one by
    // one would (none is skipped; the first refused one raises its error
    // with those before it added), for a long run at once: the list grows
    // once, the owners above this entity are walked once for the run, and
    // a child class repeating the one before it is not checked again. It
    // does no more than TEntity::AddElement: for entities that add nothing
    // of their own in AddElement, or callers that do that part themselves.
    void AddElementsRun(TElement *const *elements, int count);
    virtual void InsertElement(int index, TElement *element);
    void GetElements(TEntity *from, int fromIndex, int toIndex);
    void ExchangeElements(TElement *e1, TElement *e2);
    void ExchangeElementsIndex(int i1, int i2);
    // Fields holding one of the entity's children: see ChildField.h.

    // Removing and freeing.
    //
    // A child removed while a DeferredRemovals scope is open on the entity
    // leaves its owners at once, as always, but its place in the list is
    // taken out later, together with the others, in one sweep of the list:
    // before anything looks at the list by any road, or when the last scope
    // closes. Adding at the end does not sweep. The list then reads exactly
    // as after the same removals one by one.
    // How many sweeps of held-back removals the list has had.
    int RemovalSweeps() const { return m_elements.held() ? m_elements.held()->sweeps : 0; }
    virtual void RemoveElement(TElement *element);
    virtual void RemoveElementIndex(int index);
    virtual void FreeElement(TElement *element);
    virtual void FreeElementIndex(int index);
    virtual void FreeAll();
    void HardFreeAll();
    void FastFreeAll();
    void Clear();
    virtual bool CanFreeElement(TElement *) { return false; }

    // The class every child must be of in a typed container, whose code
    // takes its children for that class; none for an entity that holds any.
    virtual const ClassInfo *ChildClass() const { return nullptr; }
    // Raises EPluvoError when the element may not become a child (see
    // Adding); for overrides of AddElement that do more before they add.
    void CheckNewChild(const TElement *element) const;

    int SumSizeUnmarked(WalkVisits &visits) const override;
    void ResetIDs() override;
    // The element's fields, then the children's IDs as a list.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;
    TElement *CreateEnvelope() override;
    void OnTimer() override;

    // Children as a plain list (empty when none). It reads as a vector;
    // `std::vector<TElement *> copy = Children();` copies it, for a walk
    // that adds or frees children meanwhile.
    const TSuperList &Children() const;

    // Children kept as values. An entity that holds many small children of
    // one kind may keep them as plain values (FlagHeldChildren) and make the
    // elements only when its list is looked at by any road: the list and
    // every reading, search and change by index make them first.
    //
    // The model-file reader offers the records of the classes registered
    // with KeepRecordsAsValues to the entity that lists them: the answer is
    // the record's slot among the values kept, or -1 when the entity wants
    // the element made (the base: always).
    virtual int TakeChildRecord(const HeldRecord &) { return -1; }
    // The element of a record taken as values (its slot as answered), made
    // with the rest of the kept children.
    virtual TElement *ChildOfTakenRecord(int slot);
    // Puts children made from kept values back into values where nothing
    // else holds them (after a walk that had them made); the base keeps
    // none.
    virtual void KeepChildrenAsValues() {}

    // Writing children kept as values without making them (the model-file
    // writer): how many there are (-1 when the children are elements), the
    // class their elements would be, and the values of one put into a
    // stand-in element of that class that the writer writes in its place.
    int HeldChildrenToWrite() const { return flags() & FlagHeldChildren ? HeldChildCount() : -1; }
    virtual const ClassInfo *HeldChildClass() const { return nullptr; }
    virtual void FillHeldChild(int slot, TElement *standIn) const;
    // From BeginHeldWrite to EndHeldWrite the children are being written:
    // the first at file index firstIndex, each through standIn. The
    // entity's own published values (its current child, say) read from the
    // values then, without making the children.
    virtual void BeginHeldWrite(TElement *standIn, int firstIndex);
    virtual void EndHeldWrite() {}

    // Published write-only actions.
    void SetNextElement(TElement *e) { AddElement(e); }
    void SetElementToFree(TElement *e) { FreeElement(e); }
    void SetElementToRemove(TElement *e) { RemoveElement(e); }
    void SetAddAllFrom(TElement *e);
    void SetAddAllFromRev(TElement *e);

protected:
    // Makes the children kept as values (the flag is cleared first).
    virtual void MakeHeldChildren() {}
    // Lets go of the children kept as values without making them (the
    // entity is freed or cleared; the flag is cleared first).
    virtual void DropHeldChildren() {}
    // How many children are kept as values (counted without making them;
    // they hold nothing themselves).
    virtual int HeldChildCount() const { return 0; }
    void dropHeldChildren()
    {
        if (flags() & FlagHeldChildren)
            DropHeldChildren();
    }
    // Called by MakeHeldChildren: within a KeptChildrenScope the entity is
    // asked to keep its children as values again when the scope ends.
    static void RememberWoken(TEntity *entity);
    void makeHeldChildren() const
    {
        settleRemovals();
        if (flags() & FlagHeldChildren)
            const_cast<TEntity *>(this)->MakeHeldChildren();
    }
    // Takes the held-back removals out of the list (see DeferredRemovals).
    void settleRemovals() const
    {
        if (m_elements.held() && !m_elements.held()->pending.empty())
            const_cast<TEntity *>(this)->sweepRemovals();
    }
    TSuperList &list();
    // Appends elements made just now, owned by nothing yet and all of one
    // class: no such element can be the entity or an owner of it, so only
    // the class of a typed container is checked, once.
    void AdoptNewElements(TElement *const *elements, int count);
    // Takes the child out of the list without owner bookkeeping.
    void eraseAt(int index);
    // Frees the entity at once for its only owner `owner`, which is freeing
    // its children and has taken it out of its list: for an element whose
    // usual free would let go of nothing and tell nobody anything beyond
    // the blocks its class gives back here (a record of a layer that keeps
    // nothing but its coordinates). No handler runs and no destructor: the
    // class answers for every member of every level, and ends with
    // TOwnerEntity::EndPlainFree. False, with nothing done, when the usual
    // free must run; the base always.
    virtual bool FreeAsPlainChild(TEntity *owner);
    // Frees the children while the entity is whole.
    void beforeFree() override;
    TSuperList m_elements;

private:
    friend class ChildFieldBase;
    friend class DeferredRemovals;
    friend QStringList CheckElementTrees();
    int countUnvisited(WalkVisits &visits) const;
    // Whether RemoveElement may hold back taking the element's place out.
    bool defersRemovalOf(const TElement *element) const;
    void sweepRemovals();
    void freeChild(TElement *child);
    struct FreeAhead;
    // Child fields: linked while they hold a child; emptied when it leaves.
    void linkField(ChildFieldBase *field);
    void unlinkField(ChildFieldBase *field);
    void childLeft(TElement *child);
    void forgetAllFields();
};
static_assert(sizeof(TEntity) == sizeof(TElement) + sizeof(TSuperList), "an entity is its element and its list");

// Holds back the removals from an entity's list while it lives (see
// TEntity's Removing): for a pass that frees many children of a long list
// one by one, each free then costs no search and no shift of the list, and
// the list is swept once. Scopes on one entity may nest; the entity may be
// freed meanwhile.
class DeferredRemovals {
public:
    explicit DeferredRemovals(TEntity *entity);
    ~DeferredRemovals();
    DeferredRemovals(const DeferredRemovals &) = delete;
    DeferredRemovals &operator=(const DeferredRemovals &) = delete;

private:
    WeakRef<TEntity> m_entity;
};

// A walk that makes children kept as values (the model-file writer) leaves
// them as it found them: the entities whose kept children are made while a
// scope lives are asked to keep them as values again when the outermost
// scope ends. Children made before, for a script say, stay made.
class KeptChildrenScope {
public:
    KeptChildrenScope();
    ~KeptChildrenScope();
    KeptChildrenScope(const KeptChildrenScope &) = delete;
    KeptChildrenScope &operator=(const KeptChildrenScope &) = delete;
};

// An entity with a stored name.
class TNameEntity : public TEntity {
    PLUVO_CLASS(TNameEntity, TEntity)
public:
    QString GetName() const override;
    void SetName(const QString &name) override { storeName(name); }
    bool StoreName() const override { return !StoredName().isEmpty(); }
    int GetSize() const override;
    const QString &StoredName() const;
    // The entity's record, then the name.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

protected:
    // A name (or the shared empty one) is held.
    bool hasNameBlock() const { return m_name != nullptr; }

private:
    void storeName(const QString &name);
    // Held apart and only when given: the lines and areas of a map, many
    // thousands of entities, mostly have no name. Any text but the null one
    // reads back as given; an empty one (as a model file gives for an
    // entity without a name) is the one shared empty text, not a block.
    struct NameDeleter {
        void operator()(QString *name) const;
    };
    std::unique_ptr<QString, NameDeleter> m_name;
};

// A named entity with its own owners; the base of most classes.
class TOwnerEntity : public WithOwnerList<TNameEntity> {
    PLUVO_CLASS(TOwnerEntity, TNameEntity)
public:
    TOwnerEntity() = default;
    ~TOwnerEntity() override;

    // As for any owner element, but an empty or foreign owner slot is
    // reported and answers none.
    TElement *GetOwnerEntity(int index) const override;

    // The child of that name, else a new child of the class inserted in
    // name order (letter case significant).
    TElement *CreateSubEntity(const ClassInfo &c, const QString &name);
    // The element is one of the children. This entity is an owner of what
    // it lists: an element that keeps its owners answers from that short
    // list; any other is searched for among the children.
    bool Holds(const TElement *element) const;

protected:
    void beforeFree() override;
    // For FreeAsPlainChild: the levels up to this one hold nothing a free
    // would have to let go of or tell anybody. No reference number, no
    // free begun, no children (nor room for them), child fields or held
    // removals, no kept children made within a KeptChildrenScope, no name,
    // and `owner` is the only owner. The class checks its own members.
    bool PlainUpToOwnerEntity(const TEntity *owner) const;
    // An element inside the object (a member box): nothing numbers it.
    static bool PlainPart(const TElement *part) { return !(part->flags() & FlagHasHandle); }
    // Ends a free by FreeAsPlainChild once the class has let go of its own
    // blocks: no number is given out for the element from here on (one
    // given meanwhile by another thread is taken back), the parts (elements
    // inside the object) and the element leave the register of live
    // elements as their destructors would have them, and the memory goes
    // back where it came from, with `block` (a slot of the element store or
    // the general allocator's block the class kept) when given.
    void EndPlainFree(std::initializer_list<const TElement *> parts, void *block = nullptr);

private:
    void dropForeignOwners();
};
// Every map object is one: its element, list, name and owners, six words.
static_assert(sizeof(TOwnerEntity) == 6 * sizeof(void *), "an owner entity is six words");

// Whether the element is `of` itself or one of its owners at any level.
bool IsSelfOrOwnerOf(const TElement *element, const TElement *of);

// While it lives, the caller vouches that `element` is no owner, at any
// level, of the entity `into`: adding it there leaves out the walk up the
// entity's owners (the class of a typed container and the entity itself
// are still checked). For code that knows it cheaply: an element made just
// now and held by nothing, or one checked once against the top of a
// structure whose entities down to `into` have one owner each. Scopes nest;
// each vouches only for its own pair.
class KnownNotOwnerScope {
public:
    KnownNotOwnerScope(const TElement *element, const TEntity *into);
    ~KnownNotOwnerScope();
    KnownNotOwnerScope(const KnownNotOwnerScope &) = delete;
    KnownNotOwnerScope &operator=(const KnownNotOwnerScope &) = delete;

    // Some live scope vouches for the pair.
    static bool Vouches(const TElement *element, const TEntity *into);

private:
    const TElement *m_element;
    const TEntity *m_into;
    const KnownNotOwnerScope *m_outer;
};

// The entity has exactly one owner, and it is `owner`.
bool HasOnlyOwner(const TElement *element, const TElement *owner);

// A typed container: an owner entity whose children are all elements of
// the class T, so that its code may take them for T.
template <typename T> class TTypedOwnerEntity : public TOwnerEntity {
public:
    const ClassInfo *ChildClass() const override { return &T::staticClass(); }
    T *Item(int index) { return static_cast<T *>(Get(index)); }
};

// The named references of an entity.
class TAliases : public TEntity {
    PLUVO_CLASS(TAliases, TEntity)
public:
    TElement *GetAlias(const QString &name) const;
    void SetAlias(const QString &name, TElement *element);
};

// Holds elements without becoming their owner. It never frees what it only
// lists: freed, it lets go of its list and its elements stay with their
// owners.
class TQuickEntity : public TEntity {
    PLUVO_CLASS(TQuickEntity, TEntity)
public:
    TQuickEntity() = default;
    ~TQuickEntity() override;
    void AddElement(TElement *element) override;
    void InsertElement(int index, TElement *element) override;
    void SetClearIt(bool on)
    {
        if (on)
            Clear();
    }

protected:
    void beforeFree() override;
};

// Stands in for another element; messages go to that element.
class TEnvelopeEntity : public TEntity {
    PLUVO_CLASS(TEnvelopeEntity, TEntity)
public:
    TElement *Owner() const { return m_owner; }
    void AddOwner(TElement *owner) override { m_owner = owner; }
    void RemoveOwner(TElement *owner) override
    {
        // An owner on its way out already reads as none.
        TElement *current = m_owner;
        if (!current || current == owner)
            m_owner.reset();
    }
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    TElement *FindClassInOwners(const ClassInfo &c) override;
    TElement *FindClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner) override;
    TElement *FindFirstClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner) override;
    TElement *FindOwnerClass(const ClassInfo &c) const override;

private:
    // The holder it stands for: the owners bookkeeping keeps it, as an owner
    // element keeps its owners list.
    WeakRef<TElement> m_owner;
};

// A named text value.
class TStringEntity : public TOwnerEntity {
    PLUVO_CLASS(TStringEntity, TOwnerEntity)
public:
    QString Value() const { return m_value; }
    void SetValue(const QString &v) { m_value = v; }

private:
    QString m_value;
};

} // namespace pluvo
