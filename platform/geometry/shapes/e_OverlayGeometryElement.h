#pragma once

// One piece of an overlay of two area layers: its geometry is the piece
// (an area), A1 and A2 are the elements of the two layers that cover it
// (either may be missing). Property names beginning "A1_" or "A2_" are the
// covering elements' properties, names beginning "G1_" or "G2_" their
// geometries'.

#include "platform/core/elements/ChildField.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

namespace pluvo {

class TAreaElement;

class TOverlayGeometryElement : public TGeometryElement {
    PLUVO_CLASS(TOverlayGeometryElement, TGeometryElement)
public:
    // The covering elements, held as children: setting one frees the one
    // it replaces (only detached while its layer still holds it).
    TElement *A1() const { return m_a1.get(); }
    TElement *A2() const { return m_a2.get(); }
    void SetA1(TElement *element);
    void SetA2(TElement *element);
    int IsA1() const { return A1() ? 1 : 0; }
    int IsA2() const { return A2() ? 1 : 0; }
    bool IsEmpty() const { return !A1() && !A2(); }
    bool IsFull() const { return A1() && A2(); }
    // The piece's area values; 0 when the geometry is no area.
    double Area() const;
    double FixedArea() const;
    int FixedAreaIndex() const;

    bool HasPropertyByName(const QString &name) const override;
    QString GetPropertyStringByName(const QString &name) const override;

private:
    void setCovering(ChildField<TElement> &field, TElement *element);
    // The element a prefixed name reads from, and the name without its
    // prefix; none and the name itself when the name has no prefix.
    const TElement *prefixTarget(const QString &name, QString &rest, bool &prefixed) const;
    const TAreaElement *pieceArea() const;

    ChildField<TElement> m_a1;
    ChildField<TElement> m_a2;
};

} // namespace pluvo
