/*
 * Stores a vertex's plane position in the minimum corner of its box, where PX and PY read it back.
 */
#include "platform/geometry/terrain/e_Point3DElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TPoint3DElement, TPointElement, "e_Point3DElement")

void TPoint3DElement::declareProperties(PropertyTable<TPoint3DElement> &t)
{
    t.add("Z", &TPoint3DElement::Z, &TPoint3DElement::SetZ);
}

TPoint3DElement::TPoint3DElement(double x, double y, double z) : m_z(z)
{
    SetMinX(x);
    SetMinY(y);
}

} // namespace pluvo
