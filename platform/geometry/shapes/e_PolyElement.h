#pragma once

// Vertex lists: TPolyElement, whose children are its vertices in order,
// and the open polyline TPolyLineElement.
//
// Vertices are shared: a line built from another line's vertices holds the
// same vertex objects, so moving one moves it in every line that holds it
// (each line's box is brought up to date by whoever moved it, with
// RecalculateRect). A line frees a vertex only when no other line holds it.
//
// Walks over the vertices (length, area, hit tests, point in ring) read
// them through the virtual GetCoordsCount and GetCoord, so that classes
// which answer their vertices otherwise (the parts of a multi-line, the
// border walk of an area) get the same values. A plain vertex list, the
// common case, is walked straight over its children.
//
// A line filled in bulk (AddXYs on an empty line: the readers of whole
// layers) keeps its coordinates as values, x and y of every vertex in one
// block (FlagHeldChildren), without vertex elements: counts, values, walks,
// length, area, box and hit tests read the block in place, and the free
// releases it whole. Whatever asks for a vertex element (GetCoord, the
// children by any road: scripts, editors, sharing with another line; not
// DirectVertices, nil then) has the elements made from the block; the line is an
// ordinary vertex list from then on.

#include "platform/core/elements/ElementSlots.h"
#include "platform/geometry/shapes/OriginBits.h"
#include "platform/geometry/shapes/e_Geometry.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace pluvo {

// The coordinates of a line kept as values: x and y of each vertex in
// order, in one block (none while empty) of exactly the room asked for.
// The count and the room are kept here, not in the block: a ring of a few
// vertices then fits a slot of the element store (ElementSlots.h) with no
// byte to spare, and the free of a layer gives its blocks back there, beside
// the elements, instead of to the heap one by one. Room promised before the
// first vertex (a line made ready for its vertices) is only noted until the
// block is made.
class HeldCoords {
public:
    HeldCoords() = default;
    HeldCoords(HeldCoords &&other) noexcept
        : m_xy(std::exchange(other.m_xy, nullptr)), m_count(std::exchange(other.m_count, 0)),
          m_capacity(std::exchange(other.m_capacity, 0))
    {
    }
    HeldCoords &operator=(HeldCoords &&other) noexcept;
    HeldCoords(const HeldCoords &) = delete;
    HeldCoords &operator=(const HeldCoords &) = delete;
    ~HeldCoords() { release(); }

    int count() const { return m_count; }
    // The block is the holder's own to give back (not room behind an
    // element, nor none): it may go to another holder.
    bool ownsBlock() const { return m_xy && m_capacity > 0; }
    // Room for that many vertices in all (promised or made).
    int capacity() const { return m_capacity < 0 ? -m_capacity : m_capacity; }
    const double *xy() const { return m_xy; }
    double *xy() { return m_xy; }
    // Room for count vertices in all, made when the first come.
    void promise(int count);
    // Room for count vertices in all, made now.
    void reserve(int count);
    void append(const double *xy, int count);
    // Keeps the first count vertices only (fewer than there are); the room
    // stays as it is.
    void truncate(int count)
    {
        if (count >= 0 && count < m_count)
            m_count = count;
    }
    void release();
    // Room for count vertices at xy that the holder owns (the memory right
    // behind its line, made together with it): used as the block until it
    // is outgrown, never given back here.
    void useRoom(double *xy, int count);

private:
    double *m_xy = nullptr;
    qint32 m_count = 0;
    // Made (negative: the holder's own room), or only promised while m_xy
    // is none.
    qint32 m_capacity = 0;
};

class TPolyElement : public TGeometry {
    PLUVO_CLASS(TPolyElement, TGeometry)
public:
    TPolyElement() = default;
    ~TPolyElement() override;

