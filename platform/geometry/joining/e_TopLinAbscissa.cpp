/*
 * Reads, compares and moves single segments of polylines through the line's own vertices. Readers
 * fetch vertices through a cached raw pointer to the line, so the holder must renew that pointer
 * from the weak reference before using a segment whose line may have been freed. Joining works in
 * pairs: a const test finds the target point and its twin repeats the test, moves the vertex and
 * marks it fixed, so that later joins through the same segment leave it alone. Splitting a segment
 * or removing its vertex changes the line itself, and with it the vertex numbers that follow.
 */
#include "platform/geometry/joining/e_TopLinAbscissa.h"

#include "platform/geometry/plane/PlaneGeometry.h"

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TTopLinAbscissa, TOwnerElement, "e_TopLinAbscissa")

void TTopLinAbscissa::declareProperties(PropertyTable<TTopLinAbscissa> &t)
{
    t.add("Line", &Self::Line, &Self::SetLine);
    t.add("Index", &Self::Index, &Self::SetIndex);
    t.readOnly("LineNo", &Self::LineNo);
    // The coordinates are marked not stored because they are read from and written to the line's
    // vertices; the segment has no values of its own to keep.
    t.add("X1", &Self::X1, &Self::SetX1).stored(false);
    t.add("Y1", &Self::Y1, &Self::SetY1).stored(false);
    t.add("X2", &Self::X2, &Self::SetX2).stored(false);
    t.add("Y2", &Self::Y2, &Self::SetY2).stored(false);
    t.readOnly("Xmin", &Self::Xmin);
    t.readOnly("Ymin", &Self::Ymin);
    t.readOnly("Xmax", &Self::Xmax);
    t.readOnly("Ymax", &Self::Ymax);
    t.readOnly("Length", &Self::Length);
    t.readOnly("IsFirst", &Self::IsFirst);
    t.readOnly("IsLast", &Self::IsLast);
    t.readOnly("IsMargin", &Self::IsMargin);
    t.add("IsNew", &Self::IsNew, &Self::SetIsNew);
    t.add("IsNewEnd", &Self::IsNewEnd, &Self::SetIsNewEnd);
    t.add("IsDeleted", &Self::IsDeleted, &Self::SetIsDeleted);
    t.add("Swap", &Self::Swap, &Self::SetSwap);
    t.add("NewAbscissa", &Self::NewAbscissa, &Self::SetNewAbscissa);
    t.add("FixedBegin", &Self::FixedBegin, &Self::SetFixedBegin);
    t.add("FixedEnd", &Self::FixedEnd, &Self::SetFixedEnd);
}

// The index is taken as it is: a new segment is in no block yet, so Index() returns m_index
// without adding a shift.
TTopLinAbscissa::TTopLinAbscissa(TPolyLineElement *line, int index) : m_index(index)
{
    SetLine(line);
}

TTopLinAbscissa::TTopLinAbscissa(TPolyLineElement *line, const WeakRef<TPolyLineElement> &ref, int index)
    : m_index(index)
{
    SetLineWithRef(line, ref);
}

// The block is told in the destructor's body, while the segment's own fields still exist.
TTopLinAbscissa::~TTopLinAbscissa()
{
    if (m_block)
        m_block->MemberLeaves();
}

void TTopLinAbscissa::SetLine(TPolyLineElement *line)
{
    SetLineWithRef(line, WeakRef<TPolyLineElement>(line));
}

// The reference and the raw pointer are set as a pair. Nothing checks that they name the same
// line, so the caller must pass a matching ref.
void TTopLinAbscissa::SetLineWithRef(TPolyLineElement *line, const WeakRef<TPolyLineElement> &ref)
{
    // A segment taking another line leaves its line's run.
    if (m_block && line != m_lineCache)
        m_block->MemberLeaves();
    m_line = ref;
    m_lineCache = line;
}

// Asks the weak reference, not the cached pointer, so a freed line gives -1. A line without the
// property gives 0.
int TTopLinAbscissa::LineNo() const
{
    const TPolyLineElement *line = m_line.get();
    if (!line)
        return -1;
    return line->HasPropertyByName("Cislo") ? line->GetPropertyIntByName("Cislo") : 0;
}

