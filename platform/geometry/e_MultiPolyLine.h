#pragma once

// TMultiPolyLineElement: a line made of polyline parts, each walked from
// its first vertex or from its last (its origin flag). Consecutive parts
// are expected to meet: the vertex walk skips the last vertex of each part
// in its orientation (LineParts.h).

#include "platform/geometry/LineParts.h"

namespace pluvo {

class TMultiPolyLineElement : public WithLineParts<TPolyLineElement> {
    PLUVO_CLASS(TMultiPolyLineElement, TPolyLineElement)
public:
    // A geometry part is hit.
    bool IsHitByXY(double x, double y, double tolerance) const override;
    // The first polyline part hit.
    TGeometry *GetSimpleGeometryByXY(double x, double y, double tolerance) override;
    // The sum of the parts' lengths.
    double GetLength() const override;
};

} // namespace pluvo
