/*
 * Answers area, point-in-area and hit questions for closed rings with holes, and for groups of
 * such areas. An area holds its holes in a container that is not among its children, so every
 * change of that container goes through m_holes together with a matching NoteHeldOutsideChildren
 * call. The area values all start from RealWholeArea, and the point tests from XYIsInsideNoHoles,
 * with the holes then taken off. A multi-area overrides the virtual steps to ask its children
 * instead of a ring of its own.
 */
#include "platform/geometry/shapes/e_AreaElement.h"

#include "platform/geometry/shapes/RingRoutines.h"

#include "platform/core/elements/TreeCheckHolders.h"

#include <QSet>

#include <algorithm>

#include <cmath>

namespace pluvo {

namespace {

// True when `target` is `from` or lies in what `from` holds: its children
// and, for an area, its holes container, all the way down.
bool holdsElement(const TElement *from, const TElement *target, QSet<const TElement *> &seen)
{
    if (from == target)
        return true;
    auto *entity = ElementAs<const TEntity>(from);
    // An entity already seen was searched, or is being searched further up the call chain, so
    // false here loses nothing: a find returns true through all levels at once. Without the set a
    // loop of holders would recurse without end.
    if (!entity || seen.contains(from))
        return false;
    seen.insert(from);
    if (auto *area = ElementAs<const TAreaElement>(from))
        if (area->Holes() && holdsElement(area->Holes(), target, seen))
            return true;
    // Children kept as values (a ring's coordinates) are no element.
    if (entity->flags() & TElement::FlagHeldChildren)
        return false;
    for (const TElement *child : entity->Children())
        if (holdsElement(child, target, seen))
            return true;
    return false;
}

bool holdsElement(const TElement *from, const TElement *target)
{
    QSet<const TElement *> seen;
    return holdsElement(from, target, seen);
}

} // namespace

// ------------------------------------------------------------- THolesEntity

PLUVO_DEFINE_CLASS(THolesEntity, TRectEntity, "e_AreaElement")

void THolesEntity::declareProperties(PropertyTable<THolesEntity> &t)
{
    t.readOnly("OwnerArea", &THolesEntity::OwnerArea);
}

// ------------------------------------------------------------- TAreaElement

PLUVO_DEFINE_CLASS(TAreaElement, TPolyElement, "e_AreaElement")

void TAreaElement::declareProperties(PropertyTable<TAreaElement> &t)
{
    t.add("Holes", &TAreaElement::Holes, &TAreaElement::SetHoles);
    // Each write adds one more hole, so writing the property repeatedly builds up the list instead
    // of replacing a value.
    t.writeOnly("NextHole", &TAreaElement::SetNextHole);
    t.add("IsHole", &TAreaElement::IsHole, &TAreaElement::SetIsHole);
    t.readOnly("HoleOwnerArea", &TAreaElement::HoleOwnerArea);
    t.readOnly("RealWholeArea", &TAreaElement::RealWholeArea);
    t.readOnly("RealArea", &TAreaElement::RealArea);
    t.readOnly("WholeArea", &TAreaElement::WholeArea);
    t.readOnly("SavedArea", &TAreaElement::SavedArea);
    t.readOnly("SameFAI", &TAreaElement::SameFAI);
    t.add("FixedArea", &TAreaElement::FixedArea, &TAreaElement::SetFixedArea);
    t.add("FixedAreaIndex", &TAreaElement::FixedAreaIndex, &TAreaElement::SetFixedAreaIndex);
    t.writeOnly("SwapBorder", &TAreaElement::SetSwapBorder);
}

TAreaElement::~TAreaElement()
{
    // Destroyed without a free (a local or a member): let go here.
    releaseHoles();
}

void TAreaElement::beforeFree()
{
    // The holes go before the base class does its own part of the free.
    releaseHoles();
    TPolyElement::beforeFree();
}

void TAreaElement::releaseHoles()
{
    // The note is withdrawn while the pointer can still be read, because the release may free the
    // container. A second call finds no container and skips the note.
    if (const TRectEntity *holes = m_holes.get())
        detail::NoteHeldOutsideChildren(this, holes, false);
    m_holes.release(*this);
}

void TAreaElement::SetHoles(TRectEntity *holes)
{
    // Setting the present container again must leave the ownership and its note as they are.
    if (holes == m_holes.get())
        return;
    // An area that held itself, even through its holes' holes, could never
    // be freed in one piece.
    if (holes && holdsElement(holes, this))
        return;
    // The area owns its holes container without listing it as a child.
    if (const TRectEntity *old = m_holes.get())
        detail::NoteHeldOutsideChildren(this, old, false);
    m_holes.hold(*this, holes);
    if (holes)
        detail::NoteHeldOutsideChildren(this, holes, true);
    // HoleOwnerArea looks for this class, so holes in a container of another class do not find
    // their area through it.
    if (auto *container = ElementAs<THolesEntity>(holes))
        container->SetOwnerArea(this);
}

void TAreaElement::AddHole(TAreaElement *hole)
{
    // The search starts at the new hole. If B is a hole of A, B.AddHole(A) walks from A through
    // its container to B and is refused.
    if (!hole || holdsElement(hole, this))
        return;
    // Going through SetHoles also records the note and the owner. A new container is empty and
    // cannot hold this area, so it is not refused and m_holes is set for the next step.
    if (!m_holes.get())
        SetHoles(new THolesEntity);
    m_holes->AddAndUpdateRect(hole);
    hole->SetIsHole(true);
}

TAreaElement *TAreaElement::HoleOwnerArea() const
{
    auto *container = ElementAs<THolesEntity>(FindOwnerClass(THolesEntity::staticClass()));
    return container ? container->OwnerArea() : nullptr;
}

double TAreaElement::RealWholeArea() const
{
    // The call names the base class on purpose: the virtual GetArea leads back here through
    // WholeArea and would recurse without end.
    return TPolyElement::GetArea();
}

double TAreaElement::WholeArea() const
{
    // Reading changes state even though the method is const. GetArea passes through here, so it
    // also refreshes SavedArea of this area and of its holes, while RealArea leaves it alone.
    m_savedArea = std::abs(RealWholeArea());
    return m_savedArea;
}

double TAreaElement::RealArea() const
{
    double area = RealWholeArea();
    // A clockwise ring of 100 with a hole of 20 gives 80, whichever way the hole runs.
    ForEachHole([&](const TAreaElement *hole) { area -= std::abs(hole->RealWholeArea()); });
    return area;
}

double TAreaElement::GetArea() const
{
    double area = WholeArea();
    // A ring of 100 in either direction with holes of 20 and 5 gives 75. A hole counts with its
    // whole ring, so holes inside that hole are not added back.
    ForEachHole([&](const TAreaElement *hole) { area -= hole->WholeArea(); });
    return area;
}

void TAreaElement::SetSwapBorder(bool)
{
    // The argument is not looked at: every call reverses, and a second call restores the order.
    // Vertices kept as values have no child elements to exchange, so they are reversed in their
    // own storage.
    if (holdsCoords()) {
        reverseHeldCoords();
        return;
    }
    const int n = GetCount();
    // Pairs are exchanged from both ends inwards. With 5 vertices 0 and 4, then 1 and 3 change
    // places, and vertex 2 stays.
    for (int i = 0; i < n / 2; ++i)
        ExchangeElementsIndex(i, n - 1 - i);
}

bool TAreaElement::XYIsInsideNoHoles(double x, double y) const
{
    return IsPointInRingWalk(VertexWalk(*this), x, y);
}

TAreaElement *TAreaElement::GetHoleByXY(double x, double y) const
{
    TAreaElement *found = nullptr;
    ForEachHole([&](TAreaElement *hole) {
        // ForEachHole cannot be stopped early, so the test of found keeps the first match and
        // spares later holes the work. The box test comes before the costlier walk along the ring.
        if (!found && hole->PointIsInside(x, y) && hole->XYIsInsideNoHoles(x, y))
            found = hole;
    });
    return found;
}

bool TAreaElement::XYIsInside(double x, double y) const
{
    // A point exactly on a hole's ring is not strictly inside the hole, so it still counts as
    // inside the area.
    return XYIsInsideNoHoles(x, y) && !GetHoleByXY(x, y);
}

bool TAreaElement::BorderIsNear(double x, double y, double tolerance) const
{
    if (IsPathNearWalk(VertexWalk(*this), x, y, tolerance, true))
        return true;
    bool near = false;
    // Each hole checks its own holes in the same way, so borders at every depth count. Once one is
    // near, the remaining holes are not tested.
    ForEachHole([&](const TAreaElement *hole) { near = near || hole->BorderIsNear(x, y, tolerance); });
    return near;
}

bool TAreaElement::IsHitByXY(double x, double y, double tolerance) const
{
    // Nothing beyond the box grown by the tolerance can be hit.
    const double t = std::abs(tolerance);
    const TRectangle *r = GetRect();
    // With a box from 0 to 10 and a tolerance of 2, x = 12 goes on to the exact tests and x = 12.5
    // is dropped.
    if (x < r->MinX() - t || x > r->MaxX() + t || y < r->MinY() - t || y > r->MaxY() + t)
        return false;
    // A point in a hole is hit only when some border lies within the tolerance.
    return XYIsInside(x, y) || BorderIsNear(x, y, t);
}

void TAreaElement::ResetIDs()
{
    TPolyElement::ResetIDs();
    if (TRectEntity *holes = m_holes.get()) {
        holes->ResetIDs();
        // Set after the container's own ResetIDs, so that this ID is the one that remains.
        holes->SetID(-2);
    }
}

void TAreaElement::RemoveElement(TElement *element)
{
    // The holes container leaves: taken away, or freed by someone else (it
    // then reads as lost already).
    if (element && (element == m_holes.get() || m_holes.lost())) {
        if (const TRectEntity *holes = m_holes.get())
            detail::NoteHeldOutsideChildren(this, holes, false);
        // The container is already leaving, so the field is only cleared. A lost container is
        // cleared on the removal of whatever element comes next.
        m_holes.forget();
    }
    TPolyElement::RemoveElement(element);
}

// -------------------------------------------------------- TMultiAreaElement

PLUVO_DEFINE_CLASS_NOPROPS(TMultiAreaElement, TAreaElement, "e_AreaElement")

template <typename Visit> void TMultiAreaElement::forEachPart(Visit &&visit) const
{
    // The walk goes on as long as visit returns true; false ends it.
    for (TElement *child : Children())
        if (child && child->Is<TAreaElement>())
            if (!visit(static_cast<TAreaElement *>(child)))
                return;
}

double TMultiAreaElement::GetArea() const
{
    double area = 0.0;
    // Any vertex list counts here, not only areas as in forEachPart. Each part's GetArea has its
    // own holes taken off already.
    for (const TElement *child : Children())
        if (auto *part = ElementAs<const TPolyElement>(child))
            area += part->GetArea();
    return area;
}

double TMultiAreaElement::GetFixedArea() const
{
    double area = 0.0;
    forEachPart([&](const TAreaElement *part) {
        area += part->GetFixedArea();
        return true;
    });
    return area;
}

quint8 TMultiAreaElement::GetFixedAreaIndex() const
{
    quint8 index = 0;
    forEachPart([&](const TAreaElement *part) {
        index = part->GetFixedAreaIndex();
        return false;
    });
    return index;
}

bool TMultiAreaElement::GetSameFAI() const
{
    bool first = true, same = true;
    quint8 index = 0;
    forEachPart([&](const TAreaElement *part) {
        // The flag is needed because 0 is a valid index and cannot mean "none yet". Indexes 3, 3,
        // 5 compare equal once, then differ, and the walk stops.
        if (first)
            index = part->GetFixedAreaIndex();
        else
            same = part->GetFixedAreaIndex() == index;
        first = false;
        return same;
    });
    return same;
}

bool TMultiAreaElement::XYIsInsideNoHoles(double x, double y) const
{
    bool inside = false;
    forEachPart([&](const TAreaElement *part) {
        // The parts' holes are left out here because the inherited XYIsInside only knows the holes
        // of the multi-area itself.
        inside = part->XYIsInside(x, y);
        return !inside;
    });
    return inside;
}

TGeometry *TMultiAreaElement::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    for (TElement *child : Children())
        if (auto *part = ElementAs<TGeometry>(child))
            if (TGeometry *hit = part->GetSimpleGeometryByXY(x, y, tolerance))
                return hit;
    return nullptr;
}

