#pragma once

// What the checks of the forest map leave on the map: an error element per
// failure, sharing the geometry of the failing element (the geometry gains
// the error element as a further owner and lives while either holds it),
// and the layer collection the error elements of one check are gathered in.

#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

namespace pluvo {

class TErrorGeometryElement : public TGeometryElement {
    PLUVO_CLASS(TErrorGeometryElement, TGeometryElement)
public:
    // The code of the check that made the element (never its failure number).
    int ErrorCode() const { return m_errorCode; }
    void SetErrorCode(int v) { m_errorCode = v; }
    // Where the failure lies; 0 for checks that record no position.
    double ErrX() const { return m_errX; }
    void SetErrX(double v) { m_errX = v; }
    double ErrY() const { return m_errY; }
    void SetErrY(double v) { m_errY = v; }

private:
    int m_errorCode = 0;
    double m_errX = 0.0;
    double m_errY = 0.0;
};

class TErrorElementCollection : public TGeometryElementCollection {
    PLUVO_CLASS(TErrorElementCollection, TGeometryElementCollection)
};

// The error elements lying on a geometry, in owner order.
std::vector<TErrorGeometryElement *> ErrorElementsOn(const TElement *geometry);

} // namespace pluvo
