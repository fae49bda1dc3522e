#pragma once

// Small pieces the geometry classes share for their published properties:
// the record kind (a box published as a whole, never stored) and the text
// of date-time values.

#include "platform/core/elements/Reflection.h"
#include "platform/geometry/e_Coordinate.h"

#include <QVariantList>

namespace pluvo {

// The type kind of a published record; listed in class records of model
// files, never written as a value.
inline constexpr TypeKind tkRecord = TypeKind(14);

// A read-only box property: its value travels as a list of the four
// numbers MinX, MinY, MaxX, MaxY.
template <typename C> PropInfo DoubleRectProperty(const char *name, TDoubleRect (C::*get)() const)
{
    PropInfo p;
    p.name = QString::fromUtf8(name);
    p.kind = tkRecord;
    p.storedMode = StoredMode::Never;
    p.getter = [get](const TElement *e) {
        const TDoubleRect r = (static_cast<const C *>(e)->*get)();
        PropValue v;
        v.variant = QVariantList{r.MinX, r.MinY, r.MaxX, r.MaxY};
        return v;
    };
    return p;
}

// A date-time (days since 30 December 1899, the time of day as the
// fraction) in the user's default short date-time format.
QString DateTimeText(double dateTime);

} // namespace pluvo
