#include "platform/core/elements/OwnerList.h"

#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/OwnershipEpoch.h"
#include "platform/core/elements/e_Entity.h"

#include <atomic>
#include <cstring>
#include <new>

namespace pluvo {

namespace {

// Elements are freed on other threads too (a tree nothing else reaches).
std::atomic<quint64> g_ownershipEpoch{1};

void ownershipMoved()
{
    g_ownershipEpoch.fetch_add(1, std::memory_order_relaxed);
}

// Blocks of several owners are made by the hundred thousand when a reader
// builds lines that its layer, its register and its areas all list: they
// come from the element slots, beside each other and kept for the next
// layer, as the elements do (the general allocator where elements do not
// live in slots, so that memory checkers see each block).
void *ownerBlockMemory(std::size_t bytes)
{
    if constexpr (kElementsInSlots)
        return ElementSlots::Allocate(bytes);
    else
        return ::operator new(bytes);
}

void freeOwnerBlock(void *memory)
{
    if constexpr (kElementsInSlots)
        ElementSlots::Release(memory);
    else
        ::operator delete(memory);
}

} // namespace

quint64 OwnershipEpoch()
{
    return g_ownershipEpoch.load(std::memory_order_relaxed);
}

void OwnershipMoved()
{
    ownershipMoved();
}

OwnerList::Block *OwnerList::newBlock(int capacity)
{
    // Memory comes in steps of 16 bytes: the block takes all of its step
    // (room for three owners where two are asked for), so that an element
    // held by its layer and two cells of an index needs no second block.
    static_assert(sizeof(Block) % 16 == 8, "a block of an odd number of owners fills its step");
    capacity |= 1;
    void *memory = ownerBlockMemory(sizeof(Block) + size_t(capacity) * sizeof(TElement *));
    auto *b = new (memory) Block;
    b->count = 0;
    b->capacity = capacity;
    return b;
}

OwnerList::~OwnerList()
{
    if (m_word != 0)
        ownershipMoved();
    if (isBlock())
        freeOwnerBlock(block());
}

TElement *OwnerList::at(int i) const
{
    if (isBlock())
        return (i >= 0 && i < block()->count) ? block()->items()[i] : nullptr;
    return i == 0 ? single() : nullptr;
}

void OwnerList::add(TElement *owner)
{
    // The first owner, the usual case, goes straight into the word.
    if (m_word == 0 && owner) {
        ownershipMoved();
        m_word = reinterpret_cast<quintptr>(owner);
        return;
    }
    // A second owner (an element its layer holds entering an index) or one
    // more in a block with room: added in place.
    if (owner && m_word != 0) {
        if (!isBlock()) {
            ownershipMoved();
            Block *b = newBlock(2);
            b->items()[0] = single();
            b->items()[1] = owner;
            b->count = 2;
            m_word = reinterpret_cast<quintptr>(b) | kBlockTag;
            return;
        }
        if (Block *b = block(); b->count < b->capacity) {
            ownershipMoved();
            b->items()[b->count++] = owner;
            return;
        }
    }
    insertAt(count(), owner);
}

void OwnerList::insert(int index, TElement *owner)
{
    const int n = count();
    insertAt((index < 0 || index > n) ? n : index, owner);
}

void OwnerList::insertAt(int index, TElement *owner)
{
    ownershipMoved();
    // The first owner is kept in the word itself, unless it is an empty
    // slot, which the word could not tell from "no owners".
    if (m_word == 0 && owner) {
        m_word = reinterpret_cast<quintptr>(owner);
        return;
    }
    const int n = count();
    Block *b = isBlock() ? block() : nullptr;
    if (!b || b->count == b->capacity) {
        Block *grown = newBlock(b ? b->capacity * 2 : 2);
        if (b)
            std::memcpy(grown->items(), b->items(), size_t(n) * sizeof(TElement *));
        else if (n == 1)
            grown->items()[0] = single();
        grown->count = n;
        if (b)
            freeOwnerBlock(b);
        b = grown;
        m_word = reinterpret_cast<quintptr>(b) | kBlockTag;
    }
    TElement **items = b->items();
    std::memmove(items + index + 1, items + index, size_t(n - index) * sizeof(TElement *));
    items[index] = owner;
    ++b->count;
}

void OwnerList::removeAt(int index)
{
    ownershipMoved();
    if (!isBlock()) {
        m_word = 0;
        return;
    }
    Block *b = block();
    TElement **items = b->items();
    std::memmove(items + index, items + index + 1, size_t(b->count - index - 1) * sizeof(TElement *));
    --b->count;
    // Back to the word when one real owner is left, or none.
    if (b->count == 0 || (b->count == 1 && items[0])) {
        m_word = b->count ? reinterpret_cast<quintptr>(items[0]) : 0;
        freeOwnerBlock(b);
    }
}

bool OwnerList::removeFirst(TElement *owner)
{
    // The usual element has one owner, kept in the word itself.
    if (!isBlock()) {
        if (!owner || m_word != reinterpret_cast<quintptr>(owner))
            return false;
        ownershipMoved();
        m_word = 0;
        return true;
    }
    // Freeing a container unlinks each of its children from here: the
    // block is read in place, apart from the single-owner path above so that
    // path sets up no frame.
    return [this, owner]() __attribute__((noinline)) {
        Block *b = block();
        TElement *const *items = b->items();
        for (int i = 0, n = b->count; i < n; ++i)
            if (items[i] == owner) {
                removeAt(i);
                return true;
            }
        return false;
    }();
}

bool OwnerList::moveFirst(TElement *from, TElement *to)
{
    if (!to)
        return false;
    if (!isBlock()) {
        if (!from || m_word != reinterpret_cast<quintptr>(from))
            return false;
        ownershipMoved();
        m_word = reinterpret_cast<quintptr>(to);
        return true;
    }
    Block *b = block();
    TElement **items = b->items();
    for (int i = 0, n = b->count; i < n; ++i)
        if (items[i] == from) {
            ownershipMoved();
            std::memmove(items + i, items + i + 1, size_t(n - i - 1) * sizeof(TElement *));
            items[n - 1] = to;
            return true;
        }
    return false;
}

bool OwnerList::contains(const TElement *owner) const
{
    if (!isBlock())
        return m_word != 0 && reinterpret_cast<const TElement *>(m_word) == owner;
    Block *b = block();
    TElement *const *items = b->items();
    for (int i = 0, n = b->count; i < n; ++i)
        if (items[i] == owner)
            return true;
    return false;
}

std::vector<TElement *> OwnerList::toVector() const
{
    std::vector<TElement *> out;
    const int n = count();
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back(at(i));
    return out;
}

void OwnerList::detachAll(TElement *self)
{
    // Each owner's RemoveElement calls back RemoveOwner, which shrinks the
    // list; an owner that cannot detach (not a container) is dropped here so
    // the walk always ends. An element that no owner holds any more (a
    // vertex its line freed at once) returns at once, before the walk
    // sets up its frame.
    if (m_word == 0)
        return;
    [this, self]() __attribute__((noinline)) {
        while (int n = count()) {
            TElement *owner = at(n - 1);
            if (auto *entity = dynamic_cast<TEntity *>(owner))
                entity->RemoveElement(self);
            if (count() == n)
                removeAt(n - 1);
        }
    }();
}

} // namespace pluvo