    // Virtual operations.
    virtual int GetCoordsCount() const;
    // The vertex at the index; nil out of range or when that child is not
    // a vertex.
    virtual T2DCoordinate *GetCoord(int index) const;
    // The sum of the segment lengths; the closing edge is not included.
    virtual double GetLength() const;
    // The closed trapezoid sum: positive for a ring running clockwise (X to
    // the right, Y up), negative anti-clockwise; 0 without a first vertex.
    virtual double GetArea() const;
    // Appends the vertex objects of the given line themselves (shared, not
    // copied), in its order or reversed.
    virtual void AddPolyLine(TPolyElement *poly, bool begin);

    // Published values.
    int CoordsCount() const { return GetCoordsCount(); }
    double Length() const { return GetLength(); }
    double Area() const { return GetArea(); }
    // The length of the last segment; 0 with fewer than two vertices.
    double LastLength() const;
    void SetRecalculateLabelProps(bool) { CalculateLabelProps(); }

    // Vertex values by index: 0 (or nothing) out of range.
    using TRectEntity::GetX;
    using TRectEntity::GetY;
    using TRectEntity::SetX;
    using TRectEntity::SetY;
    double GetX(int index) const;
    double GetY(int index) const;
    void SetX(int index, double v);
    void SetY(int index, double v);
    // The vertex at the index counted from the start (begin) or the end.
    T2DCoordinate *GetOrientedCoordElement(int index, bool begin) const;
    // Its values; false (and 0, 0) when there is no such vertex.
    bool GetOrientedCoord(int index, bool begin, double &x, double &y) const;

    T2DCoordinate *AddXY(double x, double y);
    // Appends count new vertices at the points xy (pairs of x and y), as
    // AddXY one by one would, made and added in runs: the readers of whole
    // layers build their lines so.
    void AddXYs(const double *xy, int count);
    // AddXYs of one point: as AddXY, but an empty line, or one keeping its
    // coordinates, keeps the point in its block (no element is made).
    void AppendXY(double x, double y)
    {
        const double xy[2] = {x, y};
        AddXYs(xy, 1);
    }
    // An empty line of the class made ready for count vertices: a short
    // line with the room right behind it, in one block (a slot of the
    // element store when it fits one), a longer one as ReserveVertices
    // leaves it. The readers of whole layers make their lines so, and a
    // short line and its coordinates then come and go in one piece. Beyond
    // that room the line grows a block of its own, as any other.
    template <typename Poly> static Poly *MakeWithRoom(int count);
    // Appends count vertices made just now (T2DCoordinate::MakeRun) and
    // held by nothing. On a failure none is taken: they stay the caller's.
    void AdoptVertices(T2DCoordinate *const *made, int count);
    // Room for that many vertices in all, so that adding them one by one
    // (or in runs to an empty line, into its block) does not grow the list
    // step by step.
    void ReserveVertices(int count);
    // Raises std::out_of_range for an index outside 0..count.
    T2DCoordinate *InsertXY(int index, double x, double y);

    // The trapezoid sum without its closing term, over the vertices in the
    // given orientation; 0 with fewer than two vertices.
    double GetSubAreaValue(bool fromBegin) const;
    // The point at a distance along the line and the direction there (the
    // segment's direction plus π/2). At or past the end: the last vertex,
    // angle 0. A distance exactly at a vertex lies on the next segment.
    void GivePointPropsForLength(double length, double &x, double &y, double &angle) const;
    // The point halfway along the line.
    void GiveLabelProps(double &x, double &y, double &angle) const;
    // Puts the reference point (without moving the box) and Angle to the
    // label point.
    void CalculateLabelProps();
    // The box anew from the vertices.
    void RecalculateRect();

