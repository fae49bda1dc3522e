/*
 * Resolves the owners of a boundary line to the areas beside it, and climbs from those areas to
 * units of a wanted class; a null or unsuitable element yields null instead of an error.
 */
#include "gis/forest-editing/unit-tools/ForestLineSides.h"

#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

namespace pluvo {

TElement *FindUnitAbove(TElement *element, const ClassInfo &unitClass)
{
    return element ? element->FindClassInOwners(unitClass) : nullptr;
}

TAreaElement *LineSideArea(TElement *owner)
{
    auto *area = ElementAs<TPolyLineAreaElement>(owner);
    if (!area)
        return nullptr;
    if (area->IsHole())
        return area->HoleOwnerArea();
    return area;
}

TElement *UnitAboveArea(TAreaElement *area, const ClassInfo &unitClass)
{
    return FindUnitAbove(area, unitClass);
}

int TwoSideUnits(const TPolyLineElement &line, const ClassInfo &unitClass, TElement *&first, TElement *&second)
{
    first = second = nullptr;
    int found = 0;
    ForEachLineSideArea(line, [&](TAreaElement *area) {
        TElement *unit = UnitAboveArea(area, unitClass);
        if (!unit)
            return true;
        (found == 0 ? first : second) = unit;
        // Units are not compared, so two areas under one unit fill both results with it. Returning
        // false at two ends the walk.
        return ++found < 2;
    });
    return found;
}

} // namespace pluvo