bool TMultiAreaElement::IsHitByXY(double x, double y, double tolerance) const
{
    for (const TElement *child : Children())
        if (auto *part = ElementAs<const TGeometry>(child))
            if (part->IsHitByXY(x, y, tolerance))
                return true;
    return false;
}

double WidestInsideStretch(const TAreaElement &area, double y, double &middleX)
{
    // The area walk places a label point for every face: the crossings'
    // storage is kept between calls of the thread.
    thread_local std::vector<double> xs;
    xs.clear();
    AppendLineCrossings(area, y, xs);
    // Hole crossings go into the same list: a ring crossed at 0 and 10 with a hole at 4 and 6
    // sorts to 0, 4, 6, 10, and the pairs 0-4 and 6-10 are the inside stretches. This relies on
    // holes that lie within the ring and do not overlap.
    area.ForEachHole([&](TAreaElement *hole) { AppendLineCrossings(*hole, y, xs); });
    std::sort(xs.begin(), xs.end());
    double widest = 0;
    // Written as k + 1 < size because size() - 1 would wrap round on an empty list. Of equal
    // stretches the first wins, and middleX stays untouched when none has a width.
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
        if (xs[k + 1] - xs[k] > widest) {
            widest = xs[k + 1] - xs[k];
            middleX = (xs[k] + xs[k + 1]) / 2;
        }
    return widest;
}

std::vector<TAreaElement *> AreaPartsOf(TGeometry *geometry)
{
    std::vector<TAreaElement *> areas;
    // A multi-area is an area too, so it must be tested first or it would be returned itself
    // instead of its parts.
    if (auto *multi = ElementAs<TMultiAreaElement>(geometry)) {
        for (TElement *e : multi->Children())
            if (auto *part = ElementAs<TAreaElement>(e))
                areas.push_back(part);
    } else if (auto *area = ElementAs<TAreaElement>(geometry)) {
        areas.push_back(area);
    }
    return areas;
}

} // namespace pluvo
