#include "gis/forest-editing/unit-tools/ForestLineSides.h"

#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

namespace pluvo {

namespace {

// One search of FindUnitAbove: the elements met so far. A search meeting
// more than the marks hold is handed to the general search.
class LineSidesOwnerWalk {
public:
    explicit LineSidesOwnerWalk(const ClassInfo &c) : m_class(c) {}

    TElement *find(TElement *e)
    {
        const ClassInfo &info = e->classInfo();
        if (info.inheritsFrom(TEnvelopeEntity::staticClass())) {
            // An envelope is looked through unmarked, as its own search does.
            if (info.inheritsFrom(m_class))
                return e;
            TElement *owner = static_cast<TEnvelopeEntity *>(e)->Owner();
            return owner ? find(owner) : nullptr;
        }
        for (int i = 0; i < m_count; ++i)
            if (m_met[i] == e)
                return nullptr;
        if (m_count == kMarks) {
            m_overflow = true;
            return nullptr;
        }
        m_met[m_count++] = e;
        if (info.inheritsFrom(m_class))
            return e;
        TElement *found = nullptr;
        ForEachOwnerEntity(*e, [&](TElement *owner) {
            found = m_overflow ? nullptr : find(owner);
            return !found && !m_overflow;
        });
        return found;
    }
    bool overflow() const { return m_overflow; }

private:
    static constexpr int kMarks = 48;
    const ClassInfo &m_class;
    const TElement *m_met[kMarks];
    int m_count = 0;
    bool m_overflow = false;
};

} // namespace

TElement *FindUnitAbove(TElement *element, const ClassInfo &unitClass)
{
    if (!element)
        return nullptr;
    LineSidesOwnerWalk walk(unitClass);
    TElement *found = walk.find(element);
    return walk.overflow() ? element->FindClassInOwners(unitClass) : found;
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
        return ++found < 2;
    });
    return found;
}

} // namespace pluvo
