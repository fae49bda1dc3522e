#pragma once

// The units on the two sides of a forest-map line. A boundary polyline is
// shared: the TopoL lines that draw it and the areas whose border it forms
// (TPolyLineAreaElement) are all among its owners. Each area owner stands
// for one side of the line; a hole stands for the area that owns it. The
// unit of a wanted class on that side is the first element of the class
// found going up through the area's owners. The line tests, the border
// line tools and the checks walk a line this one way.

#include "platform/core/elements/OwnerEntities.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

class TAreaElement;

// Calls visit(area) for every area owner of the polyline, in owner order,
// a hole replaced by the area that owns it (a hole without an owning area
// is left out). visit answers false to end the walk.
template <typename Visit> void ForEachLineSideArea(const TPolyLineElement &line, Visit &&visit);

// The area a border owner of a line stands for: the owner itself when it
// is a line-bordered area that is no hole, the area owning it when it is a
// hole; none for any other owner.
TAreaElement *LineSideArea(TElement *owner);

// The first element of the class found going up from the side's area.
TElement *UnitAboveArea(TAreaElement *area, const ClassInfo &unitClass);

// The element itself when it is of the class, else the first element of
// the class among its owners at any level (TElement::FindClassInOwners:
// owners searched depth first in their order, each met once, an envelope
// looked through at what it stands for).
TElement *FindUnitAbove(TElement *element, const ClassInfo &unitClass);

// The first two sides of the line that have a unit of the class: each
// unit, none when fewer sides have one. Answers how many were found (0-2).
int TwoSideUnits(const TPolyLineElement &line, const ClassInfo &unitClass, TElement *&first, TElement *&second);

template <typename Visit> void ForEachLineSideArea(const TPolyLineElement &line, Visit &&visit)
{
    ForEachOwnerEntity(line, [&](TElement *owner) {
        TAreaElement *area = LineSideArea(owner);
        return !area || visit(area);
    });
}

} // namespace pluvo
