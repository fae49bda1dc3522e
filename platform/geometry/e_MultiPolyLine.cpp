/*
 * Answers hit tests and the length by passing the question on to the children in their order,
 * keeping no result between calls.
 */
#include "platform/geometry/e_MultiPolyLine.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TMultiPolyLineElement, TPolyLineElement, "e_MultiPolyLine")

void TMultiPolyLineElement::declareProperties(PropertyTable<TMultiPolyLineElement> &t)
{
    t.add("LinesOriginesHex", &TMultiPolyLineElement::LinesOriginesHex,
          &TMultiPolyLineElement::SetLinesOriginesHex);
}

// Asks any child that is a geometry, while GetSimpleGeometryByXY asks only those accepted by
// isPart, so the two can differ for the same point.
bool TMultiPolyLineElement::IsHitByXY(double x, double y, double tolerance) const
{
    for (const TElement *child : Children())
        if (auto *g = dynamic_cast<const TGeometry *>(child))
            if (g->IsHitByXY(x, y, tolerance))
                return true;
    return false;
}

TGeometry *TMultiPolyLineElement::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    // The isPart test must come before the static_cast, which checks nothing itself. Where parts
    // overlap, the earlier child wins.
    for (TElement *child : Children())
        if (isPart(child))
            if (TGeometry *hit =
                    static_cast<TPolyLineElement *>(child)->GetSimpleGeometryByXY(x, y, tolerance))
                return hit;
    return nullptr;
}

// Parts of 3 and 4.5 give 7.5, and no parts give 0.
double TMultiPolyLineElement::GetLength() const
{
    double length = 0.0;
    for (const TElement *child : Children())
        if (isPart(child))
            length += static_cast<const TPolyLineElement *>(child)->GetLength();
    return length;
}

} // namespace pluvo
