#pragma once

// TTopLinAbscissa: one segment of a line, from vertex Index to vertex
// Index + 1, as line joining compares it with the segments of other lines.
// The segment holds no coordinates of its own: it reads and moves the
// line's vertices, so two neighbouring segments of one line share the
// vertex between them. The flags tell the saving step where the line is
// cut and which segments are dropped as duplicates of another line's.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Element.h"
#include "platform/geometry/joining/SegmentIndexBlocks.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <algorithm>

namespace pluvo {

class TTopLinAbscissa : public TOwnerElement {
    PLUVO_CLASS(TTopLinAbscissa, TOwnerElement)
public:
    TTopLinAbscissa() = default;
    TTopLinAbscissa(TPolyLineElement *line, int index);
    // The same with the line's reference made already (ref names line): the
    // segments of one line are made with one look-up of its number.
    TTopLinAbscissa(TPolyLineElement *line, const WeakRef<TPolyLineElement> &ref, int index);
    ~TTopLinAbscissa() override;

    // Published values.
    TPolyLineElement *Line() const { return m_line.get(); }
    void SetLine(TPolyLineElement *line);
    // The same with the line's reference made already (ref names line).
    void SetLineWithRef(TPolyLineElement *line, const WeakRef<TPolyLineElement> &ref);
    // Within a long run of a segment list the Index is kept as an offset
    // from its block's shift (SegmentIndexBlocks.h).
    int Index() const { return m_block ? m_index + m_block->Shift() : m_index; }
    void SetIndex(int v) { m_index = m_block ? v - m_block->Shift() : v; }
    bool InIndexBlock() const { return m_block != nullptr; }
    // The line's integer property "Cislo"; -1 without a line.
    int LineNo() const;
    double X1() const;
    double Y1() const;
    double X2() const;
    double Y2() const;
    // Writing moves the line's vertex, shared with the neighbouring segment.
    void SetX1(double v);
    void SetY1(double v);
    void SetX2(double v);
    void SetY2(double v);
    // Both vertices read at once, 0 for a missing one as X1..Y2 read;
    // the box of the two.
    void Ends(double &x1, double &y1, double &x2, double &y2) const;
    TDoubleRect Box() const;
    double Xmin() const { return std::min(X1(), X2()); }
    double Ymin() const { return std::min(Y1(), Y2()); }
    double Xmax() const { return std::max(X1(), X2()); }
    double Ymax() const { return std::max(Y1(), Y2()); }
    double Length() const;
    bool IsFirst() const { return Index() == 0; }
    bool IsLast() const;
    bool IsMargin() const { return IsFirst() || IsLast(); }
    bool IsNew() const { return m_isNew; }
    void SetIsNew(bool v) { m_isNew = v; }
    bool IsNewEnd() const { return m_isNewEnd; }
    void SetIsNewEnd(bool v) { m_isNewEnd = v; }
    bool IsDeleted() const { return m_isDeleted; }
    void SetIsDeleted(bool v) { m_isDeleted = v; }
    bool Swap() const { return m_swap; }
    void SetSwap(bool v) { m_swap = v; }
    TTopLinAbscissa *NewAbscissa() const { return m_newAbscissa.get(); }
    void SetNewAbscissa(TTopLinAbscissa *a) { m_newAbscissa = a; }
    bool FixedBegin() const { return m_fixedBegin; }
    void SetFixedBegin(bool v) { m_fixedBegin = v; }
    bool FixedEnd() const { return m_fixedEnd; }
    void SetFixedEnd(bool v) { m_fixedEnd = v; }

