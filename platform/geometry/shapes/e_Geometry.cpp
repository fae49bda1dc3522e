/*
 * Supplies the default behaviour of pure geometries: their property tables, hit tests and reaction
 * to a piece being cut off. The hit routes meet in the virtual IsHitByXY, so a class that
 * overrides it, as the text does, also changes what IsHit and GetSimpleGeometryByXY answer. Of the
 * classes here, only the geometry string and those derived from it do something with a divided
 * piece.
 */
#include "platform/geometry/shapes/e_Geometry.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/shapes/GeometryKinds.h"
#include "platform/geometry/plane/PlaneGeometry.h"

namespace pluvo {

// ---------------------------------------------------------------- TGeometry

PLUVO_DEFINE_CLASS(TGeometry, TRectEntity, "e_Geometry")

void TGeometry::declareProperties(PropertyTable<TGeometry> &t)
{
    declareIdentity(t);
    // IsDone is a reading of the element's ID, so it is not stored as a value of its own; setting
    // it to true overwrites whatever ID was there with 0.
    t.add("IsDone", &Self::IsDone, &Self::SetIsDone).stored(false);
    t.add("Angle", &Self::Angle, &Self::SetAngle);
    t.add("GIndex", &Self::GIndex, &Self::SetGIndex);
}

void TGeometry::on_tm_DivideGeometry(TPluvoMessage *&, bool &) {}

TGeometry *TGeometry::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    return IsHitByXY(x, y, tolerance) ? this : nullptr;
}

bool TGeometry::IsHit(const TCoordinate *c, double tolerance) const
{
    // A null coordinate is a miss, not an error.
    return c && IsHitByXY(c->GetX(), c->GetY(), tolerance);
}

bool TGeometry::IsHitByXY(double x, double y, double tolerance) const
{
    // The comparison is strict and the sign of the tolerance is dropped: at distance 1.5 a
    // tolerance of -2 hits, at distance 2 it misses, and a tolerance of 0 hits nothing.
    return GetPointDistance(GetX(), GetY(), x, y) < std::abs(tolerance);
}

bool TGeometry::IsIsolatedFrom(const TElement *biggerGeometry) const
{
    // Children kept as values are the coordinates of a line: no geometry.
    if (flags() & FlagHeldChildren)
        return true;
    // The cast passes over null entries and children that are not geometries, so sharing one of
    // those does not count. The first shared geometry settles the answer.
    for (TElement *child : Children())
        if (dynamic_cast<const TGeometry *>(child) && child->IsMyOwner(biggerGeometry))
            return false;
    return true;
}

void TGeometry::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    HandleWithDivide<TRectEntity>(*this, message, handled);
}

// ------------------------------------------------------------ TPointElement

PLUVO_DEFINE_CLASS_NOPROPS(TPointElement, TGeometry, "e_Geometry")

void TPointElement::SetMinX(double v)
{
    // The maximum follows the minimum, so SetMinX(5) passes 5 to both ends and the box has no
    // width.
    TGeometry::SetMinX(v);
    SetMaxX(v);
}

void TPointElement::SetMinY(double v)
{
    TGeometry::SetMinY(v);
    SetMaxY(v);
}

// ------------------------------------------------------------- TTextElement

PLUVO_DEFINE_CLASS(TTextElement, TGeometry, "e_Geometry")

void TTextElement::declareProperties(PropertyTable<TTextElement> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
}

bool TTextElement::IsHitByXY(double x, double y, double) const
{
    // The tolerance is not used: a point outside the box misses however large the tolerance is.
    return PointIsInside(x, y);
}

// ---------------------------------------------------------- geometry strings

PLUVO_DEFINE_CLASS_NOPROPS(TGeometryString, TGeometry, "e_Geometry")

void TGeometryString::on_tm_DivideGeometry(TPluvoMessage *&message, bool &)
{
    TakeInDividedPiece(*this, message);
}

PLUVO_DEFINE_CLASS_NOPROPS(TPolyLineString, TGeometryString, "e_Geometry")
PLUVO_DEFINE_CLASS_NOPROPS(TPointString, TGeometryString, "e_Geometry")
PLUVO_DEFINE_CLASS_NOPROPS(TTextString, TGeometryString, "e_Geometry")
PLUVO_DEFINE_CLASS_NOPROPS(TAreaString, TGeometryString, "e_Geometry")

} // namespace pluvo
