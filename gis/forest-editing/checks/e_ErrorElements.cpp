/*
 * Defines the error elements that mark failures on the map and finds those lying on a geometry.
 * The search needs no list of its own, because an error element is an owner of the geometry it
 * shares.
 */
#include "gis/forest-editing/checks/e_ErrorElements.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TErrorGeometryElement, TGeometryElement, "e_ErrorElements")

void TErrorGeometryElement::declareProperties(PropertyTable<TErrorGeometryElement> &t)
{
    t.add("ErrorCode", &Self::ErrorCode, &Self::SetErrorCode);
    t.add("ErrX", &Self::ErrX, &Self::SetErrX);
    t.add("ErrY", &Self::ErrY, &Self::SetErrY);
}

PLUVO_DEFINE_CLASS_NOPROPS(TErrorElementCollection, TGeometryElementCollection, "e_ErrorElements")

std::vector<TErrorGeometryElement *> ErrorElementsOn(const TElement *geometry)
{
    std::vector<TErrorGeometryElement *> found;
    // A null geometry gives an empty list, as does one without error elements.
    if (!geometry)
        return found;
    for (int i = 0; i < geometry->GetOwnersCount(); ++i)
        if (auto *e = ElementAs<TErrorGeometryElement>(geometry->GetOwnerEntity(i)))
            found.push_back(e);
    return found;
}

} // namespace pluvo
