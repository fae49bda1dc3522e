/*
 * Publishes one piece of an overlay: its area values come from its own geometry, and prefixed
 * property names are redirected to the elements covering it. Both name lookups first pass through
 * prefixTarget, which splits the name and picks the element to ask; names without a prefix go on
 * to the base class. The coverings can be replaced at any time, as each lookup reads the current
 * ones.
 */
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"

#include "platform/core/elements/ChildField.h"
#include "platform/geometry/shapes/GeometryKinds.h"
#include "platform/geometry/shapes/e_AreaElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TOverlayGeometryElement, TGeometryElement, "e_OverlayGeometryElement")

void TOverlayGeometryElement::declareProperties(PropertyTable<TOverlayGeometryElement> &t)
{
    t.add("A1", &TOverlayGeometryElement::A1, &TOverlayGeometryElement::SetA1).stored(false);
    t.add("A2", &TOverlayGeometryElement::A2, &TOverlayGeometryElement::SetA2).stored(false);
    t.readOnly("IsA1", &TOverlayGeometryElement::IsA1);
    t.readOnly("IsA2", &TOverlayGeometryElement::IsA2);
    t.readOnly("IsEmpty", &TOverlayGeometryElement::IsEmpty);
    t.readOnly("IsFull", &TOverlayGeometryElement::IsFull);
    t.readOnly("Area", &TOverlayGeometryElement::Area);
    t.readOnly("FixedArea", &TOverlayGeometryElement::FixedArea);
    t.readOnly("FixedAreaIndex", &TOverlayGeometryElement::FixedAreaIndex);
}

void TOverlayGeometryElement::setCovering(ChildField<TElement> &field, TElement *element)
{
    // The piece cannot be its own covering; such a call leaves the field as it was.
    if (element == this)
        return;
    field.replace(*this, element);
}

void TOverlayGeometryElement::SetA1(TElement *element)
{
    setCovering(m_a1, element);
}

void TOverlayGeometryElement::SetA2(TElement *element)
{
    setCovering(m_a2, element);
}

const TAreaElement *TOverlayGeometryElement::pieceArea() const
{
    // Null both without a geometry and with one that is no area, which is why the three readers
    // below fall back to 0.
    return dynamic_cast<const TAreaElement *>(Geometry());
}

double TOverlayGeometryElement::Area() const
{
    const TAreaElement *area = pieceArea();
    return area ? area->GetArea() : 0.0;
}

double TOverlayGeometryElement::FixedArea() const
{
    const TAreaElement *area = pieceArea();
    return area ? area->GetFixedArea() : 0.0;
}

int TOverlayGeometryElement::FixedAreaIndex() const
{
    const TAreaElement *area = pieceArea();
    return area ? area->GetFixedAreaIndex() : 0;
}

const TElement *TOverlayGeometryElement::prefixTarget(const QString &name, QString &rest,
                                                      bool &prefixed) const
{
    // The size is tested first, so the indexing stays in range and at least one character follows
    // the prefix: "A1_" alone is an ordinary name. The letter's case is ignored: "g2_Area" leaves
    // "Area" to be read from the geometry of A2.
    prefixed = name.size() > 3 && name[2] == u'_' && (name[1] == u'1' || name[1] == u'2') &&
               (name[0].toUpper() == u'A' || name[0].toUpper() == u'G');
    // Here `rest` is left untouched, so callers go on with `name`.
    if (!prefixed)
        return nullptr;
    rest = name.mid(3);
    const TElement *covering = name[1] == u'1' ? A1() : A2();
    if (name[0].toUpper() == u'A')
        return covering;
    // A covering that is missing or is no geometry element has no geometry to ask, and the answer
    // is null.
    auto *object = dynamic_cast<const TGeometryElement *>(covering);
    return object ? object->Geometry() : nullptr;
}

bool TOverlayGeometryElement::HasPropertyByName(const QString &name) const
{
    QString rest;
    bool prefixed = false;
    const TElement *target = prefixTarget(name, rest, prefixed);
    // `prefixed` is kept apart from the target so that a missing covering means no such property,
    // not a search among the piece's own. The call is virtual, so prefixes can chain when a
    // covering is itself an overlay piece, as in "A1_A2_Name".
    if (prefixed)
        return target && target->HasPropertyByName(rest);
    return TGeometryElement::HasPropertyByName(name);
}

QString TOverlayGeometryElement::GetPropertyStringByName(const QString &name) const
{
    QString rest;
    bool prefixed = false;
    const TElement *target = prefixTarget(name, rest, prefixed);
    // Empty text may also be a property's real value; HasPropertyByName tells the two apart.
    if (prefixed)
        return target ? target->GetPropertyStringByName(rest) : QString();
    return TGeometryElement::GetPropertyStringByName(name);
}

} // namespace pluvo