    // Vertex access: the first (begin) or the second vertex; none when the
    // line is gone or the index is out of its range.
    T2DCoordinate *Vertex(bool begin) const;
    double VX(bool begin) const;
    double VY(bool begin) const;
    bool IsFixed(bool begin) const { return begin ? m_fixedBegin : m_fixedEnd; }
    void SetFixed(bool begin) { (begin ? m_fixedBegin : m_fixedEnd) = true; }
    // The line as the list last confirmed it (see RefreshLine).
    TPolyLineElement *CachedLine() const { return m_lineCache; }
    // Reads the line anew through the weak reference: after the message
    // loop ran, a line freed meanwhile reads as none.
    void RefreshLine() { m_lineCache = m_line.get(); }
    // The same, taking the line read for the segment before when both
    // name the same line (one look-up per run of a list).
    void RefreshLineAfter(const TTopLinAbscissa *previous)
    {
        if (previous && previous->m_line.ref() == m_line.ref())
            m_lineCache = previous->m_lineCache;
        else
            RefreshLine();
    }
    // The position in its segment list as the list last counted it (see
    // TLinesAbscEntity::PositionOf); not published.
    int ListPosition() const { return m_listPosition; }
    // The count of changes of the list when the position was counted.
    quint64 ListStamp() const { return m_listStamp; }
    void SetListPosition(int v, quint64 stamp)
    {
        m_listPosition = v;
        m_listStamp = stamp;
    }
    // The serial under which the list's grid filed the segment last
    // (AbscGrid::SerialOf); not published.
    quint64 GridSerial() const { return m_gridSerial; }
    void SetGridSerial(quint64 v) const { m_gridSerial = v; }
    // The segment's entry in that grid (checked by the grid).
    int GridEntry() const { return m_gridEntry; }
    void SetGridEntry(int v) const { m_gridEntry = v; }

    // The segment's box widened by the tolerance touches or overlaps the
    // rectangle.
    bool IsOverRectangle(double tolerance, double xmin, double ymin, double xmax, double ymax) const;
    // Exact equality of first-first, second-first, first-second and
    // second-second vertices.
    void IdentTest(const TTopLinAbscissa &other, bool &id11, bool &id21, bool &id12, bool &id22) const;
    // The same two vertices, in either order.
    bool IsIdenticalTo(const TTopLinAbscissa &other) const;
    // Moves the vertex to (x, y) when it lies within d; answers whether it
    // moved.
    bool JoinToPoint(bool begin, double d, double x, double y);
    // The other segment's vertex (otherBegin: its first) within d of this
    // vertex; refused when this vertex is fixed.
    bool IsJoinedPoint(bool begin, const TTopLinAbscissa &other, double &x, double &y, double &distance,
                       double d, bool otherBegin) const;
    // Moves this vertex onto the other's vertex when within d and not
    // fixed, and fixes it.
    bool JoinToAbscPoint(bool begin, const TTopLinAbscissa &other, double d, bool otherBegin);
    // The foot of this vertex's perpendicular on the other segment, when it
    // lies on that segment strictly nearer than d (see the source for the
    // vertex chosen); JoinToAbsc also moves the vertex there and fixes it.
    bool IsJoinToAbsc(bool begin, const TTopLinAbscissa &other, double &x, double &y, double d) const;
    bool JoinToAbsc(bool begin, const TTopLinAbscissa &other, double &x, double &y, double d);
    // How the other segment's vertex (begin: its first) relates to this
    // segment: NearPoint when its foot lies on this segment strictly nearer
    // than d; Danger when it is nearer to one of this segment's ends along
    // the segment than to the segment itself.
    void RelationToPoint(const TTopLinAbscissa &other, bool begin, double &footX, double &footY, double &x,
                         double &y, bool &danger, bool &nearPoint, double d) const;
    // Inserts the vertex (x, y) after this segment's first vertex; this
    // segment now ends there, and the answer is a new segment (IsNew) for
    // the second half, not yet in any list.
    TTopLinAbscissa *CreateDividedWith(double x, double y);
    // Frees the segment's first vertex from the line.
    void RemoveFromLine();

private:
    friend class SegmentIndexBlocks;
    bool chosenVertex(bool begin, bool &useBegin) const;
    void moveVertex(bool begin, double x, double y);

    WeakRef<TPolyLineElement> m_line;
    // Read for every comparison; the weak reference above confirms it after
    // each run of the message loop (RefreshLine).
    TPolyLineElement *m_lineCache = nullptr;
    WeakRef<TTopLinAbscissa> m_newAbscissa;
    // The Index, less the block's shift while in a block.
    int m_index = 0;
    SegmentIndexBlock *m_block = nullptr;
    int m_listPosition = -1;
    quint64 m_listStamp = 0;
    mutable quint64 m_gridSerial = 0;
    mutable int m_gridEntry = -1;
    bool m_isNew = false;
    bool m_isNewEnd = false;
    bool m_isDeleted = false;
    bool m_swap = false;
    bool m_fixedBegin = false;
    bool m_fixedEnd = false;
};

} // namespace pluvo
