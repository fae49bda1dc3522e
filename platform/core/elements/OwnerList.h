#pragma once

// The list of owners an element keeps (TOwnerElement, TOwnerEntity).
//
// Most elements have exactly one owner, and geometry holds millions of
// them, so the list costs one machine word inside the element: empty, the
// single owner itself, or (marked by the lowest bit, which an element's
// address never has) a heap block holding several. The block is made at the
// second owner, with room for the third, and given up again when one owner
// is left. An element held twice by one container lists that owner twice.

#include <QtGlobal>

#include <vector>

namespace pluvo {

class TElement;

class OwnerList {
public:
    OwnerList() = default;
    OwnerList(const OwnerList &) = delete;
    OwnerList &operator=(const OwnerList &) = delete;
    ~OwnerList();

    int count() const { return isBlock() ? block()->count : (m_word ? 1 : 0); }
    // The owner at the index; none outside the list.
    TElement *at(int i) const;
    // The owner is the only one listed.
    bool isOnly(const TElement *owner) const
    {
        return isBlock() ? block()->count == 1 && at(0) == owner : owner && single() == owner;
    }
    void add(TElement *owner);
    // Inserts at the index; an index outside the list appends.
    void insert(int index, TElement *owner);
    bool removeFirst(TElement *owner);
    // The first occurrence of `from` leaves and `to` comes last, as
    // removeFirst(from) and add(to) would leave the list, but without making
    // or giving up a block: an element handed from one container to another
    // (a quadtree leaf to its quarter). Nothing is done, and false answered,
    // when `from` is not listed or `to` is none.
    bool moveFirst(TElement *from, TElement *to);
    bool contains(const TElement *owner) const;
    // Detaches the element from every owner, last to first, through the
    // owners' RemoveElement; an owner that cannot detach it is dropped.
    void detachAll(TElement *self);
    // Asks the memory for the block of several owners ahead of a change.
    void prefetch() const
    {
        if (isBlock())
            __builtin_prefetch(block(), 1);
    }
    // A copy of the list, for walks during which it may change.
    std::vector<TElement *> toVector() const;

    // Walks the owners in order without copying them:
    // for (TElement *owner : owners) ... The list must not change meanwhile.
    class const_iterator {
    public:
        const_iterator(const OwnerList *list, int index) : m_list(list), m_index(index) {}
        TElement *operator*() const { return m_list->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const OwnerList *m_list;
        int m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count()}; }

private:
    struct Block {
        int count;
        int capacity;
        TElement **items() { return reinterpret_cast<TElement **>(this + 1); }
    };
    static constexpr quintptr kBlockTag = 1;

    bool isBlock() const { return (m_word & kBlockTag) != 0; }
    Block *block() const { return reinterpret_cast<Block *>(m_word & ~kBlockTag); }
    TElement *single() const { return reinterpret_cast<TElement *>(m_word); }
    void insertAt(int index, TElement *owner);
    void removeAt(int index);
    static Block *newBlock(int capacity);

    quintptr m_word = 0;
};

} // namespace pluvo
