#pragma once

// The node editor's network of lines, kept as plain records in a few
// blocks: the edited lines (referred to by number, not owned), the places
// where their ends meet (nodes, each with the list of its line ends), and
// two box indexes, one over the nodes and one over the lines. No element is
// made for a node: activating the editor on a layer of any size allocates
// a fixed number of blocks, and deactivating it frees them.

#include "platform/core/elements/RememberedRef.h"
#include "platform/geometry/plane/e_Coordinate.h"

#include <QtGlobal>

#include <algorithm>
#include <span>
#include <vector>

namespace pluvo {

class TPolyLineElement;

// A static index of numbered boxes: a tree packed level by level into one
// array, built at once by sorting the boxes into runs of neighbours (each
// level's entry covers a run of entries of the level below). A box can be
// changed later: the entries above it grow to cover the new box, so the
// index stays right while it only gets a little looser.
class TPackedBoxIndex {
public:
    void build(const std::vector<TDoubleRect> &boxes);
    void clear();
    bool empty() const { return m_entries.empty(); }
    // The box of the item is now `box`.
    void setBox(quint32 item, const TDoubleRect &box);
    const TDoubleRect &boxOf(quint32 item) const { return m_entries[m_slotOf[item]].box; }
    // Calls visit(item) for every item whose box touches or overlaps r.
    template <typename Visit> void visit(const TDoubleRect &r, Visit &&visit) const;

private:
    static constexpr quint32 kFan = 16;
    struct Entry {
        TDoubleRect box;
        quint32 item; // the item of a leaf entry; unused above
    };
    static bool touches(const TDoubleRect &a, const TDoubleRect &b)
    {
        return (a.MinX <= b.MaxX) & (b.MinX <= a.MaxX) & (a.MinY <= b.MaxY) & (b.MinY <= a.MaxY);
    }
    // All levels, the leaves first; level k starts at m_levelStart[k], and
    // the last start is the size.
    std::vector<Entry> m_entries;
    std::vector<quint32> m_levelStart;
    // The leaf entry of each item.
    std::vector<quint32> m_slotOf;
};

template <typename Visit> void TPackedBoxIndex::visit(const TDoubleRect &r, Visit &&visit) const
{
    if (m_entries.empty())
        return;
    // (level, entry) pairs still to look at; a tree of 16-wide levels over
    // any number of boxes is a few levels deep.
    struct Pending {
        quint32 level, entry;
    };
    Pending stack[16 * 16];
    int top = 0;
    const quint32 levels = quint32(m_levelStart.size() - 1);
    stack[top++] = {levels - 1, m_levelStart[levels - 1]};
    while (top > 0) {
        const Pending at = stack[--top];
        const Entry &e = m_entries[at.entry];
        if (!touches(e.box, r))
            continue;
        if (at.level == 0) {
            visit(e.item);
            continue;
        }
        const quint32 below = at.level - 1,
                      first = m_levelStart[below] + (at.entry - m_levelStart[at.level]) * kFan;
        const quint32 end = std::min(first + kFan, m_levelStart[below + 1]);
        for (quint32 k = end; k > first; --k)
            stack[top++] = {below, k - 1};
    }
}

// The lines and their nodes. A node lies where line ends meet: an end joins
// the first node (in the order the ends come, each line's beginning before
// its end) whose place lies nearer than the node distance in X and in Y,
// else it makes a node of its own there.
class TNodeNetwork {
public:
    struct LineEnd {
        quint32 line;
        bool begin;
    };

    // Builds the network of the lines (each once, in their order).
    void build(const std::vector<TPolyLineElement *> &lines);
    void clear();
    bool empty() const { return m_nodePlaces.empty(); }

    int lineCount() const { return int(m_lines.size()); }
    // The line, or none once it is freed.
    TPolyLineElement *line(int index) const { return m_lines[size_t(index)].get(); }
    // The number of the line in the network; -1 when it is not there.
    int indexOf(const TPolyLineElement *line) const;
    // The line's box changed: it is found at its new box.
    void lineChanged(int index);

    int nodeCount() const { return int(m_nodePlaces.size()); }
    TDoubleCoord place(int node) const { return m_nodePlaces[size_t(node)]; }
    std::span<const LineEnd> endsOf(int node) const
    {
        return {m_ends.data() + m_firstEnd[size_t(node)], m_ends.data() + m_firstEnd[size_t(node) + 1]};
    }
    // The node is now at (x, y).
    void moveNode(int node, double x, double y);

    // The node nearest to (x, y) and strictly closer than `tolerance`; -1
    // when none is.
    int nodeAt(double x, double y, double tolerance) const;
    // The first line in the network's order that passes within the
    // tolerance of (x, y); -1 when none does.
    int lineAt(double x, double y, double tolerance) const;
    // The nodes whose place lies in the rectangle, ascending.
    std::vector<int> nodesIn(const TDoubleRect &r) const;
    // The lines whose box touches the rectangle, ascending.
    std::vector<int> linesIn(const TDoubleRect &r) const;

private:
    void groupEnds(const std::vector<TPolyLineElement *> &lines);

    std::vector<RememberedRef<TPolyLineElement>> m_lines;
    std::vector<TDoubleCoord> m_nodePlaces;
    // The ends of node k are m_ends[m_firstEnd[k] .. m_firstEnd[k + 1]).
    std::vector<quint32> m_firstEnd;
    std::vector<LineEnd> m_ends;
    TPackedBoxIndex m_nodeIndex, m_lineIndex;
    // The lines by reference number, made on the first indexOf.
    mutable std::vector<std::pair<qint32, quint32>> m_byRef;
};

} // namespace pluvo