T2DCoordinate *TTopLinAbscissa::Vertex(bool begin) const
{
    const TPolyLineElement *line = m_lineCache;
    if (!line)
        return nullptr;
    const int index = Index();
    const int i = begin ? index : index + 1;
    // The vertex list is indexed directly, so the range is checked here first.
    if (const TSuperList *vertices = line->DirectVertices()) {
        if (i < 0 || i >= int(vertices->size()))
            return nullptr;
        return static_cast<T2DCoordinate *>((*vertices)[size_t(i)]);
    }
    return line->GetCoord(i);
}

// Each end is range-checked on its own, so one can be read while the other stays 0. With index 2
// and three vertices, the first end is read from xy[4] and xy[5], and the second stays (0, 0). A
// missing end therefore looks like a vertex at the origin; callers that must tell them apart ask
// Vertex() first.
void TTopLinAbscissa::Ends(double &x1, double &y1, double &x2, double &y2) const
{
    x1 = y1 = x2 = y2 = 0.0;
    const TPolyLineElement *line = m_lineCache;
    if (!line)
        return;
    const int i = Index();
    // A line keeping its coordinates as values is read in place.
    if (const double *xy = line->HeldXY()) {
        const int n = line->GetCoordsCount();
        if (i >= 0 && i < n) {
            x1 = xy[2 * i];
            y1 = xy[2 * i + 1];
        }
        if (i + 1 >= 0 && i + 1 < n) {
            x2 = xy[2 * i + 2];
            y2 = xy[2 * i + 3];
        }
        return;
    }
    if (const TSuperList *vertices = line->DirectVertices()) {
        const int n = int(vertices->size());
        if (i >= 0 && i < n) {
            const auto *a = static_cast<const T2DCoordinate *>((*vertices)[size_t(i)]);
            x1 = a->x();
            y1 = a->y();
        }
        if (i + 1 >= 0 && i + 1 < n) {
            const auto *b = static_cast<const T2DCoordinate *>((*vertices)[size_t(i + 1)]);
            x2 = b->x();
            y2 = b->y();
        }
        return;
    }
    if (const T2DCoordinate *a = line->GetCoord(i)) {
        x1 = a->x();
        y1 = a->y();
    }
    if (const T2DCoordinate *b = line->GetCoord(i + 1)) {
        x2 = b->x();
        y2 = b->y();
    }
}