    // Calls visit(x, y) for every vertex in order until it answers false.
    template <typename Visit> void WalkVertices(Visit &&visit) const;
    // The same from the last vertex to the first when begin is false.
    template <typename Visit> void WalkOrientedVertices(bool begin, Visit &&visit) const;
    // The children when they are exactly the vertices, all of them vertex
    // elements; otherwise nil (a line keeping its coordinates as values
    // too: HeldXY), and vertices are read through GetCoord.
    const TSuperList *DirectVertices() const;
    // The coordinates kept as values (x, y pairs, GetCoordsCount of them)
    // while the line keeps them so; nil while its vertices are elements.
    // Read in place, they make no element.
    const double *HeldXY() const { return holdsCoords() ? m_held.xy() : nullptr; }
    bool HoldsCoords() const { return holdsCoords(); }
    // An empty line that may keep its coordinates as values takes the
    // block as its own (a record that kept its ring's coordinates hands
    // them over when its area is made); false, and nothing taken, when the
    // line has vertices or may not keep them so.
    bool AdoptHeldCoords(HeldCoords &&coords);
    // The coordinates of a line keeping them as values go to `out` (the
    // block itself when the line owns it, else a copy) and the line is left
    // empty; false, and nothing done, when it keeps none.
    bool HandOverHeldCoords(HeldCoords &out);

    int GetCount() const override;
    void AddElement(TElement *element) override;
    void InsertElement(int index, TElement *element) override;
    void Put(int index, TElement *item) override;
    void Update() override;

    // Children kept as values (TEntity): the vertex elements a line keeping
    // its coordinates would make, written by the model file without them.
    const ClassInfo *HeldChildClass() const override;
    // A model file's plain vertex record (its X and Y alone) goes into the
    // block of a line that keeps its coordinates or has none yet.
    int TakeChildRecord(const HeldRecord &record) override;
    TElement *ChildOfTakenRecord(int slot) override;
    void FillHeldChild(int slot, TElement *standIn) const override;
    // Vertices made within a KeptChildrenScope go back into the block when
    // nothing but this line holds or refers to them.
    void KeepChildrenAsValues() override;

protected:
    // False in classes that override GetCoordsCount and GetCoord to answer
    // vertices that are not their own children in order.
    virtual bool VerticesAreChildren() const { return true; }
    bool holdsCoords() const { return flags() & FlagHeldChildren; }
    // The line may keep its coordinates as values: its children are its
    // plain vertices in order, and it has none yet (nor fields on them).
    bool mayHoldCoords() const;
    // Reverses the order of the coordinates kept as values.
    void reverseHeldCoords();
    void MakeHeldChildren() override;
    void DropHeldChildren() override;
    int HeldChildCount() const override { return m_held.count(); }
    // The orientation flags of classes whose children are polyline parts
    // walked one after another, each without its last vertex (multi-lines,
    // borders of areas); nil for plain vertex lists. Walks then go part by
    // part instead of asking GetCoord for every index.
    virtual const OriginBits *PartOrigins() const { return nullptr; }
    // What AddElement notes of each child, for a run of children added by
    // AddElementsRun.
    void noteChildren(TElement *const *elements, int count)
    {
        for (int i = 0; i < count; ++i)
            if (elements[i])
                noteChild(elements[i]);
    }

private:
    void noteChild(const TElement *element);
    // Takes room right behind the line (MakeWithRoom) for its coordinates.
    void useRoom(double *xy, int count);

    HeldCoords m_held;

    // Set when a child that is not a vertex may be among the children; the
    // next walk then checks the list once and clears it when all are
    // vertices again.
    mutable bool m_maybeForeign = false;
};

// An open polyline.
class TPolyLineElement : public TPolyElement {
    PLUVO_CLASS(TPolyLineElement, TPolyElement)
public:
    // A vertex within the tolerance (bounds included), else a segment whose
    // foot of the perpendicular lies on it at a distance below the
    // tolerance.
    bool IsHitByXY(double x, double y, double tolerance) const override;
    // The box of some segment touches or overlaps the region; segments are
    // not clipped exactly. False with fewer than two vertices.
    bool IsOverRegionEx(double minX, double minY, double maxX, double maxY) const override;
    // The closed trapezoid sum over the vertices in the given orientation
    // (reversed: the same value with the opposite sign).
    double GetAreaFromBegin(bool begin) const;
};

// -------------------------------------------------------------- templates

