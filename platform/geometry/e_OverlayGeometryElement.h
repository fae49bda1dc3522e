#pragma once

// One piece of an overlay of two area layers: its geometry is the piece
// (an area), A1 and A2 are the elements of the two layers that cover it
// (either may be missing). Property names beginning "A1_" or "A2_" are the
// covering elements' properties, names beginning "G1_" or "G2_" their
// geometries'.

#include "platform/geometry/e_GeometryElement.h"

namespace pluvo {

class TAreaElement;

class TOverlayGeometryElement : public TGeometryElement {
    PLUVO_CLASS(TOverlayGeometryElement, TGeometryElement)
public:
    // The covering elements, held as children: setting one frees the one
    // it replaces (only detached while its layer still holds it).
    TElement *A1() const { return StillHeld(m_a1); }
    TElement *A2() const { return StillHeld(m_a2); }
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
    TElement *StillHeld(TElement *&field) const;
    void setCovering(TElement *&field, TElement *element);
    // The element a prefixed name reads from, and the name without its
    // prefix; none and the name itself when the name has no prefix.
    const TElement *prefixTarget(const QString &name, QString &rest, bool &prefixed) const;
    const TAreaElement *pieceArea() const;

    // Children of the overlay; read only while they still are.
    mutable TElement *m_a1 = nullptr;
    mutable TElement *m_a2 = nullptr;
};

} // namespace pluvo