TDoubleRect TTopLinAbscissa::Box() const
{
    double x1, y1, x2, y2;
    Ends(x1, y1, x2, y2);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

double TTopLinAbscissa::VX(bool begin) const
{
    const T2DCoordinate *v = Vertex(begin);
    return v ? v->x() : 0.0;
}

double TTopLinAbscissa::VY(bool begin) const
{
    const T2DCoordinate *v = Vertex(begin);
    return v ? v->y() : 0.0;
}

double TTopLinAbscissa::X1() const
{
    return VX(true);
}
double TTopLinAbscissa::Y1() const
{
    return VY(true);
}
double TTopLinAbscissa::X2() const
{
    return VX(false);
}
double TTopLinAbscissa::Y2() const
{
    return VY(false);
}

// Does not look at the fixed flags: the joining methods test them before coming here, while the
// coordinate setters move a fixed vertex too.
void TTopLinAbscissa::moveVertex(bool begin, double x, double y)
{
    if (T2DCoordinate *v = Vertex(begin))
        v->setXY(x, y);
}

// The vertex takes both coordinates at once, so each of these setters passes the current value of
// the other one along.
void TTopLinAbscissa::SetX1(double v)
{
    moveVertex(true, v, Y1());
}
void TTopLinAbscissa::SetY1(double v)
{
    moveVertex(true, X1(), v);
}
void TTopLinAbscissa::SetX2(double v)
{
    moveVertex(false, v, Y2());
}
void TTopLinAbscissa::SetY2(double v)
{
    moveVertex(false, X2(), v);
}

double TTopLinAbscissa::Length() const
{
    double x1, y1, x2, y2;
    Ends(x1, y1, x2, y2);
    return GetPointDistance(x1, y1, x2, y2);
}

bool TTopLinAbscissa::IsLast() const
{
    const TPolyLineElement *line = m_lineCache;
    // With five vertices the last segment has index 3, which is 5 - 2. A higher index counts as
    // last too; without a line the answer is false.
    return line && Index() >= line->GetCoordsCount() - 2;
}

bool TTopLinAbscissa::IsOverRectangle(double tolerance, double xmin, double ymin, double xmax,
                                      double ymax) const
{
    // Both vertices read once: this runs for every candidate of a scan.
    double x1, y1, x2, y2;
    Ends(x1, y1, x2, y2);
    // Only boxes are compared, so a slanted segment can pass although it misses the rectangle
    // itself. Touching counts: a box ending at x = 20 with tolerance 0.5 still meets a rectangle
    // starting at 20.5.
    return std::min(x1, x2) - tolerance <= xmax && std::max(x1, x2) + tolerance >= xmin &&
           std::min(y1, y2) - tolerance <= ymax && std::max(y1, y2) + tolerance >= ymin;
}

// In the result names the first digit is this segment's vertex and the second digit the other's:
// id21 compares this second vertex with the other's first.
void TTopLinAbscissa::IdentTest(const TTopLinAbscissa &other, bool &id11, bool &id21, bool &id12,
                                bool &id22) const
{
    double ax1, ay1, ax2, ay2, bx1, by1, bx2, by2;
    Ends(ax1, ay1, ax2, ay2);
    other.Ends(bx1, by1, bx2, by2);
    id11 = IsSamePoint(ax1, ay1, bx1, by1);
    id21 = IsSamePoint(ax2, ay2, bx1, by1);
    id12 = IsSamePoint(ax1, ay1, bx2, by2);
    id22 = IsSamePoint(ax2, ay2, bx2, by2);
}

bool TTopLinAbscissa::IsIdenticalTo(const TTopLinAbscissa &other) const
{
    bool id11, id21, id12, id22;
    IdentTest(other, id11, id21, id12, id22);
    // The first pair means the same direction, the second the opposite one: (0,0)-(5,0) against
    // (5,0)-(0,0) sets id12 and id21.
    return (id11 && id22) || (id12 && id21);
}

// Neither asks for nor sets the fixed flag, unlike JoinToAbscPoint.
bool TTopLinAbscissa::JoinToPoint(bool begin, double d, double x, double y)
{
    T2DCoordinate *v = Vertex(begin);
    if (!v || !IsNearPoint(v->x(), v->y(), x, y, d))
        return false;
    v->setXY(x, y);
    return true;
}

bool TTopLinAbscissa::IsJoinedPoint(bool begin, const TTopLinAbscissa &other, double &x, double &y,
                                    double &distance, double d, bool otherBegin) const
{
    if (IsFixed(begin))
        return false;
    const T2DCoordinate *v = Vertex(begin);
    const T2DCoordinate *o = v ? other.Vertex(otherBegin) : nullptr;
    if (!o)
        return false;
    // x and y are written before the distance test, so they may change even when the answer is
    // false; distance is set only on success.
    x = o->x();
    y = o->y();
    const double px = v->x(), py = v->y();
    if (!IsNearPoint(px, py, x, y, d))
        return false;
    distance = GetPointDistance(px, py, x, y);
    return true;
}

bool TTopLinAbscissa::JoinToAbscPoint(bool begin, const TTopLinAbscissa &other, double d, bool otherBegin)
{
    double x, y, distance;
    if (!IsJoinedPoint(begin, other, x, y, distance, d, otherBegin))
        return false;
    moveVertex(begin, x, y);
    // The mark belongs to this segment alone; a neighbour sharing the moved vertex keeps its own
    // flags.
    SetFixed(begin);
    return true;
}

// The vertex tested is the first one when asked for and not fixed, else
// the second one unless that is fixed too.
bool TTopLinAbscissa::chosenVertex(bool begin, bool &useBegin) const
{
    if (begin && !m_fixedBegin) {
        useBegin = true;
        return true;
    }
    // With begin false the first vertex is never tried. useBegin is set even when the answer is
    // false, so it means something only after a true answer.
    useBegin = false;
    return !m_fixedEnd;
}

bool TTopLinAbscissa::IsJoinToAbsc(bool begin, const TTopLinAbscissa &other, double &x, double &y,
                                   double d) const
{
    bool useBegin = true;
    const T2DCoordinate *v = chosenVertex(begin, useBegin) ? Vertex(useBegin) : nullptr;
    // Both ends of the other segment must exist, because Ends() would give a missing one as (0, 0)
    // and the foot would be sought on a false segment.
    if (!v || !other.Vertex(true) || !other.Vertex(false))
        return false;
    double ox1, oy1, ox2, oy2, x1, y1, x2, y2;
    other.Ends(ox1, oy1, ox2, oy2);
    Ends(x1, y1, x2, y2);
    // A cheap rejection by boxes widened by d, before the projection is computed.
    if (!SegmentBoxesOverlap(x1, y1, x2, y2, ox1, oy1, ox2, oy2, d))
        return false;
    const double px = v->x(), py = v->y();
    // A vertex already lying on an end of the other segment needs no foot.
    if (IsSamePoint(px, py, ox1, oy1) || IsSamePoint(px, py, ox2, oy2))
        return false;
    const SegmentProjection foot = ProjectPointOnSegment(ox1, oy1, ox2, oy2, px, py);
    // Written as a negated "less than", so a NaN distance is refused too, and d = 0 refuses
    // everything. For vertex (3, 0.2) against (0,0)-(10,0) with d = 0.5, the foot is (3, 0) at
    // distance 0.2 and is accepted.
    if (!foot.OnSegment || !(foot.Distance < d))
        return false;
    x = foot.Foot.X;
    y = foot.Foot.Y;
    return true;
}

bool TTopLinAbscissa::JoinToAbsc(bool begin, const TTopLinAbscissa &other, double &x, double &y, double d)
{
    if (!IsJoinToAbsc(begin, other, x, y, d))
        return false;
    bool useBegin = true;
    // The flags have not changed since the test, so this picks the same vertex again. It has to
    // run before SetFixed, after which the choice would differ.
    chosenVertex(begin, useBegin);
    moveVertex(useBegin, x, y);
    SetFixed(useBegin);
    return true;
}

// The foot is written only when nearPoint becomes true; x and y may be set although both flags
// stay false.
void TTopLinAbscissa::RelationToPoint(const TTopLinAbscissa &other, bool begin, double &footX, double &footY,
                                      double &x, double &y, bool &danger, bool &nearPoint, double d) const
{
    danger = false;
    nearPoint = false;
    const T2DCoordinate *o = Vertex(true) && Vertex(false) ? other.Vertex(begin) : nullptr;
    if (!o)
        return;
    bool id11, id21, id12, id22;
    IdentTest(other, id11, id21, id12, id22);
    if ((id11 && id22) || (id12 && id21))
        return;
    double ax, ay, bx, by;
    Ends(ax, ay, bx, by);
    x = o->x();
    y = o->y();
    if (IsSamePoint(x, y, ax, ay) || IsSamePoint(x, y, bx, by))
        return;
    // The neighbour that follows this segment in its own line touches it
    // by nature.
    const int index = Index();
    if ((id11 || id21 || id12 || id22) && other.m_lineCache == m_lineCache && other.Index() == index + 1)
        return;
    // A point equal to the vertex before this segment is passed over as well, since the line
    // already runs from there into this segment's first vertex.
    if (index > 0 && m_lineCache) {
        if (const T2DCoordinate *before = m_lineCache->GetCoord(index - 1);
            before && IsSamePoint(x, y, before->x(), before->y()))
            return;
    }
    const SegmentProjection foot = ProjectPointOnSegment(ax, ay, bx, by, x, y);
    if (!foot.OnSegment || !(foot.Distance < d))
        return;
    footX = foot.Foot.X;
    footY = foot.Foot.Y;
    nearPoint = true;
    // For segment (0,0)-(10,0) and d = 3, the point (1, 2) has its foot at (1, 0): distance 2
    // exceeds the 1 left to the first end, so danger is set. The point (5, 2) is near but not in
    // danger, as 2 is less than 5.
    danger = foot.Distance > GetPointDistance(footX, footY, ax, ay) ||
             foot.Distance > GetPointDistance(footX, footY, bx, by);
}

TTopLinAbscissa *TTopLinAbscissa::CreateDividedWith(double x, double y)
{
    TPolyLineElement *line = m_lineCache;
    if (!line)
        return nullptr;
    const int index = Index();
    // Dividing segment 3 makes the new point vertex 4 and the old vertex 4 becomes 5, so this
    // segment keeps index 3 and the half gets 4. Other segments' Index values are not touched
    // here, so the caller has to move those after it up by one.
    line->InsertXY(index + 1, x, y);
    auto *half = new TTopLinAbscissa(line, index + 1);
    half->m_isNew = true;
    return half;
}

void TTopLinAbscissa::RemoveFromLine()
{
    TPolyLineElement *line = m_lineCache;
    const int index = Index();
    // Only the first vertex goes, so the segment before then ends at this one's second vertex. The
    // segment object and its flags stay as they were.
    if (line && index >= 0 && index < line->GetCount())
        line->FreeElementIndex(index);
}

} // namespace pluvo
