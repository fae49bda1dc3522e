#pragma once

// The line-end cell tree: the index node building uses to find the lines
// that begin or end near a point. A cell covers a fixed rectangle; a leaf
// holds up to 256 line ends in two lists, "BEGINS" (lines whose first point
// lies in it) and "ENDS" (lines whose last point lies in it); a full leaf
// divides at its centre into four children, "LEVY DOLNI", "LEVY HORNI",
// "PRAVY DOLNI" and "PRAVY HORNI". The tree is built once over a fixed
// rectangle and never grows.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/RememberedRef.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <vector>

namespace pluvo {

class TPolyLineElement;

class TSpaceRect : public TRectEntity {
    PLUVO_CLASS(TSpaceRect, TRectEntity)
public:
    TSpaceRect();

    // The number of indexed items below the cell.
    virtual int ItemsCount() const = 0;

    // A leaf.
    bool Last() const { return m_last; }
    // The point the cell divided at (the midpoint of its rectangle then).
    double SplitX() const { return m_splitX; }
    double SplitY() const { return m_splitY; }
    // The children, in the order left lower, left upper, right lower, right
    // upper; none in a leaf.
    TSpaceRect *Child(int index) const { return m_children[index].get(); }

protected:
    // The child holding the point: left below X < cx, right otherwise; down
    // below Y < cy, up otherwise.
    TSpaceRect *ChildFor(double x, double y) const;
    // Divides a leaf at the midpoint of its rectangle into four new leaves
    // of its own class. False, leaving the leaf as it is, when the midpoint
    // would not separate anything (the rectangle has come down to nothing).
    bool MakeChildren();

private:
    bool m_last = true;
    double m_splitX = 0.0;
    double m_splitY = 0.0;
    ChildField<TSpaceRect> m_children[4];
};

class TSpaceLineBegEndCell : public TSpaceRect {
    PLUVO_CLASS(TSpaceLineBegEndCell, TSpaceRect)
public:
    // The line ends a leaf holds before it divides.
    static constexpr int kCapacity = 256;

    // A leaf: the lines in its two lists; an inner cell: its children's.
    // (Not published by this name: the entity's Count, its number of
    // children, already answers to it.)
    int Count() const;
    int ItemsCount() const override { return Count(); }

    // Indexes the line under its first point (begin) or its last point. An
    // error shows "Error: TSpaceLineBegEndCell.AddLine" and the line is not
    // indexed.
    void AddLine(TPolyLineElement *line, bool begin);
    // Indexes the lines as AddLine would, each line's first point and then
    // its last, line after line: the same cells, the same lists in the same
    // order. An empty tree is built at once: each cell is divided once it
    // is known to get more ends than it holds, and the ends go straight to
    // their leaves. byReference: an empty tree's leaves keep their ends as
    // references (EndRefs) instead of lists, and the lines get no owner.
    void AddLines(const std::vector<TPolyLineElement *> &lines, bool byReference = false);

    // A leaf's ends kept by reference: those its lists would hold, the
    // list made first coming first, each list in its order.
    struct EndRef {
        RememberedRef<TPolyLineElement> line;
        bool begin;
    };
    const std::vector<EndRef> &EndRefs() const { return m_endRefs; }
    void ReleaseEndRefs() { std::vector<EndRef>().swap(m_endRefs); }

    // The lists of a leaf; none until the first line of each.
    TPolyLineString *Begins() const { return m_begins.get(); }
    TPolyLineString *Ends() const { return m_ends.get(); }

private:
    // vouched: the line is known to be no owner of this cell; the cells
    // below with one owner each then need not walk up to check it again.
    void addAt(TPolyLineElement *line, bool begin, double x, double y, bool vouched);
    void divide();
    // One end of AddLines on its way to a leaf.
    struct BulkEnd {
        TPolyLineElement *line;
        double x;
        double y;
        bool begin;
    };
    // Puts the ends (in the order AddLine would meet them) into this empty
    // leaf and the cells it divides into; `spare` is room for as many.
    void fillEmpty(BulkEnd *ends, BulkEnd *spare, size_t count, bool byReference);
    // Appends the ends to this leaf's lists, made on first use.
    void fillLists(const BulkEnd *ends, size_t count);
    void fillEndRefs(const BulkEnd *ends, size_t count);

    ChildField<TPolyLineString> m_begins;
    ChildField<TPolyLineString> m_ends;
    std::vector<EndRef> m_endRefs;
};

} // namespace pluvo