template <typename Poly> Poly *TPolyElement::MakeWithRoom(int count)
{
    static_assert(sizeof(Poly) % alignof(double) == 0);
    const std::size_t bytes = sizeof(Poly) + 2 * sizeof(double) * std::size_t(std::max(count, 0));
    if (count <= 0)
        return MakeInSlot<Poly>();
    if (bytes > ElementSlots::kLargestSlot) {
        Poly *poly = MakeInSlot<Poly>();
        poly->ReserveVertices(count);
        return poly;
    }
    void *memory = kElementsInSlots ? ElementSlots::Allocate(bytes) : ::operator new(bytes);
    Poly *poly;
    try {
        poly = ::new (memory) Poly;
    } catch (...) {
        ElementSlots::Release(memory);
        throw;
    }
    poly->useRoom(reinterpret_cast<double *>(static_cast<char *>(memory) + sizeof(Poly)), count);
    return poly;
}

template <typename Visit> void TPolyElement::WalkVertices(Visit &&visit) const
{
    if (holdsCoords()) {
        const double *xy = m_held.xy();
        const int n = m_held.count();
        for (int i = 0; i < n; ++i)
            if (!visit(xy[2 * i], xy[2 * i + 1]))
                return;
        return;
    }
    if (const TSuperList *list = DirectVertices()) {
        for (const TElement *e : *list) {
            const auto *v = static_cast<const T2DCoordinate *>(e);
            if (!visit(v->x(), v->y()))
                return;
        }
        return;
    }
    if (const OriginBits *origins = PartOrigins()) {
        // The vertices GetCoord answers, in the same order, in one pass.
        const auto &parts = Children();
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!parts[i] || !parts[i]->Is<TPolyLineElement>())
                continue;
            const auto *part = static_cast<const TPolyElement *>(parts[i]);
            const bool begin = origins->Get(int(i));
            // A part's coordinates are read in place where it keeps them as
            // values, its vertex list directly where it has one.
            if (const double *xy = part->HeldXY()) {
                const int m = part->m_held.count();
                for (int k = 0; k + 1 < m; ++k) {
                    const int at = begin ? k : m - 1 - k;
                    if (!visit(xy[2 * at], xy[2 * at + 1]))
                        return;
                }
                continue;
            }
            if (const TSuperList *list = part->DirectVertices()) {
                const int m = int(list->size());
                for (int k = 0; k + 1 < m; ++k) {
                    const auto *v =
                        static_cast<const T2DCoordinate *>((*list)[size_t(begin ? k : m - 1 - k)]);
                    if (!visit(v->x(), v->y()))
                        return;
                }
                continue;
            }
            const int n = part->GetCoordsCount();
            for (int k = 0; k + 1 < n; ++k)
                if (const T2DCoordinate *v = part->GetOrientedCoordElement(k, begin))
                    if (!visit(v->x(), v->y()))
                        return;
        }
        return;
    }
    const int n = GetCoordsCount();
    for (int i = 0; i < n; ++i)
        if (const T2DCoordinate *v = GetCoord(i))
            if (!visit(v->x(), v->y()))
                return;
}

template <typename Visit> void TPolyElement::WalkOrientedVertices(bool begin, Visit &&visit) const
{
    if (begin) {
        WalkVertices(visit);
        return;
    }
    if (holdsCoords()) {
        const double *xy = m_held.xy();
        for (int i = m_held.count() - 1; i >= 0; --i)
            if (!visit(xy[2 * i], xy[2 * i + 1]))
                return;
        return;
    }
    if (const TSuperList *list = DirectVertices()) {
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            const auto *v = static_cast<const T2DCoordinate *>(*it);
            if (!visit(v->x(), v->y()))
                return;
        }
        return;
    }
    for (int i = GetCoordsCount() - 1; i >= 0; --i)
        if (const T2DCoordinate *v = GetCoord(i))
            if (!visit(v->x(), v->y()))
                return;
}

// A ring walk (RingRoutines.h) over a line's vertices.
inline auto VertexWalk(const TPolyElement &poly)
{
    return [&poly](auto &&visit) { poly.WalkVertices(visit); };
}

} // namespace pluvo
