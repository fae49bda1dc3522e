#pragma once

// TMultiPolyLineElement: a line made of polyline parts, each walked from
// its first vertex or from its last (its origin flag). Consecutive parts
// are expected to meet: the vertex walk skips the last vertex of each part
// in its orientation (LineParts.h).

#include "platform/geometry/shapes/LineParts.h"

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

// A line of the same class and stored values with vertices of its own; the
// parts of a multi-line are copied the same way, each walked as the
// original's, with its box computed. The whole copy's box is not.
TPolyLineElement *CopyLineWithOwnVertices(const TPolyLineElement *line);

} // namespace pluvo
